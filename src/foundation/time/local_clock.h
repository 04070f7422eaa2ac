// The wall clock and calendar: seconds since 1970, local broken-down time,
// the time-zone offset, the double time (days since 1899-12-30) and the short
// date/time texts, with a test seam so tests can set "now". Foundation layer.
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

// Seconds since 1970 (UTC, the system time; not shifted despite the name).
int64_t getLocalTime();

// Fills the first seven fields with the current local time.
void VXGetLocalTime(SYSTEMTIME* out);

// The current local time, month 1..12; every pointer may be null.
void jGetCurrentTime(int* year, int* month, int* day, int* hour, int* minute, int* second);

void VXSleep(uint32_t ms);
// Test seam: while set, VXSleep hands its milliseconds to the sink (which
// moves the test's clocks) instead of sleeping. Null sleeps for real.
typedef void (*vx_sleep_sink)(uint32_t ms);
void vx_set_sleep_sink(vx_sleep_sink sink);

// Local date and time of seconds since 1970, year in full, month 1..12.
// Every pointer may be null.
void sec2time(uint32_t seconds, int* year, int* month, int* day, int* hour, int* minute,
              int* second);
// As sec2time, but the year counts from 1900 and every pointer is required.
void GetCurrentDeviceTime(int64_t seconds, int* year, int* month, int* day, int* hour,
                          int* minute, int* second);
// Seconds since 1970 of a local date and time (daylight saving left to the
// system); -1 when not representable.
int64_t time2sec(int year, int month, int day, int hour, int minute, int second);

// Local offset from UTC in minutes, east positive; 240 when the local time
// cannot be obtained.
int GetTimeZone();

// Days (with fractions) since 1899-12-30 00:00 UTC of seconds since 1970.
double vx_seconds_to_double_time(int64_t seconds);
double GetCurrentDoubleTime();
double GetCurrentDoubleTimeLocal();
double GetCurrentDoubleTimeUtc();

// "%02d:%02d:%02d" and "%d.%02d.%02d", cut to size bytes with the terminator.
void time2str(int hour, int minute, int second, char* out, int size);
void date2str(int year, int month, int day, char* out, int size);

// Test seam: while set, "now" is what the source returns (seconds since
// 1970). Null restores the system clock. Local conversion follows TZ.
typedef int64_t (*vx_time_source)();
void vx_set_time_source(vx_time_source source);
