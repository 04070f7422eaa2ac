// The touch filter.
#include "platform/touch_filter.h"

#include "foundation/time/tick_clock.h"

namespace {
// Every bounce restarts the window, so a burst is dropped as a whole.
bool Bounced(uint32_t* last) {
  uint32_t now = VXGetTickCount();
  bool bounced = now - *last < 300;
  *last = now;
  return bounced;
}
}  // namespace

bool VXLibSysMessageFilter::LIB_ProcessMessage(const tagSystemMsg& msg) {
  if (msg.code == MOUSE_DOWN) return Bounced(&m_lastDown);
  if (msg.code == MOUSE_UP) return Bounced(&m_lastUp);
  return false;
}
