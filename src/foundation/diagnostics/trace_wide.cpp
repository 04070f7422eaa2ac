// The wide trace line and the memorised-tick interval, which formats with the
// program's wide formatter.
#include <atomic>
#include <cstdarg>

#include "foundation/text/text_convert.h"
#include "foundation/time/tick_clock.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/text/wide_printf.h"

namespace {
const int kLineUnits = 256;
std::atomic<uint32_t> g_memorised{0};
}  // namespace

void trace(const vxchar* format, ...) {
  if (!format) return;
  // A longer text is cut, not dropped, whatever the formatter reports.
  vxchar wide[kLineUnits];
  wide[0] = 0;
  va_list args;
  va_start(args, format);
  vxvsnwprintf(wide, kLineUnits, format, args);
  va_end(args);
  wide[kLineUnits - 1] = 0;
  char text[kLineUnits];
  wide2str(VX_CP_DEFAULT, wide, -1, text, kLineUnits);
  trace_plain(text);
}

uint32_t VxTickCountMemorize() {
  uint32_t now = VXGetTickCount();
  g_memorised.store(now);
  return now;
}

uint32_t VxTickCountInterval(const vxchar* label) {
  uint32_t now = VXGetTickCount();
  uint32_t interval = now - g_memorised.exchange(now);
  // The label is an argument, never part of the format: a '%' in it must not
  // read arguments that are not there.
  if (label) trace(u"%s : %d", label, static_cast<int>(interval));
  return interval;
}

