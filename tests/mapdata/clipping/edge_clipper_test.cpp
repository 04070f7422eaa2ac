// Cutting one edge to a frame: the records of wholly outside and inside
// edges, runs and gaps with their zones and windings, boundary points, heights
// at the crossings, far points; and the lines of AssemblLine against a
// per-segment reference clip in doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "mapdata/clipping/clip_fixture.h"
#include "support/reference_clip.h"

namespace {

using cliptest::Item;
using cliptest::Items;
using cliptest::P3;
using cliptest::U32;

const cFrame kFrame(0, 0, 100, 100);

TEST(ZoneCode, ZonesAndStrictOutsideBits) {
  struct Case {
    int32_t x, y;
    int zone;
    uint32_t bits;
  } cases[] = {
      {-5, -5, 0, 5}, {0, 0, 0, 0},    {-5, 50, 1, 1},   {0, 50, 1, 0},    {-5, 105, 2, 9},  {0, 100, 2, 0},
      {50, 105, 3, 8}, {50, 100, 3, 0}, {105, 105, 4, 10}, {105, 50, 5, 2}, {100, 50, 5, 0}, {105, -5, 6, 6},
      {100, 0, 6, 0}, {50, -5, 7, 4},   {50, 0, 7, 0},    {50, 50, -1, 0},
  };
  for (const Case& c : cases) {
    const uint32_t code = VxZoneCode(kFrame, c.x, c.y);
    EXPECT_EQ(VxZoneOf(code), c.zone) << c.x << "," << c.y;
    EXPECT_EQ(code & 0xFFFF, c.bits) << c.x << "," << c.y;
  }
}

TEST(Cut, AnOutsideEdgeIsOneGapWithTheStepBetweenItsEndZones) {
  struct Case {
    std::vector<P3> pts;
    int exitZone, entryZone, winding;
  } cases[] = {
      {{{150, 50, 0}, {160, 80, 0}, {160, -20, 0}}, 5, 6, 1},
      {{{150, -10, 0}, {50, -30, 0}, {-50, -10, 0}}, 6, 0, 2},
      {{{-50, -10, 0}, {150, -10, 0}}, 0, 6, -2},
      {{{20, 120, 0}, {80, 130, 0}}, 3, 3, 0},
  };
  cliptest::VecClipper c;
  for (const Case& k : cases) {
    const std::vector<unsigned char> b = c.CutEdge(kFrame, k.pts);
    ASSERT_EQ(b.size(), 36u);
    EXPECT_EQ(U32(b, 0), 12u);
    EXPECT_EQ(U32(b, 4), 12u);
    EXPECT_EQ(U32(b, 12), 1u);  // one item
    EXPECT_EQ(U32(b, 16), 1u);  // a gap's one slot
    const std::vector<Item> items = Items(b);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].gap);
    EXPECT_EQ(items[0].exitZone, k.exitZone);
    EXPECT_EQ(items[0].entryZone, k.entryZone);
    EXPECT_EQ(items[0].winding, k.winding);
  }
}

TEST(Cut, AnInsideEdgeIsOneRunOfAllItsPoints) {
  cliptest::VecClipper c;
  const std::vector<P3> pts = {{10, 10, 1}, {0, 50, 2}, {10, 90, 3}, {100, 100, 4}};
  const std::vector<unsigned char> b = c.CutEdge(kFrame, pts);
  ASSERT_EQ(b.size(), 24 + 12 * pts.size());
  EXPECT_EQ(U32(b, 12), 1u);
  EXPECT_EQ(U32(b, 16), pts.size());
  const std::vector<Item> items = Items(b);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0].gap);
  EXPECT_EQ(items[0].points, pts);
}

TEST(Cut, BoundaryPointsCountAsInsideAndMakeNoGap) {
  cliptest::VecClipper c;
  // The edge frame sticks out, so the points are walked one by one.
  c.Set(kFrame, {{10, 10, 0}, {0, 50, 0}, {10, 90, 0}, {100, 100, 0}, {100, 0, 0}});
  c.edgeFrame = cFrame(-10, -10, 110, 110);
  c.out.clear();
  ASSERT_EQ(c.Cut(), 1);
  const std::vector<Item> items = Items(c.out);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0].gap);
  EXPECT_EQ(items[0].points, c.pts);
}

TEST(Cut, ACrossingEdgeGivesGapRunGapWithBackLinks) {
  cliptest::VecClipper c;
  const std::vector<unsigned char> b = c.CutEdge(kFrame, {{-50, 50, 100}, {50, 50, 200}, {150, 50, 0}});
  ASSERT_EQ(b.size(), 108u);
  EXPECT_EQ(U32(b, 0), 12u);
  EXPECT_EQ(U32(b, 4), 84u);
  EXPECT_EQ(U32(b, 12), 3u);  // first item: the number of items
  EXPECT_EQ(U32(b, 36), 1u);  // the gap before had one slot
  EXPECT_EQ(U32(b, 84), 3u);  // the run before had three points
  const std::vector<Item> items = Items(b);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].gap);
  EXPECT_EQ(items[0].exitZone, 1);
  EXPECT_EQ(items[0].entryZone, 1);
  EXPECT_EQ(items[0].winding, 0);
  // Heights are interpolated at the crossings: 150 halfway from 100 to 200.
  EXPECT_EQ(items[1].points, (std::vector<P3>{{0, 50, 150}, {50, 50, 200}, {100, 50, 100}}));
  EXPECT_TRUE(items[2].gap);
  EXPECT_EQ(items[2].exitZone, 5);
  EXPECT_EQ(items[2].entryZone, 5);
  // Walking backwards from the last item reaches the first.
  const VxClipItems walk(b.data());
  EXPECT_EQ(walk.prev(walk.prev(walk.last)), walk.first);
}

TEST(Cut, WindingOfAGapSumsTheStepsOutside) {
  cliptest::VecClipper c;
  // Leaves right, passes over the top, comes back in on the left.
  const std::vector<unsigned char> b =
      c.CutEdge(kFrame, {{20, 50, 0}, {120, 50, 0}, {120, -20, 0}, {-20, -20, 0}, {-20, 50, 0}, {20, 50, 0}});
  const std::vector<Item> items = Items(b);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[1].gap);
  EXPECT_EQ(items[1].exitZone, 5);
  EXPECT_EQ(items[1].entryZone, 1);
  EXPECT_EQ(items[1].winding, 4);
}

TEST(Cut, FarPointsOnOppositeCornersTakeTheirSideFromExactProducts) {
  // The products of these differences pass 2^63: the turn must still come
  // out counter-clockwise (over the top-left), then clockwise backwards.
  cliptest::VecClipper c;
  const P3 a = {INT32_MAX, INT32_MIN, 0}, b = {INT32_MIN, INT32_MAX, 0};
  for (int dir = 0; dir < 2; ++dir) {
    const std::vector<Item> items = Items(c.CutEdge(kFrame, dir ? std::vector<P3>{b, a} : std::vector<P3>{a, b}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].gap);
    EXPECT_EQ(items[0].winding, dir ? -4 : 4);
  }
}

TEST(WindingStep, OppositeZonesTakeTheSideOfTheCentre) {
  struct Case {
    int za, zb;
    int64_t ax, ay, bx, by, cx, cy;
    int step;
  } cases[] = {
      {5, 1, 150, 50, -50, 50, 50, 80, 4},     // right to left above the centre
      {5, 1, 150, 50, -50, 50, 50, 20, -4},    // below it
      {5, 1, 150, 50, -50, 50, 50, 50, 0},     // through it
      {7, 3, 50, -50, 50, 150, 80, 50, 4},
      {6, 2, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 50, 50, 4},
      // A frame 2.2e9 units off the segment: the cross product passes 2^63.
      {6, 2, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 1550000000, 1550000000, 4},
      {2, 6, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 1550000000, 1550000000, -4},
      {1, 2, 0, 0, 0, 0, 0, 0, 1},
      {0, 6, 0, 0, 0, 0, 0, 0, -2},
      {7, 1, 0, 0, 0, 0, 0, 0, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VxWindingStep(c.za, c.zb, c.ax, c.ay, c.bx, c.by, c.cx, c.cy), c.step)
        << c.za << "->" << c.zb << " centre " << c.cx << "," << c.cy;
}

TEST(Cut, AOnePointEdgeGivesAnEmptyFirstItemWhenWalked) {
  cliptest::VecClipper c;
  c.Set(kFrame, {{50, 50, 0}});
  c.edgeFrame = cFrame(-10, -10, 110, 110);
  c.out.clear();
  ASSERT_EQ(c.Cut(), 1);
  ASSERT_EQ(c.out.size(), 24u);
  EXPECT_EQ(U32(c.out, 12), 1u);
  EXPECT_EQ(U32(c.out, 16), 0u);
}

// --- Lines against a reference clip in doubles ---------------------------

struct DPt {
  double x, y;
};

double Dist(const DPt& p, const DPt& a, const DPt& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistToLine(const DPt& p, const std::vector<DPt>& line) {
  double d = 1e300;
  for (size_t i = 0; i + 1 < line.size(); ++i) d = std::min(d, Dist(p, line[i], line[i + 1]));
  if (line.size() == 1) d = std::hypot(p.x - line[0].x, p.y - line[0].y);
  return d;
}

double Hausdorff(const std::vector<DPt>& a, const std::vector<DPt>& b) {
  double d = 0;
  for (const DPt& p : a) d = std::max(d, DistToLine(p, b));
  for (const DPt& p : b) d = std::max(d, DistToLine(p, a));
  return d;
}

double Length(const std::vector<DPt>& line) {
  double s = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) s += std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
  return s;
}

std::vector<std::vector<DPt>> ReferenceLines(const cFrame& f, const std::vector<P3>& pts) {
  return vxtest::ReferenceClipRuns<DPt>(f, pts);
}

std::vector<DPt> ToD(const std::vector<P3>& pts) {
  std::vector<DPt> out;
  for (const P3& p : pts) out.push_back({double(p.x), double(p.y)});
  return out;
}

// A random polyline: most points near the frame, some on its lines, some
// far away.
std::vector<P3> RandomPolyline(std::mt19937& rng, const cFrame& f) {
  std::uniform_int_distribution<int> count(2, 24), kind(0, 19);
  std::uniform_int_distribution<int> nx(f.x1 - 400, f.x2 + 400), ny(f.y1 - 400, f.y2 + 400);
  std::uniform_int_distribution<int32_t> far(-2000000000, 2000000000);
  std::vector<P3> pts;
  const int n = count(rng);
  while (int(pts.size()) < n) {
    P3 p = {nx(rng), ny(rng), 0};
    const int k = kind(rng);
    if (k == 0) p = {far(rng), far(rng), 0};
    if (k == 1) p.x = f.x1;
    if (k == 2) p.y = f.y2;
    if (k == 3) p = {f.x2, f.y1, 0};
    if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
  }
  return pts;
}

TEST(AssemblLine, RandomPolylinesMatchAReferenceClipWithinOneEighth) {
  std::mt19937 rng(48);
  const cFrame f(-300, -200, 700, 600);
  cliptest::VecClipper clipper;
  int lines = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::vector<P3> pts = RandomPolyline(rng, f);
    // Split into up to three edges, some stored reversed.
    std::vector<std::vector<P3>> edges;
    size_t from = 0;
    while (from + 1 < pts.size()) {
      const size_t to = std::min(pts.size() - 1, from + 1 + rng() % 10);
      edges.emplace_back(pts.begin() + from, pts.begin() + to + 1);
      from = to;
    }
    cliptest::VecAssembler as;
    as.frame = f;
    std::vector<std::vector<std::vector<DPt>>> want;
    for (const std::vector<P3>& e : edges) {
      const bool reverse = rng() % 2;
      std::vector<P3> stored = e;
      if (reverse) std::reverse(stored.begin(), stored.end());
      as.edges.push_back(clipper.CutEdge(f, stored));
      as.flags.push_back((as.edges.size() == 1 ? 1 : 0) | (reverse ? 8 : 0));
      want.push_back(ReferenceLines(f, e));
    }
    ASSERT_EQ(as.AssemblLine(), 1);
    const cliptest::LineRecord r = cliptest::ReadLines(as.out);
    for (size_t e = 0; e < edges.size(); ++e) {
      std::vector<std::vector<DPt>> got;
      for (size_t i = 0; i < r.counts.size(); ++i)
        if (r.edges[i] == e) got.push_back(ToD(r.Line(i)));
      // Pieces a few units long may vanish on either side by the rounding of
      // their ends; every longer one has its match on the other side.
      const auto matched = [&](const std::vector<std::vector<DPt>>& from, const std::vector<std::vector<DPt>>& in) {
        for (const auto& l : from) {
          if (Length(l) < 4) continue;
          ++lines;
          bool found = false;
          for (const auto& m : in) found = found || Hausdorff(l, m) <= 1.0;
          if (!found) return false;
        }
        return true;
      };
      EXPECT_TRUE(matched(got, want[e])) << "round " << round << " edge " << e;
      EXPECT_TRUE(matched(want[e], got)) << "round " << round << " edge " << e;
    }
  }
  EXPECT_GT(lines, 2000);
}

}  // namespace
