// CMainCommand's commands that only ask the host to act: each becomes one
// text on the command stream.
#include "controller/host/host_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controller/main_command.h"
#include "foundation/text/code_page.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"

namespace {
// The prefix and the text in 8-bit form, the text cut at 256 bytes.
void SendWithText(const char* prefix, const vxchar* text) {
  if (!text) return;
  const size_t kMaxText = 256;
  char narrow[kMaxText + 1];
  size_t n = 0;
  for (; n < kMaxText && text[n]; ++n) narrow[n] = FromUnicode(text[n]);
  narrow[n] = '\0';
  char command[kMaxText + 16];
  std::snprintf(command, sizeof command, "%s%s", prefix, narrow);
  VxSendHostCommand(command);
}

void SendWithSize(const char* format, int width, int height) {
  char command[48];
  std::snprintf(command, sizeof command, format, width, height);
  VxSendHostCommand(command);
}
}  // namespace

void VXPlaySound(const vxchar* name) { SendWithText("", name); }

void CMainCommand::OnOutputDeviceChanged(tagSIZE size) { SendWithSize("ScreenHasChanged %d %d", size.cx, size.cy); }

void CMainCommand::OnFullScreenMode() {
  if (!m_view) return;
  tagSIZE size{0, 0};
  m_view->GetViewSize(&size);
  SendWithSize("ScreenCmdToChange %d %d", size.cx, size.cy);
}

void CMainCommand::OnProgramUpdate() { VxSendHostCommand("ProgramUpdate"); }
void CMainCommand::OnExternalQMenu() { VxSendHostCommand("ExternalQMenu"); }
void CMainCommand::Vibrate() { VxSendHostCommand("vibrate"); }
void CMainCommand::SetBackLight(bool on) { VxSendHostCommand(on ? "BackLightOn" : "BackLightOff"); }
void CMainCommand::OpenHWKeysInput() { VxSendHostCommand("OpenHWKeysInput"); }
void CMainCommand::CloseHWKeysInput() { VxSendHostCommand("CloseHWKeysInput"); }
void CMainCommand::OnMinimize() { VxSendHostCommand("Minimize"); }
void CMainCommand::OnSpeechRecognize() { VxSendHostCommand("SpeechRecognize"); }
void CMainCommand::OnInetRadio() { VxSendHostCommand("InetRadio"); }

void CMainCommand::SetSysIcon(bool on) {
  m_sysIcon = on;
  VxSendHostCommand(on ? "SYSICONAdd" : "SYSICONDelete");
}

void CMainCommand::SetVolume(int volume) {
  m_volume = std::clamp(volume, 0, 100);
  char command[24];
  std::snprintf(command, sizeof command, "Volume %d", m_volume);
  VxSendHostCommand(command);
}

void CMainCommand::PhoneCall(const vxchar* number) { SendWithText("PHONE ", number); }
void CMainCommand::ShowWWW(const vxchar* address) { SendWithText("WWW ", address); }
void CMainCommand::OnHelp() { ShowWWW(m_helpAddress.c_str()); }

void CMainCommand::PlayWave(const vxchar* sound, bool wait) {
  VXVoiceManager* voices = m_workSpace ? m_workSpace->GetVoiceManager() : nullptr;
  if (sound && voices) voices->PlayWave(sound, wait);
}

bool CMainCommand::IsFullScreen() {
  if (!m_view) return false;
  tagSIZE size{0, 0};
  m_view->GetViewSize(&size);
  int width = 0, height = 0;
  GetDeviceFullScreen(&width, &height);
  return size.cx == width && size.cy == height;
}

bool CMainCommand::StylusDown(int x, int y) {
  if (m_view) m_view->LButtonDown(x, y);
  return true;
}

bool CMainCommand::StylusUp(int x, int y) {
  if (m_view) m_view->LButtonUp(x, y);
  return true;
}

bool CMainCommand::StylusMove(int x, int y) {
  if (m_view) m_view->MouseMove(x, y);
  return true;
}
