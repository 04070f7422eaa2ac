// Real Mesa for the device's tests: llvmpipe on the surfaceless platform,
// whatever GPU the machine has, and the EGL table adapted to the stand-in
// windows as the shell adapts it.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "device/gl/egl_functions.h"
#include "native_window_host.h"

namespace vxtest {

// Set before main, so before Mesa reads them.
struct MesaEnvironment {
  MesaEnvironment() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
  }
};
inline MesaEnvironment g_mesaEnvironment;

// Keeps Mesa's driver modules loaded after eglTerminate: unloaded, the
// blocks the driver keeps for the process look leaked to the leak checker,
// with frames it cannot even name.
inline void PinMesaDrivers() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (std::strstr(info->dlpi_name, "/dri/")) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

inline const EglFunctions& HostEgl() {
  static const EglFunctions table = [] {
    EglFunctions adapted = VxSystemEglFunctions();
    adapted.Initialize = [](EGLDisplay display, EGLint* major, EGLint* minor) {
      const EGLBoolean done = eglInitialize(display, major, minor);
      PinMesaDrivers();
      return done;
    };
    adapted.SetBuffersGeometry = [](void* window, int width, int height, int format) {
      return int(ANativeWindow_setBuffersGeometry(static_cast<ANativeWindow*>(window), width,
                                                  height, format));
    };
    VxNativeWindow_AdaptEgl(&adapted);
    return adapted;
  }();
  return table;
}

// The RGBA bytes of one pixel of the window's last presented frame, top row first.
inline const uint8_t* FramePixel(const ANativeWindow* window, int x, int y) {
  int width = 0, height = 0;
  const uint8_t* frame = VxHostWindow_Frame(window, &width, &height);
  return frame ? frame + (static_cast<size_t>(y) * width + x) * 4 : nullptr;
}

}  // namespace vxtest
