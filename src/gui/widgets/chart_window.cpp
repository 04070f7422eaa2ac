// VXChartWnd: the view's rectangle and camera pivot, the frames by detail
// level with the marker, the drag and the screen's actions, and the ground
// size of the window.
#include "gui/widgets/chart_window.h"

#include <cmath>

#include "device/record/dev_record.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/text/view_port.h"
#include "graphics/viewport/viewport.h"
#include "gui/base/gl_device.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "mapview/view/map_view.h"
#include "mapview/view/mouse_move.h"

namespace {

// A marker with either coordinate above this is not drawn.
const double kMarkerLimit = 10000000000.0;
// 60 nautical miles of 1852 metres, one for each minute of arc.
const double kMetresPerDegree = 111120.0;
const unsigned long kDiscColour = 0xEA9280, kRingColour = 0xFF00FF;
const unsigned short kDiscLevel = 150;
const int kRingSegments = 48;
const double kPi = 3.14159265358979323846;

// Strict: rectangles touching along an edge do not overlap.
bool Overlaps(const vxRect& a, const vxRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A point on the border counts as outside, so a drag that reaches the window's edge already ends
// in OnDragMove.
bool StrictlyInside(const vxRect& r, const vxPoint& p) {
  return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

// The two-pixel ring as quads between the radii r - 2 and r.
void GLRing(VxDevRecord* gl, const vxPoint& c, int r, unsigned long colour) {
  for (int i = 0; i < kRingSegments; ++i) {
    // The product with kPi comes first, so the division is done in doubles. Each quad ends at the
    // angle where the next begins, 7.5 degrees further, and they share those corners without a
    // gap.
    const double a0 = 2 * kPi * i / kRingSegments, a1 = 2 * kPi * (i + 1) / kRingSegments;
    auto at = [&](double a, int radius) {
      return tagPOINT{c.x + static_cast<int32_t>(std::lround(radius * std::cos(a))),
                      c.y + static_cast<int32_t>(std::lround(radius * std::sin(a)))};
    };
    const tagPOINT quad[4] = {at(a0, r), at(a1, r), at(a1, r - 2), at(a0, r - 2)};
    gl->GetOpenGL().DrawColorPolygon(quad, 4, static_cast<uint32_t>(colour));
  }
}

}  // namespace

void VXChartWnd::SetMarker(const GEO_POINT* point, bool centred) {
  // The point is copied, so the caller's need not outlive the call. DrawMarker tests the limit
  // even for a centred marker, so centred alone, without a point in range, shows nothing.
  m_marker = point ? *point : GEO_POINT{kNoMarker, kNoMarker};
  m_markerCentred = centred;
}

void VXChartWnd::SetInMove(bool moving) {
  m_inMove = moving;
  // The zoom buttons depend only on the map being still; the search actions also need
  // m_searchActions.
  const bool still = !moving, actions = still && m_searchActions;
  CLangManager* lm = GetLangManager();
  // The texts are set before the context is checked, so they are stored even without one;
  // UpdateTexts comes last, once texts and buttons agree.
  lm->AddString(u"search_action_finish_txt", actions ? u"@search_finish_txt" : u"");
  lm->AddString(u"search_action_more_txt", actions ? u"@search_more_txt" : u"");
  VXUIContext* context = GetContext();
  if (context == nullptr) return;
  context->EnableByInvoke(u"search_action_finish", actions);
  context->EnableByInvoke(u"search_action_more", actions);
  context->EnableByInvoke(u"zoomin_simple_action", still);
  context->EnableByInvoke(u"zoomout_simple_action", still);
  context->UpdateTexts();
}

bool VXChartWnd::Update() {
  RecalculateChildRects();
  if (m_view == nullptr) return true;
  const vxRect r = Content();
  m_view->SetViewRect(&r, 0);
  // The pivot follows the middle of the content area, so it must be set again whenever the layout
  // changes: 0..480 by 100..700 puts it at 240, 400.
  m_view->GetProjection()->SetScreenGeo(tagPOINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return true;
}

void VXChartWnd::DrawMenu(const vxRect& clip, CViewPort& viewport) {
  if (Overlaps(Content(), clip)) DrawMap(clip, viewport, m_inMove ? VX_DRAW_FAST : VX_DRAW_FULL);
}

void VXChartWnd::DrawMap(const vxRect& clip, CViewPort& viewport, VX_DRAW_DETAILES detail) {
  if (!Overlaps(Content(), clip) || m_view == nullptr) return;
  // The clip only decides whether to draw at all; Render is not given it.
  m_view->Render(detail, 0, 0xFFFFFFFF);
  // While the map moves the marker is left out; it returns with the first frame after
  // SetInMove(false).
  if (!m_inMove) DrawMarker(viewport);
}

void VXChartWnd::DrawMarker(CViewPort& viewport) {
  VIEWPORT* vp = viewport.vp;
  if (vp == nullptr || m_view == nullptr || g_pCommonDevRecord == nullptr) return;
  if (m_marker.lat > kMarkerLimit || m_marker.lon > kMarkerLimit) return;
  // Five millimetres on the glass, so the marker keeps its physical size whatever the pixel
  // density.
  const int r = static_cast<int>(g_pCommonDevRecord->MMetersToScreenPics(5.0));
  const vxRect& frame = Frame();
  // The window's middle stands for a centred marker; otherwise GeoToPlane replaces it with the
  // projected position.
  tagPOINT c{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  if (!m_markerCentred) m_view->GetProjection()->GeoToPlane(m_marker, &c);
  const vxRect square{c.x - r, c.y - r, c.x + r, c.y + r};
  if (!Overlaps(square, frame)) return;
  if (VxDevRecord* gl = OpenGLRecordOf(viewport)) {
    // The top byte is the transparency on this device.
    const unsigned long tint = static_cast<unsigned long>(255 - kDiscLevel * 255 / 256) << 24;
    // Level 150 gives 150 * 255 / 256 = 149, so the top byte is 255 - 149 = 106. Adding works like
    // combining bits because the colour leaves that byte zero.
    gl->DrawRectangleOpenGL(square, kDiscColour + tint, kDiscColour + tint, 0, r);
    GLRing(gl, c, r, kRingColour);
    return;
  }
  const tagRECT saved = vp->outRect;
  // Narrowed to the window so that a marker near the edge does not paint over its neighbours; the
  // saved rectangle must be put back before returning, as the viewport belongs to the caller.
  SetViewportOutRect(vp, frame);
  AlphaRoundRectangle(vp, square, r, kDiscColour, kDiscLevel);
  HollowRoundRectangle(vp, square, r, kRingColour);
  // A second outline one pixel further in makes the ring two pixels wide, like GLRing.
  HollowRoundRectangle(vp, tagRECT{square.left + 1, square.top + 1, square.right - 1, square.bottom - 1}, r - 1,
                       kRingColour);
  SetViewportOutRect(vp, saved);
}

GEO_POINT VXChartWnd::GetCenterGeoPoint() const {
  // Without a view both values lie far outside any real latitude or longitude, so a caller can
  // recognise them.
  if (m_view == nullptr) return GEO_POINT{1000000.0, 1000000.0};
  const vxRect& f = Frame();
  return m_view->GetProjection()->ScreenToGeo3D((f.left + f.right) / 2, (f.top + f.bottom) / 2);
}

// Measured between the window's own lower-left and upper-right corners; the
// longitude difference is taken the short way round, so a window across the
// 180th meridian measures its width, not the rest of the world.
double VXChartWnd::CalcScreenSizeInMeters() const {
  VxProjection* projection = m_view ? m_view->GetProjection() : nullptr;
  if (projection == nullptr) return -1.0;
  const vxRect& f = Frame();
  const GEO_POINT a = projection->ScreenToGeo3D(f.left, f.bottom), b = projection->ScreenToGeo3D(f.right, f.top);
  // From 179 to -179 the difference is -358, which the corrections below turn into 2 degrees.
  double dLon = std::fmod(b.lon - a.lon, 360.0);
  if (dLon > 180.0) dLon -= 360.0;
  if (dLon <= -180.0) dLon += 360.0;
  const double dy = (b.lat - a.lat) * kMetresPerDegree;
  // A degree of longitude shrinks with the cosine of the latitude, taken here at the upper corner:
  // at 60 degrees it is 55560 metres.
  const double dx = dLon * std::cos(b.lat * kPi / 180.0) * kMetresPerDegree;
  // The result is the window's diagonal, not its width.
  return std::sqrt(dx * dx + dy * dy);
}

bool VXChartWnd::OnDragStart(const vxPoint& point) {
  if (m_view == nullptr) return false;
  m_view->LButtonDown(point.x, point.y);
  return true;
}

// A drag that leaves the window ends there as a release: the view would
// otherwise keep dragging the map under a finger that is elsewhere.
void VXChartWnd::OnDragMove(const vxPoint& point) {
  if (m_view == nullptr) return;
  VXUIContext* context = GetContext();
  // Over the selected item the move is ignored: the map stays where it is and the drag does not
  // end.
  if (context && context->IsSelectedItemInPoint(point)) return;
  if (!StrictlyInside(Frame(), point)) {
    OnLButtonUp(0, point);
    return;
  }
  m_view->MouseMove(point.x, point.y);
  VxView::VxMouseMove* move = m_view->GetMouseMove();
  // Read after MouseMove, so it reflects this very point. Until the view reports real movement, a
  // resting finger leaves the buttons enabled and the map in full detail.
  SetInMove(move != nullptr && move->Moved() != 0);
}

bool VXChartWnd::OnLButtonDown(unsigned int flags, const vxPoint& point) {
  if (m_view) m_view->LButtonDown(point.x, point.y);
  return VXTableWindow::OnLButtonDown(flags, point);
}

bool VXChartWnd::OnLButtonUp(unsigned int flags, const vxPoint& point) {
  // Done first and without needing a view, so every release, including the one OnDragMove makes,
  // brings the buttons back.
  SetInMove(false);
  if (m_view) m_view->LButtonUp(point.x, point.y);
  VXTableWindow::OnLButtonUp(flags, point);
  // The release counts as handled whatever the base class returns, whereas OnLButtonDown passes on
  // the base's answer.
  return true;
}
