// A scripted EGL for the holder's tests: offered depths, failures to inject,
// and a log of the calls in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/gl/egl_functions.h"

namespace vxtest {

// Plays the part of EGL by script: a test sets depths and failures in the one shared record, runs
// the holder with the table from ResetFakeEgl, and then reads the log and the live counts. Each
// table function except GetError adds its name to the log, refused calls included, so the order of
// calls can be compared as text. The handles are made-up numbers that only need to be distinct and
// not null. ResetFakeEgl has to run before each script, or the last test's log and failures
// remain.
struct FakeEgl {
  std::vector<EGLint> depths{16, 24, 32};  // depth sizes that have a configuration
  int initializeFailures = 0;              // the next n eglInitialize calls fail
  bool failSurface = false, failContext = false;
  std::vector<std::string> log;
  std::vector<EGLint> depthsAsked;
  std::vector<std::vector<EGLint>> geometry;  // window id, width, height, format
  std::vector<EGLint> contextAttributes;
  // Creations minus destructions; both live counts are back at 0 when nothing leaks, and below 0
  // after one destruction too many.
  int liveSurfaces = 0, liveContexts = 0, handles = 0;
  EGLint error = EGL_SUCCESS;
};

// A static inside an inline function is a single object for the whole program, so each source file
// that includes this header sees the same record.
inline FakeEgl& Fake() {
  static FakeEgl fake;
  return fake;
}

inline EGLDisplay FakeDisplay() { return reinterpret_cast<EGLDisplay>(uintptr_t{0xD1}); }

namespace fake_egl {
// Sets the error along with the entry: a refused call leaves EGL_BAD_ACCESS, and the next
// successful one clears it.
inline EGLBoolean Log(const std::string& call, EGLBoolean result = EGL_TRUE) {
  Fake().log.push_back(call);
  Fake().error = result ? EGL_SUCCESS : EGL_BAD_ACCESS;
  return result;
}
// The counter is raised first, so the handles run 0x1001, 0x1002 and on, and a surface never
// shares its number with a context.
inline void* NewHandle() { return reinterpret_cast<void*>(uintptr_t(0x1000 + ++Fake().handles)); }

inline EGLDisplay GetDisplay(EGLNativeDisplayType) { return Log("GetDisplay"), FakeDisplay(); }
inline EGLBoolean Initialize(EGLDisplay, EGLint*, EGLint*) {
  // With initializeFailures at 2 the first two calls fail and the third succeeds.
  if (Fake().initializeFailures > 0) return --Fake().initializeFailures, Log("Initialize", EGL_FALSE);
  return Log("Initialize");
}
inline EGLBoolean Terminate(EGLDisplay) { return Log("Terminate"); }
inline EGLBoolean ChooseConfig(EGLDisplay, const EGLint* attributes, EGLConfig* configs, EGLint,
                               EGLint* count) {
  EGLint depth = 0;
  // Steps over name and value pairs up to EGL_NONE, which the list must therefore contain; a list
  // without a depth counts as asking for 0.
  for (const EGLint* a = attributes; *a != EGL_NONE; a += 2)
    if (a[0] == EGL_DEPTH_SIZE) depth = a[1];
  Fake().depthsAsked.push_back(depth);
  *count = 0;
  // The configuration handle is the depth itself, so GetConfigAttrib can answer with a format that
  // reveals the choice: depth 24 gives 1024.
  for (EGLint offered : Fake().depths)
    if (offered == depth) {
      *count = 1;
      *configs = reinterpret_cast<EGLConfig>(uintptr_t(depth));
    }
  // A depth that is not offered is still a successful call, only with a count of 0, so the caller
  // has to look at the count.
  return Log("ChooseConfig");
}
inline EGLBoolean GetConfigAttrib(EGLDisplay, EGLConfig config, EGLint attribute, EGLint* value) {
  *value = attribute == EGL_NATIVE_VISUAL_ID ? 1000 + EGLint(reinterpret_cast<uintptr_t>(config)) : 0;
  return Log("GetConfigAttrib");
}
inline EGLSurface CreateWindowSurface(EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint*) {
  // Fails before the live count is raised, so a refused surface needs no destruction.
  if (Fake().failSurface) return Log("CreateWindowSurface", EGL_FALSE), EGL_NO_SURFACE;
  ++Fake().liveSurfaces;
  Log("CreateWindowSurface");
  return NewHandle();
}
inline EGLContext CreateContext(EGLDisplay, EGLConfig, EGLContext, const EGLint* attributes) {
  Fake().contextAttributes.clear();
  // Copied before the failure check, so the attributes of a refused context can be examined too.
  // The closing EGL_NONE is not stored.
  for (const EGLint* a = attributes; *a != EGL_NONE; ++a) Fake().contextAttributes.push_back(*a);
  if (Fake().failContext) return Log("CreateContext", EGL_FALSE), EGL_NO_CONTEXT;
  ++Fake().liveContexts;
  Log("CreateContext");
  return NewHandle();
}
inline EGLBoolean MakeCurrent(EGLDisplay, EGLSurface draw, EGLSurface, EGLContext) {
  // Releasing the context goes through the same EGL call as binding it; the missing draw surface
  // gives it a name of its own in the log.
  return Log(draw == EGL_NO_SURFACE ? "Unbind" : "MakeCurrent");
}
inline EGLBoolean DestroySurface(EGLDisplay, EGLSurface) {
  --Fake().liveSurfaces;
  return Log("DestroySurface");
}
inline EGLBoolean DestroyContext(EGLDisplay, EGLContext) {
  --Fake().liveContexts;
  return Log("DestroyContext");
}
inline EGLBoolean SwapBuffers(EGLDisplay, EGLSurface) { return Log("SwapBuffers"); }
inline EGLint GetError() { return Fake().error; }
inline int SetBuffersGeometry(void* window, int width, int height, int format) {
  Fake().geometry.push_back({EGLint(reinterpret_cast<uintptr_t>(window)), width, height, format});
  // Written to the log directly, not through Log, so the EGL error stays as the last EGL call left
  // it.
  Fake().log.push_back("SetBuffersGeometry");
  return 0;
}
}  // namespace fake_egl

// A fresh script and the table that plays it.
inline const EglFunctions& ResetFakeEgl() {
  // Assigns into the existing record, so references taken from Fake() earlier stay valid.
  Fake() = FakeEgl();
  using namespace fake_egl;
  // The entries are matched by position and must follow the order of the members of EglFunctions.
  // Being static, the table outlives the reference returned.
  static const EglFunctions table{GetDisplay,    Initialize,     Terminate,      ChooseConfig,
                                  GetConfigAttrib, CreateWindowSurface, CreateContext,
                                  MakeCurrent,   DestroySurface, DestroyContext, SwapBuffers,
                                  GetError,      SetBuffersGeometry};
  return table;
}

}  // namespace vxtest
