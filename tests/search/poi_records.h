// Every POI record of a POI index, tile by tile, read as the POI cache
// reads them: each tile's bytes loaded into a buffer of its size, then each
// record with its attributes. Test support for the search tests and fuzz
// targets.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/object_attribute.h"
#include "search/search_index.h"

namespace vxtest {

// f(tile, point, code, attribute count, attributes) for every record; false
// when a tile or a record cannot be read.
template <class F>
bool ForEachPoiRecord(VxSearch& index, F f) {
  for (uint32_t t = 0; t < index.TileCount(); ++t) {
    uint32_t first = 0, n = 0, size = 0, group = 0, groups = 0;
    if (!index.GetInfoSpaceRecord(t, &first, &n, &size, &group, &groups) || !n) continue;
    std::vector<uint8_t> buffer(size);
    if (!index.LoadInCache(t, 0, size, buffer.data())) return false;
    for (uint32_t i = 0; i < n; ++i) {
      tagPOINT at;
      int visible = 0;
      uint16_t code = 0, count = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      if (!index.GetPoiRecord(t, i, size, buffer.data(), &at, &visible, &code, &count, &attrs)) return false;
      f(t, at, code, count, attrs);
    }
  }
  return true;
}

}  // namespace vxtest
