// The route graph's updates: the closures for the user's road preferences
// over the freshly loaded (or reread) route index.
#include "route_params/route_params.h"
#include "routing/graph/router_graph.h"
#include "routing/index/lane_graph.h"

namespace {

constexpr uint8_t kPaidRoad = 0x10;
constexpr uint8_t kClosedByUpdates = 0x20;
constexpr unsigned kMarkerSideway = 2, kMarkerFuelStation = 16, kMarkerParking = 22;
constexpr unsigned kWayGroundRoad = 12;
constexpr unsigned kRouteTypeStraight = 2;

}  // namespace

// The update files of each kind are applied here once their loader is
// built; until then prodStream has nothing to be read into.
bool jRouterGraph::LoadUpdates(VxIo::CBinStream*) {
  vxchar path[jCtxChartBase::kPathSize] = {0};
  if (!m_chart || !m_chart->FilePath(path) || !path[0]) return false;
  // What the previous pass closed is undone by reading the files again.
  if (m_updatesApplied && !reload_data()) return false;
  jRgNdxXi* xi = GetRgNdxXi();
  jRgNdxCache* cache = m_cacheHolder.get();
  if (!xi || !cache) return false;
  m_updatesApplied = true;
  cache->PrepareNasty();
  if (m_params->Get<c_rpar_routype>() != kRouteTypeStraight) CloseForPreferences(*cache);
  xi->syncronize();
  return true;
}

// Both directions become no-way with their speeds kept, so they are nasty:
// a search shuns them but may still start or end on one.
void jRouterGraph::CloseForPreferences(jRgNdxCache& cache) {
  const bool paid = m_params->Get<c_rpar_use_paid_roads>();
  const bool sideWays = m_params->Get<c_rpar_use_side_ways>();
  const bool ground = m_params->Get<c_rpar_use_ground_roads>();
  for (uint32_t e = 1; e < cache.getAmEdge(); ++e) {
    const uint8_t flags = cache.EdgeCalc(e).flags;
    bool close = ((flags & kPaidRoad) && !paid) || (flags & kClosedByUpdates);
    if (!close) {
      if (const jRgNdxCacheEdgeExtra* x = cache.getExtra(e)) {
        const unsigned marker = x->Marker();
        close = marker == kMarkerParking || marker == kMarkerFuelStation || (marker == kMarkerSideway && !sideWays) ||
                (x->WayType() == kWayGroundRoad && !ground);
      }
    }
    if (close) {
      cache.setEdgeNoWay(int(e), true);
      cache.setEdgeNoWay(-int(e), true);
    }
  }
}
