// VXPOISearchDlg's steps: the place dialog, the region page, the map list,
// the category dialog, the POI page over the index or along the route with
// the chosen POI's address and phones, all POIs of a category as markers,
// the finish, the information dialog and the action page.
#include <algorithm>

#include "controller/main_command.h"
#include "controller/search_data/search_utils.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/search_keyboard/multi_map_search.h"
#include "gui/search_keyboard/poi_search_source.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "platform/command_interface.h"
#include "resources/object_dictionary.h"
#include "gui/menus/menu_page.h"
#include "search_dialogs/actions/action_pages.h"
#include "search_dialogs/address/chart_select_dialog.h"
#include "search_dialogs/poi/poi_category_dialog.h"
#include "search_dialogs/poi/poi_info_dialog.h"
#include "search_dialogs/poi/poi_pages.h"
#include "search_dialogs/poi/poi_search_dialog.h"
#include "search_dialogs/poi/search_where_dialog.h"

namespace {

// The index works in degrees and the chart in radians: ShowAllPOI divides by this on the way in
// and multiplies on the way out.
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr int kSayPlain = 0, kSayYesNo = 4, kYes = 6;
// The chart's scales for a chosen map and a chosen POI, and without a view.
constexpr int32_t kMapNamedScale = 3, kPoiNamedScale = 0;
constexpr int32_t kMapScale = 1000000, kPoiScale = 30000;
constexpr int32_t kAllCategoriesRes = 66;
// The side masks of the along-route search: traffic on the right keeps
// the right side (bit 0), on the left the other.
constexpr uint32_t kBothSides = 3, kRightSide = 1, kLeftSide = 2;
// Results past this count get no marker, and the frame then covers only those shown.
constexpr unsigned kMostMarkers = 129;
// The frame of all markers is widened by this on every side (degrees).
constexpr double kFrameMargin = 0.002;
constexpr uint32_t kFinishKind = 1, kActionKind = 3;

VXString Lang(const VXString& key) { return GetLangManager()->GetString(key.c_str()); }

CMainCommand* Controller() { return dynamic_cast<CMainCommand*>(GetCommandProcessor()); }

// Any link of the chain may be missing; the null that results makes RouteSearch give up the
// along-route mode.
CRouteManager* NaviRouteManager() {
  CMainCommand* controller = Controller();
  VxNaviView* view = controller ? controller->NaviView() : nullptr;
  return view ? view->GetRouteManager() : nullptr;
}

// The answer is dropped here; OnCloseAsked needs it and calls the command processor itself.
void Say(const vxchar* key, int style) { GetCommandProcessor()->Say(Lang(key).c_str(), static_cast<unsigned>(style)); }

int32_t ChartScale(const VXChartWnd* chart, int32_t named, int32_t fallback) {
  VxView* view = chart ? chart->GetView() : nullptr;
  return view ? static_cast<int32_t>(view->GetNamedScale(static_cast<VX_NAMED_SCALES>(named))) : fallback;
}

}  // namespace

int VXPOISearchDlg::OnWhere() {
  VXSearchWhereDlg dlg(VXString(u"SearchWhereDlg"), GetHwnd());
  unsigned scale = 0;
  GetScaleAndPosition(&scale, &dlg.m_data.centerPoint);
  dlg.m_data.curScale = static_cast<int32_t>(scale);
  // The place dialog gets both route ends to offer as places; an end that is not set leaves the
  // dialog's own default.
  if (jRouteSet* route = GetCommandProcessor()->GetVxRouteSet()) {
    if (const jFL* finish = route->GetFinish()) dlg.m_data.finishPoint = *finish;
    if (const jFL* start = route->GetStart()) dlg.m_data.startPoint = *start;
  }
  dlg.DoModal();
  // Cancelling leaves m_Data untouched.
  if (!dlg.IsOk()) return 1;
  const VXSearchWhereData& place = dlg.m_data;
  // Confirming without a place takes the wizard back to its first page.
  if (place.Where.empty()) {
    m_Data.Where.clear();
    m_Data.res = kNothing;
  } else {
    m_Data.res = kPlace;
    m_Data.nw = place.nw;
    m_Data.se = place.se;
    m_Data.point = place.point;
    m_Data.scale = place.scale;
    m_Data.iDist = place.iDist;
    m_Data.Where = place.Where;
    m_Data.ChartFileName = place.ChartFileName;
    m_Data.ChartTitle = place.ChartTitle;
    m_Data.bSearchByWhere = false;
    m_Data.bSearchByRoute = 0;
    // OnChart sets the stage and refreshes page and chart itself, so the common ending below is
    // skipped.
    if (place.Where == u"search_by_chart") {
      OnChart();
      return 0;
    }
    // The stage must stay at kPlace here, since AddressPass accepts no other. The wizard closes,
    // and ProcessPOISearch runs the address step and then opens it again.
    if (place.Where == u"search_by_addr") {
      m_bNeedAddress = true;
      CloseWizard();
      return 1;
    }
    // Only these two places search around a point; the flag also decides how the marker is set and
    // whether the radius is live.
    const bool around = place.Where == u"search_by_near" || place.Where == u"search_by_finish";
    if (around) m_Data.res = kAround;
    m_Data.bSearchByWhere = around;
    // RouteSearch reads 1 as both sides of the road and 2 as the side traffic drives on; 0 means
    // no route search.
    m_Data.bSearchByRoute = place.Where == u"search_by_route" ? 1 : place.Where == u"search_by_route_right" ? 2 : 0;
    // The key becomes display text through its "@" entry: search_by_near is looked up as
    // "@search_by_near".
    m_Data.Where = Lang(VXString(u"@") + place.Where);
  }
  ProcessSearchData();
  MoveChartByNewData();
  return 1;
}

int VXPOISearchDlg::OnRegionPage(const vxchar* command) {
  GetLangManager()->AddString(u"SearchRegionPage_title", u"@SearchPoiRegionPage_title");
  // The copy is made before the region page can change m_Data; OnRegionLeft(true) puts it back.
  m_SavedData = m_Data;
  if (VXMenuChartCtrl::Invoke(command) == 1) {
    InitChartWnd();
    // Binding the chart window drops a marker set earlier, so the marker follows InitChartWnd.
    SetMarker(&m_Data.point, false);
  }
  return 0;
}

int VXPOISearchDlg::OnRegionLeft(bool restore) {
  // Back undoes what was chosen on the region page and Next keeps it; both then leave through the
  // same "menu_back".
  if (restore) m_Data = m_SavedData;
  if (VXMenuChartCtrl::Invoke(u"menu_back") == 1) {
    ProcessSearchData();
    InitChartWnd();
    SetMarker(&m_Data.point, false);
  }
  return 0;
}

int VXPOISearchDlg::OnChart() {
  VXChartSelDlg dlg(VXString(u"SearchPOI_regionDlg"), GetHwnd());
  dlg.m_strPreselPath = m_Data.ChartFileName;
  dlg.DoModal();
  const bool taken = dlg.IsChanged();
  const VXPropertyPageData& chosen = dlg.m_Result;
  // Opening the map list ends a search around a point, even when no map is taken.
  m_Data.bSearchByWhere = false;
  // Without a new map the old one is dropped too. A chosen country still serves as the map stage;
  // without one the wizard starts over.
  if (!taken) {
    m_Data.ChartFileName.clear();
    m_Data.res = m_Data.CountryFileName.empty() ? kNothing : kMap;
  } else {
    m_Data.point = chosen.point;
    m_Data.ChartFileName = chosen.Text0;
    m_Data.ChartTitle = m_Data.Where = chosen.Text1;
    m_Data.nw = chosen.nw;
    m_Data.se = chosen.se;
    // The scale comes from the chart's view if there is one, else from the fixed fallback.
    m_Data.scale = ChartScale(GetChartWnd(), kMapNamedScale, kMapScale);
    m_Data.res = kMap;
  }
  ProcessSearchData();
  MoveChartByNewData();
  return 1;
}

void VXPOISearchDlg::CategoryDropped() { m_Data.res = m_Data.bSearchByWhere ? kAround : kPlace; }

int VXPOISearchDlg::OnCategory() {
  VXSearchPOICatData chosen;
  bool ok = false;
  {
    // The dialog lives in its own block, so it is gone before the result page opens; only its
    // answer is copied out.
    VXPOICatDlg dlg(VXString(u"SearchPOI_catDlg"), GetHwnd(), false);
    dlg.m_pSearch = &m_Search;
    dlg.m_strMapFile = m_Data.ChartFileName.empty() ? m_Data.CountryFileName : m_Data.ChartFileName;
    dlg.DoModal();
    ok = dlg.IsOk();
    chosen = dlg.GetResult();
  }
  // Cancelling here also ends the alternation between category dialog and result page that
  // RunCurPOISearch(true) keeps up.
  if (!ok) {
    m_Data.CatTitle.clear();
    CategoryDropped();
    return 1;
  }
  // Confirmed without a category: the stage stays as it was and only the display is refreshed.
  if (chosen.acronym.empty()) {
    m_Data.CatTitle.clear();
  } else {
    m_Data.nCat = chosen.index;
    m_Data.CatTitle = chosen.title;
    m_Data.CatName = chosen.acronym;
    m_Data.resName = chosen.res;
    m_Data.res = kCategory;
    if (chosen.showAll) {
      // ShowAllPOI reads the category from m_Data, so the fields above must be set first. On
      // success the wizard closes to leave the markers in view on the main map.
      if (ShowAllPOI()) {
        CloseWizard();
        return 1;
      }
      Say(u"@say_no_objects_found", kSayPlain);
      m_Data.CatTitle.clear();
      CategoryDropped();
      return 1;
    }
    // With true, leaving the result page without a choice calls OnCategory again from inside this
    // call, so each round nests one level deeper.
    RunCurPOISearch(true);
  }
  ProcessSearchData();
  // Around a point the chart's centre is the place searched, so it is repainted, which renews the
  // live radius, and not moved.
  if (m_Data.res == kAround)
    OnPaint();
  else
    MoveChartByNewData();
  return 1;
}

int VXPOISearchDlg::OnAllCategories() {
  // An index of -1 makes PreparePoiSource switch on every category instead of a single one.
  m_Data.nCat = -1;
  m_Data.CatTitle = Lang(u"@search_poi_cat_all_info");
  m_Data.CatName = u"ALLOBJ";
  m_Data.resName = kAllCategoriesRes;
  m_Data.res = kCategory;
  // No category dialog came before, so leaving the result page returns here with the stage still
  // at kCategory.
  RunCurPOISearch(false);
  ProcessSearchData();
  MoveChartByNewData();
  return 0;
}

// A non-null answer means that manager and its RouteGeometry() are non-null too, and callers use
// both unchecked. The manager is also written when the answer is null.
VxMultMapSearch* VXPOISearchDlg::RouteSearch(CRouteManager*& manager) {
  manager = NaviRouteManager();
  if (m_Data.bSearchByRoute == 0) return nullptr;
  if (manager == nullptr) {
    m_Data.bSearchByRoute = 0;
    return nullptr;
  }
  // A route manager without a drawable route has nothing to search along:
  // the single index searches instead.
  if (manager->RouteGeometry() == nullptr) return nullptr;
  // Created once and reused by later searches; the destructor deletes it.
  if (m_pMultSearch == nullptr) m_pMultSearch = new VxMultMapSearch(GetCommandProcessor()->GetVxMapCatalog());
  uint32_t sides = kBothSides;
  const CStateOnRoute* state = manager->GetStateOnRoute();
  // One side is kept only in mode 2 with a known state on the route: left traffic gives mask 2,
  // right traffic 1. Otherwise the mask stays 3. It is set on every call because the object is
  // reused.
  if (m_Data.bSearchByRoute == 2 && state != nullptr) sides = state->IsLeftTraffic() ? kLeftSide : kRightSide;
  m_pMultSearch->SetSides(sides);
  return m_pMultSearch;
}

void VXPOISearchDlg::RunCurPOISearch(bool reopenCategory) {
  // Resets the POI shown last while m_Data still describes it; the choice below overwrites those
  // fields.
  VXSearchUtils::ResetShownPoi(&m_Data, GetCommandProcessor()->GetVxMapCatalog());
  VXPoiPage page(VXString(u"SearchPOI_poiDlg"), GetHwnd(), u"POI");
  CRouteManager* manager = nullptr;
  if (VxMultMapSearch* along = RouteSearch(manager)) {
    page.Keyboard().SetMultMapSearch(along, manager->RouteGeometry(), manager->GetStateOnRoute());
    page.SetGivenIndex(true);
  } else {
    page.Keyboard().SetPoiSearch(&m_Search);
  }
  page.SetRowTemplate(VXString(u"SearchListElement_action"));
  VXPropertyPageData input;
  FillSearchData(input);
  page.SetData(&input);
  // The title must be in the language table before the page runs. It is the subtitle followed by
  // the category's name: for CatName "ALLOBJ" the second part is the text of "@ALLOBJ".
  GetLangManager()->AddString(u"SearchPOI_poi_title",
                              (Lang(u"@SearchPOI_poi_subtitle") + Lang(VXString(u"@") + m_Data.CatName)).c_str());
  page.DoModal();
  const int32_t end = page.GetPageResult();
  // Any other ending means the user left without choosing: either the category dialog opens again
  // or the state stays as it is.
  if (end != VXPropertyPage::kNext && end != VXPropertyPage::kDone && end != VXPropertyPage::kAction) {
    if (reopenCategory) OnCategory();
    return;
  }
  const VXPropertyPageData* found = page.GetData();
  // An empty title means that no POI was taken, so the wizard falls back to the category stage.
  if (found == nullptr || found->Text0.empty()) {
    m_Data.PoiTitle.clear();
    m_Data.nPoiInd = -1;
    m_Data.res = kCategory;
  } else {
    TakeChosenPoi(*found);
  }
  // This comes after TakeChosenPoi because the finish is built from m_Data; the command also
  // closes the wizard.
  if (end == VXPropertyPage::kAction) Invoke(u"search_action_finish");
}

void VXPOISearchDlg::TakeChosenPoi(const VXPropertyPageData& found) {
  m_Data.PoiTitle = found.Text0;
  if (!found.Text1.empty()) {
    // A count in brackets is cut off: in "Fuel (12)" the bracket is at 5, which leaves "Fuel "
    // with its blank. A title without a bracket is taken whole, and an empty one keeps the present
    // category title.
    const int bracket = found.Text1.Find(u'(');
    m_Data.CatTitle = bracket < 0 ? found.Text1 : found.Text1.Left(bracket);
  }
  m_Data.nPoiInd = found.nItemNdx;
  m_Data.point = found.point;
  m_Data.nw = found.nw;
  m_Data.se = found.se;
  m_Data.scale = ChartScale(GetChartWnd(), kPoiNamedScale, kPoiScale);
  m_Data.res = kPoi;
  // ReadPoiAttributes may return early or fill only one line, so lines of the previous POI have to
  // go first.
  for (VXString* line : {&m_Data.Attr1Val, &m_Data.Attr1Img, &m_Data.Attr2Val, &m_Data.Attr2Img, &m_Data.Attr3Val,
                         &m_Data.Attr3Img, &m_Data.Attr4Val, &m_Data.Attr4Img})
    line->clear();
  ReadPoiAttributes();
}

void VXPOISearchDlg::ReadPoiAttributes() {
  VxDictionary* dict = VxTopicDictionary(m_Search.GetTopicName());
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  // The negative index is ruled out before the cast, which would turn -1 into 4294967295.
  if (dict == nullptr || m_Data.nPoiInd < 0 ||
      !m_Search.GetPoiInfoByIndex(static_cast<uint32_t>(m_Data.nPoiInd), &code, &count, &attrs) || attrs == nullptr)
    return;
  VXString street, number, phones;
  // Stops once all three texts are found; for each the first non-empty value wins.
  for (uint16_t i = 0; i < count && (street.empty() || number.empty() || phones.empty()); ++i) {
    const int index = dict->GetIndByAttrCode(attrs[i].code);
    // Unknown codes are skipped, and the type is checked before the value is read as text.
    if (index < 0 || attrs[i].value.type != VX_ATTR_TEXT || attrs[i].value.v.s == nullptr) continue;
    const VXString acronym(dict->GetAcronByInd(index) ? dict->GetAcronByInd(index) : u"");
    VXString* target = acronym == u"STRNAM" ? &street : acronym == u"NUMBER" ? &number
                                                      : acronym == u"PHONES" ? &phones
                                                                             : nullptr;
    if (target != nullptr && target->empty()) *target = attrs[i].value.v.s;
  }
  // Street "Main St" and number "5" give "Main St, 5". A number without a street gives no address
  // line.
  if (!street.empty()) {
    m_Data.Attr1Val = number.empty() ? street : street + u", " + number;
    m_Data.Attr1Img = u"@poi_address";
  }
  if (phones.empty()) return;
  // Without an address the phones move up to the first line, so no gap is left above them.
  const bool first = m_Data.Attr1Val.empty();
  (first ? m_Data.Attr1Val : m_Data.Attr2Val) = phones;
  (first ? m_Data.Attr1Img : m_Data.Attr2Img) = u"@PHONES_img";
}

bool VXPOISearchDlg::PreparePoiSource(VXPOISearchSrc& source, const VXPropertyPageData& page) {
  CRouteManager* manager = nullptr;
  if (VxMultMapSearch* along = RouteSearch(manager)) {
    source.m_pMultMapSearch = along;
    source.m_pRouteGeometry = manager->RouteGeometry();
    source.m_pStateOnRoute = manager->GetStateOnRoute();
  } else if (!page.Text0.empty()) {
    // FillSearchData may have named the map under the chart's centre, not the one m_Search holds,
    // so the index is loaded anew.
    VXSearchUtils::LoadSearch(&m_Search, page.Text0.c_str(), static_cast<VX_MAP_PROPERTY>(m_Data.resName),
                              GetCommandProcessor()->GetVxMapCatalog());
    source.m_pSearch = &m_Search;
  }
  // The topic name is asked of the source, so this has to follow the choice of its search above.
  VxDictionary* dict = VxTopicDictionary(source.GetTopicName(static_cast<VX_MAP_PROPERTY>(m_Data.resName)));
  if (dict == nullptr) return false;
  // The dictionary is not created here and may carry switches from an earlier search; all are set
  // first, then the single category is switched on.
  if (m_Data.nCat == -1) {
    dict->SwitchAllOnSearch(true);
  } else {
    dict->SwitchAllOnSearch(false);
    dict->SwitchOnSearch(page.nItemNdx, true);
  }
  source.SetDictionary(dict);
  return true;
}

int VXPOISearchDlg::ShowAllPOI() {
  CVxCommand* commands = GetCommandProcessor();
  // The old markers go even if the new search then finds nothing.
  commands->HideAllMarkers();
  VXPropertyPageData page;
  FillSearchData(page);
  VXPOISearchSrc source;
  if (!PreparePoiSource(source, page)) return 0;
  if (VxSearch* first = source.GetPOISearch(nullptr)) {
    const double lat = page.point.lat / kRadPerDeg, lon = page.point.lon / kRadPerDeg;
    // No radius: the old spatial limit is reset and only the point is given, with 0. Otherwise
    // metres become kilometres, 2500 giving 2.5.
    if (page.nDist < 1) {
      first->ResetPoiSpaceSearch();
      first->SetPoiSpaceSearch(lat, lon, 0);
    } else {
      first->SetPoiSpaceSearch(lat, lon, page.nDist / 1000.0);
    }
  }
  int more = 0;
  if (!source.InitItemEnum(u"", &more, nullptr)) return 0;
  // These lie outside any latitude or longitude, so the first POI replaces all four.
  double south = 1000, west = 1000, north = -1000, east = -1000;
  unsigned shown = 0;
  const vxchar* name = nullptr;
  double lat = 0, lon = 0;
  // The count is tested first, so nothing is fetched beyond the limit.
  while (shown < kMostMarkers && source.GetNextItem(&name, nullptr, &lat, &lon, nullptr, nullptr, nullptr)) {
    commands->AddMarker(lat * kRadPerDeg, lon * kRadPerDeg, name);
    south = std::min(south, lat), north = std::max(north, lat);
    west = std::min(west, lon), east = std::max(east, lon);
    ++shown;
  }
  // Without a marker the frame would still hold its start values: the map
  // stays where it is and the caller says that nothing was found.
  if (shown == 0) return 0;
  // North-west takes the greatest latitude and the smallest longitude. Latitudes 50 to 51 give a
  // frame from 49.998 to 51.002, and a single POI still gets one 0.004 degrees wide.
  const jFL nw{(north + kFrameMargin) * kRadPerDeg, (west - kFrameMargin) * kRadPerDeg};
  const jFL se{(south - kFrameMargin) * kRadPerDeg, (east + kFrameMargin) * kRadPerDeg};
  commands->centerGeoFrame(nw, se);
  return 1;
}

void VXPOISearchDlg::FillActionData(VXPropertyPageDataAction& data, uint32_t kind) const {
  data.nKind = kind;
  data.nFlags = VXPropertyPageDataAction::kValid;
  // The index flag is set only for the action page and only when a POI has been chosen (index 0 or
  // above).
  if (kind == kActionKind && m_Data.nPoiInd >= 0) data.nFlags |= VXPropertyPageDataAction::kPoiOfIndex;
  data.Text0 = m_Data.PoiTitle;
  data.Text3 = m_Data.CatTitle;
  data.nItemNdx = m_Data.nPoiInd;
  data.nPoiNdx = m_Data.nPoiInd;
  data.point = m_Data.point;
  data.nw = m_Data.nw;
  data.se = m_Data.se;
}

void VXPOISearchDlg::ProcessFinish() {
  VXActionPage page(VXString(u"ActionsPOIDlg"), GetHwnd());
  VXPropertyPageDataAction data;
  FillActionData(data, kFinishKind);
  page.SetData(&data);
  // The page is never run as a dialog; its command handler is called directly on the data just
  // given.
  page.OnCmdSetFinish();
}

int VXPOISearchDlg::OnPoiInfo() {
  // Zero closes the wizard; any other answer returns to it with the POI still chosen.
  if (ProcessPoiInfoDlg(static_cast<unsigned>(m_Data.nPoiInd), &m_Search, GetHwnd(), u"SearchPOI_infoDlg") != 0)
    return 0;
  CloseWizard();
  return 1;
}

int VXPOISearchDlg::OnActionMore() {
  VXActionInfoPage page(VXString(u"ActionsPOIDlg"), GetHwnd());
  VXPropertyPageDataAction data;
  FillActionData(data, kActionKind);
  page.SetData(&data);
  page.Keyboard().SetPoiSearch(&m_Search);
  VXUIContext* context = GetLayoutManager();
  // Buttons and zoom are off while the action page is up, and are restored only on the way back to
  // the wizard.
  ActivateActionButtons(false);
  for (const vxchar* zoom : {u"zoomin_simple_action", u"zoomout_simple_action"})
    if (context) context->EnableByInvoke(zoom, false);
  DrawChartWndByDetails(VX_DRAW_FAST);
  page.DoModal();
  const int32_t end = page.GetPageResult();
  if (end == VXPropertyPage::kNext || end == VXPropertyPage::kDone) {
    CloseWizard();
    return 1;
  }
  InitMenuPage(GetCurrentMenu());
  ActivateActionButtons(true);
  // The context is fetched again after the menu page has been set up anew; the earlier pointer is
  // not relied on.
  context = GetLayoutManager();
  for (const vxchar* zoom : {u"zoomin_simple_action", u"zoomout_simple_action"})
    if (context) context->EnableByInvoke(zoom, true);
  return 1;
}

int VXPOISearchDlg::OnCloseAsked() {
  // The question is put only with a POI chosen and outside pick-only mode. Any answer but yes
  // closes the wizard without calling ProcessFinish.
  if (!m_bPickOnly && m_Data.res == kPoi) {
    const VXString question = Lang(u"@ask_set_finish_program");
    if (GetCommandProcessor()->Say(question.c_str(), kSayYesNo) == kYes) ProcessFinish();
  }
  CloseWizard();
  return 1;
}
