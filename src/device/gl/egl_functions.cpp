// The registered window-system table.
#include "device/gl/egl_functions.h"

namespace {
int NoGeometry(void*, int, int, int) { return 0; }

// Made on first use, so a holder built during static start-up finds it.
EglFunctions& Table() {
  static EglFunctions table = VxSystemEglFunctions();
  return table;
}
}  // namespace

EglFunctions VxSystemEglFunctions() {
  return EglFunctions{eglGetDisplay,       eglInitialize,    eglTerminate,  eglChooseConfig,
                      eglGetConfigAttrib,  eglCreateWindowSurface,         eglCreateContext,
                      eglMakeCurrent,      eglDestroySurface, eglDestroyContext,
                      eglSwapBuffers,      eglGetError,      NoGeometry};
}

const EglFunctions& VxEglFunctions() { return Table(); }

void VxSetEglFunctions(const EglFunctions& table) { Table() = table; }
