// The demo's language pack loaded as start-up loads it, then the menu walked
// as the demo walks it: the main menu opened, a tap on the next page, a tap
// on the command, which the controller runs, and back to the map. Every
// touch lands on a cell's centre computed from the layouts document as
// libxml2 reads it; every frame is checked there and left as PNG.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/dialog.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/frame_png.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/language/lang_pack_loader.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_loop.h"
#include "gui/xml/libxml_tree.h"
#include "platform/command_interface.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"

namespace {

using guitest::XNode;

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

struct Cell {
  std::string invoke;
  vxPoint centre;
  uint32_t colour;
};

// The cells of a layout of "layouts800x480.xml": as high as the screen,
// from its left edge, each narrower than the one before.
std::vector<Cell> Cells(const XNode& root, const std::string& layout, int w, int h) {
  std::vector<Cell> cells;
  for (const auto& page : root.children) {
    if (!page->Attr(u"name") || Narrow(*page->Attr(u"name")) != layout) continue;
    std::vector<int> right;
    for (const auto& c : page->children) right.push_back(std::stoi(Narrow(*c->Attr(u"width"))) * w / 100);
    for (size_t k = 0; k < page->children.size(); ++k) {
      const XNode& c = *page->children[k];
      const int left = k + 1 < right.size() ? right[k + 1] : 0;
      const unsigned long rgb = std::stoul(Narrow(c.Attr(u"bgcolor")->substr(1)), nullptr, 16);
      const uint32_t colour = uint32_t(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
      cells.push_back({Narrow(*c.Attr(u"invoke")), vxPoint{(left + right[k]) / 2, h / 2}, colour});
    }
  }
  return cells;
}

struct Controller : CVxCommand {
  std::vector<std::string> log;
  int ProcessCommand(void*, const vxchar* name, VXString*) override {
    log.push_back("command " + guitest::Utf8(name));
    return 1;
  }
  void OnMenuExit() override { log.push_back("menu exit"); }
  void HideMenuPanelOnScreen() override { log.push_back("to the map"); }
  void SetVXMenuDispParams() override { AddSystemMessage(JAVA_TIMER); }
};

TEST(DemoPack, StartUpLoadsItAndTheWalkRunsTheCommand) {
  guitest::OpenPack pack("demo.zip");
  Controller controller;
  VxSetCommandProcessor(&controller);
  ASSERT_EQ(InitFSearch(), 1);
  VXM_InitStartupDialog();
  EXPECT_EQ(GetLangManager()->GetDefaultCP(), 1033u);
  EXPECT_EQ(GetLangManager()->GetString(u"@main_title"), VXString(u"Main menu"));
  EXPECT_EQ(guitest::Utf8(CVXMenu2::m_arQMMenuList().empty() ? u"" : CVXMenu2::m_arQMMenuList()[0].c_str()),
            "mainscreens");
  const subSetItem_t* settings = CVXMenu2::GetSubSet(u"settings_demo");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->items.size(), 2u);
  const std::unique_ptr<XNode> layouts(
      guitest::ParseWithLibxml(guitest::EntryBytes("demo.zip", "layouts800x480.xml")));
  ASSERT_NE(layouts, nullptr);

  VIEWPORT* vp = CreateViewport(nullptr, 800, 480);
  VXDialog::SetBuffViewPort(vp);
  const std::vector<std::pair<std::string, std::string>> walk = {{"mainscreens", "NextPage"},
                                                                 {"demo_view", "zoomin"}};
  std::vector<std::string> shown;
  size_t next = 0;
  int nextAt = 2;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass < nextAt || next >= walk.size() || CVXMenu2::m_arMenuName().empty()) return;
    const std::string page = guitest::Utf8(CVXMenu2::m_arMenuName().back().c_str());
    shown.push_back(page);
    guitest::SaveFrame(vp, "demo_walk_" + std::to_string(next) + "_" + page + ".png");
    for (const Cell& c : Cells(*layouts, page + "_hor", 800, 480))
      EXPECT_EQ(VxDeviceToColor(GetViewportLine(vp, c.centre.y)[c.centre.x]), c.colour) << page << " " << c.invoke;
    for (const Cell& c : Cells(*layouts, page + "_hor", 800, 480))
      if (c.invoke == walk[next].second) vxtest::PostTap(c.centre.x, c.centre.y);
    ++next;
    nextAt = pass + 4;
  };
  EXPECT_EQ(VXM_ProcessCommandMenu(nullptr, u""), 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"mainscreens", "demo_view"}));
  EXPECT_EQ(controller.log, (std::vector<std::string>{"command zoomin", "menu exit", "to the map"}));

  VXDialog::SetBuffViewPort(nullptr);
  DeleteViewport(vp);
  VXM_FinitStartupDialog();
  FinitFSearch();
  VxSetCommandProcessor(nullptr);
}

}  // namespace
