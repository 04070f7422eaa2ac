// Even-odd areas as triangles: at every pixel centre the triangles cover
// the point exactly once where the rings' crossing count is odd and never
// elsewhere, whichever way the rings run, with holes, islands, overlaps and
// self-crossing outlines.
#include <gtest/gtest.h>

#include <vector>

#include "device/gl/even_odd_area.h"

namespace {

// Checks the triangulation of even-odd areas against a rule simple enough to trust by reading.
// Each Area is flattened into one point list plus ring sizes and handed to VxEvenOddTriangles. The
// test then samples a 32 by 32 grid, and at each sample the number of triangles found by Covering
// must equal the odd or even answer of Inside. Samples are kept off the edges, because Covering
// counts a point on a shared edge for both triangles.
struct Area {
  const char* name;
  std::vector<std::vector<tagPOINT>> rings;
};

// The rule written out: a ray to the right crosses an odd number of edges.
bool Inside(const Area& area, double x, double y) {
  bool odd = false;
  for (const auto& ring : area.rings)
    for (size_t i = 0; i < ring.size(); ++i) {
      const tagPOINT& a = ring[i];
      // The modulo closes the ring. A ring of two points yields the same edge there and back, so
      // its two flips cancel and it encloses nothing.
      const tagPOINT& b = ring[(i + 1) % ring.size()];
      // Counting one end as above and the other as not above makes a shared corner count once. It
      // also skips level edges, so the division below never meets b.y == a.y.
      if ((a.y > y) == (b.y > y)) continue;
      const double cx = a.x + (b.x - a.x) * (y - a.y) / double(b.y - a.y);
      if (cx > x) odd = !odd;
    }
  return odd;
}

// The cross product: its sign tells on which side of the line from a to b the point lies, 0 means
// on the line, and its size is twice the triangle's area.
double Side(const FLT_POINT& a, const FLT_POINT& b, double x, double y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

int Covering(const std::vector<FLT_POINT>& t, double x, double y) {
  int n = 0;
  // Written as k + 2 < size because size() - 2 would wrap around for an empty list.
  for (size_t k = 0; k + 2 < t.size(); k += 3) {
    const double s0 = Side(t[k], t[k + 1], x, y), s1 = Side(t[k + 1], t[k + 2], x, y),
                 s2 = Side(t[k + 2], t[k], x, y);
    EXPECT_NE(Side(t[k], t[k + 1], t[k + 2].x, t[k + 2].y), 0) << "a triangle without area";
    // Both signs are accepted because the triangles may run either way round.
    n += (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  }
  return n;
}

std::vector<tagPOINT> Reversed(std::vector<tagPOINT> r) { return {r.rbegin(), r.rend()}; }

const std::vector<tagPOINT> kOuter = {{2, 2}, {30, 2}, {30, 30}, {2, 30}};
const std::vector<tagPOINT> kHole = {{8, 8}, {24, 8}, {24, 24}, {8, 24}};
const std::vector<tagPOINT> kIsland = {{12, 12}, {20, 12}, {16, 20}};

// The star shows the rule best: a ray to the right from its middle, (16, 16), crosses two edges,
// so the middle is outside although the outline runs round it.
const Area kAreas[] = {
    {"one ring", {kOuter}},
    {"one ring the other way round", {Reversed(kOuter)}},
    {"a hole running the same way", {kOuter, kHole}},
    {"a hole running the other way", {kOuter, Reversed(kHole)}},
    {"an island in the hole", {kOuter, kHole, kIsland}},
    {"two outlines apart", {{{1, 1}, {10, 1}, {10, 10}, {1, 10}}, {{20, 15}, {31, 20}, {22, 31}}}},
    {"two overlapping squares", {{{2, 2}, {20, 2}, {20, 20}, {2, 20}}, {{10, 10}, {28, 10}, {28, 28}, {10, 28}}}},
    {"a self-crossing bow tie", {{{2, 2}, {30, 30}, {30, 2}, {2, 30}}}},
    {"a star of crossing edges", {{{16, 1}, {25, 30}, {2, 11}, {30, 11}, {7, 30}}}},
    {"a two-point part", {kOuter, {{5, 5}, {20, 25}}}},
};

TEST(EvenOddArea, TrianglesCoverTheInsideOnceAndNothingElse) {
  for (const Area& area : kAreas) {
    std::vector<tagPOINT> points;
    std::vector<uint32_t> sizes;
    // The rings follow one another in points without a separator; only sizes tells where each
    // ends.
    for (const auto& ring : area.rings) {
      points.insert(points.end(), ring.begin(), ring.end());
      sizes.push_back(uint32_t(ring.size()));
    }
    vx_vector<FLT_POINT> triangles;
    ASSERT_TRUE(VxEvenOddTriangles(points.data(), int(points.size()), int(sizes.size()), sizes.data(), &triangles));
    EXPECT_EQ(triangles.size() % 3, 0u);
    const std::vector<FLT_POINT> t(triangles.begin(), triangles.end());
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Off the pixel centre a little, so no sample lies on an edge.
        const double sx = x + 0.5 + 1.0 / 64, sy = y + 0.5 + 1.0 / 128;
        // The count is compared with exactly 0 or 1, so two triangles overlapping inside the area
        // are as wrong as a gap.
        wrong += Covering(t, sx, sy) != (Inside(area, sx, sy) ? 1 : 0);
      }
    EXPECT_EQ(wrong, 0) << area.name;
  }
}

TEST(EvenOddArea, PartSizesBeyondThePointsAreCut) {
  // The first ring uses up all four points, so the size 100 has none left and must add nothing.
  const uint32_t sizes[] = {4, 100};
  vx_vector<FLT_POINT> triangles;
  ASSERT_TRUE(VxEvenOddTriangles(kOuter.data(), 4, 2, sizes, &triangles));
  const std::vector<FLT_POINT> t(triangles.begin(), triangles.end());
  EXPECT_EQ(Covering(t, 16.3, 18.1), 1);
  // Emptied so that the check below counts only the second call's triangles.
  triangles.clear();
  ASSERT_TRUE(VxEvenOddTriangles(kOuter.data(), 4, 1, nullptr, &triangles));
  EXPECT_EQ(Covering({triangles.begin(), triangles.end()}, 16.3, 18.1), 1) << "no sizes: one ring of all points";
}

}  // namespace
