// Points on edges: the segment and polyline projections, where a point meets
// an edge (direction, side, height, length along), the route polyline over
// whole and partial edges, edge end points; the cases laid out by hand on
// edges of our own, then every edge of West Oakland and Monaco against a
// brute-force projection written here.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "routing/chart/ctx_chart_catalog.h"
#include "routing/road_map_listing.h"
#include "routing/snapping/fake_chart.h"
#include "routing/snapping/point_on_edge.h"
#include "support/trace_log.h"

namespace {

using vxtest::FakeChart;

constexpr double kPi = 3.14159265358979323846;

// ---- segments and polylines ----

TEST(SegmentProjection, OnlyTheFirstReachesBackAndOnlyTheLastOn) {
  const jXY a{0, 0}, b{10, 0};
  const vx_geom::c_cut_distdist<jXY> seg(a, b);
  // The segment stores its squared length, 10 * 10 = 100, not the length.
  EXPECT_EQ(seg.dist2, 100);
  struct Case {
    double px, py;
    bool first, last;
    int side;
    bool filled;
    double dist2, frac, nx, ny;
  };
  // The fraction may run beyond 0..1 while the nearest point stays on the segment. For (15, 3)
  // past the last end, the fraction is 15 / 10 = 1.5, the point is (10, 0) and the squared
  // distance is 25 + 9 = 34.
  const Case cases[] = {
      {-5, 0, true, false, -1, true, 25, -0.5, 0, 0},  // before the first segment's start
      {-5, 0, false, true, -1, false, 0, 0, 0, 0},     // before an inner start: nothing
      {15, 3, false, true, 1, true, 34, 1.5, 10, 0},   // past the last segment's end
      {15, 3, true, false, 1, false, 0, 0, 0, 0},      // past an inner end: nothing
      {4, 3, false, false, 0, true, 9, 0.4, 4, 0},
      {0, 7, false, false, 0, true, 49, 0, 0, 0},      // foot on the start itself
      {10, -2, false, false, 0, true, 4, 1, 10, 0},    // foot on the end itself
  };
  for (const Case& c : cases) {
    // The -1 values are markers: no squared distance can be negative, so a -1 left afterwards
    // proves the call did not write.
    double d2 = -1, f = -1;
    cDblPoint n{-1, -1};
    EXPECT_EQ(vx_geom::calc_pnt_to_cut_distdist(cDblPoint{c.px, c.py}, seg, c.first, c.last, &d2, &f, &n), c.side)
        << c.px << "," << c.py;
    if (!c.filled) {
      EXPECT_EQ(d2, -1) << c.px << "," << c.py;
      continue;
    }
    EXPECT_DOUBLE_EQ(d2, c.dist2) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(f, c.frac) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(n.x, c.nx);
    EXPECT_DOUBLE_EQ(n.y, c.ny);
  }
  // A segment of no length: its start, at fraction 0.
  const jXY p{2, 2};
  // From (5, 6) to (2, 2) is 9 + 16 = 25 squared. A zero length must not be divided by, and the
  // answer is side 0 even with both flags set. The null last argument shows that the nearest point
  // is optional.
  double d2 = 0, f = -1;
  EXPECT_EQ(vx_geom::calc_pnt_to_cut_distdist(cDblPoint{5, 6}, vx_geom::c_cut_distdist<jXY>(p, p), true, true, &d2,
                                              &f, nullptr),
            0);
  EXPECT_EQ(d2, 25);
  EXPECT_EQ(f, 0);
}

// Ties have two rules here: equally near interiors keep the earlier segment, but a shared vertex
// belongs to the later one at fraction 0, so a vertex has a single description.
TEST(PolylineProjection, NearestPointSegmentAndFractionByTheRules) {
  const jXY pts[] = {{0, 0}, {10, 0}, {10, 10}};
  const vx_geom::c_polycut<jXY> line(pts, 3);
  struct Case {
    double px, py;
    unsigned seg;
    double frac, dist2, nx, ny;
  };
  // For (13, -4) the projection runs past the end of segment 0 and before the start of segment 1,
  // so by the segment rules neither answers. The inner vertex has to be tried by itself, giving 9
  // + 16 = 25 as segment 1, fraction 0.
  const Case cases[] = {
      {-5, 0, 0, -0.5, 25, 0, 0},     // in line before the first point
      {10, 0, 1, 0, 0, 10, 0},        // on the shared vertex: the later segment
      {12, 15, 1, 1.5, 29, 10, 10},   // past the last point
      {5, 5, 0, 0.5, 25, 5, 0},       // equally near both: the earlier
      {11, 4, 1, 0.4, 1, 10, 4},
      {13, -4, 1, 0, 25, 10, 0},      // nearest the inner vertex from outside
  };
  for (const Case& c : cases) {
    // The best distance is both input and output: it comes in as the squared limit and goes out as
    // the squared distance found. DBL_MAX therefore means no limit.
    double best = DBL_MAX, f = -7;
    unsigned seg = 99;
    cDblPoint n;
    ASSERT_TRUE(vx_geom::calc_distdist_to_polycut(cDblPoint{c.px, c.py}, line, &best, &seg, &f, &n))
        << c.px << "," << c.py;
    EXPECT_EQ(seg, c.seg) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(f, c.frac) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(best, c.dist2) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(n.x, c.nx);
    EXPECT_DOUBLE_EQ(n.y, c.ny);
  }
  // Nothing strictly inside the limit; out pointers untouched.
  double best = 9;
  unsigned seg = 99;
  // The point is 3 from the first segment, so 9 squared. That equals the limit, and only a
  // strictly smaller distance counts.
  EXPECT_FALSE(vx_geom::calc_distdist_to_polycut(cDblPoint{5, 3}, line, &best, &seg, nullptr, nullptr));
  EXPECT_EQ(best, 9);
  EXPECT_EQ(seg, 99u);
  best = 9.0001;
  EXPECT_TRUE(vx_geom::calc_distdist_to_polycut(cDblPoint{5, 3}, line, &best, nullptr, nullptr, nullptr));
  EXPECT_EQ(best, 9);
  // One point makes no segment, so there is nothing to project onto, even though the point asked
  // about is that very point.
  EXPECT_FALSE(vx_geom::calc_distdist_to_polycut(cDblPoint{0, 0}, vx_geom::c_polycut<jXY>(pts, 1), nullptr,
                                                 nullptr, nullptr, nullptr));
}

// The result lies in (ref - 360, ref]: with reference 180, -180 becomes 180 and 181 becomes -179.
// The two cases at 40000 either way expect 0, although wrapping 40000 by whole turns would leave
// 40, so angles that far out are not wrapped but replaced by 0.
TEST(Angles, CorrectedIntoTheHalfOpenTurn) {
  struct Case {
    double a, ref, want;
  };
  for (const Case& c : {Case{540, 180, 180}, Case{-180, 180, 180}, Case{40000, 180, 0}, Case{-40000, 180, 0},
                        Case{181, 180, -179}, Case{-539, 180, -179}, Case{720, 360, 360}, Case{0, 360, 360}}) {
    EXPECT_DOUBLE_EQ(vx_unit::correct_deg(c.a, c.ref), c.want) << c.a << " " << c.ref;
  }
}

// ---- a point on an edge ----

class PointOnFakeEdges : public ::testing::Test {
 protected:
  // Runs after each test in this fixture, so the balance also covers lookups that return 0: a path
  // that leaves early without handing the points back fails here.
  void TearDown() override { EXPECT_EQ(chart.fetched, chart.freed) << "every edge's points handed back"; }
  FakeChart chart;
};

// With y growing southwards, a point is to the right when dx * py - dy * px, taken from the edge's
// start, is positive. For edge 3 and (-50, 40) that is -100 * 40 + 100 * 50 = 1000, so right. A
// point exactly on the edge gives 0 and counts as not right.
TEST_F(PointOnFakeEdges, DirectionIsTheCompassBearingAndTheSideIsToItsRight) {
  chart.Edge(1, {{0, 0}, {100, 0}});    // east (y grows southwards)
  chart.Edge(2, {{0, 0}, {0, -100}});   // north
  chart.Edge(3, {{0, 0}, {-100, 100}});  // south-west
  struct Case {
    unsigned edge;
    double px, py;
    double direction;
    bool right;
  };
  // Directions are in (-180, 180], so south-west is expected as -135 and not as 225.
  for (const Case& c : {Case{1, 50, 10, 90, true}, Case{1, 50, -10, 90, false}, Case{2, 10, -50, 0, true},
                        Case{2, -10, -50, 0, false}, Case{3, -50, 40, -135, true}, Case{1, 50, 0, 90, false}}) {
    CPointOnEdgeInfo info;
    ASSERT_EQ(VxPointOnEdge(cDblPoint{c.px, c.py}, chart, c.edge, nullptr, info), 1);
    EXPECT_NEAR(info.direction, c.direction, 1e-3) << c.edge << " " << c.px << "," << c.py;
    EXPECT_EQ(info.rightSide, c.right) << c.edge << " " << c.px << "," << c.py;
  }
}

// Segments shorter than 10 units in both axes widen to their neighbours.
TEST_F(PointOnFakeEdges, AShortSegmentTakesItsDirectionFromTheWidenedSpan) {
  // The middle segment spans only 3 by 4 units, and its own bearing would be about 143 degrees.
  // Widened by one point each way it runs from (0, 0) to (200, 4), which is about 91 degrees.
  chart.Edge(1, {{0, 0}, {100, 0}, {103, 4}, {200, 4}});
  CPointOnEdgeInfo info;
  ASSERT_EQ(VxPointOnEdge(cDblPoint{101.5, 2.5}, chart, 1, nullptr, info), 1);
  EXPECT_EQ(info.segIndex, 1u);
  // The bearing is atan2(dx, -dy): x comes first because 0 is north, and dy is negated because y
  // grows southwards.
  EXPECT_NEAR(info.direction, std::atan2(200.0, -4.0) * 180 / kPi, 1e-3);
  // Every point in one place: no direction, no side.
  chart.Edge(2, {{3, 3}, {3, 3}, {3, 3}});
  CPointOnEdgeInfo none;
  ASSERT_EQ(VxPointOnEdge(cDblPoint{6, 7}, chart, 2, nullptr, none), 1);
  // The value -1e10 marks a missing direction and is outside the range of real bearings, so
  // callers can tell it from 0, which is north. The distance is still found, 3 and 4 giving 5, and
  // the two empty segments are still counted.
  EXPECT_EQ(none.direction, -1e10);
  EXPECT_FALSE(none.rightSide);
  EXPECT_DOUBLE_EQ(none.dist, 5);
  EXPECT_EQ(none.segments, 2u);
}

// The edge is 50 + 60 = 110 long. At (30, 70) the foot is half way up segment 1, so the height is
// 100 + 0.5 * (-120) = 40 and the length along is 50 + 30 = 80.
TEST_F(PointOnFakeEdges, DistanceFractionHeightAndLengthAlong) {
  chart.Edge(1, {{0, 0}, {30, 40}, {30, 100}}, {0, 100, -20});
  struct Case {
    double px, py;
    double dist;
    unsigned seg;
    double frac;
    int height;
    double along;
  };
  // Beyond the ends, the fraction and the length along keep running while the height stops at the
  // end's value. (-3, -4) gives -0.1 and -5 with height 0; (30, 110) gives 7/6 and 120, more than
  // the edge length, with height -20.
  for (const Case& c : {Case{30, 70, 0, 1, 0.5, 40, 80}, Case{-3, -4, 5, 0, -0.1, 0, -5},
                        Case{30, 110, 10, 1, 7.0 / 6, -20, 120}, Case{30, 40, 0, 1, 0, 100, 50},
                        Case{15 - 4, 20 + 3, 5, 0, 0.5, 50, 25}}) {
    CPointOnEdgeInfoEx info;
    ASSERT_EQ(VxPointOnEdgeEx(cDblPoint{c.px, c.py}, chart, 1, nullptr, info), 1);
    EXPECT_NEAR(info.dist, c.dist, 1e-9) << c.px << "," << c.py;
    EXPECT_EQ(info.segments, 2u);
    EXPECT_EQ(info.segIndex, c.seg) << c.px << "," << c.py;
    EXPECT_NEAR(info.fraction, c.frac, 1e-12) << c.px << "," << c.py;
    EXPECT_EQ(info.height, c.height) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(info.edgeLength, 110);
    EXPECT_NEAR(info.along, c.along, 1e-9) << c.px << "," << c.py;
  }
  // Heights half way round away from zero; an edge without heights has 0.
  chart.Edge(2, {{0, 0}, {10, 0}}, {0, 1});
  chart.Edge(3, {{0, 0}, {10, 0}}, {0, -1});
  chart.Edge(4, {{0, 0}, {10, 0}});
  struct HeightCase {
    unsigned edge;
    int height;
  };
  for (const HeightCase& c : {HeightCase{2, 1}, HeightCase{3, -1}, HeightCase{4, 0}}) {
    CPointOnEdgeInfo info;
    // Preset so that the edge without heights passes only if the call really writes 0 instead of
    // leaving the field alone.
    info.height = 99;
    ASSERT_EQ(VxPointOnEdge(cDblPoint{5, 1}, chart, c.edge, nullptr, info), 1);
    EXPECT_EQ(info.height, c.height) << c.edge;
  }
}

// Three refusals are checked against one record: a point exactly at the limit, an edge with a
// single point, and an edge number the chart was never given. The 77 must survive all three.
TEST_F(PointOnFakeEdges, NothingWithinTheLimitOrWithoutASegmentLeavesTheRecord) {
  chart.Edge(1, {{0, 0}, {10, 0}});
  chart.Edge(2, {{5, 5}});
  CPointOnEdgeInfoEx info;
  info.segIndex = 77;
  // This limit is a plain distance, unlike the squared limit that calc_distdist_to_polycut takes:
  // the point is 5 away, so 5 refuses it and 5.001 admits it.
  const double five = 5, more = 5.001;
  EXPECT_EQ(VxPointOnEdgeEx(cDblPoint{4, 5}, chart, 1, &five, info), 0) << "the limit is strict";
  EXPECT_EQ(VxPointOnEdgeEx(cDblPoint{4, 5}, chart, 2, nullptr, info), 0);
  EXPECT_EQ(VxPointOnEdgeEx(cDblPoint{4, 5}, chart, 9, nullptr, info), 0);
  EXPECT_EQ(info.segIndex, 77u);
  EXPECT_EQ(VxPointOnEdgeEx(cDblPoint{4, 5}, chart, 1, &more, info), 1);
  EXPECT_DOUBLE_EQ(info.dist, 5);
}

// ---- route polylines ----

class RoutePolyline : public ::testing::Test {
 protected:
  // Edges 1 and 2 meet at (20, 0) with the same height, 20, so the junction matches from both
  // sides. Edge 3 has no heights and edge 5 has no segment; edge 9, used further down, is
  // deliberately not added.
  void SetUp() override {
    chart.Edge(1, {{0, 0}, {10, 0}, {20, 0}}, {0, 10, 20});
    chart.Edge(2, {{20, 0}, {20, 10}, {20, 20}}, {20, 30, 40});
    chart.Edge(3, {{20, 20}, {30, 20}});
    chart.Edge(5, {{40, 40}});
  }
  // The pair s0, f0 is a segment and fraction on the first edge, and s1, f1 the same on the last.
  // A negative edge number runs the edge backwards.
  std::vector<std::pair<int, int>> Points(std::vector<int> edges, unsigned s0, double f0, unsigned s1, double f1,
                                          std::vector<short>* heights = nullptr,
                                          std::vector<unsigned>* index = nullptr) {
    // The -7 and the 99s are markers, so a test can tell output left alone from output written.
    // GetRoutePnts must replace the old heights and not append to them.
    vx_vector<short> h = {-7};
    std::vector<unsigned> at(edges.size(), 99);
    const vx_vector<jXY> pts =
        GetRoutePnts(chart, unsigned(edges.size()), edges.data(), s0, f0, s1, f1, &h, at.data());
    if (heights) heights->assign(h.begin(), h.end());
    if (index) *index = at;
    std::vector<std::pair<int, int>> out;
    for (const jXY& p : pts) out.emplace_back(p.x, p.y);
    return out;
  }
  void TearDown() override { EXPECT_EQ(chart.fetched, chart.freed); }
  FakeChart chart;
};

typedef std::vector<std::pair<int, int>> Pts;

TEST_F(RoutePolyline, TwoEdgesGiveTheirJunctionTwiceAndEachEdgesFirstIndex) {
  std::vector<short> h;
  std::vector<unsigned> at;
  // Half way along segment 0 of edge 1 is (5, 0) at height 5; half way along segment 1 of edge 2
  // is (20, 15) at height 35. Heights are interpolated at the cut ends just as the coordinates
  // are.
  EXPECT_EQ(Points({1, 2}, 0, 0.5, 1, 0.5, &h, &at), (Pts{{5, 0}, {10, 0}, {20, 0}, {20, 0}, {20, 10}, {20, 15}}));
  EXPECT_EQ(h, (std::vector<short>{5, 10, 20, 20, 30, 35}));
  EXPECT_EQ(at, (std::vector<unsigned>{0, 3}));
  // A middle edge gives all its points; edge 3 has no heights.
  EXPECT_EQ(Points({1, 2, 3}, 1, 0, 0, 0.25, &h, &at),
            (Pts{{10, 0}, {20, 0}, {20, 0}, {20, 10}, {20, 20}, {20, 20}, {23, 20}}));
  EXPECT_EQ(h, (std::vector<short>{10, 20, 20, 30, 40, 0, 0}));
  // Starting at segment 1, edge 1 gives two points, so edge 2 begins at index 2; its three points
  // put edge 3 at index 5.
  EXPECT_EQ(at, (std::vector<unsigned>{0, 2, 5}));
}

TEST_F(RoutePolyline, ASingleEdgeRunsFromItsStartToItsEndPosition) {
  struct Case {
    std::vector<int> edges;
    unsigned s0;
    double f0;
    unsigned s1;
    double f1;
    Pts want;
  };
  // Segments and fractions are counted in the stored direction even for a reversed edge, so edge
  // -1 starts at the higher segment. A start and end at the same place still give two points, and
  // in the last case the start sits on an inner vertex that is then passed, so (20, 10) appears
  // twice.
  const Case cases[] = {
      {{1}, 0, 0.25, 1, 0.75, {{3, 0}, {10, 0}, {18, 0}}},  // 2.5 and 17.5 rounded away from zero
      {{1}, 1, 0.2, 1, 0.6, {{12, 0}, {16, 0}}},
      {{1}, 1, 0.5, 1, 0.5, {{15, 0}, {15, 0}}},
      {{1}, 0, -3, 7, 0.1, {{0, 0}, {10, 0}, {20, 0}}},       // clamped; a segment past the end is the end
      {{-1}, 1, 0.5, 0, 0.5, {{15, 0}, {10, 0}, {5, 0}}},     // run against the stored direction
      {{-2}, 1, 0, 0, 0, {{20, 10}, {20, 10}, {20, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Points(c.edges, c.s0, c.f0, c.s1, c.f1), c.want) << c.edges[0] << " " << c.s0 << " " << c.f0;
  }
}

TEST_F(RoutePolyline, ASpanEndingBeforeItStartsOrAnEndEdgeWithoutASegmentIsEmpty) {
  struct Case {
    const char* name;
    std::vector<int> edges;
    unsigned s0;
    double f0;
    unsigned s1;
    double f1;
  };
  // Order is judged in the direction of travel: segment 0 to segment 1 is forwards for edge 1 but
  // backwards for edge -1. An unusable edge at either end empties the whole result, not just its
  // own part.
  const Case cases[] = {
      {"end fraction below the start in one segment", {1}, 1, 0.5, 1, 0.25},
      {"end segment before the start", {1}, 1, 0, 0, 0.9},
      {"reversed, forwards in the stored direction", {-1}, 0, 0.5, 1, 0.5},
      {"first edge of one point", {5, 1}, 0, 0, 0, 0.5},
      {"last edge of one point", {1, 5}, 0, 0, 0, 0},
      {"last edge unknown", {1, 9}, 0, 0, 0, 0},
      {"no edges", {}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<short> h;
    EXPECT_TRUE(Points(c.edges, c.s0, c.f0, c.s1, c.f1, &h).empty()) << c.name;
    // The case with no edges is left out, so what happens to the heights there is not fixed by
    // this test.
    if (!c.edges.empty()) { EXPECT_EQ(h, std::vector<short>{-7}) << c.name << ": heights left as they were"; }
  }
}

TEST_F(RoutePolyline, EdgeEndsInDegreesAndLengthInMetres) {
  chart.Edge(7, {{0, 0}, {30, 40}, {30, 100}});
  cGeoPoint first, last;
  unsigned count = 0;
  vx_unit::c_dist length;
  ASSERT_EQ(GetEdgeInfo(chart, 7, &first, &last, &count, &length), 1);
  EXPECT_EQ(count, 3u);
  // The edge is 50 + 60 = 110 units, and the fake chart's scale is 0.25 metres to the unit, so
  // 27.5 metres.
  EXPECT_NEAR(length.value, 110 * 0.25, 1e-9);
  EXPECT_NEAR(first.lat, 0, 1e-12);
  // Negative because y grows southwards while latitude grows northwards.
  EXPECT_NEAR(last.lat, -100 * FakeChart::kDegPerUnit, 1e-9);
  EXPECT_NEAR(last.lon, 30 * FakeChart::kDegPerUnit, 1e-9);
  // Each output is optional; the return value alone tells whether the edge exists.
  EXPECT_EQ(GetEdgeInfo(chart, 7, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(GetEdgeInfo(chart, 8, &first, &last, &count, &length), 0);
  EXPECT_NEAR(GetEdgeStartPoint(chart, 7).lon, 0, 1e-12);
  // Run backwards, edge 7 starts at its last stored point, (30, 100).
  EXPECT_NEAR(GetEdgeStartPoint(chart, -7).lat, -100 * FakeChart::kDegPerUnit, 1e-9);
  // An unknown edge yields DBL_MAX coordinates, since 0, 0 is a real place and is in fact where
  // edge 7 starts.
  EXPECT_EQ(GetEdgeStartPoint(chart, 8).lat, DBL_MAX);
  EXPECT_EQ(GetEdgeStartPoint(chart, -8).lon, DBL_MAX);
}

// ---- every edge of the extracts against brute force ----

struct Brute {
  double dist2 = DBL_MAX;
  unsigned seg = 0;
  double second2 = DBL_MAX;  // the nearest of the other segments
};

// Distance to each closed segment, the foot clamped onto it.
Brute BruteForce(const cDblPoint& p, const jXY* pts, unsigned n) {
  Brute b;
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap to a huge count for an empty
  // edge.
  for (unsigned i = 0; i + 1 < n; ++i) {
    const double ax = pts[i].x, ay = pts[i].y, dx = pts[i + 1].x - ax, dy = pts[i + 1].y - ay;
    const double l2 = dx * dx + dy * dy;
    // A zero-length segment is measured from its start, which also avoids dividing by zero.
    double t = l2 > 0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / l2 : 0;
    t = std::min(1.0, std::max(0.0, t));
    const double ex = ax + t * dx - p.x, ey = ay + t * dy - p.y;
    const double d2 = ex * ex + ey * ey;
    // On a tie the earlier segment stays best, and the equal distance goes into second2, so the
    // caller sees a gap of 0 and knows there is no clear winner.
    if (d2 < b.dist2) {
      b.second2 = b.dist2;
      b.dist2 = d2;
      b.seg = i;
    } else if (d2 < b.second2) {
      b.second2 = d2;
    }
  }
  return b;
}

class PointOnMapEdges : public ::testing::TestWithParam<vxtest::RoadMap> {};

TEST_P(PointOnMapEdges, EveryEdgeAgreesWithBruteForce) {
  vxtest::RoadMapCatalog maps(GetParam());
  ASSERT_GE(maps.map, 0);
  std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingALMapCtlg::Create(maps.catalog, uint32_t(maps.map), 42));
  ASSERT_NE(chart, nullptr);
  // Seeded by the map's id, so each map gets the same sequence of random numbers on each run and a
  // failure can be repeated.
  std::mt19937 rng(GetParam().id);
  unsigned checked = 0;
  for (unsigned edge = 1; edge < chart->getEdgeNum(); ++edge) {
    std::vector<jXY> pts;
    {
      // The points are copied out because they are used after the block ends and e is gone.
      jCcPnts e(*chart, edge);
      pts.assign(e.points(), e.points() + e.count());
    }
    // Without a segment the call returns 0, which the assertion below would take for a failure.
    if (pts.size() < 2) continue;
    for (int k = 0; k < 3; ++k) {
      const jXY& near = pts[rng() % pts.size()];
      std::uniform_real_distribution<double> off(-60, 60);
      // Points are scattered up to 60 units around a vertex, where neighbouring segments compete.
      // Braces evaluate left to right, so x takes its random draw before y.
      const cDblPoint p{near.x + off(rng), near.y + off(rng)};
      const Brute b = BruteForce(p, pts.data(), unsigned(pts.size()));
      CPointOnEdgeInfoEx info;
      ASSERT_EQ(VxPointOnEdgeEx(p, *chart, edge, nullptr, info), 1) << edge;
      ASSERT_NEAR(info.dist, std::sqrt(b.dist2), 1e-6) << "edge " << edge;
      // The reported point must itself lie at the reported distance, which catches a right
      // distance paired with a wrong foot.
      const double dx = info.point.x - p.x, dy = info.point.y - p.y;
      ASSERT_NEAR(std::sqrt(dx * dx + dy * dy), info.dist, 1e-6) << "edge " << edge;
      // A clear winner among the segments is the one reported; on a shared
      // vertex the later segment at fraction 0.
      if (b.second2 - b.dist2 > 1e-6 * (1 + b.dist2)) {
        ASSERT_EQ(info.segIndex, b.seg) << "edge " << edge;
      } else {
        // Near a tie, rounding may favour either neighbour, so one segment off is accepted. The
        // comparison adds 1 on either side instead of subtracting, because the indices are
        // unsigned and could wrap at 0.
        ASSERT_TRUE(info.segIndex == b.seg || info.segIndex == b.seg + 1 || info.segIndex + 1 == b.seg) << edge;
      }
      ++checked;
    }
  }
  // Keeps the test from passing on a chart that yields hardly any edges.
  EXPECT_GT(checked, 100u);
}

// The frame a nearest edge search refuses most edges by is the one the
// points come with, and holds every point.
TEST_P(PointOnMapEdges, AnEdgesFrameAloneIsTheFrameOfItsPoints) {
  vxtest::RoadMapCatalog maps(GetParam());
  ASSERT_GE(maps.map, 0);
  std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingALMapCtlg::Create(maps.catalog, uint32_t(maps.map), 42));
  ASSERT_NE(chart, nullptr);
  unsigned checked = 0;
  for (unsigned edge = 1; edge < chart->getEdgeNum(); ++edge) {
    unsigned count = 0;
    jXY lo{0, 0}, hi{0, 0}, aloneLo{0, 0}, aloneHi{0, 0};
    const jXY* pts = chart->getEdgeXY(edge, count, &lo, &hi, nullptr);
    if (!pts) continue;
    for (unsigned i = 0; i < count; ++i) {
      ASSERT_TRUE(pts[i].x >= lo.x && pts[i].x <= hi.x && pts[i].y >= lo.y && pts[i].y <= hi.y) << "edge " << edge;
    }
    // Handed back before the frame is asked for, so getEdgeFrame has to answer without these
    // points being held.
    chart->freeEdgeXY(edge, pts);
    ASSERT_TRUE(chart->getEdgeFrame(edge, aloneLo, aloneHi)) << "edge " << edge;
    // Compared exactly: a frame even slightly smaller could make a search refuse an edge that is
    // in reach.
    ASSERT_TRUE(aloneLo.x == lo.x && aloneLo.y == lo.y && aloneHi.x == hi.x && aloneHi.y == hi.y) << "edge " << edge;
    ++checked;
  }
  EXPECT_GT(checked, 50u);
  jXY lo, hi;
  // Edge numbers start at 1, as the loops here do, and 0 must be refused.
  EXPECT_FALSE(chart->getEdgeFrame(0, lo, hi));
}

INSTANTIATE_TEST_SUITE_P(Extracts, PointOnMapEdges,
                         ::testing::Values(vxtest::RoadMap{"west_oakland", 121}, vxtest::RoadMap{"monaco", 122}),
                         vxtest::RoadMapName);

}  // namespace
