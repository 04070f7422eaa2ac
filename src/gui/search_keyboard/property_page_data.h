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

// point is the object's position, Text0 its name, Text1 a further text and
// Text4 to Text8 its address parts.
struct VXPropertyPageDataAction : VXPropertyPageData {
  enum Flags : uint32_t { kValid = 1, kPoiOfIndex = 2, kSeveral = 4 };
  uint32_t nFlags = 0;
  // The object's POI in the page's search index; -1 for none.
  int32_t nPoiNdx = -1;
  // The search cookies of every found object.
  vx_vector<uint32_t> arCookies;
  VXString Text4, Text5, Text6, Text7, Text8;
};
