// The route manager between the jam manager and the route graphs (jams and
// route-index updates installed, the route made again once every map is
// processed, each map's index and jam data, the route's edges), and the
// source of the traffic-report queue (the analysis' passages and answers).
#include "foundation/diagnostics/trace.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "guidance/route_manager/route_manager_impl.h"
#include "guidance/track_match/rta_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "guidance/accessors/draw_geometry.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"

// Log records carry this id in place of the map's index.
uint32_t CRouteManagerImpl::uniqueId(unsigned map) { return m_catalog.GetMapCtlgInfo(map).UniqueId(); }

// Until making is allowed nothing of the jam manager reaches the graphs or
// the log.
void CRouteManagerImpl::JmnRefreshUpdate(unsigned map, uint32_t size, const void* data) {
  if (!m_makeAllowed) return;
  try {
    // Logged before it is applied, so the record does not depend on whether the graph takes the
    // update.
    save_into_log(kRlogUpdate, uniqueId(map), data, size);
    jRouteGraphOwner::JmnRefreshUpdate(map, size, data);
  } catch (...) {
    SetExceptionString("JmnRefreshUpdate");
  }
}

void CRouteManagerImpl::JmnRefreshJams(unsigned map, uint32_t size, const void* data, uint32_t kind,
                                       unsigned char yardSpeed, double time, bool flag) {
  if (!m_makeAllowed) return;
  try {
    const double now = GetCurrentDoubleTimeUtc();
    save_into_log(kRlogJams, [&](VxIo::CBinStream& s) {
      VxIo::WriteLE(s, uniqueId(map), 4);
      VxIo::WriteLE(s, kind, 4);
      s << time;
      VxIo::WriteLE(s, flag ? 1 : 0, 1);
      s << now;
      // The block is left out when there is no data, so such a record ends with the current time.
      if (data && size) WriteRouteLogBlock(s, data, size);
    });
    jRouteGraphOwner::JmnRefreshJams(map, size, data, kind, yardSpeed, time, flag);
    // Only the level 1 graph takes the yard speed; when there is none the value is simply not
    // passed on.
    if (jRouterGraph* yard = GetRouterGraph(map, 1)) yard->SetYardSpeedKmh(yardSpeed);
  } catch (...) {
    SetExceptionString("JmnRefreshJams");
  }
}

void CRouteManagerImpl::JmnClearJams(unsigned map) {
  if (!m_makeAllowed) return;
  try {
    save_into_log(kRlogClearJams, uniqueId(map), nullptr, 0);
    jRouteGraphOwner::JmnClearJams(map);
  } catch (...) {
    SetExceptionString("JmnClearJams");
  }
}

void CRouteManagerImpl::JmnAllMapsProceeded() {
  if (!m_makeAllowed) return;
  try {
    save_into_log(kRlogAllMaps, [](VxIo::CBinStream& s) { VxIo::WriteLE(s, 0, 1); });
    // In MakeRoute this is the one reason that does not restart m_remakeDelay.
    make_route(jRouMaker::kAllJamsProcessed, nullptr);
  } catch (...) {
    SetExceptionString("JmnAllMapsProceeded");
  }
}

CJamManConverter::c_ndx_jam_data CRouteManagerImpl::JmnGetNdxJamData(unsigned map) {
  c_ndx_jam_data out;
  try {
    // With a non-empty route set only GetRouterGraph is asked, and a null graph gives an empty
    // answer. Without a maker, or with an empty set, the call that may create the graph is used.
    jRouterGraph* g = m_maker && !m_maker->IsRouteSetEmpty() ? GetRouterGraph(map, 0) : GetOrCreateRouterGraph(map, 0);
    if (!g) return out;
    out.ndx = g->RgNdx();
    out.jams = g->JamDataAccessIFace();
    jCtxChartBase* chart = g->GetRouterChart();
    out.leftTraffic = chart && chart->isLeftTraffic();
  } catch (...) {
    SetExceptionString("JmnGetNdxJamData");
    // A fresh value, so that fields filled before the exception do not go out half done.
    return c_ndx_jam_data();
  }
  return out;
}

// The bits are sized from the map's record before any is set, with room
// for edge numbers 1 to the count; a part counting more edges than its
// piece holds is cut to the piece's edges.
void CRouteManagerImpl::JmnFillRouteFlagVec(unsigned map, vx_bool_array& flags) {
  try {
    if (!IsRoute()) {
      flags.resize(0);
      return;
    }
    jRouMapInfo* info = m_routeCatalog->GetMapInfo(map);
    const uint32_t edges = info ? info->MapInfo().identity.extra : 0;
    // A count above the limit, or a count of 0, leaves flags at the size it came with; the bits
    // are then set only as far as that size reaches.
    if (edges > 0xFFFFFE)
      trace("VIn");
    else if (edges > 0)
      flags.resize(edges + 1);
    if (flags.size() == 0) return;
    const jRouMakerSegmentContainer& drawn = *m_maker->RouSegContDraw();
    for (int part = int(m_geometry->GetPartsCount()) - 1; part >= 0; --part) {
      VxRouteGeometry::c_part_info p;
      if (!m_geometry->GetPartInfo(unsigned(part), &p, nullptr) || p.map != map) continue;
      // The geometry's part number serves as the index into the drawn pieces, so both have to
      // describe the same route.
      const jRcOnMap* piece = drawn.GetSegment(unsigned(part));
      if (!piece || piece->level != 0 || piece->edges.empty()) continue;
      for (size_t i = std::min<size_t>(p.edges, piece->edges.size()); i-- > 0;) {
        // The sign is dropped: edges 17 and -17 set the same bit.
        const uint32_t e = uint32_t(piece->edges[i] < 0 ? -piece->edges[i] : piece->edges[i]);
        if (e < flags.size())
          flags.set_value(e);
        else
          trace("VIn");
      }
    }
  } catch (...) {
    SetExceptionString("JmnFillRouteFlagVec");
  }
}

// Drains the analysis: GetResData is called until it gives false. If the map's identity cannot be
// had, the function returns before taking any result.
void CRouteManagerImpl::append_tari_data(vx_vector<CSrvProtTrafficAri::c_ari>& records) {
  try {
    jRgNdxIdentityData id;
    if (!m_analysis || !m_analysis->GetRtaChartInfo().CtxChart()->MakeIdentityData(id)) return;
    const uint32_t now = uint32_t(getLocalTime());
    const uint32_t tick = VXGetTickCount();
    CRtaResData r;
    while (m_analysis->GetResData(r)) {
      CSrvProtTrafficAri::c_ari a;
      a.map_id = id.uniqueId;
      a.map_version = id.version;
      a.map_subversion = id.subversion;
      a.edge = r.edge;
      if (r.is_jam_answer()) {
        // A jam answer gets only the map, the edge and the time of this call; value, end and
        // percentages are left as constructed.
        a.start_time = now;
      } else {
        a.value = r.value;
        // Ticks in milliseconds become local seconds by their age, rounded to the nearest second.
        // With tick 100000, a start of 87600 is 12400 old and gives now - 12; an end of 95400 is
        // 4600 old and gives now - 5.
        a.start_time = now - (tick - r.start + 500) / 1000;
        a.end_time = now - (tick - r.end + 500) / 1000;
        // A passage whose ends round to the same second has no duration left and is dropped: ages
        // of 5100 and 4800 both give 5.
        if (a.start_time == a.end_time) continue;
        a.covered_percent = uint8_t(r.end_percent - r.start_percent);
        a.start_percent = r.start_percent;
      }
      records.push_back(a);
    }
  } catch (...) {
    SetExceptionString("append_tari_data");
  }
}
