// VXAddrSearchDlg: the steps' pages and what each accepted page changes in
// the address state, the state shown through the layout's strings and
// step buttons, the actions page and the finish; the flow around it.
#include "search_dialogs/address/address_search_dialog.h"

#include "controller/android_command.h"
#include "controller/search_data/search_utils.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_view.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "search_dialogs/actions/action_pages.h"
#include "search_dialogs/address/chart_page.h"
#include "search_dialogs/address/street_items_pages.h"
#include "search_dialogs/address/town_street_pages.h"

namespace {

constexpr int kAskYesNo = 4, kYes = 6;
constexpr unsigned kTypeChars = 256;
// The map properties of a map's town index and of its street index.
constexpr VX_MAP_PROPERTY kTownIndex = VX_MAP_PROPERTY(64), kStreetIndex = VX_MAP_PROPERTY(56);

using Step = VXAddrSearchDlg::Step;
// Rows stand in the order of StepIndex, which IsStep relies on. The last number is the address
// level (res) an accepted page leads to: country and chart share 1, while building (4) and
// crossroad (5) are alternatives under a street, not successive levels.
const Step kSteps[] = {
    {u"search_country", u"SearchAddr_countryDlg", VX_SCALE_COUNTRY, 50000000, 1},
    {u"search_chart", u"SearchAddr_regionDlg", VX_SCALE_REGION, 1000000, 1},
    {u"search_town", u"SearchAddr_townsDlg", VX_SCALE_TOWN, 500000, 2},
    {u"search_street", u"SearchAddr_streetDlg", VX_SCALE_STREET, 100000, 3},
    {u"search_building", u"SearchAddr_buildingDlg", VX_SCALE_BUILD, 30000, 4},
    {u"search_crossroad", u"SearchAddr_crossDlg", VX_SCALE_BUILD, 30000, 5},
};
enum StepIndex { kCountry, kChart, kTown, kStreet, kBuilding, kCross };

// Compares addresses, not contents, so a Step must be passed on by reference; a copy of a row
// would match no index.
bool IsStep(const Step& step, StepIndex index) { return &step == &kSteps[index]; }

// kAction is accepted from the town level up. From the country and chart pages it counts as a
// refusal, since level 1 gives no address to set as a finish.
bool Accepted(const Step& step, int result) {
  if (result == VXPropertyPage::kNext || result == VXPropertyPage::kDone) return true;
  return result == VXPropertyPage::kAction && step.res >= 2;
}

bool IsBack(const VXString& command) { return command == u"menu_back" || command == u"StdButtonBack"; }

// Holds the registered run in a function-local static; it is null until VxSetPoiNearAddressRun is
// called, and callers must test for that.
VxPoiNearAddressRun& PoiNearAddress() {
  static VxPoiNearAddressRun run = nullptr;
  return run;
}

// SetValues pairs these keys with its values by position, so both lists must change together.
const vxchar* const kValueKeys[] = {u"search_region_val", u"search_town_val",     u"search_town_type_val",
                                    u"search_street_val", u"search_building_val", u"search_crossroad_val"};

void SetString(const vxchar* key, const VXString& value) { GetLangManager()->AddString(key, value.c_str()); }

}  // namespace

// The layout name is also the stem of the step menus: ShowNothing and ShowLevel append "_country",
// "_town", "_street" or "_addr" to it.
VXAddrSearchDlg::VXAddrSearchDlg(void* parent, const vxchar* layout)
    : VXMenuChartCtrl(parent, 0, layout ? layout : u"SearchAddrPage"),
      m_strLayout(layout ? layout : u"SearchAddrPage") {}

const vxchar* VXAddrSearchDlg::GetResTypeName() const {
  static const vxchar* const kNames[] = {u"@coords",  u"@search_region_txt", u"@search_town_txt",
                                         u"@search_street_txt", u"@address", u"@search_crossroad_txt"};
  return m_Data.res >= 0 && m_Data.res <= 5 ? kNames[m_Data.res] : kNames[0];
}

// The level decides which titles are used, not whether they are empty: taking a new town leaves
// the former street title in m_Data. Level 2 gives "Town", level 3 "Town, Street", level 4 "Town,
// Street, 12".
VXString VXAddrSearchDlg::AddressLine() const {
  VXString line = m_Data.TownTitle;
  if (m_Data.res >= 3 && m_Data.res <= 5) line += VXString(u", ") + m_Data.StreetTitle;
  if (m_Data.res == 4 || m_Data.res == 5) line += VXString(u", ") + m_Data.StreetSubitemTitle;
  return line;
}

VxMapCatalog* VXAddrSearchDlg::Catalog() const {
  CVxCommand* controller = GetCommandProcessor();
  return controller ? controller->GetVxMapCatalog() : nullptr;
}

// Resumes from the address that OnClose left in the controller. The nearby request is cleared
// first because ProcessAddressSearch runs the same dialog object again, and an old request would
// start another POI search.
int VXAddrSearchDlg::OnInitDialog() {
  if (!VXMenuChartCtrl::OnInitDialog()) return 0;
  m_bSearchPoiNearby = false;
  CVxCommand* controller = GetCommandProcessor();
  const VXAddrSearchData* state = controller ? controller->GetAddrSearchData() : nullptr;
  if (state) m_Data = *state;
  if (!m_Data.ChartFileName.empty()) {
    VXSearchUtils::LoadSearch(&m_Search, m_Data.ChartFileName.c_str(), kTownIndex, Catalog());
    if (!m_Data.TownTitle.empty())
      VXSearchUtils::SetRegion4Search(&m_Search, m_Data.TownTitle.c_str(), m_Data.TownFlags);
    // The street index is loaded last, into the same m_Search, so that the building and crossroad
    // pages find it there when a street was already chosen.
    if (!m_Data.StreetTitle.empty() && m_Data.StreetNdx != -1) ReloadStreets();
  }
  ProcessSearchData();
  RefreshPage();
  MoveChartByNewData();
  return 1;
}

void VXAddrSearchDlg::ReloadStreets() {
  VXSearchUtils::LoadSearch(&m_Search, m_Data.ChartFileName.c_str(), kStreetIndex, Catalog());
}

void VXAddrSearchDlg::RefreshPage() { InitMenuPage(GetCurrentMenu()); }

// The marker is set again after a successful change of menu, so it stays at the address point on
// the new page.
int VXAddrSearchDlg::ChangeMenu(const vxchar* menuName) {
  const int changed = VXMenuChartCtrl::ChangeMenu(menuName);
  if (changed) SetMarker(&m_Data.point, false);
  return changed;
}

// Step commands and the dialog's own commands are matched without regard to case; what is left
// goes to the base class.
int VXAddrSearchDlg::Invoke(const vxchar* command) {
  const VXString name(command ? command : u"");
  for (const Step& step : kSteps)
    if (name.CompareNoCase(step.command) == 0) return RunStep(step);
  if (name.CompareNoCase(u"SearchRegionPage") == 0) return RunRegionPage(command);
  if (name.CompareNoCase(u"search_region_back") == 0) return LeaveRegionPage(true);
  if (name.CompareNoCase(u"search_region_next") == 0) return LeaveRegionPage(false);
  // The finish is set before OnCancel because ProcessFinish still needs this dialog's window and
  // address.
  if (name.CompareNoCase(u"search_action_finish") == 0) {
    ProcessFinish();
    OnCancel();
    return 1;
  }
  if (name.CompareNoCase(u"search_action_more") == 0) return RunActions();
  if (name.CompareNoCase(u"closedlg") == 0) return CloseDlg();
  const int result = VXMenuChartCtrl::Invoke(command);
  if (name == VXString(GetCurrentMenu())) PopPrevMenu();
  return result;
}

// The address is saved before the page opens, so that "search_region_back" can undo the steps
// taken on it.
int VXAddrSearchDlg::RunRegionPage(const vxchar* command) {
  SetString(u"SearchRegionPage_title", VXString(u"@SearchAddrRegionPage_title"));
  m_SavedData = m_Data;
  if (VXMenuChartCtrl::Invoke(command) == 1) {
    InitChartWnd();
    SetMarker(&m_Data.point, false);
  }
  return 1;
}

// Both ways out go through "menu_back" of the base class; they differ in whether the saved address
// comes back. It must be restored first, as ProcessSearchData fills the page from m_Data.
int VXAddrSearchDlg::LeaveRegionPage(bool restore) {
  if (restore) m_Data = m_SavedData;
  if (VXMenuChartCtrl::Invoke(u"menu_back") == 1) ProcessSearchData();
  InitChartWnd();
  SetMarker(&m_Data.point, false);
  return 1;
}

// The question is asked from the town level up, and not when the dialog just picks an address. The
// dialog closes whatever the answer is.
int VXAddrSearchDlg::CloseDlg() {
  if (!m_bPickOnly && m_Data.res >= 2 && m_Data.res <= 5) {
    CVxCommand* controller = GetCommandProcessor();
    const VXString question = GetTranslateString(u"@ask_set_finish_program");
    if (controller && controller->Say(question.c_str(), kAskYesNo) == kYes) ProcessFinish();
  }
  OnCancel();
  return 1;
}

int VXAddrSearchDlg::RunPage(VXPropertyPage& page) {
  page.DoModal();
  return page.GetPageResult();
}

// The town, street, building and crossroad pages all work on the one m_Search, so a page can leave
// another index loaded in it. Each row of kSteps needs a branch here: a step without one would
// leave page null at the Keyboard() call.
std::unique_ptr<VXPropertyPage> VXAddrSearchDlg::MakePage(const Step& step) {
  void* parent = GetHwnd();
  if (IsStep(step, kCountry) || IsStep(step, kChart)) {
    auto page = std::make_unique<VXChartPage>(step.layout, parent, nullptr);
    page->m_nMode = IsStep(step, kCountry) ? VXChartPage::kCountries : VXChartPage::kMaps;
    return page;
  }
  std::unique_ptr<VXPropertyPage> page;
  if (IsStep(step, kTown)) page = std::make_unique<VXCityPage>(step.layout, parent);
  if (IsStep(step, kStreet)) page = std::make_unique<VXStreetPage>(step.layout, parent);
  if (IsStep(step, kBuilding)) page = std::make_unique<VXBuildingPage>(step.layout, parent);
  if (IsStep(step, kCross)) page = std::make_unique<VXCrossPage>(step.layout, parent);
  page->Keyboard().SetPoiSearch(&m_Search);
  page->SetRowTemplate(u"SearchListElement_action");
  return page;
}

// Tells the page where to search. A town is looked for in the chosen map when a region title is
// known, otherwise by the country's file; the later steps start from the town title. RunStep skips
// this for the country page, which takes no input.
void VXAddrSearchDlg::FillInput(const Step& step, VXPropertyPageData& in) const {
  if (IsStep(step, kChart) || (IsStep(step, kTown) && m_Data.RegTitle.empty())) {
    in.nKind = IsStep(step, kChart) ? 1 : 2;
    in.Text0 = m_Data.CountryFileName;
    in.Text1 = m_Data.CountryTitle;
  } else if (IsStep(step, kTown)) {
    in.nKind = 1;
    in.nOption = 1;
    in.Text0 = m_Data.ChartFileName;
    in.Text1 = m_Data.ChartTitle;
  } else {
    in.nKind = 3;
    in.Text0 = m_Data.TownTitle;
  }
  if (IsStep(step, kStreet)) {
    in.Text2 = m_Data.ChartTitle.empty() ? m_Data.CountryTitle : m_Data.ChartTitle;
    in.nItemNdx = 1;
  }
  // Buildings and crossroads belong to a street, which is identified by its index rather than its
  // title.
  if (IsStep(step, kBuilding) || IsStep(step, kCross)) in.nItemNdx = m_Data.StreetNdx;
}

// Returns 0 when the page ended with kAction and the dialog is closing, otherwise 1. The record
// behind out is obtained from the page, so the page is kept alive until the output has been taken.
int VXAddrSearchDlg::RunStep(const Step& step) {
  std::unique_ptr<VXPropertyPage> page = MakePage(step);
  VXPropertyPageData in;
  if (!IsStep(step, kCountry)) {
    FillInput(step, in);
    page->SetData(&in);
  }
  const int result = RunPage(*page);
  const VXPropertyPageData* out = page->GetData();
  if (!Accepted(step, result) || out == nullptr) {
    AfterRefusedPage(step);
    return 1;
  }
  // A country chosen without a file of its own is not a complete choice: its title is kept and the
  // chart step follows at once. The call nests one level deep, as the chart step cannot enter this
  // branch.
  if (IsStep(step, kCountry) && out->nKind == 1 && out->Text0.empty()) {
    m_Data.CountryFileName.clear();
    m_Data.CountryTitle = out->Text1;
    return RunStep(kSteps[kChart]);
  }
  // When TakeOutput returns false it has already lowered the level itself, so the point, corners
  // and scale stay as they were.
  if (TakeOutput(step, *out)) {
    m_Data.point = out->point;
    m_Data.nw = out->nw;
    m_Data.se = out->se;
    m_Data.scale = StepScale(step);
    m_Data.res = step.res;
  }
  // The finish command closes the dialog, so the refresh below is skipped.
  if (result == VXPropertyPage::kAction) {
    Invoke(u"search_action_finish");
    return 0;
  }
  ProcessSearchData();
  RefreshPage();
  MoveChartByNewData();
  return 1;
}

// The town page works on the shared m_Search. When it is refused, the street index is loaded again
// for the street still chosen, so that the building and crossroad steps can go on.
void VXAddrSearchDlg::AfterRefusedPage(const Step& step) {
  RefreshPage();
  if (IsStep(step, kTown) && !m_Data.ChartFileName.empty() && !m_Data.StreetTitle.empty()) ReloadStreets();
}

// The view's named scale takes precedence; without a view the table's value serves, for example
// 500000 for a town.
int32_t VXAddrSearchDlg::StepScale(const Step& step) const {
  return m_pVXView ? int32_t(m_pVXView->GetNamedScale(step.level)) : step.fixedScale;
}

// Returns true when a choice was taken and RunStep should set the level and position. An empty
// choice clears its own field, drops to the level below and returns false: an emptied street, for
// example, gives level 2.
bool VXAddrSearchDlg::TakeOutput(const Step& step, const VXPropertyPageData& out) {
  VXAddrSearchData& d = m_Data;
  if (IsStep(step, kCountry) || IsStep(step, kChart)) {
    const bool country = IsStep(step, kCountry);
    // A country may come without a file, a chart may not.
    const bool chosen = out.nKind == 1 && (country || !out.Text0.empty());
    VXString& file = country ? d.CountryFileName : d.ChartFileName;
    if (!chosen) {
      file.clear();
      // Level 1 holds as long as the other of the two files is still known; with both empty the
      // address is back at 0.
      d.res = (country ? d.ChartFileName : d.CountryFileName).empty() ? 0 : 1;
      return false;
    }
    if (country) {
      d.CountryFileName = out.Text0;
      d.CountryTitle = out.Text1;
      // A new country makes the former chart and region wrong, so they go along with the town
      // cleared below.
      d.ChartFileName.clear();
      d.ChartTitle.clear();
      d.RegTitle.clear();
    } else {
      d.ChartFileName = out.Text0;
      d.ChartTitle = out.Text1;
      d.RegTitle = out.Text3;
    }
    d.TownTitle.clear();
    return true;
  }
  if (IsStep(step, kTown)) {
    if (out.Text0.empty()) {
      d.TownTitle.clear();
      d.TownFlags = 0;
      d.res = 1;
      return false;
    }
    TakeTown(out);
    return true;
  }
  if (IsStep(step, kStreet)) {
    if (out.Text0.empty()) {
      d.StreetTitle.clear();
      d.StreetNdx = -1;
      d.res = 2;
      return false;
    }
    d.StreetTitle = out.Text1;
    d.StreetNdx = out.nItemNdx;
    return true;
  }
  // Buildings and crossroads share this code and one title field; the level, 4 or 5, later tells
  // which of them it holds.
  if (out.Text3.empty()) {
    d.StreetSubitemTitle.clear();
    d.res = 3;
    return false;
  }
  d.StreetSubitemTitle = out.Text3;
  return true;
}

void VXAddrSearchDlg::TakeTown(const VXPropertyPageData& out) {
  m_Data.TownTitle = out.Text0;
  // Without a region the town was searched by country, so its map is known only now: the title
  // comes with the town and the path is looked up in the catalog by that title. If no path is
  // found, the former file name stays.
  if (m_Data.RegTitle.empty()) {
    m_Data.ChartTitle = out.Text2;
    CVxCommand* controller = GetCommandProcessor();
    VxMapCatalog* catalog = Catalog();
    const int map = controller && catalog ? controller->GetMapCtlgMapNdxByTitle(out.Text2.c_str()) : -1;
    const vxchar* path = map >= 0 ? catalog->GetMapPath(uint32_t(map)) : nullptr;
    if (path) m_Data.ChartFileName = path;
  }
  m_Data.TownFlags = out.nItemNdx;
}

// A scale of 0 or less means there is no position to go to, and the test also keeps a negative
// value from becoming a huge unsigned one.
void VXAddrSearchDlg::MoveChartByNewData() {
  Paint();
  if (m_Data.scale > 0) SetScaleAndPosition(unsigned(m_Data.scale), m_Data.point, m_Data.res != 1);
}

void VXAddrSearchDlg::Enable(const vxchar* command, bool on) {
  if (VXUIContext* context = GetLayoutManager()) context->EnableByInvoke(command, on);
}

// All six strings are written on every call, empty ones included, so no value of an earlier
// address stays on the page.
void VXAddrSearchDlg::SetValues(const VXString& region, const VXString& town, const VXString& townType,
                                const VXString& street, const VXString& building, const VXString& crossroad) {
  const VXString* values[] = {&region, &town, &townType, &street, &building, &crossroad};
  for (int i = 0; i < 6; ++i) SetString(kValueKeys[i], *values[i]);
}

void VXAddrSearchDlg::ShowNothing() {
  ChangeMenu((m_strLayout + u"_country").c_str());
  SetMarker(nullptr, false);
  const VXString none;
  SetString(u"search_country_val", none);
  SetString(u"search_chart_val", none);
  SetValues(none, none, VXString(u"@search_town_txt"), none, none, none);
  for (const vxchar* step : {u"search_town", u"search_street", u"search_building", u"search_crossroad"})
    Enable(step, false);
  ActivateActionButtons(false);
}

// Level 0 has its own display and returns early. For the others, country "A" and region "B" give
// the place "A, B"; if one is empty, the other stands alone.
void VXAddrSearchDlg::ProcessSearchData() {
  VXUIContext* context = GetLayoutManager();
  if (!CADMBaseDialog::m_RuleByKeys && context) context->UpdateFocus(nullptr);
  if (m_Data.res == 0) {
    ShowNothing();
    InitTexts();
    return;
  }
  SetMarker(&m_Data.point, false);
  const VXAddrSearchData& d = m_Data;
  // The country field stays empty for a country without a file, although its title still appears
  // in the place line.
  SetString(u"search_country_val", d.CountryFileName.empty() ? VXString() : d.CountryTitle);
  SetString(u"search_chart_val", d.RegTitle);
  VXString place = d.CountryTitle;
  if (!d.RegTitle.empty()) place = d.CountryTitle.empty() ? d.RegTitle : d.CountryTitle + u", " + d.RegTitle;
  ShowLevel(place);
  InitTexts();
}

void VXAddrSearchDlg::ShowLevel(const VXString& place) {
  VXAddrSearchData* d = &m_Data;
  VxMapCatalog* catalog = Catalog();
  const VXString none;
  // Level 1 can skip the town: a separated chart with streets opens the street menu directly,
  // which takes precedence over the town menu. With neither towns nor streets the current menu
  // stays.
  if (d->res == 1) {
    const bool towns = VXSearchUtils::HasTowns(&m_Search, d, catalog) != 0;
    const bool streets = VXSearchUtils::IsSeparatedChart(d, catalog) && VXSearchUtils::HasStreets(&m_Search, d, catalog);
    if (streets) ChangeMenu((m_strLayout + u"_street").c_str());
    if (!streets && towns) ChangeMenu((m_strLayout + u"_town").c_str());
    Enable(u"search_town", towns);
    Enable(u"search_street", streets);
    Enable(u"search_building", false);
    Enable(u"search_crossroad", false);
    SetValues(place, none, VXString(u"@search_town_txt"), none, none, none);
    ActivateActionButtons(false);
    return;
  }
  Enable(u"search_town", true);
  ActivateActionButtons(true);
  if (d->res == 2) {
    const bool streets = VXSearchUtils::HasStreets(&m_Search, d, catalog) != 0;
    if (streets) ChangeMenu((m_strLayout + u"_street").c_str());
    Enable(u"search_street", streets);
    Enable(u"search_building", false);
    Enable(u"search_crossroad", false);
    SetValues(place, d->TownTitle, d->ChartTitle, none, none, none);
    return;
  }
  int buildings = 0, crosses = 0;
  VXSearchUtils::HasBuildingsAndCrossroads(&m_Search, d, &buildings, &crosses);
  // The menu changes at level 3 only; at 4 and 5 the user has already chosen from it.
  if (d->res == 3 && (buildings || crosses)) ChangeMenu((m_strLayout + u"_addr").c_str());
  Enable(u"search_street", true);
  Enable(u"search_building", buildings != 0);
  Enable(u"search_crossroad", crosses != 0);
  SetValues(place, d->TownTitle, d->ChartTitle, d->StreetTitle, d->res == 4 ? d->StreetSubitemTitle : none,
            d->res == 5 ? d->StreetSubitemTitle : none);
}

// The kValid flag is required, because the action page refuses a record without it. The item index
// is left to the caller: -1 for the actions page, the street index for the finish.
void VXAddrSearchDlg::FillAction(VXPropertyPageDataAction& data, int32_t itemNdx) const {
  data.nFlags = VXPropertyPageDataAction::kValid;
  data.nKind = 1;
  data.Text0 = AddressLine();
  data.Text3 = GetTranslateString(GetResTypeName()).Left(int(kTypeChars));
  data.nItemNdx = itemNdx;
  data.point = m_Data.point;
  data.nw = m_Data.nw;
  data.se = m_Data.se;
}

int VXAddrSearchDlg::RunActions() {
  VXActionInfoPage page(u"ActionsDlg", GetHwnd());
  VXPropertyPageDataAction data;
  FillAction(data, -1);
  data.Text4 = m_Data.CountryTitle;
  data.Text5 = m_Data.RegTitle;
  data.Text6 = m_Data.TownTitle;
  // Street and house are passed by level, so leftovers of an earlier address stay out. A crossroad
  // (5) fills no Text8, since it is not a house number.
  if (m_Data.res >= 3 && m_Data.res <= 5) data.Text7 = m_Data.StreetTitle;
  if (m_Data.res == 4) data.Text8 = m_Data.StreetSubitemTitle;
  page.SetData(&data);
  // The buttons are disabled while the actions page is open. They are enabled again below if the
  // dialog goes on, but not on the path that closes it.
  ActivateActionButtons(false);
  Enable(u"zoomin_simple_action", false);
  Enable(u"zoomout_simple_action", false);
  DrawChartWndByDetails(VX_DRAW_FAST);
  const int result = RunPage(page);
  if (result == VXPropertyPage::kNext || result == VXPropertyPage::kDone) {
    if (page.SearchAroundRequested()) m_bSearchPoiNearby = true;
    OnCancel();
    return 1;
  }
  RefreshPage();
  ActivateActionButtons(true);
  Enable(u"zoomin_simple_action", true);
  Enable(u"zoomout_simple_action", true);
  return 1;
}

// The page is not shown; it serves to carry the record to the same finish command the actions page
// uses.
void VXAddrSearchDlg::ProcessFinish() {
  VXActionPage page(u"ActionsDlg", GetHwnd());
  VXPropertyPageDataAction data;
  FillAction(data, m_Data.StreetNdx);
  page.SetData(&data);
  page.OnCmdSetFinish();
}

// Stores the address however the dialog was left. Both the next opening and the POI search near
// the address read it from the controller.
int VXAddrSearchDlg::OnClose() {
  if (CVxCommand* controller = GetCommandProcessor()) {
    controller->SetAddrSearchData(&m_Data);
    controller->SetSettingsChanged(true);
  }
  return VXMenuChartCtrl::OnClose();
}

// Returns 0 with poi untouched when there is no address. A building "12" in "Main St" (level 4)
// gives Where "Main St, 12" and iDist 1000; a town gives its title and 10000. The radius is
// indexed by level.
int CopyAddrData2POIData(VXPOISearchData* poi, VXAddrSearchData* addr) {
  if (poi == nullptr || addr == nullptr || addr->res == 0) return 0;
  poi->point = addr->point;
  poi->nw = addr->nw;
  poi->se = addr->se;
  poi->scale = addr->scale;
  poi->ChartFileName = addr->ChartFileName;
  poi->ChartTitle = addr->ChartTitle;
  poi->res = 3;
  const int32_t level = addr->res;
  if (level == 1) poi->Where = addr->RegTitle.empty() ? addr->CountryTitle : addr->RegTitle;
  if (level == 2) poi->Where = addr->TownTitle;
  if (level == 3) poi->Where = addr->StreetTitle;
  if (level == 4 || level == 5) poi->Where = addr->StreetTitle + u", " + addr->StreetSubitemTitle;
  static const int32_t kRadius[] = {-1, -1, 10000, 3000, 1000, 1000};
  if (level >= 1 && level <= 5) poi->iDist = kRadius[level];
  return 1;
}

void VxSetPoiNearAddressRun(VxPoiNearAddressRun run) { PoiNearAddress() = run; }

namespace {

// The POI search around the address the dialog left in the controller;
// true when it was left with Back.
const VXPOISearchData kNoPoiState;

// A false result ends the loop in ProcessAddressSearch, also when no run is registered or no
// address is stored. After Back the POI state is blanked, so this address does not carry over to a
// later POI search.
bool SearchPoisNearAddress(void* parent, VxView* view) {
  CVxCommand* controller = GetCommandProcessor();
  VXPOISearchData poi;
  if (PoiNearAddress() == nullptr || !CopyAddrData2POIData(&poi, controller->GetAddrSearchData())) return false;
  controller->SetPOISearchData(&poi);
  if (!PoiNearAddress()(parent, view)) return false;
  controller->SetPOISearchData(&kNoPoiState);
  return true;
}

}  // namespace

// Returns 0 when there is no usable view or the user left with Back, otherwise 1.
int ProcessAddressSearch(void* parent, bool /*finishMode*/) {
  CAndroidCommand* controller = VxMainController();
  VxNaviView* view = controller ? controller->NaviView() : nullptr;
  if (view == nullptr) return 0;
  VXAddrSearchDlg dialog(parent, u"SearchAddrPage");
  VxSearchView scope(view);
  if (!VXMenuChartCtrl::InitVXView(view)) return 0;
  // scope is a local object, so the pointer to it must be reset before returning; every way out of
  // the loop reaches that reset.
  VXSearchUtils::SetSearchView(&scope);
  int result = 1;
  for (;;) {
    dialog.SetVXView(view);
    dialog.DoModal();
    if (IsBack(dialog.GetCommand())) {
      result = 0;
      break;
    }
    // The dialog opens again only when the POI search was requested and then left with Back.
    if (!dialog.m_bSearchPoiNearby || !SearchPoisNearAddress(parent, view)) break;
  }
  VXSearchUtils::SetSearchView(nullptr);
  return result;
}

void VxRegisterAddressSearch() { VxDialogRunTable().addressSearch = &ProcessAddressSearch; }
