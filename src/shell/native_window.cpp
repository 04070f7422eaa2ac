// Run-time lookup of the native-window functions, and the window-system
// table the OpenGL ES device draws through.
#include "shell/native_window.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "device/gl/egl_functions.h"

namespace {
typedef void* (*FromSurface)(JNIEnv*, jobject);
typedef void (*Release)(void*);
typedef int (*SetGeometry)(void*, int, int, int);
// Offered by a window library whose windows the system EGL cannot take as
// they are (our desktop stand-in); Android's has none.
typedef void (*AdaptEgl)(EglFunctions*);

FromSurface g_fromSurface = nullptr;
Release g_release = nullptr;
SetGeometry g_setGeometry = nullptr;
std::once_flag g_loaded;  // looked up once per process, found or not
std::atomic<void*> g_window{nullptr};

int Geometry(void* window, int width, int height, int format) {
  return g_setGeometry ? g_setGeometry(window, width, height, format) : 0;
}

void RegisterWindowSystem(void* lib) {
  EglFunctions table = VxSystemEglFunctions();
  table.SetBuffersGeometry = Geometry;
  if (AdaptEgl adapt = reinterpret_cast<AdaptEgl>(dlsym(lib, "VxNativeWindow_AdaptEgl")))
    adapt(&table);
  VxSetEglFunctions(table);
}

void Load() {
  std::call_once(g_loaded, [] {
    void* lib = dlopen(VX_NATIVE_WINDOW_LIBRARY, RTLD_LAZY);
    if (!lib) return;
    g_fromSurface = reinterpret_cast<FromSurface>(dlsym(lib, "ANativeWindow_fromSurface"));
    g_release = reinterpret_cast<Release>(dlsym(lib, "ANativeWindow_release"));
    g_setGeometry = reinterpret_cast<SetGeometry>(dlsym(lib, "ANativeWindow_setBuffersGeometry"));
    RegisterWindowSystem(lib);
  });
}
}  // namespace

void* GetNativeWindowFromSurface(JNIEnv* env, jobject surface) {
  Load();
  return g_fromSurface ? g_fromSurface(env, surface) : nullptr;
}

int ReleaseNativeWindow(void* window) {
  Load();
  if (!g_release) return 0;
  g_release(window);
  return 1;
}

int SetNativeWindowBuffersGeometry(void* window, int width, int height, int format) {
  Load();
  return Geometry(window, width, height, format);
}

void SetNativeWindow(void* window) { g_window = window; }
void* GetNativeWindow() { return g_window; }
