// The route piece on one map: converter, map links and the lookup by leg.
#include "routing/route/route_on_map.h"

#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"

jRcOnMap::c_map2geo::c_map2geo(const VX_CELL_METRIC_INFO& m) : proj(false) {
  proj.SetMapProjection(m.originLon, m.originLat, m.stdLat, double(m.scale), double(m.unitsPerMetre));
}

jRcOnMap::jRcOnMap() = default;

jRouMapInfo* jRcOnMap::MapInfo() const { return m_catalog ? m_catalog->GetMapInfo(mapIndex) : nullptr; }

void jRcOnMap::SetProjData(const VX_CELL_METRIC_INFO& m) {
  metric = m;
  // A new converter is built instead of changing the old one, because copies of a piece share it:
  // the copies keep converting with the record they were given.
  m_map2geo = vx_shared_ptr<c_map2geo>(new c_map2geo(m));
}

void jRcOnMap::SetMapInfo(jRouMapCatalog* catalog, unsigned map, unsigned graphLevel) {
  // Stored before the lookups, so MapInfo() follows the new catalog and map even when no graph or
  // cell is found and the old converter remains.
  m_catalog = catalog;
  mapIndex = map;
  level = graphLevel;
  jRouMapInfo* info = catalog ? catalog->GetMapInfo(map) : nullptr;
  jRouterGraph* graph = info ? info->RouterGraph(graphLevel, 0) : nullptr;
  VxEnumDataCell* cell = GetCellContentEnumByRouterGraph(graph);
  VX_CELL_METRIC_INFO m;
  if (cell && cell->GetCellMetricInfo(&m)) m_map2geo = vx_shared_ptr<c_map2geo>(new c_map2geo(m));
}

// A piece whose leg was never set holds 0xFFFFFFFF in both fields, so asking for that pair returns
// the first such piece.
jRcOnMap* GetRomBySegNum(jRcSegmentCont& cont, unsigned segNo, unsigned segPart) {
  for (jRcOnMap& piece : cont) {
    if (piece.segNo == segNo && piece.segPart == segPart) return &piece;
  }
  return nullptr;
}
