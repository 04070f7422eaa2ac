// A data cell of one object whose paths are given edge by edge, for the
// frame object queries that read a cell object's paths.
#pragma once

#include <algorithm>
#include <vector>

#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/data_cell.h"
#include "projection/map_projection.h"

namespace vxtest {

// A flat, unrotated camera at `scale` over `centre` with its pivot.
inline void FlatCamera(VxProjection& p, unsigned scale, GEO_POINT centre, tagPOINT pivot) {
  const double none = 0;
  p.SetProjCamera(&scale, &centre, &none, &none);
  p.SetScreenGeo(&pivot);
}

// One edge as a test writes it; the points and flags are handed out unchanged.
struct FakeEdge {
  std::vector<tagPOINT> points;
  uint32_t flags = 0;
};

// The single object has index 0. The edge and metric queries ignore the index they are given; only
// IsObjectValid tells 0 from others. Tests fill the public fields directly, as both load functions
// report failure.
class FakePathCell : public VxDataCell {
 public:
  std::vector<std::vector<FakeEdge>> paths;
  std::vector<uint16_t> triangles;  // stored indexes, three a triangle
  int version = -1;                 // the block header's version; none below 0
  cFrame frame;                     // the object's frame
  VX_BCM_FILE_HEADER head{};

  int StartEdgesEnumeration(uint32_t, uint32_t path, cFrame*, uint32_t* state) override {
    if (path >= paths.size()) return 0;
    *state = 0;
    return 1;
  }
  // The state is the index of the next edge in its path: a path of two edges gives 0 and 1, then
  // the call returns 0. Edge ids restart in each path, so they are not unique in the object. The
  // points are lent from `paths` and hold only until that vector is changed.
  int GetNextEdge(uint32_t, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags, cFrame*,
                  uint32_t* count, tagPOINT** points) override {
    if (path >= paths.size() || *state >= paths[path].size()) return 0;
    FakeEdge& e = paths[path][*state];
    *edge = *state;
    *flags = e.flags;
    *count = uint32_t(e.points.size());
    *points = e.points.data();
    ++*state;
    return 1;
  }

  int Load(int, const char*, uint32_t, uint32_t, VxDataReader*, uint32_t) override { return 0; }
  int LoadMetricInfo(int, const char*, uint32_t, uint32_t, VxDataReader*, uint32_t, VX_CELL_METRIC_INFO*) override {
    return 0;
  }
  void GetCellMetricInfo(VX_CELL_METRIC_INFO** out) override { *out = nullptr; }
  int GetCellHead(VX_BCM_FILE_HEADER** out) override {
    // Refreshed at each call, so a test may change `version` between queries. A negative one
    // yields a null header and 0.
    head.version = uint32_t(version);
    *out = version < 0 ? nullptr : &head;
    return version < 0 ? 0 : 1;
  }
  uint32_t GetUsedMemory() override { return 0; }
  void Reset() override {}
  VX_OBJECT_LOCATION GetObjMetricInfo(uint32_t, uint32_t* n, tagPOINT*, cFrame** f, int*) override {
    // Either output may be null. The location is an area whatever the paths hold, and the point is
    // left unwritten.
    if (n) *n = uint32_t(paths.size());
    if (f) *f = &frame;
    return VX_LOCATION_AREA;
  }
  int IsObjectValid(uint32_t obj) override { return obj == 0; }
  int GetEdgeByIndex(uint32_t, cFrame*, uint32_t*, tagPOINT**, uint32_t*) override { return 0; }
  int GetAttributes(uint32_t, uint16_t*, uint16_t*, cMemStruct*) override { return 0; }
  const int16_t* GetZCoords(uint32_t) override { return nullptr; }
  // An incomplete last triple is not counted: 7 indexes give 2 triangles.
  uint32_t GetTrianglesNumber(uint32_t) override { return uint32_t(triangles.size() / 3); }
  // Copies all stored indexes without a bound, so the caller's array must have room for the whole
  // of `triangles`.
  int GetTrianglesIndexes(uint32_t, uint16_t* out) override {
    std::copy(triangles.begin(), triangles.end(), out);
    return 1;
  }
  int InitObjEdgesSizes() override { return 0; }
  int GetObjEdgeSize(uint32_t, uint32_t*) override { return 0; }
  int CrtAttrIndexes(uint16_t) override { return 0; }
  void RemoveIndexes() override {}
  uint32_t GetNextObjectAttrInds(uint32_t*) override { return 0xFFFFFFFF; }
  void SetEnumFrame(const cFrame*) override {}
  void SetEnumScale(uint32_t) override {}
  // Frame enumeration yields no object at all, so code under test has to be given the object's
  // index.
  uint32_t GetNextObject() override { return 0xFFFFFFFF; }
};

}  // namespace vxtest
