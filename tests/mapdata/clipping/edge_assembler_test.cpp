// Joining cut edges into records: rings round the frame, boundary walks over
// the corners, dropped rings, lines of one edge, the record limits; and areas
// of random polygons with holes against a reference intersection in doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "mapdata/clipping/clip_fixture.h"

namespace {

using cliptest::P3;

const cFrame kFrame(0, 0, 100, 100);
// In the order kC0 to kC3 the corners run counter-clockwise on the screen, where y grows
// downwards: top left, bottom left, bottom right, top right.
const P3 kC0 = {0, 0, 0}, kC1 = {0, 100, 0}, kC2 = {100, 100, 0}, kC3 = {100, 0, 0};

// An object of edges (points as stored, flags) cut to the frame.
struct Object {
  // The frame is set on construction because Edge cuts at once against it. Edges are numbered from
  // 0 in the order of the Edge calls, and the part and line records name them by that number.
  cliptest::VecClipper clipper;
  cliptest::VecAssembler as;
  explicit Object(const cFrame& f) { as.frame = f; }
  void Edge(std::vector<P3> pts, unsigned flags) {
    as.edges.push_back(clipper.CutEdge(as.frame, pts));
    as.flags.push_back(flags);
  }
  cliptest::AreaRecord Area() {
    EXPECT_EQ(as.AssemblArea(), 1);
    return cliptest::ReadArea(as.out);
  }
  cliptest::LineRecord Lines() {
    EXPECT_EQ(as.AssemblLine(), 1);
    return cliptest::ReadLines(as.out);
  }
};

// Each side passes 10 units outside the frame, so no point of this outline survives the cut and
// only its gaps can tell that it goes round.
const std::vector<P3> kAround = {{-10, -10, 0}, {-10, 110, 0}, {110, 110, 0}, {110, -10, 0}, {-10, -10, 0}};

std::vector<P3> Reversed(std::vector<P3> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// Flag 1 marks the first edge of a ring and 8 an edge stored backwards. In the third case the
// second edge is reversed in storage and again by its flag, so the outline is the same as in the
// first.
TEST(AssemblArea, ARingRoundTheFrameBecomesTheFrame) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::vector<P3>, unsigned>> edges;
    std::vector<P3> want;
  } cases[] = {
      {"counter-clockwise", {{kAround, 1}}, {kC0, kC1, kC2, kC3, kC0}},
      {"clockwise", {{Reversed(kAround), 1}}, {kC0, kC3, kC2, kC1, kC0}},
      // The same outline in two edges, the second stored backwards.
      {"two edges",
       {{{kAround[0], kAround[1], kAround[2]}, 1}, {Reversed({kAround[2], kAround[3], kAround[4]}), 8}},
       {kC0, kC1, kC2, kC3, kC0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object o(kFrame);
    for (const auto& e : c.edges) o.Edge(e.first, e.second);
    const cliptest::AreaRecord r = o.Area();
    ASSERT_EQ(r.rings, std::vector<uint32_t>{5});
    EXPECT_EQ(r.points, c.want);
    ASSERT_EQ(r.partCounts, std::vector<uint32_t>{5});
    // No point comes from an edge here, so the part carries VX_FRAME_PART in place of an edge
    // number. Its flags are 1 for the first part of the ring plus 4 for a boundary part.
    EXPECT_EQ(r.partEdges[0], VX_FRAME_PART);
    EXPECT_EQ(r.partFlags[0], 5u);
  }
}

TEST(AssemblArea, AHoleRoundTheFrameKeepsItsInnerFlag) {
  Object o(kFrame);
  o.Edge({{-50, -50, 0}, {-50, 150, 0}, {150, 150, 0}, {150, -50, 0}, {-50, -50, 0}}, 1);
  // Flag 2 marks an inner ring; the boundary part made from it has 1 + 2 + 4 = 7.
  o.Edge(kAround, 1 | 2);
  const cliptest::AreaRecord r = o.Area();
  ASSERT_EQ(r.rings, (std::vector<uint32_t>{5, 5}));
  EXPECT_EQ(r.partFlags, (std::vector<uint32_t>{5, 7}));
  // Both rings turn the same way, so their signed areas add up instead of cancelling.
  EXPECT_EQ(cliptest::RecordArea(r), -2 * 100.0 * 100);  // counter-clockwise on the screen
  // Even-odd: the frame twice is nothing.
  EXPECT_FALSE(cliptest::InsideEvenOdd(r.Rings(), 50.5, 50.5));
}

TEST(AssemblArea, LeavingRightAndComingBackLeftOverTheTopWalksTheTopCorners) {
  Object o(kFrame);
  o.Edge({{20, 50, 7}, {120, 50, 0}, {120, -20, 0}, {-20, -20, 0}, {-20, 50, 0}, {20, 50, 7}}, 1);
  const cliptest::AreaRecord r = o.Area();
  // Heights at the crossings: 7 - 7 * 0.8 and 7 * 0.5, truncated.
  EXPECT_EQ(r.points, (std::vector<P3>{{20, 50, 7}, {100, 50, 1}, {100, 50, 1}, kC3, kC0, {0, 50, 3}, {0, 50, 3},
                                       {20, 50, 7}}));
  EXPECT_EQ(r.rings, std::vector<uint32_t>{8});
  // A crossing point is stored twice, as the end of one part and the start of the next, so the
  // parts 2, 4 and 2 add up to the ring's 8 points.
  EXPECT_EQ(r.partCounts, (std::vector<uint32_t>{2, 4, 2}));
  EXPECT_EQ(r.partEdges, (std::vector<uint32_t>{0, VX_FRAME_PART, 0}));
  // Only the first run of the edge keeps flag 1; the run after the boundary part has 0, though
  // both come from edge 0.
  EXPECT_EQ(r.partFlags, (std::vector<uint32_t>{1, 4, 0}));
  // The upper half of the frame, negative because the ring turns counter-clockwise on the screen.
  EXPECT_EQ(cliptest::RecordArea(r), -100.0 * 50);
}

TEST(AssemblArea, RingsOutsideWithoutATurnAreDropped) {
  Object o(kFrame);
  o.Edge({{150, 10, 0}, {170, 10, 0}, {170, 30, 0}, {150, 10, 0}}, 1);
  // This ring passes left of the frame and below it, then returns the same way: its last side is
  // at y = 175 where x is 0, still outside. The turns cancel out.
  o.Edge({{-50, 50, 0}, {-20, 200, 0}, {50, 300, 0}, {-50, 50, 0}}, 1);
  EXPECT_TRUE(o.Area().points.empty());
  EXPECT_TRUE(o.as.out.empty());
}

TEST(AssemblArea, ARingWithGapsBeforeItsFirstRunClosesOverTheRememberedTurn) {
  // Starts outside above the frame, dips in across the bottom-right corner
  // region and ends where it started: the closing walk takes the gaps at
  // both ends together.
  Object o(kFrame);
  // The ring enters at (100, 50) and leaves at (50, 0), so what remains is the square from 50 to
  // 100 in x and 0 to 50 in y, with frame corner (100, 0).
  o.Edge({{50, -20, 0}, {150, -20, 0}, {150, 50, 0}, {50, 50, 0}, {50, -20, 0}}, 1);
  const cliptest::AreaRecord r = o.Area();
  ASSERT_EQ(r.rings.size(), 1u);
  // The absolute value leaves the ring's direction untested; the two samples below check which
  // part of the frame it covers.
  EXPECT_EQ(std::fabs(cliptest::RecordArea(r)), 50.0 * 50);
  EXPECT_TRUE(cliptest::InsideEvenOdd(r.Rings(), 75, 25));
  EXPECT_FALSE(cliptest::InsideEvenOdd(r.Rings(), 25, 25));
}

TEST(AssemblLine, ALineCrossingTwiceGivesTwoLinesOfOneEdge) {
  Object o(kFrame);
  o.Edge({{-10, 20, 0}, {50, 20, 0}, {50, -10, 0}, {80, -10, 0}, {80, 50, 0}, {110, 50, 0}}, 1);
  const cliptest::LineRecord r = o.Lines();
  ASSERT_EQ(r.counts, (std::vector<uint32_t>{3, 3}));
  EXPECT_EQ(r.Line(0), (std::vector<P3>{{0, 20, 0}, {50, 20, 0}, {50, 0, 0}}));
  EXPECT_EQ(r.Line(1), (std::vector<P3>{{80, 0, 0}, {80, 50, 0}, {100, 50, 0}}));
  EXPECT_EQ(r.edges, (std::vector<uint32_t>{0, 0}));
  // Both lines keep the flags of their edge, unlike the later runs of an area ring.
  EXPECT_EQ(r.flags, (std::vector<uint32_t>{1, 1}));
}

TEST(AssemblLine, AReversedEdgeIsWalkedBackwards) {
  Object o(kFrame);
  // These are the points of the previous test in reverse order, with flag 8. The expected lines
  // are the same and in the same order, so the runs must be taken from last to first as well as
  // the points within them.
  o.Edge({{110, 50, 0}, {80, 50, 0}, {80, -10, 0}, {50, -10, 0}, {50, 20, 0}, {-10, 20, 0}}, 8);
  const cliptest::LineRecord r = o.Lines();
  ASSERT_EQ(r.counts, (std::vector<uint32_t>{3, 3}));
  EXPECT_EQ(r.Line(0), (std::vector<P3>{{0, 20, 0}, {50, 20, 0}, {50, 0, 0}}));
  EXPECT_EQ(r.Line(1), (std::vector<P3>{{80, 0, 0}, {80, 50, 0}, {100, 50, 0}}));
}

TEST(AssemblLine, NoLinesReleaseTheBlock) {
  Object o(kFrame);
  o.Edge({{150, 50, 0}, {160, 50, 0}}, 1);
  o.Edge({{-10, 0, 0}, {0, 0, 0}}, 0);  // touches a corner: one point
  EXPECT_TRUE(o.Lines().points.empty());
  EXPECT_TRUE(o.as.out.empty());
}

// An object of one edge wholly inside the frame is its one run: a line as
// stored (walked back when reversed, no line under two points); an area's
// ring closed along the boundary by a part of two points when its ends
// differ, its first part flagged first.
TEST(OneEdgeInside, IsItsRunClosedAlongTheBoundaryWhenAnAreaIsOpen) {
  const P3 a = {10, 10, 1}, b = {50, 10, 2}, c = {50, 50, 3};
  const uint32_t kB = VX_FRAME_PART;
  struct Case {
    const char* name;
    bool area;
    std::vector<P3> edge;
    unsigned flags;
    std::vector<P3> want;
    std::vector<uint32_t> counts, edges, flags2;  // lines, or parts
  } cases[] = {
      {"line", false, {a, b, c}, 1, {a, b, c}, {3}, {0}, {1}},
      {"reversed line", false, {a, b, c}, 9, {c, b, a}, {3}, {0}, {9}},
      {"one-point line", false, {a}, 1, {}, {}, {}, {}},
      {"closed ring", true, {a, b, c, a}, 1, {a, b, c, a}, {4}, {0}, {1}},
      {"ring of a first edge without its flag", true, {a, b, c, a}, 0, {a, b, c, a}, {4}, {0}, {1}},
      {"open ring", true, {a, b, c}, 1, {a, b, c, c, a}, {3, 2}, {0, kB}, {1, 4}},
      {"reversed open hole", true, {a, b, c}, 10, {c, b, a, a, c}, {3, 2}, {0, kB}, {11, 6}},
      {"one-point ring", true, {b}, 1, {b}, {1}, {0}, {1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Object o(kFrame);
    o.Edge(k.edge, k.flags);
    if (k.area) {
      const cliptest::AreaRecord r = o.Area();
      EXPECT_EQ(r.points, k.want);
      // All points belong to a single ring, so its count is the total, including the two points of
      // a closing part.
      EXPECT_EQ(r.rings, k.want.empty() ? std::vector<uint32_t>{} : std::vector<uint32_t>{uint32_t(k.want.size())});
      EXPECT_EQ(r.partCounts, k.counts);
      EXPECT_EQ(r.partEdges, k.edges);
      EXPECT_EQ(r.partFlags, k.flags2);
    } else {
      const cliptest::LineRecord r = o.Lines();
      EXPECT_EQ(r.points, k.want);
      EXPECT_EQ(r.counts, k.counts);
      EXPECT_EQ(r.edges, k.edges);
      EXPECT_EQ(r.flags, k.flags2);
      EXPECT_EQ(o.as.out.empty(), k.want.empty());
    }
  }
}

// A zigzag in and out across the right side, `n` times.
std::vector<P3> Zigzag(int n, int y0) {
  std::vector<P3> pts;
  for (int i = 0; i < n; ++i) {
    // Zigzag(2, 10) gives (90, 10), (110, 11), (90, 12), (110, 13). With the right side at x =
    // 100, every segment crosses it.
    pts.push_back({90, y0 + 2 * i, 0});
    pts.push_back({110, y0 + 2 * i + 1, 0});
  }
  return pts;
}

TEST(RecordLimits, ALineRecordStopsAtItsLimitInsideAnEdge) {
  Object o(cFrame(0, 0, 100, 1000));
  // This edge lies wholly inside and takes up one line first, so the limit is met part way through
  // the runs of the zigzag. The frame is 1000 high to hold the zigzag, which reaches y = 609.
  o.Edge({{10, 1, 0}, {20, 1, 0}}, 1);
  o.Edge(Zigzag(300, 10), 0);
  const cliptest::LineRecord r = o.Lines();
  EXPECT_EQ(r.counts.size(), size_t(VX_MAX_RECORD_LINES));
}

TEST(RecordLimits, AnAreaRecordKeepsOnlyWholeRingsWithinItsLimits) {
  // A box crossing the right side: a run, a boundary piece and a run.
  const auto box = [](int y) {
    return std::vector<P3>{{50, y, 0}, {150, y, 0}, {150, y + 5, 0}, {50, y + 5, 0}, {50, y, 0}};
  };
  {
    SCOPED_TRACE("parts");
    Object o(cFrame(0, 0, 100, 10000));
    for (int i = 0; i < 100; ++i) o.Edge(box(10 * i), 1);
    const cliptest::AreaRecord r = o.Area();
    EXPECT_EQ(r.rings.size(), 85u);  // 85 rings of 3 parts; the 86th would pass 256
    EXPECT_EQ(r.partCounts.size(), 255u);
  }
  {
    SCOPED_TRACE("rings");
    Object o(cFrame(0, 0, 100, 10000));
    // Triangles inside the frame need one part each, so the limit on rings is met before the limit
    // on parts.
    for (int i = 0; i < 200; ++i) o.Edge({{10, 10 * i, 0}, {20, 10 * i, 0}, {20, 10 * i + 5, 0}, {10, 10 * i, 0}}, 1);
    const cliptest::AreaRecord r = o.Area();
    EXPECT_EQ(r.rings.size(), size_t(VX_MAX_RECORD_RINGS));
    EXPECT_EQ(r.partCounts.size(), size_t(VX_MAX_RECORD_RINGS));
  }
  {
    SCOPED_TRACE("one ring too many parts");
    Object o(cFrame(0, 0, 100, 10000));
    o.Edge(box(0), 1);
    std::vector<P3> zig = Zigzag(200, 20);
    zig.push_back({50, 900, 0});
    zig.push_back(zig.front());
    // Each of the 200 points at x = 110 is an excursion that needs a boundary part, and they
    // separate 201 runs: 401 parts, too many for a record. The ring is dropped whole and the box
    // with its 3 parts stays.
    o.Edge(zig, 1);
    const cliptest::AreaRecord r = o.Area();
    EXPECT_EQ(r.rings.size(), 1u);
    EXPECT_EQ(r.partCounts.size(), 3u);
  }
}

// --- Areas against a reference intersection ------------------------------

struct DPt {
  double x, y;
};

// Sutherland-Hodgman against one side at a time, in doubles.
std::vector<DPt> ClipRing(const std::vector<DPt>& ring, const cFrame& f) {
  std::vector<DPt> cur = ring;
  for (int side = 0; side < 4 && !cur.empty(); ++side) {
    const auto in = [&](const DPt& p) {
      // Points on a side count as inside, so a vertex lying exactly on the frame is kept.
      return side == 0 ? p.x >= f.x1 : side == 1 ? p.x <= f.x2 : side == 2 ? p.y >= f.y1 : p.y <= f.y2;
    };
    const auto cross = [&](const DPt& a, const DPt& b) {
      // Called only when one end is in and the other out, so the ends differ on this axis and the
      // divisor isn't zero. For a left side at 0, (-10, 0) to (10, 20) gives t = 0.5 and the point
      // (0, 10).
      const double t = side < 2 ? ((side == 0 ? f.x1 : f.x2) - a.x) / (b.x - a.x)
                                : ((side == 2 ? f.y1 : f.y2) - a.y) / (b.y - a.y);
      return DPt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    std::vector<DPt> next;
    for (size_t i = 0; i < cur.size(); ++i) {
      const DPt& a = cur[i];
      const DPt& b = cur[(i + 1) % cur.size()];
      // The kept vertex goes in before the crossing that follows it, which preserves the ring's
      // direction and so the sign of its area.
      if (in(a)) next.push_back(a);
      if (in(a) != in(b)) next.push_back(cross(a, b));
    }
    cur = next;
  }
  return cur;
}

double SignedArea(const std::vector<DPt>& r) {
  double s = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    const DPt& a = r[i];
    const DPt& b = r[(i + 1) % r.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

double SegDist(const DPt& p, const DPt& a, const DPt& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  // A segment of no length gives t = 0, the distance to its single point. Clamping t then measures
  // to the nearer end when the foot of the perpendicular falls outside the segment.
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A star-shaped ring round c with radii in [r0, r1], counter-clockwise on
// the screen when `ccw`; vertices near a frame line are pulled onto it
// along their ray.
std::vector<P3> Star(std::mt19937& rng, double cx, double cy, double r0, double r1, bool ccw, const cFrame& f) {
  std::uniform_real_distribution<double> u(0, 1);
  // Gives 3 to 16 vertices.
  const int n = 3 + rng() % 14;
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back(u(rng) * 2 * M_PI);
  std::sort(angles.begin(), angles.end());
  std::vector<P3> ring;
  for (double a : angles) {
    const double r = r0 + (r1 - r0) * u(rng);
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    // The bound on the cosine keeps the tangent small, so sliding a vertex along its ray by less
    // than 40 in x moves it only a little in y. Landing exactly on the line exercises the cases
    // where an edge touches the frame.
    if (std::fabs(x - f.x2) < 40 && std::fabs(std::cos(a)) > 0.3) {
      y = cy + (f.x2 - cx) * std::tan(a);
      x = f.x2;
    } else if (std::fabs(y - f.y1) < 40 && std::fabs(std::sin(a)) > 0.3) {
      x = cx + (f.y1 - cy) / std::tan(a);
      y = f.y1;
    }
    const P3 p = {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)), 0};
    // Neighbours that round to the same point are merged, so a ring can end up with fewer than
    // three vertices; the caller skips those.
    if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
  }
  // Angles grow clockwise on the screen (y down).
  if (ccw) std::reverse(ring.begin(), ring.end());
  return ring;
}

TEST(AssemblArea, RandomPolygonsWithHolesMatchAReferenceIntersection) {
  // The fixed seed makes the round number in a failure message enough to repeat it with the same
  // standard library.
  std::mt19937 rng(4848);
  std::uniform_real_distribution<double> u(0, 1);
  const cFrame f(-300, -200, 700, 600);
  const double diag = std::hypot(1000, 800);
  int sampled = 0;
  for (int round = 0; round < 1500; ++round) {
    const bool far = round % 10 == 0;
    // In every tenth round the scale is 1.25 million. Centres then reach about 7.5e8 and radii
    // 1e9, so coordinates stay below 1.75e9 and still fit int32_t.
    const double scale = far ? 1.0e9 / 800 : 1;
    const double cx = 200 + (u(rng) - 0.5) * 1200 * scale, cy = 200 + (u(rng) - 0.5) * 1000 * scale;
    const double r1 = (100 + 700 * u(rng)) * scale, r0 = r1 * (0.3 + 0.5 * u(rng));
    std::vector<std::vector<P3>> rings = {Star(rng, cx, cy, r0, r1, true, f)};
    // The hole's radii stay below the smallest outer radius, and it turns the other way so that
    // its signed area is subtracted.
    if (rng() % 2) rings.push_back(Star(rng, cx, cy, r0 * 0.2, r0 * 0.8, false, f));
    Object o(f);
    std::vector<std::vector<DPt>> dRings;
    for (size_t k = 0; k < rings.size(); ++k) {
      std::vector<P3> ring = rings[k];
      if (ring.size() < 3) continue;
      // The edges need the closing point, while the reference rings leave it out because their
      // functions wrap round by themselves.
      ring.push_back(ring.front());
      dRings.emplace_back();
      for (size_t i = 0; i + 1 < ring.size(); ++i) dRings.back().push_back({double(ring[i].x), double(ring[i].y)});
      // The ring in up to four edges, some stored backwards.
      size_t from = 0;
      bool first = true;
      while (from + 1 < ring.size()) {
        // An edge takes one to six segments, and the next starts at the point where this one ends.
        const size_t to = std::min(ring.size() - 1, from + 1 + rng() % 6);
        std::vector<P3> e(ring.begin() + from, ring.begin() + to + 1);
        const bool reverse = rng() % 2;
        if (reverse) std::reverse(e.begin(), e.end());
        // The first edge of a hole, stored backwards, gets 1 + 2 + 8 = 11.
        o.Edge(e, (first ? 1 : 0) | (k ? 2 : 0) | (reverse ? 8 : 0));
        first = false;
        from = to;
      }
    }
    const cliptest::AreaRecord r = o.Area();
    double want = 0;
    // Clipping a concave ring may join separate pieces by doubled lines along a side; these add
    // nothing to the signed area.
    for (const auto& d : dRings) want += SignedArea(ClipRing(d, f));
    size_t boundaryParts = 0;
    for (uint32_t e : r.partEdges) boundaryParts += e == VX_FRAME_PART;
    // Moving a crossing by a unit shifts the area by at most about the length of the side within
    // the frame, so the allowance grows with the boundary parts: about 2562 with none, 7685 with
    // two.
    EXPECT_NEAR(cliptest::RecordArea(r), want, 1 + 2.0 * (boundaryParts + 1) * diag) << "round " << round;
    const auto got = r.Rings();
    for (int s = 0; s < 60; ++s) {
      const DPt p = {f.x1 + (f.x2 - f.x1) * u(rng), f.y1 + (f.y2 - f.y1) * u(rng)};
      // Crossings have whole coordinates, so a sample within 2 units of a side may truly fall on
      // the other side of the rounded ring and is left out.
      bool nearEdge = p.x - f.x1 < 2 || f.x2 - p.x < 2 || p.y - f.y1 < 2 || f.y2 - p.y < 2;
      for (const auto& d : dRings)
        for (size_t i = 0; i < d.size() && !nearEdge; ++i) nearEdge = SegDist(p, d[i], d[(i + 1) % d.size()]) < 2;
      if (nearEdge) continue;
      ++sampled;
      ASSERT_EQ(cliptest::InsideEvenOdd(got, p.x, p.y), cliptest::InsideEvenOdd(dRings, p.x, p.y))
          << "round " << round << " at " << p.x << "," << p.y;
    }
  }
  // Of 90000 candidates more than 50000 must remain, or skipping samples near the sides would have
  // hollowed out the comparison.
  EXPECT_GT(sampled, 50000);
}

}  // namespace
