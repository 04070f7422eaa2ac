// Modal runs nested in a dialog's handler, on the tick seam: each run ends on
// its own close and keeps its own result; a dialog closed twice in one
// handler is counted down once.
#include <gtest/gtest.h>

#include <functional>

#include "gui/dialogs/dialog.h"
#include "platform/device_data.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"

namespace {

constexpr int kWatchdogPass = 40;

class NestedModal : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, nullptr, "", nullptr);
    VXDialog::dialogscounter = 0;
    // A run that never ends on its own is ended here, so the test fails
    // instead of hanging.
    ticks.beforePass = [this](int pass) {
      if (pass < kWatchdogPass) return;
      watchdog = true;
      ModalProcessSystemMessages(nullptr);
    };
  }

  vxtest::ModalTicks ticks{50};
  bool watchdog = false;
};

// A dialog whose timer runs the test's script.
class Scripted : public VXDialog {
 public:
  Scripted() : VXDialog(nullptr, nullptr) {}
  std::function<void()> onTimer;
  int OnTimer(unsigned) override {
    if (onTimer) onTimer();
    return 1;
  }
};

TEST_F(NestedModal, TheInnerRunKeepsItsResultAndTheOuterEndsOnItsOwnOK) {
  Scripted outer, inner;
  int innerResult = -1, counterInInner = -1;
  inner.SetTimer(2, 100);
  inner.onTimer = [&] {
    counterInInner = VXDialog::dialogscounter;
    inner.Close(7);
  };
  outer.SetTimer(1, 100);
  outer.onTimer = [&] {
    outer.OnOK();
    innerResult = inner.DoModal();
  };
  ticks.Start();
  EXPECT_EQ(outer.DoModal(), 1);
  EXPECT_FALSE(watchdog);
  EXPECT_EQ(innerResult, 7);
  EXPECT_EQ(counterInInner, 1);  // the outer one was already closed
  EXPECT_EQ(VXDialog::dialogscounter, 0);
  EXPECT_LT(ticks.Passes(), 10);
}

TEST_F(NestedModal, ADialogClosedTwiceInOneHandlerIsCountedDownOnce) {
  Scripted dialog;
  dialog.SetTimer(1, 100);
  dialog.onTimer = [&] {
    dialog.OnOK();
    dialog.OnCancel();
  };
  ticks.Start();
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_FALSE(watchdog);
  EXPECT_EQ(VXDialog::dialogscounter, 0);
}

}  // namespace
