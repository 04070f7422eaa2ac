// The dialog base run through the real modal loop: result codes, taps that
// close a bare dialog, the timer pass (order, strict due test, a timer that
// kills itself), swallowed input, a child on top of its parent, rectangles
// in percent, backgrounds, and the frame handed over on every paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/dialog.h"
#include "platform/device_data.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"

namespace {

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, nullptr, "", nullptr);
    vxtest::DrainQueue();
    VXDialog::dialogscounter = 0;
  }
  void TearDown() override { vxtest::DrainQueue(); }
};

// A dialog whose handlers log what reaches them.
class Logged : public VXDialog {
 public:
  Logged() : VXDialog(nullptr, nullptr) {}
  std::vector<std::string> log;
  int OnTimer(unsigned id) override {
    log.push_back("timer " + std::to_string(id));
    if (id == killSelf) KillTimer(id);
    if (id == closeOn) Close(closeCode);
    return 1;
  }
  int OnKeyDown(unsigned key, unsigned, unsigned) override {
    log.push_back("key " + std::to_string(key));
    return 1;
  }
  int OnLButtonDown(unsigned, const vxPoint& p) override {
    log.push_back("down " + std::to_string(p.x));
    if (closeOnTap) Close(-1);
    return 1;
  }
  int OnSize(unsigned, int cx, int cy) override {
    log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    return 0;
  }
  unsigned killSelf = 0, closeOn = 0;
  int closeCode = -1;
  bool closeOnTap = false;
};

TEST_F(Dialogs, ABareDialogClosesOnTheFirstTapKeepingItsCode) {
  struct Case {
    int preset;  // 0 none, 1 OnOK, 2 OnCancel then Close(-1), 3 Close(5)
    int expected;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}, {3, 5}};
  for (const Case& c : cases) {
    VXDialog dialog(nullptr, nullptr);
    if (c.preset == 1) dialog.OnOK();
    if (c.preset == 2) {
      dialog.OnCancel();
      dialog.Close(-1);
    }
    if (c.preset == 3) dialog.Close(5);
    VXDialog::dialogscounter = 0;
    vxtest::PostTap(10, 10);
    EXPECT_EQ(dialog.DoModal(), c.expected) << c.preset;
    EXPECT_EQ(VXDialog::dialogscounter, 0) << c.preset;
    EXPECT_FALSE(dialog.IsAlive());
    EXPECT_EQ(dialog.GetSystemDialog(), nullptr);
  }
}

TEST_F(Dialogs, TimersFireInIdOrderOnlyPastTheirPeriod) {
  Logged dialog;
  dialog.Create();
  vxtest::FixedClocks clocks(1000);
  EXPECT_EQ(dialog.SetTimer(3, 100), 1);
  EXPECT_EQ(dialog.SetTimer(1, 100), 1);
  EXPECT_EQ(dialog.SetTimer(1, 5), 0);  // the first period stays
  EXPECT_EQ(dialog.RunTimers(1100), 0);  // at equality nothing is due
  EXPECT_TRUE(dialog.log.empty());
  EXPECT_EQ(dialog.RunTimers(1101), 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 1", "timer 3"}));
  dialog.log.clear();
  EXPECT_EQ(dialog.RunTimers(1106), 0);  // a period of 5 would be due here
  EXPECT_EQ(dialog.KillTimer(3), 1);
  EXPECT_EQ(dialog.KillTimer(3), 0);
  // A timer that kills itself in its handler; the pass goes on safely.
  dialog.killSelf = 1;
  dialog.SetTimer(2, 0);
  EXPECT_EQ(dialog.RunTimers(1300), 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 1", "timer 2"}));
  EXPECT_FALSE(dialog.HasTimer(1));
  EXPECT_TRUE(dialog.HasTimer(2));
  dialog.Close(-1);
  dialog.log.clear();
  EXPECT_EQ(dialog.RunTimers(2000), 0);  // a closed dialog has no timer pass
  EXPECT_TRUE(dialog.log.empty());
}

TEST_F(Dialogs, TheModalLoopTicksTheTimersUntilOneClosesTheDialog) {
  vxtest::ModalTicks ticks(50);
  Logged dialog;
  dialog.closeOn = 7;
  dialog.closeCode = 9;
  dialog.SetTimer(7, 120);  // due on the third pass after the start, 150 ms
  ticks.Start();
  EXPECT_EQ(dialog.DoModal(), 9);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 7"}));
  EXPECT_EQ(ticks.Passes(), 4);  // passes 0, 1, 2 and the one that fired
}

TEST_F(Dialogs, InputDuringAWaitIsSwallowed) {
  vxtest::FixedClocks clocks(5000);
  Logged dialog;
  dialog.Create();
  dialog.SetWait(100);
  dialog.KeyDown(13, 0, 0);
  vxtest::TestTick() = 5100;  // still waiting: the tick is at most the end
  dialog.LButtonDown(1, 4, 4);
  EXPECT_TRUE(dialog.log.empty());
  vxtest::TestTick() = 5101;
  dialog.KeyDown(13, 0, 0);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"key 13"}));
}

TEST_F(Dialogs, AChildTakesItsParentsInputAndClosesWithIt) {
  Logged parent, child;
  parent.Show();  // open and counted, in whatever loop delivers it input
  child.Create();
  // The child's own modal run: the parent is disabled, its taps reach the
  // child, and closing the parent closes the child and ends the run.
  EXPECT_EQ(VXDialog::dialogscounter, 1);
  vxtest::ModalTicks ticks(20);
  int counterInside = -1;
  ticks.beforePass = [&](int pass) {
    if (pass == 0) {
      EXPECT_FALSE(parent.IsEnabled());
      parent.LButtonDown(1, 33, 0);  // reaches the child
      counterInside = VXDialog::dialogscounter;
    }
    if (pass == 1) parent.Close(-1);
  };
  ticks.Start();
  child.DoModal(&parent);
  EXPECT_EQ(counterInside, 2);
  EXPECT_EQ(VXDialog::dialogscounter, 0);  // down by two
  EXPECT_EQ(child.log, (std::vector<std::string>{"down 33"}));
  EXPECT_TRUE(parent.log.empty());
  EXPECT_FALSE(child.IsAlive());
  EXPECT_EQ(child.GetParent(), &parent);
}

TEST_F(Dialogs, RectanglesInPercentOfThePortraitScreen) {
  SetDeviceData(480, 800, nullptr, "", nullptr);
  Logged dialog;
  EXPECT_EQ(dialog.GetDlgRect().right, 480);  // the full screen at construction
  dialog.SetDlgRect(0, 0, 50, 100, true);
  const vxRect r = dialog.GetDlgRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 240);
  EXPECT_EQ(r.bottom, 800);
  EXPECT_EQ(dialog.SetDlgRect(0, 0, 240, 800, false), 0);  // unchanged: no OnSize
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"size 240x800"}));
  dialog.SetDlgRect(-1, 3, -50, 7, true);  // truncation toward zero
  EXPECT_EQ(dialog.GetDlgRect().left, -4);
  EXPECT_EQ(dialog.GetDlgRect().right, -240);
  EXPECT_EQ(dialog.GetDlgRect().top, 24);
}

std::vector<VIEWPORT*> g_handed;

TEST_F(Dialogs, BackgroundsAndTheFrameHandedOverOnPaint) {
  VIEWPORT* frame = CreateViewport(nullptr, 8, 4);
  VIEWPORT* map = CreateViewport(nullptr, 8, 4);
  FillViewport(map, 0x123456);
  VXDialog::SetBuffViewPort(frame);
  VXDialog dialog(vxRect{0, 0, 8, 4}, nullptr, nullptr);
  VXDialog::back_vp = nullptr;
  dialog.PrepareViewPort(VXDialog::cur_vp, 0, 0x00FF00, nullptr);
  const uint16_t green = GetViewportLine(frame, 2)[3];
  VXDialog::back_vp = map;
  dialog.PrepareViewPort(VXDialog::cur_vp, 0, 0x00FF00, nullptr);
  EXPECT_EQ(GetViewportLine(frame, 2)[3], GetViewportLine(map, 2)[3]);
  EXPECT_NE(GetViewportLine(frame, 2)[3], green);
  dialog.PrepareViewPort(VXDialog::cur_vp, 2, 0x00FF00, nullptr);
  EXPECT_EQ(GetViewportLine(frame, 0)[0], green);

  g_handed.clear();
  VxSetPaintHandOver(nullptr, [](VIEWPORT* vp, int) { g_handed.push_back(vp); });
  vxtest::PostTap(1, 1);
  dialog.DoModal();  // the first paint and the one the tap asks for
  VxSetPaintHandOver(nullptr, nullptr);
  ASSERT_FALSE(g_handed.empty());
  for (VIEWPORT* vp : g_handed) EXPECT_EQ(vp, frame);
  VXDialog::SetBuffViewPort(nullptr);
  VXDialog::back_vp = nullptr;
  DeleteViewport(frame);
  DeleteViewport(map);
}

}  // namespace
