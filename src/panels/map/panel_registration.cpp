// The panels' makers and hooks handed to the layers below at start-up.
#include "panels/map/panel_registration.h"

#include "gui/menus/menu_panel_hooks.h"
#include "panels/map/panel_controller.h"
#include "platform/dialog_runs.h"

namespace {

// Every controller the lower layers hand back is one the view made with
// the maker below.
VXPanelController* Real(IVXPanelController* controller) { return static_cast<VXPanelController*>(controller); }

IVXPanelController* MakeController() { return new VXPanelController(); }

}  // namespace

void VxRegisterPanelController() {
  VxNaviManagerFactories make = VxGetNaviManagerFactories();
  make.panels = MakeController;
  VxSetNaviManagerFactories(make);
}

void VxRegisterMapPanels() {
  VxSetPanelsHooks(VXPanel::SetInitedAll, VXPanel::ReinitAll);
  VxDialogRuns& runs = VxDialogRunTable();
  runs.showMenuPanel = [](IVXPanelController* c, const vxchar* name) { Real(c)->ShowMenuPanel(name); };
  runs.fillPanelLists = [](IVXPanelController* c, VXSetingsList& choices) { Real(c)->FillSetList(&choices); };
  runs.setCurPanelList = [](IVXPanelController* c, const vxchar* name) { Real(c)->SetCurPanelList(name); };
}
