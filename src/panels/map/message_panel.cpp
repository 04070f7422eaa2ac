// The timed message panel and the menu-cache reset listener.
#include "panels/map/message_panel.h"

#include "controller/main_command.h"
#include "foundation/time/tick_clock.h"
#include "gui/language/lang_manager.h"
#include "panels/map/panel_controller.h"

int VXMessageBoxPanel::s_iPrecent = 0;
uint32_t VXMessageBoxPanel::s_dwTimer = 0;
VXMenuCacheResetNotifier g_MenuCacheResetNotifier;

namespace {

// Null when there is no command processor or when it is not a CMainCommand; callers have to test
// it.
IVXPanelController* ActivePanels() {
  auto* controller = dynamic_cast<CMainCommand*>(GetCommandProcessor());
  return controller ? controller->GetActivePanelController() : nullptr;
}

// A step stamped at tick 0 would read as no message at all.
uint32_t Stamp() {
  const uint32_t now = VXGetTickCount();
  return now != 0 ? now : 1;
}

}  // namespace

VXString& VXMessageBoxPanel::s_strMenuPanel() {
  static VXString page;
  return page;
}

void VXMessageBoxPanel::ShowPanel(const vxchar* page, const vxchar* text) {
  IVXPanelController* panels = ActivePanels();
  // Leaves before anything is stored, so a message already running keeps its page, its step and
  // its timer.
  if (page == nullptr || panels == nullptr) return;
  CVxCommand* controller = GetCommandProcessor();
  s_strMenuPanel() = page;
  controller->PlayWave(u"bzdyn", false);
  s_dwTimer = Stamp();
  s_iPrecent = 0;
  controller->SetProgressBarPercent(0);
  if (text) GetLangManager()->AddString(u"MB_TextVal", text);
  if (auto* real = dynamic_cast<VXPanelController*>(panels)) real->ShowMenuPanel(page);
  controller->RedrawAll(true);
}

void VXMessageBoxPanel::OnTimer() {
  // The unsigned difference survives the wrap of the tick counter: a stamp of 0xFFFFFF00 and a
  // tick of 0x400 give 0x500, or 1280, which is past the limit.
  if (s_dwTimer == 0 || uint32_t(VXGetTickCount() - s_dwTimer) <= 1000) return;
  IVXPanelController* panels = ActivePanels();
  const VXString page = s_strMenuPanel();
  // Closed some other way (a touch, another page): nothing else is hidden.
  if (panels && !panels->IsShowMenuPanel(page.c_str())) {
    s_dwTimer = 0;
    s_iPrecent = 0;
    return;
  }
  // Twenty steps bring the bar from 0 to 100, where the page still shows; the twenty-first makes
  // 105 and closes it, so a message stays for at least 21 seconds.
  s_iPrecent += 5;
  if (s_iPrecent <= 100) {
    s_dwTimer = Stamp();
  } else {
    // Both values return to the idle state before the page is hidden, and the bar is then redrawn
    // at 0, not at 105.
    s_iPrecent = 0;
    s_dwTimer = 0;
    if (panels) panels->HideMenuPanel(page.c_str());
  }
  if (CVxCommand* controller = GetCommandProcessor()) {
    controller->SetProgressBarPercent(s_iPrecent);
    controller->RedrawAll(true);
  }
}

void VXMenuCacheResetNotifier::ResetMemory() {
  if (CVxCommand* controller = GetCommandProcessor()) controller->ResetMenuMememory(false);
}

VXMenuCacheResetNotifier* VXM_GetMenuCacheResetNotifier() { return &g_MenuCacheResetNotifier; }
