// The cell-set entry the frame enumeration walks, and the frame overlap test
// of the catalog's frame queries, which takes a frame unwrapped across the
// 180-degree meridian against 32-bit map, layer and cell frames. Map data.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"

struct VX_CELLS_SET_ENTRY {
  uint32_t map;
  uint32_t cell;
  uint32_t layer;
  uint32_t priority;
  uint32_t mapScale;    // the map's property 5
  uint32_t lowerScale;  // of the cell's scale group
  uint32_t upperScale;
  uint32_t lastMap;     // 1 for the entries of the map that sorts last
  uint32_t extra1;      // the cell record's extra words
  uint32_t extra2;
};
static_assert(sizeof(VX_CELLS_SET_ENTRY) == 40, "cell-set entries are 40 bytes");

// Strict overlap of f with g as it is, or with g one turn (2^32 units) east
// or west: a frame unwrapped past 180 degrees meets maps on both sides.
// shift (optional) gets the turn that matched, in units to add to f.
bool VxFrameOverlaps(const cFrame64& f, const cFrame& g, int64_t* shift = nullptr);
