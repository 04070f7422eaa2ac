// The wall clock: seconds since 1970 and the local calendar record, with a
// test seam so tests can set "now". Foundation layer.
#pragma once

#include <cstdint>

// Local-time record: year (full), month 1..12, day of month, hour, minute,
// second, milliseconds (always 0); the eighth field is never written.
struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
  uint16_t wDayOfWeek;
};

// Seconds since 1970 (UTC, the system time).
int64_t getLocalTime();

// Fills the first seven fields with the current local time.
void VXGetLocalTime(SYSTEMTIME* out);

// Test seam: while set, "now" is what the source returns (seconds since
// 1970). Null restores the system clock. Local conversion follows TZ.
typedef int64_t (*vx_time_source)();
void vx_set_time_source(vx_time_source source);
