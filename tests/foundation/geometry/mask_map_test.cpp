#include "foundation/geometry/mask_map.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The occupied cells, read straight from the grid's bytes.
std::vector<std::pair<unsigned, unsigned>> marked(const cMaskMap& m) {
  std::vector<std::pair<unsigned, unsigned>> cells;
  unsigned count = 0;
  const unsigned char* bytes = m.bits.getAll(&count);
  for (unsigned row = 0; row < m.rows; ++row)
    for (unsigned col = 0; col < m.columns; ++col)
      if (bytes[(col >> 3) + m.stride * row] & (1u << (col & 7))) cells.emplace_back(col, row);
  return cells;
}

using Cells = std::vector<std::pair<unsigned, unsigned>>;

}  // namespace

TEST(MaskGeometry, CellsOfAFrameAndOneMark) {
  cMaskMap mask(3);
  cFrame frame(0, 0, 100, 100);
  mask.setMapFrame(&frame);
  EXPECT_EQ(mask.columns, 13u);
  EXPECT_EQ(mask.stride, 2u);
  EXPECT_EQ(mask.rows, 13u);
  EXPECT_EQ(mask.bits.getCount(), 26u);
  cFrame box(96, 96, 100, 100);
  mask.setMask(&box);
  EXPECT_EQ(marked(mask), (Cells{{12, 12}}));
  unsigned count = 0;
  EXPECT_EQ(mask.bits.getAll(&count)[25], 0x10);
}

TEST(MaskTests, PointsAndBoxes) {
  cMaskMap mask(3);
  cFrame frame(0, 0, 100, 100);
  mask.setMapFrame(&frame);
  cFrame all(-10, -10, 200, 200);
  mask.setMask(&all);
  EXPECT_EQ(marked(mask).size(), 169u);
  tagPOINT border[] = {{0, 50}, {100, 50}, {50, 0}, {50, 100}};
  for (tagPOINT& p : border) EXPECT_EQ(mask.isMasked(&p), 0) << p.x << "," << p.y;
  tagPOINT mid{50, 50};
  EXPECT_EQ(mask.isMasked(&mid), 1);

  mask.clean();
  EXPECT_TRUE(marked(mask).empty());
  cFrame corner(96, 96, 100, 100);
  mask.setMask(&corner);
  const struct {
    cFrame box;
    int masked;
  } cases[] = {
      {{90, 90, 95, 95}, 0},     // cell 11 only
      {{95, 95, 97, 97}, 1},     // reaches cell 12
      {{101, 101, 150, 150}, 0}, // outside the frame
      {{97, 97, 97, 99}, 0},     // empty on x
  };
  for (const auto& c : cases) {
    cFrame box = c.box;
    EXPECT_EQ(mask.isMasked(&box), c.masked) << box.x1;
  }
  tagPOINT inCorner{97, 97};
  EXPECT_EQ(mask.isMasked(&inCorner), 1);

  mask.reset();
  EXPECT_EQ(mask.isMasked(&inCorner), 0);
  cFrame box(95, 95, 97, 97);
  EXPECT_EQ(mask.isMasked(&box), 0);
  mask.setMask(&box);
  EXPECT_EQ(mask.bits.getCount(), 0u);
}

TEST(MaskTests, InvertedFrameGivesAnEmptyGrid) {
  cMaskMap mask(3);
  cFrame frame(100, 100, 0, 0);
  mask.setMapFrame(&frame);
  EXPECT_EQ(mask.bits.getCount(), 0u);
  tagPOINT p{50, 50};
  EXPECT_EQ(mask.isMasked(&p), 0);
}

TEST(MaskTests, TurnedBoxes) {
  // Direction 3:4 rotates back (x, y) to (0.8x + 0.6y, 0.8y - 0.6x),
  // truncated; the origin (80, 80) is cell (10, 10).
  cMaskMap mask(3);
  cFrame frame(0, 0, 256, 256);
  mask.setMapFrame(&frame);
  cDirectTool dir;
  dir.setDir(3, 4);
  tagPOINT origin{80, 80};

  // Relative cells (0..2, 0): (1, 0) falls back on (0, 0), (2, 0) on (1, -1).
  cFrame cell119(89, 73, 94, 78);
  mask.setMask(&cell119);
  cFrame narrow(80, 80, 95, 87), wide(80, 80, 103, 87);
  EXPECT_EQ(mask.isMasked(&narrow, &origin, &dir), 0);
  EXPECT_EQ(mask.isMasked(&wide, &origin, &dir), 1);

  // Marking pivots half the box height (23 >> 1) above the origin: y 69,
  // cell row 8; relative rows 2..4 at column 0.
  mask.clean();
  cFrame tall(80, 80, 87, 103);
  mask.setMask(&tall, &origin, &dir);
  EXPECT_EQ(marked(mask), (Cells{{11, 9}, {11, 10}, {12, 11}}));

  // Cells turned off the grid are skipped: the pivot moves to y -3, row -1,
  // and the one relative cell (0, 1) turns back to (0, 0), so to (0, -1).
  mask.clean();
  tagPOINT edge{0, 0};
  cFrame left(0, 0, 7, 7);
  dir.setDir(-3, 4);
  mask.setMask(&left, &edge, &dir);
  EXPECT_TRUE(marked(mask).empty());
}

TEST(MaskTests, BoxesAcrossTheBytesOfARow) {
  // 26 columns of 8 pixels in 4 bytes a row: columns 7 to 16 span three
  // bytes (7 is the first byte's last bit, 16 the third byte's first).
  cMaskMap mask(3);
  cFrame frame(0, 0, 200, 40);
  mask.setMapFrame(&frame);
  ASSERT_EQ(mask.stride, 4u);
  cFrame box(60, 8, 130, 9);
  mask.setMask(&box);
  Cells expected;
  for (unsigned col = 7; col <= 16; ++col) expected.emplace_back(col, 1);
  EXPECT_EQ(marked(mask), expected);
  const struct {
    cFrame box;
    int masked;
  } cases[] = {
      {{0, 0, 55, 39}, 0},     // columns 0 to 6
      {{0, 0, 56, 39}, 1},     // reaches column 7
      {{136, 0, 199, 39}, 0},  // columns 17 to 24
      {{135, 0, 199, 39}, 1},  // from column 16
      {{64, 16, 127, 39}, 0},  // the rows below
      {{0, 0, 199, 7}, 0},     // the row above
      {{0, 0, 199, 8}, 1},     // reaches row 1 across all four bytes
      {{100, 15, 101, 20}, 1},  // one column inside
  };
  for (const auto& c : cases) {
    cFrame b = c.box;
    EXPECT_EQ(mask.isMasked(&b), c.masked) << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2;
  }
  // A row across every byte, cut at both ends.
  mask.clean();
  cFrame wide(20, 30, 190, 30);
  EXPECT_EQ(mask.isMasked(&wide), 0);
  cFrame wideRow(20, 30, 190, 31);
  mask.setMask(&wideRow);
  expected.clear();
  for (unsigned col = 2; col <= 23; ++col) expected.emplace_back(col, 3);
  EXPECT_EQ(marked(mask), expected);
}

// The grid is read through its store on every test: a store that moved
// (grown by its owner) or was emptied is never reached through an old
// address (the sanitizer build reports such a read or write).
TEST(MaskTests, GridFollowsItsStore) {
  cMaskMap mask(3);
  cFrame frame(0, 0, 200, 40);
  mask.setMapFrame(&frame);
  cFrame box(60, 8, 130, 9);
  mask.setMask(&box);
  // Grown far past its first block, the store moves; the marks move with it.
  ASSERT_TRUE(mask.bits.add(1u << 20, nullptr, nullptr));
  EXPECT_EQ(mask.isMasked(&box), 1);
  tagPOINT inside{100, 10};
  EXPECT_EQ(mask.isMasked(&inside), 1);
  cFrame below(0, 24, 15, 25);
  mask.setMask(&below);
  Cells expected;
  for (unsigned col = 7; col <= 16; ++col) expected.emplace_back(col, 1);
  expected.emplace_back(0, 3);
  expected.emplace_back(1, 3);
  EXPECT_EQ(marked(mask), expected);
  // Emptied, it holds nothing: every test answers 0 and marks go nowhere.
  mask.bits.reset();
  EXPECT_EQ(mask.isMasked(&box), 0);
  EXPECT_EQ(mask.isMasked(&inside), 0);
  mask.setMask(&below);
  tagPOINT origin{100, 20};
  cDirectTool dir;
  dir.setDir(100, 100);
  mask.setMask(&box, &origin, &dir);
  EXPECT_EQ(mask.isMasked(&box, &origin, &dir), 0);
  EXPECT_EQ(mask.bits.getCount(), 0u);
}
