// The route graph's updates: the update files of each kind applied to the
// freshly loaded (or reread) route index, then the closures for the user's
// road preferences.
#include "route_params/route_params.h"
#include "routing/graph/router_graph.h"
#include "routing/index/lane_graph.h"
#include "routing/index/route_update.h"

namespace {

constexpr uint8_t kPaidRoad = 0x10;
constexpr uint8_t kClosedByUpdates = 0x20;
constexpr unsigned kMarkerSideway = 2, kMarkerFuelStation = 16, kMarkerParking = 22;
constexpr unsigned kWayGroundRoad = 12;
constexpr unsigned kRouteTypeStraight = 2;

}  // namespace

bool jRouterGraph::LoadUpdates(VxIo::CBinStream* prodStream) {
  vxchar path[jCtxChartBase::kPathSize] = {0};
  if (!m_chart || !m_chart->FilePath(path) || !path[0]) return false;
  // What the previous pass changed is undone by reading the files again.
  if (m_updatesApplied && !reload_data()) return false;
  jRgNdxXi* xi = GetRgNdxXi();
  jRgNdxCache* cache = m_cacheHolder.get();
  if (!xi || !cache) return false;
  for (const vxchar* kind : {u"prod", u"limits", u"user"}) {
    const bool prod = kind[0] == u'p';
    if (kind[0] == u'l' && !m_params->Get<c_rpar_use_limits>()) continue;
    VxRouteUpdateInfo info;
    bool applied = false;
    if (prod && prodStream) {
      applied = VxLoadRouteUpdate(*prodStream, m_identity, true, *cache, *xi, info);
    } else {
      VxIo::CBinStreamFile file(nullptr, false);
      applied = VxRouteUpdateOpenFileBinStream(false, path, kind, file, VxIo::kRead) &&
                VxLoadRouteUpdate(file, m_identity, true, *cache, *xi, info);
    }
    if (applied && prod) m_prodStamp = info.stamp;
  }
  m_updatesApplied = true;
  cache->PrepareNasty();
  if (m_params->Get<c_rpar_routype>() != kRouteTypeStraight) CloseForPreferences(*cache);
  xi->syncronize();
  return true;
}

bool jRouterGraph::LoadProdUpdates(VxIo::CBinStream& stream) {
  if (m_prodStamp != 0) {
    unsigned start = 0;
    VxRouteUpdateInfo head;
    const bool read = stream.GetCurPos(start) && VxLoadRouteUpdateHeader(stream, head);
    if (!stream.SetCurPos(start) || !read || head.stamp == m_prodStamp) return false;
  }
  return LoadUpdates(&stream);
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
