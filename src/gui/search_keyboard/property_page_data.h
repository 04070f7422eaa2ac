// The records the search pages hand one another: VXPropertyPageData, the
// input and output of a page (what was found, where, and the values a page
// passes on), and VXPropertyPageDataAction, the action pages' record with
// the address texts. GUI layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

struct VXPropertyPageData {
  virtual ~VXPropertyPageData() = default;

  uint32_t nKind = 0;
  // Radians.
  jFL point{0, 0}, nw{0, 0}, se{0, 0};
  VXString Text0, Text1, Text2, Text3;
  int32_t nDist = 0;
  int32_t nItemNdx = -1;
  int32_t nOption = 0;
  int32_t nPoiRes = 66;
  vx_vector<int32_t> arValues;
  int32_t nScale = -1;
};

struct VXPropertyPageDataAction : VXPropertyPageData {
  VXString Text4, Text5, Text6, Text7, Text8;
};
