// The controller's jobs run by the process manager on the test clock: the
// day/night switcher at Monaco on both sides of sunrise, and the info
// shower's decision over its speed samples, its news dialog and its quiet
// time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/info_shower.h"
#include "controller/jobs/day_night.h"
#include "controller/main_command.h"
#include "foundation/runtime/process_manager.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"
#include "support/test_clocks.h"

namespace {

// The car's position and speed, and the night palette, as the test sets
// them; every SetNight recorded.
struct JobController : CMainCommand {
  bool hasCar = true;
  double lat = 43.7384, lon = 7.4246, speed = 0;
  bool night = false;
  std::vector<bool> nights;
  int redraws = 0;
  bool GetLastCarData(double& a, double& b, double& s) override {
    a = lat, b = lon, s = speed;
    return hasCar;
  }
  bool GetNight() override { return night; }
  void SetNight(bool on) override {
    night = on;
    nights.push_back(on);
  }
  void RedrawAll(bool) override { ++redraws; }
};

class Jobs : public ::testing::Test {
 protected:
  void SetUp() override { VxSetCommandProcessor(&c); }
  void TearDown() override { VxSetCommandProcessor(nullptr); }
  // One pass of the manager every second for the given seconds.
  void RunFor(VXProcessManager& manager, int seconds) {
    for (int i = 0; i < seconds; ++i) {
      vxtest::AdvanceTick(&vxtest::TestTick(), 1000);
      manager.TimerFunc(vxtest::TestTick());
    }
  }
  // 2013-06-21 (UTC, the test zone) at the given hour and minute.
  static int64_t June21(int hour, int minute) { return 1371772800 + hour * 3600 + minute * 60; }
  vxtest::FixedClocks clocks;
  JobController c;
};

TEST(WholeHourZone, TruncatesTowardZero) {
  struct {
    int minutes, hours;
  } cases[] = {{330, 5}, {-210, -3}, {0, 0}, {59, 0}, {-59, 0}, {240, 4}, {-600, -10}, {345, 5}};
  for (const auto& k : cases) EXPECT_EQ(k.hours, VxWholeHourZone(k.minutes)) << k.minutes;
}

TEST_F(Jobs, WithAutomaticDayAndNightOffTheSwitcherNeverSwitches) {
  c.SetAutoDayight(false);
  VXProcessManager manager;
  manager.AddProcess(1, 10000, GetNightTimer(), 0, 0.0);
  for (int64_t at : {June21(1, 0), June21(12, 0), June21(23, 0)}) {
    vxtest::TestNow() = at;
    c.night = at == June21(12, 0);  // the wrong palette each time
    RunFor(manager, 30);
  }
  EXPECT_TRUE(c.nights.empty());
}

// Monaco's sunrise on 2013-06-21 is at 03:54 UTC (its sunset at 19:13):
// an hour before it is night, an hour after it day.
TEST_F(Jobs, TheSwitcherFollowsTheSunOnceAndNotAgain) {
  c.SetAutoDayight(true);
  VXProcessManager manager;
  manager.AddProcess(1, 10000, GetNightTimer(), 0, 0.0);
  vxtest::TestNow() = June21(2, 54);
  RunFor(manager, 60);
  EXPECT_EQ(std::vector<bool>{true}, c.nights);
  vxtest::TestNow() = June21(4, 54);
  RunFor(manager, 60);
  EXPECT_EQ((std::vector<bool>{true, false}), c.nights);
  vxtest::TestNow() = June21(20, 13);
  RunFor(manager, 60);
  EXPECT_EQ((std::vector<bool>{true, false, true}), c.nights);
  // Without a car position nothing changes.
  c.hasCar = false;
  vxtest::TestNow() = June21(12, 0);
  RunFor(manager, 60);
  EXPECT_EQ(3u, c.nights.size());
}

// The dialog the online layer would make: scripted commands, its runs
// counted with the texts published for them.
struct ScriptedDialog : IVxNewsDialog {
  std::vector<std::string> script;
  std::vector<std::u16string> texts;
  bool shown = false;
  int closes = 0;
  bool IsShown() override { return shown; }
  void Close(int) override {
    shown = false;
    ++closes;
  }
  VXString RunModal(void*) override {
    texts.push_back(GetLangManager()->GetString(u"@InfoShowText").c_str());
    std::string next = script.empty() ? "" : script.front();
    if (!script.empty()) script.erase(script.begin());
    shown = true;
    VXString command;
    command.Assign(next.c_str());
    return command;
  }
};
ScriptedDialog* g_dialog = nullptr;

NewsRecord News(const char16_t* caption, const char16_t* text) {
  NewsRecord r;
  r.caption = caption;
  r.text = text;
  return r;
}

class Shower : public Jobs {
 protected:
  void SetUp() override {
    Jobs::SetUp();
    // The texts go into the language tables there are: one for the pack.
    GetLangManager()->AddString(u"InfoShowText", u"", GetLangManager()->GetDefaultCP());
    g_dialog = &dialog;
    VxSetNewsDialogMaker([](const vxchar*) -> IVxNewsDialog* { return g_dialog; });
  }
  void TearDown() override {
    VxSetNewsDialogMaker(nullptr);
    Jobs::TearDown();
  }
  // Samples at the given step, every pass a run of the shower's job.
  void Sample(CInfoShower& s, int count, uint32_t stepMs, double speed) {
    c.speed = speed;
    for (int i = 0; i < count; ++i) {
      vxtest::AdvanceTick(&vxtest::TestTick(), stepMs);
      s.StartProcess();
    }
  }
  ScriptedDialog dialog;
};

TEST_F(Shower, UndecidedUntilTheSamplesCoverTheWindow) {
  CInfoShower s;
  s.SetData({News(u"c", u"t")});
  Sample(s, 60, 1000, 0);  // 60 samples span 59 s
  EXPECT_FALSE(s.WantsDialog());
  Sample(s, 1, 1000, 0);  // the 61st: 60 s
  EXPECT_TRUE(s.WantsDialog());
}

TEST_F(Shower, A128SamplesSpanningLessThanTheWindowStayUndecided) {
  CInfoShower s;
  s.SetData({News(u"c", u"t")});
  Sample(s, 400, 100, 0);  // the buffer keeps the last 128: 12.7 s
  EXPECT_FALSE(s.WantsDialog());
}

TEST_F(Shower, AnAverageOf1Point5OffersNothingAndClosesTheShownDialog) {
  CInfoShower s;
  s.SetData({News(u"c", u"t"), News(u"c2", u"t2")});
  Sample(s, 61, 1000, 0);
  ASSERT_TRUE(s.WantsDialog());
  dialog.script = {"none"};
  s.ShowDialog();  // left open by an unknown command
  ASSERT_TRUE(dialog.shown);
  Sample(s, 61, 1000, 1.5);
  EXPECT_FALSE(s.WantsDialog());
  EXPECT_EQ(1, dialog.closes);
  EXPECT_EQ(vxtest::TestTick() + 120000, s.QuietUntil());
}

TEST_F(Shower, QuietFor120SecondsAfterClose) {
  CInfoShower s;
  s.SetData({News(u"a", u"first"), News(u"b", u"second")});
  Sample(s, 61, 1000, 0);
  dialog.script = {"CLOSE_showinfo"};  // commands compare without case
  s.ShowDialog();
  EXPECT_EQ(1u, s.GetNewsIndex());
  EXPECT_FALSE(s.WantsDialog());
  Sample(s, 120, 1000, 0);
  EXPECT_FALSE(s.WantsDialog());
  Sample(s, 1, 1000, 0);
  EXPECT_TRUE(s.WantsDialog());
  EXPECT_EQ(1, c.redraws);
}

TEST_F(Shower, NewsWithEmptyTextsAreNeverOffered) {
  CInfoShower s;
  s.SetData({News(u"caption", u""), News(u"", u"")});
  Sample(s, 100, 1000, 0);
  EXPECT_FALSE(s.WantsDialog());
  s.ShowDialog();
  EXPECT_TRUE(dialog.texts.empty());
}

TEST_F(Shower, NextShowsTheFollowingNewsWithTheirTextsPrepared) {
  CInfoShower s;
  s.SetData({News(u"a", u"say &quot;hi&quot;\r\nnow"), News(u"b&nbsp;c", u"x&nbsp;y"), News(u"d", u"")});
  Sample(s, 61, 1000, 0);
  dialog.script = {"next_showinfo", "next_showinfo"};
  s.ShowDialog();
  EXPECT_EQ((std::vector<std::u16string>{u"say \"hi\" now", u"x y"}), dialog.texts);
  EXPECT_EQ(std::u16string(u"b c"), GetLangManager()->GetString(u"@InfoShowCaption").c_str());
  EXPECT_EQ(2u, s.GetNewsIndex());
}

// The abort empties the news: those that come later start from the first.
TEST_F(Shower, NewsAfterAnAbortAreOfferedFromTheFirst) {
  CInfoShower s;
  s.SetData({News(u"a", u"one"), News(u"b", u"two")});
  Sample(s, 61, 1000, 0);
  dialog.script = {"next_showinfo", "abort_showinfo"};
  s.ShowDialog();
  EXPECT_TRUE(s.GetNews().empty());
  EXPECT_EQ(0u, s.GetNewsIndex());
  s.SetData({News(u"c", u"three")});
  Sample(s, 1, 1000, 0);
  EXPECT_TRUE(s.WantsDialog());
  dialog.script = {"close_showinfo"};
  s.ShowDialog();
  EXPECT_EQ(std::u16string(u"three"), dialog.texts.back());
}

TEST_F(Shower, WithoutACarPositionNoSampleIsTaken) {
  CInfoShower s;
  s.SetData({News(u"c", u"t")});
  c.hasCar = false;
  Sample(s, 100, 1000, 0);
  c.hasCar = true;
  Sample(s, 60, 1000, 0);
  EXPECT_FALSE(s.WantsDialog());
}

}  // namespace
