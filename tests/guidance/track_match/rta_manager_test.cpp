// The analyser on the writer's streets laid out for the nearest edge
// search (tests/routing/data/nearest_edges.osm): an east-running two-way
// street with a parallel one 4.4 m north, a one-way road running north
// from 111 m north of it. The current edge found and kept, its direction,
// the candidate preferences, the widening search, gaps, precision, the
// stop flag, routes installed, and tolerances that would divide by zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "guidance/support/match_map.h"
#include "guidance/track_match/fake_graph.h"
#include "guidance/track_match/rta_manager.h"
#include "routing/snapping/fake_chart.h"

namespace {

using vxtest::Fix;

constexpr double kWay1Lat = 43.73;
constexpr double kEast = 90;

// 0.5 m south of the first street, a fraction of the way along it.
cGeoPoint OnWay1(double fraction) { return cGeoPoint(kWay1Lat - 0.0000045, 7.420 + 0.003 * fraction); }

// A bare route for tests: only the signed edge numbers, the records' indexes and the matching edge
// list are filled. Start and finish stay at their defaults, so a test that depends on them sets
// them itself, as the one on the route's end does.
vx_shared_ptr<CRsInfoData> Route(std::initializer_list<int> edges) {
  jRcOnMap piece;
  vx_vector<CRsEdgeInfo> records;
  for (int e : edges) {
    piece.edges.push_back(e);
    CRsEdgeInfo r;
    r.index = unsigned(records.size());
    r.attr.edge = e;
    records.push_back(r);
  }
  vx_shared_ptr<CRsInfoData> info(new CRsInfoData(piece));
  info.GetRef()->SetEdges(std::move(records));
  return info;
}

// The edges are looked up once per test by position and course, while Make can be called again to
// start over with an analyser that has no history. The tick is not reset by Make, so time keeps
// running forward across the cases of one test.
class Streets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(map.Open(false));
    e1 = map.Directed(OnWay1(0.5), kEast);
    e2 = map.Directed(cGeoPoint(kWay1Lat + 0.00004, 7.4215), kEast);
    e3 = map.Directed(cGeoPoint(43.735, 7.4215), 0);
    // The parallel street must be a different edge, not the first one in reverse, or the tests
    // that set e2 against e1 would compare an edge with itself.
    ASSERT_NE(std::abs(e1), std::abs(e2));
    // Openness and lengths still come from the real graph, but adjacency comes from the test's
    // list alone. It starts empty, so no edge continues another until a test says so.
    listed = std::make_unique<vxtest::ListedAdjacency>(map.charts.graph);
    charts.graph = listed.get();
    charts.chart = map.charts.chart;
  }
  CRtaManager& Make(double xte = 10) {
    rta = std::make_unique<CRtaManager>(charts, vx_unit::c_dist(xte), false);
    return *rta;
  }
  // Drops const so that tests can run gain_edges on the analyser's own state. Fetch it again after
  // Make, which replaces the analyser.
  CRtaManagerImpl& Impl() { return const_cast<CRtaManagerImpl&>(rta->Impl()); }
  // Fixes at 40 km/h from `from` to `to` along the first street, a second apart.
  void DriveEast(double from, double to, double speed = 40) {
    // A step of 0.046 of the street's 0.003 degrees is about 11.1 m, one second at 40 km/h. The
    // spacing stays the same when another speed is passed. The last fix may fall short of the end
    // asked for: from 0.05 to 0.5 there are ten fixes, the last at 0.464.
    for (double f = from; f <= to + 1e-9; f += 0.046) rta->NewPosition(Fix(OnWay1(f), kEast, speed, tick += 1000));
  }
  // The map points are filled by hand because gain_edges is called directly, not through
  // NewPosition. The tick is that of the last fix, so no time has passed since the drive.
  CRtaInData At(const cGeoPoint& g, double course, double speed) {
    CRtaInData in = Fix(g, course, speed, tick);
    in.pt = in.pt2 = map.Map(g);
    return in;
  }
  std::vector<c_point_on_edge> Candidates(const CRtaInData& in) {
    c_point_on_edge out[8];
    const unsigned n = Impl().gain_edges(in, out, 8);
    return std::vector<c_point_on_edge>(out, out + n);
  }
  // Compares signed numbers, so an edge and its reverse are different candidates. The pointer
  // leads into the list passed in and is valid only as long as that list.
  static const c_point_on_edge* Find(const std::vector<c_point_on_edge>& list, int edge) {
    for (const c_point_on_edge& c : list)
      if (c.info.edge == edge) return &c;
    return nullptr;
  }

  vxtest::MatchMap map{{"nearest_edges", 133}};
  std::unique_ptr<vxtest::ListedAdjacency> listed;
  vxtest::TestChartInfo charts{nullptr, nullptr};
  std::unique_ptr<CRtaManager> rta;
  // The sign is the direction of travel against the edge's own direction.
  int e1 = 0, e2 = 0, e3 = 0;
  uint32_t tick = 50000;
};

TEST_F(Streets, ACarAlongAStreetIsMatchedToItInItsDirectionOnly) {
  Make();
  DriveEast(0.05, 0.5);
  CPointOnEdgeInfoEx proj;
  bool onRoute = true, near = false;
  EXPECT_EQ(rta->GetCurEdgeNum(&proj, &onRoute, &near), e1);
  EXPECT_FALSE(onRoute);
  EXPECT_TRUE(near);
  EXPECT_NEAR(proj.dist * Impl().MetersPerUnit(), 0.5, 0.1);
  // The reverse direction fails its heading pin and is no candidate.
  const auto list = Candidates(At(OnWay1(0.55), kEast, 40));
  EXPECT_NE(Find(list, e1), nullptr);
  EXPECT_EQ(Find(list, -e1), nullptr);
  EXPECT_EQ(Find(list, -e2), nullptr);
}

// Without a course no heading pin can be set and the weight is refused, so even a car right on the
// street stays unmatched.
TEST_F(Streets, WithoutACourseNoCandidateIsFound) {
  Make();
  EXPECT_TRUE(Candidates(At(OnWay1(0.5), -1e10, 40)).empty());
  rta->NewPosition(Fix(OnWay1(0.5), -1e10, 40, tick += 1000));
  EXPECT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), 0);
}

TEST_F(Streets, TheCurrentEdgeIsWeighedWithALooseHeadingOthersNeedThirtyDegrees) {
  Make();
  DriveEast(0.05, 0.5, 80);
  ASSERT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), e1);
  struct Case {
    double error;
    // At 80 km/h the strict window ends at 30 degrees, so 31 already loses e2, while e1, being
    // current, is still weighed at 130 and lost only at 136.
    bool current, other;
  } cases[] = {{130, true, false}, {31, true, false}, {30, true, true}, {136, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.error << " degrees off at 80 km/h");
    const auto list = Candidates(At(OnWay1(0.55), kEast - c.error, 80));
    EXPECT_EQ(Find(list, e1) != nullptr, c.current);
    EXPECT_EQ(Find(list, e2) != nullptr, c.other);
  }
}

TEST_F(Streets, AnEdgeThatContinuesTheCurrentOneIsWeighedFourTimesAndTheRouteRanksIt) {
  // 0.5 m from the first street's east end, within the tolerance of it.
  const CRtaInData end = At(OnWay1(0.9965), kEast, 40);
  struct Case {
    const char* what;
    int adjacentSign;  // 0 none, 1 e2 continues e1, -1 the reverse of e2 does
    // Also the result expected from SetRouteInfo, which is the one-based place of the current
    // edge: e1 is first in [e1, e2] and second in [e2, e1].
    int route;         // 0 none, 1 [e1, e2], 2 [e2, e1]
    // Both are multiples of the first case's figures. Being on the route ahead leaves the weight
    // alone and sets the rank to ten times the base, whether or not the edges are linked.
    double weight, rank;
  } cases[] = {
      {"unrelated", 0, 0, 1, 1},
      {"linked", 1, 0, 4, 4},
      {"reversed link", -1, 0, 0.25, 0.25},
      {"linked on the route ahead", 1, 1, 4, 10},
      {"unrelated on the route ahead", 0, 1, 1, 10},
      {"on the route behind the car", 0, 2, 1, 1},
  };
  // Taken from the first case, so the unrelated one without a route must stay at the head of the
  // table.
  double base = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listed->adjacent.clear();
    if (c.adjacentSign) listed->adjacent.insert({e1, c.adjacentSign * e2});
    Make();
    DriveEast(0.5, 0.95);
    rta->NewPosition(Fix(OnWay1(0.9965), kEast, 40, tick += 1000));
    ASSERT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), e1);
    if (c.route) {
      EXPECT_EQ(rta->SetRouteInfo(c.route == 1 ? Route({e1, e2}) : Route({e2, e1})), c.route);
    }
    const auto list = Candidates(end);
    const c_point_on_edge* rival = Find(list, e2);
    ASSERT_NE(rival, nullptr);
    if (base == 0) base = rival->weight;
    EXPECT_NEAR(rival->weight / base, c.weight, 1e-9);
    EXPECT_NEAR(rival->rank / base, c.rank, 1e-9);
    // Zero-based place of e2 on the route, -1 without a route.
    EXPECT_EQ(rival->info.route_index, c.route == 0 ? -1 : c.route == 1 ? 1 : 0);
  }
}

TEST_F(Streets, ACandidateFirstFoundAtNineTolerancesEndsTheSearch) {
  Make();
  // 50 m south of the one-way road's start, 61 m north of the first street.
  const auto list = Candidates(At(cGeoPoint(43.73055, 7.4215), 0, 40));
  // The 90 m radius also reaches the two east-west streets, but they lie across the northward
  // course, so heading rules them out.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].info.edge, e3);
  EXPECT_NEAR(Impl().EdgeCache().radius(), 9 * Impl().Tolerance(), 1e-9) << "no fourth search";
}

TEST_F(Streets, AGapDropsTheCurrentEdgeAndALongerOneDisarms) {
  struct Case {
    uint32_t gap;
    // The last two cases use 5 km/h because a fix at 40 would arm the analyser again and hide
    // whether the gap had disarmed it.
    double speed;  // of the fix after the gap
    bool dropped, armed;
  } cases[] = {
      {25000, 40, false, true}, {25001, 40, true, true}, {600000, 5, true, true}, {600001, 5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gap << " ms");
    Make();
    DriveEast(0.05, 0.3);
    // The same edge is found again after the gap, so its number cannot show a drop. The capture
    // pin can: it stays put on a kept edge and moves to the new position on one captured afresh.
    const double captured = Impl().CurEdgeInfo().pin(c_pin_capture).dfs;
    ASSERT_TRUE(Impl().IsArmed());
    rta->NewPosition(Fix(OnWay1(0.5), kEast, c.speed, tick += c.gap));
    EXPECT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), e1) << "found again at once";
    EXPECT_EQ(Impl().CurEdgeInfo().pin(c_pin_capture).dfs != captured, c.dropped);
    EXPECT_EQ(Impl().IsArmed(), c.armed);
  }
}

TEST_F(Streets, TheTrackReachesBackAcrossTheCounterWrap) {
  Make();
  // 4096 ms before the wrap: the fifth of the ten fixes has tick 904 and the last 5904.
  tick = 0xFFFFF000;
  DriveEast(0.05, 0.5);
  EXPECT_LT(tick, 0x10000u);
  EXPECT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), e1);
  // The first fix lies about 12 m along the street. Had the wrap passed for a gap, the capture
  // would have moved to the fifth fix, some 56 m along.
  EXPECT_LT(Impl().CurEdgeInfo().pin(c_pin_capture).dfs * Impl().MetersPerUnit(), 30) << "no gap seen at the wrap";
}

TEST_F(Streets, ThePrecisionFigureScalesTheToleranceByOneToFour) {
  Make();
  struct Case {
    // The figure is ten times the precision value: 25 gives 2.5 and a tolerance of 25 m. 50 would
    // give 5 and is held at 4, 5 would give 0.5 and is raised to 1, and zero or a negative figure
    // counts as 1.
    double hdop10, multiplier;
  } cases[] = {{50, 4}, {5, 1}, {25, 2.5}, {0, 1}, {-1, 1}, {400, 4}};
  for (const Case& c : cases) {
    rta->NewPosition(Fix(OnWay1(0.5), kEast, 40, tick += 1000, c.hdop10));
    EXPECT_DOUBLE_EQ(Impl().HDopMultiplier(), c.multiplier) << c.hdop10;
    EXPECT_NEAR(Impl().Tolerance() * Impl().MetersPerUnit(), 10 * c.multiplier, 1e-9);
  }
}

TEST_F(Streets, TheStopFlagLeavesNoCurrentEdgeAndTheNextPositionSearchesAfresh) {
  Make();
  DriveEast(0.05, 0.3);
  CRtaInData stop = Fix(OnWay1(0.35), kEast, 0, tick += 1000);
  stop.stop = 1;
  rta->NewPosition(stop);
  EXPECT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), 0);
  rta->NewPosition(Fix(OnWay1(0.4), kEast, 40, tick += 1000));
  EXPECT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), e1);
}

TEST_F(Streets, ARouteInstalledFindsTheCurrentEdgeOrDropsIt) {
  Make();
  DriveEast(0.05, 0.3);
  // The result is one-based while the stored position is zero-based, hence 3 here and 2 below.
  EXPECT_EQ(rta->SetRouteInfo(Route({e3, e2, e1})), 3);
  bool onRoute = false;
  rta->GetCurEdgeNum(nullptr, &onRoute, nullptr);
  EXPECT_TRUE(onRoute);
  EXPECT_EQ(Impl().RouteInfo().position, 2);
  EXPECT_EQ(rta->SetRouteInfo(vx_shared_ptr<CRsInfoData>()), 0) << "no route: the edge stays, off any route";
  EXPECT_EQ(rta->GetCurEdgeNum(nullptr, &onRoute, nullptr), e1);
  EXPECT_FALSE(onRoute);
  // The match is by signed number, so the reverse of the current edge does not count. The result 0
  // is the same as for no route, but here the current edge is dropped as well.
  EXPECT_EQ(rta->SetRouteInfo(Route({e3, -e1})), 0) << "a route without it drops it";
  EXPECT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), 0);
}

TEST_F(Streets, ANoughtCrossTrackDistanceIsTakenAsAMetre) {
  Make(0);
  EXPECT_NEAR(Impl().Tolerance() * Impl().MetersPerUnit(), 1, 1e-12);
  DriveEast(0.05, 0.3);
  EXPECT_EQ(rta->GetCurEdgeNum(nullptr, nullptr, nullptr), e1);
  // The weight divides distances by the tolerance, so a tolerance of zero could leave figures that
  // are not finite.
  EXPECT_TRUE(std::isfinite(Impl().CurEdgeInfo().last_xte));
  Make(10).SetXteDist(vx_unit::c_dist(0));
  EXPECT_NEAR(Impl().Tolerance() * Impl().MetersPerUnit(), 1, 1e-12);
}

// A chart that cannot say how long its unit is.
struct UnitlessChart : vxtest::FakeChart {
  double MetersInMapUnit() override { return 0; }
};

TEST(RtaManager, AChartWithoutMetresPerUnitMatchesNothing) {
  UnitlessChart chart;
  // The edge lies at the fixes' starting point, so the empty result comes from the missing unit
  // length and not from an empty chart.
  chart.Edge(1, {{0, 0}, {1000, 0}});
  vxtest::ListedAdjacency graph;
  vxtest::TestChartInfo info{&chart, &graph};
  CRtaManager rta(info, vx_unit::c_dist(10), false);
  for (uint32_t t = 1000; t < 10000; t += 1000)
    rta.NewPosition(Fix(cGeoPoint(0, 0.001 * t / 1000), 90, 40, t));
  EXPECT_EQ(rta.GetCurEdgeNum(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rta.Impl().Tolerance(), 0);
  EXPECT_EQ(rta.Impl().HistorySize(), 0u);
}

TEST(RtaRouteInfo, TheWindowHoldsTheThreeEdgesAheadAndWhenBehindTheTwoBefore) {
  struct Case {
    int position;
    bool behind;
    // A half-open range of route indexes. At position 5 it is 6 to 8, or 3 to 8 with the edges
    // behind, which takes in the current edge too. It is cut at the route's ends, so position 9
    // gives an empty range, and position -1 gives the whole route.
    unsigned first, end;
  } cases[] = {
      {-1, false, 0, 10}, {-1, true, 0, 10}, {0, false, 1, 4}, {0, true, 1, 4}, {1, true, 0, 5},
      {5, false, 6, 9},   {5, true, 3, 9},   {8, false, 9, 10}, {9, false, 10, 10},
  };
  c_route_info r;
  r.route = Route({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  for (const Case& c : cases) {
    r.position = c.position;
    // Values no case expects, so an output left unwritten shows up.
    unsigned first = 99, end = 99;
    r.window(c.behind, first, end);
    EXPECT_EQ(first, c.first) << c.position << (c.behind ? " behind" : "");
    EXPECT_EQ(end, c.end) << c.position << (c.behind ? " behind" : "");
  }
}

TEST(RtaRouteInfo, PastTheRoutesEndOnlyOnItsLastEdge) {
  struct Case {
    std::initializer_list<int> edges;
    int position;
    // Measured along the edge's own direction whatever the sign of travel. With the finish at 100
    // on the last of two edges, 150 is past it on edge 5, while on -5 it is 50 that is past it.
    double along;
    bool out;
  } cases[] = {
      {{3, 5}, 1, 150, true},  {{3, 5}, 1, 50, false}, {{3, 5}, 0, 150, false},
      {{3, -5}, 1, 50, true},  {{3, -5}, 1, 150, false},
      {{5}, 0, 50, true},      {{5}, 0, 150, false},   {{-5}, 0, 150, true},
  };
  for (const Case& c : cases) {
    c_route_info r;
    r.route = Route(c.edges);
    r.route.GetRef()->Piece().start.along = 100;
    r.route.GetRef()->Piece().finish.along = 100;
    r.position = c.position;
    CPointOnEdgeInfoEx p;
    p.along = c.along;
    EXPECT_EQ(r.is_out_of_bound(p), c.out) << c.edges.size() << " edges, position " << c.position << " at " << c.along;
  }
}

}  // namespace
