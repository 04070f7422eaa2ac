// The screen buffer: the system buffer that finished frames are converted
// into for the host, sized to the library screen, the memory indicator's
// threshold, and the graphics library's registration with the paint
// hand-over. Shell layer.
#pragma once

#include <cstdint>

struct VIEWPORT;

// Listens to the work space's finished viewports: draws the memory overlays
// while the threshold is non-zero and converts the viewport for the host.
class VxScreenBuffer {
 public:
  virtual ~VxScreenBuffer();
  virtual void ViewPortChanged(void* viewport);

  void* m_systemBuffer = nullptr;  // screen width x height host pixels
};

extern VxScreenBuffer g_screenBuffer;

// Frees the system buffer and creates one of the given size; false when it
// cannot be had (frames are then refused).
bool VxResetSystemBuffer(int width, int height);
void VxFreeSystemBuffer();
void* VxGetSystemBuffer();
// SetPaintBuffer for the system buffer (or null), refused once the host's
// screen no longer has the buffer's size.
void VxHandOverFrame(void* buffer);

// Points the graphics library's frame hand-over at the paint hand-over.
void VxRegisterFrameSink();
