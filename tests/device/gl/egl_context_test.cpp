// The EGL holder's configuration search, retry and release rules, played on
// a scripted EGL.
#include <gtest/gtest.h>

#include "device/gl/fake_egl.h"
#include "device/gl/system_opengl.h"

namespace {
using vxtest::Fake;
using vxtest::ResetFakeEgl;
using Log = std::vector<std::string>;

// Drives SystemOpenGLES13 against a fake EGL that logs its calls, counts live surfaces and
// contexts and fails on demand. ResetFakeEgl clears that shared state and returns the function
// table, so a test sets its faults after making the holder. The window is a made-up address that
// the tests compare as the number 77.
void* Window() { return reinterpret_cast<void*>(uintptr_t{77}); }

TEST(EglConfigSearch, DepthFallsBackFrom16To24To32) {
  struct Case {
    std::vector<EGLint> offered;
    std::vector<EGLint> asked;
    int result;
    EGLint format;  // the chosen configuration's visual as the window's format
  };
  const Case cases[] = {
      {{16, 24, 32}, {16}, 1, 1016},
      {{24, 32}, {16, 24}, 1, 1024},
      {{32}, {16, 24, 32}, 1, 1032},
      {{}, {16, 24, 32}, 0, 0},
  };
  for (const Case& c : cases) {
    SystemOpenGLES13 holder(ResetFakeEgl());
    Fake().depths = c.offered;
    EXPECT_EQ(holder.InternalInitOpenGL(Window()), c.result);
    EXPECT_EQ(Fake().depthsAsked, c.asked);
    if (c.result) {
      ASSERT_EQ(Fake().geometry.size(), 1u);
      // The window, a width and height of 0, which keep the window's own size, and the format.
      EXPECT_EQ(Fake().geometry[0], (std::vector<EGLint>{77, 0, 0, c.format}));
      EXPECT_EQ(Fake().contextAttributes, (std::vector<EGLint>{EGL_CONTEXT_CLIENT_VERSION, 1}));
      EXPECT_EQ(Fake().log.back(), "MakeCurrent");
    } else {
      EXPECT_TRUE(Fake().geometry.empty());
      EXPECT_EQ(holder.GetDisplay(), vxtest::FakeDisplay()) << "the display stays";
    }
  }
}

TEST(EglRetry, AFailedInitialisationReleasesWhatItMadeAndCanBeRetried) {
  struct Case {
    const char* name;
    void (*inject)();
    int surfacesLeft, contextsLeft;
  };
  // Each case breaks one step further along, so more has been made by then that must be released.
  // The lambdas capture nothing, which lets them be plain function pointers.
  const Case cases[] = {
      {"initialize", [] { Fake().initializeFailures = 1; }, 0, 0},
      {"surface", [] { Fake().failSurface = true; }, 0, 0},
      {"context", [] { Fake().failContext = true; }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemOpenGLES13 holder(ResetFakeEgl());
    c.inject();
    EXPECT_EQ(holder.InternalInitOpenGL(Window()), 0);
    EXPECT_EQ(Fake().liveSurfaces, c.surfacesLeft);
    EXPECT_EQ(Fake().liveContexts, c.contextsLeft);
    EXPECT_EQ(holder.GetSurface(), EGL_NO_SURFACE);
    EXPECT_EQ(holder.GetContext(), EGL_NO_CONTEXT);
    // The initialise fault is a count used up by the failed attempt, so only the two flags need
    // clearing.
    Fake().failSurface = Fake().failContext = false;
    EXPECT_EQ(holder.InternalInitOpenGL(Window()), 1);
    EXPECT_EQ(Fake().liveSurfaces, 1);
    EXPECT_EQ(Fake().liveContexts, 1);
  }
}

TEST(EglRetry, AFailedInitializeIsTriedAgainOnTheNextAttempt) {
  SystemOpenGLES13 holder(ResetFakeEgl());
  Fake().initializeFailures = 1;
  EXPECT_EQ(holder.InternalInitOpenGL(Window()), 0);
  EXPECT_EQ(holder.InternalInitOpenGL(Window()), 1);
  // A failed initialise isn't remembered as done, so the second attempt calls it again.
  EXPECT_EQ(std::count(Fake().log.begin(), Fake().log.end(), "Initialize"), 2);
}

TEST(EglLifecycle, InitialisingTwiceClosesTheFirstContextAndKeepsTheDisplay) {
  SystemOpenGLES13 holder(ResetFakeEgl());
  ASSERT_EQ(holder.InternalInitOpenGL(Window()), 1);
  // Leaves just the second call in the log. Initialize is missing from the expected list because
  // the display is kept.
  Fake().log.clear();
  ASSERT_EQ(holder.InternalInitOpenGL(Window()), 1);
  const Log expected{"Unbind",        "DestroySurface",     "DestroyContext",
                     "ChooseConfig",  "GetConfigAttrib",    "SetBuffersGeometry",
                     "CreateWindowSurface", "CreateContext", "MakeCurrent"};
  EXPECT_EQ(Fake().log, expected);
  EXPECT_EQ(Fake().liveSurfaces, 1);
  EXPECT_EQ(Fake().liveContexts, 1);
}

TEST(EglLifecycle, CloseUnbindsThenDestroysSurfaceThenContext) {
  SystemOpenGLES13 holder(ResetFakeEgl());
  ASSERT_EQ(holder.InternalInitOpenGL(Window()), 1);
  Fake().log.clear();
  holder.InternalSwap();
  holder.InternalCloseOpenGL();
  holder.InternalSwap();  // nothing to present once closed
  holder.InternalDestroyOpenGL();
  // One SwapBuffers for two swaps: the one after closing does nothing. Destroying after closing
  // adds Terminate alone, as surface and context are already gone.
  EXPECT_EQ(Fake().log, (Log{"SwapBuffers", "Unbind", "DestroySurface", "DestroyContext", "Terminate"}));
  EXPECT_EQ(holder.GetDisplay(), EGL_NO_DISPLAY);
}

TEST(EglLifecycle, AHolderNeverInitialisedTouchesNothing) {
  SystemOpenGLES13 holder(ResetFakeEgl());
  holder.InternalSwap();
  holder.InternalCloseOpenGL();
  holder.InternalDestroyOpenGL();
  EXPECT_TRUE(Fake().log.empty());
  // The depth reported before any configuration has been chosen.
  EXPECT_EQ(holder.InternalZDepth(), 24);
}

TEST(EglLifecycle, TheRegisteredTableServesHoldersMadeWithoutOne) {
  // The registered table is shared by the whole process, so it is saved here and put back at the
  // end for later tests.
  const EglFunctions saved = VxEglFunctions();
  VxSetEglFunctions(ResetFakeEgl());
  SystemOpenGLES13 holder;
  EXPECT_EQ(holder.InternalInitOpenGL(Window()), 1);
  EXPECT_EQ(Fake().log.front(), "GetDisplay");
  VxSetEglFunctions(saved);
}
}  // namespace
