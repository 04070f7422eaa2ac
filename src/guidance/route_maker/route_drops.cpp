// Shortening or dropping the route as the car leaves a yard, changes map
// or reaches a via point; the route-point set follows.
#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_point.h"
#include "guidance/route_maker/route_maker.h"
#include "mapview/navi/navi_neighbours.h"

void jRouMaker::DropRoute() {
  m_route.clear();
  m_gpntCache->clear();
  // The view holds pointers to the route's pieces, so it is rebuilt as soon as they are cleared;
  // otherwise it would point at freed pieces.
  m_calcCont->rebuild(m_route);
  // The sets name the dropped route's edges, which no longer belong to one.
  recalc_mapdata_cont();
  if (!m_routeSet) return;
  m_routeSet->ClearRoutePoints();
  // With both ends null and no via points left, IsRouteSetEmpty becomes true.
  m_routeSet->SetStart(nullptr);
  m_routeSet->SetFinish(nullptr);
  m_routeSet->Save();
}

void jRouMaker::DropRouteOnYardGate(const CRouteCarPos*) {
  if (m_route.size() > 1) {
    vx_vector<const jRcOnMap*>& ahead = m_calcCont->pieces();
    // Only the pointer leaves the view; m_route keeps the yard piece and so holds more pieces than
    // lie ahead.
    if (!ahead.empty()) ahead.erase(ahead.begin());
    return;
  }
  VX_ASSERT(false, "DropRouteOnYardGate: no piece beyond the yard");
  DropRoute();
}

void jRouMaker::DropRouteOnChangeMap(const CRouteCarPos* carPos) {
  if (m_route.size() <= 1) {
    DropRoute();
    return;
  }
  const uint32_t leg = m_route.front().segNo;
  // The front goes unconditionally, because it may itself start at a border and would stop the
  // loop at once. Legs 0, 0, 0 (from a border), 1 leave the last two pieces.
  m_route.pop_front();
  while (!m_route.empty() && m_route.front().segNo == leg && m_route.front().startKind != ERouBoundType::kMapBorder)
    m_route.pop_front();
  if (!m_route.empty() && m_routeSet) {
    const cGeoPoint& p = m_route.front().start.point;
    // Route pieces keep degrees, the route-point set radians.
    const jFL start{p.lat * kRadiansPerDegree, p.lon * kRadiansPerDegree};
    m_routeSet->SetStart(&start);
  }
  m_calcCont->rebuild(m_route);
  make_route(kMapChanged, carPos);
}

void jRouMaker::DropRouteHead(const CRouteCarPos* carPos) {
  if (m_route.size() <= 1 || !m_routeSet) {
    DropRoute();
    return;
  }
  const jFL* via = m_routeSet->GetRoutePoint(0);
  if (!via) return;
  // Copied by value, because the pointer leads into the set and the next line deletes that point.
  const jFL reached = *via;
  m_routeSet->DelRoutePointByIndex(0);
  m_routeSet->SetStart(&reached);
  m_routeSet->Save();
  const uint32_t leg = m_route.front().segNo;
  while (!m_route.empty() && m_route.front().segNo == leg) m_route.pop_front();
  m_calcCont->rebuild(m_route);
  make_route(kRoutePointsChanged, carPos);
}
