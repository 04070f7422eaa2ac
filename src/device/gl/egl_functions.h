// The window-system calls of the OpenGL ES context: EGL and the native
// window's buffer geometry, reached through one replaceable table so that a
// platform stand-in or a test fake can take their place. Device layer.
#pragma once

#include <EGL/egl.h>

// Plain EGL signatures, so the system table points straight at the library.
struct EglFunctions {
  EGLDisplay (*GetDisplay)(EGLNativeDisplayType display);
  EGLBoolean (*Initialize)(EGLDisplay display, EGLint* major, EGLint* minor);
  EGLBoolean (*Terminate)(EGLDisplay display);
  EGLBoolean (*ChooseConfig)(EGLDisplay display, const EGLint* attributes, EGLConfig* configs,
                             EGLint size, EGLint* count);
  EGLBoolean (*GetConfigAttrib)(EGLDisplay display, EGLConfig config, EGLint attribute,
                                EGLint* value);
  EGLSurface (*CreateWindowSurface)(EGLDisplay display, EGLConfig config,
                                    EGLNativeWindowType window, const EGLint* attributes);
  EGLContext (*CreateContext)(EGLDisplay display, EGLConfig config, EGLContext share,
                              const EGLint* attributes);
  EGLBoolean (*MakeCurrent)(EGLDisplay display, EGLSurface draw, EGLSurface read,
                            EGLContext context);
  EGLBoolean (*DestroySurface)(EGLDisplay display, EGLSurface surface);
  EGLBoolean (*DestroyContext)(EGLDisplay display, EGLContext context);
  EGLBoolean (*SwapBuffers)(EGLDisplay display, EGLSurface surface);
  EGLint (*GetError)();
  // The native window's buffer geometry; width and height 0 keep the
  // window's own size. Android's answer: 0 on success.
  int (*SetBuffersGeometry)(void* window, int width, int height, int format);
};

// The system's EGL; its geometry call does nothing and answers 0 until the
// shell, which owns the native-window functions, registers a table.
EglFunctions VxSystemEglFunctions();
// The table every EGL holder uses unless it was given its own.
const EglFunctions& VxEglFunctions();
void VxSetEglFunctions(const EglFunctions& table);
