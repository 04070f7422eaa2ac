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

// The upper layers' side: the shell's paint hand-over, and the OpenGL ES
// device that shows the frame as a texture once it is initialised (without
// one the software path is taken).
struct VxFrameSink {
  void (*setPaintBuffer)(void* buffer);
  void (*drawViewPortBuffer)(VIEWPORT* vp, int openGL);
  bool (*openGLReady)();
  void (*presentTexture)(VIEWPORT* vp);
};
void VxSetFrameSink(const VxFrameSink& sink);
