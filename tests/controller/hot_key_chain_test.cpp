// The main loop's key chain through the controller: the fixed zoom keys win
// over bindings, a binding runs a menu of its command's name before any
// command of that name, an extension command redraws, an empty command is
// consumed and an unbound key goes on to the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/menus/menu_dialog.h"

namespace {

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
  std::vector<std::string> log;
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

}  // namespace
