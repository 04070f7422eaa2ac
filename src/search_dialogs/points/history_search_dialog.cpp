// VXHistorySearchDlg: the history list on a settings-list page, the chosen
// entry's texts and small map, the commands and the "more" page.
#include "search_dialogs/points/history_search_dialog.h"

#include "foundation/storage/settings_list.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/language/lang_manager.h"
#include "mapview/stores/markers_store.h"
#include "platform/command_interface.h"
#include "search_dialogs/actions/action_pages.h"
#include "search_dialogs/poi/poi_search_dialog.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr unsigned kStreetScaleFallback = 100000;
constexpr uint32_t kActionKind = 1;

}  // namespace

VXHistorySearchDlg::VXHistorySearchDlg(void* parent) : VXPointSearchDlg(parent, u"SearchHistoryPage") {
  const struct {
    const vxchar* name;
    void (VXHistorySearchDlg::*handler)();
  } kCommands[] = {
      {u"SetStart", &VXHistorySearchDlg::OnCmdSetStart},        {u"Start", &VXHistorySearchDlg::OnCmdSetStart},
      {u"SetFinish", &VXHistorySearchDlg::OnCmdSetFinish},      {u"Finish", &VXHistorySearchDlg::OnCmdSetFinish},
      {u"SetPoint", &VXHistorySearchDlg::OnCmdSetPoint},        {u"Point", &VXHistorySearchDlg::OnCmdSetPoint},
      {u"AddToBookmark", &VXHistorySearchDlg::OnCmdToBookmark}, {u"2bookmarks", &VXHistorySearchDlg::OnCmdToBookmark},
      {u"Show", &VXHistorySearchDlg::OnCmdShow},
  };
  for (const auto& c : kCommands) {
    auto handler = c.handler;
    RegisterHandler(c.name, [this, handler] { (this->*handler)(); });
  }
}

VXHistorySearchDlg::~VXHistorySearchDlg() = default;

// History markers hold degrees and the dialogs work in radians, so 45 becomes about 0.7854.
// Without an entry the result is 0, 0, which is also a real place; callers therefore test
// m_pCurrent and do not judge by the point.
jFL VXHistorySearchDlg::CurrentPoint() const {
  if (m_pCurrent == nullptr) return jFL{0, 0};
  return jFL{m_pCurrent->point.lat * kRadPerDeg, m_pCurrent->point.lon * kRadPerDeg};
}

int VXHistorySearchDlg::OnInitDialog() {
  const int result = VXMenuChartCtrl::OnInitDialog();
  if (!result) return result;
  // The list is skipped only when the dialog was asked to show its entry again and that entry is
  // still in the store. The flag is cleared at once, so it serves a single opening and the next
  // one starts with the list.
  const bool again = m_bShowAgain && CurrentStillListed();
  m_bShowAgain = false;
  if (!again && !RunCurHistorySearch()) return 0;
  ProcessSearchData();
  MoveChartByNewData();
  return result;
}

bool VXHistorySearchDlg::RunCurHistorySearch() {
  VXMarkersStore* store = GetCommandProcessor()->GetMarkersHistory();
  if (store == nullptr || store->GetSizeMarkers() == 0) return false;
  VXSetingsList rows;
  // One row is added for each marker, in store order and with none left out. The focused row can
  // then be used directly as the marker's index further down; filtering or sorting the rows would
  // break that link.
  for (int i = 0; i < store->GetSizeMarkers(); ++i) {
    const VXMarker* entry = store->GetMarkerByNdx(unsigned(i));
    rows.AddAction(entry->name.c_str(), u"", true, u"SearchListElement_action", entry->text.c_str());
  }
  COptionsDlg list(GetHwnd(), u"SearchHistoryDlg", false);
  list.SetSettings(&rows);
  list.DoModal();
  const VXString command = list.GetResultText();
  if (command == u"menu_back") {
    m_resultCommand = u"menu_back";
    return false;
  }
  if (command == u"clear") {
    store->ClearMarkers();
    // Clearing removes the markers, so the pointer to the chosen one and its index are dropped
    // along with them.
    m_pCurrent = nullptr;
    m_nCurrent = -1;
    return false;
  }
  const int row = list.GetFocusedItemNdx();
  // The focused row may lie outside the store, for example when no row has the focus. It is
  // checked against the current size, and a row out of range leaves the dialog without an entry.
  m_pCurrent = row >= 0 && row < store->GetSizeMarkers() ? store->GetMarkerByNdx(unsigned(row)) : nullptr;
  if (m_pCurrent == nullptr) return false;
  m_nCurrent = row;
  // Copies are kept so that CurrentStillListed can later compare them with whatever the store then
  // holds at this place.
  m_currentName = m_pCurrent->name;
  m_currentText = m_pCurrent->text;
  // The row's action sets the finish and closes the dialog through Invoke. The false result keeps
  // OnInitDialog from going on to fill the page.
  if (command == u"action") {
    Invoke(u"search_action_finish");
    return false;
  }
  return true;
}

// The entry is held by its place in the store, which anything run in
// between may have changed.
bool VXHistorySearchDlg::CurrentStillListed() const {
  VXMarkersStore* store = GetCommandProcessor()->GetMarkersHistory();
  if (store == nullptr || m_pCurrent == nullptr || m_nCurrent < 0 || m_nCurrent >= store->GetSizeMarkers())
    return false;
  const VXMarker* entry = store->GetMarkerByNdx(unsigned(m_nCurrent));
  // The same address is not proof enough, since a changed store may hold another entry there, so
  // the name and text must match as well. They are read through the pointer just fetched from the
  // store, not through the one held since the choice.
  return entry == m_pCurrent && entry->name == m_currentName && entry->text == m_currentText;
}

void VXHistorySearchDlg::ProcessSearchData() {
  ClearFocus();
  CLangManager* lm = GetLangManager();
  VXUIContext* context = GetLayoutManager();
  const jFL point = CurrentPoint();
  if (m_pCurrent) SetMarker(&point, false);
  if (context) context->EnableByInvoke(u"search_history", m_pCurrent != nullptr);
  lm->AddString(u"search_history_txt", m_pCurrent ? m_pCurrent->text.c_str() : u"");
  lm->AddString(u"search_history_val", m_pCurrent ? m_pCurrent->name.c_str() : u"");
  ActivateActionButtons(true);
  InitTexts();
}

void VXHistorySearchDlg::MoveChartByNewData() {
  OnPaint();
  const unsigned scale = ViewScale(VX_SCALE_STREET, kStreetScaleFallback);
  // The map stays where it is without an entry, because CurrentPoint would otherwise send it to 0,
  // 0.
  if (m_pCurrent) SetScaleAndPosition(scale, CurrentPoint(), false);
}

int VXHistorySearchDlg::Invoke(const vxchar* command) {
  const VXString name(command ? command : u"");
  if (name.CompareNoCase(u"search_history") == 0) {
    // The page is refreshed only after a new choice; Back from the list leaves the entry and its
    // texts as they were.
    if (RunCurHistorySearch()) {
      ProcessSearchData();
      MoveChartByNewData();
    }
    return 1;
  }
  if (name.CompareNoCase(u"search_action_finish") == 0) {
    ProcessFinish();
    OnCancel();
    return 1;
  }
  if (name.CompareNoCase(u"search_action_more") == 0) {
    if (m_pCurrent == nullptr) return 0;
    return RunPointMorePage(m_pCurrent->name, m_pCurrent->text, CurrentPoint());
  }
  if (name.CompareNoCase(u"closedlg") == 0) {
    // The entry is tested first, so the question is not asked when there is nothing to make a
    // finish. The dialog closes in each case.
    if (m_pCurrent && !m_bNoFinishQuestion && AskFinish()) ProcessFinish();
    OnCancel();
    return 1;
  }
  return InvokeBase(command);
}

void VXHistorySearchDlg::ProcessFinish() {
  // The finish command can arrive without an entry, and Invoke does not check for one. The guard
  // turns that into no action, and the dialog still closes afterwards.
  if (m_pCurrent == nullptr) return;
  VXPropertyPageDataAction data;
  FillAction(data, kActionKind, m_pCurrent->name, m_pCurrent->text, CurrentPoint());
  RunPointPage(data, &VXActionPage::OnCmdSetFinish);
}

// Without an entry the handlers only close the dialog.
void VXHistorySearchDlg::RunPointAction(void (VXActionPage::*command)()) {
  if (m_pCurrent) {
    VXPropertyPageDataAction data;
    FillAction(data, kActionKind, m_pCurrent->name, m_pCurrent->text, CurrentPoint());
    RunPointPage(data, command);
  }
  OnCancel();
}

void VXHistorySearchDlg::OnCmdSetFinish() { RunPointAction(&VXActionPage::OnCmdSetFinish); }
void VXHistorySearchDlg::OnCmdSetStart() { RunPointAction(&VXActionPage::OnCmdSetStart); }
void VXHistorySearchDlg::OnCmdSetPoint() { RunPointAction(&VXActionPage::OnCmdSetPoint); }
void VXHistorySearchDlg::OnCmdToBookmark() { RunPointAction(&VXActionPage::OnCmdToBookmark); }
void VXHistorySearchDlg::OnCmdShow() { RunPointAction(&VXActionPage::OnCmdShow); }

// The POI search starts at the chosen entry, the place the user last saw.
int VxRunHistorySearch(VXHistorySearchDlg& dlg, VxView* view, const std::function<bool(VxView* view)>& poiSearch) {
  return VxRunPointSearchLoop(dlg, view, [&dlg](jFL& point) {
    // False reports that there is no point to search around; without this test the search would be
    // given 0, 0.
    if (dlg.GetCurrentEntry() == nullptr) return false;
    point = dlg.CurrentPoint();
    return true;
  }, poiSearch);
}

int ProcessHistorySearch(void* window, bool) {
  // Both live for the whole run, across the returns from the POI search.
  VXHistorySearchDlg dlg(window);
  VXPOISearchDlg poiSearch(window, u"SearchPOIPage");
  return VxRunOnSearchView([&](VxView* view) {
    return VxRunHistorySearch(dlg, view, [&poiSearch](VxView* shown) { return VxRunChartDialog(poiSearch, shown); });
  });
}

bool ProcessHistorySearchDlg(void* window) {
  VXHistorySearchDlg dlg(window);
  return VxRunOnNaviView(dlg);
}
