// The controller's questions and messages reach the user through the
// registered boxes: taps posted on the buttons answer "Say", the notify and
// wait boxes, restoring the defaults (a "no" changes nothing) and deleting
// the stopovers.
#include <gtest/gtest.h>

#include <string>

#include "controller/android_command.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "panels/dialogs/message_box.h"
#include "platform/dialog_runs.h"
#include "support/modal_ticks.h"

namespace {

constexpr int kW = 800, kH = 480;
// The buttons of a box over the map (the top half of the screen): the first
// at the lower left, the second at the lower right; a single one across.
const vxPoint kFirst = {kW / 4, 204}, kSecond = {3 * kW / 4, 204}, kOnly = {kW / 2, 204};
// The custom page fills the screen.
const vxPoint kCustomFirst = {kW / 4, 408};

class ControllerBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::LoadDialogPages(pack);
    VxDialogRunTable() = VxDialogRuns();
    VxRegisterMessageBoxes();
    VxSetCommandProcessor(&controller);
    frame = CreateViewport(nullptr, kW, kH);
    VXDialog::SetBuffViewPort(frame);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    VxDialogRunTable() = VxDialogRuns();
    CLayoutDialog::ClearPageMap();
    CLayoutDialog::ClearLockedPageMap();
    GetLangManager()->ResetManager();
    VXDialog::SetBuffViewPort(nullptr);
    DeleteViewport(frame);
  }
  // Runs `ask` with a tap posted on the first tick; the text it showed.
  template <class Ask>
  int Answer(Ask ask, vxPoint tap, std::string* shown = nullptr) {
    vxtest::ModalTicks ticks;
    ticks.beforePass = [&](int pass) {
      if (pass != 1) return;
      if (shown) *shown = guitest::Utf8(GetLangManager()->GetString(u"@MB_TextVal").c_str());
      vxtest::PostTap(tap.x, tap.y);
    };
    ticks.Start();
    return ask();
  }
  guitest::OpenPack pack;
  CAndroidCommand controller;
  VIEWPORT* frame = nullptr;
};

TEST_F(ControllerBoxes, RestoringTheDefaultsAnsweredNoChangesNothing) {
  controller.SetPlayTick(false);
  controller.SetSelectChart2Find(false);
  std::string asked;
  EXPECT_EQ(Answer([&] { return controller.OnDefault(true); }, kSecond, &asked), 0);
  EXPECT_EQ(asked, "Restore the factory settings?");
  EXPECT_FALSE(controller.GetPlayTick());
  EXPECT_FALSE(controller.GetSelectChart2Find());
}

TEST_F(ControllerBoxes, DeletingTheStopoversAnsweredYes) {
  std::string asked;
  EXPECT_EQ(Answer([&] { return controller.OnAskDeleteStopovers(); }, kFirst, &asked), 1);
  EXPECT_EQ(asked, "Delete the stopovers?");
  EXPECT_EQ(Answer([&] { return controller.OnAskDeleteStopovers(); }, kSecond), 0);
}

TEST_F(ControllerBoxes, MessagesAndWaitBoxesAskTheUser) {
  std::string asked;
  EXPECT_EQ(Answer([&] { return controller.Say(u"Plain", 0); }, kOnly, &asked), 1);
  EXPECT_EQ(asked, "Plain");
  EXPECT_EQ(Answer([&] { return controller.Say(u"Yes or no", 4); }, kSecond), 7);
  EXPECT_EQ(Answer([&] { return controller.VXNotifyMessageBox(nullptr, 3, u"Note"); }, kOnly), 1);
  // The wait box: the controller raises its wait flag first, so only the
  // buttons or the time end it.
  controller.SetWaitFlag(false);
  EXPECT_EQ(Answer([&] { return controller.VXMessageBox(nullptr, 20, u"Waiting", u"", 0, u"Go", u"Stay", u"", 0); },
                   kCustomFirst),
            6);
  EXPECT_TRUE(controller.GetWaitFlag());
  EXPECT_EQ(Answer([&] { return controller.Say(u"Wait", 20, u"Go", nullptr, nullptr, nullptr); }, kFirst), 6);
}

}  // namespace
