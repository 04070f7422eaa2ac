// The screen-ring functions of the software 3-D layers: extreme vertices,
// the monotone test, bounding box and turn, the row and crossing tables,
// the integer sort and the draw-once span.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "device/scene3d/screen_polygon.h"

namespace {

using Ring = std::vector<tagPOINT>;

// The ring is taken by value, so the reversal works on a copy and the shared constant rings keep
// their order.
Ring Reversed(Ring r) {
  std::reverse(r.begin(), r.end());
  return r;
}

const Ring kSquare{{0, 0}, {10, 0}, {10, 5}, {0, 5}};
// The notch opens at the top between x = 1 and x = 2. Going round, y runs 0, 0, 2, 2, 0, 0, 3, 3,
// so it falls and rises twice and the ring is not monotone in y.
const Ring kU{{0, 0}, {1, 0}, {1, 2}, {2, 2}, {2, 0}, {3, 0}, {3, 3}, {0, 3}};
const Ring kL{{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {0, 4}};

TEST(ScreenPolygon, ExtremeVerticesBreakTiesBySmallerXThenEarlierPoint) {
  struct Case {
    Ring ring;
    unsigned top, bottom;
  } cases[] = {
      {kSquare, 0, 3},
      {{{5, 3}, {2, 3}, {4, 9}, {1, 9}}, 1, 3},
      {{{3, 3}, {3, 3}, {3, 3}}, 0, 0},
      {{{7, 1}}, 0, 0},
  };
  for (const Case& c : cases) {
    // 99 is no index of these rings, so a result the function forgot to write shows up even where
    // the right answer is 0.
    unsigned t = 99, b = 99;
    MinMaxYVetrexNumber(c.ring.data(), unsigned(c.ring.size()), &t, &b);
    EXPECT_EQ(t, c.top);
    EXPECT_EQ(b, c.bottom);
  }
}

// Despite its name, IsConvexPolygon answers whether the ring is monotone in y. The L has an inner
// corner and still passes, because its y values 0, 0, 2, 2, 4, 4 only descend to the bottom and
// return once.
TEST(ScreenPolygon, MonotoneTest) {
  struct Case {
    Ring ring;
    int monotone;
  } cases[] = {
      {{{0, 0}, {9, 7}, {-4, 2}}, 1},
      {{{0, 5}, {3, -8}, {1, 1}}, 1},
      {kSquare, 1},
      {kL, 1},
      {kU, 0},
      {Reversed(kU), 0},
  };
  for (const Case& c : cases) {
    unsigned t = 99, b = 99;
    EXPECT_EQ(IsConvexPolygon(c.ring.data(), unsigned(c.ring.size()), &t, &b), c.monotone);
    unsigned et = 0, eb = 0;
    MinMaxYVetrexNumber(c.ring.data(), unsigned(c.ring.size()), &et, &eb);
    EXPECT_EQ(t, et);
    EXPECT_EQ(b, eb);
  }
  // A null ring gives 0 even with a count of 4, so the pointer has to be tested before a point is
  // read.
  unsigned t = 0, b = 0;
  EXPECT_EQ(IsConvexPolygon(nullptr, 4, &t, &b), 0);
}

TEST(ScreenPolygon, BoundaryCornersAndExtremeRows) {
  Ring ring{{4, 2}, {1, 8}, {9, 8}, {6, 2}, {-3, 5}};
  tagPOINT lo{}, hi{};
  unsigned t = 99, b = 99;
  GetContourBoundary(ring.data(), 5, &lo, &hi, &t, &b);
  EXPECT_EQ(lo.x, -3);
  EXPECT_EQ(lo.y, 2);
  EXPECT_EQ(hi.x, 9);
  EXPECT_EQ(hi.y, 8);
  EXPECT_EQ(t, 0u);  // smaller x on the top row
  EXPECT_EQ(b, 1u);  // first point of the bottom row
  GetContourBoundary(ring.data(), 1, &lo, &hi, &t, &b);
  EXPECT_EQ(lo.x, 4);
  EXPECT_EQ(hi.y, 2);
  EXPECT_EQ(t + b, 0u);
}

TEST(ScreenPolygon, ReversedTurn) {
  Ring rings[] = {kSquare, kU, kL, {{0, 0}, {0, 0}, {5, 5}, {5, 5}, {-4, 6}}};
  for (const Ring& r : rings) {
    // Reversing the order must flip the answer, hence the sum of 1. In the last ring the
    // neighbours repeat: a turn taken from a zero-length edge compares 0 with 0 in both orders and
    // would give the same answer twice.
    int forward = IsContourReversed(r.data(), unsigned(r.size()));
    Ring back = Reversed(r);
    EXPECT_EQ(forward + IsContourReversed(back.data(), unsigned(back.size())), 1);
  }
  // Top (0,0), next (10,0), previous (0,5): 10 * 5 > 0 * 0.
  EXPECT_EQ(IsContourReversed(kSquare.data(), 4), 1);
  Ring same{{2, 2}, {2, 2}, {2, 2}, {2, 2}};
  EXPECT_EQ(IsContourReversed(same.data(), 4), 0);
}

TEST(ScreenPolygon, RowCountsBecomeOffsets) {
  std::vector<int> rows(8, 0);
  // Both bounds are inclusive here, as are both end rows of an edge. The clipped call below with 2
  // and 4 therefore counts rows 2, 3 and 4 and leaves the others at 0.
  FillIdxScanLineBuff(kSquare.data(), 4, rows.data(), 0, 7);
  // Rows 0 and 5 meet a horizontal edge and two vertical ones.
  EXPECT_EQ(rows, (std::vector<int>{3, 2, 2, 2, 2, 3, 0, 0}));
  std::vector<int> clipped(8, 0);
  FillIdxScanLineBuff(kSquare.data(), 4, clipped.data(), 2, 4);
  EXPECT_EQ(clipped, (std::vector<int>{0, 0, 2, 2, 2, 0, 0, 0}));

  // Each row with crossings reserves its count plus one int for the run length. Rows 1 to 4 hold
  // 2, 0, 3, 1, so the runs start at 0, 3 and 7 and end at 9; the empty row stays 0. The outer 9s
  // show that nothing outside the range is touched.
  std::vector<int> counts{9, 2, 0, 3, 1, 9};
  EXPECT_EQ(GetMaxScanLineBuff(counts.data(), 1, 4), 3 + 4 + 2);
  EXPECT_EQ(counts, (std::vector<int>{9, 0, 0, 3, 7, 9}));
}

// The crossing runs of rows [top, bottom) after the tables are built.
std::vector<std::vector<int>> Crossings(const Ring& ring, int top, int bottom, bool belowTop) {
  std::vector<int> rows(16, 0);
  FillIdxScanLineBuff(ring.data(), unsigned(ring.size()), rows.data(), top, bottom);
  // The next call turns the counts into offsets in place, so they are copied first.
  std::vector<int> counts = rows;
  int size = GetMaxScanLineBuff(rows.data(), top, bottom - top + 1);
  std::vector<int> crossings(size_t(size) + 1, 0);
  if (belowTop)
    internal_GetScanLinesBelowTop(ring.data(), unsigned(ring.size()), rows.data(), crossings.data(), top, bottom);
  else
    GetScanLines(ring.data(), unsigned(ring.size()), rows.data(), crossings.data(), top, bottom);
  std::vector<std::vector<int>> out;
  for (int y = top; y < bottom; ++y) {
    const int* run = crossings.data() + rows[y];
    // An empty row has offset 0, which is also where the first run starts, so only the saved count
    // tells them apart. A row can also reserve room and receive no crossing; its run length is
    // then the initial 0.
    out.push_back(counts[y] ? std::vector<int>(run + 1, run + 1 + run[0]) : std::vector<int>{});
  }
  return out;
}

TEST(ScreenPolygon, CrossingsLeaveTheLowerEndRowOut) {
  // Values come in ring order, not sorted by x: the right edge at 10 precedes the left one at 0.
  auto rows = Crossings(kSquare, 0, 7, false);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(rows[y], (std::vector<int>{10, 0})) << y;
  EXPECT_TRUE(rows[5].empty());
  // The rows the monotone walk fills: 1 to 5.
  auto lower = Crossings(kSquare, 0, 7, true);
  EXPECT_TRUE(lower[0].empty());
  for (int y = 1; y <= 5; ++y) EXPECT_EQ(lower[y], (std::vector<int>{10, 0})) << y;
}

TEST(ScreenPolygon, CrossingsStepTheSlopeAndClipTheirStart) {
  // Edge (0,0)-(10,4): q = 2, r = 2, the error grows by 4 and steps past 4.
  Ring wedge{{0, 0}, {10, 4}, {0, 4}};
  auto rows = Crossings(wedge, 0, 6, false);
  // These are y * 10 / 4 rounded down: 0, 2.5, 5, 7.5. The second value in each row comes from the
  // vertical edge at x = 0.
  const int expected[] = {0, 2, 5, 7};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(rows[y], (std::vector<int>{expected[y], 0})) << y;
  // Started two rows down: x = 0 + 10 * 2 / 4; the bottom bound drops row 3.
  auto clipped = Crossings(wedge, 2, 3, false);
  EXPECT_EQ(clipped[0], (std::vector<int>{5, 0}));
  EXPECT_EQ(clipped.size(), 1u);
}

TEST(ScreenPolygon, QuickSortIntSortsRanges) {
  std::vector<std::vector<int>> cases{{}, {4}, {3, 1, 2}, {5, 5, 5, 1}, {9, -3, 7, 0, -3, 12, 8, 1, 1, -20}};
  for (auto values : cases) {
    auto expected = values;
    std::sort(expected.begin(), expected.end());
    // The upper bound is inclusive, so the empty case passes 0 and -1 and must return without
    // reading anything.
    sortInt(values.data(), 0, int(values.size()) - 1);
    EXPECT_EQ(values, expected);
  }
  std::vector<int> part{9, 3, 2, 1, 0};
  sortInt(part.data(), 1, 3);
  EXPECT_EQ(part, (std::vector<int>{9, 1, 2, 3, 0}));
}

TEST(ScreenPolygon, ScanLineBlendsEachPixelOnce) {
  std::vector<uint16_t> row(16, 0);
  std::vector<uint8_t> mask(2, 0);
  mask[0] = 0x10;  // pixel 4 already drawn
  DrawScanLine(row.data(), mask.data(), 2, 9, 0x7FFF, 255);
  DrawScanLine(row.data(), mask.data(), 2, 9, 0x7FFF, 255);
  // 255 keeps 1/32 of the black: each channel 31 * 31 / 32 = 30.
  for (int x = 0; x < 16; ++x) EXPECT_EQ(row[x], (x >= 2 && x <= 9 && x != 4) ? 0x7BDE : 0) << x;
  // The mask keeps one bit per pixel, lowest bit first. Pixels 2 to 7 set bits 2 to 7 of byte 0,
  // giving 0xFC, and pixels 8 and 9 set the two low bits of byte 1. Pixel 4 stays black because
  // its bit was set beforehand.
  EXPECT_EQ(mask[0], 0xFC);
  EXPECT_EQ(mask[1], 0x03);
}

}  // namespace
