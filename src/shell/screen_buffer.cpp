// The system buffer and the frame sink registration.
#include "shell/screen_buffer.h"

#include "graphics/system_buffer.h"
#include "shell/paint_handover.h"

namespace {
void* g_systemBuffer = nullptr;
int g_width = 0;
int g_height = 0;
}  // namespace

void VxHandOverFrame(void* buffer) { VxSetPaintBufferSized(buffer, g_width, g_height); }

bool VxResetSystemBuffer(int width, int height) {
  VxFreeSystemBuffer();
  g_systemBuffer = LIBCreateSystemBuffer(width, height);
  g_width = g_systemBuffer ? width : 0;
  g_height = g_systemBuffer ? height : 0;
  return g_systemBuffer != nullptr;
}

// The host must not be left pointing at the buffer being freed.
void VxFreeSystemBuffer() {
  if (!g_systemBuffer) return;
  VxClearPaintBuffer(g_systemBuffer);
  LIBFreeSystemBuffer(g_systemBuffer);
  g_systemBuffer = nullptr;
}

void* VxGetSystemBuffer() { return g_systemBuffer; }

void VxRegisterFrameSink() { VxSetPaintHandOver(VxHandOverFrame, DrawViewPortBuffer); }
