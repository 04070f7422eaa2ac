// The named commands of CVxCommand::ProcessCommand: the command table, in the
// order names are compared, and what each result means to the caller.
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

// What ProcessCommand answers after a command's action.
enum class Answer {
  kDone,       // 1
  kResult,     // the action's result
  kGoOn,       // 0, nothing written
  kGoOnWith,   // 0, the follow-up written when there is a holder and the action gave non-zero
};

typedef int (*Action)(CVxCommand& c, void* parent, VXString* followUp);

struct NamedCommand {
  const vxchar* name;
  Action action;
  Answer answer;
  const vxchar* followUp;
};

template <typename Fn, typename... Args>
int RunDialog(Fn run, Args... args) {
  return run ? run(args...) : kVxDialogClosed;
}

const VxDialogRuns& Runs() { return VxDialogRunTable(); }

#define VX_DO(body) [](CVxCommand& c, void* parent, VXString* followUp) -> int { \
  (void)c; (void)parent; (void)followUp; body; return 1; }
#define VX_RET(expr) [](CVxCommand& c, void* parent, VXString* followUp) -> int { \
  (void)c; (void)parent; (void)followUp; return expr; }

const NamedCommand kCommands[] = {
    {u"gps_cmd", VX_DO(c.OnGPS()), Answer::kDone, nullptr},
    {u"show_menu_on_start", VX_DO(c.SetStartMenu(c.GetStartMenu() == 0 ? 2 : 0)), Answer::kGoOn, nullptr},
    {u"exit_MD", VX_RET(c.OnProgramExit_MD()), Answer::kResult, nullptr},
    {u"exit", VX_RET(c.OnProgramExit(true)), Answer::kResult, nullptr},
    {u"program_exit", VX_RET(c.OnProgramExit(false)), Answer::kResult, nullptr},
    {u"func_Favorites", VX_RET(c.CommandMenu(parent, u"Favorites")), Answer::kGoOn, nullptr},
    {u"open", VX_RET(c.OnFileOpen(parent, followUp)), Answer::kResult, nullptr},
    {u"open_map", VX_RET(c.OnFileOpen(parent, followUp)), Answer::kResult, nullptr},
    {u"mute", VX_DO(c.SetPlaySounds(!c.GetPlaySounds())), Answer::kDone, nullptr},
    {u"reset_roadcomp", VX_DO(VxResetRoadCompTrip()), Answer::kDone, nullptr},
    {u"help", VX_DO(c.OnHelp()), Answer::kDone, nullptr},
    {u"program_help", VX_DO(c.OnHelp()), Answer::kDone, nullptr},
    {u"highlight_off", VX_DO(c.OnDropFound()), Answer::kDone, nullptr},
    {u"layers", VX_RET(RunDialog(Runs().poiCatDlg, parent, followUp)), Answer::kResult, nullptr},
    {u"info", VX_RET(c.OnMapInfo(parent, true)), Answer::kGoOnWith, u"chart_info"},
    {u"chart_info", VX_RET(c.OnMapInfo(parent, false)), Answer::kResult, nullptr},
    {u"f_roadcomp", VX_RET(c.OnTripComp(parent)), Answer::kGoOnWith, u"roadcomp"},
    {u"edit_users", VX_RET(c.OnEditUsers(parent, followUp)), Answer::kResult, nullptr},
    {u"status", VX_RET(c.OnSetStatus(parent)), Answer::kResult, nullptr},
    {u"send_group", VX_RET(c.OnSendMessageGroup(parent, nullptr, followUp)), Answer::kResult, nullptr},
    {u"send_operator", VX_RET(c.OnSendOperatorMessage(parent, followUp)), Answer::kResult, nullptr},
    {u"custom_poi", VX_RET(c.OnSendCustomEvent(parent, followUp)), Answer::kResult, nullptr},
    {u"bookmarks_upload", VX_RET(c.BackupData(u"Bookmark")), Answer::kResult, nullptr},
    {u"bookmarks_download", VX_RET(c.RestoreData(u"Bookmark")), Answer::kResult, nullptr},
    {u"settings_upload", VX_RET(c.BackupData(u"Setting")), Answer::kResult, nullptr},
    {u"settings_download", VX_RET(c.RestoreData(u"Setting")), Answer::kResult, nullptr},
    {u"quickmenu_upload", VX_RET(c.BackupData(u"QMenu")), Answer::kResult, nullptr},
    {u"quickmenu_download", VX_RET(c.RestoreData(u"QMenu")), Answer::kResult, nullptr},
    {u"screenshot", VX_DO(c.OnScreenShot()), Answer::kDone, nullptr},
    {u"routelist", VX_RET(c.OnRouteList(parent, followUp)), Answer::kResult, nullptr},
    {u"routesave", VX_RET(c.OnSaveRoute(parent)), Answer::kResult, nullptr},
    {u"route_view", VX_DO(c.OnShowRoute()), Answer::kDone, nullptr},
    {u"route_viewcmd", VX_DO(c.OnShowRoute()), Answer::kDone, nullptr},
    {u"route_off", VX_DO(c.OnDropRoute()), Answer::kDone, nullptr},
    {u"routeedit", VX_RET(c.OnRouteEdit(parent)), Answer::kResult, nullptr},
    {u"route_delstop", VX_DO(c.OnDelStopover()), Answer::kDone, nullptr},
    {u"change2D3D", VX_DO(c.Set3D(!c.Get3D())), Answer::kDone, nullptr},
    {u"vxinhis", VX_RET(c.OnMessageHystory(parent, nullptr, false, followUp)), Answer::kResult, nullptr},
    {u"vxouthis", VX_RET(c.OnMessageHystory(parent, nullptr, true, followUp)), Answer::kResult, nullptr},
    {u"monitoring", VX_RET(RunDialog(Runs().monitoringDlg, parent, followUp)), Answer::kResult, nullptr},
    {u"show_news", VX_RET(RunDialog(Runs().showNews, parent)), Answer::kResult, nullptr},
    {u"subscribe_news", VX_RET(RunDialog(Runs().subscribeNews, parent)), Answer::kResult, nullptr},
    {u"alter", VX_DO(c.OnJamAhead()), Answer::kDone, nullptr},
    {u"r_listing", VX_RET(c.OnRouteLegend(parent, false, followUp)), Answer::kResult, nullptr},
    {u"r_listing_auto", VX_RET(c.OnRouteLegend(parent, true, followUp)), Answer::kResult, nullptr},
    {u"slide_show", VX_DO(c.OnSlideShow()), Answer::kDone, nullptr},
    {u"forward", VX_DO(c.OnForward()), Answer::kDone, nullptr},
    {u"backward", VX_DO(c.OnBackward()), Answer::kDone, nullptr},
    {u"inetradio", VX_DO(c.OnInetRadio()), Answer::kDone, nullptr},
    {u"speechrecognize", VX_DO(c.OnSpeechRecognize()), Answer::kDone, nullptr},
    {u"minimize", VX_DO(c.OnMinimize()), Answer::kDone, nullptr},
    {u"rs_refresh", VX_DO(c.OnGetUpdate()), Answer::kDone, nullptr},
    {u"monitoring_add", VX_RET(RunDialog(Runs().addUserToMonLstDlg, parent, static_cast<const vxchar*>(nullptr), followUp)),
     Answer::kResult, nullptr},
    {u"monitoring_list", VX_RET(RunDialog(Runs().editUsersDlg, parent, followUp)), Answer::kResult, nullptr},
    {u"rs_info", VX_RET(c.OnRsInfo(parent)), Answer::kResult, nullptr},
    {u"s_default", VX_DO(c.OnDefault(true)), Answer::kDone, nullptr},
    {u"m_monitoring", VX_RET(c.OnMonitoringSetup()), Answer::kResult, nullptr},
    {u"tracks", VX_RET(c.OnTrackList(parent, followUp)), Answer::kResult, nullptr},
    {u"playback_track", VX_DO(c.OnPlaybackTrack(parent)), Answer::kDone, nullptr},
    {u"address", VX_RET(RunDialog(Runs().addressSearch, parent, false)), Answer::kResult, nullptr},
    {u"POI", VX_RET(RunDialog(Runs().poiSearch, parent, false)), Answer::kResult, nullptr},
    {u"fin_address", VX_RET(RunDialog(Runs().addressSearch, parent, true)), Answer::kResult, nullptr},
    {u"fin_POI", VX_RET(RunDialog(Runs().poiSearch, parent, true)), Answer::kResult, nullptr},
    {u"bookmarks", VX_RET(RunDialog(Runs().bookmarksSearch, parent, false)), Answer::kResult, nullptr},
    {u"last10", VX_RET(RunDialog(Runs().historySearch, parent, false)), Answer::kResult, nullptr},
    {u"fin_bookmarks", VX_RET(RunDialog(Runs().bookmarksSearch, parent, true)), Answer::kResult, nullptr},
    {u"fin_last10", VX_RET(RunDialog(Runs().historySearch, parent, true)), Answer::kResult, nullptr},
    {u"s_buttons", VX_RET(c.SetHardwareKeys(parent)), Answer::kResult, nullptr},
    {u"downloadmaps", VX_RET(c.GetServerMapCatalog(0, true, vx_vector<unsigned>())), Answer::kResult, nullptr},
    {u"downloadstatus", VX_RET(c.OnDownloadStatus(parent, followUp)), Answer::kResult, nullptr},
    {u"deletemaps", VX_RET(c.OnDeleteMaps(parent)), Answer::kResult, nullptr},
    {u"alarm", VX_DO(c.OnAlarm()), Answer::kDone, nullptr},
    {u"badroad", VX_DO(c.OnDinEvent(3)), Answer::kDone, nullptr},
    {u"dps", VX_DO(c.OnDinEvent(2)), Answer::kDone, nullptr},
    {u"dtp", VX_DO(c.OnDinEvent(4)), Answer::kDone, nullptr},
    {u"evac", VX_DO(c.OnDinEvent(6)), Answer::kDone, nullptr},
    {u"blocked", VX_DO(c.OnDinEvent(5)), Answer::kDone, nullptr},
    {u"radar", VX_DO(c.OnDinEvent(1)), Answer::kDone, nullptr},
    {u"achtung", VX_DO(c.OnDinEvent(7)), Answer::kDone, nullptr},
    {u"dp_text", VX_DO(c.OnDinTextEvent(parent, 0)), Answer::kDone, nullptr},
    {u"send_message", VX_RET(c.OnSendMessage(parent, nullptr, false, followUp)), Answer::kResult, nullptr},
    {u"setcoords", VX_RET(RunDialog(Runs().coordsSearch, parent, false)), Answer::kResult, nullptr},
    {u"fin_setcoords", VX_RET(RunDialog(Runs().coordsSearch, parent, true)), Answer::kResult, nullptr},
    {u"zoomin", VX_DO(c.OnZoomIn()), Answer::kDone, nullptr},
    {u"zoomout", VX_DO(c.OnZoomOut()), Answer::kDone, nullptr},
    {u"zoomin_MD", VX_DO(c.OnZoomIn_MD()), Answer::kDone, nullptr},
    {u"zoomout_MD", VX_DO(c.OnZoomOut_MD()), Answer::kDone, nullptr},
    {u"zoomin_simple", VX_DO(c.OnZoomIn_simple()), Answer::kDone, nullptr},
    {u"zoomout_simple", VX_DO(c.OnZoomOut_simple()), Answer::kDone, nullptr},
    {u"inclinein", VX_DO(c.OnInclineIn()), Answer::kDone, nullptr},
    {u"inclineout", VX_DO(c.OnInclineOut()), Answer::kDone, nullptr},
    {u"navpanel_mf_invoke", VX_DO(c.OnMFButton()), Answer::kDone, nullptr},
    {u"navpanel_sbr_invoke", VX_DO(c.OnSbrButton()), Answer::kDone, nullptr},
    {u"overview", VX_DO(c.OverviewAll()), Answer::kDone, nullptr},
    {u"stepback", VX_DO(c.StepBack()), Answer::kDone, nullptr},
    {u"start_demo", VX_DO(c.StartDemo()), Answer::kDone, nullptr},
    {u"close_junctionview", VX_DO(c.OnJunctionViewClose()), Answer::kDone, nullptr},
    {u"route_replay", VX_DO(c.StartRouteReplay()), Answer::kDone, nullptr},
    {u"cm_start", VX_DO(c.OnStartRoute()), Answer::kDone, nullptr},
    {u"cm_finish", VX_DO(c.OnFinishRoute()), Answer::kDone, nullptr},
    {u"cm_addbookmark", VX_DO(c.OnBookmark()), Answer::kDone, nullptr},
    {u"cm_point", VX_DO(c.OnPointRoute()), Answer::kDone, nullptr},
    {u"cm_delpoint", VX_DO(c.OnDelPointRoute()), Answer::kDone, nullptr},
    {u"cm_info", VX_RET(c.OnMapInfo(parent, true)), Answer::kResult, nullptr},
    {u"cm_more", VX_RET(c.OnContextMore(parent)), Answer::kResult, nullptr},
    {u"zoomspeedin", VX_DO(c.OnZoomSpeedIn()), Answer::kDone, nullptr},
    {u"zoomspeedout", VX_DO(c.OnZoomSpeedOut()), Answer::kDone, nullptr},
    {u"north_up", VX_DO(c.OnOrient2North()), Answer::kDone, nullptr},
    {u"show_bottom_panel", VX_DO(c.OnShowBottomPanel()), Answer::kDone, nullptr},
    {u"SEND_JAM_MB_OK", VX_DO(c.OnJamSendByUser(true)), Answer::kDone, nullptr},
    {u"SEND_JAM_MB_CANCEL", VX_DO(c.OnJamSendByUser(false)), Answer::kDone, nullptr},
    {u"app_exchange", VX_DO(c.OnAppEchange()), Answer::kDone, nullptr},
    {u"vx_update", VX_DO(c.OnProgramUpdate()), Answer::kDone, nullptr},
    {u"sos_cartug", VX_RET(RunDialog(Runs().sosCartug, parent, followUp)), Answer::kResult, nullptr},
    {u"sos_techsupport", VX_RET(RunDialog(Runs().sosTechSupport, parent, followUp)), Answer::kResult, nullptr},
    {u"Dashlin_QM", VX_DO(c.OnExternalQMenu()), Answer::kDone, nullptr},
    {u"Dashlin_fullscreen", VX_DO(c.OnFullScreenMode()), Answer::kDone, nullptr},
};

#undef VX_DO
#undef VX_RET

int Answered(const NamedCommand& command, int result, VXString* followUp) {
  switch (command.answer) {
    case Answer::kDone:
      return 1;
    case Answer::kResult:
      return result;
    case Answer::kGoOn:
      return 0;
    case Answer::kGoOnWith:
      if (followUp && result != 0) *followUp = command.followUp;
      return 0;
  }
  return 1;
}

}  // namespace

int CVxCommand::ProcessCommand(void* parent, const vxchar* name, VXString* followUp) {
  const VXString command(name ? name : u"");
  if (command.empty()) return 1;
  for (const NamedCommand& entry : kCommands) {
    if (command.CompareNoCase(entry.name) != 0) continue;
    return Answered(entry, entry.action(*this, parent, followUp), followUp);
  }
  ProcessExtCommand(parent, name, followUp);
  return 1;
}
