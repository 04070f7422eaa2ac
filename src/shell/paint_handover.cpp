// The paint hand-over.
#include "shell/paint_handover.h"

#include <mutex>

#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "platform/message_handlers.h"
#include "platform/system_message.h"
#include "shell/host_signals.h"
#include "shell/screen_buffer.h"

namespace {
// Guards the pending flag, the buffer and the screen size: a resize can
// then never change the size between the check and the copy.
std::mutex mutex_video;
int g_width = 0;
int g_height = 0;
bool g_pending = false;
const uint32_t* g_buffer = nullptr;

void SetPaintBufferLocked(void* buffer) {
  bool wasPending = g_pending;
  g_buffer = static_cast<const uint32_t*>(buffer);
  g_pending = buffer != nullptr;
  if (buffer && !wasPending) VXSetDrawSignal();
}
}  // namespace

// The buffer held so far has the old size and is about to be reallocated by
// the screen reset: it is let go here, so no copy can read it afterwards.
void UpdateScreenSize(int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_video);
  g_width = width;
  g_height = height;
  g_pending = false;
  g_buffer = nullptr;
}

int CheckScreenSize(int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_video);
  return width == g_width && height == g_height ? 1 : 0;
}

int GetScreenWidth() {
  std::lock_guard<std::mutex> lock(mutex_video);
  return g_width;
}

int GetScreenHeight() {
  std::lock_guard<std::mutex> lock(mutex_video);
  return g_height;
}

void SetPaintBuffer(void* buffer) {
  std::lock_guard<std::mutex> lock(mutex_video);
  SetPaintBufferLocked(buffer);
}

void VxSetPaintBufferSized(void* buffer, int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_video);
  SetPaintBufferLocked(width == g_width && height == g_height ? buffer : nullptr);
}

void VxClearPaintBuffer(const void* buffer) {
  std::lock_guard<std::mutex> lock(mutex_video);
  if (g_buffer != buffer) return;
  g_buffer = nullptr;
  g_pending = false;
}

int LibDraw(void** buffer, VIEWPORT* viewport) {
  int width = GetViewportWidth(viewport), height = GetViewportHeight(viewport);
  int screen = LibGetScreenWidth();
  if (width < 0 || (width != screen && width != ((screen + 1) & ~1)) || height != LibGetScreenHeight()) return 0;
  void* system = VxGetSystemBuffer();
  LIBFillSystemBuffer(system, viewport);
  *buffer = system;
  return 1;
}

void DrawViewPortBuffer(VIEWPORT* viewport, int openGL) {
  void* buffer = nullptr;
  LibDraw(&buffer, viewport);
  if (openGL == 0) VxHandOverFrame(buffer);
}

bool VxPaintPending() {
  std::lock_guard<std::mutex> lock(mutex_video);
  return g_pending;
}

void VxClearPaintPending() {
  std::lock_guard<std::mutex> lock(mutex_video);
  g_pending = false;
}

// The screen-size message is posted after the lock is left: posting runs the
// queue's filters, and no path may take the queue lock inside this one.
int VxPaintHandOver(bool havePixels, int width, int height, VxPixelCopy copy, void* context) {
  std::unique_lock<std::mutex> lock(mutex_video);
  if ((width >= 0 && height >= 0) || havePixels) {
    if (int64_t{width} * height != int64_t{g_width} * g_height) {
      g_pending = true;
      lock.unlock();
      AddSystemMessage(SCREEN_SIZE, width, height);
      return 0;
    }
  }
  if (!g_pending) return 0;
  // A size mismatch can leave a frame pending before any buffer exists.
  if (havePixels && g_buffer) {
    copy(context, g_buffer, g_width * g_height);
    g_pending = false;
  }
  return (g_width << 16) | g_height;
}
