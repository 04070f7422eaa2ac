// One route piece on one map: the rules of snapping and of the yard decision
// on a small stand-in graph, and pieces between random points of West
// Oakland and Monaco held to a search run here from the snapped points, to
// the edges' own points from the writer's listing and to their records.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "guidance/route_maker/maker_on_map.h"
#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/rou_graph_info.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "routing/snapping/nearest_edge.h"
#include "support/alloc_sweep.h"
#include "support/trace_log.h"

namespace {

// A few edges: closed directions and the edges met at each edge's end.
class StandInGraph : public CRouGraphInfo {
 public:
  bool IsEdgeOpen(int edge, bool) override { return closed.count(edge) == 0; }
  unsigned GetEdgeLength(unsigned) override { return 100; }
  bool GetEdgeInfo(unsigned, CRouEdgeInfo&) override { return false; }
  bool IsEdgesAdjacent(int, int) override { return false; }
  void GetAdjacentEdges(int from, vx_vector<int>& out) override {
    for (int e : adjacent[from]) out.push_back(e);
  }
  std::set<int> closed;
  std::map<int, std::vector<int>> adjacent;
};

jRgPoint Exit(int edge, uint8_t position, uint32_t piece) {
  jRgPoint p;
  p.edge = edge;
  p.position = position;
  p.hasStartCost = 1;
  p.startCost = 40 + piece;
  p.spare = piece;
  return p;
}

TEST(RouteOnMapRules, PositionIs255thsOfTheEdgeAndZeroWithoutLength) {
  struct Case {
    double along, length;
    unsigned want;
  } cases[] = {{0, 100, 0}, {50, 100, 127}, {99.9, 100, 254}, {100, 100, 255}, {10, 0, 0}, {0, 0, 0}, {3, -5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(jRouMaker::route_point_position(c.along, c.length), c.want) << c.along << " of " << c.length;
}

TEST(RouteOnMapRules, AStraightLineThreeTimesTheRouteAndOver200MetresIsImplausible) {
  EXPECT_TRUE(jRouMaker::implausible(500, 150));
  EXPECT_FALSE(jRouMaker::implausible(500, 180));
  EXPECT_FALSE(jRouMaker::implausible(190, 10)) << "short lines are never doubted";
  EXPECT_TRUE(jRouMaker::implausible(201, 10));
  EXPECT_FALSE(jRouMaker::implausible(600, 200)) << "exactly three times";
}

// The yard decision for an end 3 m from its yard and 30 m from the road, 10
// and 12 m, and the cases between.
TEST(RouteOnMapRules, TheYardIsUsedWhenMuchNearerThanTheRoad) {
  struct Case {
    double dYard, dMain;
    bool known;
    uint8_t firstPosition;
    bool use, keepsYard;
  } cases[] = {
      {3, 30, false, 100, true, true},    // well inside: gates whatever the route knows
      {10, 12, true, 0, false, false},    // too far from the yard graph: forgotten
      {4, 4.5, true, 0, true, true},      // near both, the route knows the yard, gate at an edge end
      {4, 4.5, true, 254, true, true},
      {4, 4.5, true, 100, false, true},   // the gate inside its edge
      {4, 4.5, false, 0, false, true},    // the yard route not known
      {4, 2.5, true, 0, false, false},    // more than a metre farther than the road
  };
  for (const Case& c : cases) {
    StandInGraph g;
    jRouMakerYardResInfo yard;
    yard.inYard = true;
    yard.level = 1;
    yard.distToYard = vx_unit::c_dist(c.dYard);
    yard.results.resize(1);
    yard.exits = {Exit(7, c.firstPosition, 0)};
    EXPECT_EQ(jRouMaker::use_yard_exits(yard, c.dMain, g, c.known), c.use) << c.dYard << " / " << c.dMain;
    EXPECT_EQ(yard.inYard, c.keepsYard) << c.dYard << " / " << c.dMain;
    EXPECT_EQ(yard.exits.empty(), !c.keepsYard);
  }
}

TEST(RouteOnMapRules, GatesOnRoadsClosedBothWaysAreDropped) {
  StandInGraph g;
  g.closed = {5, -5, 6};
  jRouMakerYardResInfo yard;
  yard.inYard = true;
  yard.distToYard = vx_unit::c_dist(2);
  yard.exits = {Exit(5, 10, 0), Exit(6, 20, 1), Exit(7, 30, 2)};
  EXPECT_TRUE(jRouMaker::use_yard_exits(yard, 40, g, false));
  ASSERT_EQ(yard.exits.size(), 2u);
  EXPECT_EQ(yard.exits[0].edge, 6) << "open backwards";
  EXPECT_EQ(yard.exits[1].edge, 7);

  yard.exits = {Exit(5, 10, 0)};
  EXPECT_FALSE(jRouMaker::use_yard_exits(yard, 40, g, false)) << "no gate left";
}

TEST(RouteOnMapRules, GatesAtAnEdgeEndBecomeTheOpenEdgesThere) {
  StandInGraph g;
  // At edge 4's first point, edges 8 (leaving along) and -9 (leaving
  // against) meet it; -9 is closed. At edge 3's last point only 2 leaves.
  g.adjacent[-4] = {8, -9};
  g.adjacent[3] = {2};
  g.closed = {-9};
  const vx_vector<jRgPoint> exits = {Exit(6, 100, 0), Exit(4, 0, 1), Exit(3, 255, 2)};
  EXPECT_TRUE(jRouMaker::expand_yard_exits(false, exits, g, true).empty()) << "not used";

  struct Want {
    int edge;
    unsigned position, heading;
    uint32_t piece;
  };
  const std::vector<Want> forStart = {{6, 100, 0, 0}, {4, 0, 1, 1}, {8, 0, 1, 1}, {4, 0, 1, 1},
                                      {3, 254, 0, 2}, {2, 0, 1, 2}, {3, 255, 0, 2}};
  const std::vector<Want> forFinish = {{6, 100, 0, 0}, {4, 0, 0, 1}, {8, 0, 0, 1}, {4, 0, 0, 1},
                                       {3, 254, 1, 2}, {2, 0, 0, 2}, {3, 255, 1, 2}};
  // 254 stands for the last point too.
  vx_vector<jRgPoint> exits254 = exits;
  exits254[2].position = 254;
  for (bool start : {true, false}) {
    const vx_vector<jRgPoint> got = jRouMaker::expand_yard_exits(true, exits254, g, start);
    const std::vector<Want>& want = start ? forStart : forFinish;
    ASSERT_EQ(got.size(), want.size()) << start;
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(testing::Message() << (start ? "start " : "finish ") << i);
      EXPECT_EQ(got[i].edge, want[i].edge);
      EXPECT_EQ(got[i].position, want[i].position);
      EXPECT_EQ(got[i].spare, want[i].piece) << "the yard piece it came from";
      EXPECT_EQ(got[i].startCost, 40 + want[i].piece);
      if (i == 0) {
        EXPECT_EQ(got[i].directional, 0) << "inside its edge: as it was";
      } else {
        EXPECT_EQ(got[i].directional, 1);
        EXPECT_EQ(got[i].heading, want[i].heading);
      }
    }
  }
}

// A junction where edge 4 starts (one-way along it), edge 7 ends (one-way
// along it) and edge 5 ends (two-way): a start leaves by 4 along and by 5
// against, never by 7; a finish arrives by 7 and by 5 along, never by 4.
// With closures ignored every edge end stays, undirected.
TEST(RouteOnMapRules, AJunctionsEdgesAreTheEndsThatLeaveOrArriveThere) {
  StandInGraph g;
  g.closed = {-4, -7};
  jRgPoint e4, e7, e5;
  e4.edge = 4, e4.position = 0;
  e7.edge = 7, e7.position = 255;
  e5.edge = 5, e5.position = 255;
  const vx_vector<jRgPoint> atNode = {e4, e7, e5};
  struct Want {
    int edge;
    unsigned position, heading;
  };
  const std::vector<Want> forStart = {{4, 0, 1}, {5, 255, 0}}, forFinish = {{7, 255, 1}, {5, 255, 1}};
  for (bool start : {true, false}) {
    SCOPED_TRACE(start ? "start" : "finish");
    const vx_vector<jRgPoint> got = jRouMaker::junction_ends(atNode, g, start, false);
    const std::vector<Want>& want = start ? forStart : forFinish;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].edge, want[i].edge) << i;
      EXPECT_EQ(got[i].position, want[i].position) << i;
      EXPECT_EQ(got[i].directional, 1) << i;
      EXPECT_EQ(got[i].heading, want[i].heading) << i;
    }
    const vx_vector<jRgPoint> free = jRouMaker::junction_ends(atNode, g, start, true);
    ASSERT_EQ(free.size(), 3u);
    for (const jRgPoint& p : free) EXPECT_EQ(p.directional, 0);
  }
  EXPECT_TRUE(jRouMaker::junction_ends(vx_vector<jRgPoint>(), g, true, false).empty()) << "not on a junction";
}

TEST(RouteOnMapRules, PointInfoTakesTheSnappingAndKeepsTheCourse) {
  jRcOnMap::c_point_info pi;
  pi.direction = vx_unit::c_angle(45);
  CPointOnEdgeInfoEx info;
  info.segIndex = 3;
  info.fraction = 0.25;
  info.along = 1234.5;
  jRouMaker::fill_point_info(pi, 17, cGeoPoint(1, 2), cGeoPoint(1.5, 2.5), info);
  EXPECT_EQ(pi.edge, 17u);
  EXPECT_EQ(pi.segment, 3u);
  EXPECT_EQ(pi.fraction, 0.25);
  EXPECT_EQ(pi.along, 1235u) << "half away from zero";
  EXPECT_EQ(pi.point.lat, 1);
  EXPECT_EQ(pi.edgePoint.lon, 2.5);
  EXPECT_EQ(pi.direction.value, 45);
}

TEST(RouteOnMapRules, APieceTimeIsCoveredOverSpeedInMetres) {
  jRcOnMap piece;
  piece.edgeCount = 2;
  piece.resData.resize(2);
  piece.resData[0].covered = 360;
  piece.resData[0].speed = 10;  // m/s: 100 m in 10 s
  piece.resData[1].covered = 100;
  piece.resData[1].speed = 0;  // counts 1e-10
  jRouMaker::calc_rom_time(piece, 1 / 3.6);
  EXPECT_NEAR(piece.time.value, (36 + 1e-10) / 3.6, 1e-9);
  piece.edgeCount = 3;
  piece.time = vx_unit::c_dtime(7);
  jRouMaker::calc_rom_time(piece, 1 / 3.6);
  EXPECT_EQ(piece.time.value, 7) << "records and edges disagree: left alone";
}

// ---- pieces on the writer's maps ----

using vxtest::RoadMap;

class RouteOnMap : public vxtest::MakerOnMap, public ::testing::WithParamInterface<RoadMap> {
 protected:
  RouteOnMap() : MakerOnMap(vxtest::RoadMapBase(GetParam())) {}
};

const RoadMap kMaps[] = {{"west_oakland", 121}, {"monaco", 122}};


void ExpectNear(const jXY& p, const cDblPoint& q, const char* what) {
  EXPECT_LE(std::fabs(double(p.x) - q.x), 1.0) << what;
  EXPECT_LE(std::fabs(double(p.y) - q.y), 1.0) << what;
}

// Where a piece ends for a point snapped as o on an edge with the end nodes
// given: on the node when the point and its place on the edge lie within a
// metre of it (a point on a junction starts or ends there, by whichever of
// its edges), else at its place on the edge.
cDblPoint EndFor(const CPointOnEdgeInfoEx& o, const std::pair<int, int>& first, const std::pair<int, int>& last,
                 double mpu) {
  const cDblPoint& q = o.point;
  for (const auto& n : {first, last})
    if (o.dist * mpu <= 1.0 && std::hypot(n.first - q.x, n.second - q.y) * mpu <= 1.0)
      return cDblPoint{double(n.first), double(n.second)};
  return q;
}

TEST_P(RouteOnMap, APieceIsTheSearchsRouteAlongTheEdgesPoints) {
  std::mt19937 rng(74);
  const unsigned m = unsigned(mapIndex);
  unsigned made = 0;
  for (unsigned pair = 0; pair < 40; ++pair) {
    SCOPED_TRACE(testing::Message() << "pair " << pair);
    jRouMakerPoint a = Point(RandomPoint(rng), m), b = Point(RandomPoint(rng), m);
    jRgPoint sa, sb;
    CPointOnEdgeInfoEx oa, ob;
    ASSERT_TRUE(Snap(a.position, sa, oa));
    ASSERT_TRUE(Snap(b.position, sb, ob));
    const std::vector<int> want = Search(sa, sb);
    jRcOnMap piece;
    const bool ok = maker.do_make_route_onmap(map, 0, a, b, m, m, 3, 1, false, false, piece, nullptr, false, false);
    ASSERT_EQ(ok, !want.empty());
    if (!ok) continue;
    ++made;
    EXPECT_EQ(std::vector<int>(piece.edges.begin(), piece.edges.end()), want);
    ASSERT_EQ(piece.edgeCount, want.size());
    ASSERT_EQ(piece.resData.size(), want.size());
    EXPECT_EQ(piece.segNo, 3u);
    EXPECT_EQ(piece.segPart, 1u);
    EXPECT_EQ(piece.mapIndex, m);
    EXPECT_EQ(piece.start.edge, unsigned(sa.edge));
    EXPECT_EQ(piece.finish.edge, unsigned(sb.edge));
    EXPECT_EQ(piece.start.point.lat, a.position.lat);

    // From the snapped start through every inner edge's own points to the snapped finish.
    ASSERT_GE(piece.points.size(), 2u);
    const auto& pa = listing.points[unsigned(sa.edge)];
    const auto& pb = listing.points[unsigned(sb.edge)];
    ExpectNear(piece.points.front(), EndFor(oa, pa.front(), pa.back(), mpu), "start");
    ExpectNear(piece.points.back(), EndFor(ob, pb.front(), pb.back(), mpu), "finish");
    for (size_t i = 1; i + 1 < want.size(); ++i) {
      const auto pts = RunPoints(want[i]);
      ASSERT_LE(piece.pointIndexes[i] + pts.size(), piece.points.size());
      for (size_t k = 0; k < pts.size(); ++k) {
        EXPECT_EQ(piece.points[piece.pointIndexes[i] + k].x, pts[k].first) << "edge " << want[i] << " point " << k;
        EXPECT_EQ(piece.points[piece.pointIndexes[i] + k].y, pts[k].second) << "edge " << want[i] << " point " << k;
      }
    }

    // The length is what the records cover, to the rounding of the ends;
    // the time each record's share of its edge's weight.
    double covered = 0, seconds = 0;
    for (const jRouResData& r : piece.resData) {
      covered += r.covered;
      if (r.length) seconds += r.time * r.covered / r.length;
    }
    const double ends = (piece.resData.front().length + piece.resData.back().length) / 255.0 + 2;
    EXPECT_NEAR(piece.length.value, covered * mpu, (ends + covered * 0.005) * mpu);
    EXPECT_NEAR(piece.time.value, seconds, seconds * 0.01 + 0.01);

    // One name per run of a street.
    ASSERT_EQ(piece.nameIndexes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const vx_wstring name = chart->StreetName(unsigned(std::abs(want[i])));
      if (piece.nameIndexes[i] != 0xFFFF) {
        ASSERT_LT(piece.nameIndexes[i], piece.streetNames.size());
        EXPECT_TRUE(piece.streetNames[piece.nameIndexes[i]] == name) << "edge " << i;
      }
      if (i > 0 && name == chart->StreetName(unsigned(std::abs(want[i - 1])))) {
        EXPECT_EQ(piece.nameIndexes[i], piece.nameIndexes[i - 1]) << "edge " << i;
      }
    }
    for (size_t k = 1; k < piece.streetNames.size(); ++k)
      EXPECT_FALSE(piece.streetNames[k] == piece.streetNames[k - 1]) << "name " << k << " listed twice in a row";
  }
  EXPECT_GE(made, 30u);
}

// A start with a course against its two-way street, a finish further along
// it: on the searched map the piece is the search from the start heading
// against the street; a start whose map is another is snapped without its
// course. The street is one where the two routes differ.
TEST_P(RouteOnMap, AStartOfAnotherMapIsSnappedWithoutItsCourse) {
  const unsigned m = unsigned(mapIndex);
  std::mt19937 rng(7);
  unsigned tried = 0;
  for (const auto& e : listing.edges) {
    const auto& pts = listing.points[e.number];
    if (pts.size() < 2 || std::hypot(pts[1].first - pts[0].first, pts[1].second - pts[0].second) * mpu < 30) continue;
    auto along = [&](double t) {
      return ToGeo(pts[0].first + t * (pts[1].first - pts[0].first),
                   pts[0].second + t * (pts[1].second - pts[0].second));
    };
    const cGeoPoint from = along(0.5), ahead = along(0.6), to = RandomPoint(rng);
    jRgPoint sa, sb;
    CPointOnEdgeInfoEx oa, ob;
    if (!Snap(from, sa, oa) || !Snap(to, sb, ob) || sa.edge != int(e.number) || sa.directional) continue;
    jRgPoint against = sa;
    against.directional = 1;
    against.heading = 0;
    const std::vector<int> free = Search(sa, sb), turned = Search(against, sb);
    if (free.empty() || turned.empty() || free == turned) continue;
    ++tried;
    // Degrees clockwise from north, the street's way reversed.
    const double east = (ahead.lon - from.lon) * std::cos(from.lat / 57.29577951308232), north = ahead.lat - from.lat;
    const double course = std::atan2(east, north) * 57.29577951308232 + 180;
    for (unsigned startMap : {m, m + 5}) {
      SCOPED_TRACE(testing::Message() << "edge " << e.number << ", start on map " << startMap);
      jRouMakerPoint a = Point(from, startMap), b = Point(to, m);
      a.course = vx_unit::c_angle(course);
      jRcOnMap piece;
      ASSERT_TRUE(maker.do_make_route_onmap(map, 0, a, b, m, m, 0, 0, false, false, piece, nullptr, false, false));
      EXPECT_EQ(std::vector<int>(piece.edges.begin(), piece.edges.end()), startMap == m ? turned : free);
      EXPECT_EQ(piece.start.direction.value, course) << "the course stays in the piece";
    }
    if (tried == 3) break;
  }
  EXPECT_EQ(tried, 3u);
}

// Ends the search finds no route between: a failure without a word.
TEST_P(RouteOnMap, NoRouteFailsSilently) {
  const unsigned m = unsigned(mapIndex);
  std::mt19937 rng(17);
  unsigned found = 0;
  for (unsigned tries = 0; tries < 3000 && found < 2; ++tries) {
    const cGeoPoint a = RandomPoint(rng), b = RandomPoint(rng);
    jRgPoint sa, sb;
    CPointOnEdgeInfoEx oa, ob;
    if (!Snap(a, sa, oa) || !Snap(b, sb, ob) || !Search(sa, sb).empty()) continue;
    ++found;
    jRouMakerPoint pa = Point(a, m), pb = Point(b, m);
    jRcOnMap piece;
    const std::string log = vxtest::TraceOf([&] {
      EXPECT_FALSE(maker.do_make_route_onmap(map, 0, pa, pb, m, m, 0, 0, false, false, piece, nullptr, false, false));
    });
    EXPECT_EQ(log, "");
    EXPECT_EQ(piece.edgeCount, 0u);
    EXPECT_DOUBLE_EQ(piece.length.value, vx_geo::calc_dist_met(a, b)) << "the straight line stays";
  }
  EXPECT_GT(found, 0u);
}

// Two points off the map's outermost roads, over 200 m apart, that snap
// within a third of that of each other: with plausibility the piece is
// reset and the call fails; without it the piece is made.
TEST_P(RouteOnMap, AnImplausibleRouteResetsThePiece) {
  const unsigned m = unsigned(mapIndex);
  std::vector<std::pair<int, int>> outer;
  for (const auto& [edge, pts] : listing.points)
    for (const auto& p : pts) outer.push_back(p);
  std::sort(outer.begin(), outer.end());
  const double step = 420;  // map units off the road, each way
  unsigned checked = 0;
  // The westmost and eastmost points, each with a pair beyond it.
  for (size_t k = 0; k < 100 && k < outer.size() && checked < 2; ++k) {
    for (int side : {-1, 1}) {
      const auto& v = side < 0 ? outer[k] : outer[outer.size() - 1 - k];
      const double x = v.first + side * step;
      const cGeoPoint a = ToGeo(x, v.second - step), b = ToGeo(x, v.second + step);
      const double straight = vx_geo::calc_dist_met(a, b);
      jRgPoint sa, sb;
      CPointOnEdgeInfoEx oa, ob;
      if (straight <= 200 || !Snap(a, sa, oa) || !Snap(b, sb, ob)) continue;
      jRouMakerPoint pa = Point(a, m), pb = Point(b, m);
      jRcOnMap plain;
      if (!maker.do_make_route_onmap(map, 0, pa, pb, m, m, 0, 0, false, false, plain, nullptr, false, false) ||
          plain.length.value * 3 >= straight)
        continue;
      ++checked;
      jRcOnMap piece;
      EXPECT_FALSE(maker.do_make_route_onmap(map, 0, pa, pb, m, m, 0, 0, true, false, piece, nullptr, false, false));
      EXPECT_EQ(piece.edgeCount, 0u);
      EXPECT_TRUE(piece.edges.empty());
      EXPECT_TRUE(piece.points.empty());
      EXPECT_EQ(piece.start.point.lat, DBL_MAX) << "reset, the straight line too";
      EXPECT_EQ(piece.length.value, vx_unit::kUnset);
    }
  }
  EXPECT_GT(checked, 0u);
}

// Every allocation of a calculation failed in turn: a piece as without the
// failure, or a failure; never an exception, a leak or a half piece.
TEST_P(RouteOnMap, AFailedAllocationFailsTheCalculation) {
  const unsigned m = unsigned(mapIndex);
  std::mt19937 rng(23);
  jRouMakerPoint a, b;
  std::vector<int> want;
  for (unsigned tries = 0; want.size() < 2 && tries < 100; ++tries) {
    a = Point(RandomPoint(rng), m);
    b = Point(RandomPoint(rng), m);
    jRcOnMap clean;
    jRouMaker fresh(catalog, nullptr, nullptr, params, nullptr, false);
    if (fresh.do_make_route_onmap(map, 0, a, b, m, m, 0, 0, false, false, clean, nullptr, false, false))
      want.assign(clean.edges.begin(), clean.edges.end());
  }
  ASSERT_GE(want.size(), 2u);
  std::unique_ptr<jRouMaker> fresh;
  std::unique_ptr<jRcOnMap> piece;
  bool ok = false;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] {
        fresh.reset(new jRouMaker(catalog, nullptr, nullptr, params, nullptr, false));
        piece.reset(new jRcOnMap);
      },
      [&] { ok = fresh->do_make_route_onmap(map, 0, a, b, m, m, 0, 0, false, false, *piece, nullptr, false, false); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (ok) {
          EXPECT_EQ(std::vector<int>(piece->edges.begin(), piece->edges.end()), want) << run.n;
          EXPECT_EQ(piece->points.empty(), false) << run.n;
        } else {
          EXPECT_TRUE(run.injected) << run.n;
        }
        piece.reset();
        fresh.reset();
      });
  EXPECT_GT(r.failing_runs, 10u);
}

TEST_P(RouteOnMap, WithoutAGraphThePieceIsTheStraightLine) {
  jRouMakerPoint a = Point(RandomPointAt(0), 0), b = Point(RandomPointAt(1), 0);
  jRcOnMap piece;
  const std::string log = vxtest::TraceOf([&] {
    EXPECT_FALSE(maker.do_make_route_onmap(nullptr, 0, a, b, 0, 0, 0, 0, false, false, piece, nullptr, false, false));
  });
  EXPECT_EQ(vxtest::TagCount(log, "invp"), 1u);
  const double metres = vx_geo::calc_dist_met(a.position, b.position);
  EXPECT_DOUBLE_EQ(piece.length.value, metres);
  EXPECT_NEAR(piece.time.value, metres / (60 / 3.6), 1e-9);
  EXPECT_TRUE(piece.geoFrame.contain(a.position));
  EXPECT_TRUE(piece.geoFrame.contain(b.position));
  EXPECT_EQ(piece.edgeCount, 0u);
}

// Four points: three pieces, from the first to each other point or from
// each to the last, each between the two points' snappings.
TEST_P(RouteOnMap, OneToManyGivesAPiecePerOtherPoint) {
  std::mt19937 rng(11);
  std::vector<cGeoPoint> points;
  std::vector<jRgPoint> snapped(4);
  std::vector<CPointOnEdgeInfoEx> on(4);
  for (unsigned i = 0; i < 4; ++i) {
    points.push_back(RandomPoint(rng));
    ASSERT_TRUE(Snap(points[i], snapped[i], on[i]));
  }
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    vx_vector<jRcOnMap> out;
    ASSERT_TRUE(maker.make_1ToN_route(unsigned(mapIndex), 0, 4, points.data(), forward, out));
    ASSERT_EQ(out.size(), 3u);
    for (unsigned j = 0; j < 3; ++j) {
      SCOPED_TRACE(testing::Message() << "piece " << j);
      const jRcOnMap& piece = out[j];
      const unsigned from = forward ? 0 : j, to = forward ? j + 1 : 3;
      EXPECT_EQ(piece.segNo, 0u);
      EXPECT_EQ(piece.segPart, 0u);
      EXPECT_EQ(piece.mapIndex, unsigned(mapIndex));
      EXPECT_EQ(piece.start.point.lat, points[from].lat);
      EXPECT_EQ(piece.finish.point.lat, points[to].lat);
      ASSERT_GT(piece.edgeCount, 0u);
      EXPECT_EQ(unsigned(std::abs(piece.edges.front())), unsigned(snapped[from].edge));
      EXPECT_EQ(unsigned(std::abs(piece.edges.back())), unsigned(snapped[to].edge));
      ExpectNear(piece.points.front(), on[from].point, "start");
      ExpectNear(piece.points.back(), on[to].point, "finish");
      // One drivable run of edges.
      for (size_t k = 1; k < piece.edges.size(); ++k)
        EXPECT_TRUE(info->IsEdgesAdjacent(piece.edges[k - 1], piece.edges[k]) || piece.edges[k - 1] == -piece.edges[k])
            << "edge " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, RouteOnMap, ::testing::ValuesIn(kMaps), vxtest::RoadMapName);

// The map is the one whose coverage holds the points: the writer's grid
// with its coverage outline.
class CoveredGrid : public vxtest::MakerOnMap {
 protected:
  CoveredGrid() : MakerOnMap(vxtest::RoadMapBase({"grid_cover_a", 131})) {}
};

TEST_F(CoveredGrid, OneToManyWantsTwoPointsOnACommonMap) {
  std::mt19937 rng(3);
  std::vector<cGeoPoint> inside;
  for (unsigned tries = 0; inside.size() < 4 && tries < 1000; ++tries) {
    const cGeoPoint p = RandomPoint(rng);
    if (catalog.GetMapIndexByGeoPoint(p) == mapIndex) inside.push_back(p);
  }
  ASSERT_EQ(inside.size(), 4u);
  const cGeoPoint* points = inside.data();
  vx_vector<jRcOnMap> out;
  EXPECT_FALSE(maker.MakeRoute1ToN(1, points, true, out));
  const cGeoPoint apart[] = {points[0], cGeoPoint(-40.0, -20.0)};
  EXPECT_FALSE(maker.MakeRoute1ToN(2, apart, true, out)) << "the second point lies on no map";
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(maker.MakeRoute1ToN(4, points, false, out));
  ASSERT_EQ(out.size(), 3u);
  for (const jRcOnMap& piece : out) {
    EXPECT_EQ(piece.mapIndex, unsigned(mapIndex));
    EXPECT_EQ(piece.segNo, 0u);
    EXPECT_GT(piece.edgeCount, 0u);
    EXPECT_EQ(piece.finish.point.lat, points[3].lat) << "all to the last point";
  }
}

}  // namespace
