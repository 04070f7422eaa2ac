// The panels' makers and hooks handed to the layers below at start-up.
#include "panels/map/panel_registration.h"

#include "gui/menus/menu_panel_hooks.h"
#include "panels/map/ext_drawer.h"
#include "panels/map/ext_rect_store.h"
#include "panels/map/message_panel.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_drawer.h"
#include "panels/map/point_info_proc.h"
#include "panels/warnings/warning_pictures.h"
#include "platform/dialog_runs.h"

namespace {

// A view made without the maker below holds the least controller, which
// has no panels to show.
VXPanelController* Real(IVXPanelController* controller) { return dynamic_cast<VXPanelController*>(controller); }

IVXPanelController* MakeController() { return new VXPanelController(); }

}  // namespace

// The drawer is registered after this set is written back. It reads and writes the same set, so a
// call between the read and the write here would have its maker overwritten by the older copy.
void VxRegisterPanelController() {
  VxNaviManagerFactories make = VxGetNaviManagerFactories();
  make.panels = MakeController;
  VxSetNaviManagerFactories(make);
  VxRegisterPanelDrawer();
}

void VxRegisterMapPanels() {
  VxSetPanelsHooks(VXPanel::SetInitedAll, VXPanel::ReinitAll);
  VxSetExtDrawer(GetExtDrawer());
  VxSetExtRectContainer(GetExtRectContainer());
  VxRegisterWarnPictures();
  VXPointInfoProc::Register();
  // A reference to the shared table, so the assignments below take effect at once.
  VxDialogRuns& runs = VxDialogRunTable();
  // The three controller entries go through Real and do nothing for a controller of another type.
  runs.showMenuPanel = [](IVXPanelController* c, const vxchar* name) {
    if (VXPanelController* panels = Real(c)) panels->ShowMenuPanel(name);
  };
  runs.fillPanelLists = [](IVXPanelController* c, VXSetingsList& choices) {
    if (VXPanelController* panels = Real(c)) panels->FillSetList(&choices);
  };
  runs.setCurPanelList = [](IVXPanelController* c, const vxchar* name) {
    if (VXPanelController* panels = Real(c)) panels->SetCurPanelList(name);
  };
  // The message panel's entries are static functions and need no controller.
  runs.showMessagePanel = VXMessageBoxPanel::ShowPanel;
  runs.messagePanelTimer = VXMessageBoxPanel::OnTimer;
}
