// The system buffer, the frame sink registration and the viewport listener.
#include "shell/screen_buffer.h"

#include "graphics/viewport/system_buffer.h"
#include "shell/paint_handover.h"
#include "shell/startup/memory_indicator.h"

namespace {
int g_width = 0;
int g_height = 0;
}  // namespace

VxScreenBuffer g_screenBuffer;

// At process exit the host reads no more frames, so the paint hand-over is
// not consulted (its lock may already be gone).
VxScreenBuffer::~VxScreenBuffer() {
  if (m_systemBuffer) LIBFreeSystemBuffer(m_systemBuffer);
  m_systemBuffer = nullptr;
}

void VxScreenBuffer::ViewPortChanged(void* viewport) {
  auto* vp = static_cast<VIEWPORT*>(viewport);
  if (const unsigned megabytes = VX_GetMemIndicatorMB()) {
    LIBDrawMemoryState(vp);
    LIBDrawMemoryIndicator(vp, megabytes);
  }
  LIBFillSystemBuffer(m_systemBuffer, vp);
}

void VxHandOverFrame(void* buffer) { VxSetPaintBufferSized(buffer, g_width, g_height); }

bool VxResetSystemBuffer(int width, int height) {
  VxFreeSystemBuffer();
  void* buffer = LIBCreateSystemBuffer(width, height);
  g_screenBuffer.m_systemBuffer = buffer;
  g_width = buffer ? width : 0;
  g_height = buffer ? height : 0;
  return buffer != nullptr;
}

// The host must not be left pointing at the buffer being freed.
void VxFreeSystemBuffer() {
  void*& buffer = g_screenBuffer.m_systemBuffer;
  if (!buffer) return;
  VxClearPaintBuffer(buffer);
  LIBFreeSystemBuffer(buffer);
  buffer = nullptr;
}

void* VxGetSystemBuffer() { return g_screenBuffer.m_systemBuffer; }

void VxRegisterFrameSink() { VxSetPaintHandOver(VxHandOverFrame, DrawViewPortBuffer); }
