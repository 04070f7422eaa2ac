// The controller's operations on the route points and the current route:
// set, delete and drop points, show and replay the route, and the map
// update check along it.
#include <cmath>

#include "controller/main_command.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/time/local_clock.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/screen_info.h"

namespace {

constexpr double kDegPerRad = 57.29577951308232;
constexpr double kHalfPi = 1.5707963267948966, kPi = 3.141592653589793;

// A search or another application may hand over any two numbers: only a
// place on the globe may reach the set and "routes.dat".
bool OnGlobe(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= kHalfPi && std::fabs(lon) <= kPi;
}

}  // namespace

jRouteSet* CMainCommand::RouteSet() const { return m_view ? &m_view->GetRouteSet() : nullptr; }

jRouteSet* CMainCommand::GetVxRouteSet() { return RouteSet(); }

IVXPanelController* CMainCommand::GetActivePanelController() {
  return m_view ? m_view->GetPanelController() : nullptr;
}

bool CMainCommand::PointsChanged() {
  if (!RouteSet()->Save()) trace("route points: \"routes.dat\" not saved");
  m_view->RouteSetterAltered();
  return true;
}

bool CMainCommand::OnSetStart(double lat, double lon) { return SetRouteEnd(lat, lon, false); }
bool CMainCommand::OnSetFinish(double lat, double lon) { return SetRouteEnd(lat, lon, true); }

// The via points were set for the old finish: the user may keep them.
bool CMainCommand::SetRouteEnd(double lat, double lon, bool finish) {
  jRouteSet* set = RouteSet();
  if (!set || !OnGlobe(lat, lon)) return false;
  if (finish && set->GetRoutePointsNum() != 0 && OnAskDeleteStopovers() == 1) set->ClearRoutePoints();
  const jFL point{lat, lon};
  finish ? set->SetFinish(&point) : set->SetStart(&point);
  PointsChanged();
  CheckRouteCardUpdate();
  RedrawAll(true);
  return true;
}

bool CMainCommand::OnSetRoutePoint(double lat, double lon) {
  jRouteSet* set = RouteSet();
  if (!set || !OnGlobe(lat, lon)) return false;
  const jFL point{lat, lon};
  if (!set->AddRoutePoint(&point)) return false;
  PointsChanged();
  RedrawAll(true);
  return true;
}

bool CMainCommand::OnDelPointRoute() {
  IVXPanelController* panels = GetActivePanelController();
  tagPOINT* cross = panels ? panels->GetCrossPoint() : nullptr;
  if (!cross || !RouteSet()->DelRoutePoint(cross, m_view->GetCommonDevice())) return false;
  PointsChanged();
  RedrawAll(true);
  return true;
}

// The next save stores it.
void CMainCommand::OnDelStopover() {
  jRouteSet* set = RouteSet();
  if (!set || !set->GetRoutePoint(0)) return;
  set->DelRoutePointByIndex(0);
  m_view->RouteSetterAltered();
}

bool CMainCommand::OnDropRoute() {
  if (!HasRoute()) return false;
  jRouteSet* set = RouteSet();
  set->ClearRoutePoints();
  set->SetStart(nullptr);
  set->SetFinish(nullptr);
  PointsChanged();
  RedrawAll(true);
  SetShowPopupWindow(0);
  return true;
}

void CMainCommand::OnRouteChanged() {
  if (m_view) m_view->RouteSetterAltered();
}

bool CMainCommand::HasRoute() {
  const jRouteSet* set = RouteSet();
  return set && (set->GetStart() || set->GetFinish() || set->GetRoutePointsNum() != 0);
}

bool CMainCommand::IsGuideRoute() {
  CRouteManager* routes = RouteManager();
  return routes && routes->IsRoute();
}

// The frame fills the map rectangle less 5 % at each side; the map keeps
// its whole rectangle (only the scale is worked out on the smaller one).
int CMainCommand::OnShowRoute() {
  CRouteManager* routes = RouteManager();
  VxRouteGeometry* geometry = routes && HasRoute() ? routes->RouteGeometry() : nullptr;
  if (!geometry) return 0;
  const cGeoFrame frame = geometry->GetGeoFrame();
  if (!frame.is_valid()) return 0;
  GEO_POINT centre{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2};
  tagRECT r = m_view->GetViewRect();
  if (r.right - r.left <= 0 || r.bottom - r.top <= 0) r = GetIScreenInfo()->GetFullScreenRect();
  const int dx = int((r.right - r.left) * 0.1 * 0.5), dy = int((r.bottom - r.top) * 0.1 * 0.5);
  const cFrame inner(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
  unsigned scale = 10000;
  if (frame.top != frame.bottom || frame.left != frame.right)
    scale = m_view->GetProjection()->ComputeScaleByFrame(GEO_POINT{frame.top, frame.left},
                                                          GEO_POINT{frame.bottom, frame.right}, inner);
  if (scale <= 9999) scale = 10000;
  m_view->CarFollow(0);
  m_view->RequestRedraw();
  double rotation = 0, pitch = 0;
  m_view->MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 1500, 0xFFFFFFFF, 0, &scale, &centre, &rotation, &pitch);
  StartAutoCarFollow(0);
  return 1;
}

void CMainCommand::StartRouteReplay() {
  if (!m_view) return;
  SetBackLight(true);
  if (VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr)
    detection->ResetDetectedObjects();
  m_view->GetRouteSteering()->StartRouteSimulator();
}

void CMainCommand::StopRouteReplay() {
  if (!m_view) return;
  m_view->GetRouteSteering()->StopRouteSimulator();
  SetBackLight(false);
}

// Newer maps along the route are asked for once the update time has come.
void CMainCommand::CheckRouteCardUpdate() {
  if (!GetReceiveUpd() || GetCurrentDoubleTimeUtc() < GetMapUpdateTime()) return;
  CRouteManager* routes = RouteManager();
  VxDocument* document = m_document ? m_document : (m_view ? m_view->GetDocument() : nullptr);
  VxMapCatalog* maps = document ? document->GetCatalog() : nullptr;
  if (!routes || !maps) return;
  unsigned indexes[16];
  const unsigned count = routes->GetMapIndexArray(16, indexes);
  vx_vector<unsigned> ids;
  for (unsigned i = 0; i < count && i < 16; ++i)
    if (const uint32_t id = maps->GetMapCtlgInfo(indexes[i]).UniqueId()) ids.push_back(id);
  if (!ids.empty()) GetServerMapCatalog(2, false, ids);
}
