// The route's edges per map and graph level: CRcMapKey (map, level) and
// CRcMapData, which shares a bit set with one bit per edge of that graph,
// set for the edges the route uses. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/memory/shared_ptr.h"

struct CRcMapKey {
  uint32_t mapIndex = 0;
  uint32_t level = 0;
};
inline bool operator<(const CRcMapKey& a, const CRcMapKey& b) {
  return a.mapIndex != b.mapIndex ? a.mapIndex < b.mapIndex : a.level < b.level;
}
inline bool operator==(const CRcMapKey& a, const CRcMapKey& b) {
  return a.mapIndex == b.mapIndex && a.level == b.level;
}

// One flag per edge, least significant bit first.
struct jRouEdgeFlags : VxOwnNewDelete {
  explicit jRouEdgeFlags(uint32_t edges) : count(edges), bytes((size_t(edges) + 7) / 8, 0) {}
  // An edge past the count sets nothing and traces "VIn".
  void set(uint32_t edge);
  bool test(uint32_t edge) const { return edge < count && (bytes[edge >> 3] >> (edge & 7)) & 1; }

  uint32_t count;
  vx_vector<uint8_t> bytes;
};

// Copies share the flags.
struct CRcMapData {
  vx_shared_ptr<jRouEdgeFlags> flags;
};
