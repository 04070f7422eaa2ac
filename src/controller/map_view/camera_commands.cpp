// The controller's camera operations on the navigation view: step zoom and
// tilt, scale, centre and frame, north-up, distances on the screen and car
// following.
#include <cmath>

#include "controller/main_command.h"
#include "controller/search_data/search_utils.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "platform/screen_info.h"

namespace {

// The view's GEO_POINT is in degrees, while centerGeoPoint, centerGeoFrame and GetRotationAngle
// deal in radians with their callers.
constexpr double kDegPerRad = 57.29577951308232, kRadPerDeg = 0.017453292519943295;
// centerGeoFrame goes no lower than this, which matters for a tiny frame or two equal corners.
constexpr unsigned kLeastFrameScale = 10000;

}  // namespace

bool CMainCommand::CanZoomIn() { return m_view && m_view->CanZoomIn(); }
bool CMainCommand::CanZoomOut() { return m_view && m_view->CanZoomOut(); }
bool CMainCommand::CanInclineIn() { return m_view && m_view->CanInclineIn(); }
bool CMainCommand::CanInclineOut() { return m_view && m_view->CanInclineOut(); }

void CMainCommand::OnInclineIn() {
  if (m_view) m_view->InclineIn();
}

void CMainCommand::OnInclineOut() {
  if (m_view) m_view->InclineOut();
}

void CMainCommand::SetScale(double scale) {
  // The fraction is cut off, not rounded: 2500.9 becomes 2500.
  const unsigned s = unsigned(scale);
  if (m_view) m_view->SetCamera(0, &s, nullptr, nullptr, nullptr);
}

bool CMainCommand::GetCurScale(unsigned& scale) { return m_view && m_view->GetCamera(&scale, nullptr, nullptr, nullptr); }

bool CMainCommand::GetScreenCenterGeoPoint(GEO_POINT& point) {
  return m_view && m_view->GetCamera(nullptr, &point, nullptr, nullptr);
}

bool CMainCommand::centerGeoPoint(double lat, double lon) {
  if (!m_view) return false;
  // Following is switched off first, so that the view does not go back to the car after being
  // centred elsewhere.
  m_view->CarFollow(0);
  const GEO_POINT centre{lat * kDegPerRad, lon * kDegPerRad};
  m_view->SetCamera(1, nullptr, &centre, nullptr, nullptr);
  return true;
}

// The corners may come in either order.
int CMainCommand::centerGeoFrame(jFL a, jFL b) {
  if (!m_view) return 0;
  // The larger latitude and smaller longitude make the top left corner, whichever corner the
  // caller gave first.
  const GEO_POINT topLeft{std::max(a.lat, b.lat) * kDegPerRad, std::min(a.lon, b.lon) * kDegPerRad};
  const GEO_POINT bottomRight{std::min(a.lat, b.lat) * kDegPerRad, std::max(a.lon, b.lon) * kDegPerRad};
  const GEO_POINT centre{(a.lat + b.lat) / 2 * kDegPerRad, (a.lon + b.lon) / 2 * kDegPerRad};
  tagRECT r = m_view->GetViewRect();
  // A view without a size yet cannot give a scale, so the full screen stands in for it.
  if (r.right - r.left <= 0 || r.bottom - r.top <= 0) r = GetIScreenInfo()->GetFullScreenRect();
  unsigned scale =
      m_view->GetProjection()->ComputeScaleByFrame(topLeft, bottomRight, cFrame(r.left, r.top, r.right, r.bottom));
  // A computed 2500 is raised to 10000; larger values pass unchanged.
  if (scale < kLeastFrameScale) scale = kLeastFrameScale;
  m_view->SetCamera(0, &scale, &centre, nullptr, nullptr);
  m_view->Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
  return 1;
}

double CMainCommand::GetRotationAngle() {
  VxProjection* projection = GetVxProjection();
  return projection ? projection->GetRotation() * kRadPerDeg : 0.0;
}

// True while the map is turned away from north, and false when north is up or there is no
// projection.
bool CMainCommand::GetOrient2North() { return GetRotationAngle() != 0.0; }

void CMainCommand::SetOrient2North(bool) {
  // The argument is ignored; the current rotation decides. This test also guards m_view below,
  // because without a view the angle is 0 and the method returns here.
  if (!GetOrient2North()) return;
  m_view->RequestRedraw();
  double north = 0;
  m_view->MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 1500, 0xFFFFFFFF, 0, nullptr, nullptr, &north, nullptr);
}

VxProjection* CMainCommand::GetVxProjection() { return m_view ? m_view->GetProjection() : nullptr; }

// Metres along the ground between two screen points, through the tilt.
double CMainCommand::CalcLenMetersByScreen(int x1, int y1, int x2, int y2) {
  const VxProjection* projection = GetVxProjection();
  if (!projection) return 0.0;
  const GEO_POINT a = projection->ScreenToGeo3D(x1, y1), b = projection->ScreenToGeo3D(x2, y2);
  // 111120 is 60 * 1852, the metres in a degree of latitude. A degree of longitude shrinks with
  // the cosine: 0.01 degrees is 1111.2 m north to south, but 555.6 m east to west at latitude 60.
  const double dLat = (b.lat - a.lat) * 111120, dLon = (b.lon - a.lon) * std::cos(b.lat * kRadPerDeg) * 111120;
  return std::sqrt(dLat * dLat + dLon * dLon);
}

// Following resumes when the steering's delay runs out, or when the open
// search dialog closes.
void CMainCommand::StartAutoCarFollow(unsigned grade) {
  if (!m_view) return;
  VxNaviView::VxRouteSteering* steering = m_view->GetRouteSteering();
  // Grades 1 to 4 pass through and anything else becomes 0. It is set before MakeCarFollowDelay
  // starts the delay.
  steering->SetNextDelayGrad(grade >= 1 && grade <= 4 ? int(grade) : 0);
  if (VxSearchView* search = VXSearchUtils::GetSearchView())
    search->m_followAfterSearch = 1;
  else
    steering->MakeCarFollowDelay();
  // Following goes off in both cases; the branch above only settles what brings it back.
  m_view->CarFollow(0);
}

void CMainCommand::SetFollow(bool on) {
  if (m_view) m_view->CarFollow(on ? 1 : 0);
}

bool CMainCommand::IsFollow() { return m_view && m_view->GetViewSettings()->followingCar; }
