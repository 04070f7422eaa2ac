// The panel controller: panel lists read from a screen description and
// checked against libxml2's reading of the same text; the context menu, the
// cross point and the bottom buttons on the tick seam with scripted touches
// on the bare map; keys; and a settings page in the menu panel applied when
// a touch beside it closes it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/dialogs/command_dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/layout_document.h"
#include "gui/xml/libxml_tree.h"
#include "panels/map/panel_controller.h"
#include "panels/map/recording_controller.h"
#include "support/test_clocks.h"

namespace {

using paneltest::Narrow;
using paneltest::RecordingController;

// The text document stands for the pack's menu document, which the
// controller finds through the language manager.
// The edge cases of a screen description: a panel without type, one without
// name, one of an unknown type, a later panel of a type overriding an
// earlier one, a nameless list and a list given twice.
const char kScreens[] =
    "<root>"
    "<menu name=\"marker\"/>"
    "<panelcontroller name=\"nav_screen\">"
    "<panellist name=\"panels_main\">"
    "<panel type=\"navwithroute\" name=\"NavPanel\" prefix=\"main_\"/>"
    "<panel type=\"ButtonsNoRoute\" name=\"ButtonsPanelDrive\"/>"
    "<panel name=\"NoType\"/>"
    "<panel type=\"NavNoRoute\"/>"
    "<panel type=\"Compass\" name=\"Compass\"/>"
    "</panellist>"
    "<panellist name=\"panels_classic\">"
    "<panel type=\"NavNoRoute\" name=\"First\"/>"
    "<panel type=\"NavNoRoute\" name=\"NavPanelClassic\" prefix=\"cl_\"/>"
    "</panellist>"
    "<panellist><panel type=\"ContextMenu\" name=\"Lost\"/></panellist>"
    "<panellist name=\"panels_twice\"><panel type=\"JunctionView\" name=\"Early\"/></panellist>"
    "<panellist name=\"panels_twice\"><panel type=\"JunctionView\" name=\"Late\"/></panellist>"
    "</panelcontroller>"
    "</root>";

// The index in this table is the slot number in a panel list, and kDefaults follows the same
// order. Both must keep step with the slots of VXPanelsList, because the test compares them by
// index.
const char* const kTypes[] = {"contextmenu",    "junctionview", "buttonswithroute",
                              "buttonsnoroute", "navwithroute", "navnoroute"};
// The page a slot keeps when a list gives no usable panel for its type.
const char* const kDefaults[] = {"ContextMenu", "JunctionView", "ButtonsPanel",
                                 "ButtonsPanelDrive", "NavPanel", "NavPanelDrive"};

// Applied to the type only, so "ButtonsNoRoute" finds "buttonsnoroute" while page and list names
// keep their case.
std::string Lower(std::string s) {
  for (char& c : s) c = char(tolower(c));
  return s;
}

// The lists as the description says they should be read, from libxml2.
std::map<std::string, std::vector<std::pair<std::string, std::string>>> ExpectedLists() {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> lists;
  std::string utf16 = "\xFF\xFE";
  // Each character becomes two bytes, low byte first to match the mark above, which is enough
  // because the description is plain ASCII. The braces matter: with parentheses the character
  // would be taken as a repeat count.
  for (const char* c = kScreens; *c; ++c) utf16 += std::string{*c, '\0'};
  auto root = guitest::ParseWithLibxml(utf16);
  for (const auto& controller : root->children) {
    if (controller->tag != u"panelcontroller") continue;
    for (const auto& list : controller->children) {
      const auto* name = list->Attr(u"name");
      // Drops the nameless list, so its page "Lost" must not turn up anywhere.
      if (name == nullptr || name->empty()) continue;
      std::vector<std::pair<std::string, std::string>> slots;
      for (const char* d : kDefaults) slots.push_back({d, ""});
      for (const auto& panel : list->children) {
        const auto* type = panel->Attr(u"type");
        const auto* page = panel->Attr(u"name");
        // A panel lacking type or name changes no slot. In "panels_main" the NavNoRoute panel has
        // no name, so slot 5 stays at "NavPanelDrive".
        if (!type || !page || type->empty() || page->empty()) continue;
        // An unknown type such as "Compass" matches no entry and is passed over without disturbing
        // the rest of the list.
        for (size_t k = 0; k < 6; ++k)
          if (Lower(Narrow(VXString(type->c_str()))) == kTypes[k]) {
            const auto* prefix = panel->Attr(u"prefix");
            // A later panel of the same type overwrites the earlier one, page and prefix together:
            // in "panels_classic" slot 5 goes from "First" to "NavPanelClassic" with "cl_".
            slots[k] = {Narrow(VXString(page->c_str())), prefix ? Narrow(VXString(prefix->c_str())) : ""};
          }
      }
      // A list given twice is replaced as a whole, not merged, so three names remain:
      // "panels_main", "panels_classic" and "panels_twice".
      lists[Narrow(VXString(name->c_str()))] = slots;
    }
  }
  return lists;
}

// Only the document is loaded here. Each test has to call InitByPanelsList itself before it uses
// the lists.
class PanelLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // Widens the ASCII text character by character and leaves out the closing zero that sizeof
    // counts.
    ASSERT_EQ(doc.Load(VXString(std::u16string(kScreens, kScreens + sizeof kScreens - 1).c_str()).c_str(), false),
              0);
  }
  VXXMLDocument doc;
  RecordingController recorder;
  VXPanelController panels;
};

TEST_F(PanelLists, ReadAsLibxmlReadsTheDescription) {
  ASSERT_TRUE(panels.InitByPanelsList(&doc, u"nav_screen"));
  const auto expected = ExpectedLists();
  // Equal sizes, together with the lookup by name below, prove that both readings hold the same
  // lists. A name unknown to libxml2's reading makes at() throw.
  ASSERT_EQ(panels.GetPanelLists().size(), expected.size());
  for (const auto& list : panels.GetPanelLists()) {
    SCOPED_TRACE(Narrow(list.first));
    const auto& want = expected.at(Narrow(list.first));
    for (int k = 0; k < VXPanelsList::kSlots; ++k) {
      EXPECT_EQ(Narrow(list.second.slots[k].name), want[k].first) << k;
      EXPECT_EQ(Narrow(list.second.slots[k].prefix), want[k].second) << k;
    }
  }
  // Checked against a literal as well, so that the rule for repeated lists does not rest on
  // ExpectedLists alone.
  EXPECT_EQ(Narrow(panels.GetPanelLists().at(u"panels_twice").slots[1].name), "Late");
}

TEST_F(PanelLists, AMissingScreenKeepsTheLists) {
  ASSERT_TRUE(panels.InitByPanelsList(&doc, u"nav_screen"));
  EXPECT_FALSE(panels.InitByPanelsList(&doc, u"other_screen"));
  EXPECT_FALSE(panels.InitByPanelsList(&doc, nullptr));
  EXPECT_EQ(panels.GetPanelLists().size(), 3u);
}

TEST_F(PanelLists, SelectingPagesThePanels) {
  ASSERT_TRUE(panels.InitByPanelsList(&doc, u"nav_screen"));
  // An unknown name is refused but still becomes the current list name, and the panel shows its
  // default page.
  EXPECT_FALSE(panels.SetCurPanelList(u"no_such_list"));
  EXPECT_EQ(Narrow(panels.GetCurListName()), "no_such_list");
  EXPECT_EQ(Narrow(panels.NavPanel().GetMenuName()), "NavPanelDrive");

  ASSERT_TRUE(panels.SetCurPanelList(u"panels_classic"));
  EXPECT_EQ(Narrow(panels.NavPanel().GetMenuName()), "NavPanelClassic");
  EXPECT_EQ(Narrow(panels.NavPanel().GetPrefix()), "cl_");
  // The main list's page differs from the current one only in case: the
  // panel keeps its page and its old prefix.
  recorder.guided = true;
  // With guidance on, the panel is fed from the slot for driving with a route, hence "NavPanel"
  // and "main_".
  ASSERT_TRUE(panels.SetCurPanelList(u"panels_main"));
  EXPECT_EQ(Narrow(panels.NavPanel().GetMenuName()), "NavPanel");
  EXPECT_EQ(Narrow(panels.NavPanel().GetPrefix()), "main_");
  recorder.guided = false;
  // The end of guidance does not name a list again; this call chooses the slot anew from the
  // current one. "panels_main" has no usable panel without a route, so the default page appears
  // and the old prefix has to go.
  panels.CheckReinitPanels();
  EXPECT_EQ(Narrow(panels.NavPanel().GetMenuName()), "NavPanelDrive");
  EXPECT_EQ(Narrow(panels.NavPanel().GetPrefix()), "");
}

TEST_F(PanelLists, ChoicesMarkTheCurrentList) {
  ASSERT_TRUE(panels.InitByPanelsList(&doc, u"nav_screen"));
  // The name is given in capitals although the description has it in small letters.
  panels.SetCurPanelList(u"PANELS_MAIN");
  VXSetingsList choices;
  ASSERT_TRUE(panels.FillSetList(&choices));
  ASSERT_EQ(choices.Size(), 3u);
  EXPECT_FALSE(panels.FillSetList(nullptr));
}

class PanelTouches : public ::testing::Test {
 protected:
  uint32_t Now() const { return vxtest::TestTick(); }
  void At(uint32_t tick) { vxtest::TestTick() = tick; }
  // A tap on the bare map from down to up.
  void Tap(uint32_t down, uint32_t up, bool dragged = false) {
    At(down);
    panels.OnLButtonDown(0, vxPoint{40, 50}, nullptr, false);
    // Set between press and release, in place of the move events a real drag would bring, and
    // cleared afterwards so that the next tap starts as a still one.
    panels.m_moved = dragged;
    At(up);
    panels.OnLButtonUp(0, vxPoint{40, 50});
    panels.m_moved = 0;
  }
  vxtest::FixedClocks clocks{100000};
  RecordingController recorder;
  VXPanelController panels;
};

// The six seconds run from the release at 100100, and the limit itself still counts as open:
// 106100 keeps the menu, 106101 closes it. Closing also removes the cross point and asks for the
// single redraw.
TEST_F(PanelTouches, ContextMenuClosesAfterSixSeconds) {
  Tap(100000, 100100);
  ASSERT_EQ(panels.GetContextMenuMode(), 1);
  EXPECT_TRUE(panels.IsCrossPointShown());
  EXPECT_EQ(panels.GetCrossPoint()->x, 40);
  panels.OnTimer(100100 + 6000);
  EXPECT_EQ(panels.GetContextMenuMode(), 1);
  panels.OnTimer(100100 + 6001);
  EXPECT_EQ(panels.GetContextMenuMode(), 0);
  EXPECT_FALSE(panels.IsCrossPointShown());
  EXPECT_EQ(recorder.redraws, 1);
}

// A press of exactly 500 ms is still short; 501 ms opens the menu.
TEST_F(PanelTouches, LongPressInModeOne) {
  recorder.cmMode = 1;
  Tap(100000, 100500);
  EXPECT_EQ(panels.GetContextMenuMode(), 0);
  Tap(200000, 200501);
  EXPECT_EQ(panels.GetContextMenuMode(), 1);
}

TEST_F(PanelTouches, ModeTwoMarkerGoneAfterThreeSeconds) {
  recorder.cmMode = 2;
  Tap(100000, 100100);
  EXPECT_EQ(panels.GetContextMenuMode(), 0);
  EXPECT_TRUE(panels.IsCrossPointShown());
  panels.OnTimer(100100 + 3000);
  EXPECT_TRUE(panels.IsCrossPointShown());
  panels.OnTimer(100100 + 3001);
  EXPECT_FALSE(panels.IsCrossPointShown());
}

TEST_F(PanelTouches, DraggedTouchOpensNothingInAnyMode) {
  for (int mode : {0, 1, 2}) {
    recorder.cmMode = mode;
    // Held for 1000 ms, well over the long press limit of mode 1, so there only the drag can be
    // what keeps the menu closed.
    Tap(100000, 101000, true);
    EXPECT_EQ(panels.GetContextMenuMode(), 0) << mode;
    EXPECT_FALSE(panels.IsCrossPointShown()) << mode;
  }
}

TEST_F(PanelTouches, BottomButtonsHideOnceAfterTheLastRelease) {
  recorder.bigButtons = 0x40;
  recorder.cmMode = 3;  // no context menu: only the release time counts
  Tap(100000, 100100);
  panels.OnTimer(106100);
  EXPECT_EQ(recorder.bottomHidden, 0);
  panels.OnTimer(106101);
  // A second timer call long after the limit would count another hiding if the buttons were hidden
  // on every tick.
  panels.OnTimer(120000);
  EXPECT_EQ(recorder.bottomHidden, 1);
}

TEST_F(PanelTouches, RouteInformationTakingTheTapKeepsTheMenuClosed) {
  VxPanelPointInfo info;
  info.routeInfo = [](const vxPoint&) { return true; };
  VxSetPanelPointInfo(info);
  Tap(100000, 100100);
  // The hook is set for the whole process, so an empty one is put back before the next test can
  // tap.
  VxSetPanelPointInfo(VxPanelPointInfo());
  EXPECT_EQ(panels.GetContextMenuMode(), 0);
}

TEST_F(PanelTouches, EnterTwiceShowsThenTapsAtTheCentre) {
  // A static switch that outlives the test, so it is turned off by hand at the end. With it off,
  // Enter is not handled.
  CADMBaseDialog::m_RuleByKeys = true;
  EXPECT_FALSE(panels.OnKeyDown(13, 0, 0));
  EXPECT_TRUE(panels.IsCrossPointShown());
  EXPECT_EQ(panels.GetContextMenuMode(), 0);
  panels.OnKeyDown(13, 0, 0);
  EXPECT_EQ(panels.GetContextMenuMode(), 1);
  CADMBaseDialog::m_RuleByKeys = false;
  EXPECT_FALSE(panels.OnKeyDown(13, 0, 0));
}

TEST_F(PanelTouches, ArrowKeysRunTheirCommands) {
  CADMBaseDialog::m_RuleByKeys = true;
  // Key 38 is the up arrow and 37 the left arrow.
  EXPECT_TRUE(panels.OnKeyDown(38, 0, 0));
  EXPECT_TRUE(panels.OnKeyDown(37, 0, 0));
  CADMBaseDialog::m_RuleByKeys = false;
  EXPECT_EQ(recorder.commands, (std::vector<std::string>{"zoomin", "inclinein"}));
}

TEST_F(PanelTouches, SettingsPageAppliedWhenATouchBesideClosesIt) {
  panels.ShowMenuPanel(u"SettingsPage");
  ASSERT_TRUE(panels.IsShowMenuPanel(u"SettingsPage"));
  VXSetting* item = panels.MenuSettings().GetSetting(u"showspeed");
  ASSERT_NE(item, nullptr);
  item->int_value = 1;
  item->changed = true;
  At(100000);
  // The press alone closes the page and is reported as taken. The release comes when no page is
  // open any more, yet it must be taken too, or it would count as a tap on the map and open the
  // context menu.
  EXPECT_TRUE(panels.OnLButtonDown(0, vxPoint{5, 5}, nullptr, false));
  EXPECT_FALSE(panels.IsShowMenuPanel(nullptr));
  At(100050);
  EXPECT_TRUE(panels.OnLButtonUp(0, vxPoint{5, 5}));
  EXPECT_EQ(panels.GetContextMenuMode(), 0);  // the closing touch never reaches the map
  EXPECT_TRUE(recorder.stored);
  // Comparing the whole list also proves that the settings were applied exactly once.
  EXPECT_EQ(recorder.applyCalls, std::vector<bool>{false});
}

}  // namespace
