// The stand-in native window the device records draw on through Mesa's
// llvmpipe, set up as the shell sets up the host's window: the EGL table
// adapted to the stand-in windows, one window of the size asked, handed to
// the device records as theirs. One such window at a time in a process.
// Test and bench support.
#pragma once

#include <cassert>

#include "device/gl/egl_functions.h"
#include "device/mesa_window.h"
#include "device/record/work_space_link.h"
#include "native_window_host.h"

namespace vxtest {

class MesaStandIn {
 public:
  MesaStandIn() = default;
  // forget: what a failed OpenGL start calls; null for nothing.
  MesaStandIn(int width, int height, void (*forget)() = nullptr) { Open(width, height, forget); }
  ~MesaStandIn() { Close(); }
  MesaStandIn(const MesaStandIn&) = delete;
  MesaStandIn& operator=(const MesaStandIn&) = delete;

  void Open(int width, int height, void (*forget)() = nullptr) {
    Close();
    assert(Slot() == nullptr && "another stand-in window is open");
    saved_ = VxEglFunctions();
    VxSetEglFunctions(HostEgl());
    Slot() = VxHostWindow_Create(width, height);
    VxSetDevNativeWindow([] { return static_cast<void*>(Slot()); }, forget ? forget : +[] {});
    open_ = true;
  }
  // Once whatever drew on the window has let go of it (the device's OpenGL
  // closed): the device records lose it, the EGL table is as it was.
  void Close() {
    if (!open_) return;
    VxSetDevNativeWindow(nullptr, nullptr);
    ANativeWindow_release(Slot());
    Slot() = nullptr;
    VxSetEglFunctions(saved_);
    open_ = false;
  }
  static ANativeWindow* Window() { return Slot(); }

 private:
  static ANativeWindow*& Slot() {
    static ANativeWindow* window = nullptr;
    return window;
  }

  EglFunctions saved_{};
  bool open_ = false;
};

}  // namespace vxtest
