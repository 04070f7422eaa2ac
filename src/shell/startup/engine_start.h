// Start-up, shutdown and the screen reset: the long-lived objects made in a
// fixed order with the splash screen's progress, taken down in a fixed
// order, and re-made for a new screen size; the display metrics the host
// gave. Shell layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

class VxWorkSpace;
class VxDevRecord;
class VxDocument;
class VxNaviView;
class cSplashScreen;
class VXLibSysMessageFilter;

struct VxDisplayMetrics {
  double diagonal = 3.5;
  double factors[3] = {-1.0, -1.0, -1.0};  // -1: keep the view's own value
};

VxDisplayMetrics& VxGetDisplayMetrics();

// Null outside the running system.
extern VxWorkSpace* g_pWorkSpace;
// (the two device records, g_pMapDevRecord and g_pCommonDevRecord, are
// declared with their class)
extern VxDocument* g_pVxDoc;
extern VxNaviView* g_pNaviView;
extern cSplashScreen* splash;
extern VXLibSysMessageFilter* g_pVXLibSysMessFilter;

// 1 on success; on failure the objects are gone again, or (a map output
// device the view refused) left for the caller's shutdown.
int LibInitializeOnly(int width, int height, double diagonal, double factor1, double factor2,
                      double factor3);
// Start-up, the main loop when it succeeded, and shutdown in every case.
int LibInitialize(int width, int height, double diagonal, double factor1, double factor2,
                  double factor3);
// Safe to call again: objects already gone are skipped.
void LibShutdown();
void LibResetByScreenSize(int);
// Advances the splash screen by 11 percent and shows the text; 0 without one.
int initMessageBox(const vxchar* text);

// What the host handed the entry points: the application handle (the
// exchange callback). The system language is the platform's
// (platform/device_data.h).
intptr_t GetAppProc();
// Installing packages is the system's business on this platform.
void InstallPackage(const char* path);
