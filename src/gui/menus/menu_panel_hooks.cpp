// The panels' registered functions.
#include "gui/menus/menu_panel_hooks.h"

namespace {
// Forwards the menus' calls to two registered functions; passing null to VxSetPanelsHooks switches
// a call off again, as each pointer is tested first.
VxPanelsInitedAll g_setInitedAll = nullptr;
VxPanelsReinit g_reinitAll = nullptr;
}  // namespace

void VxSetPanelsHooks(VxPanelsInitedAll setInitedAll, VxPanelsReinit reinitAll) {
  g_setInitedAll = setInitedAll;
  g_reinitAll = reinitAll;
}

void VxPanelsSetInitedAll(bool inited) {
  if (g_setInitedAll) g_setInitedAll(inited);
}

void VxPanelsReinitAll() {
  if (g_reinitAll) g_reinitAll();
}
