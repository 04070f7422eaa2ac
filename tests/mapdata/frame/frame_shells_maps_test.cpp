// Building shells of a real map (West Oakland from our writer, block cells
// of version 3, whose footprints are triangulated, or which store the
// writer's triangles): the triangles of every area add up to its
// footprint's area (shoelace, holes subtracted, from the test's own walk of
// the cell's edges), and every wall's length matches its plane length in
// metres within a metre. Classic cells have no triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/cells/written_map.h"
#include "mapdata/clipping/map_objects.h"
#include "mapdata/frame/frame_geometry.h"
#include "mapdata/resources/loaded_cells.h"

namespace {

// The two vectors run in parallel: inner[i] tells whether rings[i] is a hole.
struct Footprint {
  std::vector<std::vector<tagPOINT>> rings;
  std::vector<bool> inner;
};

// Joins the stored edges of an object into rings. A path whose enumeration does not start adds
// nothing.
Footprint ReadFootprint(VxDataCell& cell, uint32_t obj, uint32_t paths) {
  Footprint f;
  for (uint32_t p = 0; p < paths; ++p) {
    uint32_t state = 0, edge = 0, flags = 0, count = 0;
    tagPOINT* pts = nullptr;
    cFrame ef;
    if (!cell.StartEdgesEnumeration(obj, p, nullptr, &state)) continue;
    while (cell.GetNextEdge(obj, p, &state, &edge, &flags, &ef, &count, &pts)) {
      // The empty check gives the very first edge a ring even without the first-edge flag, so
      // back() below is valid. Whether a ring is a hole is taken from its opening edge alone.
      if (f.rings.empty() || (flags & VX_EDGE_FIRST)) {
        f.rings.emplace_back();
        f.inner.push_back((flags & VX_EDGE_INNER) != 0);
      }
      // A reversed edge is read from its end: with 3 points the indexes go 2, 1, 0.
      for (uint32_t i = 0; i < count; ++i) f.rings.back().push_back(pts[flags & VX_EDGE_REVERSED ? count - 1 - i : i]);
    }
  }
  return f;
}

// The absolute value makes the turning direction irrelevant, so the caller must subtract holes
// itself. The closing edge is not added: the ring has to repeat its first point.
double PlaneArea(const VxProjection& proj, const std::vector<tagPOINT>& ring) {
  double a = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    FLT_POINT p, q;
    proj.UnitsToScreenFltPoint(&ring[i], &p);
    proj.UnitsToScreenFltPoint(&ring[i + 1], &q);
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return std::fabs(a) / 2;
}

// The bad counts cover every mismatch, while only the first five of each sort are printed.
struct Tally {
  size_t areas = 0, stored = 0, triangulated = 0, badArea = 0, walls = 0, badWall = 0;
};

// The projection must already be set to this cell, since both the geometry under test and the
// expected area are computed through it.
void CheckArea(VxProjection& proj, VxDataCell& cell, uint32_t obj, uint32_t paths, Tally* t) {
  VxFrameGeometry geo(nullptr);
  geo.SetCurrentObject(&cell, obj);
  // The widest possible frame keeps triangles from being left out as off-screen, which would make
  // the sum fall short.
  geo.SetCellView(&proj, cFrame(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  vxulong roofN = 0, wallN = 0, ringN = 0, *counts = nullptr, *lengths = nullptr;
  FLT_POINT *roof = nullptr, *pts = nullptr;
  char* dirs = nullptr;
  ++t->areas;
  t->stored += cell.GetTrianglesNumber(obj) > 0;
  // A failed read leaves triangulated behind areas, and the tests catch it by comparing the two.
  if (!geo.GetHeightObj2DFlt(&roofN, &roof, &wallN, &ringN, &counts, &pts, &dirs, &lengths)) return;
  ++t->triangulated;
  const Footprint f = ReadFootprint(cell, obj, paths);
  double expected = 0;
  for (size_t r = 0; r < f.rings.size(); ++r) expected += (f.inner[r] ? -1 : 1) * PlaneArea(proj, f.rings[r]);
  double sum = 0;
  for (vxulong i = 0; i < roofN; ++i) {
    const FLT_POINT* v = roof + 3 * i;
    sum += std::fabs((double(v[1].x) - v[0].x) * (double(v[2].y) - v[0].y) -
                     (double(v[1].y) - v[0].y) * (double(v[2].x) - v[0].x)) / 2;
  }
  // The slack is a thousandth of the area plus half a square pixel: 2.5 for a footprint of 2000.
  if (std::fabs(sum - expected) > 1e-3 * expected + 0.5 && t->badArea++ < 5)
    ADD_FAILURE() << "object " << obj << ": triangles " << sum << ", footprint " << expected;
  // lengths[i] belongs to the wall from point i to i + 1, so a ring's last point starts none. A
  // ring with a count of 0 is passed over.
  size_t at = 0;
  for (vxulong r = 0; r < ringN; at += counts[r++])
    for (size_t i = at; i + 1 < at + counts[r]; ++i) {
      const double metres = proj.ScreenToMeters(std::hypot(double(pts[i + 1].x) - pts[i].x,
                                                           double(pts[i + 1].y) - pts[i].y));
      ++t->walls;
      // Lengths come in decimetres. The slack grows with the wall: 1.5 m for one of 50 m.
      if (std::fabs(lengths[i] / 10.0 - metres) > 1.0 + 0.01 * metres && t->badWall++ < 5)
        ADD_FAILURE() << "object " << obj << " wall " << i << ": " << lengths[i] << " dm, " << metres << " m";
    }
}

// Checks every valid area object of the named map. Cells that do not load are skipped silently, so
// the tests also demand a minimum number of areas.
Tally Walk(const std::string& name) {
  OpenMap m;
  m.name = name;
  cFrame geoFrame;
  int form = -1;
  EXPECT_EQ(m.map.LoadMap(wide(mapPath(name + ".vxmap")).c_str(), &form, &geoFrame), 1);
  VxProjection proj(false);
  cliptest::MapCamera(proj, geoFrame, 4000);
  Tally t;
  for (uint32_t c = 0; c < m.map.GetCellsNumber(); ++c) {
    std::unique_ptr<VxDataCell> cell(VxNewDataCell(&m.map));
    if (!cell || !m.load(*cell, m.map.GetCellName(c))) continue;
    VX_CELL_METRIC_INFO* info = nullptr;
    cell->GetCellMetricInfo(&info);
    // Units are relative to the cell, so the projection is set anew before its objects are
    // measured.
    cliptest::SetCellProjection(proj, *info);
    for (uint32_t o = 1; o < info->objects; ++o) {
      uint32_t paths = 0;
      tagPOINT key;
      cFrame* frame = nullptr;
      int has3d = 0;
      if (cell->IsObjectValid(o) && cell->GetObjMetricInfo(o, &paths, &key, &frame, &has3d) == VX_LOCATION_AREA)
        CheckArea(proj, *cell, o, paths, &t);
    }
  }
  return t;
}

TEST(ShellsOnMaps, BlockCellAreasTriangulateToTheirFootprints) {
  const Tally t = Walk("west_oakland_block");
  // Without this floor, a walk that found nothing would pass the equalities below with 0 on both
  // sides.
  EXPECT_GT(t.areas, 20u);
  EXPECT_EQ(t.triangulated, t.areas);
  EXPECT_GT(t.walls, 100u);
  EXPECT_EQ(t.badArea, 0u);
  EXPECT_EQ(t.badWall, 0u);
  std::printf("%zu areas, %zu walls\n", t.areas, t.walls);
}

TEST(ShellsOnMaps, StoredTrianglesAddUpToTheirFootprints) {
  const Tally t = Walk("west_oakland_triangles");
  EXPECT_GT(t.areas, 20u);
  EXPECT_EQ(t.stored, t.areas);
  EXPECT_EQ(t.triangulated, t.areas);
  EXPECT_EQ(t.badArea, 0u);
  EXPECT_EQ(t.badWall, 0u);
  // The block map must report no stored triangles, which shows that the stored count tells the two
  // kinds of map apart.
  EXPECT_EQ(Walk("west_oakland_block").stored, 0u);
}

// Classic cells store no triangles; their footprints are triangulated as
// they are read, so the OpenGL path fills what the software path fills.
TEST(ShellsOnMaps, ClassicCellsAreTriangulatedFromTheirFootprints) {
  // With nothing stored, each successful read here had to get its triangles from the footprint.
  const Tally t = Walk("west_oakland");
  EXPECT_GT(t.areas, 20u);
  EXPECT_EQ(t.stored, 0u);
  EXPECT_EQ(t.triangulated, t.areas);
  EXPECT_EQ(t.badArea, 0u);
}

}  // namespace
