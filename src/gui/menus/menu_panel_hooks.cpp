// The panels' registered initialised-flag function.
#include "gui/menus/menu_panel_hooks.h"

namespace {
VxPanelsInitedAll g_setInitedAll = nullptr;
}

void VxSetPanelsInitedAll(VxPanelsInitedAll setInitedAll) { g_setInitedAll = setInitedAll; }

void VxPanelsSetInitedAll(bool inited) {
  if (g_setInitedAll) g_setInitedAll(inited);
}
