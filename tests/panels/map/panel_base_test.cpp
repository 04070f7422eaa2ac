// The panel base: the invoke pipeline as a table of names over a recording
// controller, the distance texts, the route texts on a fixed clock and the
// status images, all with values taken from the panels' tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/menus/menu_dialog.h"
#include "panels/map/panel_base.h"
#include "support/test_clocks.h"
#include "panels/map/recording_controller.h"

namespace {

using paneltest::Narrow;
using paneltest::RecordingController;

// The editor callback installed in SetUp is a lambda without captures, so the slots it receives
// have to land in a variable outside the fixture.
std::vector<int> g_quickSlots;

// The menu list, the invoke table and the quick menu editor belong to the process, not to the
// panel, so whatever SetUp puts there stays visible to later tests until TearDown takes it out.
class PanelInvoke : public ::testing::Test {
 protected:
  void SetUp() override {
    paneltest::UseStrings({{u"GO", u"Go!"}});
    // The list spells the page "SettingsMenu" and the invoke table "settingsmenu", so the page is
    // found only if the comparison ignores case. The controller is then expected to get the
    // table's spelling, not the list's.
    CVXMenu2::m_arAllMenuList().push_back(u"SettingsMenu");
    CVXMenu2::mapMatchInvoke2Cmd()[u"tap_menu"] = u"settingsmenu";
    g_quickSlots.clear();
    VxSetQuickMenuEditor([](int slot) { g_quickSlots.push_back(slot); });
  }
  void TearDown() override {
    CVXMenu2::m_arAllMenuList().clear();
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    VxSetQuickMenuEditor(nullptr);
  }
  RecordingController controller;
  VXPanel panel{nullptr, 0, u"NavPanel"};
};

// The three lists hold everything a row may cause, so an empty list also demands that nothing of
// that kind happened.
struct InvokeCase {
  const char* name;
  const char16_t* invoke;
  bool pressDown;
  bool result;
  std::vector<std::string> commands;
  std::vector<std::string> menus;
  std::vector<int> quickSlots;
};

TEST_F(PanelInvoke, NamesBecomePagesQuickEditsOrCommands) {
  // Pressing down appends "_MD", so "zoomin" is sent as "zoomin_MD". "quick3" opens the editor for
  // slot 3 and returns false, while "quick3a" and "quicka" are not a plain slot number and go out
  // as ordinary commands.
  const std::vector<InvokeCase> cases = {
      {"go text on release", u"Go!", false, false, {}, {}, {}},
      {"go text on press-down", u"Go!", true, false, {}, {}, {}},
      {"press-down command", u"zoomin", true, true, {"zoomin_MD"}, {}, {}},
      {"release command", u"zoomin", false, true, {"zoomin"}, {}, {}},
      {"quick slot", u"quick3", false, false, {}, {}, {3}},
      {"quick slot and letter", u"quick3a", false, true, {"quick3a"}, {}, {}},
      {"quick and letter", u"quicka", false, true, {"quicka"}, {}, {}},
      {"menu page through the invoke table", u"tap_menu", false, true, {}, {"settingsmenu"}, {}},
  };
  for (const InvokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    controller.commands.clear();
    controller.menus.clear();
    g_quickSlots.clear();
    // Opening a menu page clears this flag, so it is set again for each row and no row depends on
    // the ones before it.
    panel.SetInited(true);
    const bool result = c.pressDown ? panel.InvokeMouseDown(c.invoke) : panel.Invoke(c.invoke);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(controller.commands, c.commands);
    EXPECT_EQ(controller.menus, c.menus);
    EXPECT_EQ(g_quickSlots, c.quickSlots);
  }
}

// The page is named directly here, without the "tap_menu" entry, and in capitals to show that case
// does not matter. A name taken as a page must not be sent as a command too.
TEST_F(PanelInvoke, MenuPageClearsTheInitialisedFlag) {
  panel.SetInited(true);
  EXPECT_TRUE(panel.ProcessInvokeCommand(u"SETTINGSMENU"));
  EXPECT_FALSE(panel.IsInited());
  EXPECT_TRUE(controller.commands.empty());
}

TEST_F(PanelInvoke, TwoStepFollowUpRunsBoth) {
  controller.followUps = {{"first", "second"}, {"second", ""}};
  EXPECT_TRUE(panel.ProcessInvokeCommand(u"first"));
  EXPECT_EQ(controller.commands, (std::vector<std::string>{"first", "second"}));
}

// "a" leads to "b" and "b" back to "a". The chain has to end before "a" runs a second time, or the
// call would never return.
TEST_F(PanelInvoke, FollowUpLoopStopsAtTheFirstRepeat) {
  controller.followUps = {{"a", "b"}, {"b", "a"}};
  EXPECT_TRUE(panel.ProcessInvokeCommand(u"a"));
  EXPECT_EQ(controller.commands, (std::vector<std::string>{"a", "b"}));
}

// Values are cut, not rounded: 9999 m gives "9.9" and 25999 m gives "25". Kilometres carry one
// decimal below 10000 m and none from there on.
TEST(PanelTexts, DistanceStrings) {
  struct Case {
    int metres;
    const char* value;
    const char* unit;
  };
  const Case cases[] = {{-5, "", ""},
                        {999, "999", "@navPanel_txt_M"},
                        {1000, "1.0", "@navPanel_txt_KM"},
                        {1234, "1.2", "@navPanel_txt_KM"},
                        {9999, "9.9", "@navPanel_txt_KM"},
                        {10000, "10", "@navPanel_txt_KM"},
                        {25999, "25", "@navPanel_txt_KM"}};
  for (const Case& c : cases) {
    // Both texts start filled, so the row with -5 proves that a negative distance clears them
    // rather than leaving them untouched.
    VXString value = u"x", unit = u"y";
    VXPanel::GenerateDistStrings(c.metres, value, unit);
    EXPECT_EQ(Narrow(value), c.value) << c.metres;
    EXPECT_EQ(Narrow(unit), c.unit) << c.metres;
  }
}

class RouteTexts : public ::testing::Test {
 protected:
  // 2025-01-01 12:00:00 UTC.
  vxtest::FixedClocks clocks{1000, 1735732800};
  VXPanel panel{nullptr, 0, u"NavPanel"};
  // The route state is static and shared by all panels, so the tests read it through this
  // reference and TearDown puts a default state back for the next one.
  VXPanelState& state = *VXPanel::GetState();
  void TearDown() override { state = VXPanelState(); }
};

TEST_F(RouteTexts, FinishTimeDistanceAndArrival) {
  // With the finish flag true the first distance and time are used, not 500 and 60. 3725 s is 1 h
  // 2 min 5 s, shown as "1:02'", and added to 12:00:00 it gives 13:02. The speed is rounded, 47.5
  // to "48", unlike the distance.
  VXPanel::SetMainRouteParams(25999, 47.5, 3725, true, 500, 60);
  EXPECT_EQ(Narrow(state.timeToPoint), "1:02'");
  EXPECT_EQ(Narrow(state.distValue), "25");
  EXPECT_EQ(Narrow(state.arrivalDate), "01.01.25");
  EXPECT_EQ(Narrow(state.arrivalTime), "13:02");
  EXPECT_EQ(Narrow(state.speedValue), "48");
  EXPECT_EQ(Narrow(state.speedUnit), "@navPanel_txt_KMH");
  EXPECT_EQ(Narrow(state.pointFlagImage), "navPanel_pointFlag_finish");
}

TEST_F(RouteTexts, NextPointWithoutTimeLeavesDistanceEmpty) {
  state.mode = 1;
  // Lowered first, so that finding it raised afterwards can only be the work of the call.
  state.pointFlagChanged = false;
  // With the finish flag false the last pair counts. Its time is 0, so the dashes appear and the
  // 500 m are not shown, although the finish values are valid.
  VXPanel::SetMainRouteParams(25999, 10, 3725, false, 500, 0);
  EXPECT_EQ(Narrow(state.pointFlagImage), "navPanel_pointFlag_sbr");
  EXPECT_TRUE(state.pointFlagChanged);
  EXPECT_EQ(Narrow(state.timeToPoint), "--:--'");
  EXPECT_TRUE(state.distValue.empty());
  EXPECT_TRUE(state.speedValue.empty());
}

TEST_F(RouteTexts, ResetLeavesTheFinishFlagAndEmptyTexts) {
  // Fills the texts first, since on a fresh state the checks for empty ones would prove nothing
  // about Reset.
  VXPanel::SetMainRouteParams(2000, 10, 100, true, 2000, 100);
  panel.Reset();
  EXPECT_EQ(Narrow(state.timeToPoint), "--:--'");
  EXPECT_TRUE(state.distValue.empty());
  EXPECT_TRUE(state.arrivalTime.empty());
  EXPECT_TRUE(state.speedValue.empty());
  EXPECT_EQ(Narrow(state.pointFlagImage), "navPanel_pointFlag_finish");
}

TEST(StatusImages, GpsBandsAndRouteTypes) {
  struct Case {
    int routeType;
    double hdop;
    const char* routeImage;
    const char* gpsImage;
  };
  // The route image number is the type plus one for 0 to 4, and 0 for types outside that range,
  // such as 5 and -1. The GPS image does not rise steadily with hdop: -1 and 10 both give image 4.
  const Case cases[] = {{0, -2.5, "navPanel_routetype_1", "navPanel_GPS_6"},
                        {4, -2, "navPanel_routetype_5", "navPanel_GPS_6"},
                        {5, -1.5, "navPanel_routetype_0", "navPanel_GPS_5"},
                        {-1, -1, "navPanel_routetype_0", "navPanel_GPS_4"},
                        {1, 0, "navPanel_routetype_2", "navPanel_GPS_1"},
                        {1, 2, "navPanel_routetype_2", "navPanel_GPS_2"},
                        {1, 6, "navPanel_routetype_2", "navPanel_GPS_3"},
                        {1, 10, "navPanel_routetype_2", "navPanel_GPS_4"}};
  for (const Case& c : cases) {
    VXString route, gps, jams, battery, gsm;
    bool routeChanged = false, gpsChanged = false, jamsChanged = false, batteryChanged = false, gsmChanged = false;
    VXPanel::SetMainDispParams(c.routeType, c.hdop, 2, 3, 4, route, routeChanged, gps, gpsChanged, jams,
                               jamsChanged, battery, batteryChanged, gsm, gsmChanged);
    EXPECT_EQ(Narrow(route), c.routeImage) << c.routeType;
    EXPECT_EQ(Narrow(gps), c.gpsImage) << c.hdop;
    EXPECT_EQ(Narrow(jams), "navPanel_jams_2");
    EXPECT_EQ(Narrow(battery), "navPanel_battery_3");
    EXPECT_EQ(Narrow(gsm), "navPanel_GSM_4");
    EXPECT_TRUE(routeChanged && gpsChanged && jamsChanged && batteryChanged && gsmChanged);
  }
}

TEST(StatusImages, AnUnchangedNameLeavesItsFlagAlone) {
  // Route type 1 yields "navPanel_routetype_2", which equals the preset name except for case, so
  // it counts as unchanged. The jams name starts empty and therefore does change.
  VXString route = u"NAVPANEL_ROUTETYPE_2", gps = u"navPanel_GPS_1", jams, battery, gsm;
  bool routeChanged = false, gpsChanged = false, jamsChanged = false, batteryChanged = false, gsmChanged = false;
  VXPanel::SetMainDispParams(1, 1.0, 0, 0, 0, route, routeChanged, gps, gpsChanged, jams, jamsChanged, battery,
                             batteryChanged, gsm, gsmChanged);
  EXPECT_FALSE(routeChanged);
  EXPECT_FALSE(gpsChanged);
  EXPECT_TRUE(jamsChanged);
}

TEST(PanelRegistry, PanelsJoinAndLeaveInConstructionOrder) {
  // Other panels may already be registered, so positions and sizes are measured from this count.
  // The inner block ends the life of both panels before the last check.
  const size_t before = VXPanel::Panels().size();
  {
    VXPanel a(nullptr, 0, u"A");
    VXPanel b(nullptr, 0, u"B");
    ASSERT_EQ(VXPanel::Panels().size(), before + 2);
    EXPECT_EQ(VXPanel::Panels()[before], &a);
    a.SetInited(true);
    b.SetInited(true);
    VXPanel::SetInitedAll(false);
    EXPECT_FALSE(a.IsInited() || b.IsInited());
  }
  EXPECT_EQ(VXPanel::Panels().size(), before);
}

}  // namespace
