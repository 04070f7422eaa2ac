// The zoom buttons on the real view over the Monaco map (Data (c)
// OpenStreetMap contributors, ODbL 1.0), on the tick seam: a press held
// 400 ms and released zooms one step; held 600 ms the controller's timer
// starts a continuous zoom, which the next touch (a posted "MOUSE_DOWN"
// seen by the touch listener) stops, and the release then only ends it.
#include <gtest/gtest.h>

#include "controller/monaco_view.h"
#include "platform/system_message.h"

// The view's scales come from the map view tests' camera pack.
#ifdef VX_CAMERA_PACK
namespace {

const GEO_POINT kCentre{43.7384, 7.4246};
constexpr unsigned kScale = 20000;

int g_sleeps = 0;
int g_touchAt = 0;  // the sleep that posts the touch
unsigned g_touch = MOUSE_DOWN;

// The view's wait between continuous zoom steps, and a finger that comes
// down while it zooms.
void Sleep(unsigned) {
  if (++g_sleeps == g_touchAt) AddSystemMessage(g_touch, 10, 10);
}

class ContinuousZoom : public vxtest::MonacoView {
 protected:
  ContinuousZoom() : MonacoView(VX_MONACO_MAP, VX_CAMERA_PACK) {}
  void SetUp() override {
    MonacoView::SetUp();
    g_sleeps = 0;
    g_touchAt = 3;
    VxSetViewSleep(Sleep);
    Home();
  }
  void TearDown() override {
    VxSetViewSleep(nullptr);
    MonacoView::TearDown();
  }
  void Home() {
    const double zero = 0;
    view->GetProjection()->SetProjCamera(&kScale, &kCentre, &zero, &zero);
  }
  unsigned Scale() {
    unsigned s = 0;
    view->GetCamera(&s, nullptr, nullptr, nullptr);
    return s;
  }
  // The scale one step of the view's own zoom gives from the start.
  unsigned OneStep(bool in) {
    Home();
    in ? view->ZoomIn() : view->ZoomOut();
    const unsigned s = Scale();
    Home();
    return s;
  }
};

TEST_F(ContinuousZoom, HeldFourHundredMillisecondsZoomsOneStep) {
  const unsigned step = OneStep(true);
  ASSERT_LT(step, kScale);
  controller.OnZoomIn_MD();
  vxtest::TestTick() += 400;
  controller.OnTimer();
  EXPECT_FALSE(controller.IsZoomContinuous());
  EXPECT_EQ(Scale(), kScale);
  EXPECT_EQ(g_sleeps, 0);
  controller.OnZoomIn();
  EXPECT_EQ(Scale(), step);
  // The press is over: time passing starts nothing.
  vxtest::TestTick() += 1000;
  controller.OnTimer();
  EXPECT_EQ(Scale(), step);
  EXPECT_EQ(g_sleeps, 0);
}

TEST_F(ContinuousZoom, HeldSixHundredMillisecondsZoomsOnUntilTheNextTouch) {
  const unsigned step = OneStep(false);
  ASSERT_GT(step, kScale);
  controller.OnZoomOut_MD();
  vxtest::TestTick() += 600;
  controller.OnTimer();
  EXPECT_TRUE(controller.IsZoomContinuous());
  EXPECT_EQ(g_sleeps, 3) << "stopped by the touch posted at the third wait";
  const unsigned zoomed = Scale();
  EXPECT_GT(zoomed, kScale);
  // The listener left with the touch: later touches and ticks zoom no more.
  AddSystemMessage(MOUSE_DOWN, 1, 1);
  vxtest::TestTick() += 1000;
  controller.OnTimer();
  EXPECT_EQ(g_sleeps, 3);
  EXPECT_EQ(Scale(), zoomed);
  // The release only ends the continuous zoom, without a step of its own.
  controller.OnZoomOut();
  EXPECT_FALSE(controller.IsZoomContinuous());
  EXPECT_EQ(Scale(), zoomed);
}

TEST_F(ContinuousZoom, AReleaseStopsItToo) {
  g_touch = MOUSE_UP;
  g_touchAt = 2;
  controller.OnZoomIn_MD();
  vxtest::TestTick() += 501;
  controller.OnTimer();
  EXPECT_TRUE(controller.IsZoomContinuous());
  EXPECT_EQ(g_sleeps, 2);
  EXPECT_LT(Scale(), kScale);
  controller.OnZoomIn();
  EXPECT_FALSE(controller.IsZoomContinuous());
}

// Both held: zoom-in goes first and zoom-out is not tried in that tick (it
// would zoom on to the end of the scales, past the touch).
TEST_F(ContinuousZoom, ZoomInIsTestedFirst) {
  g_touchAt = 1;
  controller.OnZoomIn_MD();
  controller.OnZoomOut_MD();
  vxtest::TestTick() += 700;
  controller.OnTimer();
  const unsigned in = Scale();
  EXPECT_LT(in, kScale);
  EXPECT_EQ(g_sleeps, 1);
  // The touch cleared both presses.
  controller.OnTimer();
  EXPECT_EQ(g_sleeps, 1);
  EXPECT_EQ(Scale(), in);
}

// A press recorded at the tick where the counter wraps still counts.
TEST_F(ContinuousZoom, TheDelayIsTakenAcrossTheTickWrap) {
  g_touchAt = 1;
  vxtest::TestTick() = 0xFFFFFF00u;
  controller.OnZoomIn_MD();
  vxtest::TestTick() += 0x100 + 300;  // 556 ms later, past zero
  controller.OnTimer();
  EXPECT_TRUE(controller.IsZoomContinuous());
  EXPECT_EQ(g_sleeps, 1);
}

TEST_F(ContinuousZoom, StopZoomingClearsHeldPresses) {
  controller.OnZoomIn_MD();
  controller.StopZooming();
  vxtest::TestTick() += 1000;
  controller.OnTimer();
  EXPECT_EQ(g_sleeps, 0);
  EXPECT_EQ(Scale(), kScale);
}

}  // namespace
#endif  // VX_CAMERA_PACK
