// The program's millisecond tick counter and its test seam. Every timeout of
// the engine is measured on it. Foundation layer.
#pragma once

#include <cstdint>

// Milliseconds of the monotonic clock. The value wraps modulo 2^32;
// differences must be taken in unsigned arithmetic, and ordering by tick uses
// the signed difference (vx_tick_before).
uint32_t VXGetTickCount();

// True when tick a lies before tick b, correct across the wrap.
inline bool vx_tick_before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

// Test seam: while a source is set, VXGetTickCount returns what it returns.
// Passing null restores the monotonic clock.
typedef uint32_t (*vx_tick_source)();
void vx_set_tick_source(vx_tick_source source);
