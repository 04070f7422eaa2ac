// The route maker on one of the writer's road-graph maps, with the map's
// listing, route graph and chart, for the tests that make routes on real
// data and follow or compare them. Guidance tests.
#pragma once

#include <gtest/gtest.h>

#include "guidance/route_maker/route_maker_fixture.h"
#include "routing/graph/graph_services.h"
#include "routing/road_map_listing.h"

namespace vxtest {

struct MakerOnRoadMap {
  explicit MakerOnRoadMap(const RoadMap& road) : maps(road), catalog(&maps.catalog) {
    VxRegisterRouterGraphs();
    listing = ReadRoadListing(RoadMapBase(road) + "/roads.txt");
  }
  // Fails the test when the map, its graph or its chart is missing.
  void Open() {
    ASSERT_GE(maps.map, 0);
    m = unsigned(maps.map);
    map = catalog.GetMapInfo(m);
    ASSERT_NE(map, nullptr);
    graph = map->RouterGraph(0, 1);
    ASSERT_NE(graph, nullptr);
    chart = graph->GetRouterChart();
    ASSERT_NE(chart, nullptr);
  }
  // The piece between two points of the map.
  bool Route(const cGeoPoint& from, const cGeoPoint& to, jRcOnMap& piece, unsigned attempt) {
    jRouMakerPoint a, b;
    a.position = from;
    b.position = to;
    a.mapIndex = a.ownMapIndex = b.mapIndex = b.ownMapIndex = m;
    return maker.do_make_route_onmap(map, 0, a, b, m, m, attempt, 0, false, false, piece, nullptr, false, false);
  }
  cGeoPoint Geo(double x, double y) const {
    jFL g{0, 0};
    chart->map2geo(x, y, &g);
    return cGeoPoint(g.lat * 57.29577951308232, g.lon * 57.29577951308232);
  }

  RoadMapCatalog maps;
  jRouMapCatalogAL catalog;
  jRouteParamUser params;
  jRouMaker maker{catalog, nullptr, nullptr, params, nullptr, false};
  RoadListing listing;
  unsigned m = 0;
  jRouMapInfo* map = nullptr;
  jRouterGraph* graph = nullptr;
  jCtxChartBase* chart = nullptr;
};

}  // namespace vxtest
