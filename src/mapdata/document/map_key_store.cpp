// The built-in map-key table and the store's lookups.
#include "mapdata/document/map_key_store.h"

#include <iterator>

#include "foundation/memory/memory_boundary.h"

namespace {
// Compatibility constants: the ids and keys of the maps issued enciphered.
const VX_MAP_KEY_ENTRY kBuiltIn[] = {
    {9001, 0x3C5A7E11}, {9002, 0x51D2A903}, {9003, 0x0E6B44C7},
    {9004, 0x7F19B256}, {9005, 0x2A8C0D9E}, {9006, 0x64F3E170},
};
}  // namespace

const VX_MAP_KEY_ENTRY* VxBuiltInMapKeys(size_t* count) {
  if (count) *count = std::size(kBuiltIn);
  return kBuiltIn;
}

int VxMapKeyStore::Add(uint32_t uniqueId, uint32_t key) {
  for (VX_MAP_KEY_ENTRY& e : m_entries) {
    if (e.uniqueId == uniqueId) {
      e.key = key;
      return 1;
    }
  }
  return VxFailOnNoMemory("add a map key", [&] {
    m_entries.push_back({uniqueId, key});
    return 1;
  });
}

int VxMapKeyStore::Find(uint32_t uniqueId, const vxchar*) const {
  for (const VX_MAP_KEY_ENTRY& e : m_entries) {
    if (e.uniqueId == uniqueId) return int(e.key);
  }
  return -1;
}
