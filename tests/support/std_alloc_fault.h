// Fails a chosen allocation of the C++ library's own allocator (global
// operator new: std::string, std::vector without the engine's allocator),
// for the few places that use it, one at a time or as a sweep. Replaces the global operators, so include
// it in exactly one source file of a test program.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

#include "support/alloc_sweep.h"

namespace vxtest {

inline uint64_t g_std_fail_at = 0;  // 0: off
inline uint64_t g_std_count = 0;
inline bool g_std_fired = false;

// The n-th global operator new from now throws std::bad_alloc; 0 switches off.
inline void FailStdAllocationAfter(uint64_t n) {
  g_std_fail_at = n;
  g_std_count = 0;
  g_std_fired = false;
}
inline bool StdAllocationFailureInjected() { return g_std_fired; }

// The sweep of alloc_sweep.h over the C++ library's allocations: act() runs
// with its n-th operator new failing, n = 1, 2, ... until a run completes
// without the failure firing; check(run) judges each run.
template <class Prepare, class Act, class Check>
uint64_t StdAllocSweep(Prepare prepare, Act act, Check check, uint64_t max_runs = 10000) {
  for (uint64_t n = 1; n <= max_runs; ++n) {
    prepare();
    SweepRun run{n, false, false};
    FailStdAllocationAfter(n);
    try {
      act();
    } catch (const std::bad_alloc&) {
      run.threw_bad_alloc = true;
    }
    run.injected = StdAllocationFailureInjected();
    FailStdAllocationAfter(0);
    check(run);
    if (!run.injected) return n - 1;
  }
  ADD_FAILURE() << "the sweep never reached a clean run";
  return max_runs;
}

}  // namespace vxtest

// The replacement pair takes its memory from malloc and gives it back with
// free; GCC, seeing both inlined, takes that for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (vxtest::g_std_fail_at && ++vxtest::g_std_count == vxtest::g_std_fail_at) {
    vxtest::g_std_fired = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
