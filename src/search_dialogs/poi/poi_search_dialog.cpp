// VXPOISearchDlg: the state taken from and handed back to the controller,
// the live radius, the stage's page and texts, the POI page's input, the
// command table; ProcessPOISearch's loop through the address step.
#include "search_dialogs/poi/poi_search_dialog.h"

#include "controller/main_command.h"
#include "controller/search_data/search_utils.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/search_keyboard/multi_map_search.h"
#include "mapdata/catalog/catalog_coverage.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_view.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "search_dialogs/poi/poi_pages.h"

// Null counts as an answer of 0 in AddressPass: without a registered run the stored state is
// emptied and the wizard opens again.
VxPOISearchAddressRun ProcessPOISearchAddress = nullptr;

namespace {

constexpr double kDegPerRad = 57.29577951308232;
// Around a point the chart follows, the place is shown at this scale.
constexpr int32_t kAroundScale = 1000000;
// VXPoiPage's kMapPoint (1) and kCategory (8) together; kByUsage (16) stays out.
constexpr uint32_t kPoiPageKind = 9;
const vxchar kDefaultLayout[] = u"SearchPOIPage";
// The untranslated place key. While Where still holds it, ShowStage shows the chart's title
// instead.
const vxchar kChartPlace[] = u"search_by_chart";

// Null when the command processor is no CMainCommand; callers must expect that.
VxNaviView* NaviView() {
  auto* controller = dynamic_cast<CMainCommand*>(GetCommandProcessor());
  return controller ? controller->NaviView() : nullptr;
}

bool IsBackCommand(const VXString& command) { return command == u"menu_back" || command == u"StdButtonBack"; }

// The region's map wins over the country's. The result is a reference into data and is empty when
// neither has been chosen.
const VXString& MapFileOf(const VXPOISearchData& data) {
  return data.ChartFileName.empty() ? data.CountryFileName : data.ChartFileName;
}

// Stores the value as the language string of that id; callers run InitTexts once after their batch
// of calls.
void SetText(const vxchar* id, const VXString& value) { GetLangManager()->AddString(id, value.c_str()); }

// Stages 1 to 3 share one page. With the default layout, kAround gives "SearchPOIPage_what" and
// kCategory "SearchPOIPage_category". kNothing is not asked for here, since ProcessSearchData
// names its "_where" page itself.
const vxchar* StageSuffix(int32_t stage) {
  return stage == VXPOISearchDlg::kPoi ? u"_poi" : stage == VXPOISearchDlg::kCategory ? u"_category" : u"_what";
}

// Country and region, each only with its file, joined by ", ".
VXString ComposedPlace(const VXPOISearchData& d) {
  const VXString country = d.CountryFileName.empty() ? VXString() : d.CountryTitle;
  const VXString region = d.ChartFileName.empty() ? VXString() : d.RegTitle;
  if (country.empty() || region.empty()) return country + region;
  return country + u", " + region;
}

}  // namespace

// m_strLayout is the prefix of all stage page names, so an empty name falls back to the default
// just as a null one does.
VXPOISearchDlg::VXPOISearchDlg(void* parent, const vxchar* pageName)
    : VXMenuChartCtrl(parent, 0, pageName ? pageName : kDefaultLayout),
      m_strLayout(pageName && *pageName ? pageName : kDefaultLayout) {
  CLangManager* lm = GetLangManager();
  lm->GetString(m_szMeters, kUnitChars, u"@distance_M", 0, nullptr);
  lm->GetString(m_szKilometers, kUnitChars, u"@distance_KM", 0, nullptr);
}

// RouteSearch creates the multi-map search on first need and the dialog owns it; it is still null
// when no route search ran.
VXPOISearchDlg::~VXPOISearchDlg() { delete m_pMultSearch; }

int VXPOISearchDlg::OnInitDialog() {
  const int result = VXMenuChartCtrl::OnInitDialog();
  if (!result) return result;
  // ProcessPOISearch runs this same object again after the address step; a flag left set would
  // send its loop there once more.
  m_bNeedAddress = false;
  CVxCommand* commands = GetCommandProcessor();
  // Without a stored state, m_Data keeps what it held.
  if (const VXPOISearchData* stored = commands->GetPOISearchData()) m_Data = *stored;
  const VXString& file = MapFileOf(m_Data);
  // The index has to be loaded before ProcessSearchData, because a restored kPoi stage hands
  // m_Search to ShowPoiOnChart.
  if (!file.empty())
    VXSearchUtils::LoadSearch(&m_Search, file.c_str(), static_cast<VX_MAP_PROPERTY>(m_Data.resName),
                              commands->GetVxMapCatalog());
  // Around a point, the chart's present position replaces the stored one. The scale read with it
  // is dropped in favour of the fixed one.
  if (m_Data.bSearchByWhere) {
    unsigned scale = 0;
    GetScaleAndPosition(&scale, &m_Data.point);
    m_Data.scale = kAroundScale;
  }
  ProcessSearchData();
  // With nothing chosen there is no place to go to, so the chart stays where it is.
  if (m_Data.res != kNothing) MoveChartByNewData();
  return result;
}

int VXPOISearchDlg::OnClose() {
  CVxCommand* commands = GetCommandProcessor();
  // The next OnInitDialog reads this copy back, and AddressPass checks its stage between two runs.
  commands->SetPOISearchData(&m_Data);
  commands->SetSettingsChanged(true);
  return VXMenuChartCtrl::OnClose();
}

void VXPOISearchDlg::MoveChartByNewData() {
  // Painting comes first, so that a live radius is measured on the chart as it stood before the
  // move.
  OnPaint();
  SetScaleAndPosition(static_cast<unsigned>(m_Data.scale), m_Data.point, false);
}

int VXPOISearchDlg::OnPaint() {
  int metres = 0;
  // Texts are rebuilt only when the measured radius differs from the last one, so ordinary
  // repaints skip the work. ShowStage sets iDist to -1 to force a rebuild.
  if (IsMarkerOnCenter() && GetDist2SearchInMeters(&metres) && metres != m_Data.iDist) {
    m_Data.iDist = metres;
    SetText(u"search_where_val", LiveRadiusText(m_Data.Where, metres, m_szMeters, m_szKilometers));
    InitTexts();
  }
  return VXMenuChartCtrl::OnPaint();
}

// Values are cut off, not rounded: 987 gives "980 m", 2750 gives "2.7 km" and 12999 gives "12 km"
// (with the unit texts m and km). The tenth comes from 2750 * 0.01 = 27, modulo 10.
VXString VXPOISearchDlg::LiveRadiusText(const VXString& where, int metres, const vxchar* m, const vxchar* km) {
  VXString text;
  if (metres < 1000)
    text.Format(u"%s (%d %s)", where.c_str(), metres / 10 * 10, m);
  else if (metres < 10000)
    text.Format(u"%s (%d.%d %s)", where.c_str(), static_cast<int>(metres * 0.001),
                static_cast<int>(metres * 0.01) % 10, km);
  else
    text.Format(u"%s (%d %s)", where.c_str(), metres / 1000, km);
  return text;
}

void VXPOISearchDlg::ProcessSearchData() {
  VXUIContext* context = GetLayoutManager();
  if (context) context->SetFocus(di::IntrusivePtr<VXWindow>());
  if (m_Data.res == kNothing) {
    ChangeMenu((m_strLayout + u"_where").c_str());
    SetMarker(nullptr, false);
    // These texts live in the language manager, not in the page, so those of an earlier choice
    // would show again unless blanked.
    for (const vxchar* id : {u"search_where_val", u"search_poi_cat_val", u"search_poi_val", u"search_poi_info_txt",
                             u"search_poi_attr1_img", u"search_poi_attr1_val", u"search_poi_attr2_img",
                             u"search_poi_attr2_val"})
      SetText(id, VXString());
    // The later steps stay disabled until a place is chosen; ShowStage enables them again.
    if (context)
      for (const vxchar* step : {u"search_poi_cat", u"search_poi", u"search_poi_info"})
        context->EnableByInvoke(step, false);
    ActivateActionButtons(false);
    InitTexts();
    return;
  }
  // The stage's page first: a page switch binds the chart anew and would
  // drop a marker set before it.
  if (m_Data.res >= kPlace && m_Data.res <= kPoi) ChangeMenu((m_strLayout + StageSuffix(m_Data.res)).c_str());
  SetMarker(&m_Data.point, m_Data.bSearchByWhere);
  SetText(u"search_country_val", m_Data.CountryFileName.empty() ? VXString() : m_Data.CountryTitle);
  SetText(u"search_chart_val", m_Data.ChartFileName.empty() ? VXString() : m_Data.RegTitle);
  // With both titles empty, Where keeps the text the place step gave it. Otherwise it is rebuilt
  // from the titles whose files are set.
  if (!m_Data.RegTitle.empty() || !m_Data.CountryTitle.empty()) m_Data.Where = ComposedPlace(m_Data);
  ShowStage();
  InitTexts();
}

void VXPOISearchDlg::ShowStage() {
  const int32_t stage = m_Data.res;
  if (stage < kPlace || stage > kPoi) return;
  const bool poi = stage == kPoi;
  if (stage <= kAround) {
    // No measured radius equals -1, so the next OnPaint with the marker on the centre replaces the
    // plain place text set below with the one carrying the radius.
    if (m_Data.bSearchByWhere) m_Data.iDist = -1;
    const bool chart = m_Data.Where == kChartPlace && !m_Data.ChartTitle.empty();
    SetText(u"search_where_val", chart ? m_Data.ChartTitle : m_Data.Where);
  } else {
    SetText(u"search_where_val", m_Data.Where);
  }
  // Texts of stages not yet reached are written as empty, so stepping back from a POI to its
  // category also removes the POI's name and attribute lines.
  SetText(u"search_poi_cat_val", stage >= kCategory ? m_Data.CatTitle : VXString());
  SetText(u"search_poi_val", poi ? m_Data.PoiTitle : VXString());
  SetText(u"search_poi_info_txt", VXString(poi ? u"@search_poi_show_info_txt" : u""));
  SetText(u"search_poi_attr1_img", poi ? m_Data.Attr1Img : VXString());
  SetText(u"search_poi_attr1_val", poi ? m_Data.Attr1Val : VXString());
  SetText(u"search_poi_attr2_img", poi ? m_Data.Attr2Img : VXString());
  SetText(u"search_poi_attr2_val", poi ? m_Data.Attr2Val : VXString());
  if (VXUIContext* context = GetLayoutManager()) {
    context->EnableByInvoke(u"search_poi_cat", true);
    context->EnableByInvoke(u"search_poi", true);
    context->EnableByInvoke(u"search_poi_info", poi);
  }
  ActivateActionButtons(poi);
  if (poi) {
    CVxCommand* commands = GetCommandProcessor();
    VXSearchUtils::ShowPoiOnChart(&m_Search, &m_Data, commands->GetVxMapCatalog());
  }
}

// Starts from the stored state. If the marker follows the chart's centre, the live point, radius
// and map then replace the stored ones. RunCurPOISearch and ShowAllPOI both take their input from
// here.
void VXPOISearchDlg::FillSearchData(VXPropertyPageData& data) {
  data.nKind = kPoiPageKind;
  data.Text0 = MapFileOf(m_Data);
  data.Text1 = m_Data.ChartTitle;
  data.Text3 = m_Data.CatName;
  data.nItemNdx = m_Data.nCat;
  data.nPoiRes = m_Data.resName;
  data.nw = m_Data.nw;
  data.se = m_Data.se;
  data.nOption = 1;
  const bool follows = IsMarkerOnCenter();
  int metres = 0;
  // The fallback can be -1 after ShowStage; ShowAllPOI treats anything below 1 as no radius.
  data.nDist = follows && GetDist2SearchInMeters(&metres) ? metres : m_Data.iDist;
  jFL centre{0, 0};
  if (!follows || !GetCenterPoint(&centre)) {
    data.point = m_Data.point;
    return;
  }
  data.point = centre;
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  if (catalog == nullptr) return;
  const GEO_POINT degrees{centre.lat * kDegPerRad, centre.lon * kDegPerRad};
  // The chart may have been moved onto another map since the place was chosen, so the map is
  // looked up under the centre. A negative answer keeps the chosen map but the live point.
  const int map = VxMapCoverage(catalog).PickUpForOnePoint(&degrees);
  if (map < 0) return;
  const vxchar* path = catalog->GetMapPath(static_cast<uint32_t>(map));
  const vxchar* name = catalog->GetMapName(static_cast<uint32_t>(map));
  data.Text0 = path ? path : u"";
  data.Text1 = name ? name : u"";
}

int VXPOISearchDlg::Invoke(const vxchar* command) {
  const VXString name(command ? command : u"");
  // Steps without arguments, matched regardless of case. A new one needs only a row here, and its
  // name is then recorded as the result command.
  const struct {
    const vxchar* name;
    int (VXPOISearchDlg::*run)();
  } kSteps[] = {
      {u"SearchWherePage", &VXPOISearchDlg::OnWhere},         {u"search_chart", &VXPOISearchDlg::OnChart},
      {u"search_poi_cat", &VXPOISearchDlg::OnCategory},       {u"search_poi", &VXPOISearchDlg::OnAllCategories},
      {u"search_poi_info", &VXPOISearchDlg::OnPoiInfo},       {u"search_action_more", &VXPOISearchDlg::OnActionMore},
      {u"closedlg", &VXPOISearchDlg::OnCloseAsked},
  };
  for (const auto& step : kSteps) {
    if (name.CompareNoCase(step.name) != 0) continue;
    // The command the wizard ends with is the last one it took.
    m_resultCommand = name;
    return (this->*step.run)();
  }
  // The region commands need an argument and leave m_resultCommand alone, so they stand outside
  // the table.
  if (name.CompareNoCase(u"SearchRegionPage") == 0) return OnRegionPage(command);
  if (name.CompareNoCase(u"search_region_back") == 0) return OnRegionLeft(true);
  if (name.CompareNoCase(u"search_region_next") == 0) return OnRegionLeft(false);
  if (name.CompareNoCase(u"search_action_finish") == 0) {
    m_resultCommand = name;
    // The finish is set from m_Data before the wizard closes. RunCurPOISearch also comes this way
    // when its page ends with an action.
    ProcessFinish();
    CloseWizard();
    return 1;
  }
  const int result = VXMenuChartCtrl::Invoke(command);
  // m_currentMenu is compared after the base has run, so a menu that the command itself made
  // current counts too.
  if (name == m_currentMenu) PopPrevMenu();
  return result;
}

// A view that cannot be bound also gives 1. m_bNeedAddress is not looked at, so a request for an
// address simply ends this run.
int ProcessPOISearchDlg(void* parent) {
  VxNaviView* view = NaviView();
  VXPOISearchDlg dlg(parent, kDefaultLayout);
  if (!VXMenuChartCtrl::InitVXView(view)) return 1;
  dlg.SetVXView(view);
  dlg.DoModal();
  return VXString(dlg.GetCommand()) == u"menu_back" ? 0 : 1;
}

namespace {

// One pass after the wizard asked for an address: 0 go on with the wizard,
// else the search's result plus one.
int AddressPass(void* parent, VxView* view) {
  CVxCommand* commands = GetCommandProcessor();
  const VXPOISearchData* stored = commands->GetPOISearchData();
  // OnWhere leaves the stage at kPlace when it asks for an address. Any other stored state ends
  // the search: 2 less one is result 1.
  if (stored == nullptr || stored->res != VXPOISearchDlg::kPlace) return 2;
  const int address = ProcessPOISearchAddress ? ProcessPOISearchAddress(parent, view) : 0;
  if (address == 2) return 2;
  // After Back, a newly built state replaces the half-made address choice. An answer of 1 has
  // already stored its own state, which must be kept.
  if (address == 0) {
    const VXPOISearchData fresh;
    commands->SetPOISearchData(&fresh);
  }
  return 0;
}

}  // namespace

int ProcessPOISearch(void* parent, bool) {
  VxNaviView* navi = NaviView();
  VXPOISearchDlg dlg(parent, kDefaultLayout);
  if (navi == nullptr) return 0;
  VxSearchView guard(navi);
  if (!VXMenuChartCtrl::InitVXView(navi)) return 0;
  // The guard is a local object whose pointer is handed out here, so every way out of the loop
  // must pass the reset below; a return inside it would leave the pointer dangling.
  VXSearchUtils::SetSearchView(&guard);
  int result = 1;
  for (;;) {
    dlg.SetVXView(navi);
    dlg.DoModal();
    // Back is tested before the address flag and ends the search with 0.
    if (IsBackCommand(dlg.GetCommand())) {
      result = 0;
      break;
    }
    if (!dlg.m_bNeedAddress) break;
    const int pass = AddressPass(parent, navi);
    if (pass != 0) {
      result = pass - 1;
      break;
    }
  }
  VXSearchUtils::SetSearchView(nullptr);
  return result;
}

void VxRegisterPoiSearchDialog() {
  VxDialogRunTable().poiSearch = [](void* parent, bool finish) { return ProcessPOISearch(parent, finish); };
}
