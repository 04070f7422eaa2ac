// CMainCommand's applying of settings lists: the batch with its one hand-over
// of the route parameters, and every key of the main list, the saved map
// position and the panel-list and taxi items with what it changes.
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "controller/host/host_commands.h"
#include "controller/main_command.h"
#include "controller/settings/settings_choices.h"
#include "gui/language/lang_manager.h"
#include "mapview/navi/navi_view.h"
#include "platform/dialog_runs.h"

namespace VSC = VxSettingChoices;

namespace {

// One setting on its way to the controller, with short readers for the table below. It holds
// references only, the keyboard state being a local of ProcessVXSetting, so it must not be kept
// beyond the action's call.
struct Apply {
  CMainCommand& c;
  VXSetting& item;
  CVxCommand::VKeyboardStateStruct& keyboard;
  bool b() const { return item.checked; }
  int i() const { return item.int_value; }
  double d() const { return item.real_value; }
  const vxchar* t() const { return item.value_text.c_str(); }
  // Position of the marked choice, negative while none is marked. Actions that use it as an index
  // must test it first, as POSITION does.
  int n() const { return item.GetValNdx(); }
  unsigned m() const { return item.GetValBits(); }
  const vxchar* v() const { return item.GetVal(); }
};

// A plain function pointer, so a lambda in the table can capture nothing and must reach everything
// through its Apply argument.
typedef void (*Action)(Apply& a);

// A position setter leaves its setting alone while no choice is marked.
#define POSITION(call) \
  [](Apply& a) {       \
    const int n = a.n(); \
    if (n >= 0) a.c.call; \
  }

// Sets or clears one bit and keeps the others: mask 5 with bit 2 on gives 7, mask 7 with bit 4 off
// gives 3. The big buttons and the DPOI masks use it as well as the perspective flags.
int PerspBit(int mask, int bit, bool on) { return on ? mask | bit : mask & ~bit; }

// Choice 0 switches to automatic and leaves the present day or night palette alone. Every other
// position turns automatic off and sets the palette by hand: 2 is night, anything else is day, an
// unmarked setting included.
void Palette(Apply& a) {
  if (a.n() == 0) {
    a.c.SetAutoDayight(true);
    return;
  }
  a.c.SetAutoDayight(false);
  a.c.SetNight(a.n() == 2);
}

void Volume(Apply& a) {
  // Choices are steps of 20: choice 3 gives 60, and choice 7 would give 140 and is held at 100. An
  // unmarked setting gives a negative product, which becomes 0 and so also turns the sounds off.
  const int volume = std::min(std::max(20 * a.n(), 0), 100);
  a.c.SetPlaySounds(volume != 0);
  a.c.SetVolume(volume);
}

// With nothing marked the first choice stands; with no choices the current
// keyboard stays.
void Keyboard(Apply& a) {
  if (const vxchar* v = a.v())
    a.c.SetInputKeyboardType(VXString(v));
  else if (a.item.children.size() > 0)
    a.c.SetInputKeyboardType(a.item.children[0].value_text);
}

// Choice 0, or nothing marked, takes the language GetBestLanguage picks. The others are shifted by
// one against the language list, so choice 3 reads entries[2]. A position beyond the list changes
// nothing.
void Language(Apply& a) {
  const vx_vector<SLangNameInfo>& entries = GetLangManager()->Languages();
  const int n = a.n();
  if (n <= 0)
    a.c.SetLanguage(a.c.GetBestLanguage());
  else if (unsigned(n - 1) < entries.size())
    a.c.SetLanguage(int(entries[unsigned(n - 1)].codePage));
}

// Choices and edit languages are paired by position, and the loop stops at the shorter of the two.
// The entries are a reference to the manager's own list, so the flags take effect there without a
// further call.
void InputLanguages(Apply& a) {
  vx_vector<SLangNameInfo>& entries = GetLangManager()->EditLanguages();
  for (unsigned i = 0; i < a.item.children.size() && i < entries.size(); ++i)
    entries[i].keyboardCycle = a.item.children[i].checked;
}

// The setter is called once for each of the first two choices, its second argument telling them
// apart: false for choice 0, true for choice 1. With a single choice the second call is left out.
void WarnPair(Apply& a, void (CVxCommand::*set)(bool, bool)) {
  for (unsigned i = 0; i < 2 && i < a.item.children.size(); ++i) (a.c.*set)(a.item.children[i].checked, i == 1);
}

// The buttons a choice stands for, by its text; other texts change nothing.
void BigButtons(Apply& a) {
  // Buttons are found by the choice's text, so the order of the choices in the setting is free.
  // The bits do not follow the row order and must stay with their texts.
  static const struct {
    const vxchar* text;
    int bit;
  } kButtons[] = {{u"subset_SB_quick", 1},    {u"subset_SB_dpoi", 128},     {u"subset_SB_zoom", 4},
                  {u"subset_SB_incline", 16}, {u"subset_SB_invisible", 32}};
  // Starts from the present mask, so buttons the setting has no choice for keep their state. With
  // mask 5, a checked "subset_SB_quick" and an unchecked "subset_SB_zoom" leave 1.
  int mask = a.c.GetBigButtons();
  for (unsigned i = 0; i < a.item.children.size(); ++i) {
    const VXSetting& choice = a.item.children[i];
    for (const auto& button : kButtons)
      if (choice.value_text == button.text) mask = PerspBit(mask, button.bit, choice.checked);
  }
  a.c.SetBigButtons(mask);
}

// The setters are matched to the choices by position alone: inner passages, toll roads, ground
// roads, side ways. A change in the order of the setting's choices needs the same change here.
// Each setter writes to the pending route parameters, so four choices still make one hand-over at
// the end of the batch.
void RoadTypes(Apply& a) {
  typedef void (*Setter)(CVxCommand& c, bool on);
  static const Setter kSetters[] = {[](CVxCommand& c, bool on) { c.SetUseInnerPassages(on); },
                                    [](CVxCommand& c, bool on) { c.SetUseTollRoads(on); },
                                    [](CVxCommand& c, bool on) { c.SetUseGroundRoads(on); },
                                    [](CVxCommand& c, bool on) { c.SetUseSideWays(on); }};
  for (unsigned i = 0; i < 4 && i < a.item.children.size(); ++i) kSetters[i](a.c, a.item.children[i].checked);
}

void AudioStream(Apply& a) {
  const int n = a.n();
  // Leaves when nothing is marked or the stream is already the current one, so the host gets a
  // command only for a real change, even when a whole list is applied.
  if (n < 0 || n == a.c.GetAudioStream()) return;
  a.c.SetAudioStream(n);
  // The text needs at most 22 bytes: 11 letters, up to 10 digits of a positive int and the
  // terminating zero.
  char command[24];
  std::snprintf(command, sizeof command, "AudioStream%d", n + 1);  // the host counts streams from 1
  VxSendHostCommand(command);
}

// Marks a key as known without acting on it. ProcessVXSetting then answers true and does not pass
// the item on to ProcessExtSetting.
void Nothing(Apply&) {}

// Ties a setting's key to its action; the key is compared without regard to case.
struct KeyAction {
  const vxchar* key;
  Action action;
};

// The first row whose key matches is used, so a second row with the same key would never run.
// Positions are turned into values here: perspective choice 10 gives the angle 66, and a position
// past a value table takes its last entry, so recalculation choice 9 means 500 metres. Choice bits
// of "subset_din_poi" and "subset_warn_DPOI" move up by one, the first choice giving 2.
// "subset_din_poi" passes a whole new mask, while "monitoring_active" and "subset_news" change one
// bit of the present one, so their order in a list can matter.
const KeyAction kActions[] = {
    {u"gps", [](Apply& a) { a.c.SetGPS(a.b()); }},
    {u"track", [](Apply& a) { a.c.SetTrack(a.b()); }},
    {u"MapUpdateTime", [](Apply& a) { a.c.SetMapUpdateTime(a.d() + 41000.0); }},
    {u"parking", [](Apply& a) { a.c.SetParking(a.b()); }},
    {u"subset_paneltype", [](Apply& a) { a.c.SetPanelType(a.t()); }},
    {u"palette", Palette},
    {u"2D3D", [](Apply& a) { a.c.Set3D(a.b()); }},
    {u"subset_hardware_acceleration", [](Apply& a) { a.c.SetHardwareAcceleration(a.b()); }},
    {u"subset_draw_route", POSITION(SetDrawRouteMode(n))},
    {u"autoscale", POSITION(SetAutoScale(n))},
    {u"rs_jams", [](Apply& a) { a.c.SetJamsApplyed(a.b()); }},
    {u"programver", [](Apply& a) { a.c.SetStoredProgramVersion(a.t()); }},
    {u"rs_jamsview", POSITION(SetJamsView(n))},
    {u"rs_confirm", [](Apply& a) { a.c.SetConfirmJam(a.b()); }},
    {u"route_schema", [](Apply& a) { a.c.SetDrawScheme(a.b()); }},
    {u"subset_restart", [](Apply& a) { a.c.SetRestartGPS(a.b()); }},
    {u"subset_rotate", [](Apply& a) { a.c.SetRotateMap(a.b()); }},
    {u"subset_autodaynight", [](Apply& a) { a.c.SetAutoDayight(a.b()); }},
    {u"subset_autostartgps", [](Apply& a) { a.c.SetAutoStartGPS(a.b()); }},
    {u"subset_Bluetooth", [](Apply& a) { a.c.SetUseBth(a.b()); }},
    {u"subset_pausegps", [](Apply& a) { a.c.SetPauseGPS(a.b()); }},
    {u"subset_sysicon", [](Apply& a) { a.c.SetSysIcon(a.b()); }},
    {u"subset_show_speed", [](Apply& a) { a.c.SetShowSpeed(a.b()); }},
    {u"subset_show_datetime", [](Apply& a) { a.c.SetShowDateTime(a.b()); }},
    {u"subset_receive_upd", [](Apply& a) { a.c.SetReceiveUpd(a.b()); }},
    {u"subset_hold_inet", [](Apply& a) { a.c.SetHoldInternet(a.b()); }},
    {u"subset_dialup_list",
     [](Apply& a) {
       // Choice 0 is passed as null and not by its text; the later ones give their text as the
       // entry's name. With nothing marked the entry stays as it is.
       const int n = a.n();
       if (n >= 0) a.c.SetRas(n == 0 ? nullptr : a.item.children[unsigned(n)].value_text.c_str());
     }},
    {u"subset_warn_route", [](Apply& a) { a.c.SetWarnNewRoute(a.b()); }},
    {u"subset_volume", Volume},
    {u"subset_mute", [](Apply& a) { a.c.SetPlaySounds(!a.b()); }},
    {u"subset_voicepack",
     [](Apply& a) {
       // With no value to read the current voice pack stays.
       if (const vxchar* v = a.v()) a.c.SetCurVoicePackName(v);
     }},
    {u"subset_play_tick", [](Apply& a) { a.c.SetPlayTick(a.b()); }},
    {u"subset_vibro_tick", [](Apply& a) { a.c.SetPlayVibroTick(a.b()); }},
    {u"subset_warn_inet", [](Apply& a) { a.c.SetWarnInet(a.b()); }},
    {u"subset_autoincline", [](Apply& a) { a.c.SetAutoPersp(a.b()); }},
    {u"subset_texts", [](Apply& a) { a.c.SetTextHoriz(a.b()); }},
    {u"subset_select_chart2find", [](Apply& a) { a.c.SetSelectChart2Find(a.b()); }},
    {u"subset_photo_junctions", [](Apply& a) { a.c.SetPhotoJunctions(a.b()); }},
    {u"subset_autoscale_next_turn", Nothing},
    {u"largetexts", POSITION(SetMapTextSize(n))},
    {u"subset_smoothdrag", POSITION(SetMapShiftDetails(n))},
    {u"subset_KBD", Keyboard},
    {u"subset_nochangetitle", [](Apply& a) { a.c.SetNoChangeTitle(a.b()); }},
    {u"subset_limits_upd", [](Apply& a) { a.c.SetUsingLimitsUpd(a.b()); }},
    {u"subset_startmenu", [](Apply& a) { a.c.SetStartMenu(a.b() ? 2 : 0); }},
    {u"subset_interface", POSITION(SetInterfaceView(n))},
    {u"subset_login", [](Apply& a) { a.c.SetLogin(a.t()); }},
    {u"subset_password", [](Apply& a) { a.c.SetPassword(a.t()); }},
    {u"subset_iapvec", POSITION(SetIap(n))},
    {u"route_type", POSITION(SetRouteType(n))},
    {u"route_color", POSITION(SetRouteColorScheme(n))},
    {u"subset_language", Language},
    {u"subset_input_language", InputLanguages},
    {u"s_scale_view", POSITION(SetScaleView(n))},
    {u"subset_persp_angle", POSITION(SetPerspAngle(76.0 - n))},
    {u"subset_COM_port", POSITION(SetCOMPort(n))},
    {u"subset_COM_speed", POSITION(SetCOMSpeed(VSC::ComSpeedCode(n)))},
    {u"subset_panel_view", POSITION(SetPanelView(n + 1))},
    {u"subset_route_recalc", POSITION(SetRouteRecalc(VSC::kRecalcMetres[std::min(n, VSC::kRecalcCount - 1)]))},
    {u"subset_warn_approach",
     POSITION(SetWarnApproach(VSC::kApproachValues[std::min(n, VSC::kApproachCount - 1)]))},
    {u"subset_warn_speed", POSITION(SetSpeedWarn(VSC::kSpeedWarnValues[std::min(n, VSC::kSpeedWarnCount - 1)]))},
    {u"subset_warn_turn", POSITION(SetWarnTurn(n + 1))},
    {u"subset_autozoom", POSITION(SetAutozoomType(n + 1))},
    {u"subset_cm_mode", POSITION(SetCmMode(n))},
    {u"subset_sync_gps", [](Apply& a) { a.c.SetSyncGps(a.b()); }},
    {u"subset_sync_gps_gmt", [](Apply& a) { a.c.SetGPSSyncInMin(VSC::GmtMinutes(a.n())); }},
    {u"persp_mode_3D_objects", POSITION(SetDraw3DObjects(n))},
    {u"persp_mode_3D_junctions", [](Apply& a) { a.c.SetPerspMode(PerspBit(a.c.GetPerspMode(), 2, a.b())); }},
    {u"persp_mode_sights_sprite", [](Apply& a) { a.c.SetPerspMode(PerspBit(a.c.GetPerspMode(), 4, a.b())); }},
    {u"persp_mode_overview", [](Apply& a) { a.c.SetPerspMode(PerspBit(a.c.GetPerspMode(), 8, a.b())); }},
    {u"subset_warn_POI", [](Apply& a) { a.c.SetWarnPOI(&a.item.children); }},
    {u"subset_warn_traf", [](Apply& a) { WarnPair(a, &CVxCommand::SetWarnRoadSigns); }},
    {u"subset_warn_radars", [](Apply& a) { WarnPair(a, &CVxCommand::SetWarnRadars); }},
    {u"subset_show_traf", [](Apply& a) { a.c.SetShowRoadSigns(a.b()); }},
    {u"subset_show_radars", [](Apply& a) { a.c.SetShowRadars(a.b()); }},
    {u"subset_show_oneway", [](Apply& a) { a.c.SetShowOneWay(a.b()); }},
    {u"s_view", BigButtons},
    {u"ban_layers", [](Apply& a) { a.c.SetShowTraffic(int(a.m())); }},
    {u"monitoring_active", [](Apply& a) { a.c.SetShowDPOI(PerspBit(a.c.GetShowDPOI(), 256, a.b())); }},
    {u"subset_din_poi", [](Apply& a) { a.c.SetShowDPOI(int(a.m() << 1)); }},
    {u"subset_news", [](Apply& a) { a.c.SetShowDPOI(PerspBit(a.c.GetShowDPOI(), 1024, a.b())); }},
    {u"subset_warn_DPOI", [](Apply& a) { a.c.SetWarnDPOI(int(a.m() << 1)); }},
    {u"paging_active", [](Apply& a) { a.c.SetPagingActive(a.b()); }},
    {u"ViewTraffSignZones", [](Apply& a) { a.c.SetViewTraffSignZones(a.i()); }},
    {u"ViewCarZone", [](Apply& a) { a.c.SetViewCarZone(a.b()); }},
    {u"ViewWarnPanel", [](Apply& a) { a.c.SetViewWarnPanel(a.i()); }},
    {u"CodirDetectedAngle", [](Apply& a) { a.c.SetCodirDetectAngle(a.i()); }},
    {u"RouteDetectionDist", [](Apply& a) { a.c.SetRouteDetectionDist(a.i()); }},
    {u"vkbd_FastFind", [](Apply& a) { a.keyboard.fastFind = a.b(); }},
    {u"vkbd_CurrentPage", [](Apply& a) { a.keyboard.page = a.i(); }},
    {u"vkbd_SelectedIndex", [](Apply& a) { a.keyboard.selected = a.i(); }},
    {u"vkbd_SelectedIndexIndex", [](Apply& a) { a.keyboard.selectedSecond = a.i(); }},
    {u"vkbd_WildCard", [](Apply& a) { a.keyboard.wildcard = a.t(); }},
    {u"subset_screensize",
     POSITION(SetScreenResolutionInInches(VSC::kDiagonals[std::min(n, VSC::kDiagonalCount - 1)]))},
    {u"subset_quality", POSITION(SetDrawDetalizatoin(n))},
    {u"subset_fuel_highway", [](Apply& a) { a.c.SetFuelHighway(a.d()); }},
    {u"subset_fuel_city", [](Apply& a) { a.c.SetFuelCity(a.d()); }},
    {u"subset_fuel_cost",
     [](Apply& a) {
       // The cost is stored before OnTripComp runs, so that call comes after the new price is set.
       a.c.SetFuelCost(a.d());
       a.c.OnTripComp(nullptr);
     }},
    {u"subset_draw_ui_panning", [](Apply& a) { a.c.SetDrawUIPanning(a.b()); }},
    {u"subset_scr_orientation", Nothing},
    {u"subset_mapsdir", [](Apply& a) { a.c.SetMapsDir(a.t()); }},
    {u"subset_road_types", RoadTypes},
    {u"subset_calc_detailedroute", [](Apply& a) { a.c.SetCalcDetailedRoute(a.b()); }},
    {u"subset_check_two_way", [](Apply& a) { a.c.SetCheckTwoWay(a.b()); }},
    {u"subset_allow_uturn", [](Apply& a) { a.c.SetAllowUTurn(a.b()); }},
    {u"subset_smooth_route", POSITION(SetSmoothRoute(n))},
    {u"subset_warn_short_dist", [](Apply& a) { a.c.SetWarnShortDist(a.b()); }},
    {u"subset_warn_long_dist", [](Apply& a) { a.c.SetWarnLongDist(a.b()); }},
    {u"subset_warn_long_dist_periodic", [](Apply& a) { a.c.SetWarnLongDistPeriodic(a.b()); }},
    {u"subset_trlane", [](Apply& a) { a.c.SetTrLaneVal(a.b() ? 1 : 0); }},
    {u"monitoring_nickname", [](Apply& a) { a.c.SetMonNickName(a.t()); }},
    {u"personal_Name", [](Apply& a) { a.c.SetMyName(a.t()); }},
    {u"personal_TelNumber", [](Apply& a) { a.c.SetMyTelNumber(a.t()); }},
    {u"subset_gpsautofix", [](Apply& a) { a.c.SetCarAutoFix(a.b()); }},
    {u"rs_colortype", [](Apply& a) { a.c.SetJamColorAdjustedByClassRoad(a.b()); }},
    {u"ViewDpoiTime", [](Apply& a) { a.c.SetViewDpoiTime(a.i()); }},
    {u"memory_indicator", [](Apply& a) { a.c.SetMemoryIndicator(a.b() ? 16 : 0); }},
    {u"audiostream", AudioStream},
};

#undef POSITION

}  // namespace

// A nested call (a setter applying another list) does nothing.
bool CMainCommand::ProcessVXSettings(VXSetingsList& list, bool all) {
  // A nested call still answers true, so its caller cannot tell that the list was passed over.
  if (m_settingsProcessing) return true;
  // The flag stays up until the menu parameters below have been set, so a list applied from within
  // that step is passed over as well.
  m_settingsProcessing = true;
  // The pending route parameters must be seeded before the first item, or the setters would write
  // on top of values left from earlier. An empty list skips both the seeding and the hand-over.
  if (!list.empty()) StartProcessVXSettings();
  for (unsigned i = 0; i < list.size(); ++i) {
    VXSetting& item = list.get_item(i);
    // With all set, unchanged items are applied too. The result is not used, so an unknown key
    // does not stop the rest of the list.
    if (item.changed || all) ProcessVXSetting(item);
  }
  // Comes after the last item, so any number of changed route options ends in at most one
  // SetRouteSettings call, and in none when the values equal the manager's.
  if (!list.empty()) StopProcessVXSettings();
  if (IsInCommandMenu()) SetVXMenuDispParams();
  m_settingsProcessing = false;
  return true;
}

// Looks the key up in kActions row by row and runs the matching action. Keys without a row go to
// ProcessExtSetting, whose answer is returned. The settings are marked as changed before the
// search, so an unknown key marks them too.
bool CMainCommand::ProcessVXSetting(VXSetting& item) {
  // A working copy that the "vkbd_" actions alter one field at a time. It is read afresh for each
  // item, so the fields set by earlier items of the list are carried along.
  VKeyboardStateStruct keyboard = GetVKBDStateCity4Street();
  SetSettingsChanged(true);
  for (const KeyAction& entry : kActions) {
    if (item.key.CompareNoCase(entry.key) != 0) continue;
    Apply apply{*this, item, keyboard};
    entry.action(apply);
    // Written back after every known key, whether or not its action touched the copy. An action
    // must therefore change the keyboard state through a.keyboard; a change made directly on the
    // controller would be overwritten here.
    SetVKBDStateCity4Street(keyboard);
    return true;
  }
  return ProcessExtSetting(item);
}

// Collects the saved position first and passes it to the view in one call, since the values belong
// together. The changed flags are not looked at, unknown keys are skipped, and of two items with
// the same key the later one counts.
bool CMainCommand::ProcessAdditionalSettings(VXSetingsList& list) {
  // These starting values reach RestoreSettings as they are when the list lacks the key: DBL_MAX
  // for a coordinate, all bits set for the scale, 0 for the angles.
  GEO_POINT centre{DBL_MAX, DBL_MAX};
  unsigned scale = 0xFFFFFFFF;
  double angle = 0, pitch = 0, autoscalePitch = 0;
  for (unsigned i = 0; i < list.size(); ++i) {
    const VXSetting& item = list.get_item(i);
    if (item.key.CompareNoCase(u"StartLat") == 0) centre.lat = item.real_value;
    else if (item.key.CompareNoCase(u"StartLon") == 0) centre.lon = item.real_value;
    else if (item.key.CompareNoCase(u"StartAngle") == 0) angle = item.real_value;
    else if (item.key.CompareNoCase(u"StartPitch") == 0) pitch = item.real_value;
    else if (item.key.CompareNoCase(u"AutoscalePitch") == 0) autoscalePitch = item.real_value;
    else if (item.key.CompareNoCase(u"StartScale") == 0) scale = unsigned(item.int_value);
  }
  // Without a view the collected values are dropped, and the answer is still true.
  if (m_view) m_view->RestoreSettings(centre, scale, angle, pitch, autoscalePitch);
  return true;
}

// Takes the keys kActions has no row for. The panel list is handled here, everything else is
// offered to the taxi entry of the dialog table.
bool CMainCommand::ProcessExtSetting(VXSetting& item) {
  const VxDialogRuns& runs = VxDialogRunTable();
  if (item.key.CompareNoCase(u"subset_navPanels") == 0) {
    IVXPanelController* panels = GetActivePanelController();
    const vxchar* list = item.GetVal();
    if (panels && list) {
      // The panel type follows only a real change, while the list below is also passed on when an
      // unchanged item is applied because of all. Entries of the dialog table can be null and are
      // tested before each call.
      if (item.changed) SetPanelType(list);
      if (runs.setCurPanelList) runs.setCurPanelList(panels, list);
    }
    // The key is answered as known even without a panel controller or a marked choice, so it never
    // reaches the taxi entry.
    return true;
  }
  // Without a taxi entry the key counts as unknown and the answer is false.
  return runs.taxiProcessSetting ? runs.taxiProcessSetting(item) : false;
}
