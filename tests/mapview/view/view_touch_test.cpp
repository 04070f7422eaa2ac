// Touch on the map view: the drag threshold, the rotate and tilt strips,
// pans over the Monaco map that keep the touched point under the finger
// (flat and tilted), the speed and fading measured for the glide, the glide
// itself and its interruption from another thread, the bottom-bar tap and
// two-finger gestures. The device is 480 x 800 at 4 px/mm: the threshold is
// 8 px, the rotate strips 114 px high, the tilt strips 68 px wide.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "view_fixture.h"

namespace {

using vxtest::kMonaco;
using vxtest::RecordingView;
using vxtest::TestTick;
using vxtest::ViewWorld;

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    vxtest::Attach(view, world);
    view.Forget();
    mm = view.GetMouseMove();
  }
  // The camera as the screen shows it before a touch: drawn once, so the
  // tilted view's clip window is the frame's.
  void Put(unsigned scale, double pitch, double rotation = 0) {
    view.GetProjection()->SetProjCamera(&scale, &kMonaco, &rotation, &pitch);
    view.Render(VX_DRAW_FAST, 0, 0xFFFFFFFF);
    view.Forget();
  }
  void Camera(unsigned* s, GEO_POINT* c, double* r, double* p) { view.GetCamera(s, c, r, p); }
  double Rotation() {
    double r = 0;
    Camera(nullptr, nullptr, &r, nullptr);
    return r;
  }
  double Pitch() {
    double p = 0;
    Camera(nullptr, nullptr, nullptr, &p);
    return p;
  }
  // A move after ms on the test clock.
  void MoveAfter(unsigned ms, int x, int y) {
    TestTick() += ms;
    view.MouseMove(x, y);
  }

  ViewWorld world{VX_CAMERA_PACK};
  RecordingView view{&world.ws};
  VxView::VxMouseMove* mm = nullptr;
};

TEST_F(TouchTest, TheGlideSpeedAndFadingComeFromTheLastMove) {
  struct Case {
    int dx, dy;
    unsigned ms;
    double speed, fading;
  } cases[] = {
      {100, 0, 50, 1.2, 0.987 + 0.01 / 200 * 90},  // min(100 / 50 x 0.6, 2.0); 0.9915
      {0, -100, 50, 1.2, 0.9915},
      {10, 0, 5, 0, 0},                // not longer than "MinInertPics"
      {30, 0, 1000, 0, 0},             // 0.018 px/ms: below "MinStartSpeed"
      {300, 0, 50, 2.0, 0.997},        // cut to "MaxSpeed"; 290 beyond "MaxInertPics"
      {-150, 0, 100, 0.9, 0.987 + 0.01 / 200 * 140},
  };
  for (const Case& c : cases) {
    view.LButtonDown(240, 400);
    const tagPOINT delta{c.dx, c.dy};
    mm->SetParamsInertMove(&delta, TestTick() + c.ms);
    EXPECT_NEAR(mm->GetInertSpeed(), c.speed, 1e-12) << c.dx << " " << c.ms;
    if (c.speed > 0) { EXPECT_NEAR(mm->GetFading(), c.fading, 1e-12) << c.dx; }
  }
  view.LButtonDown(240, 400);
  const tagPOINT far{100, 0};
  mm->SetParamsInertMove(&far, TestTick());
  EXPECT_EQ(mm->GetInertSpeed(), 0) << "no time passed: nothing measured";
}

TEST_F(TouchTest, ADragWithinTheThresholdChangesNothing) {
  unsigned s0 = 0;
  GEO_POINT c0{0, 0};
  Camera(&s0, &c0, nullptr, nullptr);
  view.LButtonDown(240, 400);
  MoveAfter(20, 245, 404);
  MoveAfter(20, 248, 400);  // 8 px: still within
  view.LButtonUp(248, 400);
  EXPECT_EQ(mm->Moved(), 0);
  EXPECT_TRUE(view.frames.empty());
  GEO_POINT c{0, 0};
  Camera(nullptr, &c, nullptr, nullptr);
  EXPECT_EQ(c.lat, c0.lat);
  EXPECT_EQ(c.lon, c0.lon);
}

TEST_F(TouchTest, TheTopAndBottomStripsRotate) {
  view.LButtonDown(240, 50);
  MoveAfter(20, 192, 52);  // 48 px left: a tenth of the width
  EXPECT_EQ(mm->GetMode(), 1);
  EXPECT_NEAR(Rotation(), 36, 1e-9);
  EXPECT_EQ(view.reasons, std::vector<unsigned>{VX_CAMERA_ROTATE});
  ASSERT_EQ(view.frames.size(), 1u);
  EXPECT_EQ(view.frames[0].detail, VX_DRAW_FAST);
  MoveAfter(20, 144, 300);  // out of the strip: ignored, the last point stays
  EXPECT_NEAR(Rotation(), 36, 1e-9);
  MoveAfter(20, 120, 100);
  EXPECT_NEAR(Rotation(), 36 + 72.0 / 480 * 360, 1e-9);
  view.LButtonUp(120, 100);
  EXPECT_EQ(mm->GetMode(), 0);
  Put(10000, 0);
  view.LButtonDown(240, 750);
  MoveAfter(20, 192, 750);
  EXPECT_NEAR(Rotation(), 324, 1e-9) << "the bottom strip turns the other way";
}

TEST_F(TouchTest, TheSideStripsTiltTwiceAsFastAfterTheFirstMove) {
  view.LButtonDown(20, 400);
  MoveAfter(20, 22, 360);  // 40 px up
  EXPECT_EQ(mm->GetMode(), 2);
  EXPECT_NEAR(Pitch(), 2 * (40.0 / 800) * 60, 1e-9);
  EXPECT_EQ(view.reasons, std::vector<unsigned>{VX_CAMERA_TILT});
  MoveAfter(20, 22, 320);
  EXPECT_NEAR(Pitch(), 6 + 4 * (40.0 / 800) * 60, 1e-9);
  for (int y = 280; y > 0; y -= 40) MoveAfter(20, 22, y);
  EXPECT_EQ(Pitch(), 60) << "the last pitch of the table";
  view.LButtonUp(22, 40);
  Put(10000, 0);
  view.LButtonDown(460, 400);
  MoveAfter(20, 460, 440);
  EXPECT_EQ(Pitch(), 0) << "down from flat stays flat";
  EXPECT_EQ(mm->GetMode(), 2) << "the right strip";
}

// The touched map point stays under the finger along the drag, flat and
// tilted, within a pixel. In a turned view the projection's own screen to
// map to screen round trip is off by up to about 1.4 px, so the bound there
// is looser.
TEST_F(TouchTest, DragsOverMonacoKeepTheTouchedPointUnderTheFinger) {
  struct Case {
    double pitch, rotation, within;
  } cases[] = {{0, 0, 1.0}, {30, 0, 1.0}, {60, 0, 1.0}, {0, 40, 2.5}, {30, 300, 2.5}, {60, 120, 2.5}};
  for (const Case& c : cases) {
    const double pitch = c.pitch;
    Put(10000, pitch, c.rotation);
    ASSERT_EQ(view.GetProjection()->GetLean()->m_tilted, pitch > 0 ? 1 : 0);
    tagPOINT geo;
    ASSERT_TRUE(view.GetProjection()->ScreenToGeo3D(240, 500, &geo));
    view.LButtonDown(240, 500);
    const tagPOINT path[] = {{250, 520}, {270, 560}, {300, 600}, {320, 640}, {280, 610}, {200, 480}};
    for (const tagPOINT& p : path) {
      MoveAfter(16, p.x, p.y);
      EXPECT_EQ(mm->GetMode(), 3);
      DBL_POINT at;
      ASSERT_TRUE(view.GetProjection()->GeoToScreen3D(&geo, &at));
      EXPECT_LE(std::fabs(at.x - p.x), c.within) << pitch << "/" << c.rotation << " at " << p.x << "," << p.y;
      EXPECT_LE(std::fabs(at.y - p.y), c.within) << pitch << "/" << c.rotation << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(Pitch(), pitch) << "a pan keeps the tilt";
    EXPECT_EQ(view.reasons.back(), unsigned(VX_CAMERA_PAN));
  }
}

TEST_F(TouchTest, APanThatMayNotKeepTheTiltFlattensAndStepsOutTwice) {
  mm->SetPanKeepsTilt(0);
  Put(10000, 30);
  view.LButtonDown(240, 500);
  MoveAfter(16, 240, 540);
  unsigned s = 0;
  Camera(&s, nullptr, nullptr, nullptr);
  EXPECT_EQ(s, 50000u);
  EXPECT_EQ(Pitch(), 0);
  EXPECT_EQ(view.reasons, std::vector<unsigned>{VX_CAMERA_PAN_FLATTENED});
}

TEST_F(TouchTest, APanAboveTheHorizonIsIgnored) {
  Put(10000, 60);
  view.GetProjection()->GetLean()->SetArtifHorizMet(50);  // a horizon near enough to be on the screen
  view.GetProjection()->GetLean()->SetArtifHorizPics(200);
  // The frame pipeline places the horizon when it cuts the clip window.
  const cFrame screen{0, 0, 480, 800}, clip{-30, -30, 510, 830};
  cFrame plane;
  ASSERT_TRUE(view.GetProjection()->GetLean()->SetClipWindow(&screen, &clip, &plane));
  const int horizon = view.GetProjection()->GetLean()->GetScreenHorizont();
  ASSERT_GT(horizon, 130);
  GEO_POINT c0{0, 0}, c{0, 0};
  Camera(nullptr, &c0, nullptr, nullptr);
  view.LButtonDown(240, horizon - 10);
  MoveAfter(16, 240, horizon - 60);
  Camera(nullptr, &c, nullptr, nullptr);
  EXPECT_EQ(c.lat, c0.lat);
  EXPECT_TRUE(view.frames.empty());
}

// From the rules: each frame adds the way covered since the previous one at
// the speed v x f^t, t the ms since the last move.
double GlideDistance(double v, double f, unsigned frameMs) {
  double covered = 0;
  for (unsigned t = 0;; t += frameMs) {
    const double speed = v * std::pow(f, t);
    covered += t ? speed * frameMs : 0;
    if (speed < 0.001) return covered;
  }
}

TEST_F(TouchTest, AReleasedPanGlidesOnAndFades) {
  GEO_POINT c0{0, 0};
  Camera(nullptr, &c0, nullptr, nullptr);
  tagPOINT centreGeo;
  ASSERT_TRUE(view.GetProjection()->ScreenToGeo3D(240, 400, &centreGeo));
  view.LButtonDown(240, 400);
  MoveAfter(50, 240, 500);  // 100 px down in 50 ms
  ASSERT_NEAR(mm->GetInertSpeed(), 1.2, 1e-12);
  view.Forget();
  view.frameMs = 10;
  view.LButtonUp(240, 500);
  EXPECT_EQ(mm->Moved(), 1);
  ASSERT_GT(view.frames.size(), 50u);
  for (size_t i = 0; i + 1 < view.frames.size(); ++i) EXPECT_EQ(view.frames[i].detail, VX_DRAW_FAST);
  EXPECT_EQ(view.frames.back().detail, VX_DRAW_FULL) << "faded: a full frame";
  EXPECT_EQ(mm->GetInertSpeed(), 0);
  DBL_POINT at;
  ASSERT_TRUE(view.GetProjection()->GeoToScreen3D(&centreGeo, &at));
  EXPECT_NEAR(at.x, 240, 1.0);
  EXPECT_NEAR(at.y - 500, GlideDistance(1.2, 0.9915, 10), 1.5) << "the map went on down";
  EXPECT_EQ(view.bottomBarClicks, 0);
}

TEST_F(TouchTest, NoGlideAfterAShortLastMove) {
  view.LButtonDown(240, 400);
  MoveAfter(50, 240, 500);
  MoveAfter(50, 240, 510);  // 10 px: not more than "MinInertPics"
  EXPECT_EQ(mm->GetInertSpeed(), 0);
  view.Forget();
  view.LButtonUp(240, 510);
  EXPECT_TRUE(view.frames.empty());
}

TEST_F(TouchTest, ATouchPostedOnAnotherThreadEndsTheGlide) {
  view.LButtonDown(240, 400);
  MoveAfter(50, 240, 500);
  view.Forget();
  view.frameMs = 0;  // the clock stands still: only the flag can end the glide
  std::thread poster([this] {
    while (view.rendered.load(std::memory_order_acquire) < 5) std::this_thread::yield();
    view.SetInterrupt(1);
  });
  view.LButtonUp(240, 500);
  poster.join();
  EXPECT_GE(view.frames.size(), 5u);
  EXPECT_EQ(view.frames.back().detail, VX_DRAW_FAST) << "not faded out";
}

TEST_F(TouchTest, ATapOnTheBottomCentreRunsTheBottomBar) {
  struct Case {
    int x, y, clicks;
  } cases[] = {{240, 780, 1}, {170, 700, 1}, {150, 780, 0}, {330, 780, 0}, {240, 600, 0}, {240, 400, 0}};
  for (const Case& c : cases) {
    view.bottomBarClicks = 0;
    view.LButtonDown(c.x, c.y);
    view.LButtonUp(c.x, c.y);
    EXPECT_EQ(view.bottomBarClicks, c.clicks) << c.x << "," << c.y;
    EXPECT_EQ(mm->Moved(), c.clicks) << c.x << "," << c.y;
  }
}

TEST_F(TouchTest, GesturesScaleAndRotateOnlyAroundAPointInTheView) {
  Put(10000, 0, 350);
  VxView::VxZoomLean* z = view.GetZoomLean();
  z->StartScaleMap();
  mm->StartRotateMap();
  EXPECT_EQ(mm->Moved(), 1);
  unsigned s = 0;
  for (const tagPOINT& outside : {tagPOINT{-5, 400}, tagPOINT{0, 400}, tagPOINT{240, 800}, tagPOINT{480, 10}}) {
    z->ContinueScaleMap(outside.x, outside.y, 2.0);
    mm->ContinueRotateMap(outside.x, outside.y, 30);
    Camera(&s, nullptr, nullptr, nullptr);
    EXPECT_EQ(s, 10000u);
    EXPECT_EQ(Rotation(), 350);
  }
  struct Case {
    double factor;
    unsigned scale;
  } cases[] = {{2.0, 20000}, {100, 50000}, {0.3, 5000}, {0.01, 5000}, {1.5, 15000}};
  for (const Case& c : cases) {
    z->ContinueScaleMap(240, 400, c.factor);
    Camera(&s, nullptr, nullptr, nullptr);
    EXPECT_EQ(s, c.scale) << c.factor;
  }
  mm->ContinueRotateMap(240, 400, 30);
  EXPECT_NEAR(Rotation(), 20, 1e-9);
  mm->StopRotateMap();
  EXPECT_EQ(mm->Moved(), 0);
  EXPECT_TRUE(view.frames.empty()) << "gestures do not draw";
}

// A pinch as the navigation view gets it: the first finger down and
// dragging, the second down (gesture start), changes while the first
// finger's moves still arrive, one finger up (gesture stop), the other
// dragging on. In both orders the map follows the finger left, and the
// scale is kept when a change comes without a start.
TEST_F(TouchTest, AFingerLeftAfterAPinchDragsTheMapFromWhereItIs) {
  VxView::VxZoomLean* z = view.GetZoomLean();
  auto screenOf = [this](const tagPOINT& geo) {
    tagPOINT g = geo, p{0, 0};
    view.GetProjection()->GeoToScreen3D(&g, &p);
    return p;
  };
  for (const bool firstLiftsFirst : {true, false}) {
    Put(10000, 0);
    const tagPOINT a{150, 400}, b{330, 400};
    view.LButtonDown(a.x, a.y);
    MoveAfter(20, a.x + 20, a.y);  // a drag before the second finger
    const tagPOINT a1{a.x + 20, a.y};
    z->StartScaleMap();
    mm->StartRotateMap();
    for (int k = 0; k < 3; ++k) {
      z->ContinueScaleMap(240, 400, 1.0);
      mm->ContinueRotateMap(240, 400, 0);
      MoveAfter(20, a1.x, a1.y);  // the first finger's pointer, held
    }
    mm->StopRotateMap();
    const tagPOINT left = firstLiftsFirst ? b : a1;
    tagPOINT geo{0, 0};
    ASSERT_TRUE(view.GetProjection()->ScreenToGeo3D(left.x, left.y, &geo));
    MoveAfter(20, left.x, left.y);  // the host's first move of the finger left: where it is
    MoveAfter(20, left.x, left.y - 30);
    MoveAfter(20, left.x, left.y - 60);
    const tagPOINT now = screenOf(geo);
    EXPECT_LE(std::abs(now.x - left.x), 2) << (firstLiftsFirst ? "first finger up first" : "second up first");
    EXPECT_LE(std::abs(now.y - (left.y - 60)), 2) << (firstLiftsFirst ? "first finger up first" : "second up first");
  }
  RecordingView view2{&world.ws};
  vxtest::Attach(view2, world);
  unsigned before = 0, after = 0;
  view2.GetCamera(&before, nullptr, nullptr, nullptr);
  view2.GetZoomLean()->ContinueScaleMap(240, 400, 1.5);
  view2.GetCamera(&after, nullptr, nullptr, nullptr);
  EXPECT_EQ(after, before) << "a change without a gesture start";
}

TEST_F(TouchTest, TheTimerDrawsAFullFrameOnceTheFingerRests) {
  view.LButtonDown(240, 400);
  MoveAfter(16, 240, 450);
  ASSERT_EQ(view.frames.back().detail, VX_DRAW_FAST);
  view.Forget();
  view.OnClientTimer(TestTick() + 300);
  EXPECT_TRUE(view.frames.empty());
  view.OnClientTimer(TestTick() + 301);
  ASSERT_EQ(view.frames.size(), 1u);
  EXPECT_EQ(view.frames[0].detail, VX_DRAW_FULL);
  view.OnClientTimer(TestTick() + 400);
  EXPECT_EQ(view.frames.size(), 1u) << "the last frame was full";
}

}  // namespace
