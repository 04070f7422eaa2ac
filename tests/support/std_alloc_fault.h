// Fails a chosen allocation of the C++ library's own allocator (global
// operator new: std::string, std::vector without the engine's allocator),
// for the few places that use it. Replaces the global operators, so include
// it in exactly one source file of a test program.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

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

}  // namespace vxtest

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
