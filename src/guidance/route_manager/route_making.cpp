// Making, remaking and dropping routes: when a make only redraws, what is
// handed on after one (route information, jam queries, the initial state),
// the user's settings, the bypass of the road ahead and the four drops.
#include <cstdio>

#include "foundation/diagnostics/trace.h"
#include "foundation/diagnostics/trace_timer.h"
#include "guidance/accessors/legend_access.h"
#include "guidance/route_info/route_info_manager.h"
#include "guidance/route_manager/route_manager_impl.h"
#include "guidance/track_match/rta_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/workspace/neighbour_services.h"
#include "routing/graph/router_graph.h"
#include "routing/jams/jam_manager.h"
#include "routing/route/route_map_catalog.h"

namespace {
// A piece without edges counts as no route.
bool HoldsRoute(const jRcOnMap* piece) { return piece && !piece->edges.empty(); }
}  // namespace

void CRouteManagerImpl::AllowToMakeRoute() {
  const bool before = m_makeAllowed;
  m_makeAllowed = true;
  // Only the first permission kicks the notifiers, and only while the route set is empty;
  // otherwise MakeRoute queries the jams itself.
  if (!before && m_jams && m_maker->IsRouteSetEmpty()) m_jams->KickNotifiers(nullptr);
}

void CRouteManagerImpl::SetRouteSet(IRouteSet* set) {
  m_maker->SetRouteSet(set);
  make_route(jRouMaker::kRoutePointsChanged, nullptr);
}

// Makes the route and hands the result on; true when the part still to be driven begins with a
// piece that has edges. Without permission it only redraws and still returns true, so true alone
// does not prove that a route exists.
bool CRouteManagerImpl::MakeRoute(uint32_t reason, const CRouteCarPos* pos) {
  if (!m_makeAllowed) {
    InvalidateScreen();
    return true;
  }
  drop(m_legend);
  char name[32];
  std::snprintf(name, sizeof name, "make route: %u", reason);
  vx_trace_time_raii timer(name, m_logParams.Get<c_rlog_mrt_ticks>(), false);
  m_messager.ClearRouteInfo();
  m_maker->MakeRoute(jRouMaker::EMakeRouteReason(reason), pos ? pos : m_lastOnRoutePos);
  if (reason != jRouMaker::kAllJamsProcessed) m_remakeDelay.SetStartTick(m_curTick);
  if (m_jams) {
    unsigned maps[2];
    // At most two maps are asked for. The query goes out even when n is 0, but maps[0] is read
    // only when n shows that it was filled.
    const unsigned n = m_maker->GetMapIndexArray(2, maps);
    m_jams->QueryJam(CJamManager::kSourceRoute, n, maps);
    if (n) m_jams->SetMapForDraw(maps[0]);
  }
  release_router_graphs(false);
  if (HoldsRoute(m_maker->RouSegContCalc()->GetFirstSegment())) {
    CalcInitialState(false);
    InvalidateScreen();
    return true;
  }
  // Nothing to drive: the messager and the analysis get empty route information, so neither goes
  // on working from the previous route.
  m_curEdge = 0;
  m_routeInfo = vx_shared_ptr<CRsInfoData>(new CRsInfoData());
  m_messager.SetRouteInfoData(m_routeInfo, 0xFFFFFFFF, m_maker->GetPolyRouteInfo());
  if (m_analysis) m_analysis->SetRouteInfo(vx_shared_ptr<CRsInfoData>(new CRsInfoData()));
  InvalidateScreen();
  return false;
}

// Starts guidance afresh on the first piece still to be driven. The approach detector is off
// meanwhile, so Approached cannot report an arrival during DoCalcStateOnRoute, and Enable at the
// end disarms it as well. With no piece left, empty information is handed on and the detector
// stays off.
void CRouteManagerImpl::CalcInitialState(bool afterDrop) {
  if (m_approach) m_approach->Disable();
  const jRouMakerSegmentContainer& calc = *m_maker->RouSegContCalc();
  const jRcOnMap* first = calc.GetFirstSegment();
  if (!first) {
    const vx_shared_ptr<CRsInfoData> empty(new CRsInfoData());
    if (m_analysis) m_analysis->SetRouteInfo(empty);
    jRcPolyRouteInfo none;
    none.clear();
    m_messager.SetRouteInfoData(empty, 0xFFFFFFFF, none);
    return;
  }
  m_carInMap.Start(first->MapInfo(), first->level, first->start.point);
  CRsInfoManager info;
  if (info.Make(*first, calc.SegmentsCount() > 1 ? calc.GetSegment(1) : nullptr)) m_routeInfo = info.Data();
  m_messager.SetRouteInfoData(m_routeInfo, unsigned(m_maker->RouSegContDraw()->GetIndex(first)),
                              m_maker->GetPolyRouteInfo());
  RenewRtaManager(first->mapIndex, first->level);
  if (m_analysis) m_analysis->SetRouteInfo(m_routeInfo);
  if (m_lastPos) {
    CRouteCarPos pos = *m_lastPos;
    // After a drop the car is taken to stand at the start of the new first piece; only the
    // simulated mark comes from the last position. The work is done on a copy, so m_lastPos keeps
    // its value.
    if (afterDrop) {
      pos = CRouteCarPos();
      pos.point = first->start.edgePoint;
      pos.hdop = 3;
      pos.simulated = m_lastPos->simulated;
    }
    DoCalcStateOnRoute(pos, false, false);
  }
  if (m_approach) m_approach->Enable();
}

// SetRouteSettings asks this twice, for reloading the graphs' updates and for the remake, so a
// setting added here takes effect in both.
bool CRouteManagerImpl::roadsChanged(const CRouteSettings& a, const CRouteSettings& b) const {
  return a.routype != b.routype || a.use_paid_roads != b.use_paid_roads ||
         a.use_ground_roads != b.use_ground_roads || a.use_side_ways != b.use_side_ways ||
         a.use_limits != b.use_limits;
}

void CRouteManagerImpl::SetRouteSettings(const CRouteSettings& now) {
  if (!now.is_valid()) return;
  // Read before ToParams overwrites the parameters, as the tests below compare old with new.
  const CRouteSettings old = CRouteSettings::FromParams(m_params());
  now.ToParams(m_params());
  if (m_jams) m_jams->SetPlayWave(now.say_jam_update_error ? m_player : nullptr);
  if (now.xte_met != old.xte_met) create_appr_to_pos();
  // Route type 2 keeps its 5 m even when only other settings change: the
  // record's distance was just written over it.
  m_params().Get<c_rpar_xte_met>() = now.routype == 2 ? 5 : now.xte_met;
  if ((now.routype != old.routype || now.xte_met != old.xte_met) && m_analysis)
    m_analysis->SetXteDist(vx_unit::c_dist(double(m_params().Get<c_rpar_xte_met>())));
  if (roadsChanged(now, old))
    for (int m = m_routeCatalog->GetMapsNumber() - 1; m >= 0; --m)
      if (jRouterGraph* g = GetRouterGraph(unsigned(m), 0)) {
        g->LoadUpdates(nullptr);
        if (m_jams) m_jams->KickNotifiers(nullptr);
      }
  if (now.detailed_route != old.detailed_route) m_maker->SetDetailedRoute(now.detailed_route != 0);
  m_messager.SetWarnSec(now.warn_sec);
  m_messager.SetWarnDist(now.warn_short_dist != 0, now.warn_long_dist != 0, now.warn_long_dist_periodic != 0);
  const bool remake = roadsChanged(now, old) || now.smooth_route != old.smooth_route ||
                      now.avoid_turns != old.avoid_turns || now.use_yards != old.use_yards ||
                      now.detailed_route != old.detailed_route || now.check_two_way != old.check_two_way ||
                      now.allow_uturn != old.allow_uturn;
  // Comes last, so that the make finds the new parameters, reloaded updates and detail switch in
  // place. A change of warnings or xte_met alone makes no new route.
  if (remake) make_route(jRouMaker::kSettingsChanged, nullptr);
}

void CRouteManagerImpl::Bypass() {
  const jRcOnMap* first = m_maker->RouSegContCalc()->GetFirstSegment();
  jRouterGraph* graph = first && m_curEdge ? GetOrCreateRouterGraph(first->MapInfo(), first->level) : nullptr;
  if (!graph || !m_routeInfo.GetRef()) return;
  const unsigned at = m_messager.State().CurEdgeCross();
  if (at == VX_NO_CROSS) return;
  const size_t count = first->edges.size();
  if (at >= count) {
    trace("VIn");
    return;
  }
  vx_vector<int> edges;
  double left = graph->meters2map(1000.0);
  // Tested before an edge is added, so the edge that uses up the distance is still taken: if 1000
  // m gives left as 1000 and the lengths are 400, 500 and 300, left falls to 600, 100 and -200 and
  // three edges go in. An edge without resData counts as length 0.
  for (size_t i = at + 1; i < count && left >= 0; ++i) {
    edges.push_back(first->edges[i]);
    left -= i < first->resData.size() ? double(first->resData[i].length) : 0.0;
  }
  // Empty when the current edge is the piece's last; the route then stays as it is.
  if (edges.empty()) return;
  graph->Bypass(edges.data(), unsigned(edges.size()));
  make_route(jRouMaker::kBypassSet, nullptr);
}

// The drops share one order: the legend goes first, then the maker cuts the route, then
// CalcInitialState restarts on what remains.
void CRouteManagerImpl::DropRoute() {
  drop(m_legend);
  m_maker->DropRoute();
  CalcInitialState(true);
}

void CRouteManagerImpl::DropRouteHead() {
  drop(m_legend);
  m_maker->DropRouteHead(m_lastPos);
  CalcInitialState(true);
}

void CRouteManagerImpl::DropRouteOnYardGate() {
  drop(m_legend);
  m_maker->DropRouteOnYardGate(m_lastPos);
  CalcInitialState(true);
}

void CRouteManagerImpl::DropRouteOnChangeMap() {
  drop(m_legend);
  m_maker->DropRouteOnChangeMap(m_lastPos);
  CalcInitialState(true);
}

void CRouteManagerImpl::arrived(const jRcOnMap& first) {
  switch (first.finishKind) {
    case 0:
      // The finish point is read before the drop, because first may lie in the route that the drop
      // changes.
      if (m_markers) m_markers->SetMarker(first.finish.point, u"@finish", true);
      DropRoute();
      break;
    case 1:
      if (m_markers) m_markers->SetMarker(first.finish.point, u"@stopover", true);
      DropRouteHead();
      break;
    case 2:
      // The route stays; only further approach reports are stopped.
      if (m_approach) m_approach->Disable();
      break;
    case 3: DropRouteOnYardGate(); break;
    default: break;
  }
}
