// The route map catalog and map infos over the map catalog.
#include "routing/route/route_map_catalog.h"

#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"

namespace {

jRcMapInfo ReadMapInfo(VxMapCatalog* catalog, unsigned map) {
  const VxMapCtlgInfo ctlg = catalog->GetMapCtlgInfo(map);
  jRcMapInfo info;
  info.identity.uniqueId = ctlg.UniqueId();
  info.identity.version = uint16_t(ctlg.Version());
  info.identity.subversion = uint16_t(ctlg.SubVersion());
  info.identity.extra = ctlg.RouterEdgesNumber();
  info.mainScale = ctlg.MainScale();
  GEO_POINT lo, hi;
  // Passed as north, west, south, east from the low and high corners. A map without a frame keeps
  // the DBL_MAX default.
  if (ctlg.GeoFrame(&lo, &hi)) info.geoFrame = cGeoFrame(hi.lat, lo.lon, lo.lat, hi.lon);
  info.mapIndex = map;
  return info;
}

}  // namespace

// ---- map info ----

vx_shared_ptr<jRouEdgeGrid> jRouMapInfo::EdgeGrid(jCtxChartBase& chart) {
  // Slot 0 belongs to the main graph and slot 1 to any other level. A held grid that no longer
  // fits the chart is replaced, though whoever still shares the old one keeps it alive. A build
  // that gives null is tried again on the next call.
  vx_shared_ptr<jRouEdgeGrid>& held = m_edgeGrids[chart.GraphLevel() ? 1 : 0];
  if (!held.GetRef() || !held.GetRef()->fits(chart)) held = jRouEdgeGrid::Build(chart);
  return held;
}

jRouMapInfoAL::jRouMapInfoAL(VxMapCatalog* catalog, unsigned map)
    : m_catalog(catalog), m_coverage(catalog), m_info(ReadMapInfo(catalog, map)) {}

bool jRouMapInfoAL::IsGeoPointInside(const cGeoPoint& p) const {
  return m_coverage.IsInside(m_info.mapIndex, &p) != 0;
}

jRouterGraph* jRouMapInfoAL::RouterGraph(unsigned level, int create) {
  // The road-graph cache holds only route graphs: routing's factory makes them.
  return static_cast<jRouterGraph*>(m_catalog->GetRoadGraph(m_info.mapIndex, level == 0 ? 0 : 1, create));
}

// ---- catalog ----

vx_vector<jRgNdxIdentityData> jRouMapCatalog::IdentityDataVec() {
  // Maps without an info, such as switched-off ones, are skipped, so a place in the result is not
  // a map index: with map 1 of three switched off, entry 1 is map 2.
  vx_vector<jRgNdxIdentityData> out;
  const int n = GetMapsNumber();
  for (int i = 0; i < n; ++i) {
    if (jRouMapInfo* info = GetMapInfo(unsigned(i))) out.push_back(info->MapInfo().identity);
  }
  return out;
}

// Starts with one null slot per map; GetMapInfo fills a slot when its map is first asked for.
jRouMapCatalogAL::jRouMapCatalogAL(VxMapCatalog* catalog)
    : m_catalog(catalog), m_coverage(catalog), m_slots(catalog->GetMapsNumber(), nullptr) {}

jRouMapCatalogAL::~jRouMapCatalogAL() { dropSlots(); }

void jRouMapCatalogAL::dropSlots() {
  for (jRouMapInfoAL*& slot : m_slots) {
    delete slot;
    // The null matters to OnChangeMapCatalog, whose resize keeps the existing elements: a deleted
    // pointer left here would be handed out by GetMapInfo.
    slot = nullptr;
  }
}

void jRouMapCatalogAL::OnChangeMapCatalog() {
  // Dropped before the resize, since shrinking the vector first would lose the pointers past its
  // new end without deleting their infos.
  dropSlots();
  m_slots.resize(m_catalog->GetMapsNumber(), nullptr);
}

int jRouMapCatalogAL::GetMapsNumber() { return int(m_catalog->GetMapsNumber()); }

int jRouMapCatalogAL::GetMapIndexByGeoPoint(const cGeoPoint& p) {
  return m_catalog->PickUpProperCoverageForOnePoint(&p);
}

int jRouMapCatalogAL::GetMapIndexByGeoPointPair(const cGeoPoint& a, const cGeoPoint& b) {
  return m_catalog->PickUpProperCoverageForTwoPoints(&a, &b);
}

int jRouMapCatalogAL::GetMapIndexByGeoPointsArray(unsigned n, const cGeoPoint* points) {
  return m_catalog->PickUpProperCoverageForPointsArray(n, points);
}

int jRouMapCatalogAL::GetBestMapIndexByGeoPointsArray(const cGeoPoint* required, unsigned n,
                                                      const cGeoPoint* points) {
  return m_catalog->PickUpBestCoverageForPointsArray(required, n, points, nullptr);
}

jRouMapInfo* jRouMapCatalogAL::GetMapInfo(unsigned index) {
  // This is what -1, the index for no map, becomes as unsigned, so a failed lookup can be passed
  // straight in.
  if (index == 0xFFFFFFFF) return nullptr;
  if (index >= m_slots.size()) {
    trace("VIn");
    return nullptr;
  }
  // Asked on each call and before the slot is used: an info made earlier stays in its slot while
  // the map is off and is given out again once it is back on.
  if (!m_catalog->IsSwitchedOn(index)) return nullptr;
  if (!m_slots[index]) {
    // No memory for the info answers as no map, never as an exception.
    try {
      // The slot is assigned only after the constructor has finished, so a failure leaves it null
      // and a later call tries again.
      m_slots[index] = new jRouMapInfoAL(m_catalog, index);
    } catch (...) {
      VxRethrowUnlessNoMemory();
      return nullptr;
    }
  }
  return m_slots[index];
}

// ---- cell enumerators ----

VxEnumDataCell* GetCellContentEnumByRouChart(jCtxChartBase* chart) { return chart ? chart->CellEnum() : nullptr; }

// A null from any step is passed down the chain, so a graph or chart that cannot be had ends as a
// null enumerator.
VxEnumDataCell* GetCellContentEnumByRouterGraph(jRouterGraph* graph) {
  return graph ? GetCellContentEnumByRouChart(graph->GetRouterChart()) : nullptr;
}

VxEnumDataCell* GetCellContentEnumByRouMapInfo(jRouMapInfo* info, unsigned level) {
  return info ? GetCellContentEnumByRouterGraph(info->RouterGraph(level, 1)) : nullptr;
}
