// The controller's redraws and screen state, the panel controller's menu
// panel and panel list, and the user markers.
#include "controller/main_command.h"
#include "mapview/navi/navi_view.h"
#include "mapview/stores/markers_store.h"
#include "mapview/workspace/work_space.h"
#include "platform/dialog_runs.h"

namespace {

// Callers pass radians, while the marker stores are given degrees: 0.5 becomes about 28.65.
constexpr double kDegPerRad = 57.29577951308232;
constexpr unsigned kAllBits = 0xFFFFFFFF;

}  // namespace

// A command menu draws itself over the map: the map waits until it closes.
void CMainCommand::RedrawAll(bool full) {
  if (!m_view || IsInCommandMenu()) return;
  // Both cases draw with VX_DRAW_FULL; the flag only changes the second argument.
  m_view->Render(VX_DRAW_FULL, full ? 1 : 0, kAllBits);
}

// Both arguments are ignored, and unlike RedrawAll an open command menu does not hold this draw
// back.
void CMainCommand::ReFillBackViewPortByCtx(int, int) {
  if (m_view) m_view->Render(VX_DRAW_FAST, 1, kAllBits);
}

void CMainCommand::SetNeedDrawMap(bool need) {
  // The base class gets the state even when there is no view to switch.
  CVxCommand::SetNeedDrawMap(need);
  if (m_view) m_view->SetProcState(need ? VX_PROC_ACTIVE : VX_PROC_INACTIVE);
}

void CMainCommand::SetKeepMenuPanelOnScreen(bool keep) {
  if (IVXPanelController* panels = GetActivePanelController()) panels->SetKeepMenuPanel(keep);
}

void CMainCommand::HideMenuPanelOnScreen() {
  if (IVXPanelController* panels = GetActivePanelController()) panels->CheckHideMenuPanel();
}

void CMainCommand::UpdateNavPanelType() {
  IVXPanelController* panels = GetActivePanelController();
  const VxDialogRuns& runs = VxDialogRunTable();
  // The panel list is set through a run table entry that may be null; then nothing changes.
  if (panels && runs.setCurPanelList) runs.setCurPanelList(panels, GetPanelType());
}

bool CMainCommand::AddMarker(double lat, double lon, const vxchar* name) {
  VXMarkersStore* markers = m_view ? m_view->GetMarkersStore() : nullptr;
  const GEO_POINT point{lat * kDegPerRad, lon * kDegPerRad};
  // False means either no view or that the store returned no marker.
  return markers && markers->AddMarker(&point, name, false, nullptr) != nullptr;
}

void CMainCommand::AddMarkerHistory(double lat, double lon, const vxchar* name, const vxchar* text) {
  VXMarkersStore* history = GetMarkersHistory();
  const GEO_POINT point{lat * kDegPerRad, lon * kDegPerRad};
  // The history is saved only after a marker was really added; AddMarker above makes no such save.
  if (history && history->AddMarker4History(&point, name, false, text)) history->Save();
}

void CMainCommand::HideAllMarkers() {
  // Clears the view's store and makes no call on the history.
  if (VXMarkersStore* markers = m_view ? m_view->GetMarkersStore() : nullptr) markers->ClearMarkers();
}

// Taken from the work space, so it needs no view; null without a work space, which callers must
// check.
VXMarkersStore* CMainCommand::GetMarkersHistory() { return m_workSpace ? m_workSpace->GetMarkersHistory() : nullptr; }
