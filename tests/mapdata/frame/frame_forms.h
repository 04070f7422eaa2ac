// Every geometry form of a frame enumeration's current object read in turn,
// for the tests and the fuzz target that walk frames with each form.
#pragma once

#include <cstdint>
#include <vector>

#include "mapdata/frame/frame_enum.h"

namespace vxtest {

// Reads every form of the current object and its attributes (an area's
// triangles and shell only with shells); the points of the first form that
// answers stand for its record.
inline std::vector<int64_t> ReadEveryForm(VxFrameEnum& e, bool shells = true) {
  std::vector<int64_t> first;
  vxulong n = 0, parts = 0, *counts = nullptr;
  tagPOINT* pts = nullptr;
  FLT_POINT* flt = nullptr;
  int* heights = nullptr;
  DBL_SIZE* scales = nullptr;
  auto keep = [&](int ok) {
    if (ok && first.empty())
      for (vxulong i = 0; i < n; ++i) first.insert(first.end(), {pts[i].x, pts[i].y});
  };
  switch (e.GetKind()) {
    case VX_RECORD_LINE:
      keep(e.GetPolyPolyline2D(&n, &parts, &pts, &counts, false, &heights));
      e.GetPolyPolyline2DFlt(&n, &parts, &flt, &counts, &heights);
      e.GetPolyPolyline3D(&n, &parts, &pts, &counts, false, true, &heights, &scales);
      break;
    case VX_RECORD_AREA: {
      keep(e.GetPolyPolygone2D(&n, &parts, &pts, &counts, false));
      e.GetPolyPolygone2DFlt(&n, &parts, &flt, &counts);
      e.GetPolyPolygone3D(&n, &parts, &pts, &counts, true);
      e.IsClockwise(1);
      if (!shells) break;
      e.GetTriangles2DFlt(&n, &flt);
      e.GetTriangles2DLng(&n, &pts);
      vxulong roof = 0, wall = 0, rings = 0, *ringCounts = nullptr, *lengths = nullptr;
      FLT_POINT *roofFlt = nullptr, *wallFlt = nullptr;
      tagPOINT *roofLng = nullptr, *wallLng = nullptr;
      char* dirs = nullptr;
      e.GetHeightObj2DFlt(&roof, &roofFlt, &wall, &rings, &ringCounts, &wallFlt, &dirs, &lengths);
      e.GetHeightObj2DLng(&roof, &roofLng, &wall, &rings, &ringCounts, &wallLng, &dirs, &lengths);
      break;
    }
    case VX_RECORD_POINT: {
      tagPOINT p;
      if (e.GetPoint3D(&p)) first = {p.x, p.y};
      break;
    }
    default:
      break;
  }
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  e.GetCurrObjInfo(&code, &count, &attrs);
  return first;
}

}  // namespace vxtest
