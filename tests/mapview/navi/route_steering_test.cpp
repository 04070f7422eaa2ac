// Route steering: the auto-scale worked by hand, heading-up turns, car
// following with its delays after user moves and lost fixes, and the route
// simulator, each driven by scripted fixes in the location store on the test
// clock.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "mapview/location/location_store.h"
#include "mapview/navi/navi_fixture.h"
#include "mapview/navi/route_steering.h"

namespace {

using vxtest::kMonaco;
using vxtest::TestTick;
using Steering = VxNaviView::VxRouteSteering;

// Metres between two points on a sphere of the mean earth radius.
double Metres(const GEO_POINT& a, const GEO_POINT& b) {
  const double r = 3.14159265358979323846 / 180.0;
  const double dlat = (b.lat - a.lat) * r, dlon = (b.lon - a.lon) * r;
  const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(a.lat * r) * std::cos(b.lat * r) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * 6371008.8 * std::asin(std::sqrt(h));
}

// A navigation view over Monaco at 1:10000, north up and flat, with a route
// manager double; fixes go to the work space's location store.
struct Rig {
  Rig() : world(VX_SAMPLE_PACK), view(&world.ws) {
    vxtest::Attach(view, world);
    vxtest::NextRouteManager() = manager;
    view.Initialize();
  }
  // A fix with HDOP 1 and a valid course, at the test clock's tick.
  void Fix(const GEO_POINT& p, double kmh, double course) {
    world.ws.GetLocation(nullptr)->SetMeasuredLocation(p.lat, p.lon, kmh / 3.6, course, 0, 1, 0, 0, 0, 0, 16);
  }
  void Lose() { world.ws.GetLocation(nullptr)->SetMeasuredLocation(0, 0, 0, 0, 0, -2, 0, 0, 0, 0, 0); }
  // One client-timer pass, later than the last by ms.
  void Pass(unsigned ms = 100) {
    TestTick() += ms;
    view.OnClientTimer(TestTick());
  }
  Steering& steering() { return *view.GetRouteSteering(); }
  int following() { return view.GetViewSettings()->followingCar; }
  void Camera(unsigned scale, const GEO_POINT& centre, double rotation, double pitch) {
    view.GetProjection()->SetProjCamera(&scale, &centre, &rotation, &pitch);
  }
  GEO_POINT Centre() {
    GEO_POINT c{0, 0};
    view.GetCamera(nullptr, &c, nullptr, nullptr);
    return c;
  }
  double Rotation() {
    double r = 0;
    view.GetCamera(nullptr, nullptr, &r, nullptr);
    return r;
  }
  unsigned Scale() {
    unsigned s = 0;
    view.GetCamera(&s, nullptr, nullptr, nullptr);
    return s;
  }

  vxtest::RouteManagerMaker maker;
  vxtest::RouteManagerDouble* manager = new vxtest::RouteManagerDouble();
  vxtest::ViewWorld world;
  vxtest::TestNaviView view;
};

// ---- auto-scale ----

// 100 pixels per millimetre: at 1:10000 a metre is 10 pixels. With no car
// the screen centre sits 400 pixels below the view's top, so the manoeuvre
// is placed 0.8 x 400 = 320 pixels from the top: a distance of m metres
// gives the scale m x 100000 / 320 = 312.5 m. Defaults: MinScale 20000,
// MaxScale 300000, zoom in below 30 km/h, zoom out above 50 up to 120,
// 3-D pitch 60 (cos 0.5: bounds 10000..150000).
TEST(AutoScale, TheTableWorkedByHand) {
  struct Case {
    const char* what;
    int type;
    unsigned userMove;  // reasons told before, 0: none
    int headingUp;
    double cameraPitch;
    double primeSpeed;  // an earlier call at this speed sets the 3-D state; <0: none
    double next, after, speed;
    unsigned scale;
    double pitch;
    int atMin, atMax;
  };
  const double kNone = DBL_MAX;
  const Case cases[] = {
      {"the manoeuvre 0.8 of the way down to the car", 1, 0, 1, 0, -1, 400, kNone, 40, 125000, 0, 0, 0},
      {"at 20 km/h less by (30-20)/30 of the way to MinScale", 1, 0, 1, 0, -1, 400, kNone, 20, 90000, 0, 0, 0},
      {"at 85 km/h more by (85-50)/(120-50) of the way to MaxScale", 1, 0, 1, 0, -1, 400, kNone, 85, 212500, 0, 0, 0},
      {"north up doubles it", 1, 0, 0, 0, -1, 400, kNone, 40, 250000, 0, 0, 0},
      {"the one after, nearer than 200 m, sets it", 1, 0, 1, 0, -1, 100, 180, 40, 56250, 0, 0, 0},
      {"the one after at 250 m does not", 1, 0, 1, 0, -1, 100, 250, 40, 31250, 0, 0, 0},
      {"beyond 700 m the manoeuvre counts as 700 m", 1, 0, 1, 0, -1, 1000, kNone, 40, 218750, 0, 0, 0},
      {"within 3000 of MinScale it snaps there", 1, 0, 1, 0, -1, 70, kNone, 40, 20000, 0, 1, 0},
      {"no manoeuvre: by speed between 30 and 120", 1, 0, 1, 0, -1, kNone, kNone, 75, 160000, 0, 0, 0},
      {"no manoeuvre at 120: MaxScale", 1, 0, 1, 0, -1, kNone, kNone, 120, 300000, 0, 0, 1},
      {"no manoeuvre below 30: MinScale", 1, 0, 1, 0, -1, kNone, kNone, 20, 20000, 0, 1, 0},
      {"2-D to 3-D above 50: tilted, scale by cos 60", 2, 0, 1, 0, -1, 400, kNone, 60, 64285, 60, 0, 0},
      {"2-D to 3-D between: stays tilted once tilted", 2, 0, 1, 0, 60, 400, kNone, 40, 62500, 60, 0, 0},
      {"2-D to 3-D between: stays flat from flat", 2, 0, 1, 0, -1, 400, kNone, 40, 125000, 0, 0, 0},
      {"2-D to 3-D standing: flat at MinScale", 2, 0, 1, 0, 60, 400, kNone, 0, 20000, 0, 1, 0},
      {"3-D to 2-D above 50: flat", 3, 0, 1, 0, -1, 400, kNone, 60, 150000, 0, 0, 0},
      {"3-D to 2-D between from the start: tilted", 3, 0, 1, 0, -1, 400, kNone, 40, 62500, 60, 0, 0},
      {"3-D to 2-D between after flat: flat", 3, 0, 1, 0, 60, 400, kNone, 40, 125000, 0, 0, 0},
      {"a user tilt keeps the camera's pitch, flat here", 2, VX_CAMERA_TILT, 1, 0, -1, 400, kNone, 60, 150000, 0, 0, 0},
      {"a user zoom keeps the camera's scale", 2, VX_CAMERA_ZOOM, 1, 0, -1, 400, kNone, 60, 10000, 60, -1, -1},
  };
  vxtest::ViewWorld world(VX_SAMPLE_PACK);
  ASSERT_TRUE(world.ok);
  VxNaviView view(&world.ws);
  vxtest::Attach(view, world);
  view.GetProjection()->SetScreenResolutionMm(100.0);
  ASSERT_EQ(view.GetProjection()->GetScreenGeo().y, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unsigned scale = 10000;
    view.GetProjection()->SetProjCamera(&scale, &kMonaco, nullptr, &c.cameraPitch);
    Steering steering(&view);
    steering.SetTypeAutoScale(c.type);
    steering.SetHeadingUp(c.headingUp);
    if (c.userMove) steering.CameraAltered(c.userMove);
    double pitch = -1;
    int atMin = -1, atMax = -1;
    if (c.primeSpeed >= 0) steering.GetAutoScale(c.next, c.after, c.primeSpeed, &pitch, &atMin, &atMax);
    atMin = atMax = -1;
    EXPECT_EQ(steering.GetAutoScale(c.next, c.after, c.speed, &pitch, &atMin, &atMax), double(c.scale));
    EXPECT_NEAR(pitch, c.pitch, 1e-9);
    EXPECT_EQ(atMin, c.atMin);
    EXPECT_EQ(atMax, c.atMax);
  }
}

// ---- heading-up ----

TEST(HeadingUp, TheMapTurnsToTheCourseButNotCloseToAManoeuvre) {
  struct Case {
    const char* what;
    double rotation, course, next;
    int headingUp;
    unsigned userMove;
    int type;
    double expected;
  };
  const Case cases[] = {
      {"5 degrees 50 m before a manoeuvre: no turn", 0, 5, 50, 1, 0, 0, 0},
      {"5 degrees 200 m before: turns", 0, 5, 200, 1, 0, 0, 5},
      {"5 degrees with no manoeuvre ahead: turns", 0, 5, -1, 1, 0, 0, 5},
      {"2 degrees: the rotation follows without a turn of its own", 0, 2, 200, 1, 0, 0, 2},
      {"north up: back to 0", 30, 5, 200, 0, 0, 0, 0},
      {"a user turn stays", 40, 5, 200, 1, VX_CAMERA_ROTATE, 1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.manager->made = 1;
    rig.manager->turn = c.next;
    rig.steering().SetHeadingUp(c.headingUp);
    rig.steering().SetTypeAutoScale(c.type);
    // The first fix heads where the map already points.
    rig.Camera(10000, kMonaco, c.rotation, 0);
    rig.Fix(kMonaco, 36, c.rotation);
    rig.Pass();
    ASSERT_EQ(rig.following(), 1);
    if (c.userMove) rig.view.CameraAltered(c.userMove);
    ASSERT_EQ(rig.following(), 1);
    rig.Fix(kMonaco, 37, c.course);  // a new speed: the pass looks at the camera again
    rig.Pass();
    EXPECT_NEAR(cDirectTool::NormDelta(rig.Rotation() - c.expected), 0, 1e-6);
  }
}

// ---- following and its delays ----

TEST(Following, AZoomKeepsItAPanStopsItUntilTheDelayThenTheCameraMovesBackToTheCar) {
  Rig rig;
  rig.manager->made = 1;  // with a route the delay is "DelayToFollowCarSec"
  rig.Fix(kMonaco, 36, 90);
  rig.Pass();
  ASSERT_EQ(rig.following(), 1);
  rig.view.CameraAltered(VX_CAMERA_ZOOM);
  EXPECT_EQ(rig.following(), 1) << "a zoom alone, auto-scale type 0";
  EXPECT_FALSE(rig.steering().IsFollowDelayRunning());

  const GEO_POINT away{kMonaco.lat + 0.004, kMonaco.lon};
  rig.Camera(10000, away, 0, 0);
  rig.view.CameraAltered(VX_CAMERA_PAN);
  EXPECT_EQ(rig.following(), 0);
  ASSERT_EQ(rig.steering().GetFollowDelay(), 10000u);
  const uint32_t panned = TestTick();
  for (uint32_t t = 200; t < 10000; t += 2000) {
    TestTick() = panned + t;
    rig.view.OnClientTimer(TestTick());
    EXPECT_EQ(rig.following(), 0);
    EXPECT_NEAR(rig.Centre().lat, away.lat, 1e-6) << "the camera stays where the user put it";
  }
  TestTick() = panned + 10001;
  rig.view.OnClientTimer(TestTick());
  EXPECT_EQ(rig.following(), 1);
  EXPECT_NEAR(rig.Centre().lat, kMonaco.lat, 1e-6) << "the move to the auto-scale position";
  EXPECT_NEAR(rig.Centre().lon, kMonaco.lon, 1e-6);
}

TEST(Following, TheDelayGradesWaitTheirSeconds) {
  struct Case {
    int grade;
    unsigned ms;
  } cases[] = {{0, 10000}, {1, 3000}, {2, 60000}, {3, 3000}, {4, 60000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grade);
    Rig rig;
    rig.Fix(kMonaco, 36, 90);
    rig.Pass();
    rig.view.CameraAltered(VX_CAMERA_PAN);
    ASSERT_EQ(rig.following(), 0);
    const uint32_t start = TestTick();
    rig.steering().SetCarFollowDelayGrad(c.grade);
    EXPECT_EQ(rig.steering().GetFollowDelay(), c.ms);
    TestTick() = start + c.ms - 20;
    rig.view.OnClientTimer(TestTick());
    EXPECT_EQ(rig.following(), 0);
    TestTick() = start + c.ms + 80;
    rig.view.OnClientTimer(TestTick());
    EXPECT_EQ(rig.following(), 1);
  }
  Rig rig;
  rig.steering().SetCarFollowDelayGrad(1);
  rig.steering().SetCarFollowDelayGrad(5);
  EXPECT_EQ(rig.steering().GetFollowDelay(), 3000u) << "a grade above 4 changes nothing";
}

// A camera another application sets before the first fix (the companion's
// view directive, reason 15) holds nothing back: the first fix is followed.
TEST(Following, ACameraSetBeforeTheFirstFixStartsNoDelay) {
  Rig rig;
  const GEO_POINT away{kMonaco.lat + 0.004, kMonaco.lon};
  rig.Camera(8000, away, 0, 0);
  rig.Pass();
  rig.view.CameraAltered(15);
  EXPECT_FALSE(rig.steering().IsFollowDelayRunning());
  EXPECT_EQ(rig.steering().GetCarFollowDelayGrad(), 0);
  rig.Fix(kMonaco, 36, 90);
  rig.Pass();
  EXPECT_EQ(rig.following(), 1);
  EXPECT_NEAR(rig.Centre().lat, kMonaco.lat, 1e-4) << "on the car from its first fix";
}

// Passes as far apart as on a loaded machine (a frame of 170 ms each), the
// delay started after its pass took its tick (as a glide's end does) or
// running across the tick counter's wrap: following resumes at the first
// pass past the delay, never before it.
TEST(Following, TheDelayEndsAtThePassAfterItsTimeOnSlowPassesAndAcrossTheWrap) {
  struct Case {
    const char* what;
    uint32_t start;
    int32_t lateBy;  // the delay's start after the tick its pass was given
  } cases[] = {
      {"started in the pass after its tick", 1000000, 40},
      {"across the wrap", 0xFFFFFFFFu - 4000, 0},
      {"across the wrap, started after the tick", 0xFFFFFFFFu - 6000, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.manager->made = 1;  // 10 s
    TestTick() = c.start - 500;
    rig.Fix(kMonaco, 36, 90);
    rig.Pass();
    ASSERT_EQ(rig.following(), 1);
    const uint32_t passTick = TestTick() + 170;
    TestTick() = passTick + uint32_t(c.lateBy);
    rig.view.CameraAltered(VX_CAMERA_PAN);
    const uint32_t started = TestTick();
    rig.view.OnClientTimer(passTick);
    EXPECT_EQ(rig.following(), 0) << "the pass whose tick came before the delay";
    uint32_t resumedAt = 0;
    for (int pass = 0; pass < 100 && !rig.following(); ++pass) {
      rig.Fix(kMonaco, 36, 90);
      const uint32_t at = TestTick() + 170;  // the move back to the car then runs on the clock
      rig.Pass(170);
      if (rig.following()) resumedAt = at - started;
    }
    EXPECT_GT(resumedAt, 10000u);
    EXPECT_LE(resumedAt, 10000u + 170u) << "within one pass of the delay's end";
  }
}

TEST(Following, WithoutARouteAPanWaitsTheLongDelay) {
  Rig rig;
  rig.Fix(kMonaco, 36, 90);
  rig.Pass();
  rig.view.CameraAltered(VX_CAMERA_PAN);
  EXPECT_EQ(rig.steering().GetCarFollowDelayGrad(), 2);
  EXPECT_EQ(rig.steering().GetFollowDelay(), 60000u);
}

// Which user moves keep following, by auto-scale type.
TEST(Following, UserMovesByAutoScaleType) {
  struct Case {
    int type;
    std::vector<unsigned> reasons;
    int following, delay;
  };
  const unsigned Z = VX_CAMERA_ZOOM, P = VX_CAMERA_PAN, R = VX_CAMERA_ROTATE, T = VX_CAMERA_TILT;
  const Case cases[] = {
      {0, {Z}, 1, 0}, {0, {T}, 1, 0},    {0, {Z, T}, 1, 0}, {0, {R}, 0, 1},    {0, {P}, 0, 1},
      {1, {T}, 1, 0}, {1, {Z}, 1, 1},    {1, {R}, 1, 1},    {1, {Z, R}, 1, 1}, {1, {T, Z}, 0, 1},
      {1, {P}, 0, 1}, {2, {Z, R, T}, 1, 1}, {2, {P}, 0, 1}, {3, {T}, 1, 1},    {3, {R, P}, 0, 1},
      {7, {Z}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.reasons.size() << " moves, first " << c.reasons[0]);
    Rig rig;
    rig.manager->made = 1;
    rig.steering().SetTypeAutoScale(c.type);
    rig.Fix(kMonaco, 36, 90);
    rig.Pass();
    ASSERT_EQ(rig.following(), 1);
    for (unsigned r : c.reasons) rig.view.CameraAltered(r);
    EXPECT_EQ(rig.following(), c.following);
    EXPECT_EQ(rig.steering().IsFollowDelayRunning(), c.delay);
  }
}

TEST(Following, AUserTiltInTheFixedTypeBecomesItsPitch) {
  Rig rig;
  rig.steering().SetTypeAutoScale(VX_AUTOSCALE_FIXED);
  rig.Fix(kMonaco, 36, 90);
  rig.Pass();
  const double pitch = 35;
  rig.view.GetProjection()->SetProjCamera(nullptr, nullptr, nullptr, &pitch);
  rig.view.CameraAltered(VX_CAMERA_TILT);
  EXPECT_NEAR(rig.steering().GetStoredPitch(), 35, 1e-9);
  const double flat = 0;
  rig.view.GetProjection()->SetProjCamera(nullptr, nullptr, nullptr, &flat);
  rig.steering().SetTypeAutoScale(VX_AUTOSCALE_FIXED);
  double now = 0;
  rig.view.GetCamera(nullptr, nullptr, nullptr, &now);
  EXPECT_NEAR(now, 35, 1e-9) << "choosing the fixed type sets the stored pitch";
}

TEST(Following, LosingTheFixStopsItWithoutADelayAndTheNextFixResumesIt) {
  Rig rig;
  rig.Fix(kMonaco, 36, 90);
  rig.Pass();
  ASSERT_EQ(rig.following(), 1);
  rig.Lose();
  rig.Pass();
  EXPECT_EQ(rig.view.GetViewSettings()->carKind, VX_NO_LOCATION);
  EXPECT_EQ(rig.following(), 0);
  EXPECT_FALSE(rig.steering().IsFollowDelayRunning());
  ASSERT_FALSE(rig.manager->positions.empty());
  EXPECT_FALSE(rig.manager->positions.back().IsSet()) << "the route manager hears of no position";

  // 111 m on, 20 s later: a plausible move from the last fix.
  const GEO_POINT later{kMonaco.lat + 0.001, kMonaco.lon};
  TestTick() += 20000;
  rig.Fix(later, 36, 90);
  rig.Pass();
  EXPECT_EQ(rig.following(), 1);
  EXPECT_NEAR(rig.Centre().lat, later.lat, 1e-4) << "on the car, extrapolated a few metres on";
}

// A pass reads the location once: the route manager hears of the loss once,
// the view draws it in that pass, and following stays off.
TEST(Following, ALostFixIsReadOnceAndDrawnInThePassThatFindsIt) {
  Rig rig;
  rig.manager->made = 1;
  rig.Fix(kMonaco, 36, 90);
  rig.Pass();
  rig.Pass();
  ASSERT_EQ(rig.following(), 1);
  const size_t heard = rig.manager->positions.size();
  const int renders = rig.view.renders;
  rig.Lose();
  rig.Pass();
  EXPECT_EQ(rig.manager->positions.size(), heard + 1);
  EXPECT_EQ(rig.view.renders, renders + 1) << "the lost car drawn at once";
  EXPECT_EQ(rig.following(), 0);
  rig.Pass();
  EXPECT_EQ(rig.following(), 0) << "no car to follow on the next pass either";
}

TEST(Following, TheRouteManagerGetsEachPositionWithItsFixAndTheViewTheManoeuvres) {
  Rig rig;
  rig.manager->made = 1;
  rig.manager->turn = 420;
  rig.manager->turn2 = 650;
  rig.Fix(kMonaco, 36, 90);
  rig.Pass();
  ASSERT_FALSE(rig.manager->positions.empty());
  const CRouteCarPos& p = rig.manager->positions.back();
  EXPECT_NEAR(p.point.lat, kMonaco.lat, 1e-9);
  EXPECT_NEAR(p.fix.lon, kMonaco.lon, 1e-9);
  EXPECT_NEAR(p.speed, 36, 1e-9);
  EXPECT_NEAR(p.course, 90, 1e-9);
  EXPECT_EQ(p.hdop, 1);
  EXPECT_EQ(p.simulated, 0);
  EXPECT_EQ(rig.view.GetViewSettings()->distNextManeuver, 420);
  EXPECT_EQ(rig.view.GetViewSettings()->distAfterManeuver, 650);
}

// ---- auto-scale while following ----

TEST(Following, AManoeuvreAheadZoomsInAndNoScaleChangeComesSoonAfterTheSmallestScale) {
  Rig rig;
  rig.manager->made = 1;
  rig.steering().SetTypeAutoScale(VX_AUTOSCALE_FIXED);
  rig.view.GetProjection()->SetScreenResolutionMm(100.0);
  rig.Fix(kMonaco, 36, 0);
  rig.Pass();
  rig.Pass();
  // With the car, heading up, the screen centre is 600 pixels down: the
  // manoeuvre goes 480 pixels from the top. 400 m: 400 x 100000 / 480.
  ASSERT_EQ(rig.view.GetProjection()->GetScreenGeo().y, 600);
  rig.manager->turn = 400;
  rig.Fix(kMonaco, 36.5, 0);
  rig.Pass();
  EXPECT_EQ(rig.Scale(), 83333u);
  // 50 m ahead: below MinScale, so at it; for "DelayAfterManuverMs" no
  // other scale is taken.
  rig.manager->turn = 50;
  rig.Fix(kMonaco, 37, 0);
  rig.Pass();
  EXPECT_EQ(rig.Scale(), 20000u);
  rig.manager->turn = 600;
  rig.Fix(kMonaco, 37.5, 0);
  rig.Pass(1000);
  EXPECT_EQ(rig.Scale(), 20000u);
  rig.Fix(kMonaco, 38, 0);
  rig.Pass(2500);
  EXPECT_EQ(rig.Scale(), 125000u) << "600 x 100000 / 480";
}

// ---- the route simulator ----

TEST(Simulator, ItDrivesTheTrackSpeedingUpSlowingBeforeAManoeuvreAndZoomsOutAtTheEnd) {
  Rig rig;
  rig.manager->made = 1;
  rig.manager->turn = 2000;
  const GEO_POINT a{43.7370, 7.4200}, b{43.7370, 7.4290};  // about 724 m east
  const GEO_POINT track[] = {a, b};
  EXPECT_EQ(rig.steering().StartRouteTrackSimulator(0, track), 0);
  ASSERT_EQ(rig.steering().StartRouteTrackSimulator(2, track), 1);
  EXPECT_EQ(rig.following(), 1);
  // The first step flies to the start at 1:50000 and places the car there.
  rig.steering().CreateSimulatorLocation(TestTick());
  EXPECT_EQ(rig.Scale(), 50000u);
  EXPECT_NEAR(rig.Centre().lat, a.lat, 1e-6);
  VxLocation* store = rig.world.ws.GetLocation(nullptr);
  VX_LOCATION_DATA now;
  VX_LOCATION_DATA* fix = nullptr;
  ASSERT_TRUE(store->GetExtrapolatedLocation(now, &fix));
  ASSERT_NE(fix, nullptr);
  // The frames of the flight drive on already (each frame takes the
  // simulator a step), from 25 km/h raised to the least speed, 30.
  double speed = rig.steering().GetSimulatedSpeed();
  EXPECT_GE(speed, 30.0);
  EXPECT_LT(speed, 35.0);

  // Far from the manoeuvre each 500 ms step adds 1.5 km/h and drives
  // dt x speed / 3.6 / 1000 metres.
  auto step = [&](unsigned dt) {
    TestTick() += dt;
    const GEO_POINT before{fix->latitude, fix->longitude};
    rig.steering().CreateSimulatorLocation(TestTick());
    if (!store->GetExtrapolatedLocation(now, &fix) || !fix) return -1.0;
    return Metres(before, GEO_POINT{fix->latitude, fix->longitude});
  };
  EXPECT_EQ(step(500), 0.0) << "the step after the flight starts the clock again";
  for (int i = 0; i < 6; ++i) {
    speed += 1.5;
    const double metres = step(500);
    EXPECT_NEAR(rig.steering().GetSimulatedSpeed(), speed, 1e-9);
    EXPECT_NEAR(metres, 500 * speed / 3600, 0.02);
  }
  // 200 m ahead at 39 km/h or more is below 30 s: it slows, but not below 30.
  rig.manager->turn = 200;
  for (int i = 0; i < 12; ++i) {
    speed = std::max(30.0, speed - 1.5);
    step(500);
    EXPECT_NEAR(rig.steering().GetSimulatedSpeed(), speed, 1e-9);
  }
  EXPECT_EQ(speed, 30.0);
  // 400 m ahead at 30 km/h is 48 s: faster again.
  rig.manager->turn = 400;
  step(500);
  EXPECT_NEAR(rig.steering().GetSimulatedSpeed(), 31.5, 1e-9);
  // A gap of a second or more leaves the speed.
  step(1500);
  EXPECT_NEAR(rig.steering().GetSimulatedSpeed(), 31.5, 1e-9);

  const unsigned scale = rig.Scale();
  for (int i = 0; i < 400 && rig.steering().IsSimulating(); ++i) step(900);
  EXPECT_EQ(rig.steering().IsSimulating(), 0);
  EXPECT_EQ(rig.view.GetViewSettings()->carKind, VX_NO_LOCATION);
  EXPECT_EQ(rig.Scale(), 2 * scale) << "zoomed out to twice the scale";
  double pitch = -1;
  rig.view.GetCamera(nullptr, nullptr, nullptr, &pitch);
  EXPECT_EQ(pitch, 0);
}

// The first step's flight draws frames, each driving the car a step on, and
// time passes after each: when it lands, the store holds where they took the
// car, not the start again (the car jumped back to the track's first point).
TEST(Simulator, TheFlightsFramesAreNotUndoneByTheStart) {
  Rig rig;
  rig.manager->turn = 2000;
  rig.view.afterMs = 5;
  const GEO_POINT a{43.7370, 7.4200}, b{43.7370, 7.4290};
  const GEO_POINT track[] = {a, b};
  ASSERT_EQ(rig.steering().StartRouteTrackSimulator(2, track), 1);
  rig.steering().CreateSimulatorLocation(TestTick());
  ASSERT_EQ(rig.Scale(), 50000u);
  VxLocation* store = rig.world.ws.GetLocation(nullptr);
  VX_LOCATION_DATA now;
  VX_LOCATION_DATA* fix = nullptr;
  ASSERT_TRUE(store->GetExtrapolatedLocation(now, &fix));
  ASSERT_NE(fix, nullptr);
  // The flight's frames at 30 km/h or more: metres east of the start, on the track.
  EXPECT_GT(Metres(a, GEO_POINT{fix->latitude, fix->longitude}), 5.0);
  EXPECT_GT(fix->longitude, a.lon);
  EXPECT_NEAR(fix->latitude, a.lat, 1e-6);
}

// The car drives off the end of a 32 m track in a frame of a camera move
// (a heading-up turn of the map, say) that ends on its own scale: the
// zoom-out comes on the next pass and holds.
TEST(Simulator, ATrackEndingDuringACameraMoveStillZoomsOut) {
  Rig rig;
  const GEO_POINT a{43.7370, 7.4200}, b{43.7370, 7.4204};
  const GEO_POINT track[] = {a, b};
  ASSERT_EQ(rig.steering().StartRouteTrackSimulator(2, track), 1);
  rig.Pass(100);
  ASSERT_EQ(rig.steering().IsSimulating(), 1);
  ASSERT_EQ(rig.Scale(), 50000u);
  unsigned scale = 50000;
  GEO_POINT centre = a;
  double north = 0;
  rig.view.frameMs = 200;  // slow frames: the move takes its full 3 s
  rig.view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 3000, 0xFFFFFFFF, 0, &scale, &centre, &north, nullptr);
  rig.view.frameMs = 20;
  ASSERT_EQ(rig.steering().IsSimulating(), 0) << "the move's frames drove the car off the end";
  rig.Pass(100);
  EXPECT_EQ(rig.Scale(), 100000u) << "twice the simulator's 1:50000";
  double pitch = -1;
  rig.view.GetCamera(nullptr, nullptr, nullptr, &pitch);
  EXPECT_EQ(pitch, 0);
}

TEST(Simulator, TheRouteIsDrivenFromItsStartAndStoppingEndsIt) {
  Rig rig;
  rig.manager->made = 1;
  const GEO_POINT start{43.7370, 7.4200}, finish{43.7380, 7.4250};
  rig.manager->routePoints = {finish, start};
  ASSERT_EQ(rig.steering().StartRouteSimulator(), 1);
  rig.steering().CreateSimulatorLocation(TestTick());
  EXPECT_NEAR(rig.Centre().lat, start.lat, 1e-4) << "the flight's frames drove a few metres on";
  EXPECT_NEAR(rig.Centre().lon, start.lon, 1e-4);
  rig.steering().StopRouteSimulator();
  EXPECT_EQ(rig.steering().IsSimulating(), 0);
  EXPECT_EQ(rig.following(), 0);
  EXPECT_EQ(rig.view.GetViewSettings()->carKind, VX_NO_LOCATION);
  // Route mode is off: the host's fixes reach the store again.
  rig.Fix(kMonaco, 36, 90);
  VX_LOCATION_DATA now;
  ASSERT_TRUE(rig.world.ws.GetLocation(nullptr)->GetExtrapolatedLocation(now, nullptr));
  EXPECT_NEAR(now.latitude, kMonaco.lat, 1e-9);
  Rig none;
  EXPECT_EQ(none.steering().StartRouteSimulator(), 0) << "no route";
}

}  // namespace
