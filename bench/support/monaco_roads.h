// The Monaco road map of the tests' build as the route benches take it: the
// map loaded into a route map catalog with its route graph and chart, the
// writer's listing, the lane graph with the peer's weights over it, and
// seeded points a few metres off its open roads.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "foundation/geometry/geo_point.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "support/lane_end_peer.h"
#include "support/lane_grid.h"

namespace vx_bench {

struct MonacoRoads {
  static constexpr double kOffset = 11;  // map units: 3 metres
  static constexpr double kDegreesPerRadian = 57.29577951308232;

  MonacoRoads() : lanes(std::string(VX_ROAD_MAPS) + "/monaco/", 122) {
    VxRegisterRouterGraphs();
    const std::string path = std::string(VX_ROAD_MAPS) + "/monaco.vxmap";
    if (maps.AddMap(std::u16string(path.begin(), path.end()).c_str()) != 0) return;
    catalog = new jRouMapCatalogAL(&maps);
    map = catalog->GetMapInfo(0);
    graph = map ? map->RouterGraph(0, 1) : nullptr;
    chart = graph ? graph->GetRouterChart() : nullptr;
    if (!chart) return;
    listing = vxtest::ReadRoadListing(std::string(VX_ROAD_MAPS) + "/monaco/roads.txt");
    loops = std::make_unique<c_graphdata_onndx_xi_speed_nojam>(lanes.xi(), *lanes.cache, jRgRouteParameters(), true, 0);
    peer = std::make_unique<LaneEnds>(*lanes.csr, *loops, lanes.xi().getAmEdge());
  }

  // A point up to kOffset off a random point of a random open edge, in
  // degrees; false when the edge drawn does not serve (draw again).
  bool NearRoad(std::mt19937& rng, cGeoPoint& out) const {
    std::uniform_real_distribution<double> off(-kOffset, kOffset), t(0, 1);
    const auto& e = listing.edges[rng() % listing.edges.size()];
    const auto found = listing.points.find(e.number);
    if (found == listing.points.end() || found->second.size() < 2 || !graph->IsEdgeOpen(int(e.number))) return false;
    const auto& pts = found->second;
    const size_t k = rng() % (pts.size() - 1);
    const double f = t(rng);
    const double x = pts[k].first + f * (pts[k + 1].first - pts[k].first) + off(rng);
    const double y = pts[k].second + f * (pts[k + 1].second - pts[k].second) + off(rng);
    jFL g{0, 0};
    chart->map2geo(x, y, &g);
    out = cGeoPoint(g.lat * kDegreesPerRadian, g.lon * kDegreesPerRadian);
    return true;
  }

  VxMapCatalog maps{nullptr};
  jRouMapCatalogAL* catalog = nullptr;
  jRouMapInfo* map = nullptr;
  jRouterGraph* graph = nullptr;
  jCtxChartBase* chart = nullptr;
  vxtest::RoadListing listing;
  LaneGrid lanes;
  std::unique_ptr<c_graphdata_onndx_xi_speed_nojam> loops;  // the lanes as loop removal reads them
  std::unique_ptr<LaneEnds> peer;
};

}  // namespace vx_bench
