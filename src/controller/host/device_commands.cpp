// CMainCommand's device commands: the GPS receiver and the COM-port scan,
// the multi-function button, the junction view and jam refresh, exit, the
// demo and track replays, the screenshot and the small state the base keeps.
#include <cstdio>
#include <cstring>

#include "controller/host/host_commands.h"
#include "controller/main_command.h"
#include "device/record/dev_record.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/settings_file.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap_file.h"
#include "mapview/location/track_recorder.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/folders.h"
#include "platform/message_handlers.h"
#include "platform/platform_services.h"
#include "routing/jams/view_jams.h"

namespace {
void SendGpsOn() {
  char command[32];
  VxSendHostCommand(VXGetGPSONCommand(command));
}

// Port and speed code the scan tries after (port, speed).
struct ComCandidate {
  int port, speed;
};
ComCandidate NextComCandidate(int port, int speed) {
  if (port <= 0) return {1, 3};
  if (port <= 8) return {port + 1, speed};
  if (speed <= 7) return {1, speed + 1};
  return {port, speed};
}

const uint32_t kExitHoldMs = 1500;
const uint32_t kComStepSleepMs = 1000;
}  // namespace

void CMainCommand::SetGPS(bool on) {
  m_gpsOn = on;
  CTrackProc* track = GetTrackProc();
  if (on) {
    if (track) track->GPSStart();
    if (GetUseBth()) VxSendHostCommand("BTHOn");
    char command[32];
    VXGetGPSONCommand(command);
    if (IsNoFix() == 2 && std::strstr(command, "COM0")) {
      ScanComPorts(true);
      return;
    }
    VxSendHostCommand(command);
    return;
  }
  if (track) track->GPSStop();
  IsComScanning() ? ScanComPorts(false) : VxSendHostCommand("GPSOff");
  if (GetUseBth()) VxSendHostCommand("BTHOff");
}

// The last candidate is the current port and speed: trying it again would
// never end the scan, so it stops the scan like the limits do.
void CMainCommand::ScanComPorts(bool resume) {
  const ComCandidate next = NextComCandidate(m_comPort, m_comSpeed);
  const bool within = next.port <= 9 || next.speed <= 7;
  const bool moved = next.port != m_comPort || next.speed != m_comSpeed;
  if (resume && within && moved) {
    m_comPort = next.port;
    m_comSpeed = next.speed;
    WriteCOMSettings2Reg();
    const uint32_t now = VXGetTickCount();
    m_comScanTick = now ? now : 1;  // 0 means not scanning
    VxSendHostCommand("GPSOff");
    VXSleep(kComStepSleepMs);
    SendGpsOn();
  } else {
    m_comSpeed = 3;
    m_comPort = 0;
    WriteCOMSettings2Reg();
    m_comScanTick = 0;
    VxSendHostCommand("GPSOff");
  }
  if (m_view) m_view->Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
}

// The two keys go into the shared copy of "settings.ini", which keeps
// every other key as read.
void CMainCommand::WriteCOMSettings2Reg() {
  const int stored = VxFailOnNoMemory("store the COM port", [&] {
    TSettingsRegistry registry(u"settings.ini");
    return registry.OpenForSaving(u"") && registry.WriteInt(u"subset_COM_port", GetCOMPort()) &&
                   registry.WriteInt(u"subset_COM_speed", GetCOMSpeed()) && registry.Flush()
               ? 1
               : 0;
  });
  if (!stored) trace("settings.ini: the COM port %d/%d was not stored", GetCOMPort(), GetCOMSpeed());
}

// With "cm_button" a tap on the map only shows the cross point; this
// button opens the context menu there.
void CMainCommand::OnMFButton() {
  IVXPanelController* panels = GetActivePanelController();
  if (GetCmMode() == 2 && panels && panels->IsCrossPointShown()) {
    panels->SetContextMenu(1);
  } else if (GetParking()) {
    SetParking(false);
  } else if (IsComScanning()) {
    SetGPS(false);
  } else if (!IsRunning()) {
    SetFollow(true);
    SetGPS(true);
  } else if (!IsFollow()) {
    SetFollow(true);
  }
}

void CMainCommand::OnJunctionViewClose() {
  if (IVXPanelController* panels = GetActivePanelController()) panels->HideJW();
}

void CMainCommand::OnGetUpdate() {
  if (auto* jams = dynamic_cast<VxViewJamManager*>(m_view ? m_view->GetJamManager() : nullptr))
    jams->Manager().ReceiveJamsImmediately();
}

IAbstractProtocolHistory* CMainCommand::GetDefaultProtocolHistory() {
  return m_workSpace ? m_workSpace->GetSrvProtHistory() : nullptr;
}

int CMainCommand::OnProgramExit_MD() {
  m_exitTick = VXGetTickCount();
  return 1;
}

int CMainCommand::OnProgramExit(bool ask) {
  const bool held = m_exitTick != 0 && uint32_t(VXGetTickCount() - m_exitTick) > kExitHoldMs;
  m_exitTick = 0;
  if (!held && ask && Say(u"@ask_exit_program", 4) != 6) return 1;
  LibExitProgramMessage();
  return 1;
}

void CMainCommand::OnMenuExit() {
  if (GetNeedDrawMap() && m_view) RedrawAll(true);
  SaveSettings(false);
  ResetMenuMememory(false);
}

// Only remembers when the user was last warned; nothing is announced.
void CMainCommand::sayErrorUpdate() {
  static uint32_t lastWarning = 0;
  if (!GetReceiveUpd() || !GetWarnInet()) return;
  const uint32_t now = VXGetTickCount();
  if (lastWarning == 0 || uint32_t(now - lastWarning) > 60000) lastWarning = now;
}

void CMainCommand::StartDemo() {
  OnDropRoute();
  OnSetStart(0.9751159766880075, 0.65818844460244);
  OnSetFinish(0.9754940150039895, 0.6575256732722876);
  StartRouteReplay();
}

void CMainCommand::StartTrackReplay(const vxchar*) {
  StopRouteReplay();
  SetBackLight(true);
  CTrackProc* track = GetTrackProc();
  if (!track || !m_view) return;
  vx_vector<GEO_POINT> points;
  for (const CTP_TrackSeg& segment : track->GetSegments())
    for (const auto& point : segment.points) points.push_back(GEO_POINT{point.latitude, point.longitude});
  m_view->GetRouteSteering()->StartRouteTrackSimulator(unsigned(points.size()), points.data());
}

void CMainCommand::OnScreenShot() {
  VxDevRecord* device = m_view ? m_view->GetCommonDevice() : nullptr;
  if (!device || !device->GetViewport() || !GetActivePanelController()) return;
  vxchar folder[VX_PATH_UNITS];
  AddScreenshotFolder(folder, u"/");
  int year, month, day, hour, minute, second;
  sec2time(uint32_t(getLocalTime()), &year, &month, &day, &hour, &minute, &second);
  char name[64];
  std::snprintf(name, sizeof name, "/%04d-%02d-%02d_(%02d-%02d-%02d).bmp", year, month, day, hour, minute,
                second);
  VXString path = folder;
  for (const char* c = name; *c; ++c) path.push_back(vxchar(*c));
  SetNeedDrawMap(true);
  unsigned width = 0, height = 0;
  device->GetSize(&width, &height);
  HideMenuPanelOnScreen();
  m_view->Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
  BMP* shot = nullptr;
  if (device->IsOpenGL()) {
    m_view->Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
    shot = device->OpenGLScreenShoot();
  } else {
    shot = GetBmp(device->GetViewport(), 0, 0, int(width) + 1, int(height) + 1);
  }
  if (shot && !SaveBmp(path.c_str(), shot)) trace("screenshot: %s not saved", name);
  DeleteBmp(shot);
}
