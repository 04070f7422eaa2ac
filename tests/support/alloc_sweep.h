// Allocation-failure sweep: runs a body once for each allocation it makes,
// failing that allocation, until a run completes without the failure firing.
// Under LeakSanitizer a leak check closes the sweep, so a block leaked by any
// failing run fails the test that swept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "foundation/memory/alloc_fault.h"

#if defined(__SANITIZE_ADDRESS__)
#define VX_SWEEP_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_SWEEP_LEAK_CHECK 1
#endif
#endif
#ifdef VX_SWEEP_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace vxtest {

// What one run of the body saw.
struct SweepRun {
  uint64_t n;          // the allocation that was made to fail
  bool injected;       // the failure fired during the run
  bool threw_bad_alloc;  // the body let std::bad_alloc out
};

struct SweepResult {
  uint64_t failing_runs;  // runs in which the injected failure fired
  uint64_t allocations;   // allocations of the final, clean run
};

// prepare() runs before each armed run with injection off (fresh files,
// objects to load into); act() runs armed; check(run) runs with injection off
// again and judges the outcome. std::bad_alloc out of act() is caught and
// reported in the run, so check() decides whether that was allowed.
template <class Prepare, class Act, class Check>
SweepResult AllocSweep(Prepare prepare, Act act, Check check, uint64_t max_runs = 200000) {
  SweepResult result{0, 0};
  for (uint64_t n = 1; n <= max_runs; ++n) {
    prepare();
    SweepRun run{n, false, false};
    vx_fail_allocation_after(n);
    try {
      act();
    } catch (const std::bad_alloc&) {
      run.threw_bad_alloc = true;
    }
    run.injected = vx_allocation_failure_injected();
    const uint64_t seen = vx_allocation_count();
    vx_fail_allocation_after(0);
    check(run);
    if (!run.injected) {
      result.allocations = seen;
      break;
    }
    ++result.failing_runs;
  }
  EXPECT_LT(result.failing_runs, max_runs) << "the sweep never reached a clean run";
#ifdef VX_SWEEP_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a failing run leaked";
#endif
  return result;
}

// The body alone: nothing to prepare, and bad_alloc never allowed out.
template <class Act>
SweepResult AllocSweep(Act act) {
  return AllocSweep([] {}, act, [](const SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n; });
}

}  // namespace vxtest
