// The key chain of the main loop: the controller's fixed keys, then the
// binding of the key from "HotKeys.dat".
#include "controller/main_command.h"
#include "gui/menus/menu_dialog.h"
#include "mapview/navi/navi_neighbours.h"

// 27 closes a menu panel shown over the map, and only then is taken.
int CMainCommand::ProcessHotkey(unsigned key) {
  if (key == 27) {
    IVXPanelController* panels = GetActivePanelController();
    if (!panels || !panels->IsShowMenuPanel(nullptr)) return 0;
    panels->HideMenuPanel(nullptr);
  } else if (key == 33) {
    OnZoomIn_MD();
    OnZoomIn();
  } else if (key == 34) {
    OnZoomOut_MD();
    OnZoomOut();
  } else {
    return 0;
  }
  RedrawAll(true);
  return 1;
}

// The command is copied first: what it runs may change the bindings.
int CMainCommand::ExecuteHotKey(unsigned key) {
  if (ProcessHotkey(key)) return 1;
  const auto binding = GetHotKeys().find(key);
  if (binding == GetHotKeys().end()) return 0;
  const VXString command = binding->second.command;
  if (CVXMenu2::IsMenuExists(command.c_str())) {
    CommandMenu(GetMainWnd(), command.c_str());
    return 1;
  }
  if (ProcessExtCommand(GetMainWnd(), command.c_str(), nullptr)) {
    RedrawAll(true);
    return 1;
  }
  return ProcessCommand(GetMainWnd(), command.c_str(), nullptr);
}
