// The route accessors over routes the route maker makes on the writer's
// Monaco map between random points: the on-route flag of exactly the
// route's edges, and the drawing parts giving each piece's edges and
// polyline with end records that locate the snapped points on the edges'
// own points from the writer's listing. Map data © OpenStreetMap
// contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "guidance/accessors/draw_geometry.h"
#include "guidance/accessors/route_edges_info.h"
#include "guidance/route_maker/route_maker_fixture.h"
#include "routing/graph/graph_services.h"
#include "routing/road_map_listing.h"

namespace {

constexpr double kDegrees = 57.29577951308232;

class MonacoRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterRouterGraphs();
    listing = vxtest::ReadRoadListing(vxtest::RoadMapBase({"monaco", 122}) + "/roads.txt");
    ASSERT_GE(maps.map, 0);
    m = unsigned(maps.map);
    jRouMapInfo* map = catalog.GetMapInfo(m);
    ASSERT_NE(map, nullptr);
    graph = map->RouterGraph(0, 1);
    ASSERT_NE(graph, nullptr);
    chart = graph->GetRouterChart();
    ASSERT_NE(chart, nullptr);
    // Pieces between random points put in place as the maker's route.
    std::mt19937 rng(77);
    jRcSegmentCont& route = jRouMakerProbe::Route(maker);
    for (unsigned tries = 0; route.size() < 8 && tries < 40; ++tries) {
      jRouMakerPoint a = Point(RandomPoint(rng)), b = Point(RandomPoint(rng));
      jRcOnMap piece;
      if (maker.do_make_route_onmap(map, 0, a, b, m, m, tries, 0, false, false, piece, nullptr, false, false) &&
          piece.edges.size() >= 2)
        route.push_back(piece);
    }
    ASSERT_EQ(route.size(), 8u);
    maker.initialize_rg(m, 0);
    maker.recalc_mapdata_cont();
  }
  // Part of the way along a random segment of a random edge, a little off it.
  cGeoPoint RandomPoint(std::mt19937& rng) {
    for (;;) {
      const auto& e = listing.edges[rng() % listing.edges.size()];
      const auto& pts = listing.points[e.number];
      if (pts.size() < 2) continue;
      const size_t k = rng() % (pts.size() - 1);
      const double t = (rng() % 1000) / 1000.0;
      jFL g{0, 0};
      chart->map2geo(pts[k].first + t * (pts[k + 1].first - pts[k].first) + double(rng() % 5) - 2,
                     pts[k].second + t * (pts[k + 1].second - pts[k].second) + double(rng() % 5) - 2, &g);
      return cGeoPoint(g.lat * kDegrees, g.lon * kDegrees);
    }
  }
  jRouMakerPoint Point(const cGeoPoint& g) const {
    jRouMakerPoint p;
    p.position = g;
    p.mapIndex = p.ownMapIndex = m;
    return p;
  }
  // Where an end record puts its point: its segment of the edge's own
  // points (in stored order) at its fraction.
  void ExpectOnEdge(const VxRouteGeometry::c_point_info& end, unsigned edge, const jXY& snapped, const char* what) {
    const auto& pts = listing.points[edge];
    ASSERT_LT(end.segment + 1, pts.size()) << what;
    const double f = end.fraction / 4294967295.0;
    const auto& a = pts[end.segment];
    const auto& b = pts[end.segment + 1];
    EXPECT_NEAR(a.first + f * (b.first - a.first), snapped.x, 1.5) << what << " on edge " << edge;
    EXPECT_NEAR(a.second + f * (b.second - a.second), snapped.y, 1.5) << what << " on edge " << edge;
    EXPECT_NEAR(end.edgePoint.x, snapped.x, 1.5) << what;
    EXPECT_NEAR(end.edgePoint.y, snapped.y, 1.5) << what;
  }

  vxtest::RoadMapCatalog maps{{"monaco", 122}};
  jRouMapCatalogAL catalog{&maps.catalog};
  jRouteParamUser params;
  jRouMaker maker{catalog, nullptr, nullptr, params, nullptr, false};
  vxtest::RoadListing listing;
  unsigned m = 0;
  jRouterGraph* graph = nullptr;
  jCtxChartBase* chart = nullptr;
};

TEST_F(MonacoRoutes, TheOnRouteFlagIsSetForExactlyTheRoutesEdges) {
  std::set<unsigned> used;
  for (const jRcOnMap& piece : jRouMakerProbe::Route(maker))
    for (int e : piece.edges) used.insert(unsigned(std::abs(e)));
  VxRouteEdgesInfo* info = maker.RouteEdgesInfo(m, 0, true);
  ASSERT_NE(info, nullptr);
  unsigned flagged = 0;
  for (const vxtest::RoadListing::Edge& e : listing.edges) {
    CRouEdgeInfo out;
    out.onRoute = !used.count(e.number);
    ASSERT_TRUE(info->GetEdgeInfo(e.number, out)) << e.number;
    EXPECT_EQ(out.onRoute, used.count(e.number) == 1) << e.number;
    flagged += out.onRoute;
  }
  EXPECT_EQ(flagged, used.size());
  EXPECT_GT(used.size(), 20u);
}

TEST_F(MonacoRoutes, EachPartGivesItsPiecesEdgesPolylineAndSnappedEnds) {
  jRouAccDrawGeometry geometry(maker);
  const jRcSegmentCont& route = jRouMakerProbe::Route(maker);
  ASSERT_EQ(geometry.GetPartsCount(), route.size());
  unsigned part = 0;
  for (const jRcOnMap& piece : route) {
    SCOPED_TRACE(testing::Message() << "part " << part);
    const int* ids = nullptr;
    VxRouteGeometry::c_point_info start, finish;
    ASSERT_TRUE(geometry.GetPartEdgeArray(part, &ids, &start, &finish));
    EXPECT_EQ(std::vector<int>(ids, ids + piece.edges.size()), std::vector<int>(piece.edges.begin(), piece.edges.end()));
    unsigned count = 0;
    const tagPOINT* points = nullptr;
    ASSERT_TRUE(geometry.GetPartPoints(part, nullptr, &count, &points, nullptr, nullptr));
    ASSERT_EQ(count, piece.points.size());
    ASSERT_GE(count, 2u);
    // The polyline runs from the snapped start along the edges' own points.
    const jXY first{points[0].x, points[0].y}, last{points[count - 1].x, points[count - 1].y};
    ExpectOnEdge(start, unsigned(std::abs(piece.edges.front())), first, "start");
    ExpectOnEdge(finish, unsigned(std::abs(piece.edges.back())), last, "finish");
    const auto& inner = listing.points[unsigned(std::abs(piece.edges[1]))];
    const size_t at = piece.pointIndexes[1];
    const size_t k = piece.edges[1] > 0 ? 0 : inner.size() - 1;
    EXPECT_EQ(points[at].x, inner[k].first);
    EXPECT_EQ(points[at].y, inner[k].second);
    ++part;
  }
}

}  // namespace
