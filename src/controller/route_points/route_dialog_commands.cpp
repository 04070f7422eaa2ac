// The controller's route operations that open a dialog: the saved routes,
// saving the route under a name, the point's context menu, the route
// legend and a new bookmark at the last map click.
#include "controller/main_command.h"
#include "gui/dialogs/edit_dialog.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "platform/dialog_runs.h"

int CMainCommand::OnRouteList(void* parent, VXString* followUp) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.routeDlg ? runs.routeDlg(parent, followUp) : kVxDialogClosed;
}

int CMainCommand::OnSaveRoute(void* parent) {
  jRouteSet* set = RouteSet();
  if (!set || !HasRoute()) return 0;
  CEditDlg dialog(u"EditKbd_Dlg", parent, u"@EditRouteName_title", u"", false);
  dialog.DoModal();
  // A name was confirmed only when the dialog was done with a text typed.
  if (!dialog.IsChanged() || dialog.GetText().empty()) return 0;
  const VxDialogRuns& runs = VxDialogRunTable();
  if (runs.addCurRouteWithName && runs.addCurRouteWithName(dialog.GetText().c_str())) set->Save();
  return 1;
}

int CMainCommand::OnContextMore(void* parent) {
  VXSetingsList actions;
  actions.AddAction(u"@cm_chart_info", u"cm_info", true, u"", u"");
  GetLangManager()->AddString(u"PointActionsDlg_title", u"@contextmenu_title");
  COptionsDlg dialog(parent, u"ClickActionsDlg", false);
  dialog.SetSettings(&actions);
  int result = 0;
  const VxDialogRuns& runs = VxDialogRunTable();
  if (dialog.DoModal() == 1 && runs.processAction)
    result = runs.processAction(dialog.GetResultText().c_str(), GetGeoClick());
  RedrawAll(false);
  return result;
}

int CMainCommand::OnRouteLegend(void* parent, bool current, VXString* followUp) {
  if (!m_view || !HasRoute()) return 1;
  CRouteManager* routes = RouteManager();
  if (!routes) return 0;
  vxchar street[257] = {};
  const CStateOnRoute* state = current ? routes->GetStateOnRoute() : nullptr;
  if (state) state->CurStreetName(street, 257);
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.legendDlg ? runs.legendDlg(parent, followUp, routes->RouteLegend(), street) : kVxDialogClosed;
}

// Layer 74 holds the user's own points.
void CMainCommand::OnBookmark() {
  VxDocument* document = m_document ? m_document : (m_view ? m_view->GetDocument() : nullptr);
  VxMapCatalog* maps = document ? document->GetCatalog() : nullptr;
  VxSearch* search = maps ? maps->GetSearchPtr(VX_MAP_PROPERTY(74), 0xFFFFFFFF) : nullptr;
  if (!search) return;
  const VxDialogRuns& runs = VxDialogRunTable();
  if (runs.editPoiDlg) runs.editPoiDlg(GetMainWnd(), search, GetGeoClick());
  RedrawAll(true);
}
