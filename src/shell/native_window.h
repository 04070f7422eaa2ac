// The Android native-window functions, looked up at run time in
// "libandroid.so" (absent off the device: the wrappers then do nothing),
// and the window the engine holds for OpenGL ES. Shell layer.
#pragma once

#include <jni.h>

void* GetNativeWindowFromSurface(JNIEnv* env, jobject surface);
int ReleaseNativeWindow(void* window);
int SetNativeWindowBuffersGeometry(void* window, int width, int height, int format);

void SetNativeWindow(void* window);
void* GetNativeWindow();
