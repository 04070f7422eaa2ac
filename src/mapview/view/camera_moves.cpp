// The map view's animated camera moves: the stepped move every other one
// goes through, the long-distance and overview moves, zoom and tilt steps,
// the held zoom button and the keys.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "foundation/time/tick_clock.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/view/map_view.h"
#include "mapview/view/mouse_move.h"
#include "mapview/view/zoom_lean.h"

namespace {

void SystemSleep(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
// The pause used by the ZoomStart loop, held in a pointer so that VxSetViewSleep can replace it;
// null brings the system sleep back.
void (*g_sleep)(unsigned) = SystemSleep;

const unsigned kNoScale = 0xFFFFFFFF;
const int kAutoSteps = 0;  // a step count from the level-1 frame time

// The camera values a move animates, in doubles (the scale as a whole
// number, the rotation unwrapped towards its target).
struct CameraState {
  double scale, lat, lon, rotation, pitch;
};

CameraState Minus(const CameraState& a, const CameraState& b) {
  return {a.scale - b.scale, a.lat - b.lat, a.lon - b.lon, a.rotation - b.rotation, a.pitch - b.pitch};
}

// The scale part is cut toward zero to a whole number: -1000 over 3 steps gives -333 each, and 5
// over 10 steps gives 0. What is lost is made up when MoveCamera sets the exact target at its end.
// n must not be 0.
CameraState Step(const CameraState& delta, double n) {
  return {std::trunc(delta.scale / n), delta.lat / n, delta.lon / n, delta.rotation / n, delta.pitch / n};
}

}  // namespace

void VxSetViewSleep(void (*sleep)(unsigned ms)) { g_sleep = sleep ? sleep : SystemSleep; }

// Animates the values whose pointers are given; a null pointer leaves that value out of the move.
// Returns 1 when the target was reached in time or at once, and 0 in two cases: the centre lies
// outside the atlas, where nothing is moved or drawn, or the move was interrupted, where the
// camera is still put on the target and drawn with atEnd.
int VxView::MoveCamera(VX_DRAW_DETAILES during, VX_DRAW_DETAILES atEnd, unsigned duration, unsigned drawScale,
                       int steps, unsigned* scale, GEO_POINT* centre, double* rotation, double* pitch) {
  unsigned curScale = 0;
  GEO_POINT curCentre{0, 0};
  double curRotation = 0, curPitch = 0, flat = 0;
  GetCamera(&curScale, &curCentre, &curRotation, &curPitch);
  // Zooming out from the zero-pitch scale or above it always ends flat, whatever pitch the caller
  // passed. Only the local pointer changes, and flat must live as long as the function because the
  // loop and finish read through it.
  if (scale && curScale >= m_zoomLean->GetScaleZeroPitch() && *scale > curScale) pitch = &flat;
  // Clears an interrupt left from before, so that only one raised during this move can stop it.
  SetInterrupt(0);
  const uint32_t start = VXGetTickCount();
  cFrame atlas;
  if (centre && AtlasFrame(&atlas)) {
    const double x = centre->lon * VX_UNITS_PER_DEGREE, y = centre->lat * VX_UNITS_PER_DEGREE;
    if (!(x > atlas.x1 && x < atlas.x2 && y > atlas.y1 && y < atlas.y2)) return 0;
  }
  // A level-1 frame time of 0 (nothing measured yet on a fast device) would
  // divide by zero below.
  unsigned stepTime = std::max(m_frameTimes[1], 1u);
  int64_t n = steps;
  if (steps <= kAutoSteps) {
    // A step is reckoned at half a level-1 frame plus 1 ms: 500 ms with 40 ms frames gives 500 /
    // 21 = 23 steps. With 400 ms frames it gives 500 / 201 = 2, too few to look like motion, so
    // the camera jumps and one final frame is drawn.
    n = duration / (m_frameTimes[1] / 2 + 1);
    if (n < 3) {
      SetCamera(1, scale, centre, rotation, pitch);
      Render(atEnd, 1, kNoScale);
      return 1;
    }
    // With 10 ms frames 500 / 6 = 83 steps are cut to 30, and the step time becomes 500 / 30 = 16
    // ms so that the later recount in the loop agrees.
    if (n > 30) n = 30, stepTime = std::max(duration / 30, 1u);
  }
  // Sets the exact target values, which removes what the truncated scale steps and the early end
  // of the loop leave over.
  const auto finish = [&](int result) {
    m_projection.SetProjCamera(scale, centre, rotation, pitch);
    Render(atEnd, 1, kNoScale);
    return result;
  };
  CameraState cur{double(curScale), curCentre.lat, curCentre.lon, Norm360(curRotation), curPitch};
  CameraState target = cur;
  if (scale) target.scale = *scale;
  if (centre) target.lat = centre->lat, target.lon = centre->lon;
  // The target is kept beyond the 0 to 360 range where needed: from 350 to 10 it is 370, so the
  // steps go on through 360 and do not turn back the long way.
  if (rotation) target.rotation = cur.rotation + cDirectTool::NormDelta(Norm360(*rotation) - cur.rotation);
  if (pitch) target.pitch = *pitch;
  CameraState inc = Step(Minus(target, cur), double(n));
  while (!IsInterrupted()) {
    cur = {cur.scale + inc.scale, cur.lat + inc.lat, cur.lon + inc.lon, cur.rotation + inc.rotation,
           cur.pitch + inc.pitch};
    const unsigned s = VxCutScale(cur.scale);
    const GEO_POINT c{cur.lat, cur.lon};
    m_projection.SetProjCamera(scale ? &s : nullptr, centre ? &c : nullptr, rotation ? &cur.rotation : nullptr,
                               pitch ? &cur.pitch : nullptr);
    Render(during, 1, drawScale);
    const uint32_t elapsed = VXGetTickCount() - start;
    // Must stay ahead of the next line: with elapsed above duration the unsigned difference there
    // would wrap to a huge number of steps.
    if (elapsed > duration) return finish(1);
    // The steps left are recounted after each frame, so slow frames make the following steps
    // larger and not the move longer. With 500 ms in all, 200 gone and 40 per step: 300 / 40 = 7,
    // less one is 6. Below 2 the rest is done in one jump, which also keeps the divisor in Step
    // above 0.
    const int64_t r = int64_t((duration - elapsed) / stepTime) - 1;
    if (r < 2) return finish(1);
    inc = Step(Minus(target, cur), double(r));
  }
  return finish(0);
}

// A near target is reached in one move of half the duration. A far one takes three legs of a third
// each: rise over the present centre, travel at that height with a flat view, then descend to the
// target scale and pitch.
int VxView::MoveCameraEx(unsigned duration, unsigned* scale, GEO_POINT* centre, double* rotation, double* pitch) {
  if (!centre) return 0;
  unsigned curScale = 0;
  GEO_POINT curCentre{0, 0};
  GetCamera(&curScale, &curCentre, nullptr, nullptr);
  // The present scale is the default target, because the last leg needs a scale to come back down
  // to after the climb.
  unsigned targetScale = scale ? *scale : curScale;
  DBL_POINT a{0, 0}, b{0, 0};
  m_projection.GeoToPlane(curCentre, &a);
  m_projection.GeoToPlane(*centre, &b);
  tagSIZE size;
  GetViewSize(&size);
  const double diagonal = std::hypot(double(size.cx), double(size.cy));
  // The distance in view diagonals: 4000 over a diagonal of 1000 is 4, so the camera climbs to
  // four times the present scale, at most 20000000. An empty view gives 0 and so the single move.
  const double ratio = diagonal > 0 ? std::hypot(b.x - a.x, b.y - a.y) / diagonal : 0.0;
  if (ratio < 1.0) return MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, duration / 2, kNoScale, kAutoSteps, &targetScale,
                                     centre, rotation, pitch);
  unsigned high = VxCutScale(std::min(curScale * ratio, 20000000.0));
  double flat = 0;
  const unsigned leg = duration / 3;
  // The first leg that returns 0 ends the animation: the later legs are skipped, the camera is set
  // on the target and drawn in full, and the result is 1.
  if (!MoveCamera(VX_DRAW_FAST, VX_DRAW_FAST, leg, kNoScale, kAutoSteps, &high, &curCentre, rotation, &flat) ||
      !MoveCamera(VX_DRAW_FAST, VX_DRAW_FAST, leg, kNoScale, kAutoSteps, &high, centre, rotation, &flat)) {
    SetCamera(1, &targetScale, centre, rotation, pitch);
    Render(VX_DRAW_FULL, 1, kNoScale);
    return 1;
  }
  return MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, leg, kNoScale, kAutoSteps, &targetScale, centre, rotation, pitch);
}

// Chooses the path by the scale change per degree of distance. A small ratio means mostly travel,
// so the view pulls back over the midpoint first; a large one means mostly zoom and goes straight.
// Both paths end flat with rotation 0. Returns 0 without moving for a null argument, a distance of
// 0.0001 degrees or less, or a direct move whose scale changes by 5000 or less.
int VxView::MoveCameraOverview(unsigned duration, unsigned* scale, GEO_POINT* centre) {
  if (!scale || !centre) return 0;
  unsigned curScale = 0;
  GEO_POINT cur{0, 0};
  GetCamera(&curScale, &cur, nullptr, nullptr);
  const double dist = std::hypot(centre->lat - cur.lat, centre->lon - cur.lon);
  if (dist <= 0.0001) return 0;
  const double ratio = std::fabs(double(curScale) - double(*scale)) / dist;
  double flat = 0, north = 0;
  if (ratio < 10000000) {
    GEO_POINT mid{(cur.lat + centre->lat) / 2, (cur.lon + centre->lon) / 2};
    // Up to a ratio of 2000000 the midpoint is seen at 5 times the present scale; above it the
    // factor falls smoothly, to 2.5 at 4000000 and towards 1 at 10000000, where the direct move
    // takes over.
    double midScale = ratio > 2000000 ? curScale * 10000000.0 / ratio : curScale * 5.0;
    unsigned m = VxCutScale(std::min(midScale, 50000000.0));
    // A ratio of 8000000 shortens 800 ms to 500. The duration applies to each of the two moves,
    // not to both together.
    if (ratio > 5000000) duration = unsigned(duration * 5000000.0 / ratio);
    MoveCamera(VX_DRAW_FAST, VX_DRAW_FAST, duration, kNoScale, kAutoSteps, &m, &mid, &north, &flat);
    return MoveCamera(VX_DRAW_FAST, VX_DRAW_FAST, duration, kNoScale, kAutoSteps, scale, centre, &north, &flat);
  }
  if (std::fabs(double(curScale) - double(*scale)) > 5000)
    return MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, duration, kNoScale, kAutoSteps, scale, centre, &north, &flat);
  return 0;
}

// ---- zoom and tilt steps ----

// Zooming in draws the animation with the current scale, zooming out with
// the target: the coarser content of the two either way.
void VxView::zoomStep(bool in) {
  unsigned s = 0;
  double p = 0;
  GetCamera(&s, nullptr, nullptr, &p);
  unsigned target = in ? m_zoomLean->GetScaleStepIn(s) : m_zoomLean->GetScaleStepOut(s);
  if (target == VxZoomLean::kEnd) return;
  // Read before the move, and only below the zero-pitch scale, so that a pitch seen at or above
  // that scale does not overwrite the remembered one.
  if (s < m_zoomLean->GetScaleZeroPitch()) m_rememberedPitch = p;
  MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, m_zoomMs, in ? s : target, kAutoSteps, &target, nullptr, nullptr, nullptr);
  CameraAltered(VX_CAMERA_ZOOM);
}

void VxView::ZoomIn() { zoomStep(true); }
void VxView::ZoomOut() { zoomStep(false); }

void VxView::inclineTo(unsigned targetPitch, unsigned targetScale) {
  unsigned* scale = targetScale != VxZoomLean::kEnd ? &targetScale : nullptr;
  double pitch = targetPitch;
  MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, m_leanMs, kNoScale, kAutoSteps, scale, nullptr, nullptr, &pitch);
  CameraAltered(VX_CAMERA_TILT);
  // The scale is read again because the move may have changed it; the zero-pitch test has to use
  // the scale the view ended on.
  unsigned s = 0;
  GetCamera(&s, nullptr, nullptr, nullptr);
  if (s < m_zoomLean->GetScaleZeroPitch()) m_rememberedPitch = pitch;
}

void VxView::InclineOut() {
  unsigned s = 0;
  double p = 0;
  GetCamera(&s, nullptr, nullptr, &p);
  const unsigned target = m_zoomLean->GetInclineStepOut(p);
  if (target == VxZoomLean::kEnd) return;
  // The step that reaches flat also steps the scale out, and InclineIn steps it in when it leaves
  // flat. When the scale has no further step, kEnd makes inclineTo change the pitch alone.
  inclineTo(target, target == 0 ? m_zoomLean->GetScaleStepOut(s) : VxZoomLean::kEnd);
}

void VxView::InclineIn() {
  unsigned s = 0;
  double p = 0;
  GetCamera(&s, nullptr, nullptr, &p);
  const unsigned target = m_zoomLean->GetInclineStepIn(p);
  if (target == VxZoomLean::kEnd) return;
  inclineTo(target, p < 1.0 ? m_zoomLean->GetScaleStepIn(s) : VxZoomLean::kEnd);
}

// ---- the held zoom button ----

double VxView::longZoomFactor() const {
  // Slower frames get a larger factor per frame, in a straight line between the two limits. With
  // times 100 and 500 and coefficients 1.1 and 1.5, a 300 ms frame gives 1.1 + 0.4 * 200 / 400 =
  // 1.3. The two early returns also cover equal limits, which would otherwise divide by zero.
  const double t = m_frameTimes[4];
  if (t <= m_longZoomMinTime) return m_longZoomMinCoeff;
  if (t >= m_longZoomMaxTime) return m_longZoomMaxCoeff;
  return m_longZoomMinCoeff + (m_longZoomMaxCoeff - m_longZoomMinCoeff) * (t - m_longZoomMinTime) /
                                  (double(m_longZoomMaxTime) - m_longZoomMinTime);
}

// Does not return until an interrupt is raised or the scale limit is reached. zoomSettled is 0 for
// that whole time and 1 again afterwards.
void VxView::ZoomStart(int in) {
  SetInterrupt(0);
  m_settings.zoomSettled = 0;
  unsigned s = 0;
  GEO_POINT c{0, 0};
  double p = 0;
  GetCamera(&s, &c, nullptr, &p);
  if (VxMapCatalog* catalog = m_document ? m_document->GetCatalog() : nullptr) catalog->PrepareShortDrawSubset(c);
  if (m_projection.GetLean()->m_tilted) {
    double flat = 0;
    MoveCamera(VX_DRAW_FAST_3D, VX_DRAW_FULL, m_longZoomMs, kNoScale, kAutoSteps, nullptr, nullptr, nullptr, &flat);
  }
  // Fixed once before the loop, so the zoom keeps an even rate; zooming in uses the reciprocal,
  // for example 0.8 for a factor of 1.25.
  const double factor = in ? 1.0 / longZoomFactor() : longZoomFactor();
  const unsigned zeroPitch = m_zoomLean->GetScaleZeroPitch();
  while (!IsInterrupted()) {
    // The pause paces devices that draw quickly; frames of 500 ms or more go on without it.
    if (m_frameTimes[4] <= 499) g_sleep(40);
    GetCamera(&s, nullptr, nullptr, &p);
    if (s < zeroPitch) m_rememberedPitch = p;
    const unsigned min = m_zoomLean->GetMinScale(), max = m_zoomLean->GetMaxScale();
    if (in ? s <= min : s >= max) break;
    // The clamp lands exactly on the limit, which the test above then finds on the next pass.
    const unsigned next = std::min(std::max(VxCutScale(s * factor), min), max);
    if (!in && s > zeroPitch) {
      const double above = double(s - zeroPitch);
      // Zooming out, the tilt fades so that it is gone 200000 above the zero-pitch scale. At
      // 100000 above, with a step of 20000 and a pitch of 40, it becomes 40 - 40 * 20000 / 100000
      // = 32. A result below 3, negative ones included, is set to 0.
      p = above > 200000 ? 0.0 : p - p * (double(next) - s) / (200000.0 - above);
      if (p < 3.0) p = 0;
    }
    m_projection.SetProjCamera(&next, nullptr, nullptr, &p);
    Render(VX_DRAW_FAST, 1, m_zoomLean->GetScaleStepOut(next));
    CameraAltered(VX_CAMERA_LONG_ZOOM);
  }
  m_settings.zoomSettled = 1;
}

// Moves nothing; it draws the full frame that the fast frames of ZoomStart leave out and reports
// the end of the zoom.
void VxView::ZoomStop() {
  Render(VX_DRAW_FULL, 1, kNoScale);
  m_settings.zoomSettled = 1;
  CameraAltered(VX_CAMERA_ZOOM);
}

// ---- keys ----

void VxView::KeyPan(int dx, int dy) {
  const tagPOINT c = m_projection.GetScreenGeo();
  tagPOINT geo;
  // The pan target is the ground point under a pixel offset from the projection's screen centre;
  // when that pixel has no ground point, nothing moves. In geo, x is the longitude and y the
  // latitude.
  if (!m_projection.ScreenToGeo3D(c.x + dx, c.y + dy, &geo)) return;
  GEO_POINT target{geo.y / VX_UNITS_PER_DEGREE, geo.x / VX_UNITS_PER_DEGREE};
  double flat = 0;
  MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, m_shiftMs, kNoScale, kAutoSteps, nullptr, &target, nullptr,
             m_mouseMove->PanKeepsTilt() ? nullptr : &flat);
  CameraAltered(VX_CAMERA_PAN);
}

// Unlike zoomStep, a key zoom always ends flat and leaves the remembered pitch as it was.
void VxView::KeyZoom(unsigned target) {
  if (target == VxZoomLean::kEnd) return;
  double flat = 0;
  MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, m_zoomMs, kNoScale, kAutoSteps, &target, nullptr, nullptr, &flat);
  CameraAltered(VX_CAMERA_ZOOM);
}

int VxView::KeyDown(VX_KEY_ACTION action) {
  if (action < 1 || action > 10) return 0;
  const int w = m_viewRect.right - m_viewRect.left, h = m_viewRect.bottom - m_viewRect.top;
  unsigned s = 0;
  double r = 0, p = 0;
  GetCamera(&s, nullptr, &r, &p);
  // Actions 1 to 6 animate and draw through MoveCamera, so they return at once; 7 to 10 only set
  // the camera and share the full draw at the end. In a view 800 wide action 1 pans 200 pixels.
  // The range check above makes 10 the only action that reaches default, where the pitch stops at
  // 75.
  switch (action) {
    case 1: KeyPan(w / 4, 0); return 1;
    case 2: KeyPan(-(w / 4), 0); return 1;
    case 3: KeyPan(0, -(h / 4)); return 1;
    case 4: KeyPan(0, h / 4); return 1;
    case 5: KeyZoom(m_zoomLean->GetScaleStepIn(s)); return 1;
    case 6: KeyZoom(m_zoomLean->GetScaleStepOut(s)); return 1;
    case 7: r += 10; SetCamera(1, nullptr, nullptr, &r, nullptr); break;
    case 8: r -= 10; SetCamera(1, nullptr, nullptr, &r, nullptr); break;
    case 9: p = std::max(p - 2, 0.0); SetCamera(0, nullptr, nullptr, nullptr, &p); break;
    default: p = std::min(p + 2, 75.0); SetCamera(0, nullptr, nullptr, nullptr, &p); break;
  }
  Render(VX_DRAW_FULL, 1, kNoScale);
  return 1;
}
