// System buffer conversion and the hand-over seams.
#include "graphics/viewport/system_buffer.h"

#include <algorithm>
#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

namespace {

// Converts a finished viewport to 32-bit host pixels and hands it to routines that upper layers
// register in one shared table. LIBFillSystemBuffer takes the texture route when its readiness
// routine agrees, and otherwise converts into the buffer and passes it to the paint routine. The
// routines start as null and each is tested before it is called.
struct FrameSink {
  void (*setPaintBuffer)(void* buffer);
  void (*drawViewPortBuffer)(VIEWPORT* vp, int openGL);
  bool (*openGLReady)();
  void (*presentTexture)(VIEWPORT* vp);
};
FrameSink g_sink = {nullptr, nullptr, nullptr, nullptr};

// The size lives in a header before the pixels the host copies.
struct BufferHeader {
  int32_t width;
  int32_t height;
  int64_t pad;
};

// Valid only for a pointer from LIBCreateSystemBuffer, which returns the address just past the
// header.
BufferHeader* HeaderOf(void* buffer) { return static_cast<BufferHeader*>(buffer) - 1; }

// A ready device without a routine to present the frame counts as not ready, so the software route
// is used.
bool OpenGLReady() { return g_sink.openGLReady && g_sink.presentTexture && g_sink.openGLReady(); }

void ConvertInto(void* buffer, VIEWPORT* vp) {
  const BufferHeader* head = HeaderOf(buffer);
  int cols = std::min(head->width, vp->width);
  int rows = std::min(head->height, vp->height);
  auto* out = static_cast<uint32_t*>(buffer);
  for (int y = 0; y < rows; ++y) {
    const uint16_t* in = vp->pixels + ptrdiff_t(y) * vp->rowStride;
    // Source and target step by their own row lengths; a viewport 102 wide fills a buffer 101 wide
    // by leaving out the last column.
    uint32_t* to = out + ptrdiff_t(y) * head->width;
    for (int x = 0; x < cols; ++x) to[x] = VxDeviceToHost(in[x]);
  }
}

}  // namespace

void* LIBCreateSystemBuffer(int w, int h) {
  // Worked out in 64 bits, so header and pixels at four bytes each stay within a signed 32-bit
  // size.
  if (w <= 0 || h <= 0 || int64_t{w} * h > (0x7FFFFFFF - int64_t{sizeof(BufferHeader)}) / 4) return nullptr;
  auto* head = static_cast<BufferHeader*>(vx_malloc(sizeof(BufferHeader) + size_t(w) * size_t(h) * 4));
  if (!head) return nullptr;
  *head = BufferHeader{w, h, 0};
  return head + 1;
}

void LIBFreeSystemBuffer(void* buffer) {
  if (buffer) vx_free(HeaderOf(buffer));
}

void LIBFillSystemBuffer(void* buffer, VIEWPORT* vp) {
  if (!IsValidViewport(vp)) return;
  if (OpenGLReady()) {
    g_sink.presentTexture(vp);
    return;
  }
  if (buffer) ConvertInto(buffer, vp);
  if (g_sink.setPaintBuffer) g_sink.setPaintBuffer(buffer);
}

void RenderViewport(VIEWPORT* vp, void*, const tagRECT*, const tagPOINT*) {
  if (IsValidViewport(vp) && g_sink.drawViewPortBuffer) g_sink.drawViewPortBuffer(vp, OpenGLReady() ? 1 : 0);
}

void RenderStretchViewport(VIEWPORT*, void*, const tagRECT*, const tagRECT*) {}

void VxSetPaintHandOver(void (*setPaintBuffer)(void*), void (*drawViewPortBuffer)(VIEWPORT*, int)) {
  g_sink.setPaintBuffer = setPaintBuffer;
  g_sink.drawViewPortBuffer = drawViewPortBuffer;
}

void VxSetScreenTexture(bool (*openGLReady)(), void (*presentTexture)(VIEWPORT*)) {
  g_sink.openGLReady = openGLReady;
  g_sink.presentTexture = presentTexture;
}
