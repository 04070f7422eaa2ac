// The system buffer a finished frame reaches the host through: 32-bit host
// pixels converted from a viewport, and the seams to the paint hand-over and
// the OpenGL ES screen texture above this layer. Graphics layer.
#pragma once

#include "foundation/geometry/geo_types.h"

struct VIEWPORT;

// w x h host pixels; the buffer remembers its size, so a wider viewport
// (odd screen widths are rounded up to even) is converted row by row into it.
void* LIBCreateSystemBuffer(int w, int h);
void LIBFreeSystemBuffer(void* buffer);
void LIBFillSystemBuffer(void* buffer, VIEWPORT* vp);
void RenderViewport(VIEWPORT* vp, void* buffer, const tagRECT* r, const tagPOINT* at);
void RenderStretchViewport(VIEWPORT* vp, void* buffer, const tagRECT* dst, const tagRECT* src);

// The upper layers' side, registered separately by each: the shell's paint
// hand-over, and the OpenGL ES device, which shows the frame as the texture
// "SCREEN_TEXTURE" once it is initialised (without it the software path is
// taken). Null routines unregister.
void VxSetPaintHandOver(void (*setPaintBuffer)(void* buffer), void (*drawViewPortBuffer)(VIEWPORT* vp, int openGL));
void VxSetScreenTexture(bool (*openGLReady)(), void (*presentTexture)(VIEWPORT* vp));
