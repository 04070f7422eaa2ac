// The navigation view's input: touches, gestures and keys, offered to the
// panels first, then to the map view.
#include "mapview/navi/navi_view.h"

#include "device/record/dev_record.h"
#include "mapview/navi/route_steering.h"
#include "mapview/view/mouse_move.h"
#include "mapview/view/zoom_lean.h"
#include "platform/command_interface.h"

namespace {

// The tapped point goes to the controller in radians at full precision.
constexpr double kTapRadiansPerDegree = 0.017453292519943295;
constexpr unsigned kNoScale = 0xFFFFFFFF;
// The host's key actions the view handles itself.
constexpr VX_KEY_ACTION kActionConsumed1 = 13;
constexpr VX_KEY_ACTION kActionStopSimulator = 14;
constexpr VX_KEY_ACTION kActionConsumed2 = 15;

}  // namespace

void VxNaviView::LButtonDown(int x, int y) {
  m_mouseMove->LButtonDown(x, y);
  const tagPOINT p{x, y};
  if (PanelsShown() && m_common &&
      m_panelController->OnLButtonDown(0, p, m_common->GetViewport(), IsOpenGLPath())) {
    if (IsOpenGLPath())
      Render(VX_DRAW_FULL, 1, kNoScale);
    else
      ToWorkSpace();
    return;
  }
  tagPOINT geo{0, 0};
  if (!m_projection.ScreenToGeo3D(x, y, &geo)) return;
  const double degrees = 360.0 / 4294967296.0;
  jFL tapped;
  tapped.lat = geo.y * degrees * kTapRadiansPerDegree;
  tapped.lon = geo.x * degrees * kTapRadiansPerDegree;
  GetCommandProcessor()->SetGeoClick(tapped);
}

void VxNaviView::MouseMove(int x, int y) {
  const bool shown = PanelsShown();
  if (!(shown && m_panelController->CheckActiveButtonInPoint(tagPOINT{x, y}))) m_mouseMove->MouseMove(x, y);
  if (shown) m_panelController->m_moved = m_mouseMove->Moved();
}

void VxNaviView::LButtonUp(int x, int y) {
  m_mouseMove->LButtonUp(x, y);
  if (!PanelsShown()) return;
  m_panelController->m_moved = m_mouseMove->Moved();
  GetCommandProcessor()->StopZooming();
  if (m_panelController->OnLButtonUp(0, tagPOINT{x, y})) Render(VX_DRAW_REUSE, 1, kNoScale);
}

void VxNaviView::GestureStart() {
  m_zoomLean->StartScaleMap();
  m_mouseMove->StartRotateMap();
}

void VxNaviView::GestureChange(int x, int y, double scaleFactor, double angle) {
  m_zoomLean->ContinueScaleMap(x, y, scaleFactor);
  m_mouseMove->ContinueRotateMap(x, y, angle);
  CameraAltered(VX_CAMERA_GESTURE);
}

void VxNaviView::GestureStop() { m_mouseMove->StopRotateMap(); }

int VxNaviView::KeyDown(VX_KEY_ACTION action, unsigned code) {
  if (code && PanelsShown() && m_panelController->OnKeyDown(code, 1, 0)) {
    ToWorkSpace();
    return 1;
  }
  if (action == kActionStopSimulator) {
    m_steering->StopRouteSimulator();
    return 1;
  }
  if (action == kActionConsumed1 || action == kActionConsumed2) return 1;
  return VxView::KeyDown(action);
}

int VxNaviView::KeyUp(VX_KEY_ACTION action, unsigned code) {
  if (PanelsShown() && m_panelController->OnKeyUp(code, 0, 0)) {
    ToWorkSpace();
    return 1;
  }
  return VxView::KeyUp(action);
}
