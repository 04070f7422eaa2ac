// Route steering: the car location into the view and the route manager,
// car following with its delays, heading-up turns and auto-scale.
#include "mapview/navi/route_steering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/geometry/direction_tool.h"
#include "foundation/time/tick_clock.h"
#include "mapview/location/location_store.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/view/mouse_move.h"
#include "mapview/view/view_params.h"
#include "mapview/view/zoom_lean.h"

namespace {

// Fills the scale argument that Render and MoveCamera take by value; a scale to move to goes by
// pointer instead.
constexpr unsigned kNoScale = 0xFFFFFFFF;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

bool IsCar(VX_LOCATION_TYPE kind) { return kind == VX_LOCATION_CURRENT || kind == VX_LOCATION_CURRENT_FLAGGED; }
// Both ends count as known; a NaN course fails both comparisons and so counts as unknown.
bool CourseKnown(double course) { return course >= -360.0 && course <= 360.0; }

// Only the given reason bits are set.
bool Only(unsigned mask, unsigned allowed) { return (mask & ~allowed) == 0; }

// Reads one group of "autoscale.xml" (defaults without the file).
struct AutoScaleXml {
  VxResources* res;
  void* xml;
  // *v is passed as the default and v as the target, so the field must hold its default before the
  // call. Without resources the field is left alone. The overload follows the field's type, double
  // or unsigned.
  void get(const vxchar* group, const vxchar* key, unsigned min, unsigned max, unsigned* v) const {
    if (res) res->GetXmlParam(xml, u"autoscale", group, key, *v, min, max, v);
  }
  void get(const vxchar* group, const vxchar* key, double min, double max, double* v) const {
    if (res) res->GetXmlParam(xml, u"autoscale", group, key, *v, min, max, v);
  }
};

// The keys of "autoscale.xml": group, key, range and the field it sets
// (whose start value is the default).
template <class T>
struct XmlKey {
  const vxchar* group;
  const vxchar* key;
  T min, max;
  // A pointer to member, so that one loop in readTunables can fill any field of the same type by
  // p.*field.
  T VX_STEERING_PARAMS::*field;
};
const vxchar kAuto[] = u"auto_scale";
const XmlKey<double> kXmlDoubles[] = {
    {kAuto, u"ThresholdZoomInCoeff", 0.4, 2.2, &VX_STEERING_PARAMS::zoomInCoeff},
    {kAuto, u"ThresholdZoomOutCoeff", 1.1, 2.0, &VX_STEERING_PARAMS::zoomOutCoeff},
    {kAuto, u"ThresholdYawChangeDeg", 1, 30, &VX_STEERING_PARAMS::yawChangeDeg},
    {kAuto, u"MaxDistManeuverMet", 0, 3000, &VX_STEERING_PARAMS::maxDistManeuverMet},
    {kAuto, u"ScreenManeuverPosCoeff", 0.4, 0.9, &VX_STEERING_PARAMS::screenManeuverPosCoeff},
    {kAuto, u"MinSpeedKmH", 10, 50, &VX_STEERING_PARAMS::minSpeedKmH},
    {kAuto, u"MaxSpeedKmH", 80, 200, &VX_STEERING_PARAMS::maxSpeedKmH},
    {kAuto, u"SpeedZoomInModeKmH", 0, 50, &VX_STEERING_PARAMS::speedZoomInKmH},
    {kAuto, u"SpeedZoomOutModeKmH", 0, 90, &VX_STEERING_PARAMS::speedZoomOutKmH},
    {kAuto, u"Pitch3DDeg", 30, 70, &VX_STEERING_PARAMS::pitch3DDeg},
    {kAuto, u"MinDistManeuvScaleMet", 0, 500, &VX_STEERING_PARAMS::minDistManeuvScaleMet},
    {kAuto, u"MinDistManeuvYawMet", 0, 200, &VX_STEERING_PARAMS::minDistManeuvYawMet},
    {u"scale_2D_3D", u"SpeedToSwitchOn3DKmh", 20, 100, &VX_STEERING_PARAMS::speedOn3DKmH},
    {u"scale_2D_3D", u"SpeedToSwitchOff3DKmh", 0, 90, &VX_STEERING_PARAMS::speedOff3DKmH},
    {u"scale_3D_2D", u"SpeedToSwitchOn2DKmh", 20, 100, &VX_STEERING_PARAMS::speedOn2DKmH},
    {u"scale_3D_2D", u"SpeedToSwitchOff2DKmh", 0, 90, &VX_STEERING_PARAMS::speedOff2DKmH},
};
// The ranges of MinScale and MaxScale do not overlap, which keeps the unsigned hi - lo in
// GetAutoScale from wrapping; keep them apart when changing either.
const XmlKey<unsigned> kXmlUnsigned[] = {
    {kAuto, u"MinScale", 10000, 40000, &VX_STEERING_PARAMS::minScale},
    {kAuto, u"MaxScale", 100000, 500000, &VX_STEERING_PARAMS::maxScale},
    {kAuto, u"MaxScaleDraw3dBuildings", 0, 50000, &VX_STEERING_PARAMS::maxScale3dBuildings},
    {kAuto, u"MinScaleDraw3dBuildings", 0, 50000, &VX_STEERING_PARAMS::minScale3dBuildings},
    {kAuto, u"TimeCameraMoveZoomMs", 0, 3000, &VX_STEERING_PARAMS::timeZoomMs},
    {kAuto, u"TimeCameraMoveLeanMs", 0, 3000, &VX_STEERING_PARAMS::timeLeanMs},
    {kAuto, u"TimeCameraMoveCourseMs", 0, 1000, &VX_STEERING_PARAMS::timeCourseMs},
    {kAuto, u"TimeCameraMoveCourse1DegMs", 0, 20, &VX_STEERING_PARAMS::timeCourse1DegMs},
    {kAuto, u"DelayAfterManuverMs", 0, 10000, &VX_STEERING_PARAMS::delayAfterManeuverMs},
};

}  // namespace

// The view must already be able to hand out its resources and settings here. Following is switched
// on by the flag alone, with no camera move; the first timer pass with a car does the rest.
VxNaviView::VxRouteSteering::VxRouteSteering(VxNaviView* view) : m_view(view) {
  readTunables();
  m_view->GetViewSettings()->followingCar = 1;
}

// "ScaleDrawRouteManeuver" defaults below its own range: the default holds
// while the key is missing, a present value is brought into the range.
void VxNaviView::VxRouteSteering::readTunables() {
  VxResources* res = m_view->Resources();
  VX_STEERING_PARAMS& p = m_params;
  const vxchar* navi = u"navi_view_params";
  p.delayShortSec = VxViewParam(res, navi, u"DelayToFollowCarShortSec", 3u, 1u, 10u);
  p.delaySec = VxViewParam(res, navi, u"DelayToFollowCarSec", 10u, 3u, 30u);
  p.delayLongSec = VxViewParam(res, navi, u"DelayToFollowCarLongSec", 60u, 10u, 300u);
  p.minProcIntervalOglMs = VxViewParam(res, navi, u"MinProcIntervalOglMs", 20u, 10u, 500u);
  p.minProcIntervalMs = VxViewParam(res, navi, u"MinProcIntervalMs", 50u, 20u, 500u);
  p.minPixelsToShiftMap = VxViewParam(res, navi, u"MinPixelsToShiftMap", 2u, 1u, 5u);
  p.scaleDrawRouteManeuver = VxViewParam(res, navi, u"ScaleDrawRouteManeuver", 50000u, 100000u, 500000u);

  // Without resources the handle stays null and both loops run without effect, so the defaults of
  // VX_STEERING_PARAMS stand.
  const AutoScaleXml x{res, res ? res->OpenXml(u"autoscale.xml", u"autoscale") : nullptr};
  for (const XmlKey<double>& k : kXmlDoubles) x.get(k.group, k.key, k.min, k.max, &(p.*k.field));
  for (const XmlKey<unsigned>& k : kXmlUnsigned) x.get(k.group, k.key, k.min, k.max, &(p.*k.field));
  if (x.xml) res->CloseXml(x.xml);

  // Copied once, at construction; a later change of m_params would not reach the view settings.
  VX_VIEW_SETTINGS* s = m_view->GetViewSettings();
  s->routeManeuverScale = p.scaleDrawRouteManeuver;
  s->max3dBuildingScale = p.maxScale3dBuildings;
  s->min3dBuildingScale = p.minScale3dBuildings;
}

bool VxNaviView::VxRouteSteering::hasCar() const { return IsCar(m_view->m_settings.carKind); }
// The flag lives in the view settings, not in this class, so whoever reads or writes those
// settings shares it.
int VxNaviView::VxRouteSteering::isFollowing() const { return m_view->m_settings.followingCar; }
void VxNaviView::VxRouteSteering::setFollowing(int on) { m_view->m_settings.followingCar = on ? 1 : 0; }

// ---- following and its delays ----

void VxNaviView::VxRouteSteering::CarFollow(int on) {
  // Brought to 0 or 1 so that the comparison with the stored flag holds for any non-zero argument.
  on = on ? 1 : 0;
  if (isFollowing() == on) return;
  if (on) {
    // The flight to the car runs while the flag is still off, and it clears m_mask, so turn, zoom
    // and tilt are no longer held for the user. Without a car there is no flight, but the flag is
    // still set.
    MoveToAutoscalePos();
    setFollowing(1);
    return;
  }
  // Leaving the car flattens a tilted map over 400 ms, unless panning keeps the tilt; only the
  // pitch is passed.
  if (!m_view->m_mouseMove->PanKeepsTilt() && m_view->m_projection.GetLean()->m_tilted) {
    double flat = 0;
    m_view->MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 400, kNoScale, 0, nullptr, nullptr, nullptr, &flat);
  }
  setFollowing(0);
  MakeCarFollowDelay();
}

// Restarts the pause from the present moment. With the defaults, grade 0 gives 10000 ms, grades 1
// and 3 give 3000, and 2 and 4 give 60000. Any other grade leaves a running delay, or none, as it
// is.
void VxNaviView::VxRouteSteering::MakeCarFollowDelay() {
  unsigned seconds = 0;
  switch (m_grade) {
    case 0: seconds = m_params.delaySec; break;
    case 1:
    case 3: seconds = m_params.delayShortSec; break;
    case 2:
    case 4: seconds = m_params.delayLongSec; break;
    default: return;
  }
  m_delayStart = VXGetTickCount();
  m_followDelay = 1000 * seconds;
}

// By the signed difference: a delay started in this pass after its tick
// was taken (a glide's end) lies ahead of the tick, not 49 days behind it.
bool VxNaviView::VxRouteSteering::delayOver(unsigned tick) const {
  // Example: with a start of 1005 and a tick of 1000 the difference is -5, so a 3000 ms delay runs
  // on; unsigned it would be 4294967291 and end the delay at once. A difference of exactly 3000 is
  // not over yet.
  return int32_t(tick - m_delayStart) > int32_t(m_followDelay);
}

// Restarts the delay at once, unlike SetNextDelayGrad, which only stores the grade for the next
// one.
void VxNaviView::VxRouteSteering::SetCarFollowDelayGrad(int grade) {
  m_grade = grade;
  MakeCarFollowDelay();
}

void VxNaviView::VxRouteSteering::SetTypeAutoScale(int type) {
  m_type = type;
  // Puts the stored pitch on the camera. It is 0 until the user tilts the map while following
  // under this type, which CameraAltered records.
  if (type == VX_AUTOSCALE_FIXED) m_view->SetCamera(0, nullptr, nullptr, nullptr, &m_storedPitch);
}

// Zooms and tilts the user makes keep following where the auto-scale type
// leaves them to the user; other moves stop it for the follow delay.
void VxNaviView::VxRouteSteering::CameraAltered(unsigned reason) {
  CRouteManager* routes = m_view->GetRouteManager();
  // Overwrites a grade set earlier: with a route the pause is the normal one, without a route the
  // long one.
  m_grade = routes && routes->IsRoute() ? 0 : 2;
  // The bits gather over several user moves until the delay ends, auto-follow is found off or
  // MoveToAutoscalePos runs. While set, they keep the camera step from undoing the user's turn,
  // zoom or tilt.
  m_mask |= reason;
  switch (m_type) {
    case VX_AUTOSCALE_OFF:
      if (Only(reason, VX_CAMERA_ZOOM | VX_CAMERA_TILT)) return;
      // CarFollow(0) returns early when following is already off, so the delay has to be restarted
      // here for each further move.
      MakeCarFollowDelay();
      CarFollow(0);
      return;
    case VX_AUTOSCALE_FIXED:
      if ((reason & VX_CAMERA_TILT) && isFollowing()) m_view->GetCamera(nullptr, nullptr, nullptr, &m_storedPitch);
      if (Only(reason, VX_CAMERA_TILT)) return;
      MakeCarFollowDelay();
      // Judged by the gathered mask, not by this move alone: a zoom by itself keeps following, but
      // a zoom after a tilt finds both bits set and stops it.
      if (!Only(m_mask, VX_CAMERA_ZOOM | VX_CAMERA_ROTATE)) CarFollow(0);
      return;
    case VX_AUTOSCALE_2D_3D:
    case VX_AUTOSCALE_3D_2D:
      MakeCarFollowDelay();
      // A zoom, turn or tilt keeps following with the delay running; the mask holds the user's
      // setting until the delay is over. A bit outside these three stops following.
      if (!Only(m_mask, VX_CAMERA_ZOOM | VX_CAMERA_ROTATE | VX_CAMERA_TILT)) CarFollow(0);
      return;
    default:
      MakeCarFollowDelay();
      CarFollow(0);
  }
}

// ---- the timer ----

// One pass reads the car location once: the simulator's step comes first,
// so that the follow decision, the route manager and the camera all see the
// position the pass made. A changed kind with a car is taken up by
// following it (the camera step then keeps to it); without a car it is
// drawn in the same pass, and following stays off.
void VxNaviView::VxRouteSteering::OnTimer(unsigned tick) {
  const unsigned interval = m_view->IsOpenGLPath() ? m_params.minProcIntervalOglMs : m_params.minProcIntervalMs;
  // The unsigned difference survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it is
  // 32 ms, enough for the 20 ms OpenGL interval but not for the 50 ms one.
  if (tick - m_lastProcTick < interval) return;
  m_lastProcTick = tick;
  // Left over from a track that ended inside a frame; this pass is outside it, so the camera move
  // can run now.
  if (m_zoomOutPending) zoomOutAfterTrack();
  if (m_simulating) CreateSimulatorLocation(tick);
  const bool changed = TakeCarLocation();
  bool redraw = changed;
  // With auto-follow off a running delay is dropped and the user's holds are released, but
  // following is neither started nor stopped.
  if (!m_view->GetAutoFollow()) {
    m_followDelay = 0;
    m_mask = 0;
  } else if (!m_followDelay) {
    // The first pass counts like a changed kind, so a car that is already known when the view
    // starts is followed too.
    if ((changed || m_firstPass) && hasCar()) CarFollow(1), redraw = false;
  } else if (delayOver(tick)) {
    // If the delay ends without a car, following stays off; the branch above takes it up once the
    // kind changes to a car.
    m_followDelay = 0;
    m_mask = 0;
    if (hasCar()) CarFollow(1), redraw = false;
  }
  m_firstPass = 0;
  onLocation(tick, redraw);
}

// Goes around the interval check, the simulator step and the follow delay: it takes the position
// and draws or moves the camera.
void VxNaviView::VxRouteSteering::OnLocationTimer(unsigned tick) { onLocation(tick, TakeCarLocation()); }

// A changed kind is drawn anew; otherwise the camera keeps to the car.
void VxNaviView::VxRouteSteering::onLocation(unsigned tick, bool changed) {
  if (changed)
    m_view->Render(VX_DRAW_FULL, 1, kNoScale);
  else if (hasCar())
    HandleCarLocation(tick);
}

// A position outside the atlas, or a work space without a location store,
// leaves everything as it was.
bool VxNaviView::VxRouteSteering::TakeCarLocation() {
  VxWorkSpace* ws = m_view->m_workSpace;
  VxLocation* store = ws ? ws->GetLocation(nullptr) : nullptr;
  if (!store) return false;
  VX_VIEW_SETTINGS* s = m_view->GetViewSettings();
  // Kept before SetCarLocation is called, since the result is the comparison of the kind before
  // and after.
  const VX_LOCATION_TYPE before = s->carKind;
  VX_LOCATION_DATA now;
  VX_LOCATION_DATA* fix = nullptr;
  // A failed read is treated as no location. In the state, -1 means lost, anything lower means
  // none, and 0 or more is a usable position.
  if (!store->GetExtrapolatedLocation(now, &fix)) now.state = -2;
  if (fix) {
    const GEO_POINT p{fix->latitude, fix->longitude};
    const VX_LOCATION_TYPE kind = fix->state < -1    ? VX_NO_LOCATION
                                  : fix->state == -1 ? VX_LOCATION_LOST
                                  : fix->noExtrapolation ? VX_LOCATION_CURRENT_FLAGGED
                                                         : VX_LOCATION_CURRENT;
    m_view->SetGpsLocation(kind, &p, fix->speed, fix->course, fix->state);
  }
  CRouteManager* routes = m_view->GetRouteManager();
  const unsigned tick = VXGetTickCount();
  if (now.state < 0) {
    CRouteCarPos none;
    // Marks the position as lost for the route manager; with no location at all it gets the
    // default position.
    if (now.state == -1) none.hdop = -1;
    m_view->SetCarLocation(now.state == -1 ? VX_LOCATION_LOST : VX_NO_LOCATION, nullptr, nullptr, 0);
    if (routes) routes->CalcStateOnRoute(none, tick);
    // Stops following without a delay or a camera move, so the car's return, a changed kind, can
    // resume it in OnTimer.
    setFollowing(0);
    return s->carKind != before;
  }
  cFrame atlas;
  const double x = now.longitude * VX_UNITS_PER_DEGREE, y = now.latitude * VX_UNITS_PER_DEGREE;
  // The position is compared in map units, hence the scaling from degrees; a point exactly on the
  // atlas edge counts as outside.
  if (!m_view->AtlasFrame(&atlas) || !(x > atlas.x1 && x < atlas.x2 && y > atlas.y1 && y < atlas.y2)) return false;
  CRouteCarPos pos;
  pos.point = {now.latitude, now.longitude};
  if (fix) pos.fix = {fix->latitude, fix->longitude};
  pos.hdop = now.state;
  pos.course = now.course;
  pos.speed = now.speed;
  pos.simulated = m_simulating ? 1 : 0;
  pos.count = now.tickOffset;
  const VX_LOCATION_TYPE kind = now.noExtrapolation ? VX_LOCATION_CURRENT_FLAGGED : VX_LOCATION_CURRENT;
  const GEO_POINT p = pos.point;
  // The state is used only when this call computed it; otherwise it is null, and a state from an
  // earlier position is not taken for the present one.
  CStateOnRoute* state = routes && routes->CalcStateOnRoute(pos, tick) ? routes->GetStateOnRoute() : nullptr;
  CRouteCarPos matched;
  // On the route, course and speed come from the matched position, while the kind and the
  // detection point stay those of the located car. Off the route the located point stands for
  // both.
  if (state && state->OnRoutePos(matched) && matched.IsSet()) {
    m_view->SetCarCourse(matched.course);
    m_view->SetCarSpeed(matched.speed);
    m_view->SetCarLocation(kind, &p, &matched.point, state->GetDistances()[0]);
    m_view->MakeDetection(p.lat, p.lon, matched.course, matched.speed);
  } else {
    m_view->SetCarCourse(now.course);
    m_view->SetCarSpeed(now.speed);
    m_view->SetCarLocation(kind, &p, &p, 0);
    m_view->MakeDetection(p.lat, p.lon, now.course, now.speed);
  }
  // -1 stands for an unknown distance when there is no route state.
  m_view->SetCarDistToManuvers(state ? state->DistToTurnMet() : -1, state ? state->DistToTurn2Met() : -1);
  return s->carKind != before;
}

// ---- keeping the camera on the car ----

void VxNaviView::VxRouteSteering::moveCamera(bool animate, unsigned time, unsigned scale, GEO_POINT centre,
                                             double rotation, double pitch) {
  // An animation needs both a change and a time. A north-up turn has no time of its own and is set
  // at once, as is the plain pan after the car.
  if (animate && time) {
    m_view->MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, time, kNoScale, 0, &scale, &centre, &rotation, &pitch);
    return;
  }
  m_view->m_projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
  m_view->Render(VX_DRAW_FULL, 1, kNoScale);
}

void VxNaviView::VxRouteSteering::HandleCarLocation(unsigned tick) {
  if (m_view->GetProcState() == VX_PROC_INACTIVE) return;
  VX_LOCATION_TYPE kind = VX_NO_LOCATION;
  GEO_POINT car{0, 0}, target{0, 0};
  double course = 0, speed = 0, next = 0, after = 0;
  m_view->GetCarLocation(&kind, &car, &target, &course, &speed, &next, &after);
  if (!IsCar(kind)) return;
  // m_lastSpeed starts at 10000, a speed no car has, so the first call counts as a change and gets
  // past the pixel threshold.
  const bool speedChanged = speed != m_lastSpeed;
  m_lastSpeed = speed;
  unsigned scale = 0;
  double rotation = 0, pitch = 0;
  m_view->GetCamera(&scale, nullptr, &rotation, &pitch);

  tagPOINT p{0, 0};
  m_view->m_projection.GeoToScreen3D(target, &p);
  // While following, the car is measured from the screen point the camera holds it at, otherwise
  // from where it was last drawn. The larger of the two axis shifts counts.
  const tagPOINT from = isFollowing() ? m_view->m_projection.GetScreenGeo() : m_lastScreen;
  const long shift = std::max(std::labs(long(p.x) - long(from.x)), std::labs(long(p.y) - long(from.y)));
  const long threshold = m_view->IsOpenGLPath() ? 1 : long(m_params.minPixelsToShiftMap);
  if (shift < threshold && !speedChanged) return;
  // Stored only once the threshold is passed, so slow movement adds up: with a threshold of 2, two
  // passes of one pixel each lead to a redraw.
  m_lastScreen = p;

  // Without following the camera stays put and only the picture is renewed: in full for a new
  // speed, otherwise with reuse, and then only when no mouse mode is active.
  if (!isFollowing()) {
    if (speedChanged)
      m_view->Render(VX_DRAW_FULL, 1, kNoScale);
    else if (m_view->m_mouseMove->GetMode() == 0)
      m_view->Render(VX_DRAW_REUSE, 1, kNoScale);
    return;
  }

  bool change = false;
  unsigned time = 0;
  double newRotation = rotation;
  if (m_mask & VX_CAMERA_ROTATE) {
    // The user turned the map: it stays turned.
  } else if (!m_headingUp) {
    change = rotation != 0;
    newRotation = 0;
  } else if ((next != 0 && next <= m_params.minDistManeuvYawMet) || !CourseKnown(course)) {
    // Close to a manoeuvre the map holds still while the car turns.
  } else {
    const double d = std::fabs(cDirectTool::NormDelta(course - rotation));
    // Example with the defaults: course 90 at rotation 70 gives d = 20, above 3, so the turn takes
    // 200 + 5 * 20 = 300 ms. A smaller turn is applied without animation. The 20 m bound matters
    // only when MinDistManeuvYawMet is set below it.
    if (d > m_params.yawChangeDeg && (next > 20 || next == 0)) {
      change = true;
      time = m_params.timeCourseMs + unsigned(m_params.timeCourse1DegMs * d);
    }
    newRotation = course;
  }

  int atMin = 0, atMax = 0;
  if (m_type != VX_AUTOSCALE_OFF) {
    double newPitch = pitch;
    const double s = GetAutoScale(next, after, speed, &newPitch, &atMin, &atMax);
    // Without tilt follow the map is laid flat; otherwise pitch differences up to 10 degrees are
    // ignored, as are changes within the last 10 m before a manoeuvre.
    if (!m_tiltFollow) {
      pitch = 0;
    } else if (std::fabs(newPitch - pitch) > 10 && (next > 10 || next == 0)) {
      pitch = newPitch;
      change = true;
      time = std::max(time, m_params.timeLeanMs);
    }
    // Holds the scale for a while after the closest zoom, so the map does not zoom out right
    // behind a manoeuvre.
    const bool zoomFree = !m_maneuverZoomSet || tick - m_maneuverZoomTick >= m_params.delayAfterManeuverMs;
    const unsigned newScale = VxCutScale(s);
    if (zoomFree && newScale) {
      // Small scale changes are skipped to keep the map steady. From 50000, a new 60000 gives 0.83
      // and is ignored, while 100000 gives 0.5 and 30000 gives 1.67, both outside 0.7 to 1.5. At a
      // bound any difference is taken, so the bound is really reached.
      const double r = double(scale) / double(newScale);
      if (r < m_params.zoomInCoeff || r > m_params.zoomOutCoeff || (r != 1 && (atMin || atMax))) {
        scale = newScale;
        change = true;
        time = std::max(time, m_params.timeZoomMs);
      }
    }
  }
  moveCamera(change, time, scale, target, newRotation, pitch);
  // Renewed on each pass that gets here at the minimum, so the hold counts from the last such
  // pass, not from the first.
  if (atMin) {
    m_maneuverZoomTick = tick;
    m_maneuverZoomSet = true;
  }
}

double VxNaviView::VxRouteSteering::GetAutoScale(double next, double after, double speed, double* pitchOut,
                                                 int* atMin, int* atMax) {
  const VX_STEERING_PARAMS& P = m_params;
  double d = next;
  // Two manoeuvres close together are framed as one: next 80 and after 150 give d = 150. A d of 0
  // leads to the scale by speed alone.
  if (after < P.minDistManeuvScaleMet && after > next) d = after;
  if (next == DBL_MAX) d = 0;

  unsigned scale = 0;
  double pitch = 0;
  m_view->GetCamera(&scale, nullptr, nullptr, &pitch);
  bool plain = false;
  // A pitch the user set is kept, and the scale range below is worked out for it.
  if (!(m_mask & VX_CAMERA_TILT)) {
    if (m_type == VX_AUTOSCALE_2D_3D) {
      // Between the two speeds the last state holds, so the tilt does not flip around one speed:
      // with the defaults it comes on above 50 and is still on at 30.
      if (speed > P.speedOn3DKmH)
        pitch = P.pitch3DDeg, m_state3D = 1;
      else if (speed <= P.speedOff3DKmH)
        pitch = 0, m_state3D = 0;
      else if (m_state3D == 0)
        pitch = 0, plain = true;
      else
        pitch = P.pitch3DDeg;
    } else if (m_type == VX_AUTOSCALE_3D_2D) {
      // Here state 1 means flat, the reverse of the type above: it records that the upper speed
      // was passed, not that the map is tilted.
      if (speed > P.speedOn2DKmH)
        pitch = 0, m_state3D = 1;
      else if (speed < P.speedOff2DKmH)
        pitch = P.pitch3DDeg, m_state3D = 0;
      else if (m_state3D == 1)
        pitch = 0, plain = true;
      else
        pitch = P.pitch3DDeg;
    }
  }
  if (pitchOut) *pitchOut = pitch;

  unsigned lo = P.minScale, hi = P.maxScale;
  const double c = std::cos(pitch * kDegrees);
  // A tilted view gets a range scaled by the cosine: at 60 degrees, 20000 to 300000 becomes 10000
  // to 150000, with 10000 as the floor.
  if (pitch > 0 && !plain) {
    lo = std::max(VxCutScale(c * lo), 10000u);
    hi = VxCutScale(c * hi);
  }
  // After the pitch is handed out, but before atMin and atMax are written; callers must set those
  // two beforehand.
  if (m_mask & VX_CAMERA_ZOOM) return scale;

  double s = 0;
  const double m = std::min(P.maxDistManeuverMet, d);
  if (m > 0) {
    const tagRECT& view = m_view->m_viewRect;
    // The part of the height from the car up to the view's top that the manoeuvre distance should
    // fill; at least 1, as it is a divisor.
    const int pixels = std::max(1, int((m_view->m_projection.GetScreenGeo().y - view.top) * P.screenManeuverPosCoeff));
    // Example: if the distance covers 400 pixels at scale 50000 and 800 are to be filled, the
    // scale becomes 25000.
    s = VxCutScale(scale * m_view->m_projection.MetersToScreen(m) / pixels);
    s = std::min(std::max(s, double(lo)), double(hi));
    // Slow driving moves the scale towards the minimum: at 15 of 30 km/h, half the way, so 60000
    // with lo 20000 gives 40000.
    if (speed < P.speedZoomInKmH && s > lo)
      s = VxCutScale(s - (s - lo) * (P.speedZoomInKmH - speed) / P.speedZoomInKmH);
    // Fast driving moves it towards the maximum: at 85 km/h between 50 and 120, half the way, so
    // 60000 with hi 300000 gives 180000.
    if (P.speedZoomOutKmH != 0 && speed > P.speedZoomOutKmH && s < hi)
      s = VxCutScale(s + (hi - s) * std::min(1.0, (speed - P.speedZoomOutKmH) / (P.maxSpeedKmH - P.speedZoomOutKmH)));
    if (pitch != 0) s = VxCutScale(c * s);
    // With north up the manoeuvre need not lie towards the top, the direction the pixels were
    // measured in, so twice the scale is used.
    if (!m_headingUp) s = VxCutScale(2 * s);
    s = std::max(s, double(lo));
  } else if (speed >= P.maxSpeedKmH) {
    s = hi;
  } else if (speed < P.minSpeedKmH) {
    s = lo;
  } else {
    // Linear between the two speeds: 75 km/h between 30 and 120 gives 20000 + 280000 / 90 * 45 =
    // 160000.
    s = VxCutScale(lo + double(hi - lo) / (P.maxSpeedKmH - P.minSpeedKmH) * (speed - P.minSpeedKmH));
  }
  s = std::min(s, double(hi));
  // Snapping has to come before the comparisons below, which are exact: 22500 becomes 20000 and
  // then counts as the minimum.
  if (std::fabs(s - lo) < 3000) s = lo;
  if (atMin) *atMin = s == lo;
  if (atMax) *atMax = s == hi;
  return s;
}

void VxNaviView::VxRouteSteering::MoveToAutoscalePos() {
  // Must come before GetAutoScale, which would otherwise keep the user's zoom and tilt.
  m_mask = 0;
  VX_LOCATION_TYPE kind = VX_NO_LOCATION;
  GEO_POINT car{0, 0}, target{0, 0};
  double course = 0, speed = 0, next = 0, after = 0;
  m_view->GetCarLocation(&kind, &car, &target, &course, &speed, &next, &after);
  if (!IsCar(kind)) return;
  unsigned scale = 0;
  double rotation = 0, pitch = 0;
  m_view->GetCamera(&scale, nullptr, &rotation, &pitch);
  int atMin = 0, atMax = 0;
  double autoPitch = pitch;
  switch (m_type) {
    case VX_AUTOSCALE_FIXED:
      scale = VxCutScale(GetAutoScale(next, after, speed, &autoPitch, &atMin, &atMax));
      // The pitch GetAutoScale gives is dropped for this type.
      pitch = m_storedPitch;
      break;
    case VX_AUTOSCALE_2D_3D:
    case VX_AUTOSCALE_3D_2D:
      scale = VxCutScale(GetAutoScale(next, after, speed, &pitch, &atMin, &atMax));
      break;
    default:
      if (m_view->GetRememberedPitch() != DBL_MAX) pitch = m_view->GetRememberedPitch();
  }
  // Without heading-up, or with an unknown course, the present rotation is kept.
  double* turn = m_headingUp && CourseKnown(course) ? &course : &rotation;
  m_view->MoveCameraEx(2000, &scale, &target, turn, &pitch);
}

// ---- the route simulator ----

int VxNaviView::VxRouteSteering::StartRouteSimulator() {
  CRouteManager* routes = m_view->GetRouteManager();
  unsigned count = 0;
  const GEO_POINT* points = nullptr;
  if (!routes || !routes->GetRouteInfos(&count, &points) || !count || !points) return 0;
  m_track.ResetTrack();
  // The route's points go in from last to first, whereas StartRouteTrackSimulator adds its points
  // in the order given.
  for (unsigned i = count; i-- > 0;) m_track.AddGeoPoint(&points[i]);
  return startSimulator();
}

int VxNaviView::VxRouteSteering::StartRouteTrackSimulator(unsigned count, const GEO_POINT* points) {
  if (!count || !points) return 0;
  m_track.ResetTrack();
  for (unsigned i = 0; i < count; ++i) m_track.AddGeoPoint(&points[i]);
  return startSimulator();
}

int VxNaviView::VxRouteSteering::startSimulator() {
  m_simulating = 1;
  // Only the flag is set; the flight to the start belongs to the first simulator step.
  setFollowing(1);
  m_lastSimTick = 0;
  m_simFirstStep = 1;
  m_zoomOutPending = false;
  m_simSpeed = 25.0;
  if (VxLocation* store = m_view->m_workSpace ? m_view->m_workSpace->GetLocation(nullptr) : nullptr)
    store->SetByRouteMode(1);
  return 1;
}

// An unknown distance to the next manoeuvre (none ahead) lets the car speed
// up, as a far one does.
void VxNaviView::VxRouteSteering::adaptSimulatedSpeed(unsigned dt) {
  CRouteManager* routes = m_view->GetRouteManager();
  CStateOnRoute* state = routes ? routes->GetStateOnRoute() : nullptr;
  const double dist = state ? state->DistToTurnMet() : -1;
  const double seconds = dist < 0 ? DBL_MAX : dist / m_simSpeed * 3.6;
  // Under 30 s from the manoeuvre the car slows, otherwise it gains, by 3 km/h per second. At 60
  // km/h, 400 m is 24 s and slows it, 500 m is 30 s and does not. The clamp lifts the start speed
  // of 25 to 30 on the first step.
  m_simSpeed += (seconds < 30 ? -0.003 : 0.003) * dt;
  m_simSpeed = std::min(std::max(m_simSpeed, 30.0), 120.0);
}

void VxNaviView::VxRouteSteering::CreateSimulatorLocation(unsigned tick) {
  if (!m_simulating) return;
  // A last tick of 0 means no step yet, which gives a step of zero length. After a gap of a second
  // or more the speed stays, but the car still covers the whole time.
  const unsigned dt = m_lastSimTick ? tick - m_lastSimTick : 0;
  if (dt < 1000) adaptSimulatedSpeed(dt);
  GEO_POINT p{0, 0};
  double azimuth = 0;
  bool moved = false;
  // Milliseconds and km/h to metres: 100 ms at 72 km/h is 2 m.
  if (!m_track.GetNextGeoPoint(dt * m_simSpeed / 1000 / 3.6, &p, &azimuth, &moved)) return endOfSimulatedTrack();
  VxLocation* store = m_view->m_workSpace ? m_view->m_workSpace->GetLocation(nullptr) : nullptr;
  if (!m_simFirstStep) {
    m_lastSimTick = tick;
    if (store) store->SetRouteLocation(p.lat, p.lon, m_simSpeed, azimuth, 1, 0);
    return;
  }
  // Cleared before the flight, because its frames call back into this method and would otherwise
  // each begin a flight of their own.
  m_simFirstStep = 0;
  m_lastSimTick = 0;
  unsigned scale = 50000;
  const double remembered = m_view->GetRememberedPitch();
  double pitch = remembered == DBL_MAX ? 0.0 : remembered;
  m_view->MoveCameraEx(2000, &scale, &p, &azimuth, &pitch);
  // The flight's frames each drive the car a step on (and set the tick):
  // the start is stored only when none did, never over where they took it.
  const bool framesDrove = m_lastSimTick != 0;
  // The next step starts again from zero length instead of covering the time since the flight's
  // last frame.
  m_lastSimTick = 0;
  if (store && !framesDrove) store->SetRouteLocation(p.lat, p.lon, m_simSpeed, azimuth, 1, 0);
}

void VxNaviView::VxRouteSteering::CreateSimulatorLocationInFrame(unsigned tick) {
  m_inFrame = true;
  CreateSimulatorLocation(tick);
  m_inFrame = false;
}

void VxNaviView::VxRouteSteering::endOfSimulatedTrack() {
  m_simulating = 0;
  if (VxLocation* store = m_view->m_workSpace ? m_view->m_workSpace->GetLocation(nullptr) : nullptr)
    store->SetByRouteMode(0);
  m_view->SetCarLocation(VX_NO_LOCATION, nullptr, nullptr, 0);
  // Inside a frame the zoom-out is only noted, and OnTimer runs it.
  if (m_inFrame)
    m_zoomOutPending = true;
  else
    zoomOutAfterTrack();
}

void VxNaviView::VxRouteSteering::zoomOutAfterTrack() {
  m_zoomOutPending = false;
  unsigned scale = 0;
  m_view->GetCamera(&scale, nullptr, nullptr, nullptr);
  scale = VxCutScale(2.0 * scale);
  double flat = 0;
  m_view->MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 1000, kNoScale, 0, &scale, nullptr, nullptr, &flat);
}

void VxNaviView::VxRouteSteering::StopRouteSimulator() {
  if (!m_simulating) return;
  // Lowered before CarFollow(0), whose flattening move could otherwise drive the car on from its
  // frames; CreateSimulatorLocation returns at once without it. Unlike the end of the track, a
  // stop does not zoom out.
  m_simulating = 0;
  CarFollow(0);
  m_track.ResetTrack();
  if (VxLocation* store = m_view->m_workSpace ? m_view->m_workSpace->GetLocation(nullptr) : nullptr)
    store->SetByRouteMode(0);
  m_view->SetCarLocation(VX_NO_LOCATION, nullptr, nullptr, 0);
}
