// The road cell's object index against the cell's own walk: a cell object
// loaded again with another content of the same frame and object count is
// indexed anew, and what the index gives at a scale is what the cell's walk
// at that scale gives, after any change of scale.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/cells/object_grid.h"
#include "mapview/layers/roads/road_object_index.h"
#include "mapview/layers/roads/roads_fixture.h"

namespace {

// An enumerator over a cell the test owns; Retake reads its header again
// after a reload.
class OwnCellEnum : public VxCellEnumCore {
 public:
  explicit OwnCellEnum(VxDataCell* cell) {
    m_cell = cell;
    takeHeader(true);
  }
  void Retake() { takeHeader(true); }
};

std::vector<unsigned char> Bytes(const std::string& file) {
  std::ifstream in(std::string(VX_GRID_CELLS) + "/" + file, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The named content of our writer's make_grid_cells.py in a classic or a
// block cell.
bool Load(VxDataCell& cell, bool block, const std::string& content) {
  const std::string file = content + (block ? ".blk" : ".cel");
  const std::vector<unsigned char> b = Bytes((block ? "blocks/" : "cells/") + file);
  if (block) return static_cast<CDataCellBcm&>(cell).LoadBlock(b.data(), uint32_t(b.size()), file.c_str(), 0) == 1;
  return static_cast<CDataCell&>(cell).LoadBytes(b.data(), uint32_t(b.size()), 0) == 1;
}

// The classes (each object of these cells has its own) of what the index
// gives for frame f.
std::set<int> Classes(VxRoadObjectIndex& index, OwnCellEnum& e, const cFrame& f) {
  index.Prepare(&e, f, 10000);
  std::set<int> out;
  index.ForEachMeeting(f, [&](uint32_t object, const cFrame&) {
    uint16_t code = 0, count = 0;
    e.GetCell()->GetAttributes(object, &code, &count, nullptr);
    out.insert(code);
  });
  return out;
}

// grid_rows: sixteen lines across the cell, line i (class i) from
// (0, 50 (i - 1)) to (750, 50 (i - 1) + 5) as read; grid_cols: the same
// lines standing, x and y swapped; both cells of one frame and count.
TEST(RoadObjectIndex, ACellLoadedAgainWithAnotherContentIsIndexedAnew) {
  const cFrame corner(600, 0, 775, 125);
  const std::set<int> rows = {1, 2, 3}, cols = {13, 14, 15, 16};
  for (bool block : {false, true}) {
    SCOPED_TRACE(block ? "block" : "classic");
    std::unique_ptr<VxDataCell> cell(block ? static_cast<VxDataCell*>(new CDataCellBcm) : new CDataCell);
    ASSERT_TRUE(Load(*cell, block, "grid_rows"));
    OwnCellEnum e(cell.get());
    VxRoadObjectIndex index;
    EXPECT_EQ(Classes(index, e, corner), rows);
    for (const char* content : {"grid_cols", "grid_rows"}) {
      ASSERT_TRUE(Load(*cell, block, content));
      e.Retake();
      EXPECT_EQ(Classes(index, e, corner), content[5] == 'c' ? cols : rows) << content;
    }
  }
}

// The frames of all objects asked at once, written by object number: each
// line of grid_rows (class c) has the box of its two points as read, in a
// classic cell and in a block cell alike; object 0 is none.
TEST(RoadObjectIndex, ACellGivesTheFramesOfManyObjectsAtOnce) {
  for (bool block : {false, true}) {
    SCOPED_TRACE(block ? "block" : "classic");
    std::unique_ptr<VxDataCell> cell(block ? static_cast<VxDataCell*>(new CDataCellBcm) : new CDataCell);
    ASSERT_TRUE(Load(*cell, block, "grid_rows"));
    OwnCellEnum e(cell.get());
    const uint32_t n = e.GetObjectsNumber();
    ASSERT_GE(n, 17u);
    std::vector<uint32_t> all(n);
    for (uint32_t i = 0; i < n; ++i) all[i] = n - 1 - i;  // any order
    std::vector<cFrame> frames(n);
    std::vector<uint8_t> boxed(n, 7);
    cell->GetObjFrames(all.data(), n, frames.data(), boxed.data());
    EXPECT_EQ(boxed[0], 0);
    std::set<int> seen;
    for (uint32_t i = 1; i < n; ++i) {
      uint16_t c = 0, count = 0;
      ASSERT_TRUE(cell->GetAttributes(i, &c, &count, nullptr));
      SCOPED_TRACE("class " + std::to_string(c));
      ASSERT_EQ(boxed[i], 1);
      EXPECT_EQ(frames[i], cFrame(0, 50 * (c - 1), 750, 50 * (c - 1) + 5));
      seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 16u);
  }
}

// The objects of the cell's own walk at the scale whose boxes strictly
// meet f; a point object's box is its point.
std::set<uint32_t> OwnWalk(VxCellEnumCore& e, const cFrame& cellFrame, const cFrame& f, uint32_t scale) {
  e.SetEnumUnitsFrame(&cellFrame, scale);
  std::set<uint32_t> out;
  CCellObject o;
  while (e.GetNextObject(&o)) {
    cFrame box;
    if (VxObjectGrid::CellObjectBox(e.GetCell(), o.m_object, &box) && box.x1 < f.x2 && box.x2 > f.x1 &&
        box.y1 < f.y2 && box.y2 > f.y1)
      out.insert(o.m_object);
  }
  return out;
}

// Monaco's detail cell holds minor roads shown only up to 1:25000.
TEST(RoadObjectIndexMonaco, EachScaleGivesWhatTheCellsOwnWalkGivesAtIt) {
  vxtest::MapsWorld world({VX_ROADS_MONACO_MAP});
  ASSERT_TRUE(world.ok);
  world.catalog()->UpLoadMap(0);
  VxCellContentEnum e;
  ASSERT_EQ(e.InitByCellName(world.catalog()->GetCollection(0), "D_00_00.cel"), 1);
  VX_CELL_METRIC_INFO metric;
  ASSERT_TRUE(e.GetCellMetricInfo(&metric));
  const cFrame whole = metric.frame;
  EXPECT_LT(OwnWalk(e, whole, whole, 40000).size(), OwnWalk(e, whole, whole, 10000).size())
      << "the cell has objects hidden at 1:40000";
  std::mt19937 rng(20261228);
  std::uniform_int_distribution<vxlong> x(whole.x1, whole.x2), y(whole.y1, whole.y2);
  VxRoadObjectIndex index;
  size_t given = 0;
  // Steps within one span of the cell's limits and across them, by one
  // scale at the 1:25000 limit.
  const uint32_t scales[] = {10000, 40000, 40000, 10000, 2000, 40000, 24000, 25000, 25001, 25000, 10500, 10000};
  for (int trial = 0; trial < 24; ++trial) {
    const uint32_t scale = scales[trial % 12];
    const vxlong x1 = x(rng), y1 = y(rng);
    const cFrame f = trial == 0 ? whole : cFrame(x1, y1, x1 + (whole.x2 - whole.x1) / 5, y1 + (whole.y2 - whole.y1) / 5);
    SCOPED_TRACE("trial " + std::to_string(trial) + " 1:" + std::to_string(scale));
    index.Prepare(&e, f, scale);
    std::set<uint32_t> got;
    index.ForEachMeeting(f, [&](uint32_t object, const cFrame&) { EXPECT_TRUE(got.insert(object).second) << object; });
    EXPECT_EQ(got, OwnWalk(e, whole, f, scale));
    given += got.size();
  }
  EXPECT_GT(given, 100u);
}

}  // namespace
