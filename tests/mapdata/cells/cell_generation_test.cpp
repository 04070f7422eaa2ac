// A cell's generation and what is built from its content: a cell object
// reloaded with another content of the same frame and object count walks
// the new content's objects, never those of a grid built for the old one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/block_files.h"
#include "mapdata/cells/classic_cell.h"

namespace {

std::vector<unsigned char> classicBytes(const std::string& name) {
  std::ifstream in(std::string(VX_TEST_MAPS) + "/cells/" + name + ".cel", std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// One cell object of either kind, loaded with the named content.
struct Kind {
  const char* name;
  std::unique_ptr<VxDataCell> (*make)();
  bool (*load)(VxDataCell& cell, const std::string& content);
};

const Kind kKinds[] = {
    {"classic", [] { return std::unique_ptr<VxDataCell>(new CDataCell); },
     [](VxDataCell& cell, const std::string& content) {
       const std::vector<unsigned char> b = classicBytes(content);
       return static_cast<CDataCell&>(cell).LoadBytes(b.data(), uint32_t(b.size()), 0) == 1;
     }},
    {"block", [] { return std::unique_ptr<VxDataCell>(new CDataCellBcm); },
     [](VxDataCell& cell, const std::string& content) {
       return load(static_cast<CDataCellBcm&>(cell), content + ".blk");
     }},
};

// The classes of the objects the frame walk gives whose frames meet f.
std::set<int> meeting(VxDataCell& cell, const cFrame& f) {
  cell.SetEnumScale(0xFFFFFFFF);
  cell.SetEnumFrame(&f);
  std::set<int> out;
  for (uint32_t obj; (obj = cell.GetNextObjectInFrame()) != 0xFFFFFFFF;) {
    tagPOINT key;
    cFrame* box = nullptr;
    if (cell.GetObjMetricInfo(obj, nullptr, &key, &box, nullptr) != VX_LOCATION_LINE || !box) continue;
    if (box->x1 <= f.x2 && f.x1 <= box->x2 && box->y1 <= f.y2 && f.y1 <= box->y2) out.insert(classOf(cell, obj));
  }
  return out;
}

// grid_rows: line i (class i) from (0, 100 (i - 1)) to (1500, 100 (i - 1) + 10)
// as written, which both cells read in steps of 2: (0, 50 (i - 1)) to
// (750, 50 (i - 1) + 5); grid_cols: the same lines standing, x and y
// swapped; both cells span (0, 0)-(1600, 1600) as written, with 16 lines.
const cFrame kCorner(600, 0, 775, 125);
const std::set<int> kRowsInCorner = {1, 2, 3};
const std::set<int> kColsInCorner = {13, 14, 15, 16};

TEST(CellGeneration, AReloadedCellWalksItsNewContentsObjects) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<VxDataCell> cell = k.make();
    ASSERT_TRUE(k.load(*cell, "grid_rows"));
    EXPECT_EQ(meeting(*cell, kCorner), kRowsInCorner);
    ASSERT_TRUE(k.load(*cell, "grid_cols"));
    EXPECT_EQ(meeting(*cell, kCorner), kColsInCorner);
    ASSERT_TRUE(k.load(*cell, "grid_rows"));
    EXPECT_EQ(meeting(*cell, kCorner), kRowsInCorner);
  }
}

TEST(CellGeneration, EveryLoadAndEveryEmptyingStartsANewOne) {
  std::set<uint64_t> seen;
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<VxDataCell> cell = k.make(), other = k.make();
    EXPECT_NE(cell->GetGeneration(), other->GetGeneration());
    seen.insert(cell->GetGeneration());
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(k.load(*cell, "grid_rows"));
      EXPECT_TRUE(seen.insert(cell->GetGeneration()).second) << "load " << round;
      meeting(*cell, kCorner);  // a query leaves the generation as it is
      EXPECT_EQ(seen.count(cell->GetGeneration()), 1u);
      cell->Reset();
      EXPECT_TRUE(seen.insert(cell->GetGeneration()).second) << "reset " << round;
    }
    EXPECT_FALSE(k.load(*cell, "missing"));
    EXPECT_TRUE(seen.insert(cell->GetGeneration()).second) << "a failed load";
  }
  EXPECT_EQ(seen.count(0), 0u);
}

}  // namespace
