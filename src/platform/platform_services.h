// Small platform services: the lock object (a no-op: its users run on the
// engine thread alone), the system keyboard (the host's, asked through the
// shell's command stream), threads and the
// fixed-value services the portable code asks of the platform. Platform layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

class ICriticalSection {
 public:
  virtual ~ICriticalSection() = default;
  virtual void Enter() = 0;
  virtual void Leave() = 0;
};
// The caller owns the lock; Enter and Leave do nothing.
ICriticalSection* CreateCriticalSection();

class ISysMenu {
 public:
  virtual ~ISysMenu() = default;
  virtual int GetWidth() { return 0; }
  virtual int GetHeight() { return 0; }
  virtual void SetRect(tagRECT) {}
  virtual int Show(bool, bool, const vxchar*, bool) { return 0; }
  virtual void Hide(bool) {}
  virtual int IsEnabled() { return 0; }
};

// The platform keyboard: Show and Hide become the host commands
// "ShowKeyboard 0" (letters), "ShowKeyboard 1" (digits) and "HideKeyboard"
// on the sink the shell registers; nothing without one. The rest answers 0.
ISysMenu* GetSystemKeyboard();
void VxSetSystemKeyboardSink(void (*sink)(const char* command));

// The controller's commands to the host, on the sink the shell registers
// (its command stream); dropped without one.
void VxSetHostCommandSink(void (*sink)(const char* command));
void VxSendHostCommand(const char* command);

// "GPSOn pause%d" with the controller's GPS pause; out holds at least 32 bytes.
char* VXGetGPSONCommand(char* out);
const vxchar* VXGetPlayWaveSyncPostfix();
const vxchar* defaultFontName();
int GetImageBaseSize();
bool isUsingExtFont();
void setUsingExtFont(bool on);
// Starts routine(arg) in a thread with default attributes: 1, or 0 on failure.
int VXCreateThread(void* arg, void* (*routine)(void*), unsigned long);
int VXCloseAllThreads();
int GetTopPanelHeight();
int GetOemChartKeys(unsigned** keys);
void VXProcessMessages(unsigned long);
void MemoryGarbageCollector();
void OnDebug(char*);
void initSignalDraw();
void sendSignalDraw();
void waitSignalDraw();
void finitSignalDraw();
void SystemWaitIndicator(bool);
