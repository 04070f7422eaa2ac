// The shell's run-time lookup of the native-window library as this build
// names it (the desktop stand-in): its functions are called through, and the
// EGL table the device draws through carries its windows.
#include <gtest/gtest.h>

#include "device/gl/egl_functions.h"
#include "native_window_host.h"
#include "shell/native_window.h"

namespace {
TEST(NativeWindowLookup, TheBuildsWindowLibraryIsCalledThrough) {
  ANativeWindow* window = VxHostWindow_Create(32, 16);
  ANativeWindow_acquire(window);
  EXPECT_EQ(SetNativeWindowBuffersGeometry(window, 3, 4, kWindowRgb565), 0);
  int width, height, format;
  EXPECT_EQ(VxHostWindow_Geometry(window, &width, &height, &format), 1);
  EXPECT_EQ(format, kWindowRgb565);
  EXPECT_EQ(VxEglFunctions().SetBuffersGeometry(window, 0, 0, 0), 0);
  EXPECT_EQ(VxHostWindow_Geometry(window, &width, &height, &format), 2) << "the device's geometry call too";
  EXPECT_NE(VxEglFunctions().CreateWindowSurface, VxSystemEglFunctions().CreateWindowSurface)
      << "window surfaces go to the stand-in";
  EXPECT_EQ(ReleaseNativeWindow(window), 1);
  EXPECT_EQ(VxHostWindow_References(window), 1);
  ANativeWindow_release(window);
}
}  // namespace
