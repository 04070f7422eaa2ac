// Windows of the desktop stand-in and the EGL entries that put them on
// Mesa's surfaceless platform: window surfaces become pbuffers, a swap reads
// the frame back first.
#include "native_window_host.h"

#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

struct ANativeWindow {
  int width, height;  // the host's size
  int references = 1;
  // A geometry side of 0 means unset and falls back to the host's size: an 800 wide window reports
  // 800 until a width of, say, 400 is set.
  int geometryCalls = 0, geometryWidth = 0, geometryHeight = 0, format = 0;
  // Set once and never cleared; geometry calls, new surfaces and swaps are then refused, but the
  // object lives on until its last reference goes.
  bool vanished = false;
  bool connected = false;  // an EGL surface is on it
  int frames = 0;
  int frameWidth = 0, frameHeight = 0;
  // RGBA, four bytes a pixel, top row first, frameWidth by frameHeight in size.
  std::vector<uint8_t> frame;
};

namespace {
constexpr int32_t kNoDevice = -19;

// Width and height are those the pbuffer was made with, so a later geometry change does not alter
// how much Capture reads.
struct Bound {
  EGLDisplay display;
  EGLSurface surface;
  ANativeWindow* window;
  int width, height;
};

// Not recursive: Known, Drop and FindBound take no lock themselves and count on the caller holding
// it.
std::mutex g_lock;  // windows are made and released on host threads
std::vector<ANativeWindow*> g_windows;
std::vector<Bound> g_bound;
int g_red = 8, g_green = 8, g_blue = 8;
EglFunctions g_next;
// A failure of our own, reported first. Like the library's error, every
// call through the adapted table starts by clearing it.
thread_local EGLint t_error = EGL_SUCCESS;

// Compares addresses without following the pointer, so a window already deleted can still be asked
// about.
bool Known(const ANativeWindow* window) {
  return std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

// The window must still be in g_windows, because erasing a failed find is undefined. It may be
// deleted on return, so callers finish writing to it first.
void Drop(ANativeWindow* window) {
  if (--window->references > 0) return;
  g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
  delete window;
}

// The result points into g_bound and holds only until that vector next changes.
Bound* FindBound(EGLSurface surface) {
  for (Bound& bound : g_bound)
    if (bound.surface == surface) return &bound;
  return nullptr;
}

// The 0 doubles as EGL_FALSE for callers that return it directly.
EGLint Fail(EGLint error) {
  t_error = error;
  return 0;
}

EGLBoolean Initialize(EGLDisplay display, EGLint* major, EGLint* minor) {
  t_error = EGL_SUCCESS;
  return g_next.Initialize(display, major, minor);
}
// Terminating a display ends its surfaces, also those whose handles were
// dropped without eglDestroySurface (a device forgets a vanished window's):
// they let go of their windows.
EGLBoolean Terminate(EGLDisplay display) {
  t_error = EGL_SUCCESS;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    for (auto at = g_bound.begin(); at != g_bound.end();) {
      if (at->display != display) {
        ++at;
        continue;
      }
      at->window->connected = false;
      Drop(at->window);
      // erase returns the following entry, so the loop moves on only for surfaces of other
      // displays.
      at = g_bound.erase(at);
    }
  }
  return g_next.Terminate(display);
}
EGLContext CreateContext(EGLDisplay display, EGLConfig config, EGLContext share,
                         const EGLint* attributes) {
  t_error = EGL_SUCCESS;
  return g_next.CreateContext(display, config, share, attributes);
}
EGLBoolean MakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) {
  t_error = EGL_SUCCESS;
  return g_next.MakeCurrent(display, draw, read, context);
}
EGLBoolean DestroyContext(EGLDisplay display, EGLContext context) {
  t_error = EGL_SUCCESS;
  return g_next.DestroyContext(display, context);
}

EGLDisplay GetDisplay(EGLNativeDisplayType display) {
  t_error = EGL_SUCCESS;
  if (display != EGL_DEFAULT_DISPLAY) return g_next.GetDisplay(display);
  return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Window configurations are pbuffer ones of this platform's colour layout,
// in the library's order.
EGLBoolean ChooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* configs,
                        EGLint size, EGLint* count) {
  t_error = EGL_SUCCESS;
  std::vector<EGLint> asked;
  // The attributes are name and value pairs ended by EGL_NONE; a null list counts as empty.
  for (const EGLint* a = attributes; a && *a != EGL_NONE; a += 2) {
    EGLint value = a[1];
    if (a[0] == EGL_SURFACE_TYPE && (value & EGL_WINDOW_BIT))
      value = (value & ~EGL_WINDOW_BIT) | EGL_PBUFFER_BIT;
    asked.insert(asked.end(), {a[0], value});
  }
  asked.push_back(EGL_NONE);
  // The first query only counts the matches and the second fetches them all, since filtering by
  // colour must come before the caller's size limit.
  EGLint all = 0;
  if (!g_next.ChooseConfig(display, asked.data(), nullptr, 0, &all)) return EGL_FALSE;
  std::vector<EGLConfig> found(static_cast<size_t>(all));
  if (all && !g_next.ChooseConfig(display, asked.data(), found.data(), all, &all)) return EGL_FALSE;
  EGLint matched = 0;
  for (EGLint i = 0; i < all; ++i) {
    EGLint red = 0, green = 0, blue = 0;
    g_next.GetConfigAttrib(display, found[i], EGL_RED_SIZE, &red);
    g_next.GetConfigAttrib(display, found[i], EGL_GREEN_SIZE, &green);
    g_next.GetConfigAttrib(display, found[i], EGL_BLUE_SIZE, &blue);
    // EGL treats colour sizes as minimums, so a request for 5-6-5 may also bring back 8-8-8; only
    // an exact match is kept.
    if (red != g_red || green != g_green || blue != g_blue) continue;
    if (configs && matched < size) configs[matched] = found[i];
    ++matched;
  }
  // With seven matches and room for one, one is stored and the count is 1; with a null array the
  // count is 7.
  if (count) *count = configs ? std::min(matched, size) : matched;
  return EGL_TRUE;
}

EGLBoolean GetConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute,
                           EGLint* value) {
  t_error = EGL_SUCCESS;
  if (attribute != EGL_NATIVE_VISUAL_ID) return g_next.GetConfigAttrib(display, config, attribute, value);
  // The window format is derived from the colour depths: 5 red bits give RGB565, otherwise any
  // alpha gives RGBA8888 and none gives RGBX8888.
  EGLint red = 0, alpha = 0;
  if (!g_next.GetConfigAttrib(display, config, EGL_RED_SIZE, &red) ||
      !g_next.GetConfigAttrib(display, config, EGL_ALPHA_SIZE, &alpha))
    return EGL_FALSE;
  *value = red == 5 ? kWindowRgb565 : alpha ? kWindowRgba8888 : kWindowRgbx8888;
  return EGL_TRUE;
}

// Like Android's, a window takes one surface at a time.
EGLSurface CreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType native,
                               const EGLint*) {
  t_error = EGL_SUCCESS;
  std::lock_guard<std::mutex> hold(g_lock);
  ANativeWindow* window = reinterpret_cast<ANativeWindow*>(native);
  // Known must come first, as it vouches for the pointer before vanished is read through it.
  if (!Known(window) || window->vanished) return Fail(EGL_BAD_NATIVE_WINDOW), EGL_NO_SURFACE;
  if (window->connected) return Fail(EGL_BAD_ALLOC), EGL_NO_SURFACE;
  const int width = window->geometryWidth ? window->geometryWidth : window->width;
  const int height = window->geometryHeight ? window->geometryHeight : window->height;
  const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, size);
  if (surface == EGL_NO_SURFACE) return surface;
  // The window is marked only once the pbuffer exists, so a failed creation leaves it free for
  // another try. The added reference keeps it alive if the host releases its own while the surface
  // is bound.
  window->connected = true;
  ++window->references;
  g_bound.push_back(Bound{display, surface, window, width, height});
  return surface;
}

EGLBoolean DestroySurface(EGLDisplay display, EGLSurface surface) {
  t_error = EGL_SUCCESS;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // Surfaces that were not made from a window have no entry here and go straight to the library.
    if (Bound* bound = FindBound(surface)) {
      bound->window->connected = false;
      Drop(bound->window);
      g_bound.erase(g_bound.begin() + (bound - g_bound.data()));
    }
  }
  return g_next.DestroySurface(display, surface);
}

// The frame is read while it is still the back buffer; rows are turned to
// run from the top.
void Capture(const Bound& bound) {
  ANativeWindow& window = *bound.window;
  const size_t row = static_cast<size_t>(bound.width) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(bound.height));
  // Without this, a pack alignment of 8 would pad a 3 pixel row from 12 to 16 bytes and overrun
  // the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, bound.width, bound.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  window.frame.resize(pixels.size());
  // GL's row 0 is the bottom one: at height 480, row 0 goes to 479 and row 479 to 0.
  for (int y = 0; y < bound.height; ++y)
    std::memcpy(&window.frame[row * static_cast<size_t>(bound.height - 1 - y)], &pixels[row * y], row);
  window.frameWidth = bound.width;
  window.frameHeight = bound.height;
  ++window.frames;
}

EGLBoolean SwapBuffers(EGLDisplay display, EGLSurface surface) {
  t_error = EGL_SUCCESS;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (Bound* bound = FindBound(surface)) {
      // Refused before the capture, so the frame count and the last picture stay as they were.
      if (bound->window->vanished) return Fail(EGL_BAD_SURFACE);
      Capture(*bound);
    }
  }
  return g_next.SwapBuffers(display, surface);
}

EGLint GetError() {
  // The library's error is fetched even when our own wins; reading clears it, so it cannot turn up
  // at a later call.
  const EGLint library = g_next.GetError();
  const EGLint own = t_error;
  t_error = EGL_SUCCESS;
  return own != EGL_SUCCESS ? own : library;
}

// Sides below 1 give null, which is how a 0 from SurfaceSide makes ANativeWindow_fromSurface fail.
ANativeWindow* Make(int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  ANativeWindow* window = new ANativeWindow;
  window->width = width;
  window->height = height;
  std::lock_guard<std::mutex> hold(g_lock);
  g_windows.push_back(window);
  return window;
}

int SurfaceSide(JNIEnv* env, jobject surface, const char* name) {
  jclass type = env->GetObjectClass(surface);
  jmethodID method = env->GetMethodID(type, name, "()I");
  env->DeleteLocalRef(type);
  if (!method) {
    // A failed lookup leaves a Java exception pending, which must be cleared before further JNI
    // calls.
    env->ExceptionClear();
    return 0;
  }
  const jint value = env->CallIntMethod(surface, method);
  // A side that throws gives no window; the exception stays in the stand-in.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return 0;
  }
  return value;
}
}  // namespace

extern "C" {
ANativeWindow* ANativeWindow_fromSurface(JNIEnv* env, jobject surface) {
  if (!env || !surface) return nullptr;
  return Make(SurfaceSide(env, surface, "getWidth"), SurfaceSide(env, surface, "getHeight"));
}

void ANativeWindow_acquire(ANativeWindow* window) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (Known(window)) ++window->references;
}

void ANativeWindow_release(ANativeWindow* window) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (Known(window)) Drop(window);
}

// Zero sides return to the host's size. The new size applies to surfaces created afterwards.
int32_t ANativeWindow_setBuffersGeometry(ANativeWindow* window, int32_t width, int32_t height,
                                         int32_t format) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!Known(window) || window->vanished) return kNoDevice;
  ++window->geometryCalls;
  window->geometryWidth = width;
  window->geometryHeight = height;
  window->format = format;
  return 0;
}

int32_t ANativeWindow_getWidth(ANativeWindow* window) {
  return window->geometryWidth ? window->geometryWidth : window->width;
}
int32_t ANativeWindow_getHeight(ANativeWindow* window) {
  return window->geometryHeight ? window->geometryHeight : window->height;
}
int32_t ANativeWindow_getFormat(ANativeWindow* window) {
  return window->format ? window->format : kWindowRgba8888;
}

ANativeWindow* VxHostWindow_Create(int width, int height) { return Make(width, height); }

int VxHostWindow_References(const ANativeWindow* window) { return window->references; }

// Gives the raw values, 0 where unset, and returns how many geometry calls were accepted.
int VxHostWindow_Geometry(const ANativeWindow* window, int* width, int* height, int* format) {
  *width = window->geometryWidth;
  *height = window->geometryHeight;
  *format = window->format;
  return window->geometryCalls;
}

int VxHostWindow_FrameCount(const ANativeWindow* window) { return window->frames; }

// Null until the first captured swap. The pointer is into the window's own buffer, which the next
// capture rewrites and may move.
const uint8_t* VxHostWindow_Frame(const ANativeWindow* window, int* width, int* height) {
  *width = window->frameWidth;
  *height = window->frameHeight;
  return window->frames ? window->frame.data() : nullptr;
}

void VxHostWindow_Vanish(ANativeWindow* window) {
  std::lock_guard<std::mutex> hold(g_lock);
  window->vanished = true;
}

// Affects later ChooseConfig calls only; 5, 6, 5 makes them keep RGB565 configurations.
void VxHostWindow_SetConfigColour(int red, int green, int blue) {
  g_red = red;
  g_green = green;
  g_blue = blue;
}

void VxNativeWindow_AdaptEgl(EglFunctions* table) {
  if (table->GetDisplay == GetDisplay) return;  // adapted already: keep the library's entries
  // The copy has to precede the replacements below, or the wrappers would forward to themselves.
  g_next = *table;
  table->GetDisplay = GetDisplay;
  table->Initialize = Initialize;
  table->Terminate = Terminate;
  table->CreateContext = CreateContext;
  table->MakeCurrent = MakeCurrent;
  table->DestroyContext = DestroyContext;
  table->ChooseConfig = ChooseConfig;
  table->GetConfigAttrib = GetConfigAttrib;
  table->CreateWindowSurface = CreateWindowSurface;
  table->DestroySurface = DestroySurface;
  table->SwapBuffers = SwapBuffers;
  table->GetError = GetError;
}
}
