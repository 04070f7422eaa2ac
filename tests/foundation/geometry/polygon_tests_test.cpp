// Point-in-polygon and point-in-sector tests.
#include "foundation/geometry/polygon_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Feeds an array of vertices through the callback form.
struct VertexFeed {
  const std::vector<tagPOINT>* pts;
  size_t next = 0;
};

int FeedNext(vxlong* x, vxlong* y, void* ctx) {
  VertexFeed* f = static_cast<VertexFeed*>(ctx);
  if (f->next >= f->pts->size()) return 0;
  *x = (*f->pts)[f->next].x;
  *y = (*f->pts)[f->next].y;
  ++f->next;
  return 1;
}

int ByCallback(vxlong x, vxlong y, const std::vector<tagPOINT>& ring) {
  VertexFeed feed{&ring};
  return CheckPointInPolygon(x, y, FeedNext, &feed);
}

int ByArray(vxlong x, vxlong y, const std::vector<tagPOINT>& ring) {
  tagPOINT p{x, y};
  return IsInsideContur(&p, ring.data(), unsigned(ring.size()));
}

const std::vector<tagPOINT> kSquareCcw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<tagPOINT> kSquareCw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(PointInPolygon, BothFormsClassifyVertexEdgeInsideOutside) {
  struct Case {
    vxlong x, y;
    const std::vector<tagPOINT>* ring;
    int expected;
  } cases[] = {
      {10, 10, &kSquareCcw, 1},  {0, 0, &kSquareCcw, 1},  {5, 0, &kSquareCcw, 2},
      {0, 7, &kSquareCcw, 2},    {10, 3, &kSquareCw, 2},  {15, 5, &kSquareCcw, 0},
      {-1, -1, &kSquareCcw, 0},  {5, 5, &kSquareCcw, -8}, {5, 5, &kSquareCw, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByArray(c.x, c.y, *c.ring), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(ByCallback(c.x, c.y, *c.ring), c.expected) << c.x << "," << c.y;
  }
}

TEST(PointInPolygon, ClosedRingIsNotClosedTwice) {
  std::vector<tagPOINT> closed = kSquareCcw;
  closed.push_back(closed.front());
  EXPECT_EQ(ByArray(5, 5, closed), -8);
  EXPECT_EQ(ByCallback(5, 5, closed), -8);
}

TEST(PointInPolygon, NoVerticesGivesOutside) {
  EXPECT_EQ(CheckPointInPolygon(0, 0, nullptr, nullptr), 0);
  std::vector<tagPOINT> none;
  EXPECT_EQ(ByCallback(0, 0, none), 0);
  EXPECT_EQ(IsInsideContur(&kSquareCcw[0], nullptr, 0), 0);
}

TEST(PointInPolygon, FarCoordinatesUseExactProducts) {
  // The edge products here exceed 32 bits by far.
  const std::vector<tagPOINT> big = {
      {-2000000000, -2000000000}, {2000000000, -1999999999}, {0, 2000000000}};
  EXPECT_NE(ByArray(0, 0, big), 0);
  EXPECT_EQ(ByArray(2000000000, 2000000000, big), 0);
}

// Plain even-odd crossing count; sets onBoundary when P lies on an edge.
bool EvenOddInside(const std::vector<tagPOINT>& ring, int64_t px, int64_t py, bool* onBoundary) {
  bool inside = false;
  *onBoundary = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const int64_t xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
    const int64_t cross = (xj - xi) * (py - yi) - (yj - yi) * (px - xi);
    if (cross == 0 && std::min(xi, xj) <= px && px <= std::max(xi, xj) &&
        std::min(yi, yj) <= py && py <= std::max(yi, yj)) {
      *onBoundary = true;
    }
    if ((yi > py) != (yj > py)) {
      // x of the edge at py compared with px without division.
      const int64_t lhs = (px - xi) * (yj - yi);
      const int64_t rhs = (xj - xi) * (py - yi);
      if ((yj - yi > 0) ? lhs < rhs : lhs > rhs) inside = !inside;
    }
  }
  return inside;
}

// A star-shaped ring around (cx, cy): one vertex per angular sector, so it
// is simple; wound counter-clockwise, or clockwise when reversed.
std::vector<tagPOINT> RandomStar(std::mt19937& rng, double scale) {
  std::uniform_int_distribution<int> count(3, 12);
  std::uniform_real_distribution<double> jitter(0.1, 0.9), radius(0.3, 1.0);
  const int n = count(rng);
  std::vector<tagPOINT> ring;
  for (int i = 0; i < n; ++i) {
    const double a = (i + jitter(rng)) * 2.0 * M_PI / n;
    const double r = radius(rng) * scale;
    ring.push_back({vxlong(std::lround(r * std::cos(a))), vxlong(std::lround(r * std::sin(a)))});
  }
  return ring;
}

TEST(PointInPolygon, AgreesWithEvenOddOnRandomSimpleRings) {
  std::mt19937 rng(20261227);
  const double scales[] = {40.0, 1.0e6, 1.0e9};  // products near 2^62 at the top
  int inside_seen = 0;
  for (double scale : scales) {
    std::uniform_int_distribution<int64_t> coord(int64_t(-1.1 * scale), int64_t(1.1 * scale));
    for (int poly = 0; poly < 200; ++poly) {
      std::vector<tagPOINT> ring = RandomStar(rng, scale);
      const bool reversed = poly % 2 == 1;
      if (reversed) std::reverse(ring.begin(), ring.end());
      for (int k = 0; k < 50; ++k) {
        const int64_t x = coord(rng), y = coord(rng);
        bool boundary = false;
        const bool ref = EvenOddInside(ring, x, y, &boundary);
        if (boundary) continue;
        const int got = ByArray(vxlong(x), vxlong(y), ring);
        const int expected = ref ? (reversed ? 8 : -8) : 0;
        ASSERT_EQ(got, expected) << "scale " << scale << " poly " << poly << " at " << x << ","
                                 << y;
        inside_seen += ref;
      }
    }
  }
  EXPECT_GT(inside_seen, 1000);
}

TEST(PointInSector, RaysApexInsideOutside) {
  // Apex O at the origin, A on +x, B on +y: the sector is the first quadrant
  // seen from A towards B.
  struct Case {
    vxlong px, py;
    int expected;
  } cases[] = {
      {0, 0, -2},   // the apex lies on the first ray
      {5, 0, -2},   // on the ray O->A
      {0, 7, 2},    // on the ray O->B
      {-5, 0, -1},  // behind the apex on A's line: not on the ray
      {3, 3, 1},
      {-3, -3, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckPointInSector(c.px, c.py, 10, 0, 0, 0, 0, 10), c.expected)
        << c.px << "," << c.py;
  }
}

TEST(Scalar, DotProduct) {
  EXPECT_EQ(scalar(tagPOINT{3, -4}, tagPOINT{5, 6}), 15 - 24);
}

}  // namespace
