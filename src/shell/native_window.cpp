// Run-time lookup of the native-window functions.
#include "shell/native_window.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {
typedef void* (*FromSurface)(JNIEnv*, jobject);
typedef void (*Release)(void*);
typedef int (*SetGeometry)(void*, int, int, int);

FromSurface g_fromSurface = nullptr;
Release g_release = nullptr;
SetGeometry g_setGeometry = nullptr;
std::once_flag g_loaded;  // looked up once per process, found or not
std::atomic<void*> g_window{nullptr};

void Load() {
  std::call_once(g_loaded, [] {
    void* lib = dlopen("libandroid.so", RTLD_LAZY);
    if (!lib) return;
    g_fromSurface = reinterpret_cast<FromSurface>(dlsym(lib, "ANativeWindow_fromSurface"));
    g_release = reinterpret_cast<Release>(dlsym(lib, "ANativeWindow_release"));
    g_setGeometry = reinterpret_cast<SetGeometry>(dlsym(lib, "ANativeWindow_setBuffersGeometry"));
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
  return g_setGeometry ? g_setGeometry(window, width, height, format) : 0;
}

void SetNativeWindow(void* window) { g_window = window; }
void* GetNativeWindow() { return g_window; }
