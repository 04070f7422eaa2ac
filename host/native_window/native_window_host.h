// Desktop stand-in for Android's native window: Android's window functions
// over a Mesa surfaceless pbuffer of the size the host gives, with a
// reference count, the recorded buffer geometry, a copy of every presented
// frame and a way to vanish. A platform stand-in; never part of libtrevalo.so.
#pragma once

#include <jni.h>

#include <cstdint>

#include "device/gl/egl_functions.h"

struct ANativeWindow;

extern "C" {
// Android's functions. A surface is any Java object with int getWidth() and
// int getHeight(); each call makes a window with one reference.
ANativeWindow* ANativeWindow_fromSurface(JNIEnv* env, jobject surface);
void ANativeWindow_acquire(ANativeWindow* window);
void ANativeWindow_release(ANativeWindow* window);
// Width and height 0 restore the window's own size, format 0 keeps the
// format; -19 (no device) once the window has vanished.
int32_t ANativeWindow_setBuffersGeometry(ANativeWindow* window, int32_t width, int32_t height,
                                         int32_t format);
int32_t ANativeWindow_getWidth(ANativeWindow* window);
int32_t ANativeWindow_getHeight(ANativeWindow* window);
int32_t ANativeWindow_getFormat(ANativeWindow* window);

// A window of the given size with one reference, held by the caller.
ANativeWindow* VxHostWindow_Create(int width, int height);
int VxHostWindow_References(const ANativeWindow* window);
// The last setBuffersGeometry call's arguments; returns the number of calls.
int VxHostWindow_Geometry(const ANativeWindow* window, int* width, int* height, int* format);
int VxHostWindow_FrameCount(const ANativeWindow* window);
// The frame read back before the last swap: width × height RGBA pixels
// (bytes red, green, blue, alpha), top row first; null before any swap.
const uint8_t* VxHostWindow_Frame(const ANativeWindow* window, int* width, int* height);
// The host takes the window away: its surface stops presenting
// (EGL_BAD_SURFACE) and no new surface can be made on it.
void VxHostWindow_Vanish(ANativeWindow* window);
// The colour layout of the configurations this platform offers for windows
// (8-8-8 until set), like a device whose EGL exposes only its display's format.
void VxHostWindow_SetConfigColour(int red, int green, int blue);

// Replaces the table's EGL entries with ones that serve these windows on
// Mesa's surfaceless platform (and keep EGL's error rule for the failures of
// their own); the entries it replaces are the ones it calls through. Looked
// up by the shell next to Android's functions.
void VxNativeWindow_AdaptEgl(EglFunctions* table);
}

// Android's window formats, which the adapted configurations report as
// their native visual.
enum VxHostWindowFormat { kWindowRgba8888 = 1, kWindowRgbx8888 = 2, kWindowRgb565 = 4 };
