/*
 * Serves seconds and the calendar record from one replaceable source, so setting it moves both
 * readings together.
 */
#include "foundation/local_clock.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<vx_time_source> g_source{nullptr};
}

void vx_set_time_source(vx_time_source source) { g_source.store(source); }

int64_t getLocalTime() {
  // Loaded once, so a concurrent reset to null cannot fall between the test and the call.
  if (vx_time_source source = g_source.load()) return source();
  return static_cast<int64_t>(std::time(nullptr));
}

void VXGetLocalTime(SYSTEMTIME* out) {
  time_t now = static_cast<time_t>(getLocalTime());
  tm parts{};
  localtime_r(&now, &parts);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
  out->wYear = static_cast<uint16_t>(parts.tm_year + 1900);
  out->wMonth = static_cast<uint16_t>(parts.tm_mon + 1);
  out->wDay = static_cast<uint16_t>(parts.tm_mday);
  out->wHour = static_cast<uint16_t>(parts.tm_hour);
  out->wMinute = static_cast<uint16_t>(parts.tm_min);
  out->wSecond = static_cast<uint16_t>(parts.tm_sec);
  out->wMilliseconds = 0;
}
