// Start-up and shutdown as far as the shell owns them.
#include "shell/engine_start.h"

#include "device/record/dev_record.h"
#include "device/record/screen_texture.h"
#include "device/record/work_space_link.h"
#include "mapview/location_registry.h"
#include "platform/message_handlers.h"
#include "platform/system_message.h"
#include "platform/touch_filter.h"
#include "shell/host_signals.h"
#include "shell/native_window.h"
#include "shell/paint_handover.h"
#include "shell/screen_buffer.h"

namespace {
VxDisplayMetrics g_metrics;
VXLibSysMessageFilter g_touchFilter;

void OnScreenSize(const tagSystemMsg& msg) {
  UpdateScreenSize(static_cast<int>(msg.p1), static_cast<int>(msg.p2));
}

// The common record then draws in software until OpenGL ES is opened again.
void OnCloseOpenGl(const tagSystemMsg&) {
  if (g_pCommonDevRecord && g_pCommonDevRecord->GetOpenGL().IsInitialized()) g_pCommonDevRecord->GetOpenGL().Close();
  if (void* window = GetNativeWindow()) ReleaseNativeWindow(window);
  SetNativeWindow(nullptr);
}
}  // namespace

VxDisplayMetrics& VxGetDisplayMetrics() { return g_metrics; }

int LibInitializeOnly(int width, int height, const VxDisplayMetrics&) {
  VxRegisterFrameSink();
  VxRegisterScreenTexture();
  VxSetDevNativeWindow(GetNativeWindow, [] { SetNativeWindow(nullptr); });
  VxResetSystemBuffer(width, height);
  LIB_SetSystemMessageReceiver(SCREEN_SIZE, OnScreenSize);
  LIB_SetSystemMessageReceiver(CLOSE_OPENGL, OnCloseOpenGl);
  LIB_AddSysMessageHandler(&g_touchFilter);
  VxSetShutdownHook(LibShutdown);
  VxRegisterSharedLocation();
  return 1;
}

int LibInitialize(int width, int height, const VxDisplayMetrics& metrics) {
  if (!LibInitializeOnly(width, height, metrics)) return 0;
  LibMainLoop();
  return 1;
}

void LibShutdown() {
  VxUnregisterSharedLocation();
  LIB_RemoveSysMessageHandler(&g_touchFilter);
  VxFreeSystemBuffer();
  if (void* window = GetNativeWindow()) ReleaseNativeWindow(window);
  SetNativeWindow(nullptr);
  VXFinitSignals();
}
