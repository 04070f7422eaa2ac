/*
 * Returns milliseconds from a replaceable atomic source or, without one, from CLOCK_MONOTONIC.
 */
#include "foundation/time/tick_clock.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<vx_tick_source> g_source{nullptr};
}

void vx_set_tick_source(vx_tick_source source) { g_source.store(source); }

uint32_t VXGetTickCount() {
  if (vx_tick_source source = g_source.load()) return source();
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // Keeps the low 32 bits: 4294967296 ms comes out as 0.
  return static_cast<uint32_t>(ms);
}
