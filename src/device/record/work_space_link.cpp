// The registered links of the drawing device record.
#include "device/record/work_space_link.h"

namespace {
// Answers while no link is registered, so callers of VxGetDevWorkSpace need no null check.
IVxDevWorkSpace g_defaults;
IVxDevWorkSpace* g_link = nullptr;
void* (*g_getWindow)() = nullptr;
void (*g_forgetWindow)() = nullptr;
}  // namespace

// The link is borrowed, not owned; it must outlive its registration.
void VxSetDevWorkSpace(IVxDevWorkSpace* link) { g_link = link; }
IVxDevWorkSpace& VxGetDevWorkSpace() { return g_link ? *g_link : g_defaults; }

void VxSetDevNativeWindow(void* (*get)(), void (*forget)()) {
  g_getWindow = get;
  g_forgetWindow = forget;
}
// Null also when no getter is registered.
void* VxDevNativeWindow() { return g_getWindow ? g_getWindow() : nullptr; }
void VxDevForgetNativeWindow() {
  if (g_forgetWindow) g_forgetWindow();
}
