// The frame enumeration over real maps of our writer (West Oakland, classic
// and block cells) through a catalog: for frames across each map, every
// delivered object comes once, lies in a cell of the frame and overlaps the
// frame's units frame by its own frame with the least size passed (checked
// by the test from the cell queries); its record reads back inside the draw
// frame; the road-graph marker comes once, before the first object of the
// first entry reaching the map's routing priority, and never when none does;
// road-lines cells stay closed on the OpenGL path; both cell kinds deliver the
// same objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mapdata/frame/frame_maps_fixture.h"

namespace {

using vxtest::Walk;
using vxtest::Key;

class FrameEnumMaps : public vxtest::FrameMapsTest {};

TEST_P(FrameEnumMaps, EveryObjectComesOnceClippedToTheFrame) {
  Open(GetParam());
  size_t total = 0;
  const Walk all = Enumerate(-100, -100, 2200);  // the whole map in one frame
  for (vxlong x : {500, 800, 1100})
    for (vxlong y : {500, 900}) {
      const Walk w = Enumerate(x, y, 400);
      EXPECT_EQ(w.duplicates, 0u) << x << "," << y;
      EXPECT_EQ(w.outside, 0u);
      EXPECT_EQ(w.unread, 0u);
      EXPECT_LE(w.markers, 1u);
      total += w.objects.size();
      for (const Key& k : w.objects) EXPECT_TRUE(all.objects.count(k)) << "an object the whole map does not have";
    }
  EXPECT_GT(total, 20u);
  EXPECT_EQ(all.duplicates, 0u);
  EXPECT_EQ(all.outside, 0u);
  EXPECT_EQ(all.unread, 0u);
  EXPECT_GT(all.objects.size(), 40u);
  std::printf("%zu objects in the frames, %zu in the whole map, marker %zu\n", total, all.objects.size(),
              all.markers);
}

TEST_P(FrameEnumMaps, TheCamerasScaleStandsForTheUnsetOne) {
  Open(GetParam());
  unsigned camera = 0;
  proj.GetProjCamera(&camera, nullptr, nullptr, nullptr);
  const Walk unset = Enumerate(500, 500, 800), given = Enumerate(500, 500, 800, camera);
  EXPECT_GT(unset.objects.size(), 10u);
  EXPECT_EQ(unset.objects, given.objects);
}

// On the OpenGL path areas come without a record (their triangles are read
// from the cell), the rest as on the software path.
TEST_P(FrameEnumMaps, OnTheOpenGlPathAreasComeEmpty) {
  Open(GetParam());
  const Walk soft = Enumerate(500, 500, 800), gl = Enumerate(500, 500, 800, 0xFFFFFFFF, 1);
  EXPECT_GT(gl.areas, 5u);
  EXPECT_EQ(gl.emptyAreas, gl.areas);
  EXPECT_EQ(soft.emptyAreas, 0u);
  EXPECT_EQ(gl.unread, 0u);
  EXPECT_GE(gl.objects.size(), soft.objects.size());
}

// Tilted: the cells and objects the view field reaches, each once. (A
// delivered line may still read as nothing on the view-field rule.)
TEST_P(FrameEnumMaps, TiltedFramesDeliverEachObjectOnce) {
  Open(GetParam());
  const Walk flat = Enumerate(500, 500, 800);
  const Walk tilted = Enumerate(500, 500, 800, 0xFFFFFFFF, 0, 50);
  EXPECT_EQ(tilted.duplicates, 0u);
  EXPECT_GT(tilted.objects.size(), 0u);
  std::printf("flat %zu, tilted %zu objects\n", flat.objects.size(), tilted.objects.size());
}

// While objects come, the current map and cell are those of the entry they
// came from; the main map is the one under the frame's centre.
TEST_P(FrameEnumMaps, TheCurrentMapAndCellAreTheObjectsOwn) {
  Open(GetParam());
  VxFrameEnum e(&proj);
  e.SetMapCatalog(catalog);
  const cFrame frame(500, 500, 1300, 1300);
  ASSERT_GT(e.InitByFrame(0, &frame, &frame, 0xFFFFFFFF, 0), 0);
  EXPECT_EQ(e.GetMainMapInView(), 0);
  CFrameObject obj;
  int newCell = 0;
  size_t cells = 0, objects = 0;
  while (e.GetNextObject(&obj, &newCell)) {
    uint32_t map = 0, cell = 0;
    int last = 0;
    e.GetCurrObjBelong(&map, &cell, &last);
    EXPECT_EQ(e.GetMapInfo().UniqueId(), 7u);
    VX_CELL_CATALOG_INFO mine{}, theirs{};
    ASSERT_EQ(e.GetCurrCellCatalogInfo(&mine), 1);
    ASSERT_EQ(catalog->GetCellCatalogInfo(map, cell, &theirs), 1);
    EXPECT_EQ(mine.offset, theirs.offset);
    EXPECT_EQ(mine.length, theirs.length);
    EXPECT_STREQ(mine.name, theirs.name);
    cells += newCell;
    ++objects;
  }
  EXPECT_GT(cells, 0u);
  EXPECT_GT(objects, cells);
  e.ResetEnum();
  // A frame over the map's west edge takes the map, but its centre lies
  // west of it.
  const vxlong quarter = (geo.x2 - geo.x1) / 4;
  tagPOINT west{geo.x1 - quarter, geo.y1 + (geo.y2 - geo.y1) / 2}, at;
  ASSERT_EQ(proj.GeoToPlane(&west, &at), 1);
  const cFrame corner(at.x - 800, at.y - 800, at.x + 800, at.y + 800);
  ASSERT_GT(e.InitByFrame(0, &corner, &corner, 0xFFFFFFFF, 0), 0);
  uint32_t* maps = nullptr;
  ASSERT_EQ(e.GetMapsInDrawFrame(&maps), 1u);
  EXPECT_EQ(e.GetMainMapInView(), -1);
  e.ResetEnum();
}

// The map's property 23 names the draw priority of the road graph: the
// marker comes once, when the first entry of that priority or above opens,
// before its objects and after every object of lower entries; never when no
// entry reaches it or the map has no such property.
TEST_P(FrameEnumMaps, TheRoadGraphMarkerComesBeforeTheFirstRoutingEntry) {
  struct Case {
    const char* options;
    size_t markers;
  };
  // The detail cells, the only drawn cells at this scale, have priority 1.
  for (const Case& c : {Case{"--routing-priority 1", 1}, Case{"--routing-priority 9", 0}, Case{"", 0}}) {
    Open(GetParam(), c.options);
    const Walk w = Enumerate(-100, -100, 2200);
    ASSERT_EQ(w.markers, c.markers) << c.options;
    if (!c.markers) continue;
    VX_VARIANT v{};
    ASSERT_EQ(catalog->GetProperty(0, 23, &v), 1);
    const uint32_t routing = uint32_t(v.v.l);
    size_t at = 0;
    while (w.order[at].first != VX_FRAME_ROAD_GRAPH) {
      EXPECT_LT(w.order[at].second, routing) << c.options;
      ++at;
    }
    EXPECT_GE(w.order[at].second, routing) << "the marker's own entry";
    ASSERT_LT(at + 1, w.order.size());
    EXPECT_GE(w.order[at + 1].second, routing) << "the object after the marker";
    std::printf("%s: the marker after %zu of %zu objects\n", c.options, at, w.order.size() - 1);
  }
}

// On the OpenGL path the road-lines cells (drawn from the road graph there)
// are never opened; the software path opens them.
TEST_P(FrameEnumMaps, OnTheOpenGlPathNoRoadLinesCellOpens) {
  Open(GetParam(), "--road-lines");
  const Walk soft = Enumerate(-100, -100, 2200), gl = Enumerate(-100, -100, 2200, 0xFFFFFFFF, 1);
  auto detail = [](const Walk& w) {
    return std::count_if(w.cells.begin(), w.cells.end(), [](const std::string& n) { return n.rfind("D_", 0) == 0; });
  };
  EXPECT_GT(detail(soft), 0);
  EXPECT_EQ(detail(gl), 0);
}

INSTANTIATE_TEST_SUITE_P(Maps, FrameEnumMaps, ::testing::Values("classic", "block"));

}  // namespace
