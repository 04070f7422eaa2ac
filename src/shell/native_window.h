// The Android native-window functions, looked up at run time in the library
// named by the build (VX_NATIVE_WINDOW_LIBRARY: "libandroid.so" on the device,
// our stand-in elsewhere; when it is absent the wrappers do nothing), and the
// window the engine holds for OpenGL ES. Shell layer.
#pragma once

#include <jni.h>

void* GetNativeWindowFromSurface(JNIEnv* env, jobject surface);
int ReleaseNativeWindow(void* window);
int SetNativeWindowBuffersGeometry(void* window, int width, int height, int format);

void SetNativeWindow(void* window);
void* GetNativeWindow();
