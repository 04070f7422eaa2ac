// Point and route information on a map tap: the route point under the
// tap, the list of what lies near it and the dialogs each entry opens.
#include "panels/map/point_info_proc.h"

#include <cmath>

#include "controller/android_command.h"
#include "controller/search_data/search_utils.h"
#include "device/record/dev_record.h"
#include "foundation/time/double_time.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/language/lang_manager.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/navi/navi_view.h"
#include "panels/map/panel_controller.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "search/search_index.h"
#include "search_dialogs/actions/actions.h"
#include "search_dialogs/point_info/point_info.h"
#include "search_dialogs/poi/adv_poi_info_dialog.h"
#include "search_dialogs/poi/poi_info_dialog.h"

// Caps how many POI rows one tap can list. InitPOIInfo may count more, but ProcessPointInfo clamps
// the count to this.
int32_t VXPointInfoProc::POINT_INFO_MAX_POI_NUM = 32;
// Applied separately to the map layers' objects and to the monitored ones, so up to 2 x 16 = 32
// such rows can precede the address and the POIs.
int32_t VXPointInfoProc::POINT_INFO_MAX_DPOI_NUM = 16;
// Compared with the current scale, inclusive: at 150000 a tap still asks for point information, at
// 150001 it does not, while route points stay reachable up to 3000000.
int32_t VXPointInfoProc::POINT_INFO_MAX_SCALE = 150000;
int32_t VXPointInfoProc::ROUTE_INFO_MAX_SCALE = 3000000;

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr VX_MAP_PROPERTY kGeneralPoi = 66;
constexpr unsigned kAskYesNo = 4;
constexpr int kYes = 6;
// The scale assumed when there is no command processor. It lies below both limits, so the scale
// checks then pass.
constexpr unsigned kScalePreset = 10000;
constexpr int kRouteStart = 1, kRouteFinish = 2, kRouteVia = 3;
const vxchar kEntryStyle[] = u"Action_info_list";
const vxchar kBack[] = u"menu_back";
const vxchar kMore[] = u"more";
const vxchar kActionsLayout[] = u"PointActionsDlg";
const vxchar kShowPoiLayout[] = u"ShowPOI_infoDlg";

VxNaviView* NaviView() {
  CAndroidCommand* controller = VxMainController();
  return controller ? controller->NaviView() : nullptr;
}

// The real view: its layers, its route points and one frame with the cross
// at the point.
class NaviTapView : public IVXTapView {
 public:
  bool HasView() override { return NaviView() != nullptr; }
  VxDrawDinPoi* DynamicLayer() override { return NaviView() ? NaviView()->GetDinPoiLayer() : nullptr; }
  VxDrawDinTextPoi* TextLayer() override { return NaviView() ? NaviView()->GetDinTextPoiLayer() : nullptr; }
  VxDrawAdvDinPoi* AdvertLayer() override { return NaviView() ? NaviView()->GetAdvDinPoiLayer() : nullptr; }
  IRouteSet* RouteSet() override { return NaviView() ? &NaviView()->GetRouteSet() : nullptr; }
  void RouteSetterAltered() override {
    if (NaviView()) NaviView()->RouteSetterAltered();
  }
  // Draws a single full frame with the cross at the tap and then puts the cross back without
  // drawing again. The marked frame therefore stays behind the dialogs until RestorePosition
  // redraws the map. The old point is copied by value first, because GetCrossPoint gives a pointer
  // and SetCrossPoint moves the cross.
  void MarkPoint(const tagPOINT& point) override {
    VxNaviView* view = NaviView();
    auto* panels = view ? dynamic_cast<VXPanelController*>(view->GetPanelController()) : nullptr;
    if (!panels) return;
    const vxPoint kept = *panels->GetCrossPoint();
    vxPoint at = point;
    const bool shown = panels->SetCrossPoint(true, &at);
    view->Render(VX_DRAW_FULL, 1, unsigned(-1));
    vxPoint back = kept;
    panels->SetCrossPoint(shown, &back);
  }
};

class ModalTapDialogs : public IVXTapDialogs {
 public:
  // The result text and the focused row are read after DoModal and before the dialog goes out of
  // scope, as both come from the dialog object itself.
  int RunList(const vxchar* layout, VXSetingsList& list, VXString& command, int& focused) override {
    COptionsDlg dialog(nullptr, layout, false);
    dialog.SetSettings(&list);
    const int code = dialog.DoModal();
    command = dialog.GetResultText();
    dialog.GetFocusedSetting(focused);
    return code;
  }
  int RunPoiInfo(const vxchar* layout, VxSearch* index, uint32_t poi, VXString& command) override {
    VXPoiInfoDlg dialog(VXString(layout), nullptr);
    dialog.m_pSearch = index;
    dialog.m_nPoiNdx = poi;
    const int code = dialog.DoModal();
    command = dialog.GetResultText();
    return code;
  }
  int RunAdvInfo(const vxchar* layout, uint32_t code, const jFL& point, VXString& command) override {
    VXAdvPoiInfoDlg dialog(VXString(layout), nullptr);
    dialog.m_nPoiNdx = code;
    dialog.SetCoords(point);
    const int result = dialog.DoModal();
    command = dialog.GetResultText();
    return result;
  }
  bool RunActions(VXActionData& data, VxSearch* index, const vxchar* layout) override {
    return ProcessActionsDlg(data, index, layout);
  }
};

NaviTapView g_naviView;
ModalTapDialogs g_modalDialogs;
// Null selects the real view. The pointer is not owned, so whoever installs another view keeps it
// alive until it is replaced; the dialogs pointer follows the same rule.
IVXTapView* g_view = nullptr;
IVXTapDialogs* g_dialogs = nullptr;

bool ScaleAtMost(int32_t limit) {
  CVxCommand* c = GetCommandProcessor();
  unsigned scale = kScalePreset;
  if (c) c->GetCurScale(scale);
  return scale <= unsigned(limit);
}

// Any answer but yes counts as no, and so does a missing command processor, so nothing is deleted
// or changed without a confirmed question.
bool Ask(const vxchar* id) {
  CVxCommand* c = GetCommandProcessor();
  return c && c->Say(GetTranslateString(id).c_str(), kAskYesNo) == kYes;
}

bool IsCommand(const VXString& command, const vxchar* name) { return VXString::CompareNoCase(command.c_str(), name) == 0; }

// The category acronym the dictionary has for the POI; null when its
// category cannot be read or the dictionary does not know it.
const vxchar* PoiAcronym(VxSearch* index, VxDictionary* dict, unsigned poi) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!index || !dict || !index->GetPoiInfoByIndex(poi, &code, &count, &attrs)) return nullptr;
  const int at = dict->GetIndByObjCode(code);
  const vxchar* acronym = at >= 0 ? dict->GetAcronByInd(at) : nullptr;
  return acronym && *acronym ? acronym : nullptr;
}

// One tap's gathered entries and what the list loop needs of them.
struct TapList {
  VXSetingsList list;
  vx_map<int, uint32_t> adverts;
  VXPointInfoAddrRes address;
  bool house = false;
  tagPOINT screen{0, 0};
  jFL point{0, 0};
};

// The tag goes into int_value, where its sign matters later: ChooseEntry takes zero or more as a
// POI and negative values (-2 dynamic, -1 address) as the rest.
void AddEntry(TapList& tap, const VXString& key, const vxchar* image, const VXString& fourth, int tagValue) {
  VXSetting& item = tap.list.Add(VXSetting(key.c_str(), kSetAction, 0, 0.0, image, true, kEntryStyle, fourth.c_str()));
  item.int_value = tagValue;
}

// An object without text is listed under its time, so its row still has a key to show.
void AddObject(TapList& tap, const VXPointInfoDPOIRes& res) {
  const VXString key = res.Text.empty() ? DoubleTimeToString(res.dTime, true) : res.Text;
  AddEntry(tap, key, res.Image.c_str(), res.Name, VXPointInfoProc::kTagDynamic);
}

// Runs two enumerations one after the other, each closed by its own FInit call before the next
// begins. The result record is replaced by a fresh one after each object, so a field that the next
// object leaves unset cannot carry over.
void AddDynamicObjects(VXPointInfo& info, TapList& tap, double radius) {
  IVXTapView* view = VXPointInfoProc::TapView();
  VxDrawDinTextPoi* text = view->TextLayer();
  info.InitDPOIInfo(tap.point, view->DynamicLayer(), text, view->AdvertLayer(), static_cast<unsigned long>(radius));
  bool textSelected = false;
  VXPointInfoDPOIRes res;
  for (int n = 0; n < VXPointInfoProc::POINT_INFO_MAX_DPOI_NUM && info.GetNextNearestDPOI(res); ++n) {
    // Taken before the row is added, so the current size is the position the row is about to get:
    // with two rows already present the advert is stored under 2.
    if (res.nKind == VXPointInfoDPOIRes::kAdvert) tap.adverts[int(tap.list.Size())] = res.nCode;
    AddObject(tap, res);
    // Only the first text object listed causes a selection; the flag keeps later ones from
    // repeating it.
    if (res.nKind == VXPointInfoDPOIRes::kText && !textSelected && text) {
      text->SelectPoiByIdx(0);
      textSelected = true;
    }
    res = VXPointInfoDPOIRes();
  }
  info.FInitDPOIInfo();
  info.InitMonObjInfo(tap.point, static_cast<unsigned long>(radius));
  for (int n = 0; n < VXPointInfoProc::POINT_INFO_MAX_DPOI_NUM && info.GetNextNearestMonObj(res); ++n) {
    AddObject(tap, res);
    res = VXPointInfoDPOIRes();
  }
  info.FInitMonObjInfo();
}

// Unknown categories are skipped without using up the count, so the
// enumeration's end must end the loop too.
void AddPois(VXPointInfo& info, TapList& tap, VxDictionary* dict, int count) {
  VXSearchUtils::InitMapPOIImgs();
  VXPointInfoPOIRes res;
  for (int added = 0; added < count && info.GetNextNearestPOI(res);) {
    const vxchar* acronym = PoiAcronym(info.m_pPoiSearch, dict, res.nPoiNdx);
    if (!acronym) continue;
    vxchar image[VXSearchUtils::kPoiImgNameSize] = {0};
    VXSearchUtils::GetPOIImgName(image, acronym);
    AddEntry(tap, res.Name, image, VXString(u"@") + acronym, VXPointInfoProc::kTagPoi);
    // The POI's index travels in the row's tag, and ChooseEntry reads it back to open the right
    // record. A skipped POI adds no row, so the row position cannot replace it.
    tap.list[tap.list.Size() - 1].tag = int(res.nPoiNdx);
    ++added;
  }
}

// Returns false for either answer, so the list closes after the question even when the user
// declines.
bool AskFinish(VXActionData& data) {
  if (Ask(u"@ask_set_finish_program")) VXActions::SetFinish(data);
  return false;
}

// One choice in the list; true shows the list again.
bool ChooseEntry(TapList& tap, VXPointInfo& info, VxDictionary* dict, const VXString& command, int focused) {
  VXActionData data;
  FillActionDataByAddr(tap.address, data);
  data.cursorPoint = tap.point;
  // Without a house the address point is not used as the target, and the tapped point takes its
  // place. This must follow FillActionDataByAddr, which writes the same field.
  if (!tap.house) data.point = tap.point;
  VxSearch* index = info.m_pPoiSearch;
  if (VXActions::ProcessActionByName(command.c_str(), data, index)) return false;
  IVXTapDialogs* dialogs = VXPointInfoProc::TapDialogs();
  if (IsCommand(command, kMore)) return dialogs->RunActions(data, index, kActionsLayout);
  // Guards the indexing below: -1 means that no row had the focus, and a position past the end is
  // refused as well.
  if (focused < 0 || unsigned(focused) >= tap.list.Size()) return false;
  const VXSetting& entry = tap.list[unsigned(focused)];
  if (entry.int_value >= 0) {
    data.point = tap.point;
    data.title = entry.key;
    FillActionDataByPOI(unsigned(entry.tag), index, dict, data);
    // Going back from the POI's information returns true, which brings the list up again; any
    // other way out ends the whole tap.
    return VXPointInfoProc::ProcessPointInfoActionDlg(data, index, kShowPoiLayout);
  }
  auto advert = tap.adverts.find(focused);
  // An address row fails both tests and keeps the title, text and point filled in at the top.
  if (advert != tap.adverts.end() || entry.int_value == VXPointInfoProc::kTagDynamic) {
    data.point = tap.point;
    data.title = entry.key;
    data.text = entry.third_text;
  }
  if (advert != tap.adverts.end()) {
    // For an advert this field carries the advert's own code rather than a POI index, and
    // ProcessAdvPointInfoActionDlg hands it to the advert dialog.
    data.poiIndex = advert->second;
    VXPointInfoProc::ProcessAdvPointInfoActionDlg(data, kShowPoiLayout);
  }
  return AskFinish(data);
}

// Each pass opens the list afresh with an empty command and no focus. It ends on a close code
// other than 1, on the back or close command, or when ChooseEntry returns false.
void RunList(TapList& tap, VXPointInfo& info, VxDictionary* dict) {
  for (;;) {
    GetLangManager()->AddString(u"PointInfoDlg_title", u"@point_info");
    VXString command;
    int focused = -1;
    if (VXPointInfoProc::TapDialogs()->RunList(u"PointInfoDlg", tap.list, command, focused) != 1) return;
    if (IsCommand(command, kBack) || IsCommand(command, u"closedlg")) return;
    if (!ChooseEntry(tap, info, dict, command, focused)) return;
  }
}

// The one POI found alone opens its information at once.
bool ShowSinglePoi(VXPointInfo& info, TapList& tap, VxDictionary* dict) {
  VXPointInfoPOIRes res;
  if (!info.GetNextNearestPOI(res)) return false;
  VXPointInfoProc::Move2Point(nullptr, &tap.screen);
  VXActionData data;
  data.point = res.point;
  data.cursorPoint = tap.point;
  data.title = res.Name;
  FillActionDataByPOI(res.nPoiNdx, info.m_pPoiSearch, dict, data);
  VXPointInfoProc::ProcessPointInfoActionDlg(data, info.m_pPoiSearch, u"ClickPOI_infoDlg");
  VXPointInfoProc::RestorePosition();
  return true;
}

}  // namespace

void VXPointInfoProc::SetTapView(IVXTapView* view) { g_view = view; }
void VXPointInfoProc::SetTapDialogs(IVXTapDialogs* dialogs) { g_dialogs = dialogs; }
IVXTapView* VXPointInfoProc::TapView() { return g_view ? g_view : &g_naviView; }
IVXTapDialogs* VXPointInfoProc::TapDialogs() { return g_dialogs ? g_dialogs : &g_modalDialogs; }

bool VXPointInfoProc::CanShowRouteInfo() { return ScaleAtMost(ROUTE_INFO_MAX_SCALE); }
bool VXPointInfoProc::CanShowPointInfo() { return ScaleAtMost(POINT_INFO_MAX_SCALE); }

// The device's pixel count is cut to an integer and then halved, rounding down: 71 pixels for 7 mm
// give 35. Without a device record the fallback of 7 pixels is used as it is, not halved.
int VXPointInfoProc::TapHalfPixels() {
  if (!g_pMapDevRecord) return kTapPixels;
  return int(g_pMapDevRecord->MMetersToScreenPics(kTapMillimetres)) / 2;
}

// Measures a horizontal screen line centred on the tap. With a half width of 35 and x = 200 it
// runs from 165 to 235, and its whole ground length is the search radius, so the radius grows as
// the map zooms out. Without a command processor it is 0.
double VXPointInfoProc::TapRadius(const tagPOINT& point) {
  CVxCommand* c = GetCommandProcessor();
  const int half = TapHalfPixels();
  return c ? c->CalcLenMetersByScreen(int(point.x) - half, int(point.y), int(point.x) + half, int(point.y)) : 0.0;
}

// Only the screen point is used; the geographic one is ignored and callers pass null.
void VXPointInfoProc::Move2Point(jFL*, tagPOINT* screen) {
  if (screen) TapView()->MarkPoint(*screen);
}

void VXPointInfoProc::RestorePosition() {
  if (CVxCommand* c = GetCommandProcessor()) c->RedrawAll(true);
}

// Returns true once a route point lies under the tap, even if the user then declines to delete it.
// False leaves the tap to others.
bool VXPointInfoProc::ProcessRouteInfo(tagPOINT point) {
  IRouteSet* routes = TapView()->RouteSet();
  if (!routes) return false;
  unsigned index = unsigned(-1);
  const int kind = routes->FindRoutePoint(&point, &index, g_pMapDevRecord);
  if (kind != kRouteStart && kind != kRouteFinish && kind != kRouteVia) return false;
  // A null position only skips the mark and the matching redraw at the end; the question is still
  // asked.
  const jFL* at = kind == kRouteVia    ? routes->GetRoutePoint(index)
                  : kind == kRouteStart ? routes->GetStart()
                                        : routes->GetFinish();
  if (at) Move2Point(nullptr, &point);
  if (kind == kRouteVia) {
    // Saving and the notice to the view happen only after the deletion succeeded, so a refused
    // deletion leaves the stored route as it was.
    if (Ask(u"@ask_delete_route_point") && routes->DelRoutePointByIndex(index)) {
      routes->Save();
      TapView()->RouteSetterAltered();
    }
  } else if (Ask(u"@ask_delete_route")) {
    // The pointer needs no test here, because Ask can return true only when a command processor
    // exists.
    GetCommandProcessor()->OnDropRoute();
  }
  if (at) RestorePosition();
  return true;
}

// Gathers nearby objects in a fixed order (dynamic objects, address, POIs), which is also the
// order of the rows. It returns false when the projection is missing or nothing was found, before
// any mark is drawn.
bool VXPointInfoProc::ProcessPointInfo(tagPOINT point) {
  CVxCommand* c = GetCommandProcessor();
  VxProjection* projection = c ? c->GetVxProjection() : nullptr;
  if (!projection) return false;
  TapList tap;
  tap.screen = point;
  const GEO_POINT geo = projection->ScreenToGeo3D(point.x, point.y);
  // The projection answers in degrees while the searches take radians: a latitude of 55 becomes
  // about 0.95993.
  tap.point = jFL{geo.lat * kRadPerDeg, geo.lon * kRadPerDeg};
  const double radius = TapRadius(point);
  VXPointInfo info(c->GetVxMapCatalog(), projection);
  if (TapView()->HasView()) AddDynamicObjects(info, tap, radius);
  VxDictionary* dict = nullptr;
  int pois = 0;
  // Without a dictionary the count stays 0, so AddPois never reaches a lookup with a null
  // dictionary.
  if (VXSearchUtils::GetDict4Poi(&dict, c->GetVxMapCatalog(), c->GetVxResources(), kGeneralPoi) && dict) {
    dict->SwitchAllOnSearch(true);
    VxSearch* index = nullptr;
    pois = info.InitPOIInfo(tap.point, &index, dict, static_cast<unsigned long>(radius));
    if (pois > POINT_INFO_MAX_POI_NUM) pois = POINT_INFO_MAX_POI_NUM;
  }
  // Decided before the address is looked up, so a house beside a lone POI does not turn the direct
  // dialog into a list.
  if (tap.list.empty() && pois == 1) return ShowSinglePoi(info, tap, dict);
  info.GetNearestAddr(tap.point, tap.address, 10 * VXPointInfo::POINT_INFO_DEF_SEARCH_DIST,
                      static_cast<unsigned long>(radius));
  tap.house = !tap.address.House.empty();
  // A street without a house number does not count as a find, so it alone opens no list.
  if (tap.list.empty() && pois == 0 && !tap.house) return false;
  if (tap.house)
    AddEntry(tap, VXPointInfoAddrRes::AddNextAddrStr(tap.address.Street, tap.address.House), u"search_address",
             VXString(u"@address"), kTagAddress);
  AddPois(info, tap, dict, pois);
  Move2Point(nullptr, &point);
  RunList(tap, info, dict);
  RestorePosition();
  return true;
}

// Loops only while the action menu is left by going back, which reopens the information dialog.
// Back in the dialog itself gives true; a performed action, another command or another close code
// gives false.
bool VXPointInfoProc::ProcessPointInfoActionDlg(VXActionData& data, VxSearch* index, const vxchar* layout) {
  for (;;) {
    VXString command;
    if (TapDialogs()->RunPoiInfo(layout, index, data.poiIndex, command) != 1) return false;
    if (VXActions::ProcessActionByName(command.c_str(), data, index)) return false;
    if (command == VXString(kBack)) return true;
    if (command != VXString(kMore) || !TapDialogs()->RunActions(data, index, kActionsLayout)) return false;
  }
}

// Works like the POI version, except that the dialog's command is not tried as a named action and
// the menu runs without a search index.
bool VXPointInfoProc::ProcessAdvPointInfoActionDlg(VXActionData& data, const vxchar* layout) {
  for (;;) {
    VXString command;
    if (TapDialogs()->RunAdvInfo(layout, data.poiIndex, data.point, command) != 1) return false;
    if (command == VXString(kBack)) return true;
    if (command != VXString(kMore) || !TapDialogs()->RunActions(data, nullptr, kActionsLayout)) return false;
  }
}

void VXPointInfoProc::Register() {
  VxPanelPointInfo hooks;
  // The scale test comes first, so at a coarser scale the route is not searched at all and the
  // hook answers false.
  hooks.routeInfo = [](const vxPoint& point) { return CanShowRouteInfo() && ProcessRouteInfo(point); };
  hooks.pointInfo = [](const vxPoint& point) { return CanShowPointInfo() && ProcessPointInfo(point); };
  VxSetPanelPointInfo(hooks);
}

// Overwrites the point along with the texts, so a caller wanting the tapped point must set it
// afterwards. The title is built up from town, street and house, in that order.
void FillActionDataByAddr(VXPointInfoAddrRes& address, VXActionData& data) {
  data.point = address.point;
  data.text = GetTranslateString(u"@address");
  data.title = VXPointInfoAddrRes::AddNextAddrStr(
      VXPointInfoAddrRes::AddNextAddrStr(address.Town, address.Street), address.House);
  data.houseNumber = address.House;
  data.country = address.Country;
  data.region = address.MapName;
  data.street = address.Street;
  data.town = address.Town;
}

// When no acronym is found the text already in data stays, so what a caller filled in before still
// shows.
void FillActionDataByPOI(unsigned poiIndex, VxSearch* index, VxDictionary* dict, VXActionData& data) {
  data.poiIndex = poiIndex;
  if (const vxchar* acronym = PoiAcronym(index, dict, poiIndex))
    data.text = GetTranslateString((VXString(u"@") + acronym).c_str());
}
