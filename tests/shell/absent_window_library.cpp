// The shell's lookup built with the name of a library that does not exist:
// no window is ever obtained, the wrappers do nothing and the device's EGL
// table keeps the system's calls.
#include <gtest/gtest.h>

#include "device/gl/egl_functions.h"
#include "shell/native_window.h"

namespace {
TEST(AbsentWindowLibrary, TheWrappersDoNothing) {
  int dummy = 0;
  EXPECT_EQ(GetNativeWindowFromSurface(nullptr, nullptr), nullptr);
  EXPECT_EQ(ReleaseNativeWindow(&dummy), 0);
  EXPECT_EQ(SetNativeWindowBuffersGeometry(&dummy, 1, 2, 3), 0);
  EXPECT_EQ(VxEglFunctions().CreateWindowSurface, VxSystemEglFunctions().CreateWindowSurface);
  EXPECT_EQ(VxEglFunctions().SetBuffersGeometry(&dummy, 1, 2, 3), 0);
}
}  // namespace
