// Segment classification, axis-line crossings and convex polygon clipping.
#include "foundation/geometry/segment_cross.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Seg {
  vxlong x1, y1, x2, y2;
};

int Cross(Seg a, Seg b, vxlong* ox = nullptr, vxlong* oy = nullptr, double* rx = nullptr,
          double* ry = nullptr) {
  return CrossSegments(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, ox, oy, rx, ry);
}

TEST(CrossSegments, ProperCrossingAtMidpoint) {
  vxlong x = 0, y = 0;
  double rx = 0, ry = 0;
  EXPECT_EQ(Cross({0, 0, 10, 10}, {0, 10, 10, 0}, &x, &y, &rx, &ry), 2);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  EXPECT_DOUBLE_EQ(rx, 5.0);
  EXPECT_DOUBLE_EQ(ry, 5.0);
  EXPECT_EQ(Cross({10, 10, 0, 0}, {0, 10, 10, 0}, &x, &y), 1);
}

TEST(CrossSegments, CrossingRoundsHalfAwayFromZero) {
  vxlong x = 0, y = 0;
  double rx = 0;
  EXPECT_NE(Cross({0, 1, -3, -1}, {-10, 0, 10, 0}, &x, &y, &rx), 0);
  EXPECT_DOUBLE_EQ(rx, -1.5);
  EXPECT_EQ(x, -2);
  EXPECT_NE(Cross({0, 1, 3, -1}, {-10, 0, 10, 0}, &x, &y, &rx), 0);
  EXPECT_EQ(x, 2);
}

TEST(CrossSegments, CrossingAtAnEndOfTheSecondSegment) {
  vxlong x = -1, y = -1;
  double rx = 99, ry = 99;
  // Second segment along the x axis; side 1 is above it.
  EXPECT_EQ(Cross({-5, 5, 5, -5}, {0, 0, 10, 0}, &x, &y, &rx, &ry), 3);
  EXPECT_EQ(x, 0);
  EXPECT_DOUBLE_EQ(rx, 0.0);
  EXPECT_EQ(Cross({5, -5, -5, 5}, {0, 0, 10, 0}, &x, &y), 4);
  rx = ry = 99;
  EXPECT_EQ(Cross({5, 5, 15, -5}, {0, 0, 10, 0}, &x, &y, &rx, &ry), 5);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  EXPECT_DOUBLE_EQ(rx, 99.0);  // the crossing at P4 fills only the integers
  EXPECT_DOUBLE_EQ(ry, 99.0);
  EXPECT_EQ(Cross({15, -5, 5, 5}, {0, 0, 10, 0}, &x, &y), 6);
}

TEST(CrossSegments, NoContact) {
  EXPECT_EQ(Cross({0, 1, 10, 2}, {0, 0, 10, 0}), 0);    // both ends on one side
  EXPECT_EQ(Cross({20, 5, 20, -5}, {0, 0, 10, 0}), 0);  // lines cross beyond P4
}

TEST(CrossSegments, OneEndTouchingTheSecondSegment) {
  const Seg s2{0, 0, 10, 0};
  struct Case {
    Seg s1;
    int expected;
    vxlong tx, ty;
  } cases[] = {
      {{5, 5, 5, 0}, 9, 5, 0},    {{5, -5, 5, 0}, 10, 5, 0}, {{0, 5, 0, 0}, 12, 0, 0},
      {{10, -5, 10, 0}, 14, 10, 0}, {{15, 5, 15, 0}, 0, 15, 0}, {{5, 0, 5, 5}, 8, 5, 0},
      {{5, 0, 5, -5}, 7, 5, 0},   {{0, 0, 3, 5}, 11, 0, 0},  {{10, 0, 3, -5}, 13, 10, 0},
  };
  for (const Case& c : cases) {
    vxlong x = -1, y = -1;
    EXPECT_EQ(Cross(c.s1, s2, &x, &y), c.expected) << c.s1.x1 << "," << c.s1.y1;
    EXPECT_EQ(x, c.tx);
    EXPECT_EQ(y, c.ty);
  }
}

TEST(CrossSegments, CollinearCodeTable) {
  // Second segment (0,0)-(10,0). An end x stands for each position code:
  // beyond P4 15 (or 20), before P3 -5 (or -8), between 5, at P3 0, at P4 10.
  struct Case {
    vxlong x1, x2;
    int expected;
  } cases[] = {
      {15, 20, 0},  {15, -5, 26}, {15, 5, 32}, {15, 0, 29}, {15, 10, 14},
      {-5, 15, 17}, {-5, -8, 0},  {-5, 5, 15}, {-5, 0, 12}, {-5, 10, 16},
      {5, 15, 23},  {5, -5, 24},  {3, 7, 21},  {7, 3, 31},  {5, 0, 27},  {5, 10, 22},
      {0, 15, 20},  {0, -5, 11},  {0, 5, 18},  {0, 0, 12},  {0, 10, 19},
      {10, 15, 13}, {10, -5, 25}, {10, 5, 30}, {10, 0, 28}, {10, 10, 14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cross({c.x1, 0, c.x2, 0}, {0, 0, 10, 0}), c.expected) << c.x1 << "->" << c.x2;
    // The same geometry mirrored onto a vertical, reversed second segment.
    EXPECT_EQ(Cross({0, -c.x1, 0, -c.x2}, {0, 0, 0, -10}), c.expected) << c.x1 << "->" << c.x2;
  }
}

TEST(CrossSegments, PointLikeSecondSegment) {
  EXPECT_EQ(Cross({5, 5, 5, 5}, {5, 5, 5, 5}), 19);
  EXPECT_EQ(Cross({0, 0, 10, 10}, {5, 5, 5, 5}), 0);
}

TEST(CrossSegments, RealFormTruncatesItsInputs) {
  double rx = 0, ry = 0;
  EXPECT_EQ(CrossSegmentsDbl(0.9, 0.2, 10.9, 10.5, 0.5, 10.9, 10.2, 0.7, &rx, &ry), 2);
  EXPECT_DOUBLE_EQ(rx, 5.0);
  EXPECT_DOUBLE_EQ(ry, 5.0);
}

TEST(AxisLineCrossing, HorizontalAndVertical) {
  tagPOINT out{};
  EXPECT_EQ(IntersectHor({0, 0}, {10, 10}, 5, 0, 10, &out), 1);
  EXPECT_EQ(out.x, 5);
  EXPECT_EQ(out.y, 5);
  EXPECT_EQ(IntersectHor({0, 0}, {10, 10}, 5, 6, 10, &out), 0);
  EXPECT_EQ(out.x, 5);  // written even when refused
  EXPECT_EQ(IntersectHor({0, 0}, {10, 3}, 1, 0, 10, &out), 1);
  EXPECT_EQ(out.x, 3);  // 10/3 truncated
  EXPECT_EQ(IntersectHor({0, 0}, {10, 10}, 11, 0, 100, &out), 0);  // beyond the segment
  EXPECT_EQ(IntersectHor({0, 2}, {10, 2}, 2, 0, 10, &out), 0);     // parallel
  // Nearly parallel across the whole range: the line's crossing lies far
  // beyond any 32-bit x, and is refused.
  EXPECT_EQ(IntersectHor({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN + 1}, INT32_MAX, INT32_MIN,
                         INT32_MAX, &out),
            0);
  EXPECT_EQ(IntersectHor({3, 0}, {3, 10}, 5, 0, 10, &out), 1);
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(IntersectVer({0, 0}, {10, 10}, 4, 0, 10, &out), 1);
  EXPECT_EQ(out.x, 4);
  EXPECT_EQ(out.y, 4);
  EXPECT_EQ(IntersectVer({2, 0}, {2, 10}, 2, 0, 10, &out), 0);
}

std::vector<tagPOINT> ClipRect(const std::vector<tagPOINT>& poly, const tagRECT& r, bool* ok) {
  const unsigned n = unsigned(poly.size());
  std::vector<tagPOINT> out(std::max(2 * n, n + 4));
  unsigned count = 0;
  *ok = ConvexPolygonCrossRect(poly.data(), n, r, out.data(), count);
  out.resize(count);
  return out;
}

bool Same(const tagPOINT& a, const tagPOINT& b) { return a.x == b.x && a.y == b.y; }

TEST(ConvexPolygonClip, ByRectangle) {
  const tagRECT rect{0, 0, 100, 100};
  bool ok = true;
  EXPECT_TRUE(ClipRect({{200, 200}, {300, 200}, {250, 300}}, rect, &ok).empty());
  EXPECT_FALSE(ok);

  // Inside: unchanged, but each of the four passes starts one vertex later.
  std::vector<tagPOINT> got = ClipRect({{10, 10}, {50, 10}, {30, 40}}, rect, &ok);
  EXPECT_TRUE(ok);
  const std::vector<tagPOINT> rotated = {{50, 10}, {30, 40}, {10, 10}};
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), rotated.begin(), Same));

  // A square half outside keeps its inner half.
  got = ClipRect({{50, 20}, {150, 20}, {150, 80}, {50, 80}}, rect, &ok);
  const std::vector<tagPOINT> half = {{50, 20}, {100, 20}, {100, 80}, {50, 80}};
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(std::is_permutation(got.begin(), got.end(), half.begin(), Same));
}

TEST(ConvexPolygonClip, TriangleCanKeepSevenVertices) {
  // Three corners of the square are cut off by the triangle's edges.
  const tagRECT rect{0, 0, 100, 100};
  bool ok = false;
  std::vector<tagPOINT> got = ClipRect({{-30, 50}, {50, -30}, {130, 130}}, rect, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(got.size(), 7u);
  for (const tagPOINT& p : got) {
    EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100);
  }
}

TEST(ConvexPolygonClip, ByLineKeepsTheLeftSide) {
  // Line through (5, 0) upwards: the kept side has normal (1, 0), x >= 5.
  const tagPOINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  tagPOINT out[8];
  unsigned count = 0;
  ConvexPolygonCrossLine(square, 4, _TLine{5, 0, 0, 1}, out, count);
  const std::vector<tagPOINT> expected = {{5, 0}, {10, 0}, {10, 10}, {5, 10}};
  ASSERT_EQ(count, 4u);
  EXPECT_TRUE(std::equal(out, out + 4, expected.begin(), Same));
}

}  // namespace
