// CMainCommand's settings tree: every item of the main settings in its fixed
// order with its choices, its factory default and the source of its current
// value; the saved map position and the panel-list and taxi items.
#include <cfloat>
#include <cstdio>
#include <initializer_list>

#include "controller/main_command.h"
#include "controller/settings/settings_choices.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/text/wide_runtime.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "mapview/navi/navi_view.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"

namespace VSC = VxSettingChoices;

namespace {

typedef std::initializer_list<const vxchar*> Keys;

// Builds one list in one of the two modes.
class TreeBuilder {
 public:
  TreeBuilder(VXSetingsList& list, bool defaults) : m_list(list), m_defaults(defaults) {}

  void Bool(const vxchar* key, bool factory, bool current, bool stored = true) {
    m_list.AddBool(key, m_defaults ? factory : current, stored);
  }
  // Read in both modes.
  void Current(const vxchar* key, bool current, bool stored = true) { m_list.AddBool(key, current, stored); }
  // The choice at the mode's position is marked; one outside marks nothing.
  void Positions(const vxchar* key, Keys choices, int factory, int current, bool stored = true) {
    Marked(m_list.AddRadioList(key, stored), choices, m_defaults ? factory : current);
  }
  static void Marked(VXSetingsList& children, Keys choices, int position) {
    int i = 0;
    for (const vxchar* choice : choices) children.AddChild(choice, i++ == position, nullptr);
    if (position >= i) trace("VIn");
  }
  // Check list: choice i stands for bits[i].
  void Bits(const vxchar* key, Keys choices, const unsigned* bits, unsigned factory, unsigned current) {
    VXSetingsList& children = m_list.AddCheckList(key, true);
    const unsigned mask = m_defaults ? factory : current;
    int i = 0;
    for (const vxchar* choice : choices) children.AddChild(choice, (mask & bits[i++]) != 0, nullptr);
  }
  void Int(const vxchar* key, int factory, int current) { m_list.AddInt(key, m_defaults ? factory : current, true); }
  void Text(const vxchar* key, const vxchar* factory, const vxchar* current) {
    m_list.AddString(key, m_defaults ? factory : current, true);
  }
  bool Defaults() const { return m_defaults; }
  VXSetingsList& List() { return m_list; }

 private:
  VXSetingsList& m_list;
  bool m_defaults;
};

VXString Number(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  VXString out;
  for (const char* p = text; *p; ++p) out.push_back(vxchar(*p));
  return out;
}

void NumberedChoices(VXSetingsList& children, const char* format, const int* values, int first, int count,
                     int marked) {
  for (int i = first; i < count; ++i) children.AddChild(Number(format, values[i]).c_str(), i == marked, nullptr);
}

// The language pack's label format of a screen diagonal takes two doubles;
// a text with any other conversion is not used as a format.
bool IsTwoDoubleFormat(const VXString& format) {
  int doubles = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && format[j] && vxwcschr(u"-+ #0123456789.l", format[j])) ++j;
    if (j == format.size() || !vxwcschr(u"fFeEgG", format[j])) return false;
    ++doubles;
    i = j;
  }
  return doubles == 2;
}

void ScreenSizes(TreeBuilder& tree, double inches) {
  VXString format = GetLangManager()->GetString(u"@inches_sm");
  if (!IsTwoDoubleFormat(format)) format = u"%.1lf\" (%.1lf cm)";
  VXSetingsList& children = tree.List().AddRadioList(u"subset_screensize", true);
  const int marked = VSC::DiagonalChoice(inches);
  for (int i = 0; i < VSC::kDiagonalCount; ++i) {
    VXString label;
    label.Format(format.c_str(), VSC::kDiagonals[i], VSC::kDiagonals[i] * 2.54);
    children.AddChild(label.c_str(), i == marked, nullptr);
  }
}

int Limited(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void GeneralItems(CMainCommand& c, TreeBuilder& t) {
  t.Text(u"programver", u"1.0", c.GetStoredProgramVersion().c_str());
  t.Bool(u"gps", false, c.GetGPS(), false);
  t.Bool(u"track", false, c.GetTrack());
  t.Bool(u"parking", false, c.GetParking(), false);
  t.List().AddFloat(u"MapUpdateTime", c.GetMapUpdateTime() - 41000.0, true);
  t.Positions(u"palette", {u"PaletteAuto", u"PaletteDay", u"PaletteNight"}, 0,
              c.GetAutoDayight() ? 0 : c.GetNight() ? 2 : 1);
  t.Bool(u"2D3D", false, c.Get3D());
  t.Bool(u"subset_hardware_acceleration", true, c.GetHardwareAcceleration());
  t.Positions(u"subset_draw_route", {u"draw_route_by_jams", u"draw_route_by_color", u"draw_route_by_scale"}, 0,
              c.GetDrawRouteMode());
  t.Positions(u"autoscale", {u"autoscale_none", u"autoscale_fixed", u"autoscale_2D_3D", u"autoscale_3D_2D"}, 3,
              c.GetAutoScale());
  t.Bool(u"rs_jams", true, c.GetJamsApplyed());
  t.Bool(u"rs_confirm", true, c.GetConfirmJam());
  t.Bool(u"subset_restart", true, c.GetRestartGPS());
  t.Bool(u"subset_rotate", true, c.GetRotateMap());
  t.Bool(u"subset_autodaynight", true, c.GetAutoDayight());
  t.Bool(u"subset_autostartgps", true, c.GetAutoStartGPS());
  t.Bool(u"subset_pausegps", false, c.GetPauseGPS() != 0);
  t.Bool(u"subset_Bluetooth", false, c.GetUseBth());
  t.Bool(u"subset_sysicon", false, c.GetSysIcon());
  t.Bool(u"subset_show_speed", true, c.GetShowSpeed());
  t.Bool(u"subset_show_datetime", false, c.GetShowDateTime());
  t.Bool(u"subset_receive_upd", true, c.GetReceiveUpd());
  t.Bool(u"subset_hold_inet", true, c.GetHoldInternet());
  t.Bool(u"subset_warn_route", false, c.GetWarnNewRoute());
  t.Bool(u"subset_warn_inet", false, c.GetWarnInet());
  t.Bool(u"subset_autoincline", false, c.GetAutoPersp());
  t.Bool(u"subset_texts", false, c.GetTextHoriz());
  t.Bool(u"subset_select_chart2find", true, c.GetSelectChart2Find());
  t.Bool(u"subset_photo_junctions", true, c.IsPhotoJunctions());
  t.Bool(u"subset_play_tick", true, c.GetPlayTick());
  t.Bool(u"subset_vibro_tick", true, c.GetPlayVibroTick());
  const int shift = c.GetMapShiftDetails();
  t.Positions(u"subset_smoothdrag", {u"msd_minimum", u"msd_medium", u"msd_full"}, shift, shift);
  t.List().AddString(u"subset_paneltype", c.GetPanelType(), true);
  t.Positions(u"largetexts",
              {u"textsize_verylow", u"textsize_low", u"textsize_normal", u"textsize_high", u"textsize_veryhigh"}, 2,
              c.GetMapTextSize());
}

// The registry's keyboards the user may choose: plain ones, and the
// platform's own when it is enabled. The walk is bounded by the registry's
// size, so a registry that never comes round again still ends.
void Keyboards(CMainCommand& c, TreeBuilder& t) {
  VXSetingsList& children = t.List().AddRadioList(u"subset_KBD", true);
  const VXString current = VXUIContext::GetKeyboardType();
  const KeyboardDesc* first = VXUIContext::GetNextKeyboardDesk(nullptr);
  const KeyboardDesc* desk = first;
  for (size_t n = VXUIContext::Keyboards().size(); desk && n > 0; --n) {
    if (desk->flags == 0 || ((desk->flags & kKeyboardSystemFlag) && c.IsSystemKeyboardEnabled()))
      children.AddChild(desk->type.c_str(), desk->type == current, nullptr);
    desk = VXUIContext::GetNextKeyboardDesk(desk->type.c_str());
    if (desk == first) break;
  }
}

void DeviceItems(CMainCommand& c, TreeBuilder& t) {
  Keyboards(c, t);
  t.Bool(u"subset_limits_upd", false, c.GetUsingLimitsUpd());
  t.List().AddString(u"subset_login", c.GetLogin().c_str(), true);
  t.List().AddString(u"subset_password", c.GetPassword().c_str(), true);
  vx_vector<VXString> connections;
  c.GetAvailableRas(connections);
  VXSetingsList& dialup = t.List().AddRadioList(u"subset_dialup_list", true);
  const VXString ras = c.GetRas();
  int marked = 0;
  for (size_t i = 0; !t.Defaults() && i < connections.size(); ++i)
    if (connections[i] == ras) marked = int(i) + 1;
  dialup.AddChild(u"scale_none", marked == 0, nullptr);
  for (size_t i = 0; i < connections.size(); ++i)
    dialup.AddChild(connections[i].c_str(), int(i) + 1 == marked, nullptr);
  t.Bool(u"subset_nochangetitle", true, c.GetNoChangeTitle());
  VXSetingsList& ports = t.List().AddRadioList(u"subset_COM_port", true);
  const int port = t.Defaults() ? 0 : c.GetCOMPort();
  ports.AddChild(u"com_none", port == 0, nullptr);
  for (int i = 1; i <= 99; ++i) ports.AddChild(Number("COM%d", i).c_str(), i == port, nullptr);
  VXSetingsList& speeds = t.List().AddRadioList(u"subset_COM_speed", true);
  NumberedChoices(speeds, "%d", VSC::kComSpeeds, 0, VSC::kComSpeedCount,
                  t.Defaults() ? 0 : VSC::ComSpeedPosition(c.GetCOMSpeed()));
  t.Bool(u"subset_startmenu", true, c.GetStartMenu() != 0);
  t.Bool(u"subset_draw_ui_panning", false, c.GetDrawUIPanning());
  t.Positions(u"subset_interface", {u"interface_standard", u"interface_simple"}, 0, c.GetInterfaceView());
}

void RouteColors(CMainCommand& c, TreeBuilder& t) {
  const vx_vector<VXString> names = c.GetRoutePresentationNames();
  if (c.GetRouteColorScheme() < 0 || c.GetRouteColorScheme() >= int(names.size())) c.SetRouteColorScheme(0);
  VXSetingsList& children = t.List().AddRadioList(u"route_color", true);
  const int marked = t.Defaults() ? 5 : c.GetRouteColorScheme();
  for (size_t i = 0; i < names.size(); ++i) children.AddChild(names[i].c_str(), int(i) == marked, nullptr);
}

// "language_system" stands while no entry has the id.
void Languages(CMainCommand& c, TreeBuilder& t) {
  const vx_vector<SLangNameInfo>& entries = GetLangManager()->Languages();
  const unsigned id = t.Defaults() ? unsigned(c.GetBestLanguage()) : c.GetLanguage();
  int marked = 0;
  for (size_t i = 0; i < entries.size() && marked == 0; ++i)
    if (entries[i].codePage == id) marked = int(i) + 1;
  VXSetingsList& children = t.List().AddRadioList(u"subset_language", false);
  children.AddChild(u"language_system", marked == 0, nullptr);
  for (size_t i = 0; i < entries.size(); ++i)
    children.AddChild(entries[i].name.c_str(), int(i) + 1 == marked, nullptr);
  VXSetingsList& inputs = t.List().AddCheckList(u"subset_input_language", true);
  for (const SLangNameInfo& entry : entries) inputs.AddChild(entry.name.c_str(), entry.keyboardCycle, nullptr);
}

void MapItems(CMainCommand& c, TreeBuilder& t) {
  VXSetingsList& scales = t.List().AddRadioList(u"scale", true);
  NumberedChoices(scales, "%d", VSC::kScaleLabels, 0, VSC::kScaleCount,
                  VSC::ScaleChoice(t.Defaults() ? 1000000.0 : c.GetScale()));
  t.Positions(u"route_type", {u"route_type_optimal", u"route_type_shortest", u"route_type_pedestrian"}, 0,
              c.GetRouteType());
  RouteColors(c, t);
  t.Positions(u"rs_jamsview", {u"jamsview_none", u"jamsview_color", u"jamsview_speed", u"jamsview_speedlines"}, 3,
              c.GetJamsView());
  Languages(c, t);
  t.Positions(u"s_scale_view", {u"scale_none", u"scale_linear", u"scale_numeric"}, 1, c.GetScaleView());
  t.Positions(u"subset_persp_angle", {u"persp_minimum", u"persp_weak", u"persp_medium", u"persp_strong", u"persp_maximum"},
              0, Limited(int(76.0 - c.GetPerspAngle() + 0.5), 0, 4));
  t.Positions(u"subset_panel_view", {u"panel_style1", u"panel_style2"}, 0,
              (c.GetPanelView() < 2 ? c.GetPanelView() : 2) - 1);
  int recalc = 1;
  for (int i = 0; i < VSC::kRecalcCount; ++i)
    if (VSC::kRecalcMetres[i] == c.GetRouteRecalc()) recalc = i;
  NumberedChoices(t.List().AddRadioList(u"subset_route_recalc", true), "more_%d_m", VSC::kRecalcMetres, 0,
                  VSC::kRecalcCount, t.Defaults() ? 1 : recalc);
}

void SoundItems(CMainCommand& c, TreeBuilder& t) {
  int volume = 0;
  c.GetVolume(volume);
  t.Positions(u"subset_volume",
              {u"volume_none", u"volume_minimum", u"volume_weak", u"volume_medium", u"volume_strong", u"volume_maximum"},
              4, Limited(volume / 20, 0, 5));
  t.Bool(u"subset_mute", false, !c.GetPlaySounds());
  VXSetingsList& packs = t.List().AddRadioList(u"subset_voicepack", true);
  const vx_vector<VXString>* names = c.GetVoicePackList();
  if (!names || names->empty()) return;
  const VXString current = c.GetCurVoicePackName();
  int marked = 0;
  for (size_t i = names->size(); i-- > 0;)
    if ((*names)[i].CompareNoCase(current.c_str()) == 0) marked = int(i);
  for (size_t i = 0; i < names->size(); ++i) packs.AddChild((*names)[i].c_str(), int(i) == marked, nullptr);
}

void WarningChoices(TreeBuilder& t, const vxchar* key, const vxchar* none, const char* format, const int* values,
                    int count, int value) {
  VXSetingsList& children = t.List().AddRadioList(key, true);
  const int marked = VSC::WarningChoice(values, count, value);
  children.AddChild(none, marked == 0, nullptr);
  NumberedChoices(children, format, values, 1, count, marked);
}

void GuidanceItems(CMainCommand& c, TreeBuilder& t) {
  WarningChoices(t, u"subset_warn_approach", u"nowarn_approach", "in_%d_m", VSC::kApproachValues, VSC::kApproachCount,
                 t.Defaults() ? 500 : c.GetWarnApproach());
  WarningChoices(t, u"subset_warn_speed", u"nowarn_speed", "on_%d_kmh", VSC::kSpeedWarnValues, VSC::kSpeedWarnCount,
                 t.Defaults() ? 5 : c.GetSpeedWarn());
  const int turn = c.GetWarnTurn();
  t.Positions(u"subset_warn_turn", {u"in_1_sec", u"in_2_sec", u"in_3_sec", u"in_4_sec", u"in_5_sec"}, 4,
              turn == 0 ? 0 : turn - 1);
  t.Positions(u"subset_cm_mode", {u"cm_normal", u"cm_longclick", u"cm_button"}, 0, c.GetCmMode());
  t.Current(u"subset_sync_gps", c.GetSyncGps());
  VXSetingsList& zones = t.List().AddRadioList(u"subset_sync_gps_gmt", true);
  const int zone = t.Defaults() ? 0 : VSC::GmtChoice(c.GetGPSSyncInMin());
  zones.AddChild(u"sync_gps_system", zone == 0, nullptr);
  for (int i = 0; i < VSC::kGmtCount; ++i)
    zones.AddChild(VSC::GmtLabel(VSC::kGmtOffsets[i]).c_str(), i + 1 == zone, nullptr);
}

const unsigned kButtonBits[] = {1, 128, 4, 16, 32};
const unsigned kDinPoiBits[] = {2, 4, 8, 16, 32, 64, 128, 256, 512};
const unsigned kVoiceVisual[] = {1, 2};
const unsigned kLayerBits[] = {1, 2};
const unsigned kFourBits[] = {1, 2, 4, 8};

void PerspectiveItems(CMainCommand& c, TreeBuilder& t) {
  const int objects = c.GetDraw3DObjects();
  const int style = objects >= 0 && objects <= 4 ? objects : 0;
  t.Positions(u"persp_mode_3D_objects",
              {u"3D_objects_none", u"3D_objects_solid", u"3D_objects_texture", u"3D_objects_transparent",
               u"3D_objects_texture_transparent"},
              style, style);
  const int mode = c.GetPerspMode();
  t.Bool(u"persp_mode_3D_junctions", true, (mode & 2) != 0);
  t.Bool(u"persp_mode_sights_sprite", true, (mode & 4) != 0);
  t.Bool(u"persp_mode_overview", true, (mode & 8) != 0);
  t.Bits(u"s_view", {u"subset_SB_quick", u"subset_SB_dpoi", u"subset_SB_zoom", u"subset_SB_incline",
                     u"subset_SB_invisible"},
         kButtonBits, 1 | 128 | 4 | 16, unsigned(c.GetBigButtons()));
}

void PoiItems(CMainCommand& c, TreeBuilder& t) {
  VXSetingsList& warnPoi = t.List().AddCheckList(u"subset_warn_POI", true);
  c.GetWarnPOI(&warnPoi);
  if (t.Defaults())
    for (unsigned i = 0; i < warnPoi.size(); ++i) warnPoi[i].checked = true;
  const unsigned signs = (c.GetWarnRoadSigns(false) ? 1 : 0) | (c.GetWarnRoadSigns(true) ? 2 : 0);
  t.Bits(u"subset_warn_traf", {u"warn_by_voice", u"warn_by_visual"}, kVoiceVisual, 3, signs);
  const unsigned radars = (c.GetWarnRadars(false) ? 1 : 0) | (c.GetWarnRadars(true) ? 2 : 0);
  t.Bits(u"subset_warn_radars", {u"warn_by_voice", u"warn_by_visual"}, kVoiceVisual, 3, radars);
  t.Bool(u"subset_show_traf", true, c.GetShowRoadSigns());
  t.Bool(u"subset_show_radars", true, c.GetShowRadars());
  t.Bool(u"subset_show_oneway", true, c.GetShowOneWay());
  t.Bits(u"ban_layers", {u"layer_oneway", u"layer_no_turn"}, kLayerBits, 0, unsigned(c.GetShowTraffic()));
  const Keys events = {u"subset_poi_dps",     u"subset_poi_badroad", u"subset_poi_dtp",
                       u"subset_poi_blocked", u"subset_poi_evac",    u"subset_poi_achtung"};
  t.Bits(u"subset_warn_DPOI", events, kDinPoiBits, 126, unsigned(c.GetWarnDPOI()));
  const unsigned shown = unsigned(c.GetShowDPOI());
  t.Bits(u"subset_din_poi",
         {u"subset_poi_dps", u"subset_poi_badroad", u"subset_poi_dtp", u"subset_poi_blocked", u"subset_poi_evac",
          u"subset_poi_achtung", u"subset_new_monitoring", u"subset_monitoring_objects", u"subset_custom_poi"},
         kDinPoiBits, 510, shown);
  t.Bool(u"subset_news", false, (shown & 1024) != 0);
  t.Bool(u"monitoring_active", false, (shown & 256) != 0);
  t.Bool(u"paging_active", true, c.IsPagingActive());
}

void DetectionItems(CMainCommand& c, TreeBuilder& t) {
  const CVxCommand::VKeyboardStateStruct keyboard = c.GetVKBDStateCity4Street();
  t.Bool(u"vkbd_FastFind", false, keyboard.fastFind);
  t.Int(u"ViewTraffSignZones", 0, c.GetViewTraffSignZones());
  t.Bool(u"ViewCarZone", false, c.GetViewCarZone());
  t.Int(u"ViewWarnPanel", 0, c.GetViewWarnPanel());
  t.Int(u"CodirDetectedAngle", 45, c.GetCodirDetectAngle());
  t.Int(u"RouteDetectionDist", 50, c.GetRouteDetectionDist());
  t.Int(u"vkbd_CurrentPage", 0, keyboard.page);
  t.Int(u"vkbd_SelectedIndex", 0, keyboard.selected);
  t.Int(u"vkbd_SelectedIndexIndex", 0, keyboard.selectedSecond);
  t.Text(u"vkbd_WildCard", u"", keyboard.wildcard.c_str());
  ScreenSizes(t, c.GetScreenResolutionInInches());
  t.Positions(u"subset_quality", {u"quality_verylow", u"quality_low", u"quality_normal", u"quality_high", u"quality_veryhigh"},
              2, c.GetDrawDetalizatoin());
}

void RouteItems(CMainCommand& c, TreeBuilder& t) {
  const CMainCommand::FuelFigures fuel = c.GetFuelFigures();
  t.List().AddFloat(u"subset_fuel_highway", fuel.highway, false);
  t.List().AddFloat(u"subset_fuel_city", fuel.city, false);
  t.List().AddFloat(u"subset_fuel_cost", fuel.cost, false);
  vxchar folder[VX_PATH_UNITS] = {};
  vxchar factory[VX_PATH_UNITS] = {};
  if (t.Defaults())
    GetDefaultMapsDir(factory);
  else
    c.GetMapsDir(folder);
  t.Text(u"subset_mapsdir", factory, folder);
  const unsigned roads = (c.GetUseInnerPassages() ? 1 : 0) | (c.GetUseTollRoads() ? 2 : 0) |
                         (c.GetUseGroundRoads() ? 4 : 0) | (c.GetUseSideWays() ? 8 : 0);
  t.Bits(u"subset_road_types",
         {u"subset_use_innerpassages", u"subset_use_tollroads", u"subset_use_groundroads", u"subset_use_sideways"},
         kFourBits, 1 | 4, roads);
  t.Bool(u"subset_calc_detailedroute", true, c.GetCalcDetailedRoute());
  t.Bool(u"subset_check_two_way", false, c.GetCheckTwoWay());
  t.Bool(u"subset_allow_uturn", false, c.GetAllowUTurn());
  t.Positions(u"subset_smooth_route", {u"subset_smooth_route_no", u"subset_smooth_route_weak", u"subset_smooth_route_strong"},
              1, c.GetSmoothRoute());
  t.Bool(u"subset_warn_short_dist", true, c.GetWarnShortDist());
  t.Bool(u"subset_warn_long_dist", true, c.GetWarnLongDist());
  t.Bool(u"subset_warn_long_dist_periodic", true, c.GetWarnLongDistPeriodic());
  t.Bool(u"subset_trlane", true, c.GetTrLaneVal() > 0);
}

void PersonalItems(CMainCommand& c, TreeBuilder& t) {
  t.List().AddString(u"subset_program_ver", VXGetProgramVersion(), true);
  t.Text(u"monitoring_nickname", u"", c.GetMonNickName().c_str());
  t.Text(u"personal_Name", u"", c.GetMyName().c_str());
  t.Text(u"personal_TelNumber", u"", c.GetMyTelNumber().c_str());
  t.Positions(u"audiostream", {u"audiostream1", u"audiostream2", u"audiostream3", u"audiostream4", u"audiostream5"}, 2,
              c.GetAudioStream());
  t.Bool(u"subset_gpsautofix", true, c.GetCarAutoFix());
  t.Bool(u"rs_colortype", true, c.GetJamColorAdjustedByClassRoad());
  t.Current(u"memory_indicator", c.GetMemoryIndicator() != 0, false);
}

}  // namespace

bool CMainCommand::InitVXSettings(VXSetingsList& list, bool defaults) {
  TreeBuilder tree(list, defaults);
  GeneralItems(*this, tree);
  DeviceItems(*this, tree);
  MapItems(*this, tree);
  SoundItems(*this, tree);
  GuidanceItems(*this, tree);
  PerspectiveItems(*this, tree);
  PoiItems(*this, tree);
  DetectionItems(*this, tree);
  RouteItems(*this, tree);
  PersonalItems(*this, tree);
  InitExtSettings(list, defaults);
  return true;
}

// The navigation view's stored camera; the unset values without one.
bool CMainCommand::InitAdditionalSettings(VXSetingsList& list) {
  GEO_POINT centre{DBL_MAX, DBL_MAX};
  unsigned scale = 0;
  double angle = 0, pitch = 0, autoscalePitch = 0;
  if (m_view) m_view->StoreSettings(centre, scale, angle, pitch, autoscalePitch);
  list.AddFloat(u"StartLat", centre.lat, true);
  list.AddFloat(u"StartLon", centre.lon, true);
  list.AddFloat(u"StartAngle", angle, true);
  list.AddFloat(u"StartPitch", pitch, true);
  list.AddFloat(u"AutoscalePitch", autoscalePitch, true);
  list.AddInt(u"StartScale", int(scale), true);
  return true;
}

bool CMainCommand::InitExtSettings(VXSetingsList& list, bool defaults) {
  VXSetingsList& panels = list.AddRadioList(u"subset_navPanels", false);
  const VxDialogRuns& runs = VxDialogRunTable();
  IVXPanelController* controller = GetActivePanelController();
  if (controller && runs.fillPanelLists) {
    runs.fillPanelLists(controller, panels);
    for (unsigned i = 0; defaults && i < panels.size(); ++i)
      panels[i].checked = panels[i].value_text == u"panels_main";
  }
  if (runs.taxiInitSettings) runs.taxiInitSettings(list, defaults);
  return true;
}
