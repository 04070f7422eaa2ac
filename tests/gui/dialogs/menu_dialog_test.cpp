// Menu pages and their dialogs on the writer's pages ("msgbox.xml"): a page
// read into the string table, the menu dialog run through the real modal
// loop with taps posted on its cells (the go command, a command no handler
// takes, "menu_back" with and without history, actions, page flips,
// "closedlg"), the open-menu stack and the need-draw flag on every way out,
// the shared page cache with a page cleared from inside its own handler,
// the page's auto-hide time and rectangle, and the menu history rules.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/dialogs/layout_dialog.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_button.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_page.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "platform/system_dialog.h"
#include "support/modal_ticks.h"

namespace {

// An empty text reads as a missing one: the default is the empty text.
std::string Text(const vxchar* id) { return guitest::Utf8(GetLangManager()->GetString(id, 0, u"").c_str()); }

// A controller whose named commands are logged.
class Commands : public CVxCommand {
 public:
  std::vector<std::string> log;
  int ProcessCommand(void* parent, const vxchar* name, VXString* followUp) override {
    log.push_back(guitest::Utf8(name) + (parent ? " parent" : "") + (followUp ? " follow" : ""));
    return 1;
  }
};

class MenuDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::LoadDialogPages(pack);
    VxSetCommandProcessor(&commands);
    CVXMenu2::m_arAllMenuList() = {VXString(u"dlg_one"), VXString(u"dlg_two")};
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    CLayoutDialog::ClearPageMap();
    CLayoutDialog::ClearLockedPageMap();
    CVXMenu2::m_arAllMenuList().clear();
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    GetLangManager()->ResetManager();
    CVXMenu2::m_arMenuName().clear();
  }
  guitest::OpenPack pack;
  Commands commands;
};

TEST_F(MenuDialogs, APageIsReadIntoTheStringTable) {
  CLangManager* lm = GetLangManager();
  lm->AddString(u"curpalette", u"day");
  lm->AddString(u"icon4_text", u"stale");
  lm->AddString(u"icon33_text", u"past the slots");
  ASSERT_EQ(InitMenuPage(u"dlg_one"), 1);
  EXPECT_EQ(Text(u"@layout"), "dlg");
  EXPECT_EQ(Text(u"@nextmenu"), "dlg_two");
  EXPECT_EQ(Text(u"@title"), "One");
  EXPECT_EQ(Text(u"@icon1_invoke"), "route_action");
  EXPECT_EQ(Text(u"@icon1_text"), "Route");
  EXPECT_EQ(Text(u"@icon1_image"), "day:home");
  EXPECT_EQ(Text(u"@icon2_image"), "night:go");  // a palette of its own stays
  EXPECT_EQ(Text(u"@icon3_image"), "day:");       // no image: the palette and ":"
  EXPECT_EQ(Text(u"@icon3_status"), "day:");
  for (int n = 4; n <= 32; ++n) {
    for (const char* key : {"image", "invoke", "text", "status", "info"}) {
      const std::string id = "@icon" + std::to_string(n) + "_" + key;
      EXPECT_EQ(Text(vxtest::Wide(id).c_str()), "") << id;
    }
  }
  EXPECT_EQ(Text(u"@icon33_text"), "past the slots");
  EXPECT_EQ(guitest::Utf8(GetCurrectMenuPageRef().c_str()), "dlg_one");

  // No items part: the properties change, the item keys and the current
  // page stay.
  ASSERT_EQ(InitMenuPage(u"dlg_two"), 1);
  EXPECT_EQ(Text(u"@nextmenu"), "");
  EXPECT_EQ(Text(u"@title"), "");
  EXPECT_EQ(Text(u"@prevmenu"), "dlg_one");
  EXPECT_EQ(Text(u"@icon1_invoke"), "route_action");
  EXPECT_EQ(guitest::Utf8(GetCurrectMenuPageRef().c_str()), "dlg_one");
  // No layout after a page with one; an empty items part keeps the keys.
  ASSERT_EQ(InitMenuPage(u"dlg_none"), 1);
  EXPECT_EQ(Text(u"@layout"), "");
  EXPECT_EQ(Text(u"@icon1_invoke"), "route_action");
  EXPECT_EQ(guitest::Utf8(GetCurrectMenuPageRef().c_str()), "dlg_none");
  // A page no document holds changes nothing.
  EXPECT_EQ(InitMenuPage(u"no_such_page"), 0);
  EXPECT_EQ(Text(u"@title"), "none");
  EXPECT_EQ(guitest::Utf8(GetCurrectMenuPageRef().c_str()), "dlg_none");
}

TEST_F(MenuDialogs, APageShowsAtMostThirtyTwoItems) {
  CLangManager* lm = GetLangManager();
  lm->AddString(u"icon33_invoke", u"untouched");
  ASSERT_EQ(InitMenuPage(u"dlg_many"), 1);
  EXPECT_EQ(Text(u"@icon1_invoke"), "many1");
  EXPECT_EQ(Text(u"@icon32_invoke"), "many32");
  EXPECT_EQ(Text(u"@icon32_text"), "Item 32");
  // The 33rd item onwards is never read.
  EXPECT_EQ(Text(u"@icon33_invoke"), "untouched");
  EXPECT_EQ(Text(u"@icon40_invoke"), "");
  EXPECT_EQ(guitest::Utf8(GetCurrectMenuPageRef().c_str()), "dlg_many");
}

TEST_F(MenuDialogs, APageWithoutLayoutShowsNothingAndLeavesNoTrace) {
  commands.SetNeedDrawMap(true);
  CVXMenu2 menu(nullptr, 0, u"dlg_none");
  const int counter = VXDialog::dialogscounter;
  EXPECT_EQ(menu.DoModal(), 0);
  EXPECT_TRUE(CVXMenu2::m_arMenuName().empty());
  EXPECT_TRUE(commands.GetNeedDrawMap());
  EXPECT_EQ(VXDialog::dialogscounter, counter);
  EXPECT_EQ(isInStartMenu(), 0);
}

// The "dlg" layout on 800 x 480: the "@GO" cell over the top quarter, the
// "menu_back" cell over the rest of the left half, "cmd_any" below them.
const vxPoint kGo = {400, 60};
const vxPoint kBack = {200, 300};
const vxPoint kAny = {600, 300};

struct PageRun {
  int code;
  std::string command;
  std::vector<std::string> openDuringRun;
  bool needDrawDuringRun = true;
};

// Runs the page; before every tick after it opened, `act(pass)` runs inside
// the loop (a tap posted there is taken before the next tick).
template <class Act>
PageRun RunPage(CVXMenu2& menu, Act act) {
  vxtest::ModalTicks ticks(20);
  PageRun run;
  ticks.beforePass = [&](int pass) {
    if (pass < 1) return;
    if (pass == 1) {
      for (const VXString& name : CVXMenu2::m_arMenuName()) run.openDuringRun.push_back(guitest::Utf8(name.c_str()));
      run.needDrawDuringRun = GetCommandProcessor()->GetNeedDrawMap();
    }
    act(pass);
  };
  ticks.Start();
  run.code = menu.DoModal();
  run.command = guitest::Utf8(menu.GetCommand());
  return run;
}

TEST_F(MenuDialogs, TappedCellsEndTheRunWithTheirCodeAndCommand) {
  struct Case {
    const char* what;
    vxPoint tap;
    int kind;
    bool mapAnyToGo;
    int code;
    const char* command;
  } cases[] = {
      {"go cell", kGo, 0, false, 1, ""},
      {"a command no handler takes", kAny, 0, false, 1, "cmd_any"},
      {"menu_back without history", kBack, 0, false, 1, "menu_back"},
      {"mapped to the go command, kind 0", kAny, 0, true, 3, "go_now"},
      {"mapped to the go command, kind 1", kAny, 1, true, 1, "go_now"},
  };
  for (const Case& c : cases) {
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    if (c.mapAnyToGo) CVXMenu2::mapMatchInvoke2Cmd()[VXString(u"cmd_any")] = VXString(u"go_now");
    commands.SetNeedDrawMap(true);
    CVXMenu2 menu(nullptr, c.kind, u"dlg_one");
    const PageRun run = RunPage(menu, [&](int pass) {
      if (pass == 1) vxtest::PostTap(c.tap.x, c.tap.y);
    });
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_EQ(run.command, c.command) << c.what;
    EXPECT_EQ(run.openDuringRun, (std::vector<std::string>{"dlg_one"})) << c.what;
    EXPECT_FALSE(run.needDrawDuringRun) << c.what;
    EXPECT_TRUE(commands.GetNeedDrawMap()) << c.what;
    EXPECT_TRUE(CVXMenu2::m_arMenuName().empty()) << c.what;
    EXPECT_EQ(isInStartMenu(), 0) << c.what;
  }
  EXPECT_TRUE(commands.log.empty());
}

TEST_F(MenuDialogs, ActionsRunTheControllersCommandAndKeepThePageOpen) {
  CVXMenu2 menu(reinterpret_cast<void*>(0x10), 0, u"dlg_one");
  bool aliveAfter = false;
  const PageRun run = RunPage(menu, [&](int pass) {
    if (pass != 1) return;
    menu.Invoke(u"route_action");
    aliveAfter = menu.IsAlive();
    menu.Invoke(u"_action");  // seven units: no action, a command that ends the run
  });
  EXPECT_TRUE(aliveAfter);
  // The handle is the dialog's: the modal run gives it up once it started.
  EXPECT_EQ(commands.log, (std::vector<std::string>{"route"}));
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.command, "_action");
}

TEST_F(MenuDialogs, PagesFlipInsideTheOpenDialogAndBackComesBack) {
  CVXMenu2 menu(nullptr, 0, u"dlg_one");
  std::string afterNext, afterBack, openAfterBack;
  vx_vector<VXString> history;
  const PageRun run = RunPage(menu, [&](int pass) {
    if (pass == 1) {
      menu.Invoke(u"NextPage");
      afterNext = guitest::Utf8(menu.GetCurrentMenu());
      vxtest::PostTap(kBack.x, kBack.y);  // "menu_back" with history
    } else if (pass == 2) {
      afterBack = guitest::Utf8(menu.GetCurrentMenu());
      openAfterBack = guitest::Utf8(CVXMenu2::m_arMenuName().back().c_str());
      history = menu.MenuHistory();
      vxtest::PostTap(kAny.x, kAny.y);
    }
  });
  EXPECT_EQ(afterNext, "dlg_two");
  EXPECT_EQ(afterBack, "dlg_one");
  EXPECT_EQ(openAfterBack, "dlg_one");
  EXPECT_EQ(history, (vx_vector<VXString>{VXString(u"dlg_two")}));
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.command, "cmd_any");
  EXPECT_TRUE(CVXMenu2::m_arMenuName().empty());
}

TEST_F(MenuDialogs, CloseDlgEndsWithTwoAndNoCommand) {
  CVXMenu2 menu(nullptr, 0, u"dlg_one");
  const PageRun run = RunPage(menu, [&](int pass) {
    if (pass == 1) menu.Invoke(u"closedlg");
  });
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.command, "");
}

TEST_F(MenuDialogs, APageHidesItselfAfterItsAutoHideTime) {
  vxtest::ModalTicks ticks(1000);
  CVXMenu2 menu(nullptr, 0, u"dlg_auto");
  ticks.Start();
  EXPECT_EQ(menu.DoModal(), 2);
  EXPECT_EQ(ticks.Passes(), 7);  // due past 5000 ms: on the pass at 6000 ms
}

TEST_F(MenuDialogs, APageWithoutAutoHideKillsTheTimerOfThePageBefore) {
  CVXMenu2 menu(nullptr, 0, u"dlg_auto");
  bool aliveAfterDue = false;
  const PageRun run = RunPage(menu, [&](int pass) {
    if (pass == 1) menu.SetActivePage(u"dlg_one");
    if (pass == 400) {  // 8000 ms on
      aliveAfterDue = menu.IsAlive();
      vxtest::PostTap(kAny.x, kAny.y);
    }
  });
  EXPECT_TRUE(aliveAfterDue);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.command, "cmd_any");
}

TEST_F(MenuDialogs, APageRectangleOfThreeNumbers) {
  CVXMenu2 menu(nullptr, 0, u"dlg_one");
  ASSERT_EQ(menu.SetActivePage(u"dlg_rect"), 1);
  const vxRect r = menu.GetDlgRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(menu.SetActivePage(u"dlg_none"), 0);  // no layout
  EXPECT_EQ(menu.SetActivePage(u"no_such_page"), 0);
}

// Clears the page cache from inside the command its page is delivering.
class Clearing : public CSimpleLayoutDlg {
 public:
  Clearing() : CSimpleLayoutDlg(nullptr, u"dlg_hor") {}
  int Invoke(const vxchar*) override {
    CLayoutDialog::ClearPageMap();
    lockedClearedInside = CLayoutDialog::ClearLockedPageMap();
    return 1;
  }
  int lockedClearedInside = -1;
};

TEST_F(MenuDialogs, DialogsShareAPageThatOutlivesAClearFromItsOwnHandler) {
  Clearing first;
  CSimpleLayoutDlg second(nullptr, u"dlg_hor");
  ASSERT_EQ(first.SetActiveLayout(u"dlg_hor"), 1);
  ASSERT_EQ(second.SetActiveLayout(u"dlg_hor"), 1);
  VXUIContext* page = first.GetLayoutManager();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(second.GetLayoutManager(), page);
  first.GetLayoutManager()->SetAnyCellActive();
  ASSERT_NE(first.GetLayoutManager()->GetFocus(), nullptr);
  EXPECT_EQ(second.GetLayoutManager()->GetFocus(), first.GetLayoutManager()->GetFocus());
  first.SetConnection(&first);
  CViewPort none;
  page->DrawMenu(vxRect{0, 0, 0, 0}, none);  // lays the page out
  ASSERT_EQ(page->OnLButtonDown(1, kAny), 1);
  page->OnLButtonUp(1, kAny);
  EXPECT_EQ(first.lockedClearedInside, 0);  // still busy inside its handler
  EXPECT_EQ(CLayoutDialog::FindPage(u"dlg_hor"), nullptr);
  EXPECT_EQ(CLayoutDialog::ClearLockedPageMap(), 1);
}

// A shared page outlives the dialogs that show it: once a dialog is gone
// the page no longer hands its commands to it.
TEST_F(MenuDialogs, APageForgetsTheDialogThatIsGone) {
  VXUIContext* page = nullptr;
  {
    CSimpleLayoutDlg dialog(nullptr, u"dlg_hor");
    ASSERT_EQ(dialog.OnInitDialog(), 1);
    page = dialog.GetLayoutManager();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetConnection(), static_cast<ILayoutManagerConnection*>(&dialog));
    dialog.Close(-1);
  }
  EXPECT_EQ(CLayoutDialog::FindPage(u"dlg_hor"), page);
  EXPECT_EQ(page->GetConnection(), nullptr);
}

TEST(MenuHistory, PushAndPopRules) {
  vx_vector<VXString> history;
  for (const vxchar* name : {u"main", u"Main", u"map"}) CSimpleLayoutDlg::PushPrevMenu(VXString(name), history);
  EXPECT_EQ(history, (vx_vector<VXString>{VXString(u"main"), VXString(u"map")}));
  history.push_back(VXString(u"map"));
  EXPECT_EQ(CSimpleLayoutDlg::PopPrevMenu(VXString(u"map"), history), VXString(u"main"));
  EXPECT_TRUE(history.empty());
  EXPECT_EQ(CSimpleLayoutDlg::PopPrevMenu(VXString(u"map"), history), VXString());
  history = {VXString(u"settings_byopt_route_x")};
  EXPECT_EQ(CSimpleLayoutDlg::PopPrevMenu(VXString(u"main"), history), VXString(u"settings"));
  history = {VXString(u"map"), VXString(u"map")};
  EXPECT_EQ(CSimpleLayoutDlg::PopPrevMenu(VXString(u"MAP"), history), VXString());
}

}  // namespace

TEST_F(MenuDialogs, ThePagesKnowWhenTheScreenTurnedOrChanged) {
  EXPECT_EQ(CLayoutDialog::IsRecalcPageMap(), 0);  // nothing stored yet
  ASSERT_EQ(CLayoutDialog::AddPage2Map(u"dlg_hor", CLayoutDialog::FullScreenRect()), 1);
  CVXMenu2 menu(nullptr, 0, u"dlg_one");
  menu.InitLayoutsMap();
  EXPECT_EQ(CLayoutDialog::FindPage(u"dlg_hor"), nullptr);
  const tagRECT stored = CLayoutDialog::GetRectPageMap();
  EXPECT_EQ((std::vector<int>{stored.left, stored.top, stored.right, stored.bottom}),
            (std::vector<int>{0, 0, 800, 480}));
  const struct {
    int width, height, expected;
  } cases[] = {{800, 480, 0}, {480, 800, 1}, {1024, 600, 2}, {800, 600, 2}};
  for (const auto& c : cases) {
    SetDeviceData(c.width, c.height, nullptr, nullptr, nullptr);
    EXPECT_EQ(CLayoutDialog::IsRecalcPageMap(), c.expected) << c.width << " x " << c.height;
  }
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  CLayoutDialog::SetRectPageMap(tagRECT{0, 0, 0, 0});
}

// Arrow keys move the selection when keys drive the layout and flip the
// page otherwise; Enter runs the selected cell either way.
TEST_F(MenuDialogs, KeysDriveTheSelectionOrFlipThePage) {
  const struct {
    bool byKeys;
    const char* pageAfterArrow;
  } cases[] = {{true, "dlg_one"}, {false, "dlg_two"}};
  for (const auto& c : cases) {
    CADMBaseDialog::m_RuleByKeys = c.byKeys;
    CVXMenu2 menu(nullptr, 0, u"dlg_one");
    std::string page, selected;
    int handled = -1;
    const PageRun run = RunPage(menu, [&](int pass) {
      if (pass != 1) return;
      handled = menu.OnKeyDown(39, 0, 0);
      page = guitest::Utf8(menu.GetCurrentMenu());
      if (c.byKeys) {
        VXWindow* focus = menu.GetLayoutManager()->GetFocus();
        selected = focus ? guitest::Utf8(focus->GetName().c_str()) : "none";
        menu.OnKeyDown(13, 0, 0);
      } else {
        vxtest::PostTap(kAny.x, kAny.y);
      }
    });
    CADMBaseDialog::m_RuleByKeys = false;
    EXPECT_EQ(page, c.pageAfterArrow) << c.byKeys;
    EXPECT_EQ(run.code, 1) << c.byKeys;
    if (!c.byKeys) continue;
    EXPECT_EQ(handled, 1);
    const std::map<std::string, std::string> commandOf = {{"any", "cmd_any"}, {"half", "menu_back"}, {"top", ""}};
    ASSERT_TRUE(commandOf.count(selected)) << selected;
    EXPECT_EQ(run.command, commandOf.at(selected));
  }
}

// A menu button pressed on a page: its translated name ends the run, the
// settings pages' flip buttons flip without ending it.
TEST_F(MenuDialogs, APressedButtonEndsTheRunOrFlipsThePage) {
  const struct {
    const char* page;
    const char* button;
    int code;
    const char* command;
    const char* pageAfter;
    std::vector<std::string> history;
  } cases[] = {
      {"dlg_one", "closedlg", 2, "", "dlg_one", {}},
      {"dlg_one", "@pressed", 1, "cmd_translated", "dlg_one", {}},
      {"dlg_one", "cmd_pressed", 1, "cmd_pressed", "dlg_one", {}},
      {"dlg_one", "SettingsNextPage", 1, "cmd_any", "dlg_two", {"dlg_one"}},
      {"dlg_two", "settingsnextpage", 1, "cmd_any", "dlg_two", {}},  // no next page
      {"dlg_two", "SettingsPrevPage", 1, "cmd_any", "dlg_one", {"dlg_two"}},
  };
  GetLangManager()->AddString(u"pressed", u"cmd_translated");
  for (const auto& c : cases) {
    const VXString name = vxtest::Wide(c.button);
    CADMButton button(nullptr, vxRect{0, 0, 10, 10}, nullptr, nullptr, EB_ITEM, name.c_str(), u"", u"", u"", nullptr,
                      u"");
    CVXMenu2 menu(nullptr, 0, vxtest::Wide(c.page).c_str());
    std::string pageAfter;
    std::vector<std::string> history;
    const CADMButton* selected = nullptr;
    const PageRun run = RunPage(menu, [&](int pass) {
      if (pass == 1) {
        EXPECT_EQ(menu.ButtonPressed(&button), 1) << c.button;
        selected = menu.GetSelectedButton();
        pageAfter = guitest::Utf8(menu.GetCurrentMenu());
        for (const VXString& entry : menu.MenuHistory()) history.push_back(guitest::Utf8(entry.c_str()));
      } else if (pass == 2) {
        vxtest::PostTap(kAny.x, kAny.y);
      }
    });
    EXPECT_EQ(selected, &button) << c.button;
    EXPECT_EQ(run.code, c.code) << c.button;
    EXPECT_EQ(run.command, c.command) << c.button;
    EXPECT_EQ(pageAfter, c.pageAfter) << c.button;
    EXPECT_EQ(history, c.history) << c.button;
  }
}

TEST_F(MenuDialogs, AMoveWithoutTheButtonHeldNeverReachesTheLayout) {
  CVXMenu2 menu(nullptr, 0, u"dlg_one");
  int withoutButton = -1;
  const PageRun run = RunPage(menu, [&](int pass) {
    if (pass != 1) return;
    withoutButton = menu.OnMouseMove(0, kAny);
    vxtest::PostTap(kAny.x, kAny.y);
  });
  EXPECT_EQ(withoutButton, 0);
  EXPECT_EQ(run.command, "cmd_any");
}

// The slot numbers of "quick" and "fav" commands: digits to the end only,
// at most nine of them, so no scan overflows and no stray text is a slot.
TEST(MenuSlots, QuickAndFavouriteIndices) {
  const struct {
    const char* cmd;
    int quick, fav;
  } cases[] = {
      {"quick12", 11, -1},  {"quick3", 2, -1},      {"quick1x", -1, -1},  {"quickmenu", -1, -1},
      {"quick03", -1, -1},  {"quickX", -1, -1},     {"quick0", -1, -1},   {"quick", -1, -1},
      {"quick 3", -1, -1},  {"quick+3", -1, -1},    {"quick12x", -1, -1}, {"quick99999999999", -1, -1},
      {"quick999999999", 999999998, -1},            {"Quick3", -1, -1},   {"fav2", -1, 1},
      {"fav0", -1, -1},     {"fav", -1, -1},        {"xfav1", -1, -1},    {"fav+1", -1, -1},
      {"fav02", -1, 1},     {"fav2x", -1, -1},      {"fav99999999999", -1, -1},
      {"fav4294967298", -1, -1},                    {"", -1, -1},
  };
  for (const auto& c : cases) {
    const VXString cmd = vxtest::Wide(c.cmd);
    EXPECT_EQ(CVXMenu2::GetQuickMenuIndex(cmd.c_str()), c.quick) << c.cmd;
    EXPECT_EQ(GetFavoritesIndex(cmd.c_str()), c.fav) << c.cmd;
  }
  EXPECT_EQ(CVXMenu2::GetQuickMenuIndex(nullptr), -1);
  EXPECT_EQ(GetFavoritesIndex(nullptr), -1);
}

TEST(MenuTables, MenuNamesIgnoreCaseWhileSubPagesAndCommandsDoNot) {
  EXPECT_TRUE(CVXMenu2::m_arQMMenuList().empty());
  EXPECT_TRUE(CVXMenu2::m_arScreens().empty());
  EXPECT_TRUE(CVXMenu2::m_arQmItems().empty());
  EXPECT_TRUE(CVXMenu2::m_arNonStaticItems().empty());
  CVXMenu2::m_arAllMenuList() = {VXString(u"Settings")};
  CVXMenu2::m_mapSubSettings()[VXString(u"Sound")].menu = VXString(u"OptionsDlg");
  CVXMenu2::mapMatchInvoke2Cmd()[VXString(u"quick1")] = VXString(u"zoom_in");
  EXPECT_TRUE(CVXMenu2::IsMenuExists(u"settings"));
  EXPECT_FALSE(CVXMenu2::IsMenuExists(u"setting"));
  ASSERT_NE(CVXMenu2::GetSubSet(u"Sound"), nullptr);
  EXPECT_EQ(CVXMenu2::GetSubSet(u"Sound")->menu, VXString(u"OptionsDlg"));
  EXPECT_EQ(CVXMenu2::GetSubSet(u"sound"), nullptr);
  EXPECT_EQ(CVXMenu2::GetSubSet(nullptr), nullptr);
  EXPECT_EQ(CVXMenu2::mapMatchInvoke2Cmd().count(VXString(u"Quick1")), 0u);
  CVXMenu2::m_arAllMenuList().clear();
  CVXMenu2::m_mapSubSettings().clear();
  CVXMenu2::mapMatchInvoke2Cmd().clear();
}

TEST_F(MenuDialogs, TheTitleOfThePageGoesIntoTheStringTable) {
  CLangManager* lm = GetLangManager();
  const struct {
    const char* page;
    bool found;
    const char* title;
  } cases[] = {{"dlg_one", true, "One"}, {"dlg_two", true, ""}, {"no_such_page", false, "stale"}};
  for (const auto& c : cases) {
    lm->AddString(u"title", u"stale");
    CVXMenu2 menu(nullptr, 0, vxtest::Wide(c.page).c_str());
    EXPECT_EQ(menu.UpdateMenuTitleProp(), c.found) << c.page;
    EXPECT_EQ(Text(u"@title"), c.title) << c.page;
  }
}

// The languages "en", "de", "fr", "ru" with "de" out of the keyboard cycle.
TEST_F(MenuDialogs, TheKeyboardMovesToTheNextLanguageOfTheCycle) {
  CLangManager* lm = GetLangManager();
  lm->InitFromXMLFile(pack.Name("keyboard_langs.xml").c_str(), false);
  ASSERT_EQ(lm->Languages().size(), 4u);
  const struct {
    const char* binding;
    std::vector<unsigned> outOfCycle;
    const char* after;
  } cases[] = {
      {"en", {1031}, "fr"},                   // "de" skipped
      {"de", {1031}, "fr"},                   // from a language out of the cycle
      {"ru", {1031}, "en"},                   // wraps to the first
      {"xx", {1031}, "en"},                   // not listed: the first in the cycle
      {"xx", {1033, 1031, 1036, 1049}, "xx"}, // not listed, none in the cycle
      {"fr", {1033, 1031, 1049}, "fr"},       // only itself in the cycle
      {"fr", {1031, 1049}, "en"},
  };
  CVXMenu2 menu(nullptr, 0, u"dlg_one");
  VXUIContext* context = menu.GetLayoutManager();
  ASSERT_NE(context, nullptr);
  for (const auto& c : cases) {
    for (unsigned cp : {1033u, 1031u, 1036u, 1049u}) lm->GetCurLangInfo(cp)->keyboardCycle = true;
    for (unsigned cp : c.outOfCycle) lm->GetCurLangInfo(cp)->keyboardCycle = false;
    context->SetKeyboardLanguage(vxtest::Wide(c.binding));
    menu.OnChangeKeyboardLang();
    EXPECT_EQ(guitest::Utf8(VXUIContext::GetKeyboardLanguage().c_str()), c.after) << c.binding;
  }
  context->SetKeyboardLanguage(VXString());
}
