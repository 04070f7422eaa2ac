// The menu dialog walked through the real modal loop on the writer's walk
// pages, every touch posted on a cell's centre computed from the layouts as
// libxml2 reads them: forward by the next page, back by "menu_back", to the
// main screens by "allscreens", each frame checked at the cells' centres and
// left as PNG; the items that end the run as a table; a screen change
// during the run rebuilding the page for the new size; and the menu loop
// from page to command with a recording controller.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/frame_png.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_loop.h"
#include "gui/menus/menu_panel_hooks.h"
#include "gui/xml/libxml_tree.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "gui/dialogs/dialog.h"
#include "platform/modal_dialog.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"

namespace {

using guitest::XNode;

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

uint32_t Colour(const std::u16string& text) {
  const unsigned long rgb = std::stoul(Narrow(text.substr(1)), nullptr, 16);
  return static_cast<uint32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

struct Cell {
  std::string invoke;
  vxPoint centre;
  uint32_t colour;
};

// The walk pages' cells on a screen of w x h: every cell is as high as the
// screen and starts at its left edge, each narrower than the one before,
// so a cell shows in the strip between its width and the next one's.
class WalkLayouts {
 public:
  WalkLayouts() : m_root(guitest::ParseWithLibxml(guitest::EntryBytes("first.zip", "msgbox.xml"))) {}
  std::vector<Cell> Cells(const std::string& layout, int w, int h) const {
    std::vector<Cell> cells;
    const XNode* page = Find(layout);
    if (page == nullptr) return cells;
    std::vector<int> right;
    for (const auto& c : page->children) right.push_back(std::stoi(Narrow(*c->Attr(u"width"))) * w / 100);
    for (size_t k = 0; k < page->children.size(); ++k) {
      const XNode& c = *page->children[k];
      const int left = k + 1 < right.size() ? right[k + 1] : 0;
      cells.push_back({Narrow(*c.Attr(u"invoke")), vxPoint{(left + right[k]) / 2, h / 2}, Colour(*c.Attr(u"bgcolor"))});
    }
    return cells;
  }
  Cell At(const std::string& layout, const std::string& invoke, int w, int h) const {
    for (const Cell& c : Cells(layout, w, h))
      if (c.invoke == invoke) return c;
    ADD_FAILURE() << invoke << " is no cell of " << layout;
    return Cell{};
  }

 private:
  const XNode* Find(const std::string& layout) const {
    for (const auto& c : m_root->children)
      if (c->tag == u"layout" && c->Attr(u"name") && Narrow(*c->Attr(u"name")) == layout) return c.get();
    ADD_FAILURE() << "no layout " << layout;
    return nullptr;
  }
  std::unique_ptr<XNode> m_root;
};

class Commands : public CVxCommand {
 public:
  std::vector<std::string> log;
  std::vector<std::pair<int, int>> reinits;
  int ProcessCommand(void*, const vxchar* name, VXString*) override {
    log.push_back(guitest::Utf8(name));
    return 1;
  }
  void ReInitAllBySize(int cx, int cy) override { reinits.push_back({cx, cy}); }
};

std::vector<std::string> Names(const vx_vector<VXString>& names) {
  std::vector<std::string> out;
  for (const VXString& n : names) out.push_back(guitest::Utf8(n.c_str()));
  return out;
}

// A frame of the screen's size the dialogs paint into.
class Frame {
 public:
  Frame(int w, int h) : m_vp(CreateViewport(nullptr, w, h)) { VXDialog::SetBuffViewPort(m_vp); }
  ~Frame() {
    VXDialog::SetBuffViewPort(nullptr);
    DeleteViewport(m_vp);
  }
  uint32_t At(const vxPoint& p) const { return VxDeviceToColor(GetViewportLine(m_vp, p.y)[p.x]); }
  void Save(const std::string& name) const { guitest::SaveFrame(m_vp, name); }

 private:
  VIEWPORT* m_vp;
};

int g_panelResets = 0;

class MenuWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::LoadDialogPages(pack);
    VxSetCommandProcessor(&commands);
    VxSetPanelsHooks([](bool inited) { g_panelResets += inited ? 0 : 1; }, nullptr);
    CVXMenu2::m_arAllMenuList() = {VXString(u"walk_one"), VXString(u"walk_two"), VXString(u"walk_three"),
                                   VXString(u"mainscreens"), VXString(u"loop_page")};
    CVXMenu2 start(nullptr, 0, u"walk_one");
    start.InitLayoutsMap();  // as start-up does: the pages know their screen
  }
  void TearDown() override {
    VxSetPanelsHooks(nullptr, nullptr);
    VxSetCommandProcessor(nullptr);
    VxSetResizeAllDialogs(nullptr);
    CLayoutDialog::ClearPageMap();
    CLayoutDialog::ClearLockedPageMap();
    CLayoutDialog::SetRectPageMap(tagRECT{0, 0, 0, 0});
    CVXMenu2::m_arAllMenuList().clear();
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    GetLangManager()->ResetManager();
    CVXMenu2::m_arMenuName().clear();
  }
  // Every cell of the page shows its own colour at its centre.
  void ExpectPageDrawn(const Frame& frame, const std::string& layout, int w, int h, const std::string& step) {
    for (const Cell& c : layouts.Cells(layout, w, h))
      EXPECT_EQ(frame.At(c.centre), c.colour) << step << ": " << c.invoke << " of " << layout;
  }
  guitest::OpenPack pack;
  Commands commands;
  WalkLayouts layouts;
};

TEST_F(MenuWalk, ForwardBackAndToTheMainScreensWithEveryFrameDrawn) {
  struct Step {
    const char* tap;
    const char* page;  // shown after the tap
    std::vector<std::string> history;
  } steps[] = {
      {"route_action", "walk_one", {}},
      {"NextPage", "walk_two", {"walk_one"}},
      {"NextPage", "walk_three", {"walk_one", "walk_two"}},
      {"menu_back", "walk_two", {"walk_one", "walk_three"}},
      {"NextPage", "walk_three", {"walk_one", "walk_three", "walk_two"}},
      {"allscreens", "mainscreens", {"walk_one", "walk_three", "walk_two", "walk_three"}},
      {"closedlg", nullptr, {}},
  };
  Frame frame(800, 480);
  vxtest::ModalTicks ticks(20);
  CVXMenu2 menu(nullptr, 0, u"walk_one");
  std::vector<std::string> openAtMain;
  size_t next = 0;
  std::string shown = "walk_one";
  ticks.beforePass = [&](int pass) {
    if (pass < 1 || next >= std::size(steps)) return;
    const std::string label = "step " + std::to_string(next);
    if (next > 0) {
      const Step& done = steps[next - 1];
      EXPECT_EQ(guitest::Utf8(menu.GetCurrentMenu()), done.page) << label;
      EXPECT_EQ(Names(menu.MenuHistory()), done.history) << label;
      EXPECT_EQ(Names(CVXMenu2::m_arMenuName()), (std::vector<std::string>{done.page})) << label;
      shown = done.page;
    }
    if (shown == "mainscreens") openAtMain = Names(CVXMenu2::m_arMenuName());
    menu.Paint();
    ExpectPageDrawn(frame, shown + "_hor", 800, 480, label);
    frame.Save("menu_walk_" + std::to_string(next) + "_" + shown + ".png");
    const Cell c = layouts.At(shown + "_hor", steps[next].tap, 800, 480);
    vxtest::PostTap(c.centre.x, c.centre.y);
    ++next;
  };
  ticks.Start();
  EXPECT_EQ(menu.DoModal(), 2);
  EXPECT_EQ(next, std::size(steps));
  EXPECT_EQ(guitest::Utf8(menu.GetCommand()), "");
  EXPECT_EQ(commands.log, (std::vector<std::string>{"route"}));
  EXPECT_EQ(openAtMain, (std::vector<std::string>{"mainscreens"}));
  EXPECT_TRUE(CVXMenu2::m_arMenuName().empty());
  EXPECT_EQ(g_panelResets, 1);  // the panels re-initialise after a menu
}

// One tap on a page ends the run: the code and command it ends with.
TEST_F(MenuWalk, TheItemsThatEndARun) {
  const struct {
    const char* page;
    const char* tap;
    int code;
    const char* command;
  } cases[] = {
      {"walk_one", "search_favorites", 1, "search_favorites"},  // no page switch
      {"walk_two", "quick12", 1, "zoom_in"},                     // the slot's command
      {"walk_two", "menu_back", 1, "menu_back"},                 // no history: not swallowed
      {"walk_three", "fav2", 1, "fav2"},
      {"mainscreens", "_action", 1, "_action"},  // seven units: no action
      {"mainscreens", "@GO", 1, ""},
      {"mainscreens", "closedlg", 2, ""},
  };
  CVXMenu2::mapMatchInvoke2Cmd()[VXString(u"quick12")] = VXString(u"zoom_in");
  Frame frame(800, 480);
  for (const auto& c : cases) {
    vxtest::ModalTicks ticks(20);
    CVXMenu2 menu(nullptr, 0, vxtest::Wide(c.page).c_str());
    ticks.beforePass = [&](int pass) {
      if (pass != 1) return;
      const Cell cell = layouts.At(std::string(c.page) + "_hor", c.tap, 800, 480);
      vxtest::PostTap(cell.centre.x, cell.centre.y);
    };
    ticks.Start();
    EXPECT_EQ(menu.DoModal(), c.code) << c.page << " " << c.tap;
    EXPECT_EQ(guitest::Utf8(menu.GetCommand()), c.command) << c.page << " " << c.tap;
    EXPECT_TRUE(CVXMenu2::m_arMenuName().empty());
  }
  EXPECT_TRUE(commands.log.empty());
}

// The screen turns, then changes size, while the page is open: the page is
// built again for each screen and the next frame is laid out for it.
TEST_F(MenuWalk, AScreenChangeDuringTheRunRebuildsThePage) {
  VxRegisterDialogs();
  const struct {
    int w, h;
    const char* layout;
  } screens[] = {{800, 480, "walk_one_hor"}, {480, 800, "walk_one_vert"}, {1024, 600, "walk_one_hor"}};
  std::vector<std::unique_ptr<Frame>> frames;
  frames.push_back(std::make_unique<Frame>(800, 480));
  vxtest::ModalTicks ticks(20);
  CVXMenu2 menu(nullptr, 0, u"walk_one");
  std::vector<std::string> layoutsShown;
  std::vector<std::vector<int>> rects;
  ticks.beforePass = [&](int pass) {
    if (pass < 1 || pass > 3) return;
    const auto& s = screens[pass - 1];
    layoutsShown.push_back(guitest::Utf8(menu.GetLayout().c_str()));
    const tagRECT r = CLayoutDialog::GetRectPageMap();
    rects.push_back({r.right, r.bottom, CLayoutDialog::IsRecalcPageMap()});
    ExpectPageDrawn(*frames.back(), s.layout, s.w, s.h, s.layout);
    frames.back()->Save(std::string("menu_resize_") + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");
    if (pass == 3) {
      menu.Close(5);
      return;
    }
    const auto& to = screens[pass];
    frames.push_back(std::make_unique<Frame>(to.w, to.h));
    SetDeviceData(to.w, to.h, nullptr, nullptr, nullptr);
    AddSystemMessage(SCREEN_SIZE, to.w, to.h);
  };
  ticks.Start();
  EXPECT_EQ(menu.DoModal(), 5);
  EXPECT_EQ(layoutsShown, (std::vector<std::string>{"walk_one_hor", "walk_one_vert", "walk_one_hor"}));
  EXPECT_EQ(rects, (std::vector<std::vector<int>>{{800, 480, 0}, {480, 800, 0}, {1024, 600, 0}}));
  EXPECT_EQ(commands.reinits, (std::vector<std::pair<int, int>>{{480, 800}, {1024, 600}}));
  frames.clear();
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
}

// A controller that records the loop's calls and answers its commands:
// "cmd_again" is not done, "cmd_follow" names the next page,
// "program_exit" ends the program, anything else is done.
class LoopController : public CVxCommand {
 public:
  std::vector<std::string> log;
  int answer = 7;  // No
  bool exiting = false;
  int ProcessCommand(void*, const vxchar* name, VXString* follow) override {
    const std::string n = guitest::Utf8(name);
    log.push_back("command " + n);
    if (n == "program_exit") exiting = true;
    if (n == "cmd_follow" && follow) *follow = u"walk_two";
    return n == "cmd_again" || n == "cmd_follow" ? 0 : 1;
  }
  bool IsExitProgram() override { return exiting; }
  int Say(const vxchar* text, unsigned flags) override {
    log.push_back("asked " + guitest::Utf8(text) + " " + std::to_string(flags));
    return answer;
  }
  void OnMenuExit() override { log.push_back("menu exit"); }
  int OnProgramExit(bool) override {
    log.push_back("program exit");
    return 1;
  }
  void HideMenuPanelOnScreen() override { log.push_back("to the map"); }
  // Before each page: the tick seam's first timer message, which a page
  // that closed took with it.
  void SetVXMenuDispParams() override { AddSystemMessage(JAVA_TIMER); }
  void SetKeepMenuPanelOnScreen(bool) override { log.push_back("panel kept"); }
};

// One tap (or a press held for 1.2 s) on a cell of the page open at that
// moment, every few passes; the pages shown are noted.
class LoopScript {
 public:
  struct Tap {
    const char* cell;
    bool held;
  };
  LoopScript(const WalkLayouts& layouts, std::vector<Tap> taps) : m_layouts(layouts), m_taps(std::move(taps)) {}
  void Pass(int pass) {
    if (pass < m_nextAt || m_next >= m_taps.size() || CVXMenu2::m_arMenuName().empty()) return;
    const std::string page = guitest::Utf8(CVXMenu2::m_arMenuName().back().c_str());
    const Tap& t = m_taps[m_next++];
    pages.push_back(page);
    const Cell c = m_layouts.At(page + "_hor", t.cell, 800, 480);
    AddSystemMessage(MOUSE_DOWN, c.centre.x, c.centre.y);
    if (!t.held) AddSystemMessage(MOUSE_UP, c.centre.x, c.centre.y);
    m_upAt = t.held ? pass + 60 : -1;  // 60 passes of 20 ms
    m_up = c.centre;
    m_nextAt = pass + (t.held ? 64 : 4);
  }
  void Release(int pass) {
    if (pass == m_upAt) AddSystemMessage(MOUSE_UP, m_up.x, m_up.y);
  }
  std::vector<std::string> pages;

 private:
  const WalkLayouts& m_layouts;
  std::vector<Tap> m_taps;
  size_t m_next = 0;
  int m_nextAt = 1, m_upAt = -1;
  vxPoint m_up = {0, 0};
};

TEST_F(MenuWalk, TheMenuLoopFromPageToCommand) {
  const struct {
    const char* what;
    const char* start;
    std::vector<LoopScript::Tap> taps;
    int answer;
    std::vector<std::string> pages;
    std::vector<std::string> log;
  } cases[] = {
      {"an empty name", "", {{"closedlg", false}}, 7, {"mainscreens"}, {"menu exit", "to the map"}},
      {"a command done", "loop_page", {{"cmd_done", false}}, 7, {"loop_page"},
       {"command cmd_done", "menu exit", "to the map"}},
      {"not done: the page again", "loop_page", {{"cmd_again", false}, {"cmd_done", false}}, 7,
       {"loop_page", "loop_page"}, {"command cmd_again", "command cmd_done", "menu exit", "to the map"}},
      {"a follow page", "loop_page", {{"cmd_follow", false}, {"quick12", false}}, 7, {"loop_page", "walk_two"},
       {"command cmd_follow", "command quick12", "menu exit", "to the map"}},
      {"back with no page before", "walk_two", {{"menu_back", false}}, 7, {"walk_two"},
       {"command menu_back", "menu exit", "panel kept"}},
      {"exit tapped, answered no", "loop_page", {{"program_exit", false}}, 7, {"loop_page"},
       {"asked Leave the program? 36", "menu exit", "to the map"}},
      {"exit tapped, answered yes", "loop_page", {{"program_exit", false}}, 6, {"loop_page"},
       {"asked Leave the program? 36", "command program_exit", "program exit", "to the map"}},
      {"exit held for a second", "loop_page", {{"program_exit", true}}, 7, {"loop_page"},
       {"command program_exit", "program exit", "to the map"}},
  };
  for (const auto& c : cases) {
    LoopController controller;
    controller.answer = c.answer;
    controller.SetNeedDrawMap(true);
    VxSetCommandProcessor(&controller);
    vxtest::ModalTicks ticks(20);
    LoopScript script(layouts, c.taps);
    ticks.beforePass = [&](int pass) {
      script.Release(pass);
      script.Pass(pass);
    };
    EXPECT_EQ(VXM_ProcessCommandMenu(nullptr, vxtest::Wide(c.start).c_str()), 1) << c.what;
    EXPECT_EQ(script.pages, c.pages) << c.what;
    EXPECT_EQ(controller.log, c.log) << c.what;
    EXPECT_TRUE(controller.GetNeedDrawMap()) << c.what;
    EXPECT_TRUE(CVXMenu2::m_arMenuName().empty()) << c.what;
  }
  // "null" opens nothing and touches nothing.
  LoopController controller;
  VxSetCommandProcessor(&controller);
  controller.SetNeedDrawMap(false);
  EXPECT_EQ(VXM_ProcessCommandMenu(nullptr, u"null"), 0);
  EXPECT_TRUE(controller.log.empty());
  EXPECT_FALSE(controller.GetNeedDrawMap());
  VxSetCommandProcessor(&commands);
}

TEST_F(MenuWalk, TheHistoryKeepsACaseEqualNameOnce) {
  vxtest::ModalTicks ticks(20);
  LoopScript script(layouts, {{"cmd_done", false}});
  ticks.beforePass = [&](int pass) { script.Pass(pass); };
  ticks.Start();
  vx_vector<VXString> history = {VXString(u"LOOP_PAGE")};
  EXPECT_EQ(guitest::Utf8(VXM_ProcessMenuDialogs(nullptr, u"loop_page", nullptr, history).c_str()), "cmd_done");
  EXPECT_EQ(Names(history), (std::vector<std::string>{"LOOP_PAGE"}));
}

TEST_F(MenuWalk, TheChainOfScreensFromSearch) {
  InitScreensList();
  EXPECT_EQ(Names(CVXMenu2::m_arScreens()),
            (std::vector<std::string>{"search", "scr_a", "scr_b", "tel_info", "chart_info"}));
  // A damaged chain that never comes back to "search" ends where it turns
  // back on itself.
  GetLangManager()->InitFromXMLFile(pack.Name("quick_menu.xml").c_str(), false);
  InitScreensList();
  EXPECT_EQ(Names(CVXMenu2::m_arScreens()),
            (std::vector<std::string>{"search", "scr_a", "scr_b", "tel_info", "chart_info"}));
  CVXMenu2::m_arScreens().clear();
}

}  // namespace
