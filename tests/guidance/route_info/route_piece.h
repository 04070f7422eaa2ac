// A route piece on one of the writer's road-graph maps, as the route maker
// would hand it over: the signed edges in travel order with their search
// records (whole edges at the index's speed), the polyline with its heights,
// the streets (the road object of an edge standing in for its street), the
// map's catalog and the unit converter.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "route_params/route_params.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/index/ndx_base.h"
#include "routing/route/route_map_catalog.h"
#include "routing/route/route_on_map.h"

namespace route_piece {

// One writer map opened for routing.
class Map {
 public:
  explicit Map(const std::string& path) : m_catalog(nullptr) {
    VxRegisterRouterGraphs();
    m_index = m_catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
    if (m_index >= 0) m_routeCatalog.reset(new jRouMapCatalogAL(&m_catalog));
  }
  bool ok() const { return m_index >= 0 && graph(); }
  unsigned index() const { return unsigned(m_index); }
  jRouMapCatalog& catalog() const { return *m_routeCatalog; }
  jRouterGraph* graph() const {
    jRouMapInfo* info = m_routeCatalog ? m_routeCatalog->GetMapInfo(unsigned(m_index)) : nullptr;
    return info ? info->RouterGraph(0, 1) : nullptr;
  }

  // The piece over `edges`; records made as whole edges when none are given.
  jRcOnMap Piece(const std::vector<int>& edges, const std::vector<jRouResData>* records = nullptr) const {
    jRouterGraph& g = *graph();
    jCtxChartBase& chart = *g.GetRouterChart();
    jRcOnMap p;
    p.mapIndex = index();
    VX_CELL_METRIC_INFO metric;
    if (VxEnumDataCell* cell = chart.CellEnum()) cell->GetCellMetricInfo(&metric);
    p.SetProjData(metric);
    p.SetMapInfo(m_routeCatalog.get(), index(), 0);
    for (size_t i = 0; i < edges.size(); ++i) {
      const int e = edges[i];
      p.edges.push_back(e);
      p.resData.push_back(records ? (*records)[i] : Whole(g, e));
      AddPoints(chart, e, p);
      AddName(chart, e, p.resData.back().fe, p);
    }
    p.edgeCount = uint32_t(edges.size());
    return p;
  }

  // The best route between two edges (from the start of `from` to the end
  // of `to`), in travel order; empty when there is none.
  std::vector<jRouResData> Route(int from, int to) const {
    jRgPoint s, f;
    s.edge = std::abs(from);
    s.position = from > 0 ? 0 : 255;
    s.directional = 1;
    s.heading = from > 0;
    f.edge = std::abs(to);
    f.position = to > 0 ? 255 : 0;
    f.directional = 1;
    f.heading = to > 0;
    jDijkstraResult out;
    graph()->dijkstra_nn(1, &s, 1, &f, 0, nullptr, out);
    std::vector<jRouResData> r;
    for (unsigned i = out.count; i-- > 0;) r.push_back(out.records[i]);
    return r;
  }

 private:
  static jRouResData Whole(jRouterGraph& g, int e) {
    jRouResData r;
    r.edge = e;
    r.fe = g.NdxCache() ? g.NdxCache()->edge2fe(unsigned(std::abs(e))) : 0;
    r.length = r.covered = g.RgNdx() ? g.RgNdx()->getEdgeLength(unsigned(std::abs(e))) : 0;
    r.speed = g.NdxCache() ? g.NdxCache()->getEdgeSpeed(e) / 3.6 : 0;
    return r;
  }
  static void AddPoints(jCtxChartBase& chart, int e, jRcOnMap& p) {
    const jCcPnts pts(chart, unsigned(std::abs(e)), true);
    p.pointIndexes.push_back(uint32_t(p.points.size()));
    for (unsigned k = 0; k < pts.count(); ++k) {
      const unsigned i = e > 0 ? k : pts.count() - 1 - k;
      p.points.push_back(pts[i]);
      p.heights.push_back(pts.heights() ? pts.heights()[i] : 0);
    }
  }
  // The chart's street, else (the maps' street index is not read yet) the
  // road object of the edge standing in for its street.
  static void AddName(jCtxChartBase& chart, int e, uint32_t object, jRcOnMap& p) {
    vx_wstring name = chart.StreetName(unsigned(std::abs(e)));
    if (name.empty() && object) {
      const std::string text = "road " + std::to_string(object);
      name.assign(text.begin(), text.end());
    }
    if (name.empty()) {
      p.nameIndexes.push_back(0xFFFF);
      return;
    }
    size_t k = 0;
    while (k < p.streetNames.size() && p.streetNames[k] != name) ++k;
    if (k == p.streetNames.size()) p.streetNames.push_back(name);
    p.nameIndexes.push_back(uint16_t(k));
  }

  VxMapCatalog m_catalog;
  int m_index = -1;
  std::unique_ptr<jRouMapCatalogAL> m_routeCatalog;
};

}  // namespace route_piece
