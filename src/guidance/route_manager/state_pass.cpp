// The state on the route for each car position: full and light passes, the
// first-fix delay, the remakes when the car is off the route, on a more
// detailed map or off the route's map, the position fed to the analysis and
// placed for the messager, and the arrival at the end of the first piece.
#include <cmath>

#include "foundation/diagnostics/trace_timer.h"
#include "guidance/route_manager/route_manager_impl.h"
#include "guidance/track_match/rta_manager.h"
#include "routing/graph/router_graph.h"
#include "routing/jams/jam_manager.h"
#include "routing/route/route_map_catalog.h"

namespace {
// Counted from the last full pass: after one at tick 10000, a pass at 10949 is light and one at
// 10950 is full.
constexpr uint32_t kLightPassMs = 949;
// Not an edge number: the analysis answers it in the edge's place when the map's other level
// should be used.
constexpr int32_t kOtherGraph = 0x7FFFFFFF;

// Not a number counts as not below the bound.
bool Usable(const CRouteCarPos& p) { return p.point.lat < DBL_MAX && p.point.lon < DBL_MAX; }

// A course of -7200 or less and a negative speed both go in as -1e10, one marker for values that
// cannot be used; a course of -7199 passes unchanged.
CRtaInData AnalysisInput(const CRouteCarPos& p, uint32_t tick) {
  CRtaInData in;
  in.geo = cGeoPoint(p.point);
  in.geo2 = cGeoPoint(p.fix);
  in.course = p.course <= -7200 ? -1e10 : p.course;
  in.speed = p.speed < 0 ? -1e10 : p.speed;
  in.hdop10 = double(p.hdop);
  in.stop = p.stop;
  in.count = p.count;
  in.tick = tick;
  return in;
}
}  // namespace

// The slot owns its copy: it is allocated on first use, overwritten afterwards, and null again
// once dropped.
void CRouteManagerImpl::set_car_pos(const CRouteCarPos& pos, CRouteCarPos*& slot) {
  if (!slot) slot = new CRouteCarPos();
  *slot = pos;
}

// Works on the tick OnTimer stored, so OnTimer has to run before it. A false result also clears
// the messager's route position.
bool CRouteManagerImpl::CalcStateOnRoute(const CRouteCarPos& pos, bool mayRemake) {
  vx_trace_time_raii timer("csor", 10000, false);
  const bool light = m_fullPassDone && m_curTick - m_fullPassTick <= kLightPassMs;
  m_lastPassLight = light;
  const bool result = DoCalcStateOnRoute(pos, mayRemake, light);
  if (!result) m_messager.ClearRoutePos();
  // Light passes leave the stamp alone; otherwise frequent positions would keep pushing the next
  // full pass away.
  if (!light) {
    m_fullPassTick = m_curTick;
    m_fullPassDone = true;
  }
  return result;
}

bool CRouteManagerImpl::DoCalcStateOnRoute(const CRouteCarPos& pos, bool mayRemake, bool light) {
  // Dropping both positions makes the next usable one count as a first fix again.
  if (!Usable(pos)) {
    drop(m_lastPos);
    drop(m_lastOnRoutePos);
    return false;
  }
  if (m_firstFixDelay.GetCurTick() == 0) m_firstFixDelay.SetStartTick(m_curTick);
  m_firstFixDelay.SetCurTick(m_curTick);
  int map = -1;
  if (!light) {
    // A light pass leaves map at -1, which also switches off the scale comparison and the probe
    // further down.
    map = m_routeCatalog->GetMapIndexByGeoPoint(cGeoPoint(pos.point));
    if (map >= 0 && m_jams) {
      const unsigned m = unsigned(map);
      m_jams->QueryJam(CJamManager::kSourceView, 1, &m);
      m_jams->SetMapForDraw(m);
    }
  }
  // Taken before m_lastPos is overwritten below; read later, a first position would pass for its
  // own predecessor.
  const bool previous = m_lastPos && Usable(*m_lastPos);
  // An hdop of 3 or less passes at once. Above that the delay becomes hdop - 3, at most 7: 5 gives
  // 2, and 25 gives 7. The rejected position is not stored, so the next one is still a first fix.
  if (!previous && pos.hdop > 3 && !m_firstFixDelay.IsTimeOver(m_curTick)) {
    // A poor first fix waits a little; the shortened delay then lets the
    // next one through.
    m_firstFixDelay.SetTickDelay(pos.hdop <= 10 ? uint32_t(pos.hdop - 3) : 7);
    return false;
  }
  // The position is stored even while the remake delay runs; from here on mayRemake means that
  // both the caller and the delay allow it.
  if (mayRemake) {
    set_car_pos(pos, m_lastPos);
    mayRemake = m_remakeDelay.IsTimeOver(m_curTick);
  }
  const jRouMakerSegmentContainer& calc = *m_maker->RouSegContCalc();
  if (!previous || calc.IsEmpty()) {
    // m_lastPos is set whenever mayRemake is still true. While a remake has to wait the answer is
    // true, which keeps the messager's route position.
    if (!m_maker->IsRouteSetEmpty()) return mayRemake ? make_route(jRouMaker::kStateOnRoute, m_lastPos) : true;
    m_curEdge = 0;
    if (m_lastPos && Usable(*m_lastPos)) NewPosForTrafficAri(mayRemake, *m_lastPos, nullptr, mayRemake);
    return true;
  }
  const jRcOnMap* first = calc.GetFirstSegment();
  // With no edges in the first piece, a pass goes on only when the current edge is a new non-zero
  // one or the 8000 ms delay has run out. A missing piece ends in false either way.
  if (!first || first->edges.empty()) {
    if (m_curEdge != 0 && m_curEdge != m_lastNoRouteEdge) {
      m_lastNoRouteEdge = m_curEdge;
    } else if (m_noRouteDelay.IsTimeOver()) {
      m_noRouteDelay.SetStartTick();
    } else {
      return false;
    }
    if (!first) {
      drop(m_lastOnRoutePos);
      return false;
    }
  }
  jRouMapInfo* info = first->MapInfo();
  jRouterGraph* graph = GetOrCreateRouterGraph(info, first->level);
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  if (!chart) {
    drop(m_lastOnRoutePos);
    return false;
  }
  // info cannot be null here, since a null one yields no graph and so no chart.
  const double routeScale = info->MapInfo().mainScale > 0 ? info->MapInfo().mainScale : chart->getScale();
  jRouMapInfo* carMap = map >= 0 ? m_routeCatalog->GetMapInfo(unsigned(map)) : nullptr;
  // A smaller scale number is a more detailed map: with the route on 200000 and the car on 50000,
  // the route is remade. If no remake is allowed the pass answers false.
  if (carMap && carMap->MapInfo().mainScale < routeScale)
    return mayRemake && make_route(jRouMaker::kStateOnRouteWithoutCar, nullptr);
  // Step stands before the map test, so the probe advances on each full pass that gets here, even
  // when no map was found.
  if (!light && !m_carInMap.Step(cGeoPoint(pos.point)) && map >= 0)
    return mayRemake && make_route(jRouMaker::kStateOnRouteNewOnly, nullptr);
  bool remade = false;
  NewPosForTrafficAri(mayRemake, pos, &remade, mayRemake);
  // A remake may have replaced the pieces, so first, graph and chart must not be used after it.
  if (remade) return true;
  if (m_curEdge == 0 || !check_appr_to_finish(m_curTick)) return true;
  arrived(*m_maker->RouSegContCalc()->GetFirstSegment());
  return true;
}

// remade may be null. retry permits one further attempt on the other level; the nested call passes
// false, which ends the recursion.
void CRouteManagerImpl::NewPosForTrafficAri(bool mayRemake, const CRouteCarPos& pos, bool* remade, bool retry) {
  if (remade) *remade = false;
  const bool edgeWasZero = m_curEdge == 0;
  bool keepOnRoute = false, keepRoutePos = false;
  const CRouteCarPos in = pos;  // pos may be the last position, which this call replaces
  const jRcOnMap* first = m_maker->RouSegContCalc()->GetFirstSegment();
  jRouterGraph* graph = first && first->MapInfo() ? GetOrCreateRouterGraph(first->MapInfo(), first->level) : nullptr;
  // Without a route graph the map under the car is used, first at the analysis' present level so
  // that the analysis survives, then at level 0.
  if (!graph) {
    const int map = m_routeCatalog->GetMapIndexByGeoPoint(cGeoPoint(in.point));
    if (map >= 0 && m_analysis && m_chartInfo.MapIndex() == unsigned(map))
      graph = GetOrCreateRouterGraph(unsigned(map), m_chartInfo.GraphLevel());
    if (map >= 0 && !graph) graph = GetOrCreateRouterGraph(unsigned(map), 0);
  }
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  if (chart) RenewRtaManager(chart->MapIndex(), chart->GraphLevel() ? 1 : 0);
  if (chart && m_analysis) {
    m_analysis->NewPosition(AnalysisInput(in, m_curTick));
    CPointOnEdgeInfoEx proj;
    bool onRoute = false, near = false;
    m_curEdge = m_analysis->GetCurEdgeNum(&proj, &onRoute, &near);
    if (m_curEdge == kOtherGraph) {
      // Levels swap as 1 - level. With a route it is then remade; without one the same position is
      // tried again, and the lookup above finds the new level in m_chartInfo.
      RenewRtaManager(m_chartInfo.MapIndex(), 1 - m_chartInfo.GraphLevel());
      keepRoutePos = true;
      if (retry && first) {
        if (remade) *remade = true;
        make_route(jRouMaker::kTrafficReportPosition, &in);
      } else if (retry) {
        NewPosForTrafficAri(mayRemake, in, remade, false);
      }
    } else if (m_curEdge != 0) {
      // The car is on a known edge that is not on the route. The return skips the clean-up at the
      // end and the use of graph and first after the remake.
      if (mayRemake && !m_maker->IsRouteSetEmpty() && !onRoute) {
        if (remade) *remade = true;
        make_route(jRouMaker::kTrafficReportPosition, &in);
        return;
      }
      GEO_POINT point = in.point;
      // map2geo answers in radians, so 0.5 becomes about 28.648 degrees. When the car is not near,
      // or the conversion fails, the raw position stands.
      jFL foot{0, 0};
      if (near && chart->map2geo(proj.point.x, proj.point.y, &foot))
        point = GEO_POINT{foot.lat * 57.2957795129, foot.lon * 57.2957795129};
      m_messager.SetRoutePosition(in, m_curTick, point, proj, m_curEdge, graph, first != nullptr, onRoute, near);
      keepRoutePos = true;
      CRouteCarPos onRoutePos;
      if (m_messager.State().OnRoutePos(onRoutePos) && Usable(onRoutePos)) {
        set_car_pos(near || !m_lastPos ? in : CRouteCarPos(*m_lastPos), m_lastOnRoutePos);
        keepOnRoute = true;
      }
    }
    // Simulated driving never reaches the traffic reports.
    if (in.simulated && m_curEdge != kOtherGraph && m_analysis) m_analysis->ClearResData();
  }
  // Losing the edge once keeps the last on-route position: going from edge 12 to 0 leaves it, and
  // a second call that starts at 0 and stores none drops it.
  if (edgeWasZero && !keepOnRoute) drop(m_lastOnRoutePos);
  if (!keepRoutePos) m_messager.ClearRoutePos();
}

// Without a probe the finish is never reached. The distance comes from the messager's state, so
// NewPosForTrafficAri has to run earlier in the pass.
bool CRouteManagerImpl::check_appr_to_finish(uint32_t tick) {
  if (!m_approach) return false;
  return m_approach->Approached(vx_unit::c_dist(m_messager.State().GetDistances()[1]), tick);
}
