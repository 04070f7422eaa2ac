// The least route steering: the car position into the view.
#include "mapview/navi/route_steering.h"

#include "foundation/time/tick_clock.h"
#include "mapview/location_store.h"

VxNaviView::VxRouteSteering::VxRouteSteering(VxNaviView* view) : m_view(view) {
  m_view->GetViewSettings()->followingCar = 1;
}

// Following resumes when the view follows by itself and a location appears
// or the follow delay after a user move has run out.
void VxNaviView::VxRouteSteering::OnTimer(unsigned tick) {
  const bool delayOver = m_followDelay && tick - m_delayStart > m_followDelay;
  if (delayOver) m_followDelay = 0;
  const bool changed = TakeCarLocation();
  const VX_LOCATION_TYPE kind = m_view->GetViewSettings()->carKind;
  const bool car = kind == VX_LOCATION_CURRENT || kind == VX_LOCATION_CURRENT_FLAGGED;
  if (m_view->GetAutoFollow() && car && !m_followDelay && (changed || delayOver)) CarFollow(1);
  if (changed) m_view->Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
}

// A position outside the atlas, or a work space without a location store,
// leaves everything as it was.
bool VxNaviView::VxRouteSteering::TakeCarLocation() {
  VxWorkSpace* ws = m_view->m_workSpace;
  VxLocation* store = ws ? ws->GetLocation(nullptr) : nullptr;
  if (!store) return false;
  VX_VIEW_SETTINGS* s = m_view->GetViewSettings();
  const VX_LOCATION_TYPE before = s->carKind;
  VX_LOCATION_DATA now;
  VX_LOCATION_DATA* fix = nullptr;
  if (!store->GetExtrapolatedLocation(now, &fix)) now.state = -2;
  if (fix) {
    const GEO_POINT p{fix->latitude, fix->longitude};
    const VX_LOCATION_TYPE kind = fix->state < -1    ? VX_NO_LOCATION
                                  : fix->state == -1 ? VX_LOCATION_LOST
                                  : fix->noExtrapolation ? VX_LOCATION_CURRENT_FLAGGED
                                                         : VX_LOCATION_CURRENT;
    m_view->SetGpsLocation(kind, &p, fix->speed, fix->course, fix->state);
  }
  if (now.state < -1) {
    m_view->SetCarLocation(VX_NO_LOCATION, nullptr, nullptr, 0);
  } else if (now.state == -1) {
    m_view->SetCarLocation(VX_LOCATION_LOST, nullptr, nullptr, 0);
  } else {
    cFrame atlas;
    const double x = now.longitude * VX_UNITS_PER_DEGREE, y = now.latitude * VX_UNITS_PER_DEGREE;
    if (!m_view->AtlasFrame(&atlas) || !(x > atlas.x1 && x < atlas.x2 && y > atlas.y1 && y < atlas.y2))
      return false;
    const GEO_POINT p{now.latitude, now.longitude};
    m_view->SetCarCourse(now.course);
    m_view->SetCarSpeed(now.speed);
    m_view->SetCarLocation(now.noExtrapolation ? VX_LOCATION_CURRENT_FLAGGED : VX_LOCATION_CURRENT, &p, &p, 0);
    m_view->MakeDetection(now.latitude, now.longitude, now.course, now.speed);
    m_view->SetCarDistToManuvers(-1, -1);
  }
  if (s->carKind == VX_NO_LOCATION || s->carKind == VX_LOCATION_LOST) s->followingCar = 0;
  return s->carKind != before;
}

void VxNaviView::VxRouteSteering::CarFollow(int on) { m_view->GetViewSettings()->followingCar = on ? 1 : 0; }

// A user move other than a zoom or tilt stops following for the follow
// delay.
void VxNaviView::VxRouteSteering::CameraAltered(unsigned reason) {
  m_followDelayGrade = 0;
  if (!(reason & ~unsigned(VX_CAMERA_ZOOM | VX_CAMERA_TILT))) return;
  StartFollowDelay();
  CarFollow(0);
}

void VxNaviView::VxRouteSteering::StartFollowDelay() {
  m_delayStart = VXGetTickCount();
  m_followDelay = 10000;
}

void VxNaviView::VxRouteSteering::StopRouteSimulator() {
  if (!m_simulating) return;
  m_simulating = 0;
  CarFollow(0);
  m_view->SetCarLocation(VX_NO_LOCATION, nullptr, nullptr, 0);
}
