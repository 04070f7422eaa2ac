// The named commands: every name of the command table, written in a random
// mix of letter cases, reaches its own action on a controller whose
// operations log their calls and answer a scripted value; the result and
// the follow-up are the table's. The expectations are typed from the
// command vocabulary, not taken from the code's table.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

// Differs from 0 and 1, the fixed results in the table, so a 7 coming out of ProcessCommand shows
// the action's own answer passed through.
constexpr int kScripted = 7;
// Serves only for its address: P() compares the pointer a command received with kParent and prints
// "P" on a match and "?" otherwise, so a lost or swapped parent shows in the logged text.
int parentToken;
void* const kParent = &parentToken;
// Shared by the Recorder's overrides, the dialog runs of FillRuns and the trip reset hook, so one
// comparison covers all three kinds of action. Tests that check the log case by case clear it
// before each command, as entries otherwise pile up.
std::vector<std::string> g_log;
// The holder that F() recognises. A test that expects an "F" in the log must point this at its own
// VXString before it calls ProcessCommand. That string is local to the test, so TearDown sets the
// pointer back to null.
VXString* g_holder = nullptr;

// A null pointer becomes the text "null", which is how the table states that a command passed no
// name, as in "OnSendMessageGroup P null F". Each unit is cut to one char, so the result is
// faithful for ASCII text only.
std::string Narrow(const vxchar* text) {
  if (!text) return "null";
  std::string out;
  for (; *text; ++text) out += static_cast<char>(*text);
  return out;
}
std::u16string W(const char* name) { return std::u16string(name, name + std::char_traits<char>::length(name)); }
std::string P(void* parent) { return parent == kParent ? "P" : "?"; }
// The second condition matters while g_holder is null: a null followUp would then equal it and be
// logged as "F" although no holder was passed on. With the condition, null gives "-".
std::string F(VXString* followUp) { return followUp == g_holder && followUp ? "F" : "-"; }
int Log(const std::string& call) {
  g_log.push_back(call);
  return kScripted;
}

// Every operation a command may call logs itself; getters answer a fixed
// state so the toggles' direction shows.
struct Recorder : CVxCommand {
  // Variable, unlike the constant 7 of the other logged actions, because the follow-up of "info"
  // depends on whether this answer is zero.
  int OnMapInfoResult = kScripted;
  void OnGPS() override { Log("OnGPS"); }
  int GetStartMenu() override { return startMenu; }
  void SetStartMenu(int m) override { Log("SetStartMenu " + std::to_string(m)); }
  int startMenu = 0;
  int OnProgramExit_MD() override { return Log("OnProgramExit_MD"); }
  int OnProgramExit(bool ask) override { return Log("OnProgramExit " + std::to_string(ask)); }
  int CommandMenu(void* p, const vxchar* name) override { return Log("CommandMenu " + P(p) + " " + Narrow(name)); }
  int OnFileOpen(void* p, VXString* f) override { return Log("OnFileOpen " + P(p) + F(f)); }
  // Fixed at true, so a toggle must ask for the opposite: "mute" logs "SetPlaySounds 0". Get3D is
  // fixed at false for the same reason, and "change2D3D" logs "Set3D 1". A setter called with the
  // current value would show up as the wrong digit.
  bool GetPlaySounds() override { return true; }
  void SetPlaySounds(bool v) override { Log("SetPlaySounds " + std::to_string(v)); }
  void OnHelp() override { Log("OnHelp"); }
  void OnDropFound() override { Log("OnDropFound"); }
  int OnMapInfo(void* p, bool all) override {
    Log("OnMapInfo " + P(p) + " " + std::to_string(all));
    return OnMapInfoResult;
  }
  int OnTripComp(void* p) override { return Log("OnTripComp " + P(p)); }
  int OnEditUsers(void* p, VXString* f) override { return Log("OnEditUsers " + P(p) + F(f)); }
  int OnSetStatus(void* p) override { return Log("OnSetStatus " + P(p)); }
  int OnSendMessageGroup(void* p, const vxchar* n, VXString* f) override {
    return Log("OnSendMessageGroup " + P(p) + " " + Narrow(n) + " " + F(f));
  }
  int OnSendOperatorMessage(void* p, VXString* f) override { return Log("OnSendOperatorMessage " + P(p) + F(f)); }
  int OnSendCustomEvent(void* p, VXString* f) override { return Log("OnSendCustomEvent " + P(p) + F(f)); }
  int BackupData(const vxchar* kind) override { return Log("BackupData " + Narrow(kind)); }
  int RestoreData(const vxchar* kind) override { return Log("RestoreData " + Narrow(kind)); }
  void OnScreenShot() override { Log("OnScreenShot"); }
  int OnRouteList(void* p, VXString* f) override { return Log("OnRouteList " + P(p) + F(f)); }
  int OnSaveRoute(void* p) override { return Log("OnSaveRoute " + P(p)); }
  int OnShowRoute() override { return Log("OnShowRoute"); }
  bool OnDropRoute() override {
    Log("OnDropRoute");
    return true;
  }
  int OnRouteEdit(void* p) override { return Log("OnRouteEdit " + P(p)); }
  void OnDelStopover() override { Log("OnDelStopover"); }
  bool Get3D() override { return false; }
  void Set3D(bool v) override { Log("Set3D " + std::to_string(v)); }
  int OnMessageHystory(void* p, const vxchar* n, bool out, VXString* f) override {
    return Log("OnMessageHystory " + P(p) + " " + Narrow(n) + " " + std::to_string(out) + " " + F(f));
  }
  void OnJamAhead() override { Log("OnJamAhead"); }
  int OnRouteLegend(void* p, bool a, VXString* f) override {
    return Log("OnRouteLegend " + P(p) + " " + std::to_string(a) + " " + F(f));
  }
  void OnSlideShow() override { Log("OnSlideShow"); }
  void OnForward() override { Log("OnForward"); }
  void OnBackward() override { Log("OnBackward"); }
  void OnInetRadio() override { Log("OnInetRadio"); }
  void OnSpeechRecognize() override { Log("OnSpeechRecognize"); }
  void OnMinimize() override { Log("OnMinimize"); }
  void OnGetUpdate() override { Log("OnGetUpdate"); }
  int OnRsInfo(void* p) override { return Log("OnRsInfo " + P(p)); }
  int OnDefault(bool ask) override { return Log("OnDefault " + std::to_string(ask)); }
  int OnMonitoringSetup() override { return Log("OnMonitoringSetup"); }
  int OnTrackList(void* p, VXString* f) override { return Log("OnTrackList " + P(p) + F(f)); }
  int OnPlaybackTrack(void* p) override { return Log("OnPlaybackTrack " + P(p)); }
  int SetHardwareKeys(void* p) override { return Log("SetHardwareKeys " + P(p)); }
  // The list is logged by its size only: "GetServerMapCatalog 0 1 0" reads as a first argument of
  // 0, a second of true and an empty list. std::to_string turns a bool into 0 or 1, here and in
  // the other overrides.
  int GetServerMapCatalog(int a, bool b, const vx_vector<unsigned>& l) override {
    return Log("GetServerMapCatalog " + std::to_string(a) + " " + std::to_string(b) + " " +
               std::to_string(l.size()));
  }
  int OnDownloadStatus(void* p, VXString* f) override { return Log("OnDownloadStatus " + P(p) + F(f)); }
  int OnDeleteMaps(void* p) override { return Log("OnDeleteMaps " + P(p)); }
  void OnAlarm() override { Log("OnAlarm"); }
  void OnDinEvent(int kind) override { Log("OnDinEvent " + std::to_string(kind)); }
  void OnDinTextEvent(void* p, int kind) override { Log("OnDinTextEvent " + P(p) + " " + std::to_string(kind)); }
  int OnSendMessage(void* p, const vxchar* n, bool b, VXString* f) override {
    return Log("OnSendMessage " + P(p) + " " + Narrow(n) + " " + std::to_string(b) + " " + F(f));
  }
  void OnZoomIn() override { Log("OnZoomIn"); }
  void OnZoomOut() override { Log("OnZoomOut"); }
  void OnZoomIn_MD() override { Log("OnZoomIn_MD"); }
  void OnZoomOut_MD() override { Log("OnZoomOut_MD"); }
  void OnZoomIn_simple() override { Log("OnZoomIn_simple"); }
  void OnZoomOut_simple() override { Log("OnZoomOut_simple"); }
  void OnInclineIn() override { Log("OnInclineIn"); }
  void OnInclineOut() override { Log("OnInclineOut"); }
  void OnMFButton() override { Log("OnMFButton"); }
  void OnSbrButton() override { Log("OnSbrButton"); }
  void OverviewAll() override { Log("OverviewAll"); }
  void StepBack() override { Log("StepBack"); }
  void StartDemo() override { Log("StartDemo"); }
  void OnJunctionViewClose() override { Log("OnJunctionViewClose"); }
  void StartRouteReplay() override { Log("StartRouteReplay"); }
  void OnStartRoute() override { Log("OnStartRoute"); }
  void OnFinishRoute() override { Log("OnFinishRoute"); }
  void OnBookmark() override { Log("OnBookmark"); }
  void OnPointRoute() override { Log("OnPointRoute"); }
  bool OnDelPointRoute() override {
    Log("OnDelPointRoute");
    return true;
  }
  int OnContextMore(void* p) override { return Log("OnContextMore " + P(p)); }
  void OnZoomSpeedIn() override { Log("OnZoomSpeedIn"); }
  void OnZoomSpeedOut() override { Log("OnZoomSpeedOut"); }
  void OnOrient2North() override { Log("OnOrient2North"); }
  void OnShowBottomPanel() override { Log("OnShowBottomPanel"); }
  void OnJamSendByUser(bool b) override { Log("OnJamSendByUser " + std::to_string(b)); }
  int OnAppEchange() override { return Log("OnAppEchange"); }
  void OnProgramUpdate() override { Log("OnProgramUpdate"); }
  void OnExternalQMenu() override { Log("OnExternalQMenu"); }
  void OnFullScreenMode() override { Log("OnFullScreenMode"); }
  // Answers 7 like the others, yet the test of unknown names expects 1 from ProcessCommand: the
  // answer of this operation is not passed on.
  int ProcessExtCommand(void* p, const vxchar* n, VXString* f) override {
    return Log("ProcessExtCommand " + P(p) + " " + Narrow(n) + " " + F(f));
  }
};

void FillRuns() {
  // A reference to the shared table, so the assignments below reach the commands and not a local
  // copy. The table is first set back to a fresh VxDialogRuns, so that no run set earlier survives
  // in a slot that is not filled here.
  VxDialogRuns& r = VxDialogRunTable();
  r = VxDialogRuns();
  r.poiCatDlg = [](void* p, VXString* f) { return Log("ProcessPOICatDlg " + P(p) + F(f)); };
  r.monitoringDlg = [](void* p, VXString* f) { return Log("ProcessMonitoringDlg " + P(p) + F(f)); };
  r.showNews = [](void* p) { return Log("ShowNews " + P(p)); };
  r.subscribeNews = [](void* p) { return Log("SubscribeNews " + P(p)); };
  r.addUserToMonLstDlg = [](void* p, const vxchar* n, VXString* f) {
    return Log("ProcessAddUserToMonLstDlg " + P(p) + " " + Narrow(n) + " " + F(f));
  };
  r.editUsersDlg = [](void* p, VXString* f) { return Log("ProcessEditUsersDlg " + P(p) + F(f)); };
  // One run serves two commands, told apart by the flag: "address" logs "ProcessAddressSearch P 0"
  // and "fin_address" logs "ProcessAddressSearch P 1". The four searches below pair up in the same
  // way.
  r.addressSearch = [](void* p, bool b) { return Log("ProcessAddressSearch " + P(p) + " " + std::to_string(b)); };
  r.poiSearch = [](void* p, bool b) { return Log("ProcessPOISearch " + P(p) + " " + std::to_string(b)); };
  r.bookmarksSearch = [](void* p, bool b) { return Log("ProcessBookmarksSearch " + P(p) + " " + std::to_string(b)); };
  r.historySearch = [](void* p, bool b) { return Log("ProcessHistorySearch " + P(p) + " " + std::to_string(b)); };
  r.coordsSearch = [](void* p, bool b) { return Log("ProcessCoordsSearch " + P(p) + " " + std::to_string(b)); };
  r.sosCartug = [](void* p, VXString* f) { return Log("Sos_Cartug " + P(p) + F(f)); };
  r.sosTechSupport = [](void* p, VXString* f) { return Log("Sos_TechSupport " + P(p) + F(f)); };
}

// Only the third hook is set, the one "reset_roadcomp" must reach. The object lives at namespace
// scope, so the address handed over in SetUp stays valid until TearDown replaces it with null.
const VxRoadCompHooks kTripReset = {nullptr, nullptr, [] { Log("resetTrip"); }};

class NamedCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    FillRuns();
    VxSetRoadCompHooks(&kTripReset);
    g_log.clear();
  }
  void TearDown() override {
    // The run table, the hooks and g_holder all outlive the fixture. They are set back here so
    // that a later test in the same program does not reach these logging lambdas or the VXString
    // of a test that has ended.
    VxDialogRunTable() = VxDialogRuns();
    VxSetRoadCompHooks(nullptr);
    g_holder = nullptr;
  }
};

// The name in a random mix of letter cases.
std::u16string MixedCase(const char* name, std::mt19937& random) {
  std::u16string out;
  for (const char* c = name; *c; ++c) {
    // One generator value is drawn per character and its lowest bit picks the case. Underscores
    // and digits use up a value too but come out unchanged, so in "last10" only the four letters
    // vary.
    const bool upper = random() & 1;
    out += static_cast<char16_t>(upper ? std::toupper(*c) : std::tolower(*c));
  }
  return out;
}

// The call text is matched whole against the log, arguments included, so a changed log format in
// Recorder or FillRuns needs the same change in the rows.
struct Case {
  const char* name;
  const char* call;
  int result;  // 7: the scripted answer of the action
  const char* followUp;  // what the holder reads afterwards
};

// Finding this text in the holder afterwards shows that the command wrote no follow-up. It must
// stay equal to the literal from which the tests build their holders.
const char* const kUntouched = "untouched";
const int R = kScripted;

// Results come in three kinds: R where the action's answer is passed on; 1 after void operations,
// and also after some that do answer, such as "route_view", whose OnShowRoute gives 7; and 0 for a
// few, such as "func_Favorites". That command must also hand on "Favorites" in exactly this
// spelling, although its own name arrives in mixed case. "info" logs "OnMapInfo P 1" and leaves
// "chart_info" in the holder, which is itself a command, with a row that logs "OnMapInfo P 0".
const Case kTable[] = {
    {"gps_cmd", "OnGPS", 1, kUntouched},
    {"show_menu_on_start", "SetStartMenu 2", 0, kUntouched},
    {"exit_MD", "OnProgramExit_MD", R, kUntouched},
    {"exit", "OnProgramExit 1", R, kUntouched},
    {"program_exit", "OnProgramExit 0", R, kUntouched},
    {"func_Favorites", "CommandMenu P Favorites", 0, kUntouched},
    {"open", "OnFileOpen PF", R, kUntouched},
    {"open_map", "OnFileOpen PF", R, kUntouched},
    {"mute", "SetPlaySounds 0", 1, kUntouched},
    {"reset_roadcomp", "resetTrip", 1, kUntouched},
    {"help", "OnHelp", 1, kUntouched},
    {"program_help", "OnHelp", 1, kUntouched},
    {"highlight_off", "OnDropFound", 1, kUntouched},
    {"layers", "ProcessPOICatDlg PF", R, kUntouched},
    {"info", "OnMapInfo P 1", 0, "chart_info"},
    {"chart_info", "OnMapInfo P 0", R, kUntouched},
    {"f_roadcomp", "OnTripComp P", 0, "roadcomp"},
    {"edit_users", "OnEditUsers PF", R, kUntouched},
    {"status", "OnSetStatus P", R, kUntouched},
    {"send_group", "OnSendMessageGroup P null F", R, kUntouched},
    {"send_operator", "OnSendOperatorMessage PF", R, kUntouched},
    {"custom_poi", "OnSendCustomEvent PF", R, kUntouched},
    {"bookmarks_upload", "BackupData Bookmark", R, kUntouched},
    {"bookmarks_download", "RestoreData Bookmark", R, kUntouched},
    {"settings_upload", "BackupData Setting", R, kUntouched},
    {"settings_download", "RestoreData Setting", R, kUntouched},
    {"quickmenu_upload", "BackupData QMenu", R, kUntouched},
    {"quickmenu_download", "RestoreData QMenu", R, kUntouched},
    {"screenshot", "OnScreenShot", 1, kUntouched},
    {"routelist", "OnRouteList PF", R, kUntouched},
    {"routesave", "OnSaveRoute P", R, kUntouched},
    {"route_view", "OnShowRoute", 1, kUntouched},
    {"route_viewcmd", "OnShowRoute", 1, kUntouched},
    {"route_off", "OnDropRoute", 1, kUntouched},
    {"routeedit", "OnRouteEdit P", R, kUntouched},
    {"route_delstop", "OnDelStopover", 1, kUntouched},
    {"change2D3D", "Set3D 1", 1, kUntouched},
    {"vxinhis", "OnMessageHystory P null 0 F", R, kUntouched},
    {"vxouthis", "OnMessageHystory P null 1 F", R, kUntouched},
    {"monitoring", "ProcessMonitoringDlg PF", R, kUntouched},
    {"show_news", "ShowNews P", R, kUntouched},
    {"subscribe_news", "SubscribeNews P", R, kUntouched},
    {"alter", "OnJamAhead", 1, kUntouched},
    {"r_listing", "OnRouteLegend P 0 F", R, kUntouched},
    {"r_listing_auto", "OnRouteLegend P 1 F", R, kUntouched},
    {"slide_show", "OnSlideShow", 1, kUntouched},
    {"forward", "OnForward", 1, kUntouched},
    {"backward", "OnBackward", 1, kUntouched},
    {"inetradio", "OnInetRadio", 1, kUntouched},
    {"speechrecognize", "OnSpeechRecognize", 1, kUntouched},
    {"minimize", "OnMinimize", 1, kUntouched},
    {"rs_refresh", "OnGetUpdate", 1, kUntouched},
    {"monitoring_add", "ProcessAddUserToMonLstDlg P null F", R, kUntouched},
    {"monitoring_list", "ProcessEditUsersDlg PF", R, kUntouched},
    {"rs_info", "OnRsInfo P", R, kUntouched},
    {"s_default", "OnDefault 1", 1, kUntouched},
    {"m_monitoring", "OnMonitoringSetup", R, kUntouched},
    {"tracks", "OnTrackList PF", R, kUntouched},
    {"playback_track", "OnPlaybackTrack P", 1, kUntouched},
    {"address", "ProcessAddressSearch P 0", R, kUntouched},
    {"POI", "ProcessPOISearch P 0", R, kUntouched},
    {"fin_address", "ProcessAddressSearch P 1", R, kUntouched},
    {"fin_POI", "ProcessPOISearch P 1", R, kUntouched},
    {"bookmarks", "ProcessBookmarksSearch P 0", R, kUntouched},
    {"last10", "ProcessHistorySearch P 0", R, kUntouched},
    {"fin_bookmarks", "ProcessBookmarksSearch P 1", R, kUntouched},
    {"fin_last10", "ProcessHistorySearch P 1", R, kUntouched},
    {"s_buttons", "SetHardwareKeys P", R, kUntouched},
    {"downloadmaps", "GetServerMapCatalog 0 1 0", R, kUntouched},
    {"downloadstatus", "OnDownloadStatus PF", R, kUntouched},
    {"deletemaps", "OnDeleteMaps P", R, kUntouched},
    {"alarm", "OnAlarm", 1, kUntouched},
    {"badroad", "OnDinEvent 3", 1, kUntouched},
    {"dps", "OnDinEvent 2", 1, kUntouched},
    {"dtp", "OnDinEvent 4", 1, kUntouched},
    {"evac", "OnDinEvent 6", 1, kUntouched},
    {"blocked", "OnDinEvent 5", 1, kUntouched},
    {"radar", "OnDinEvent 1", 1, kUntouched},
    {"achtung", "OnDinEvent 7", 1, kUntouched},
    {"dp_text", "OnDinTextEvent P 0", 1, kUntouched},
    {"send_message", "OnSendMessage P null 0 F", R, kUntouched},
    {"setcoords", "ProcessCoordsSearch P 0", R, kUntouched},
    {"fin_setcoords", "ProcessCoordsSearch P 1", R, kUntouched},
    {"zoomin", "OnZoomIn", 1, kUntouched},
    {"zoomout", "OnZoomOut", 1, kUntouched},
    {"zoomin_MD", "OnZoomIn_MD", 1, kUntouched},
    {"zoomout_MD", "OnZoomOut_MD", 1, kUntouched},
    {"zoomin_simple", "OnZoomIn_simple", 1, kUntouched},
    {"zoomout_simple", "OnZoomOut_simple", 1, kUntouched},
    {"inclinein", "OnInclineIn", 1, kUntouched},
    {"inclineout", "OnInclineOut", 1, kUntouched},
    {"navpanel_mf_invoke", "OnMFButton", 1, kUntouched},
    {"navpanel_sbr_invoke", "OnSbrButton", 1, kUntouched},
    {"overview", "OverviewAll", 1, kUntouched},
    {"stepback", "StepBack", 1, kUntouched},
    {"start_demo", "StartDemo", 1, kUntouched},
    {"close_junctionview", "OnJunctionViewClose", 1, kUntouched},
    {"route_replay", "StartRouteReplay", 1, kUntouched},
    {"cm_start", "OnStartRoute", 1, kUntouched},
    {"cm_finish", "OnFinishRoute", 1, kUntouched},
    {"cm_addbookmark", "OnBookmark", 1, kUntouched},
    {"cm_point", "OnPointRoute", 1, kUntouched},
    {"cm_delpoint", "OnDelPointRoute", 1, kUntouched},
    {"cm_info", "OnMapInfo P 1", R, kUntouched},
    {"cm_more", "OnContextMore P", R, kUntouched},
    {"zoomspeedin", "OnZoomSpeedIn", 1, kUntouched},
    {"zoomspeedout", "OnZoomSpeedOut", 1, kUntouched},
    {"north_up", "OnOrient2North", 1, kUntouched},
    {"show_bottom_panel", "OnShowBottomPanel", 1, kUntouched},
    {"SEND_JAM_MB_OK", "OnJamSendByUser 1", 1, kUntouched},
    {"SEND_JAM_MB_CANCEL", "OnJamSendByUser 0", 1, kUntouched},
    {"app_exchange", "OnAppEchange", 1, kUntouched},
    {"vx_update", "OnProgramUpdate", 1, kUntouched},
    {"sos_cartug", "Sos_Cartug PF", R, kUntouched},
    {"sos_techsupport", "Sos_TechSupport PF", R, kUntouched},
    {"Dashlin_QM", "OnExternalQMenu", 1, kUntouched},
    {"Dashlin_fullscreen", "OnFullScreenMode", 1, kUntouched},
};

TEST_F(NamedCommands, EveryNameInAnyCaseReachesItsOwnAction) {
  // A fixed seed gives the same letter mixes on every run, so a failure can be repeated. All rows
  // draw from this one generator: adding a row or lengthening a name changes the mixes of the rows
  // after it.
  std::mt19937 random(84);
  for (const Case& k : kTable) {
    const std::u16string name = MixedCase(k.name, random);
    Recorder c;
    VXString holder(u"untouched");
    g_holder = &holder;
    g_log.clear();
    EXPECT_EQ(k.result, c.ProcessCommand(kParent, name.c_str(), &holder)) << k.name;
    // Comparing with a one-element vector catches a missing call, a second call and a wrong one
    // alike. Aliases such as "open" and "open_map" expect the same text.
    EXPECT_EQ(std::vector<std::string>{k.call}, g_log) << k.name;
    EXPECT_EQ(k.followUp, Narrow(holder.c_str())) << k.name;
  }
}

// Both calls return 1 and the log stays empty, so not even ProcessExtCommand is reached, whereas
// an unknown name does get there.
TEST_F(NamedCommands, NullAndEmptyNamesTouchNothing) {
  Recorder c;
  VXString holder(u"untouched");
  EXPECT_EQ(1, c.ProcessCommand(kParent, nullptr, &holder));
  EXPECT_EQ(1, c.ProcessCommand(kParent, u"", &holder));
  EXPECT_EQ("untouched", Narrow(holder.c_str()));
  EXPECT_TRUE(g_log.empty());
}

TEST_F(NamedCommands, UnknownNamesGoToTheExtensionAndAreFinished) {
  Recorder c;
  VXString holder;
  g_holder = &holder;
  EXPECT_EQ(1, c.ProcessCommand(kParent, u"taxi_call", &holder));
  // Begins with the known name "gps_cmd", so a match on the prefix alone would log "OnGPS" here.
  // The lookup has to compare the whole name.
  EXPECT_EQ(1, c.ProcessCommand(kParent, u"gps_cmd_x", &holder));
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  // The order of the entries is checked along with their text.
  EXPECT_EQ((std::vector<std::string>{"ProcessExtCommand P taxi_call F", "ProcessExtCommand P gps_cmd_x F"}),
            g_log);
}

// The follow-up needs both conditions: "info" with answer 3 and a holder writes "chart_info",
// answer 0 leaves the holder alone, and without a holder there is nowhere to write. ProcessCommand
// gives 0 in all four cases, so the result does not tell the caller whether a follow-up exists;
// the holder does.
TEST_F(NamedCommands, FollowUpOnlyWithAHolderAndANonZeroResult) {
  struct Case {
    const char* name;
    int actionResult;
    bool holder;
    const char* expected;
  } cases[] = {
      {"info", 3, true, "chart_info"}, {"info", 0, true, "untouched"}, {"info", 3, false, nullptr},
      {"f_roadcomp", 3, false, nullptr},
  };
  for (const Case& k : cases) {
    Recorder c;
    // Has no effect on the "f_roadcomp" case: OnTripComp answers 7 regardless, so what that case
    // checks is the null holder.
    c.OnMapInfoResult = k.actionResult;
    VXString holder(u"untouched");
    g_log.clear();
    EXPECT_EQ(0, c.ProcessCommand(kParent, W(k.name).c_str(), k.holder ? &holder : nullptr)) << k.name;
    EXPECT_EQ(1u, g_log.size()) << k.name;
    if (k.expected) {
      EXPECT_EQ(k.expected, Narrow(holder.c_str())) << k.name;
    }
  }
}

// The starting values 0, 1 and 2 lead to 2, 0 and 0: zero becomes 2 and both other values become
// 0. So 1 is accepted as a state but not produced.
TEST_F(NamedCommands, ShowMenuOnStartNeverSetsOne) {
  const int from[] = {0, 1, 2};
  const char* const set[] = {"SetStartMenu 2", "SetStartMenu 0", "SetStartMenu 0"};
  for (int i = 0; i < 3; ++i) {
    Recorder c;
    c.startMenu = from[i];
    g_log.clear();
    EXPECT_EQ(0, c.ProcessCommand(kParent, u"show_menu_on_start", nullptr));
    EXPECT_EQ(std::vector<std::string>{set[i]}, g_log);
  }
}

// The real state of the base: two toggles give the flag back.
TEST_F(NamedCommands, MuteAndChange2D3DTwiceRestoreTheirFlag) {
  // Unlike Recorder, this class stores what the setters receive, so the second command sees the
  // result of the first: sounds goes true, false, true and threeD goes false, true, false. The
  // second call of each pair is spelled in another letter case and must reach the same action.
  struct State : CVxCommand {
    bool sounds = true, threeD = false;
    bool GetPlaySounds() override { return sounds; }
    void SetPlaySounds(bool v) override { sounds = v; }
    bool Get3D() override { return threeD; }
    void Set3D(bool v) override { threeD = v; }
  } c;
  EXPECT_EQ(1, c.ProcessCommand(nullptr, u"mute", nullptr));
  EXPECT_FALSE(c.sounds);
  EXPECT_EQ(1, c.ProcessCommand(nullptr, u"MUTE", nullptr));
  EXPECT_TRUE(c.sounds);
  c.ProcessCommand(nullptr, u"change2D3D", nullptr);
  EXPECT_TRUE(c.threeD);
  c.ProcessCommand(nullptr, u"change2d3d", nullptr);
  EXPECT_FALSE(c.threeD);
}

TEST_F(NamedCommands, DialogCommandsWithoutTheirDialogAnswerClosed) {
  // SetUp has just filled the table through FillRuns, so it is emptied again here. The plain base
  // class is enough below, because these commands go through the run table and not through
  // operations of the controller. With an empty slot each answers 1, not the 7 of a filled run.
  VxDialogRunTable() = VxDialogRuns();
  CVxCommand c;
  for (const char* name : {"layers", "monitoring", "show_news", "subscribe_news", "monitoring_add",
                           "monitoring_list", "address", "fin_POI", "last10", "setcoords",
                           "sos_cartug", "sos_techsupport"}) {
    EXPECT_EQ(1, c.ProcessCommand(kParent, W(name).c_str(), nullptr)) << name;
  }
}

}  // namespace
