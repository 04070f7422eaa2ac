// The window-system holder of the OpenGL ES device: the EGL display, the
// ES 1 context and the window surface on the host's native window.
// Device layer; engine thread only.
#pragma once

#include "device/gl/egl_functions.h"

// What the device needs of a window system: open a context on a native
// window, present, close, terminate. Destructors release nothing.
class SystemOpenGL {
 public:
  virtual ~SystemOpenGL() = default;
  // 1 when a context is current on the window, else 0.
  virtual int InternalInitOpenGL(void* window) = 0;
  virtual void InternalSwap() = 0;
  virtual void InternalCloseOpenGL() = 0;
  virtual void InternalDestroyOpenGL() = 0;
  virtual int InternalZDepth() { return 24; }
};

// EGL 1.x with an OpenGL ES 1 context.
class SystemOpenGLES13 : public SystemOpenGL {
 public:
  // Calls go through the registered table (VxEglFunctions) at each use.
  SystemOpenGLES13() = default;
  // Calls go through the given table, which must outlive the holder.
  explicit SystemOpenGLES13(const EglFunctions& egl) : m_egl(&egl) {}

  int InternalInitOpenGL(void* window) override;
  void InternalSwap() override;
  void InternalCloseOpenGL() override;
  void InternalDestroyOpenGL() override;

  EGLDisplay GetDisplay() const { return m_display; }
  EGLContext GetContext() const { return m_context; }
  EGLSurface GetSurface() const { return m_surface; }

 private:
  const EglFunctions& Egl() const { return m_egl ? *m_egl : VxEglFunctions(); }
  int OpenDisplay();
  int ChooseConfig(EGLConfig* config);
  int Fail(const char* step);

  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  EGLSurface m_surface = EGL_NO_SURFACE;
  const EglFunctions* m_egl = nullptr;
};
