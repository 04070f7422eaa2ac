// On-road position: the segment score and its nearest point (kept on the
// segment), and the nearest edge of the Monaco road graph against a
// brute-force scan of the writer's own listing of the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/road_graph/router_graph.h"
#include "mapview/navi/on_road_position.h"
#include "routing/graph/graph_services.h"
#include "routing/road_map_listing.h"
#include "support/test_clocks.h"

namespace {

using OnRoad = VxNaviView::VxOnRoadPosition;
using EdgeInfo = VxNaviView::_tag_VX_ON_EDGE_INFO;

// The direction tool measures lengths in whole units.
constexpr int kLengthSlack = 2;

TEST(OnRoadSegment, TheScoreIsTheDetourOverTheSegmentAndTheNearestPointStaysOnIt) {
  struct Case {
    const char* what;
    tagPOINT a, b, p;
    int score;
    tagPOINT nearest;
  } cases[] = {
      {"on a level segment", {0, 0}, {1000, 0}, {400, 0}, 0, {400, 0}},
      {"on a slanted segment", {0, 0}, {3000, 4000}, {1500, 2000}, 0, {1500, 2000}},
      {"at an end", {0, 0}, {1000, 0}, {1000, 0}, 0, {1000, 0}},
      {"beside the middle", {0, 0}, {800, 0}, {400, 300}, 500 + 500 - 800, {400, 0}},
      // The foot of the perpendicular lies past b: b itself is nearest.
      {"past the end", {0, 0}, {100, 0}, {400, 300}, int(500 + std::sqrt(300.0 * 300 + 300 * 300) - 100), {100, 0}},
      {"before the start", {200, 0}, {1000, 0}, {-100, 400}, int(500 + std::sqrt(1100.0 * 1100 + 400 * 400) - 800),
       {200, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tagPOINT nearest{-1, -1};
    EXPECT_NEAR(VxOnRoadSegmentScore(c.a, c.b, c.p, &nearest), c.score, kLengthSlack);
    EXPECT_NEAR(nearest.x, c.nearest.x, kLengthSlack);
    EXPECT_NEAR(nearest.y, c.nearest.y, kLengthSlack);
  }
}

const vxtest::RoadMap kMonacoRoads{"monaco", 122};

struct MonacoRoads : ::testing::Test {
  MonacoRoads() : maps(kMonacoRoads) {
    VxRegisterRouterGraphs();
    onRoad.SetMapCatalog(&maps.catalog);
    listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(kMonacoRoads) + "/roads.txt");
  }
  VxEnumDataCell* Cells() {
    VxRoadGraphBase* graph = maps.catalog.GetRoadGraph(uint32_t(maps.map), 0, 1);
    return graph ? graph->CellEnum() : nullptr;
  }
  // The location at map point p of the graph's cell.
  VX_LOCATION_DATA At(VxEnumDataCell* cells, const tagPOINT& p) {
    VX_LOCATION_DATA l;
    cells->UnitsToGeo(&p, &l.latitude, &l.longitude);
    l.state = 1;
    return l;
  }

  vxtest::FixedClocks clocks;
  vxtest::RoadMapCatalog maps;
  OnRoad onRoad;
  vxtest::RoadListing listing;
};

// The least detour over every listed segment whose nearest point lies
// within r, by the rules: Euclidean lengths, the foot kept on the segment.
struct Reference {
  double score = std::numeric_limits<double>::infinity();
  unsigned edge = 0, segment = 0;
};

Reference BruteForce(const vxtest::RoadListing& listing, double px, double py, double r) {
  Reference best;
  for (const auto& [edge, points] : listing.points) {
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const double ax = points[i].first, ay = points[i].second, bx = points[i + 1].first, by = points[i + 1].second;
      const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
      if (std::hypot(ax + t * dx - px, ay + t * dy - py) > r) continue;
      const double s = std::hypot(ax - px, ay - py) + std::hypot(bx - px, by - py) - std::sqrt(len2);
      if (s < best.score) best = {s, edge, unsigned(i)};
    }
  }
  return best;
}

TEST_F(MonacoRoads, TheNearestEdgeScoresAsTheBruteForceScansLeast) {
  VxEnumDataCell* cells = Cells();
  ASSERT_NE(cells, nullptr);
  ASSERT_GT(listing.points.size(), 1000u);
  const double r = cells->MetersToUnits(onRoad.GetSearchRadius());
  int probes = 0;
  for (auto it = listing.points.begin(); it != listing.points.end(); std::advance(it, 397)) {
    if (std::distance(it, listing.points.end()) < 397) break;
    const auto& pts = it->second;
    // Beside the middle of the edge's first segment.
    const tagPOINT probe{(pts[0].first + pts[1].first) / 2 + 9, (pts[0].second + pts[1].second) / 2 - 6};
    const VX_LOCATION_DATA location = At(cells, probe);
    tagPOINT p{0, 0};
    const tagPOINT geo{int32_t(std::lround(location.longitude * 11930464.711111112)),
                       int32_t(std::lround(location.latitude * 11930464.711111112))};
    ASSERT_TRUE(cells->GeoToUnits(&geo, &p));
    const Reference want = BruteForce(listing, p.x, p.y, r);
    EdgeInfo got;
    int32_t score = 0;
    ASSERT_EQ(onRoad.FindNearestEdgeOnGraph(uint32_t(maps.map), 0, &location, &got, &score), 1) << it->first;
    EXPECT_NEAR(score, want.score, 3 * kLengthSlack) << "edge " << it->first;
    const auto& seg = listing.points.at(got.edge);
    ASSERT_LT(got.segment + 1, seg.size());
    EXPECT_EQ(got.start.x, seg[got.segment].first);
    EXPECT_EQ(got.end.y, seg[got.segment + 1].second);
    ++probes;
  }
  EXPECT_GE(probes, 10);
}

TEST_F(MonacoRoads, ALocationOnASegmentScoresZero) {
  VxEnumDataCell* cells = Cells();
  ASSERT_NE(cells, nullptr);
  const auto& pts = listing.points.begin()->second;
  const VX_LOCATION_DATA location = At(cells, tagPOINT{pts[0].first, pts[0].second});
  EdgeInfo got;
  int32_t score = -1;
  ASSERT_EQ(onRoad.FindNearestEdgeOnGraph(uint32_t(maps.map), 0, &location, &got, &score), 1);
  EXPECT_LE(score, kLengthSlack);
  EXPECT_EQ(got.graphKind, 0u);
  // The routing maps carry no coverage outline: no map covers the point,
  // so the search through the covering map finds nothing.
  EdgeInfo best;
  EXPECT_EQ(onRoad.FindNearestEdge(&location, &best), 0);
}

TEST_F(MonacoRoads, NothingWithinFiftyMetresFindsNothing) {
  VxEnumDataCell* cells = Cells();
  ASSERT_NE(cells, nullptr);
  // Out at sea, south of the harbour.
  VX_LOCATION_DATA sea;
  sea.latitude = 43.70, sea.longitude = 7.44, sea.state = 1;
  EdgeInfo got;
  int32_t score = 0;
  EXPECT_EQ(onRoad.FindNearestEdgeOnGraph(uint32_t(maps.map), 0, &sea, &got, &score), 0);
  EXPECT_EQ(score, OnRoad::kNoScore);
  EXPECT_EQ(onRoad.FindNearestEdge(&sea, &got), 0);
  // Mode 1 switches the search off.
  const auto& pts = listing.points.begin()->second;
  const VX_LOCATION_DATA onRoadNow = At(cells, tagPOINT{pts[0].first, pts[0].second});
  onRoad.SetMode(1);
  EXPECT_EQ(onRoad.MakePositionOnGraph(&onRoadNow, &got), 0);
}

}  // namespace
