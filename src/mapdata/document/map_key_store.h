// The map-key store of the map document: the 32-bit keys of enciphered maps
// by unique id, fed the built-in table at start-up. The table's values are
// our own compatibility constants (maps written for them read with them);
// they protect nothing. Map data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

struct VX_MAP_KEY_ENTRY {
  uint32_t uniqueId;
  uint32_t key;
};

// The six built-in entries, in table order.
const VX_MAP_KEY_ENTRY* VxBuiltInMapKeys(size_t* count);

class VxMapKeyStore : public VxOwnNewDelete {
 public:
  // A later entry for an id already known replaces its key. 0 without memory.
  int Add(uint32_t uniqueId, uint32_t key);
  // The key of the map, -1 when none is known. Every issue of a map reads
  // with the one key of its id, so the issue date does not choose.
  int Find(uint32_t uniqueId, const vxchar* issueDate) const;
  size_t Count() const { return m_entries.size(); }

 private:
  vx_vector<VX_MAP_KEY_ENTRY> m_entries;
};
