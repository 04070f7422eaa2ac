// The one-finger drag, the glide after a release and the gesture rotation.
#include "mapview/view/mouse_move.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "device/record/dev_record.h"
#include "foundation/time/tick_clock.h"
#include "mapview/view/view_params.h"
#include "mapview/view/zoom_lean.h"

namespace {
// Equals 360 / 2^32, so 1,000,000 units are about 0.084 degrees.
const double kDegreesPerUnit = 8.381903171539307e-8;
const unsigned kNoScale = 0xFFFFFFFF;
}  // namespace

VxView::VxMouseMove::VxMouseMove(VxView* view) : m_view(view) {
  VxResources* res = view->Resources();
  m_thresholdMm = VxViewParam(res, u"mouse_move", u"MoveThresholdMm", 2.0, 1.0, 10.0);
  m_rotateStrip = VxViewParam(res, u"mouse_move", u"RotateStrip", 50u, 20u, 200u);
  m_coeffSpeed = VxViewParam(res, u"inert_move", u"CoeffSpeed", 0.6, 0.1, 2.0);
  m_maxSpeed = VxViewParam(res, u"inert_move", u"MaxSpeed", 2.0, 0.5, 10.0);
  m_minStartSpeed = VxViewParam(res, u"inert_move", u"MinStartSpeed", 0.2, 0.05, 0.8);
  m_minInertPics = VxViewParam(res, u"inert_move", u"MinInertPics", 10u, 5u, 50u);
  m_maxInertPics = VxViewParam(res, u"inert_move", u"MaxInertPics", 200u, 50u, 500u);
  m_minFading = VxViewParam(res, u"inert_move", u"MinCoeffFading", 0.987, 0.97, 0.995);
  m_maxFading = VxViewParam(res, u"inert_move", u"MaxCoeffFading", 0.997, 0.98, 0.999);
  m_fading = m_minFading;
}

void VxView::VxMouseMove::LButtonDown(int x, int y) {
  m_moved = 0;
  m_inGesture = m_restartDrag = false;
  m_mode = kNone;
  m_lastX = x, m_lastY = y;
  // A speed left over from an earlier drag would make a plain tap glide on release.
  m_speed = 0;
  m_lastEventTick = m_lastMoveTick = VXGetTickCount();
}

VxView::VxMouseMove::Strips VxView::VxMouseMove::strips() const {
  tagSIZE size;
  m_view->GetViewSize(&size);
  const int strip = int(m_rotateStrip);
  // A strip is a seventh of the screen but at least m_rotateStrip pixels: 800 x 480 with the
  // default 50 gives top 68 and side 114, while a height of 300 gives 50 instead of 42.
  return {size.cx, size.cy, std::max(size.cy / 7, strip), std::max(size.cx / 7, strip)};
}

// In the top strip a drag to the left turns the map one way, in the bottom
// strip the other; a whole screen width is a whole turn.
bool VxView::VxMouseMove::rotate(int, int y, int dx, int dy, const Strips& s, bool deciding) {
  // The direction matters just for the choice of mode; once rotating, a steep move still turns the
  // map by its sideways part. A move with equal parts is refused both here and by tilt, so it
  // pans.
  if (deciding && std::abs(dx) <= std::abs(dy)) return false;
  const bool top = y <= s.top, bottom = y >= s.h - s.top;
  if (!top && !bottom) return false;
  double r = 0;
  m_view->GetCamera(nullptr, nullptr, &r, nullptr);
  // dx is the last position minus the current one, so 80 pixels to the left on a width of 800 turn
  // the map by 36 degrees.
  const double turn = double(dx) / s.w * 360;
  r += top ? turn : -turn;
  m_view->SetCamera(1, nullptr, nullptr, &r, nullptr);
  m_view->CameraAltered(VX_CAMERA_ROTATE);
  m_mode = kRotating;
  return true;
}

// A vertical drag in the side strips; the first move of a drag tilts half as
// fast as the rest of it.
bool VxView::VxMouseMove::tilt(int x, int dx, int dy, const Strips& s, bool deciding) {
  if (std::abs(dx) >= std::abs(dy)) return false;
  if (deciding ? std::abs(dx) >= s.side / 2 : std::abs(dx) > s.side / 2) return false;
  if (x > s.side && x < s.w - s.side) return false;
  const double first = VxZoomLean::GetPitch(0);
  const double last = VxZoomLean::GetPitch(VxZoomLean::GetPitchCount() - 1);
  double p = 0;
  m_view->GetCamera(nullptr, nullptr, nullptr, &p);
  // On a height of 480 an upward move of 48 pixels adds a fifth of the pitch range when it starts
  // the tilt and two fifths afterwards; the clamp keeps the result between the table's first and
  // last pitch.
  p += (deciding ? 2 : 4) * (double(dy) / s.h) * (last - first);
  p = std::min(std::max(p, first), last);
  m_view->SetCamera(1, nullptr, nullptr, nullptr, &p);
  m_view->CameraAltered(VX_CAMERA_TILT);
  m_mode = kTilting;
  return true;
}

bool VxView::VxMouseMove::pan(int x, int y, int dx, int dy, unsigned now) {
  // Set before the checks, so a drag that starts above the horizon stays a pan even though this
  // move is refused.
  m_mode = kPanning;
  const VxProjection& proj = m_view->m_projection;
  const tagRECT& r = m_view->m_viewRect;
  if (proj.GetLean()->m_tilted && y < proj.GetLean()->GetScreenHorizont()) return false;
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  tagPOINT geo;
  if (!proj.ScreenToGeo3D(m_lastX, m_lastY, &geo)) return false;
  if (MakeCameraMove(x, y, geo)) {
    const tagPOINT delta{dx, dy};
    // Has to run before MouseMove stores the new tick, because the speed is the distance over the
    // time since the old one.
    SetParamsInertMove(&delta, now);
  }
  return true;
}

void VxView::VxMouseMove::MouseMove(int x, int y) {
  const unsigned now = VXGetTickCount();
  m_lastMoveTick = now;
  // The reference point follows the finger during a gesture and on the first move after it, so the
  // drag does not jump by the way covered meanwhile.
  if (m_inGesture || m_restartDrag) {
    m_restartDrag = false;
    m_mode = kNone;
    m_lastX = x, m_lastY = y;
    m_lastEventTick = now;
    return;
  }
  const int dx = m_lastX - x, dy = m_lastY - y;
  const int d = std::max(std::abs(dx), std::abs(dy));
  VxDevRecord* device = m_view->GetCommonDevice();
  const double threshold = device ? device->MMetersToScreenPics(m_thresholdMm) : 0.0;
  // The threshold holds back just the start of a drag: if it comes to 12 pixels, 12 waits and 13
  // starts. The reference point stays put while waiting, so slow moves add up. Once a mode is
  // chosen, one pixel is enough.
  if (!(m_mode != kNone && d > 0) && d <= threshold) {
    m_lastEventTick = now;
    return;
  }
  m_moved = 1;
  const Strips s = strips();
  if (s.w <= 0 || s.h <= 0) return;
  bool handled = false;
  switch (m_mode) {
    case kNone:
      handled = rotate(x, y, dx, dy, s, true) || tilt(x, dx, dy, s, true) || pan(x, y, dx, dy, now);
      break;
    case kRotating: handled = rotate(x, y, dx, dy, s, false); break;
    case kTilting: handled = tilt(x, dx, dy, s, false); break;
    default: handled = pan(x, y, dx, dy, now); break;
  }
  // A refused move keeps the old point and tick, so the next accepted one covers the whole way
  // since then.
  if (!handled) return;
  m_view->Render(VX_DRAW_FAST, 1, kNoScale);
  m_lastX = x, m_lastY = y;
  m_lastEventTick = m_lastMoveTick = now;
}

int VxView::VxMouseMove::MakeCameraMove(int x, int y, const tagPOINT& geo) {
  tagPOINT g;
  if (!m_view->m_projection.ScreenToGeo3D(x, y, &g)) return 0;
  const int64_t ex = int64_t(g.x) - geo.x, ey = int64_t(g.y) - geo.y;
  if (std::llabs(ex) < 5 && std::llabs(ey) < 5) return 0;
  unsigned scale = 0;
  GEO_POINT centre{0, 0};
  m_view->GetCamera(&scale, &centre, nullptr, nullptr);
  centre.lat -= ey * kDegreesPerUnit;
  centre.lon -= ex * kDegreesPerUnit;
  if (m_keepTilt || !m_view->m_projection.GetLean()->m_tilted) {
    m_view->SetCamera(1, nullptr, &centre, nullptr, nullptr);
    m_view->CameraAltered(VX_CAMERA_PAN);
    return 1;
  }
  const VxZoomLean* zoom = m_view->m_zoomLean;
  // Flattening also zooms out by up to two steps; where the scale table ends, the scale is kept as
  // it is.
  for (int i = 0; i < 2; ++i) {
    const unsigned out = zoom->GetScaleStepOut(scale);
    if (out != VxZoomLean::kEnd) scale = out;
  }
  const double flat = 0;
  m_view->SetCamera(1, &scale, &centre, nullptr, &flat);
  m_view->CameraAltered(VX_CAMERA_PAN_FLATTENED);
  return 1;
}

void VxView::VxMouseMove::SetParamsInertMove(const tagPOINT* delta, unsigned now) {
  // With no time passed the division below would be by zero, so the former speed stays.
  if (now == m_lastEventTick) return;
  cDirectTool& dir = m_view->m_dragDirection;
  dir.setDir(delta->x, delta->y);
  const double length = dir.GetLength();
  m_speed = 0;
  if (length <= m_minInertPics) return;
  // With the defaults, 60 pixels in 50 ms give 1.2 * 0.6 = 0.72 pixels per ms. They are 50 over
  // the minimum length, so the fading becomes 0.987 + 0.01 / 200 * 50 = 0.9895; longer drags fade
  // more slowly.
  const double speed = length / double(now - m_lastEventTick) * m_coeffSpeed;
  if (speed < m_minStartSpeed) return;
  m_speed = std::min(speed, m_maxSpeed);
  const double over = length - m_minInertPics;
  m_fading = over > m_maxInertPics ? m_maxFading
                                   : m_minFading + (m_maxFading - m_minFading) / m_maxInertPics * over;
}

void VxView::VxMouseMove::LButtonUp(int x, int y) {
  m_mode = kNone;
  if (m_speed > 0) return glide();
  const Strips s = strips();
  // On a width of 800 this is x from 267 to 532. The touch is then marked as moved, so Moved does
  // not report it as a tap.
  if (y >= s.h - s.top && x > s.w / 3 && x < 2 * s.w / 3) {
    m_view->OnBottomBarClicked();
    m_moved = 1;
  }
}

// The map goes on along the last drag at the measured speed, fading by the
// coefficient for every ms since the last move. Each frame adds the way
// covered since the previous one at the faded speed, measured on the
// camera of the release.
void VxView::VxMouseMove::glide() {
  const double v = m_speed;
  m_moved = 1;
  m_speed = 0;
  m_view->SetInterrupt(0);
  // SetCamera changes the view's projection in the loop; offsets taken from that moving camera
  // would count the way already covered again.
  const VxProjection start(m_view->m_projection);
  const tagPOINT c = start.GetScreenGeo();
  const cDirectTool& dir = m_view->m_dragDirection;
  double covered = 0, prevT = 0;
  for (;;) {
    const double t = double(VXGetTickCount() - m_lastEventTick);
    const double speed = v * std::pow(m_fading, t);
    covered += speed * std::max(t - prevT, 0.0);
    prevT = t;
    tagPOINT geo;
    if (start.ScreenToGeo3D(c.x + std::lround(covered * dir.sine), c.y + std::lround(covered * dir.cosine), &geo)) {
      const GEO_POINT centre{geo.y * kDegreesPerUnit, geo.x * kDegreesPerUnit};
      m_view->SetCamera(1, nullptr, &centre, nullptr, nullptr);
    }
    // A start at 0.72 with fading 0.9895 gets here after about 620 ms. The last frame is drawn in
    // full, while an interrupted glide leaves without one.
    if (speed < 0.001) return m_view->Render(VX_DRAW_FULL, 1, kNoScale);
    m_view->Render(VX_DRAW_FAST, 1, kNoScale);
    if (m_view->IsInterrupted()) return;
  }
}

void VxView::VxMouseMove::StartRotateMap() {
  // ContinueRotateMap adds its angle to this value, so angles are totals since the start of the
  // gesture, not steps: from 30 degrees, angles of 5 and then 12 give 35 and then 42.
  m_view->GetCamera(nullptr, nullptr, &m_gestureRotation, nullptr);
  m_moved = 1;
  m_inGesture = true;
  m_speed = 0;
}

void VxView::VxMouseMove::StopRotateMap() {
  m_moved = 0;
  m_inGesture = false;
  m_restartDrag = true;
}

void VxView::VxMouseMove::ContinueRotateMap(int x, int y, double angle) {
  const tagRECT& r = m_view->m_viewRect;
  if (x <= r.left || x >= r.right || y <= r.top || y >= r.bottom) return;
  const double rotation = Norm360(angle + m_gestureRotation);
  m_view->SetCamera(1, nullptr, nullptr, &rotation, nullptr);
}
