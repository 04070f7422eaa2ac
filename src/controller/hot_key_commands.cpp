// The key chain of the main loop: the controller's fixed keys, then the
// binding of the key from "HotKeys.dat".
#include "controller/main_command.h"
#include "gui/menus/menu_dialog.h"

int CMainCommand::ProcessHotkey(unsigned key) {
  if (key == 33) {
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
