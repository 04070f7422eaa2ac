// VXCoordsSearchDlg: the stored point checked at opening, the typed
// coordinates, the texts and the small map, the "more" page and the finish.
#include "search_dialogs/points/coords_search_dialog.h"

#include <cmath>

#include "controller/search_data/search_utils.h"
#include "gui/dialogs/edit_dialog.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"
#include "search_dialogs/actions/action_pages.h"
#include "search_dialogs/poi/poi_search_dialog.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kUsableLimit = 10;
constexpr unsigned kStreetScaleFallback = 100000;
constexpr unsigned kCoordsTextUnits = 256;
constexpr uint32_t kActionKind = 1;

}  // namespace

VXCoordsSearchDlg::VXCoordsSearchDlg(void* parent) : VXPointSearchDlg(parent, u"SearchCoordsPage") {}

VXCoordsSearchDlg::~VXCoordsSearchDlg() = default;

bool VXCoordsSearchDlg::IsUsablePoint(const jFL& point) {
  // The parts are cut to whole numbers before the test, so 10.9 and -10.9 pass while 11 does not.
  // A value that is not a number fails the comparison and counts as unusable.
  return std::fabs(std::trunc(point.lat)) <= kUsableLimit && std::fabs(std::trunc(point.lon)) <= kUsableLimit;
}

int VXCoordsSearchDlg::OnInitDialog() {
  const int result = VXMenuChartCtrl::OnInitDialog();
  if (!result) return result;
  CVxCommand* controller = GetCommandProcessor();
  if (const jFL* stored = controller->GetCoordsSearchData()) m_point = *stored;
  // A point out of range is replaced by the centre of the screen, which comes in degrees and is
  // converted to the radians of m_point: 45 becomes about 0.7854. The check comes before the texts
  // and the map are set from the point.
  if (!IsUsablePoint(m_point)) {
    GEO_POINT centre{0, 0};
    controller->GetScreenCenterGeoPoint(centre);
    m_point = jFL{centre.lat * kRadPerDeg, centre.lon * kRadPerDeg};
  }
  ProcessSearchData();
  MoveChartByNewData();
  return result;
}

int VXCoordsSearchDlg::OnClose() {
  CVxCommand* controller = GetCommandProcessor();
  // The stored copy is what OnInitDialog opens with the next time and what VxRunCoordsSearch
  // passes to the POI search as its centre, so it has to be written on each close.
  controller->SetCoordsSearchData(&m_point);
  controller->SetSettingsChanged(true);
  return VXMenuChartCtrl::OnClose();
}

void VXCoordsSearchDlg::ProcessSearchData() {
  ClearFocus();
  SetMarker(&m_point, false);
  if (VXUIContext* context = GetLayoutManager()) {
    context->EnableByInvoke(u"search_coords_lat", true);
    context->EnableByInvoke(u"search_coords_lon", true);
  }
  CLangManager* lm = GetLangManager();
  lm->AddString(u"search_coords_lat_val", VXSearchUtils::GetLatStr(m_point.lat).c_str());
  lm->AddString(u"search_coords_lon_val", VXSearchUtils::GetLonStr(m_point.lon).c_str());
  ActivateActionButtons(true);
  InitTexts();
}

void VXCoordsSearchDlg::MoveChartByNewData() {
  OnPaint();
  SetScaleAndPosition(ViewScale(VX_SCALE_STREET, kStreetScaleFallback), m_point, false);
}

// The hemisphere parser takes the sign from letters only: a leading minus
// would otherwise put the point in the other hemisphere.
bool VXCoordsSearchDlg::ParseCoordinate(const VXString& text, bool latitude, double& rad) {
  VXString typed = text;
  size_t first = 0;
  while (first < typed.size() && typed[first] == u' ') ++first;
  // Only a minus that is the first character after the blanks is replaced, and the change is made
  // in a copy of the text. "-33.5" is read as "S33.5" for a latitude and as "W33.5" for a
  // longitude.
  if (first < typed.size() && typed[first] == u'-') typed[first] = latitude ? u'S' : u'W';
  return (latitude ? VXSearchUtils::GetLatByStr(typed, rad) : VXSearchUtils::GetLonByStr(typed, rad)) != 0;
}

void VXCoordsSearchDlg::EditCoordinate(bool latitude) {
  // A reference into m_point, so a successful parse changes the point directly. When the text
  // cannot be read the old value stays, and the redraw below shows it again.
  double& value = latitude ? m_point.lat : m_point.lon;
  const VXString shown = latitude ? VXSearchUtils::GetLatStr(value) : VXSearchUtils::GetLonStr(value);
  const VXString title(latitude ? u"@search_coords_lat_title" : u"@search_coords_lon_title");
  CEditDlg edit(VXString(u"EditKbd_Dlg"), GetHwnd(), title, shown.c_str(), true);
  edit.DoModal();
  // An unchanged text is not parsed, since reading back the displayed form could replace the
  // stored value with a rounded one.
  if (edit.IsChanged()) ParseCoordinate(edit.GetText(), latitude, value);
  ProcessSearchData();
  MoveChartByNewData();
}

VXString VXCoordsSearchDlg::CoordsText() const {
  vxchar text[kCoordsTextUnits];
  GetLangManager()->GetString(text, kCoordsTextUnits, u"@coords");
  return VXString(text);
}

void VXCoordsSearchDlg::ProcessFinish() {
  VXPropertyPageDataAction data;
  FillAction(data, kActionKind, VxPointTitle(m_point), CoordsText(), m_point);
  RunPointPage(data, &VXActionPage::OnCmdSetFinish);
}

int VXCoordsSearchDlg::Invoke(const vxchar* command) {
  const VXString name(command ? command : u"");
  if (name.CompareNoCase(u"search_coords_lat") == 0 || name.CompareNoCase(u"search_coords_lon") == 0) {
    // Both fields share this branch; the second comparison tells which of the two is edited.
    EditCoordinate(name.CompareNoCase(u"search_coords_lat") == 0);
    return 1;
  }
  if (name.CompareNoCase(u"search_action_finish") == 0) {
    ProcessFinish();
    OnCancel();
    return 1;
  }
  if (name.CompareNoCase(u"search_action_more") == 0)
    return RunPointMorePage(VxPointTitle(m_point), CoordsText(), m_point);
  if (name.CompareNoCase(u"closedlg") == 0) {
    // When m_bNoFinishQuestion is set, closing neither asks nor sets a finish. The flag is tested
    // first, so the question does not appear at all.
    if (!m_bNoFinishQuestion && AskFinish()) ProcessFinish();
    OnCancel();
    return 1;
  }
  return InvokeBase(command);
}

int VxRunCoordsSearch(VXCoordsSearchDlg& dlg, VxView* view, const std::function<bool(VxView* view)>& poiSearch) {
  // The dialog's point is read back from the controller, where OnClose left it. False reports that
  // no point is stored and leaves the caller's value untouched.
  return VxRunPointSearchLoop(dlg, view, [](jFL& point) {
    const jFL* stored = GetCommandProcessor()->GetCoordsSearchData();
    if (stored) point = *stored;
    return stored != nullptr;
  }, poiSearch);
}

int ProcessCoordsSearch(void* window, bool) {
  // Both live for the whole run, across the returns from the POI search.
  VXCoordsSearchDlg dlg(window);
  VXPOISearchDlg poiSearch(window, u"SearchPOIPage");
  return VxRunOnSearchView([&](VxView* view) {
    return VxRunCoordsSearch(dlg, view, [&poiSearch](VxView* shown) { return VxRunChartDialog(poiSearch, shown); });
  });
}

bool ProcessCoordsSearchDlg(void* window) {
  VXCoordsSearchDlg dlg(window);
  return VxRunOnNaviView(dlg);
}
