// The paint hand-over: the engine marks a converted frame ready, the host's
// paint thread copies it out; and the host screen size it is checked
// against. Shell layer.
#pragma once

#include <cstdint>

struct VIEWPORT;

void UpdateScreenSize(int width, int height);
int CheckScreenSize(int width, int height);
int GetScreenWidth();
int GetScreenHeight();

void SetPaintBuffer(void* buffer);
// SetPaintBuffer for a buffer of width x height host pixels: a buffer that no
// longer has the host's size (the screen changed meanwhile) counts as none.
void VxSetPaintBufferSized(void* buffer, int width, int height);
// Drops the ready frame when it lives in this buffer (about to be freed).
void VxClearPaintBuffer(const void* buffer);
// Converts the viewport into the system buffer when it has the library size
// (an odd screen width is carried by a viewport one pixel wider).
int LibDraw(void** buffer, VIEWPORT* viewport);
void DrawViewPortBuffer(VIEWPORT* viewport, int openGL);

// The host side of a paint call. copy receives the screen's pixel count
// from the ready frame, under the same lock that guards the size and the
// buffer. Returns 0 or (screen width << 16) | screen height.
typedef void (*VxPixelCopy)(void* context, const uint32_t* pixels, int count);
int VxPaintHandOver(bool havePixels, int width, int height, VxPixelCopy copy, void* context);
// Clears the pending flag (a screen-size message is on its way).
void VxClearPaintPending();
// True while a handed-over frame waits for the host's copy.
bool VxPaintPending();
