// The main loop's key chain through the controller: the fixed zoom keys win
// over bindings, a binding runs a menu of its command's name before any
// command of that name, an extension command redraws, an empty command is
// consumed and an unbound key goes on to the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/menus/menu_dialog.h"
#include "mapview/navi/navi_neighbours.h"
#include "platform/platform_services.h"

namespace {

// A panel controller showing a menu panel or not, logging its hiding.
class Panels : public IVXPanelController {
 public:
  Panels(bool shown, std::vector<std::string>& log) : shown(shown), log(log) {}
  bool IsShowMenuPanel(const vxchar* name) const override { return shown && name == nullptr; }
  void HideMenuPanel(const vxchar* name) override {
    log.push_back(name ? "hide named" : "hide menu panel");
    shown = false;
  }
  bool shown;
  std::vector<std::string>& log;
};

class Recording : public CMainCommand {
 public:
  void OnZoomIn_MD() override { log.push_back("zoom in md"); }
  void OnZoomIn() override { log.push_back("zoom in"); }
  void OnZoomOut_MD() override { log.push_back("zoom out md"); }
  void OnZoomOut() override { log.push_back("zoom out"); }
  void RedrawAll(bool) override { log.push_back("redraw"); }
  int CommandMenu(void*, const vxchar* name) override {
    log.push_back("menu " + VXString(name).GetAString());
    return 1;
  }
  int ProcessExtCommand(void*, const vxchar* name, VXString*) override {
    const bool ext = VXString(name) == u"ext_cmd";
    if (ext) log.push_back("ext " + VXString(name).GetAString());
    return ext ? 1 : 0;
  }
  IVXPanelController* GetActivePanelController() override { return panels; }
  std::vector<std::string> log;
  IVXPanelController* panels = nullptr;
};

TEST(HotKeyChain, FixedKeysThenMenusThenCommands) {
  CVXMenu2::m_arAllMenuList().push_back(u"MainCommands");
  const struct {
    unsigned key;
    int result;
    std::vector<std::string> log;
  } cases[] = {
      {33, 1, {"zoom in md", "zoom in", "redraw"}},
      {34, 1, {"zoom out md", "zoom out", "redraw"}},
      {0x70, 1, {"menu maincommands"}},
      {0x71, 1, {"ext ext_cmd", "redraw"}},
      {0x72, 1, {}},
      {27, 1, {"menu maincommands"}},
      {0x73, 0, {}},
  };
  for (const auto& c : cases) {
    Recording controller;
    auto& keys = controller.GetHotKeys();
    keys[33] = CVxCommand::VXHotKey{u"", u"", u"MainCommands"};
    keys[0x70] = CVxCommand::VXHotKey{u"", u"", u"maincommands"};
    keys[0x71] = CVxCommand::VXHotKey{u"", u"", u"ext_cmd"};
    keys[0x72] = CVxCommand::VXHotKey{u"a", u"b", u""};
    keys[27] = CVxCommand::VXHotKey{u"", u"", u"maincommands"};
    EXPECT_EQ(controller.ExecuteHotKey(c.key), c.result) << c.key;
    EXPECT_EQ(controller.log, c.log) << c.key;
  }
  CVXMenu2::m_arAllMenuList().clear();
}

// 27 closes the menu panel on the map first; with none shown (or no panels
// at all) the key goes on to its binding.
TEST(HotKeyChain, EscapeClosesAMenuPanelBeforeItsBinding) {
  const struct {
    int panels;  // 0 none, 1 without a menu panel, 2 with one
    bool bound;
    int result;
    std::vector<std::string> log;
  } cases[] = {
      {2, true, 1, {"hide menu panel", "redraw"}},
      {2, false, 1, {"hide menu panel", "redraw"}},
      {1, true, 1, {"cmd back"}},
      {0, true, 1, {"cmd back"}},
      {1, false, 0, {}},
  };
  for (const auto& c : cases) {
    struct Commands : Recording {
      int ProcessCommand(void*, const vxchar* name, VXString*) override {
        log.push_back("cmd " + VXString(name).GetAString());
        return 1;
      }
    } controller;
    Panels panels(c.panels == 2, controller.log);
    if (c.panels) controller.panels = &panels;
    if (c.bound) controller.GetHotKeys()[27] = CVxCommand::VXHotKey{u"", u"", u"back"};
    EXPECT_EQ(controller.ExecuteHotKey(27), c.result) << c.panels << c.bound;
    EXPECT_EQ(controller.log, c.log) << c.panels << c.bound;
  }
}

}  // namespace

namespace {

std::vector<std::string> g_sent;

TEST(HotKeyChain, TheHostsKeyInputIsOpenedAndClosedByCommand) {
  VxSetHostCommandSink([](const char* command) { g_sent.push_back(command); });
  CMainCommand controller;
  controller.OpenHWKeysInput();
  controller.CloseHWKeysInput();
  VxSetHostCommandSink(nullptr);
  controller.OpenHWKeysInput();
  EXPECT_EQ(g_sent, (std::vector<std::string>{"OpenHWKeysInput", "CloseHWKeysInput"}));
}

}  // namespace
