// The application controller's commands that reach the map panels from
// below, through the panel controller's interface and the run table the
// panels register: the multi-function button opening the context menu at
// the cross point in "cm_button" mode, the junction view closed, the jam
// question shown as the on-map message with its prompt, and the waiting
// news shown as the screen panels draw without a junction picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/info_shower.h"
#include "gui/language/lang_manager.h"
#include "panels/map/message_panel.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_host.h"
#include "panels/map/panel_registration.h"
#include "panels/map/recording_controller.h"
#include "platform/dialog_runs.h"
#include "platform/platform_services.h"
#include "support/test_clocks.h"

namespace {

using paneltest::Narrow;

std::vector<std::string>& Sent() {
  static std::vector<std::string> sent;
  return sent;
}

class Host : public paneltest::PanelHost {
 public:
  void RedrawAll(bool) override {}
  void OnJamSendByUser(bool yes) override { answers.push_back(yes); }
  // A car standing still, so that the news shower offers its news.
  bool GetLastCarData(double& lat, double& lon, double& speed) override {
    lat = 43.7384, lon = 7.4246, speed = 0;
    return true;
  }

  std::vector<bool> answers;
};

class PanelCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    paneltest::UseStrings({{u"ask_send_jam", u"Send the jam ahead?"}, {u"InfoShowText", u""}});
    VxRegisterMapPanels();
    host.panels = &panels;
    Sent().clear();
    VxSetHostCommandSink([](const char* command) { Sent().push_back(command); });
    VXMessageBoxPanel::s_dwTimer = 0;
  }
  void TearDown() override {
    VxSetHostCommandSink(nullptr);
    VxDialogRunTable() = VxDialogRuns();
    GetLangManager()->ResetManager();
  }
  // A tap on the bare map in the controller's context-menu mode.
  void Tap() {
    panels.OnLButtonDown(0, vxPoint{40, 50}, nullptr, false);
    vxtest::AdvanceTick(&vxtest::TestTick(), 100);
    panels.OnLButtonUp(0, vxPoint{40, 50});
  }

  vxtest::FixedClocks clocks{100000};
  Host host;
  VXPanelController panels;
};

// Only "cm_button" with the cross point shown opens the context menu; any
// other case is the button's GPS step.
TEST_F(PanelCommands, TheMultiFunctionButtonOpensTheContextMenuAtTheCrossPointInButtonMode) {
  struct {
    int mode;
    bool tapFirst, opens;
  } cases[] = {{2, true, true}, {2, false, false}, {1, true, false}};
  for (const auto& k : cases) {
    Sent().clear();
    panels.SetContextMenu(0);
    panels.SetCrossPoint(false, nullptr);
    host.SetGPS(false);
    Sent().clear();
    host.SetCmMode(k.mode);
    if (k.tapFirst) Tap();
    ASSERT_EQ(panels.GetContextMenuMode(), 0) << k.mode << " a tap alone opens nothing";
    host.OnMFButton();
    EXPECT_EQ(panels.GetContextMenuMode(), k.opens ? 1 : 0) << k.mode << k.tapFirst;
    EXPECT_EQ(Sent(), k.opens ? std::vector<std::string>{} : std::vector<std::string>{"GPSOn pause0"})
        << k.mode << k.tapFirst;
  }
}

TEST_F(PanelCommands, ClosingTheJunctionViewHidesIt) {
  panels.JunctionView().SetHidden(false);
  host.OnJunctionViewClose();
  EXPECT_TRUE(panels.IsJunctionViewHidden());
  host.panels = nullptr;
  host.OnJunctionViewClose();  // no panels: nothing to close
}

TEST_F(PanelCommands, TheJamQuestionShowsTheSendJamMessageWithItsPrompt) {
  host.SetConfirmJam(true);
  host.SetReceiveUpd(true);
  host.OnJamSuspicion();
  EXPECT_TRUE(panels.IsShowMenuPanel(u"MessageBoxSendJam"));
  EXPECT_EQ(Narrow(GetLangManager()->GetString(u"@MB_TextVal")), "Send the jam ahead?");
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"bzdyn", "sendjaminfo"}));
  EXPECT_TRUE(host.answers.empty());
  panels.HideMenuPanel(nullptr);
  host.answers.clear();
  host.sounds.clear();
  host.SetConfirmJam(false);
  host.OnJamSuspicion();
  EXPECT_FALSE(panels.IsShowMenuPanel(nullptr));
  EXPECT_TRUE(host.sounds.empty());
  EXPECT_EQ(host.answers, std::vector<bool>{false});
}

struct OneRunDialog : IVxNewsDialog {
  bool IsShown() override { return false; }
  void Close(int) override {}
  VXString RunModal(void*) override {
    ++runs;
    return VXString(u"close_showinfo");
  }
  int runs = 0;
};

// The shower is the process's one; its dialog stays with it.
TEST_F(PanelCommands, WaitingNewsAreShownWhenTheScreenPanelsDrawWithoutAJunctionPicture) {
  static OneRunDialog dialog;
  VxSetNewsDialogMaker([](const vxchar*) -> IVxNewsDialog* { return &dialog; });
  CInfoShower* shower = GetInfoShower();
  NewsRecord news;
  news.caption = u"c";
  news.text = u"t";
  shower->SetData({news});
  for (int i = 0; i < 61; ++i) {
    vxtest::AdvanceTick(&vxtest::TestTick(), 1000);
    shower->StartProcess();
  }
  ASSERT_TRUE(shower->WantsDialog());
  panels.JunctionView().SetHidden(false);
  panels.DrawScreenPanels(nullptr);
  EXPECT_EQ(dialog.runs, 0) << "a junction picture keeps the news waiting";
  panels.JunctionView().SetHidden(true);
  panels.DrawScreenPanels(nullptr);
  EXPECT_EQ(dialog.runs, 1);
  EXPECT_FALSE(shower->WantsDialog());
  panels.DrawScreenPanels(nullptr);
  EXPECT_EQ(dialog.runs, 1);
  shower->ClearNews();
  VxSetNewsDialogMaker(nullptr);
}

}  // namespace
