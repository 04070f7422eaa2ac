#include "platform/command_interface.h"

#include <cstring>

#include "foundation/runtime/process_manager.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/time/local_clock.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/socket_factory.h"
#include "platform/traffic_report_queue.h"

namespace {
CVxCommand* g_command = nullptr;
const VxRoadCompHooks* g_roadComp = nullptr;
// Process-wide rather than per controller.
bool g_selectChart2Find = true;
bool g_needDrawMap = true;
int g_interfaceView = 0;

constexpr uint32_t kClientNumber = 41216;
constexpr uint32_t kClientValue = 450;

// Reads the decimal number at text[pos] into value and moves pos past it;
// false when no digit is there or the number does not fit 32 bits (its
// digits are skipped all the same).
bool ReadNumber(const vxchar* text, size_t& pos, uint32_t& value) {
  const size_t start = pos;
  uint64_t number = 0;
  bool fits = true;
  for (; text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
    number = number * 10 + static_cast<uint64_t>(text[pos] - u'0');
    if (number > 0xFFFFFFFFull) {
      fits = false;
      number = 0;
    }
  }
  if (pos == start || !fits) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

// Major version from the leading number, minor from the number right after
// the next '.'; each sets its bit only when it was read.
void SetVersion(CSrvProtUserData& data, const vxchar* version) {
  if (!version) return;
  size_t pos = 0;
  const bool hasMajor = ReadNumber(version, pos, data.versionMajor);
  if (pos == 0) return;
  if (hasMajor) data.flags |= CSrvProtUserData::kVersionMajor;
  while (version[pos] != 0 && version[pos] != u'.') ++pos;
  if (version[pos] != u'.') return;
  ++pos;
  if (ReadNumber(version, pos, data.versionMinor)) data.flags |= CSrvProtUserData::kVersionMinor;
}
}  // namespace

void CVXMenuDispParams::Reset() {
  for (Image* image : {&jams, &gps, &routeType, &battery, &gsm}) {
    image->name.clear();
    image->changed = true;
  }
}

CVxCommand::CVxCommand() = default;
CVxCommand::~CVxCommand() = default;

CSrvProtUserData* CVxCommand::GetUserData() {
  char code[256] = {};
  std::strncpy(code, GetDeviceCodeID(), sizeof code - 1);
  char device[256] = {};
  const int length = GetUniqueDeviceData(device);
  const unsigned char size = static_cast<unsigned char>(length < 0 ? 0 : (length > 255 ? 255 : length));
  auto* data = new CSrvProtUserData(GetLogin().c_str(), GetPassword().c_str(), kClientNumber,
                                    nullptr, code, device, size);
  data->time = GetCurrentDoubleTimeUtc();
  data->clientValue = kClientValue;
  data->flags |= CSrvProtUserData::kClientValue | CSrvProtUserData::kTime;
  SetVersion(*data, VXGetProgramVersion());
  return data;
}

void CVxCommand::Initialize() {
  IAbstractSocket::SetInternetConnect(GetDefaultInternetConnect());
  InitRoadComp();
  InitDayNightSwitcher();
  const VxDialogRuns& runs = VxDialogRunTable();
  IAbstractProcess* messages = runs.messageManager ? runs.messageManager() : nullptr;
  if (VXProcessManager* manager = GetProcessManager()) {
    if (messages) manager->AddProcess(1, 1000, messages, 0, 0.0);
  }
  m_menuDisp.Reset();
  SetVXMenuDispParams();
}

// The icons' names come from the panels once they are drawn; until then
// only the changed marks are kept.
void CVxCommand::SetVXMenuDispParams() {
  for (CVXMenuDispParams::Image* image :
       {&m_menuDisp.routeType, &m_menuDisp.gps, &m_menuDisp.jams, &m_menuDisp.battery, &m_menuDisp.gsm})
    image->changed = true;
}

void CVxCommand::Finalize() {
  VxFinalizeTrafficReports();
  CloseRoadComp();
}

IAbstractSocketFactory* CVxCommand::GetAbstractSocketFactory() {
  static IAbstractSocketFactoryStandard factory;
  return &factory;
}

vxchar* CVxCommand::GetMapsDir(vxchar* buffer) {
  if (m_mapsDir[0] == 0) return GetDefaultMapsDir(buffer);
  vxwcscpy(buffer, m_mapsDir);
  return buffer;
}

void CVxCommand::SetMapsDir(const vxchar* path) {
  if (!path) return;
  vxwcsncpy(m_mapsDir, path, 255);
  m_mapsDir[255] = 0;
}

void CVxCommand::OnShowBottomPanel() {
  if ((GetBigButtons() & 0x40) != 0 && GetBottomBtnsHidden()) SetBottomBtnsHidden(false);
}

void CVxCommand::SetSelectChart2Find(bool on) { g_selectChart2Find = on; }
bool CVxCommand::GetSelectChart2Find() { return g_selectChart2Find; }
bool CVxCommand::GetNeedDrawMap() { return g_needDrawMap; }
void CVxCommand::SetNeedDrawMap(bool need) { g_needDrawMap = need; }
void CVxCommand::SetInterfaceView(int view) { g_interfaceView = view; }
int CVxCommand::GetInterfaceView() { return g_interfaceView; }

int CVxCommand::GetRouteType() {
  if (GetOffRoad()) return 4;
  const bool speed = GetIgnoreSpeed(), noTurn = GetIgnoreNoTurn(), oneWay = GetIgnoreOneWay();
  if (!speed && !noTurn && !oneWay) return 0;
  if (speed && !noTurn && !oneWay) return 1;
  if (speed && noTurn && !oneWay) return 2;
  if (speed && noTurn && oneWay) return 3;
  return -1;
}

void CVxCommand::SetRouteType(int type) {
  if (type == 4) {
    if (!GetOffRoad()) SetOffRoad(true);
    return;
  }
  if (type < 0 || type > 3) return;
  SetOffRoad(false);
  SetIgnoreSpeed(type >= 1);
  SetIgnoreNoTurn(type >= 2);
  SetIgnoreOneWay(type == 3);
}

void CVxCommand::PlayTickWave() {
  if (GetPlayTick()) PlayWave(u"tick", false);
  if (GetPlayVibroTick()) Vibrate();
}

int CVxCommand::GetPowerState() {
  int level = 0;
  bool charging = false;
  if (!GetPowerState(level, charging)) return 1;
  if (charging) return 6;
  if (level <= 9) return 5;
  if (level < 35) return 4;
  if (level < 55) return 3;
  if (level > 79) return 1;
  return 2;
}

int CVxCommand::GetPhoneLineState() {
  int level = 5;
  if (!GetPhoneLineState(level)) return 0;
  if (level < 20) return 4;
  if (level < 50) return 3;
  if (level < 80) return 2;
  return 1;
}

void CVxCommand::ProcessSearch(int kind, jFL point, jFL, const vxchar*, bool, bool) {
  if (kind == 3) OnSetStart(point.lat, point.lon);
  if (kind == 4) OnSetFinish(point.lat, point.lon);
  if (kind == 6) OnSetRoutePoint(point.lat, point.lon);
}

void CVxCommand::OnStartRoute() {
  const jFL click = GetGeoClick();
  OnSetStart(click.lat, click.lon);
}

void CVxCommand::OnFinishRoute() {
  const jFL click = GetGeoClick();
  OnSetFinish(click.lat, click.lon);
}

void CVxCommand::OnPointRoute() {
  const jFL click = GetGeoClick();
  OnSetRoutePoint(click.lat, click.lon);
}

jFL* CVxCommand::GetCoordsSearchData() {
  static jFL point{100.0, 100.0};
  return &point;
}

void CVxCommand::SetCoordsSearchData(const jFL* point) {
  if (point) *GetCoordsSearchData() = *point;
}

const vxchar* CVxCommand::GetScreenMessage() {
  return m_screenMessage.empty() ? nullptr : m_screenMessage.c_str();
}

int CVxCommand::GetOverviewMapFilePathAndName(VXString& path, VXString& name) {
  path.clear();
  name.clear();
  return 0;
}

// --- message boxes and dialogs through the run table ---

int CVxCommand::Say(const vxchar* text, unsigned flags) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.showMessageBox ? runs.showMessageBox(nullptr, text, flags) : kVxMessageBoxClosed;
}

int CVxCommand::Say(const vxchar* text, unsigned flags, const vxchar* t1, const vxchar* t2,
                    const vxchar* t3, const vxchar*) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.showWaitDialog ? runs.showWaitDialog(nullptr, text, flags, t1, t2, t3)
                             : kVxMessageBoxClosed;
}

int CVxCommand::VXNotifyMessageBox(void* parent, int, const vxchar* text) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.showMessageBox ? runs.showMessageBox(parent, text, 0) : kVxMessageBoxClosed;
}

int CVxCommand::VXMessageBox(void* parent, int flags, const vxchar* text, const vxchar*, int,
                             const vxchar* t1, const vxchar* t2, const vxchar* t3, int) {
  SetWaitFlag(true);
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.showWaitDialog
             ? runs.showWaitDialog(parent, text, static_cast<unsigned>(flags), t1, t2, t3)
             : kVxMessageBoxClosed;
}

int CVxCommand::OnAskDeleteStopovers() { return Say(u"@ask_delete_route_points", 4) == 6 ? 1 : 0; }

int CVxCommand::OnFileOpen(void* parent, VXString* followUp) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.chartAtlasDlg ? runs.chartAtlasDlg(parent, followUp) : kVxDialogClosed;
}

int CVxCommand::OnTripComp(void* parent) {
  const VxDialogRuns& runs = VxDialogRunTable();
  if (runs.tripComp) runs.tripComp(parent);
  return 1;
}

int CVxCommand::OnSetCoords(void* parent) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.coordsDlg ? runs.coordsDlg(parent) : kVxDialogClosed;
}

int CVxCommand::OnTrackList(void* parent, VXString* followUp) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.tracksDlg ? runs.tracksDlg(parent, followUp) : kVxDialogClosed;
}

int CVxCommand::InfoMenu() {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.infoDlg ? runs.infoDlg(nullptr, GetGeoClick()) : kVxDialogClosed;
}

int CVxCommand::OnDownloadStatus(void* parent, VXString* followUp) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.downloadStatus ? runs.downloadStatus(parent, followUp) : kVxDialogClosed;
}

int CVxCommand::OnMessageHystory(void* parent, const vxchar* name, bool outgoing, VXString* followUp) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.messageHystory ? runs.messageHystory(parent, name, outgoing, followUp) : kVxDialogClosed;
}

int CVxCommand::OnEditUsers(void* parent, VXString* followUp) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.editUsersDlg ? runs.editUsersDlg(parent, followUp) : kVxDialogClosed;
}

int CVxCommand::SetHardwareKeys(void* parent) {
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.hotkeysDlg ? runs.hotkeysDlg(parent) : kVxDialogClosed;
}

int CVxCommand::OnDeleteMaps(void*) {
  SearchMaps(true);
  return 1;
}

// --- the trip computer, which lives in the map view ---

void CVxCommand::InitRoadComp() {
  if (g_roadComp && g_roadComp->init) g_roadComp->init(GetProcessManager());
}

void CVxCommand::CloseRoadComp() {
  if (g_roadComp && g_roadComp->close) g_roadComp->close();
}

void VxSetRoadCompHooks(const VxRoadCompHooks* hooks) { g_roadComp = hooks; }

void VxResetRoadCompTrip() {
  if (g_roadComp && g_roadComp->resetTrip) g_roadComp->resetTrip();
}

VxDialogRuns& VxDialogRunTable() {
  static VxDialogRuns runs;
  return runs;
}

CVxCommand* GetCommandProcessor() {
  static CVxCommand fallback;
  return g_command != nullptr ? g_command : &fallback;
}

void VxSetCommandProcessor(CVxCommand* command) { g_command = command; }

IAbstractSocketFactory* GetSocketFactory() { return GetCommandProcessor()->GetAbstractSocketFactory(); }
unsigned GetLanguage() { return GetCommandProcessor()->GetLanguage(); }
VXPagingClient* GetPager() { return GetCommandProcessor()->GetPager(); }
void SetMinitoringActive(bool) {}
bool GetMinitoringActive() { return false; }
