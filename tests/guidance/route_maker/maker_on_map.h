// The route maker over one of the routing tests' road-graph maps: the map's
// catalog, main graph and listing, random points near its roads, and the
// snapping and search the rules give, run here for comparison. Test
// support.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/rou_graph_info.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "routing/snapping/nearest_edge.h"

namespace vxtest {

// With its coverage outline, when it has one.
inline int AddMap(VxMapCatalog& maps, const std::string& path) {
  const int at = maps.AddMap(std::u16string(path.begin(), path.end()).c_str());
  if (at >= 0) maps.LoadCoverageFile(uint32_t(at));
  return at;
}

// base: the map's path without ".vxmap"; its listing is base/roads.txt.
class MakerOnMap : public ::testing::Test {
 protected:
  explicit MakerOnMap(const std::string& base) : m_base(base) {}
  void SetUp() override {
    VxRegisterRouterGraphs();
    listing = vxtest::ReadRoadListing(m_base + "/roads.txt");
    ASSERT_GE(mapIndex, 0);
    map = catalog.GetMapInfo(unsigned(mapIndex));
    ASSERT_NE(map, nullptr);
    graph = map->RouterGraph(0, 1);
    ASSERT_NE(graph, nullptr);
    chart = graph->GetRouterChart();
    info = graph->RouGraphInfo();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(info, nullptr);
    mpu = chart->MetersInMapUnit();
  }

  cGeoPoint ToGeo(double x, double y) {
    jFL g{0, 0};
    EXPECT_TRUE(chart->map2geo(x, y, &g));
    return cGeoPoint(g.lat * 57.29577951308232, g.lon * 57.29577951308232);
  }
  // Part of the way along a random segment of a random edge, a little off it.
  cGeoPoint RandomPoint(std::mt19937& rng) {
    for (;;) {
      const auto& e = listing.edges[rng() % listing.edges.size()];
      const auto& pts = listing.points[e.number];
      if (pts.size() < 2) continue;
      const size_t k = rng() % (pts.size() - 1);
      const double t = (rng() % 1000) / 1000.0;
      return ToGeo(pts[k].first + t * (pts[k + 1].first - pts[k].first) + double(rng() % 7) - 3,
                   pts[k].second + t * (pts[k + 1].second - pts[k].second) + double(rng() % 7) - 3);
    }
  }
  cGeoPoint RandomPointAt(unsigned seed) {
    std::mt19937 rng(seed);
    return RandomPoint(rng);
  }
  jRouMakerPoint Point(const cGeoPoint& g, unsigned mapIndex) {
    jRouMakerPoint p;
    p.position = g;
    p.mapIndex = mapIndex;
    p.ownMapIndex = mapIndex;
    return p;
  }
  // The snapping as the rules give it: no course, the reroute radius first,
  // any distance, open edges of every way type but the unpaved ones.
  bool Snap(const cGeoPoint& g, jRgPoint& out, CPointOnEdgeInfoEx& on) {
    cDblPoint mp{0, 0};
    chart->geo2map(g.lat / 57.29577951308232, g.lon / 57.29577951308232, &mp);
    jRouChartEdgeCacheRouGraph cache(catalog, unsigned(mapIndex), 0);
    unsigned edge = 0;
    bool fw = false, bw = false;
    if (!GetNearestEdgeEx(*chart, *info, mp, vx_unit::c_angle(), graph->ReRouteDistInMap(), DBL_MAX, 0, 10.0, true,
                          false, cache, nullptr, edge, fw, bw, on, false))
      return false;
    out.edge = int(edge);
    out.position = on.edgeLength > 0 ? uint8_t(255 * (on.along / on.edgeLength)) : 0;
    out.directional = !(fw && bw);
    out.heading = fw && !bw;
    return true;
  }
  std::vector<int> Search(const jRgPoint& s, const jRgPoint& f) {
    jDijkstraResult out;
    graph->dijkstra_nn(1, &s, 1, &f, 0, nullptr, out);
    std::vector<int> edges;
    for (unsigned i = out.count; i-- > 0;) edges.push_back(out.records[i].edge);
    return edges;
  }
  // The edge's points from the listing in the direction it is run.
  std::vector<std::pair<int, int>> RunPoints(int edge) {
    std::vector<std::pair<int, int>> pts = listing.points[unsigned(std::abs(edge))];
    if (edge < 0) std::reverse(pts.begin(), pts.end());
    return pts;
  }

  std::string m_base;
  VxMapCatalog maps{nullptr};
  // Before the routing catalog, which takes the number of maps it sees.
  int mapIndex = AddMap(maps, m_base + ".vxmap");
  jRouMapCatalogAL catalog{&maps};
  jRouteParamUser params;
  jRouMaker maker{catalog, nullptr, nullptr, params, nullptr, false};
  vxtest::RoadListing listing;
  jRouMapInfo* map = nullptr;
  jRouterGraph* graph = nullptr;
  jCtxChartBase* chart = nullptr;
  CRouGraphInfo* info = nullptr;
  double mpu = 0;
};

}  // namespace vxtest
