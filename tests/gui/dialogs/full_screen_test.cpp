// The full-screen dialog: swipe gestures against the screen's threshold, the
// context-menu area, the rectangles all full-screen dialogs share, the two
// activation forms and the gesture reset of the command dialogs.
#include <gtest/gtest.h>

#include "gui/dialogs/command_dialog.h"
#include "gui/dialogs/dialog.h"
#include "platform/device_data.h"
#include "support/modal_ticks.h"

namespace {

void Screen(int w, int h) { SetDeviceData(w, h, nullptr, "", nullptr); }

struct GestureCase {
  int w, h;
  vxPoint from, to;
  unsigned expected;
};

// 480 x 800: the threshold is 96. 100 x 120: 20, raised to 30.
const GestureCase kGestures[] = {
    {480, 800, {200, 400}, {200, 304}, 0},   // exactly the threshold up
    {480, 800, {200, 400}, {104, 304}, 0},   // exactly the threshold both ways
    {480, 800, {200, 400}, {200, 303}, 1},   // one more: up
    {480, 800, {200, 400}, {200, 497}, 2},   // down
    {480, 800, {200, 400}, {103, 400}, 4},   // left
    {480, 800, {200, 400}, {297, 400}, 8},   // right
    {480, 800, {300, 500}, {200, 400}, 5},   // up and left
    {480, 800, {300, 300}, {100, 500}, 6},   // down and left
    {480, 800, {100, 500}, {200, 300}, 9},   // up and right
    {480, 800, {100, 100}, {200, 200}, 10},  // down and right
    {480, 800, {481, 400}, {0, 400}, 0},     // a point beyond the screen
    {480, 800, {200, 400}, {200, -801}, 0},
    {480, 800, {480, 400}, {0, 400}, 4},     // on the edge is still on the screen
    {480, 800, {-100, 400}, {100, 400}, 8},  // the size bounds the absolute value
    {100, 120, {50, 60}, {50, 30}, 0},
    {100, 120, {50, 60}, {50, 29}, 1},
    {100, 120, {50, 60}, {25, 60}, 0},  // 25 is above 20 but not above 30
    {100, 120, {50, 60}, {20, 30}, 0},
    {100, 120, {60, 90}, {29, 59}, 5},
    {100, 120, {50, 121}, {50, 0}, 0},
    {100, 120, {101, 60}, {0, 60}, 0},
};

TEST(FullScreenDialog, GesturesAgainstTheScreensThreshold) {
  for (const GestureCase& c : kGestures) {
    Screen(c.w, c.h);
    EXPECT_EQ(CFullScreenDialog::GetGesture(c.from, c.to), c.expected)
        << c.w << "x" << c.h << " (" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << "," << c.to.y << ")";
  }
  Screen(800, 480);
}

TEST(FullScreenDialog, TheContextMenuAreaInPercentAndInPixels) {
  const struct {
    int w, h;
    bool pixels;
    tagRECT expected;
  } cases[] = {
      {480, 800, false, {0, 40, 100, 100}},  {480, 800, true, {0, 320, 480, 800}},
      {800, 480, false, {40, 15, 100, 100}}, {800, 480, true, {320, 72, 800, 480}},
      {500, 500, false, {0, 40, 100, 100}},
  };
  for (const auto& c : cases) {
    Screen(c.w, c.h);
    const tagRECT r = CFullScreenDialog::GetCMRect(c.pixels);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
        << c.w << "x" << c.h << " " << c.pixels;
  }
  Screen(800, 480);
}

TEST(FullScreenDialog, SharedRectanglesAndTheKeyboardTest) {
  const tagRECT rects[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (const tagRECT& r : rects) {
    CFullScreenDialog::SetKbdRect(r);
    EXPECT_EQ(CFullScreenDialog::IsKbdRect(), r.left || r.top || r.right || r.bottom);
    EXPECT_EQ(CFullScreenDialog::GetKbdRect().top, r.top);
  }
  CFullScreenDialog::SetSelRect(tagRECT{5, 6, 7, 8});
  EXPECT_EQ(CFullScreenDialog::GetSelRect().bottom, 8);
  CFullScreenDialog::SetKbdRect(tagRECT{0, 0, 0, 0});
}

struct Activated : CFullScreenDialog {
  Activated() : CFullScreenDialog(nullptr) {}
  int OnActivate(unsigned state, void*, int minimized) override {
    calls.push_back(static_cast<int>(state) * 10 + minimized);
    return 0;
  }
  std::vector<int> calls;
};

TEST(FullScreenDialog, ActivationFormsGestureResetAndTheChildsFullScreen) {
  Activated dialog;
  EXPECT_TRUE(dialog.GetFullScreen());
  dialog.Activate(3, nullptr, 1);
  EXPECT_EQ(dialog.calls, (std::vector<int>{31}));
  CFullScreenDialog& base = dialog;
  EXPECT_EQ(base.OnActivate(3u, nullptr, true), 1);  // the separate form
  EXPECT_EQ(dialog.calls.size(), 1u);

  CFullScreenDialog::SetCurGesture(64);
  CADMBaseDialog menu(nullptr);
  EXPECT_EQ(CFullScreenDialog::GetCurGesture(), 0u);

  // A child run on a full-screen parent is full-screen too.
  vxtest::ModalTicks ticks(20);
  VXDialog child(nullptr, nullptr);
  EXPECT_FALSE(child.GetFullScreen());
  ticks.beforePass = [&](int) { child.Close(3); };
  dialog.Create();
  ticks.Start();
  EXPECT_EQ(child.DoModal(&dialog), 3);
  EXPECT_TRUE(child.GetFullScreen());
  EXPECT_TRUE(dialog.IsEnabled());
}

}  // namespace
