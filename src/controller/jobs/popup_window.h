// CPopWindow: the small menu window ("PopupWindow") that shows the sounds
// the program plays while it is minimised; made on first use and kept for
// the process, destroyed and made again as the host shows it. Controller
// layer.
#pragma once

#include "gui/menus/menu_dialog.h"

class CPopWindow : public CVXMenu2 {
 public:
  CPopWindow();
  ~CPopWindow() override;
  // The layout of the menu page for the screen's orientation: 1, or 0 (and
  // not created) when the language pack has none.
  int Create() override;
  int OnDestroy() override;
  // The page's texts refreshed, then drawn; the controller's hook after.
  void Paint() override;
  void SetFullScreen(bool) override {}
  bool IsCreated() const { return m_created; }

 private:
  bool m_created = false;
};

CPopWindow* GetPopWindow();

// The screen made again for its size after the window went away; start-up
// registers it (null: nothing).
void VxSetPopupScreenReset(void (*reset)(int));
