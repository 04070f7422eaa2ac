#include "foundation/time/local_clock.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {
std::atomic<vx_time_source> g_source{nullptr};

// Days from 1899-12-30 to 1970-01-01.
const double kDoubleTimeEpoch = 25569.0;

bool local_parts(int64_t seconds, tm* parts) {
  time_t t = static_cast<time_t>(seconds);
  return localtime_r(&t, parts) != nullptr;
}

void put(int* out, int value) {
  if (out) *out = value;
}

void split_local(int64_t seconds, int* year, int* month, int* day, int* hour, int* minute,
                 int* second) {
  tm parts{};
  local_parts(seconds, &parts);
  put(year, parts.tm_year + 1900);
  put(month, parts.tm_mon + 1);
  put(day, parts.tm_mday);
  put(hour, parts.tm_hour);
  put(minute, parts.tm_min);
  put(second, parts.tm_sec);
}
}  // namespace

void vx_set_time_source(vx_time_source source) { g_source.store(source); }

int64_t getLocalTime() {
  if (vx_time_source source = g_source.load()) return source();
  return static_cast<int64_t>(std::time(nullptr));
}

void VXGetLocalTime(SYSTEMTIME* out) {
  tm parts{};
  local_parts(getLocalTime(), &parts);
  out->wYear = static_cast<uint16_t>(parts.tm_year + 1900);
  out->wMonth = static_cast<uint16_t>(parts.tm_mon + 1);
  out->wDay = static_cast<uint16_t>(parts.tm_mday);
  out->wHour = static_cast<uint16_t>(parts.tm_hour);
  out->wMinute = static_cast<uint16_t>(parts.tm_min);
  out->wSecond = static_cast<uint16_t>(parts.tm_sec);
  out->wMilliseconds = 0;
}

void jGetCurrentTime(int* year, int* month, int* day, int* hour, int* minute, int* second) {
  split_local(getLocalTime(), year, month, day, hour, minute, second);
}

namespace {
vx_sleep_sink g_sleepSink = nullptr;
}  // namespace

void vx_set_sleep_sink(vx_sleep_sink sink) { g_sleepSink = sink; }

void VXSleep(uint32_t ms) {
  if (g_sleepSink) {
    g_sleepSink(ms);
    return;
  }
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void sec2time(uint32_t seconds, int* year, int* month, int* day, int* hour, int* minute,
              int* second) {
  split_local(seconds, year, month, day, hour, minute, second);
}

void GetCurrentDeviceTime(int64_t seconds, int* year, int* month, int* day, int* hour,
                          int* minute, int* second) {
  tm parts{};
  local_parts(seconds, &parts);
  *year = parts.tm_year;
  *month = parts.tm_mon + 1;
  *day = parts.tm_mday;
  *hour = parts.tm_hour;
  *minute = parts.tm_min;
  *second = parts.tm_sec;
}

int64_t time2sec(int year, int month, int day, int hour, int minute, int second) {
  tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  // mktime's own -1 is also a valid second (1969-12-31 23:59:59 UTC); the
  // weekday it fills tells the two apart.
  parts.tm_wday = -1;
  time_t t = mktime(&parts);
  if (t == static_cast<time_t>(-1) && parts.tm_wday == -1) return -1;
  return static_cast<int64_t>(t);
}

int GetTimeZone() {
  tm parts{};
  if (!local_parts(getLocalTime(), &parts)) return 240;
  return static_cast<int>(parts.tm_gmtoff / 60);
}

double vx_seconds_to_double_time(int64_t seconds) {
  return static_cast<double>(seconds) / 86400.0 + kDoubleTimeEpoch;
}

double GetCurrentDoubleTime() { return vx_seconds_to_double_time(getLocalTime()); }
double GetCurrentDoubleTimeLocal() { return GetCurrentDoubleTime(); }
double GetCurrentDoubleTimeUtc() { return GetCurrentDoubleTime(); }

void time2str(int hour, int minute, int second, char* out, int size) {
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%02d:%02d:%02d", hour, minute, second);
}

void date2str(int year, int month, int day, char* out, int size) {
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%d.%02d.%02d", year, month, day);
}
