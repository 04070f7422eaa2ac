/*
 * Keeps the controller's small state and passes requests on to the paging client, the view's jam
 * and route managers, the work space's track recorder and the dialog handlers registered in a
 * table. Setters store their flag first and then call an Apply method that combines it with a
 * second flag, so the two can be set in either order. The objects behind these calls may not exist
 * yet, so their pointers are tested on use. The touch listener, the big-buttons mask and the
 * search states belong to the process rather than to one controller.
 */
#include "controller/main_command.h"

#include "controller/info_shower.h"
#include "foundation/text/wide_runtime.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_loop.h"
#include "gui/menus/menu_palette.h"
#include "mapview/location/track_recorder.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/async_socket.h"
#include "platform/dialog_runs.h"

namespace {
VXMCLibSysMessageNotifier* g_notifier = nullptr;
}  // namespace

bool VXMCLibSysMessageNotifier::LIB_ProcessMessage(const tagSystemMsg& msg) {
  if (msg.code == MOUSE_DOWN || msg.code == MOUSE_UP) m_owner.OnNoActiveButtons();
  return false;
}

VXMCLibSysMessageNotifier* VxControllerMessageNotifier() { return g_notifier; }

CMainCommand::CMainCommand() {
  // A second controller made while the listener exists gets none of its own: touches keep going to
  // the first one.
  if (!g_notifier) g_notifier = new VXMCLibSysMessageNotifier(*this);
}

// The listener leaves the queue's handlers before it goes, so no posting
// thread can reach a deleted one.
CMainCommand::~CMainCommand() {
  // Only the controller the listener refers to may delete it; another one going away leaves it in
  // place.
  if (!g_notifier || &g_notifier->Owner() != this) return;
  LIB_RemoveSysMessageHandler(g_notifier);
  delete g_notifier;
  g_notifier = nullptr;
}

void CMainCommand::SetReceiveUpd(bool on) {
  // Stored before both Apply calls, because each of them reads it back.
  m_receiveUpd = on;
  ApplyJamUsage();
  ApplyPaging();
}

void CMainCommand::SetPagingActive(bool on) {
  m_pagingActive = on;
  ApplyPaging();
}

// The paging client works while updates are received and paging is on.
void CMainCommand::ApplyPaging() {
  // Without a client nothing is sent, but both flags stay stored and the next call of either
  // setter applies them.
  if (VXPagingClient* pager = GetPager()) pager->SetActive(m_receiveUpd && m_pagingActive);
}

void CMainCommand::EmptyInfoShowerNews() { GetInfoShower()->ClearNews(); }

// Without the monitoring kind (256) the news the info shower holds go too.
void CMainCommand::SetShowDPOI(int mask) {
  VXPagingClient* pager = GetPager();
  // Returns before the news are touched, so without a client even a mask lacking 256 leaves them
  // as they are.
  if (!pager) return;
  pager->SetShownEvents(unsigned(mask));
  if (!(mask & 256)) EmptyInfoShowerNews();
}

int CMainCommand::GetShowDPOI() {
  VXPagingClient* pager = GetPager();
  return pager ? int(pager->GetShownEvents()) : 0;
}

namespace {
int& BigButtons() {
  static int mask = 0x95;
  return mask;
}
}  // namespace

void CMainCommand::SetBigButtons(int mask) { BigButtons() = mask; }
int CMainCommand::GetBigButtons() { return BigButtons(); }

void CMainCommand::SetRas(const vxchar* name) { VXInternetSetConnectionName(name); }

VXString CMainCommand::GetRas() {
  const vxchar* name = VXInternetGetConnectionName();
  return VXString(name ? name : u"");
}

int CMainCommand::GetAvailableRas(vx_vector<VXString>& names) {
  VXInternetGetAvailableConnections(names);
  return int(names.size());
}

CTrackProc* CMainCommand::GetTrackProc() { return m_workSpace ? m_workSpace->GetTrackProc(nullptr) : nullptr; }

void CMainCommand::SetTrack(bool on) {
  // Without a recorder the request is dropped, not remembered for later.
  if (CTrackProc* track = GetTrackProc()) on ? track->LogStart() : track->LogStop();
}

bool CMainCommand::GetTrack() {
  CTrackProc* track = GetTrackProc();
  return track && track->IsRecording();
}

void CMainCommand::SetJamsApplyed(bool on) {
  m_jamsApplied = on;
  ApplyJamUsage();
}

void CMainCommand::ApplyJamUsage() {
  IVxNaviJams* jams = m_view ? m_view->GetJamManager() : nullptr;
  // Both flags must be on: applied but not received gives false. Called from both setters, so the
  // last one to change settles the result.
  if (jams) jams->SetJamUsage(GetJamsApplyed() && GetReceiveUpd());
}

VXProcessManager* CMainCommand::GetProcessManager() {
  return m_workSpace ? m_workSpace->GetProcessManager(nullptr) : nullptr;
}

int CMainCommand::ProcessExtCommand(void* parent, const vxchar* name, VXString* followUp) {
  if (!name) return 0;
  const VxDialogRuns& runs = VxDialogRunTable();
  // Compared case-sensitively: "ShowPanel_x" is the taxi handler's.
  if (vxwcsncmp(name, u"showpanel_", 10) == 0) {
    // The prefix is 10 characters long, so "showpanel_abc" gives "abc".
    const VXString panel(name + 10);
    // Refused here with 0; the name does not go on to the taxi handler.
    if (panel.find(u"_MD") != VXString::npos) return 0;
    IVXPanelController* panels = GetActivePanelController();
    if (panels && runs.showMenuPanel) runs.showMenuPanel(panels, panel.c_str());
    // The name counts as handled even when there was no panel controller or no registered function
    // to open it.
    return 1;
  }
  if (!runs.taxiCommand) return 0;
  // The settings go over before the command, so the handler has the present list when it runs.
  if (runs.taxiUpdateSettings) runs.taxiUpdateSettings(GetSetList());
  return runs.taxiCommand(parent, name, followUp);
}

// The language documents stay while the menu runs; the map's memory is
// given back to it first.
int CMainCommand::CommandMenu(void* parent, const vxchar* name) {
  GetLangManager()->m_releaseAfterUse = false;
  ResetChartMemory();
  return VXM_ProcessCommandMenu(parent, name);
}

bool CMainCommand::IsInCommandMenu() {
  // An open menu counts too: one name on the toolkit's list is enough, without splash screen or
  // dialog.
  return !CVXMenu2::m_arMenuName().empty() || m_splashOnScreen || m_modalDialog;
}

int CMainCommand::OnAskDeleteStopovers() {
  const VXString text = GetLangManager()->GetString(u"@ask_delete_route_points");
  // Only the answer 6 gives 1; every other result means the points are kept.
  return Say(text.c_str(), 4) == 6 ? 1 : 0;
}

VXAddrSearchData* CMainCommand::GetAddrSearchData() {
  // Callers get the shared object itself, so what they change through the pointer is seen by every
  // later caller.
  static VXAddrSearchData data;
  return &data;
}

void CMainCommand::SetAddrSearchData(const VXAddrSearchData* data) {
  // Copied into the shared object, so pointers handed out earlier stay valid and show the new
  // values; null changes nothing.
  if (data) *GetAddrSearchData() = *data;
}

VXPOISearchData* CMainCommand::GetPOISearchData() {
  static VXPOISearchData data;
  return &data;
}

void CMainCommand::SetPOISearchData(const VXPOISearchData* data) {
  if (data) *GetPOISearchData() = *data;
}

VXPOISearchData* CMainCommand::GetBookmarksSearchData() {
  static VXPOISearchData data;
  return &data;
}

void CMainCommand::SetBookmarksSearchData(const VXPOISearchData* data) {
  if (data) *GetBookmarksSearchData() = *data;
}

// The old text is wiped before its buffer is given back.
void CMainCommand::SetPassword(const vxchar* password) {
  // Must come before the new text is assigned, since size() still has to be the old text's length.
  m_password.assign(m_password.size(), u'\0');
  m_password = password ? password : u"";
}

bool CMainCommand::GetVolume(int& volume) {
  volume = m_volume;
  return true;
}

void CMainCommand::SetPowerState(int level, bool charging) {
  m_batteryLevel = level;
  m_charging = charging;
}

bool CMainCommand::GetPowerState(int& level, bool& charging) {
  // A negative level means no reading yet; the caller's variables are then left untouched.
  if (m_batteryLevel < 0) return false;
  level = m_batteryLevel;
  charging = m_charging;
  return true;
}

bool CMainCommand::GetPhoneLineState(int& level) {
  if (m_phoneLevel < 0) return false;
  level = m_phoneLevel;
  return true;
}

void CMainCommand::SetInputKeyboardType(const VXString& type) {
  VXUIContext::SetDefaultKeyboardType(type.c_str());
  VXUIContext::s_keyboards().clear();
  CVxCommand::SetDirectInputKeyboardType(type);
}

void CMainCommand::OnJamSuspicion() {
  if (IsInCommandMenu() || !GetConfirmJam() || !GetReceiveUpd()) {
    // One failed condition is enough, such as an open menu with both settings on. The driver is
    // not asked then, so the no is given here.
    OnJamSendByUser(false);
    return;
  }
  if (auto show = VxDialogRunTable().showMessagePanel) show(u"MessageBoxSendJam", u"@ask_send_jam");
  PlayWave(u"sendjaminfo", false);
}

void CMainCommand::OnJamSendByUser(bool yes) {
  // Without a view or a route manager the answer is dropped.
  if (CRouteManager* routes = m_view ? m_view->GetRouteManager() : nullptr) routes->AnswerJamSuspicion(yes);
}
