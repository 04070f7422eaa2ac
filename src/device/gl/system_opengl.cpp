// EGL context, surface and display of the OpenGL ES device.
#include "device/gl/system_opengl.h"

#include <initializer_list>

#include "foundation/diagnostics/trace.h"

int SystemOpenGLES13::InternalInitOpenGL(void* window) {
  InternalCloseOpenGL();
  if (!OpenDisplay()) return Fail("eglInitialize");
  const EglFunctions& egl = Egl();
  EGLConfig config = nullptr;
  if (!ChooseConfig(&config)) return Fail("eglChooseConfig");
  EGLint format = 0;
  egl.GetConfigAttrib(m_display, config, EGL_NATIVE_VISUAL_ID, &format);
  egl.SetBuffersGeometry(window, 0, 0, format);
  m_surface = egl.CreateWindowSurface(m_display, config,
                                      reinterpret_cast<EGLNativeWindowType>(window), nullptr);
  if (egl.GetError() != EGL_SUCCESS) return Fail("eglCreateWindowSurface");
  const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
  m_context = egl.CreateContext(m_display, config, EGL_NO_CONTEXT, version);
  if (egl.GetError() != EGL_SUCCESS) return Fail("eglCreateContext");
  if (!egl.MakeCurrent(m_display, m_surface, m_surface, m_context)) return Fail("eglMakeCurrent");
  return 1;
}

// A display whose initialisation failed is not kept: the next attempt starts
// again from eglGetDisplay instead of failing for good.
int SystemOpenGLES13::OpenDisplay() {
  if (m_display != EGL_NO_DISPLAY) return 1;
  m_display = Egl().GetDisplay(EGL_DEFAULT_DISPLAY);
  if (Egl().Initialize(m_display, nullptr, nullptr)) return 1;
  m_display = EGL_NO_DISPLAY;
  return 0;
}

// Depth 16 first, then 24, then 32; only the first call's failure ends the
// search, the retries count by their matches alone.
int SystemOpenGLES13::ChooseConfig(EGLConfig* config) {
  EGLint attributes[] = {EGL_DEPTH_SIZE,      16,
                         EGL_ALPHA_SIZE,      EGL_DONT_CARE,
                         EGL_STENCIL_SIZE,    EGL_DONT_CARE,
                         EGL_SURFACE_TYPE,    EGL_WINDOW_BIT,
                         EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                         EGL_NONE};
  EGLint count = 0;
  if (!Egl().ChooseConfig(m_display, attributes, config, 1, &count)) return 0;
  for (EGLint depth : {24, 32}) {
    if (count > 0) break;
    attributes[1] = depth;
    Egl().ChooseConfig(m_display, attributes, config, 1, &count);
  }
  return count > 0;
}

// Whatever was made before the failure is released, so that the window is
// free for the next attempt; the display stays.
int SystemOpenGLES13::Fail(const char* step) {
  trace("OpenGL ES: %s failed", step);
  InternalCloseOpenGL();
  return 0;
}

void SystemOpenGLES13::InternalSwap() {
  if (m_display != EGL_NO_DISPLAY && m_surface != EGL_NO_SURFACE)
    Egl().SwapBuffers(m_display, m_surface);
}

// Unbinds first: a surface or context still current would only be marked
// for deletion. When the unbind fails the handles are forgotten.
void SystemOpenGLES13::InternalCloseOpenGL() {
  const bool held = m_context != EGL_NO_CONTEXT || m_surface != EGL_NO_SURFACE;
  if (m_display != EGL_NO_DISPLAY && held &&
      Egl().MakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT)) {
    if (m_surface != EGL_NO_SURFACE) Egl().DestroySurface(m_display, m_surface);
    if (m_context != EGL_NO_CONTEXT) Egl().DestroyContext(m_display, m_context);
  }
  m_context = EGL_NO_CONTEXT;
  m_surface = EGL_NO_SURFACE;
}

void SystemOpenGLES13::InternalDestroyOpenGL() {
  if (m_display != EGL_NO_DISPLAY) Egl().Terminate(m_display);
  m_display = EGL_NO_DISPLAY;
}
