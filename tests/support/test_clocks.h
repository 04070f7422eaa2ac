// Test helper: the tick count and the wall clock as the test sets them (the
// local zone is UTC while they are set).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"

namespace vxtest {

// The engine may read the tick from its socket threads while a test moves
// it: AdvanceTick and the tick seam go through atomic operations.
inline uint32_t& TestTick() {
  static uint32_t tick = 0;
  return tick;
}
inline uint32_t ReadTick(uint32_t* tick) { return __atomic_load_n(tick, __ATOMIC_RELAXED); }
inline uint32_t AdvanceTick(uint32_t* tick, uint32_t step) {
  return __atomic_add_fetch(tick, step, __ATOMIC_RELAXED);
}
inline int64_t& TestNow() {
  static int64_t now = 0;
  return now;
}

// Sets both seams for the life of the object and restores the real clocks.
class FixedClocks {
 public:
  explicit FixedClocks(uint32_t tick = 1000000, int64_t now = 1735732800) {
    TestTick() = tick;
    TestNow() = now;
    setenv("TZ", "UTC", 1);
    tzset();
    vx_set_tick_source([] { return ReadTick(&TestTick()); });
    vx_set_time_source([] { return TestNow(); });
  }
  ~FixedClocks() {
    vx_set_tick_source(nullptr);
    vx_set_time_source(nullptr);
  }
  FixedClocks(const FixedClocks&) = delete;
  FixedClocks& operator=(const FixedClocks&) = delete;
};

}  // namespace vxtest
