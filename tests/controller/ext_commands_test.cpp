// The controller's part of the named commands: menu panels and the taxi
// handler behind ProcessExtCommand, the trip computer's reset on a real
// computer, and whether a page is on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/language/lang_manager.h"
#include "mapview/stores/trip_computer.h"
#include "platform/dialog_runs.h"

namespace {

std::vector<std::string> g_log;
unsigned g_settingsSeen = 0;

std::string Narrow(const vxchar* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

int panelToken;
IVXPanelController* const kPanels = reinterpret_cast<IVXPanelController*>(&panelToken);

struct WithPanels : CMainCommand {
  bool hasPanels = true;
  IVXPanelController* GetActivePanelController() override { return hasPanels ? kPanels : nullptr; }
};

class ExtCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_settingsSeen = 0;
    VxDialogRuns& r = VxDialogRunTable();
    r = VxDialogRuns();
    r.showMenuPanel = [](IVXPanelController* panels, const vxchar* name) {
      g_log.push_back(std::string(panels == kPanels ? "panels " : "? ") + Narrow(name));
    };
    r.taxiUpdateSettings = [](VXSetListVec& settings) {
      g_settingsSeen = settings.size();
      g_log.push_back("UpdateSettings");
    };
    r.taxiCommand = [](void*, const vxchar* name, VXString*) {
      g_log.push_back("taxi " + Narrow(name));
      return 5;
    };
  }
  void TearDown() override { VxDialogRunTable() = VxDialogRuns(); }
};

TEST_F(ExtCommands, MenuPanelsWithAndWithoutAPanelController) {
  WithPanels c;
  EXPECT_EQ(1, c.ProcessExtCommand(nullptr, u"showpanel_x", nullptr));
  c.hasPanels = false;
  EXPECT_EQ(1, c.ProcessExtCommand(nullptr, u"showpanel_y", nullptr));
  EXPECT_EQ(std::vector<std::string>{"panels x"}, g_log);
}

TEST_F(ExtCommands, PanelNamesHoldingMDOpenNothing) {
  WithPanels c;
  EXPECT_EQ(0, c.ProcessExtCommand(nullptr, u"showpanel_a_MD_b", nullptr));
  EXPECT_EQ(1, c.ProcessCommand(nullptr, u"showpanel_a_MD_b", nullptr));
  EXPECT_EQ(1, c.ProcessExtCommand(nullptr, u"showpanel_a_md_b", nullptr));  // case-sensitive
  EXPECT_EQ(std::vector<std::string>{"panels a_md_b"}, g_log);
}

TEST_F(ExtCommands, OtherNamesGoToTheTaxiHandlerAfterItsSettings) {
  WithPanels c;
  VXSetting item;
  c.GetSetList().push_back(item);
  c.GetSetList().push_back(item);
  VXString next;
  EXPECT_EQ(5, c.ProcessExtCommand(nullptr, u"ShowPanel_x", &next));
  EXPECT_EQ(5, c.ProcessExtCommand(nullptr, u"showpanel", &next));  // too short for a panel
  EXPECT_EQ((std::vector<std::string>{"UpdateSettings", "taxi ShowPanel_x", "UpdateSettings",
                                      "taxi showpanel"}),
            g_log);
  EXPECT_EQ(2u, g_settingsSeen);  // the controller's own list
  EXPECT_EQ(0, c.ProcessExtCommand(nullptr, nullptr, &next));
  EXPECT_EQ(4u, g_log.size());
  VxDialogRunTable().taxiCommand = nullptr;
  EXPECT_EQ(0, c.ProcessExtCommand(nullptr, u"taxi_order", &next));
  EXPECT_EQ(1, c.ProcessCommand(nullptr, u"taxi_order", &next));
}

TEST_F(ExtCommands, ResetRoadCompZeroesOnlyTheTrip) {
  VxRegisterRoadComputer();
  VXRoadComputer& computer = *GetRoadComputer();
  for (int set = 0; set < 3; ++set) {
    computer.distance[set] = 1000.0 + set;
    computer.time[set] = 60.0 + set;
    computer.fuel[set] = 5.0 + set;
  }
  computer.fuelPrice = 1.75;
  computer.consumption = 7.5;
  computer.maxSpeed = 130.0;
  CMainCommand c;
  EXPECT_EQ(1, c.ProcessCommand(nullptr, u"Reset_RoadComp", nullptr));
  EXPECT_EQ(0.0, computer.distance[VXRoadComputer::kTrip]);
  EXPECT_EQ(0.0, computer.time[VXRoadComputer::kTrip]);
  EXPECT_EQ(0.0, computer.fuel[VXRoadComputer::kTrip]);
  for (int set : {VXRoadComputer::kTotal, VXRoadComputer::kRun}) {
    EXPECT_EQ(1000.0 + set, computer.distance[set]);
    EXPECT_EQ(60.0 + set, computer.time[set]);
    EXPECT_EQ(5.0 + set, computer.fuel[set]);
  }
  EXPECT_EQ(1.75, computer.fuelPrice);
  EXPECT_EQ(7.5, computer.consumption);
  EXPECT_EQ(130.0, computer.maxSpeed);
}

struct MemoryLog : CMainCommand {
  std::vector<bool> flagAtReset;
  void ResetChartMemory() override { flagAtReset.push_back(GetLangManager()->m_releaseAfterUse); }
};

TEST(CommandMenu, KeepsTheDocumentsAndFreesMapMemoryFirst) {
  MemoryLog c;
  GetLangManager()->m_releaseAfterUse = true;
  EXPECT_EQ(1, c.CommandMenu(nullptr, u"mainscreens"));  // a run, though no page is there to show
  EXPECT_FALSE(GetLangManager()->m_releaseAfterUse);
  EXPECT_EQ(std::vector<bool>{false}, c.flagAtReset);  // the flag cleared before
  // "func_Favorites" opens its page the same way.
  EXPECT_EQ(0, c.ProcessCommand(nullptr, u"func_Favorites", nullptr));
  EXPECT_EQ(2u, c.flagAtReset.size());
}

TEST(InCommandMenu, SplashOrModalDialogOnScreen) {
  CMainCommand c;
  EXPECT_FALSE(c.IsInCommandMenu());
  c.SetSplashOnScreen(true);
  EXPECT_TRUE(c.IsInCommandMenu());
  c.SetSplashOnScreen(false);
  EXPECT_FALSE(c.IsInCommandMenu());
  c.SetHasModalDialog(true);
  EXPECT_TRUE(c.IsInCommandMenu());
  c.SetHasModalDialog(false);
  EXPECT_FALSE(c.IsInCommandMenu());
}

}  // namespace
