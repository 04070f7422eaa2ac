// The timed message panel on the tick seam over an application controller
// whose panel controller the test holds: the sound, text and page when it
// opens, a step only after more than 1000 ms, the bar by 5 % up to 100 and
// the page closed at the 21st step with the bar at 0; a page closed by a
// touch first (nothing else hidden), a second message restarting the bar,
// no panel controller; and the menu-cache reset heard from the catalog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "panels/map/message_panel.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_host.h"
#include "panels/map/panel_registration.h"
#include "panels/map/recording_controller.h"
#include "platform/dialog_runs.h"
#include "support/test_clocks.h"

namespace {

using paneltest::Narrow;

// The tests call the message panel's static functions and judge the outcome from the calls Host
// records, the page the panel controller reports as shown, and the panel's own static timer and
// percentage. That static state outlives a test, so the fixture clears it before each one. Time
// passes in two moves: the test adds milliseconds to the test tick, then runs the timer function
// so that the panel looks at the new time. The last test leaves the panel aside and follows a
// catalog notification to the host.
class Host : public paneltest::PanelHost {
 public:
  // The value is passed on as well as recorded, because the first test also reads it back through
  // GetProgressBarPercent.
  void SetProgressBarPercent(int percent) override {
    bar.push_back(percent);
    CMainCommand::SetProgressBarPercent(percent);
  }
  void RedrawAll(bool) override { ++redraws; }
  void ResetMenuMememory(bool all) override { resets.push_back(all); }

  // Every call in order, so a test compares the whole history and a repeated or skipped step shows
  // up.
  std::vector<int> bar;
  std::vector<bool> resets;
  int redraws = 0;
};

class MessagePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    paneltest::UseStrings({{u"ask_send_jam", u"Send the jam ahead?"}});
    host.panels = &panels;
    // The second-message test ends with its message still running at 5 %; without this the next
    // test would start with a live timer.
    VXMessageBoxPanel::s_dwTimer = 0;
    VXMessageBoxPanel::s_iPrecent = 0;
  }
  void TearDown() override { GetLangManager()->ResetManager(); }
  // The controller's timer tick after `ms` more milliseconds.
  void After(uint32_t ms) {
    vxtest::TestTick() += ms;
    VXMessageBoxPanel::OnTimer();
  }
  // The message is read as a language string, so a key such as "@ask_send_jam" comes back as its
  // text and plain text as itself.
  std::string Text() { return Narrow(GetLangManager()->GetString(u"@MB_TextVal")); }

  vxtest::FixedClocks clocks;
  Host host;
  VXPanelController panels;
};

TEST_F(MessagePanel, TheBarFillsBy5AMoreThanASecondAndThePageClosesAtThe21stStep) {
  VXMessageBoxPanel::ShowPanel(u"MessageBoxSendJam", u"@ask_send_jam");
  EXPECT_EQ(host.sounds, std::vector<std::string>{"bzdyn"});
  EXPECT_TRUE(panels.IsShowMenuPanel(u"MessageBoxSendJam"));
  EXPECT_EQ(Text(), "Send the jam ahead?");
  EXPECT_EQ(host.bar, std::vector<int>{0});
  EXPECT_EQ(host.redraws, 1);
  After(1000);
  EXPECT_EQ(host.bar, std::vector<int>{0}) << "exactly 1000 ms is not more than a second";
  std::vector<int> want{0};
  for (int step = 1; step <= 20; ++step) {
    // The first step adds 1 ms to the 1000 already waited, 1001 in all; the later ones each wait a
    // full 1001.
    After(step == 1 ? 1 : 1001);
    want.push_back(5 * step);
    ASSERT_EQ(host.bar, want) << "step " << step;
    EXPECT_TRUE(panels.IsShowMenuPanel(u"MessageBoxSendJam"));
    EXPECT_EQ(host.GetProgressBarPercent(), 5 * step);
  }
  After(1001);
  want.push_back(0);
  EXPECT_EQ(host.bar, want);
  EXPECT_FALSE(panels.IsShowMenuPanel(nullptr)) << "closed at the 21st step";
  EXPECT_EQ(VXMessageBoxPanel::s_dwTimer, 0u);
  // One redraw at the opening, 20 for the steps and one for the closing make 22.
  EXPECT_EQ(host.redraws, 22);
  After(5000);
  EXPECT_EQ(host.bar.size(), want.size()) << "an idle panel does nothing";
}

TEST_F(MessagePanel, APageClosedByATouchStopsTheBarAndHidesNothingElse) {
  VXMessageBoxPanel::ShowPanel(u"MessageBoxSendJam", u"@ask_send_jam");
  After(1001);
  After(1001);
  panels.HideMenuPanel(nullptr);  // a touch beside the page closed it
  // Another page is opened before the tick, so a panel that hid whatever page is current would be
  // caught.
  panels.ShowMenuPanel(u"SettingsPage");
  const std::vector<int> before = host.bar;
  const int redraws = host.redraws;
  After(1001);
  // Unlike the close at the 21st step, this one sends no final 0 to the host; only the panel's own
  // percentage is cleared.
  EXPECT_EQ(host.bar, before);
  EXPECT_EQ(host.redraws, redraws);
  EXPECT_EQ(VXMessageBoxPanel::s_dwTimer, 0u);
  EXPECT_EQ(VXMessageBoxPanel::s_iPrecent, 0);
  EXPECT_TRUE(panels.IsShowMenuPanel(u"SettingsPage")) << "the page shown since stays";
}

TEST_F(MessagePanel, ASecondMessageWhileOneRunsRestartsTheBar) {
  VXMessageBoxPanel::ShowPanel(u"MessageBoxSendJam", u"@ask_send_jam");
  for (int i = 0; i < 5; ++i) After(1001);
  EXPECT_EQ(VXMessageBoxPanel::s_iPrecent, 25);
  // The second message arrives 500 ms into a step. Were the old start time kept, the 1000 ms below
  // would make 1500 and move the bar too early.
  After(500);
  VXMessageBoxPanel::ShowPanel(u"MessageBoxOther", u"Second");
  EXPECT_EQ(VXMessageBoxPanel::s_iPrecent, 0);
  EXPECT_EQ(host.bar.back(), 0);
  EXPECT_EQ(Narrow(VXMessageBoxPanel::s_strMenuPanel()), "MessageBoxOther");
  EXPECT_EQ(Text(), "Second");
  EXPECT_TRUE(panels.IsShowMenuPanel(u"MessageBoxOther"));
  After(1000);
  EXPECT_EQ(host.bar.back(), 0) << "counted from the second message";
  After(1);
  EXPECT_EQ(host.bar.back(), 5);
}

TEST_F(MessagePanel, WithoutAPanelControllerOrAPageNothingOpens) {
  host.panels = nullptr;
  VXMessageBoxPanel::ShowPanel(u"MessageBoxSendJam", u"@ask_send_jam");
  host.panels = &panels;
  VXMessageBoxPanel::ShowPanel(nullptr, u"@ask_send_jam");
  // No sound either, so both preconditions are checked before anything is played or drawn.
  EXPECT_TRUE(host.sounds.empty());
  EXPECT_TRUE(host.bar.empty());
  EXPECT_EQ(VXMessageBoxPanel::s_dwTimer, 0u);
  EXPECT_FALSE(panels.IsShowMenuPanel(nullptr));
}

TEST_F(MessagePanel, TheControllersTimerReachesThePanel) {
  VxRegisterMapPanels();
  ASSERT_NE(VxDialogRunTable().messagePanelTimer, nullptr);
  // A null text is accepted: the page opens and the bar runs all the same.
  VXMessageBoxPanel::ShowPanel(u"MessageBoxSendJam", nullptr);
  vxtest::TestTick() += 1001;
  VxDialogRunTable().messagePanelTimer();
  EXPECT_EQ(host.bar, (std::vector<int>{0, 5}));
}

TEST(MenuCacheReset, TheCatalogsMemoryResetResetsTheMenuCaches) {
  Host host;
  VxMapCatalog catalog(nullptr);
  catalog.AddNotifier(VXM_GetMenuCacheResetNotifier());
  EXPECT_EQ(VXM_GetMenuCacheResetNotifier(), &g_MenuCacheResetNotifier);
  catalog.NotifyResetMemory();
  EXPECT_EQ(host.resets, std::vector<bool>{false});
  // After removal the second notification must not reach the host, so the count stays at 1.
  catalog.RemoveNotifier(VXM_GetMenuCacheResetNotifier());
  catalog.NotifyResetMemory();
  EXPECT_EQ(host.resets.size(), 1u);
}

}  // namespace
