// A route point in a yard: its routes to the yard's gates and the gates as
// ends of the main graph, checked against the gate records of the writer's
// listing (Monaco's parking lots and the street grid's), gates that forbid
// entering or name an edge the main graph lacks, and a route that leaves a
// lot by a gate.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "guidance/route_maker/maker_on_map.h"
#include "routing/index/yard_graph.h"
#include "support/trace_log.h"

namespace {

struct Gate {
  int lane = 0;
  unsigned edge = 0, position = 0;
  bool noLeave = false, noEnter = false;
};

// The gate records the listing names under their exit lanes.
std::vector<Gate> ReadGates(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::vector<Gate> out;
  int lane = 0;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "ylane") s >> lane;
    if (tag != "gate") continue;
    Gate g;
    int leave = 0, enter = 0;
    s >> g.edge >> g.position >> leave >> enter;
    g.lane = lane;
    g.noLeave = leave != 0;
    g.noEnter = enter != 0;
    out.push_back(g);
  }
  return out;
}

class YardsOnMap : public vxtest::MakerOnMap {
 protected:
  explicit YardsOnMap(const std::string& base) : MakerOnMap(base), gates(ReadGates(base + "/roads.txt")) {}
  void SetUp() override {
    MakerOnMap::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    yardGraph = map->RouterGraph(1, 1);
    ASSERT_NE(yardGraph, nullptr);
    ASSERT_NE(yardGraph->RgNdx(), nullptr);
    yardChart = yardGraph->GetRouterChart();
    yard = &yardGraph->GetRgNdxYard()->data();
    yardMpu = yardChart->MetersInMapUnit();
  }

  // The middle of each yard edge's middle segment, farthest from the roads first.
  std::vector<cGeoPoint> YardPoints() {
    std::vector<std::pair<double, cGeoPoint>> found;
    for (unsigned e = 1; e < yard->getAmEdge(); ++e) {
      jCcPnts pts(*yardChart, e);
      if (pts.count() < 2) continue;
      const unsigned k = (pts.count() - 2) / 2;
      jFL g{0, 0};
      EXPECT_TRUE(yardChart->map2geo((pts[k].x + pts[k + 1].x) / 2.0, (pts[k].y + pts[k + 1].y) / 2.0, &g));
      const cGeoPoint p(g.lat * 57.29577951308232, g.lon * 57.29577951308232);
      jRgPoint s;
      CPointOnEdgeInfoEx on;
      found.emplace_back(Snap(p, s, on) ? on.dist * mpu : 1e9, p);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<cGeoPoint> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
  }
  // The listing's gate record under the exit lane of a yard piece's gate edge.
  const Gate* GateOf(const jRcOnMap& piece, bool isStart) const {
    const int edge = isStart ? piece.edges.back() : -piece.edges.front();
    for (const Gate& g : gates)
      if (g.lane == edge + int(yard->getAmEdge())) return &g;
    return nullptr;
  }
  // Every piece and exit as the rules make them from the listing.
  void ExpectPiecesAndExits(const jRouMakerPoint& p, bool isStart, unsigned kind, bool byTime) {
    const jRouMakerYardResInfo& y = p.yard;
    ASSERT_TRUE(y.inYard);
    EXPECT_EQ(y.level, 1u);
    ASSERT_FALSE(y.results.empty());
    ASSERT_FALSE(y.exits.empty());
    EXPECT_LT(y.distToYard.value, 10.0);
    for (size_t i = 0; i < y.results.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "piece " << i);
      const jRcOnMap& piece = y.results[i];
      ASSERT_GT(piece.edgeCount, 0u);
      EXPECT_EQ(piece.level, 1u);
      EXPECT_EQ(piece.segNo, 4u);
      EXPECT_EQ(piece.segPart, 0u);
      EXPECT_EQ(piece.startKind, isStart ? kind : 3u);
      EXPECT_EQ(piece.finishKind, isStart ? 3u : kind);
      // The gate end is the gate edge's end vertex on the way.
      const int gate = isStart ? piece.edges.back() : piece.edges.front();
      cGeoPoint first, last;
      ASSERT_TRUE(GetEdgeInfo(*yardChart, unsigned(std::abs(gate)), &first, &last, nullptr, nullptr));
      const cGeoPoint want = (gate > 0) == isStart ? last : first;
      const cGeoPoint got = isStart ? piece.finish.point : piece.start.point;
      EXPECT_LT(vx_geo::calc_dist_met(got, want), 1e-6);
      EXPECT_EQ((isStart ? piece.start.point : piece.finish.point).lat, p.position.lat);
      if (i > 0) {
        const jRcOnMap& before = y.results[i - 1];
        EXPECT_LE(byTime ? before.time.value : before.length.value, byTime ? piece.time.value : piece.length.value);
      }
    }
    uint32_t last = 0;
    for (size_t i = 0; i < y.exits.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "exit " << i);
      const jRgPoint& x = y.exits[i];
      ASSERT_LT(x.spare, y.results.size());
      if (i > 0) { EXPECT_GT(x.spare, last) << "in the order of the pieces"; }
      last = x.spare;
      const Gate* g = GateOf(y.results[x.spare], isStart);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(unsigned(x.edge), g->edge);
      EXPECT_EQ(x.position, g->position);
      EXPECT_FALSE(isStart ? g->noLeave : g->noEnter);
      EXPECT_EQ(x.directional, 0);
      EXPECT_EQ(x.hasStartCost, 1);
      EXPECT_EQ(x.startCost, unsigned(y.results[x.spare].length.value / yardMpu));
    }
    // A piece drops out only through its gate record.
    for (size_t i = 0; i < y.results.size(); ++i) {
      const Gate* g = GateOf(y.results[i], isStart);
      const bool usable = g && g->edge != 0 && !(isStart ? g->noLeave : g->noEnter);
      const bool listed = std::any_of(y.exits.begin(), y.exits.end(), [&](const jRgPoint& x) { return x.spare == i; });
      EXPECT_EQ(listed, usable) << "piece " << i;
    }
  }

  std::vector<Gate> gates;
  jRouterGraph* yardGraph = nullptr;
  jCtxChartBase* yardChart = nullptr;
  jRgYardGraphCalc* yard = nullptr;
  double yardMpu = 0;
};

class WriterYards : public YardsOnMap, public ::testing::WithParamInterface<vxtest::RoadMap> {
 protected:
  WriterYards() : YardsOnMap(vxtest::RoadMapBase(GetParam())) {}
};

// A start gets a piece to every gate it may leave by, pieces by time for
// the fastest route; a finish one from every gate it may be entered by,
// pieces by length for the shortest.
TEST_P(WriterYards, APointInALotGetsAPiecePerGateItMayUse) {
  const unsigned m = unsigned(mapIndex);
  struct Case {
    bool isStart;
    ERouBoundType::EPointType kind;
    unsigned char routeType;
  } cases[] = {{true, ERouBoundType::kViaPoint, 0}, {false, ERouBoundType::kRouteEnd, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isStart ? "start" : "finish");
    params.Get<c_rpar_routype>() = c.routeType;
    unsigned inYard = 0;
    for (const cGeoPoint& g : YardPoints()) {
      jRouMakerPoint p = Point(g, m);
      if (!maker.calc_subgraph_info(p, c.isStart, m, 1, c.kind, 4)) continue;
      ++inYard;
      ExpectPiecesAndExits(p, c.isStart, c.kind, c.routeType == 0);
    }
    EXPECT_GT(inYard, 0u);
  }
}

TEST_P(WriterYards, WithoutYardsOrOnAnotherMapNoPointIsInAYard) {
  const unsigned m = unsigned(mapIndex);
  const std::vector<cGeoPoint> points = YardPoints();
  ASSERT_FALSE(points.empty());
  jRouMakerPoint other = Point(points[0], m + 1);
  EXPECT_FALSE(maker.calc_subgraph_info(other, true, m, 1, ERouBoundType::kRouteEnd, 0));
  EXPECT_FALSE(other.yard.inYard);
  params.Get<c_rpar_use_yards>() = false;
  for (const cGeoPoint& g : points) {
    jRouMakerPoint p = Point(g, m);
    EXPECT_FALSE(maker.calc_subgraph_info(p, true, m, 1, ERouBoundType::kRouteEnd, 0));
    EXPECT_FALSE(maker.calc_subgraph_info(p, false, m, 1, ERouBoundType::kRouteEnd, 0));
    EXPECT_FALSE(p.yard.inYard);
    EXPECT_TRUE(p.yard.exits.empty());
  }
}

// The lot point farthest from the roads starts at a gate: the piece begins
// where the chosen yard piece ends.
TEST_P(WriterYards, ARouteFromDeepInALotLeavesByAGate) {
  const unsigned m = unsigned(mapIndex);
  std::mt19937 rng(5);
  unsigned left = 0;
  for (const cGeoPoint& g : YardPoints()) {
    jRouMakerPoint a = Point(g, m);
    jRgPoint s;
    CPointOnEdgeInfoEx on;
    ASSERT_TRUE(Snap(g, s, on));
    if (on.dist * mpu < 16 || !maker.calc_subgraph_info(a, true, m, 1, ERouBoundType::kRouteEnd, 0)) continue;
    // A lot whose gates all open onto streets closed to cars (private
    // service roads) is left from the point itself.
    CRouGraphInfo& info = *map->RouterGraph(0, 1)->RouGraphInfo();
    bool gateOpen = false;
    for (const jRgPoint& x : a.yard.exits) gateOpen |= info.IsEdgeOpen(x.edge, true) || info.IsEdgeOpen(-x.edge, true);
    if (!gateOpen) continue;
    jRouMakerPoint b = Point(RandomPoint(rng), m);
    jRcOnMap piece;
    if (!maker.do_make_route_onmap(map, 0, a, b, m, m, 0, 0, false, false, piece, nullptr, false, false)) continue;
    ++left;
    EXPECT_EQ(piece.startKind, 3u);
    const jRcOnMap* chosen = a.yard.chosen_result();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(piece.start.point.lat, chosen->finish.point.lat) << "snapped at the gate";
    EXPECT_EQ(piece.start.point.lon, chosen->finish.point.lon);
    EXPECT_LT(vx_geo::calc_dist_met(piece.start.edgePoint, chosen->finish.point), 1.0);
    const jRgPoint* exit = nullptr;
    for (const jRgPoint& x : a.yard.exits)
      if (x.spare == a.yard.chosen) exit = &x;
    ASSERT_NE(exit, nullptr) << "the chosen piece has a gate";
    if (left == 3) break;
  }
  EXPECT_GT(left, 0u);
}

INSTANTIATE_TEST_SUITE_P(Maps, WriterYards, ::testing::Values(vxtest::RoadMap{"monaco", 122}), vxtest::RoadMapName);

// The street grid's lot written twice more: every gate forbidding entry,
// every gate naming an edge past the main graph's count.
class GridYards : public YardsOnMap, public ::testing::WithParamInterface<const char*> {
 protected:
  GridYards() : YardsOnMap(std::string(VX_YARD_MAPS) + "/" + GetParam()) {}
};

TEST_P(GridYards, GatesThatForbidEntryGiveAFinishNoExits) {
  const unsigned m = unsigned(mapIndex);
  const std::string kind = GetParam();
  unsigned starts = 0, finishes = 0;
  for (const cGeoPoint& g : YardPoints()) {
    jRouMakerPoint s = Point(g, m), f = Point(g, m);
    std::string log = vxtest::TraceOf([&] {
      starts += maker.calc_subgraph_info(s, true, m, 1, ERouBoundType::kRouteEnd, 0);
      finishes += maker.calc_subgraph_info(f, false, m, 1, ERouBoundType::kRouteEnd, 0);
    });
    EXPECT_FALSE(f.yard.inYard);
    EXPECT_TRUE(f.yard.exits.empty());
    if (kind == "grid_past_edges") {
      EXPECT_FALSE(s.yard.inYard) << "no gate leads onto the main graph";
      EXPECT_GT(vxtest::TagCount(log, "VIn"), 0u);
    }
  }
  EXPECT_EQ(finishes, 0u);
  EXPECT_EQ(starts > 0, kind == "grid_no_entry") << "leaving is still allowed";
}

INSTANTIATE_TEST_SUITE_P(Written, GridYards, ::testing::Values("grid_no_entry", "grid_past_edges"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
