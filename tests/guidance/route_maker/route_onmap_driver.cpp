// Makes route pieces with the route maker on a road-graph map our writer
// made, for the point pairs read from stdin, one a line in map units:
//   x1 y1 x2 y2
// and prints for each: whether a piece was made, both snapped end points
// (edge, position, directional, heading; on a junction one edge end there,
// position 0 or 255, directional 2), the records' covered length in
// map units, the piece's length in metres, metres per map unit, the edge
// count, the two points in degrees (latitude, longitude) and the piece's
// signed edges in route order. The route type (0 fastest, 1 shortest, 2
// shortest ignoring closures and banned turns) is the second argument. The networkx reference
// (route_onmap_reference.py) and the Routino one (route_routino_reference.py)
// check the figures.
// Arguments: MAP.vxmap ROUTE_TYPE
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MAP.vxmap ROUTE_TYPE\n", argv[0]);
    return 2;
  }
  VxRegisterRouterGraphs();
  VxMapCatalog maps(nullptr);
  const std::string path = argv[1];
  if (maps.AddMap(std::u16string(path.begin(), path.end()).c_str()) != 0) return 3;
  jRouMapCatalogAL catalog(&maps);
  jRouMapInfo* map = catalog.GetMapInfo(0);
  jRouterGraph* graph = map ? map->RouterGraph(0, 1) : nullptr;
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  if (!chart) return 3;
  graph->RouteParams().Get<c_rpar_routype>() = (unsigned char)std::atoi(argv[2]);
  jRouteParamUser params;
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  const double mpu = chart->MetersInMapUnit();
  double x1, y1, x2, y2;
  while (std::cin >> x1 >> y1 >> x2 >> y2) {
    jRouMakerPoint ends[2];
    jRouMaker::c_snapped snapped[2];
    const double xy[2][2] = {{x1, y1}, {x2, y2}};
    for (int k = 0; k < 2; ++k) {
      jFL g{0, 0};
      chart->map2geo(xy[k][0], xy[k][1], &g);
      ends[k].position = cGeoPoint(g.lat * 57.29577951308232, g.lon * 57.29577951308232);
      ends[k].mapIndex = ends[k].ownMapIndex = 0;
      // The snapping the maker does, asked again with the same arguments.
      jRouChartEdgeCacheRouGraph cache(catalog, 0, 0);
      jRouMaker::search_route_point(*chart, *graph->RouGraphInfo(), ends[k].position, false, nullptr,
                                    vx_unit::c_angle(), graph->ReRouteDistInMap(), DBL_MAX, cache, nullptr, false,
                                    snapped[k]);
    }
    jRcOnMap piece;
    const cGeoPoint from = ends[0].position, to = ends[1].position;
    const bool ok = maker.do_make_route_onmap(map, 0, ends[0], ends[1], 0, 0, 0, 0, false, false, piece, nullptr,
                                              false, false);
    unsigned long covered = 0;
    for (const jRouResData& r : piece.resData) covered += r.covered;
    std::printf("%d", ok ? 1 : 0);
    for (const auto& s : snapped) {
      if (s.junction.empty()) {
        std::printf(" %d %u %u %u", s.point.edge, s.point.position, s.point.directional, s.point.heading);
      } else {
        std::printf(" %d %u 2 0", s.junction[0].edge, s.junction[0].position);
      }
    }
    std::printf(" %lu %.3f %.9f %u %.8f %.8f %.8f %.8f", covered, piece.length.value, mpu, piece.edgeCount, from.lat,
                from.lon, to.lat, to.lon);
    for (int32_t e : piece.edges) std::printf(" %d", e);
    std::printf("\n");
  }
  return 0;
}
