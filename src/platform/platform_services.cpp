#include "platform/platform_services.h"

#include <pthread.h>

#include <cstdio>

#include "platform/command_interface.h"

namespace {
class CNoCriticalSection : public ICriticalSection {
 public:
  void Enter() override {}
  void Leave() override {}
};

bool g_extFont = false;
vxchar g_fontName[16];
}  // namespace

ICriticalSection* CreateCriticalSection() { return new CNoCriticalSection; }

namespace {

void (*g_keyboardSink)(const char*) = nullptr;
void (*g_hostSink)(const char*) = nullptr;

class CSystemKeyboard : public ISysMenu {
 public:
  int Show(bool, bool numeric, const vxchar*, bool) override {
    if (g_keyboardSink) g_keyboardSink(numeric ? "ShowKeyboard 1" : "ShowKeyboard 0");
    return 0;
  }
  void Hide(bool) override {
    if (g_keyboardSink) g_keyboardSink("HideKeyboard");
  }
};

}  // namespace

ISysMenu* GetSystemKeyboard() {
  static CSystemKeyboard keyboard;
  return &keyboard;
}

void VxSetSystemKeyboardSink(void (*sink)(const char* command)) { g_keyboardSink = sink; }

void VxSetHostCommandSink(void (*sink)(const char* command)) { g_hostSink = sink; }

void VxSendHostCommand(const char* command) {
  if (g_hostSink && command) g_hostSink(command);
}

char* VXGetGPSONCommand(char* out) {
  std::snprintf(out, 32, "GPSOn pause%d", GetCommandProcessor()->GetPauseGPS());
  return out;
}

const vxchar* VXGetPlayWaveSyncPostfix() { return u"*"; }

const vxchar* defaultFontName() {
  const vxchar name[] = u"NONAME";
  for (size_t i = 0; i < sizeof name / sizeof name[0]; ++i) g_fontName[i] = name[i];
  return g_fontName;
}

int GetImageBaseSize() { return 240; }
bool isUsingExtFont() { return g_extFont; }
void setUsingExtFont(bool on) { g_extFont = on; }

int VXCreateThread(void* arg, void* (*routine)(void*), unsigned long) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, routine, arg) != 0) return 0;
  pthread_detach(thread);  // nothing ever waits for these threads
  return 1;
}

int VXCloseAllThreads() { return 0; }
int GetTopPanelHeight() { return 0; }
int GetOemChartKeys(unsigned**) { return 0; }
void VXProcessMessages(unsigned long) {}
void MemoryGarbageCollector() {}
void OnDebug(char*) {}
void initSignalDraw() {}
void sendSignalDraw() {}
void waitSignalDraw() {}
void finitSignalDraw() {}
void SystemWaitIndicator(bool) {}
