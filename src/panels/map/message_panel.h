// VXMessageBoxPanel: the timed, non-modal message over the map (a menu page
// of the menu panel with a text and a progress bar that closes itself), and
// VXMenuCacheResetNotifier, the map catalog's listener that resets the menu
// caches with the map memory. Panels layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "mapdata/catalog/catalog_notifier.h"

class VXMessageBoxPanel {
 public:
  // The menu page of the running message; empty before the first.
  static VXString& s_strMenuPanel();
  // Progress in percent, 0 to 100.
  static int s_iPrecent;
  // Tick of the last progress step; 0 while no message runs.
  static uint32_t s_dwTimer;

  // Shows the page with the text ("MB_TextVal") and restarts the bar.
  static void ShowPanel(const vxchar* page, const vxchar* text);
  // One step of 5 % once more than a second has passed; past 100 % the
  // page closes. Runs on every timer tick of the controller.
  static void OnTimer();
};

class VXMenuCacheResetNotifier : public VxMapCatalogNotifier {
 public:
  void ResetMemory() override;
};

extern VXMenuCacheResetNotifier g_MenuCacheResetNotifier;
VXMenuCacheResetNotifier* VXM_GetMenuCacheResetNotifier();
