// VXPointSearchDlg: the controls around a page run over a point dialog, the
// finish question, the action record, and the run over the shared search
// view.
#include "search_dialogs/points/point_search_dialog.h"

#include "controller/android_command.h"
#include "controller/search_data/search_state.h"
#include "controller/search_data/search_utils.h"
#include "gui/dialogs/property_page.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "mapview/navi/navi_view.h"
#include "platform/command_interface.h"
#include "search_dialogs/actions/action_pages.h"

namespace {

constexpr unsigned kAskYesNo = 4;
constexpr int kYes = 6;
constexpr uint32_t kInfoKind = 3;
constexpr int32_t kAroundMetres = 3000;
constexpr int32_t kSearchAround = 1;

bool IsBackCommand(const VXString& command) { return command == u"menu_back" || command == u"StdButtonBack"; }

}  // namespace

VXPointSearchDlg::VXPointSearchDlg(void* parent, const vxchar* layout) : VXMenuChartCtrl(parent, 0, layout) {}

bool VXPointSearchDlg::EndedWithBack() const { return IsBackCommand(GetCommand()); }

int VXPointSearchDlg::InvokeBase(const vxchar* command) {
  const int result = VXMenuChartCtrl::Invoke(command);
  if (command && m_currentMenu.CompareNoCase(command) == 0) PopPrevMenu();
  return result;
}

void VXPointSearchDlg::ClearFocus() {
  VXUIContext* context = GetLayoutManager();
  if (!CADMBaseDialog::m_RuleByKeys && context) context->UpdateFocus(nullptr);
}

void VXPointSearchDlg::EnableControls(bool on) {
  ActivateActionButtons(on);
  if (VXUIContext* context = GetLayoutManager()) {
    context->EnableByInvoke(u"zoomin_simple_action", on);
    context->EnableByInvoke(u"zoomout_simple_action", on);
  }
}

int VXPointSearchDlg::RunOverDialog(VXPropertyPage& page) {
  EnableControls(false);
  DrawChartWndByDetails(VX_DRAW_FAST);
  page.DoModal();
  return page.GetPageResult();
}

int VXPointSearchDlg::RestoreAfterPage() {
  InitMenuPage(m_currentMenu.c_str());
  EnableControls(true);
  return 0;
}

bool VXPointSearchDlg::AskFinish() {
  return GetCommandProcessor()->Say(GetTranslateString(u"@ask_set_finish_program").c_str(), kAskYesNo) == kYes;
}

unsigned VXPointSearchDlg::ViewScale(VX_NAMED_SCALES named, unsigned fallback) const {
  return m_pVXView ? m_pVXView->GetNamedScale(named) : fallback;
}

void VXPointSearchDlg::FillAction(VXPropertyPageDataAction& data, uint32_t kind, const VXString& title,
                                  const VXString& text, const jFL& point) {
  data.nKind = kind;
  data.nFlags = VXPropertyPageDataAction::kValid;
  data.Text0 = title;
  data.Text1 = text;
  data.point = data.nw = data.se = point;
}

void VXPointSearchDlg::RunPointPage(VXPropertyPageDataAction& data, void (VXActionPage::*command)()) {
  VXActionPage page(VXString(u"ActionsBookmarksDlg"), GetHwnd());
  page.SetData(&data);
  (page.*command)();
}

int VXPointSearchDlg::RunPointMorePage(const VXString& title, const VXString& text, const jFL& point) {
  VXActionInfoPage page(VXString(u"ActionsDlg"), GetHwnd());
  VXPropertyPageDataAction data;
  FillAction(data, kInfoKind, title, text, point);
  page.SetData(&data);
  const int result = RunOverDialog(page);
  if (result != VXPropertyPage::kNext && result != VXPropertyPage::kDone) return RestoreAfterPage();
  if (page.SearchAroundRequested()) m_bSearchAtPoint = true;
  OnCancel();
  return 1;
}

int VxRunPointSearchLoop(VXPointSearchDlg& dlg, VxView* view, const std::function<bool(jFL& point)>& where,
                         const std::function<bool(VxView* view)>& poiSearch) {
  for (;;) {
    if (VxRunChartDialog(dlg, view)) return 0;
    jFL point{0, 0};
    if (!dlg.SearchAtPointRequested() || !where(point)) return 1;
    // Taken now: a later ending of the dialog asks for no search.
    dlg.ClearSearchAtPoint();
    VXPOISearchData around;
    around.point = around.nw = around.se = point;
    around.Where = VxPointTitle(point);
    around.res = kSearchAround;
    around.iDist = kAroundMetres;
    GetCommandProcessor()->SetPOISearchData(&around);
    if (!poiSearch(view)) return 1;
    dlg.ShowAgain();
  }
}

bool VxRunChartDialog(VXMenuChartCtrl& dlg, VxView* view) {
  dlg.SetVXView(view);
  dlg.DoModal();
  return IsBackCommand(dlg.GetCommand());
}

int VxRunOnSearchView(const std::function<int(VxView* view)>& run) {
  CAndroidCommand* controller = VxMainController();
  VxNaviView* navi = controller ? controller->NaviView() : nullptr;
  if (navi == nullptr) return 0;
  // The guard restores the camera, or resumes car following, as it goes.
  VxSearchView search(navi);
  if (!VXMenuChartCtrl::InitVXView(navi)) return 0;
  VXSearchUtils::SetSearchView(&search);
  const int result = run(navi);
  VXSearchUtils::SetSearchView(nullptr);
  return result;
}

bool VxRunOnNaviView(VXPointSearchDlg& dlg) {
  CAndroidCommand* controller = VxMainController();
  dlg.SetVXView(controller ? controller->NaviView() : nullptr);
  dlg.DoModal();
  return VXString(dlg.GetCommand()) != u"menu_back";
}

VXString VxPointTitle(const jFL& point) {
  return VXSearchUtils::GetLatStr(point.lat) + u"' : " + VXSearchUtils::GetLonStr(point.lon) + u"'";
}
