// Test seam of the memory manager: makes one chosen allocation fail the
// normal way (null and the failure line, or std::bad_alloc from the allocator
// and the operators). Foundation layer; the count is process-wide.
#pragma once

#include <cstdint>

// Arms the seam: the n-th allocation from now fails (1 = the very next one),
// and only that one; 0 switches injection off. Either way the count restarts
// and the fired mark clears. From the first call on, every allocation of the
// process is counted under the manager's lock (the per-thread caches are
// bypassed), so a process that never arms the seam pays nothing for it.
void vx_fail_allocation_after(uint64_t n);

// Allocations seen since the last arming, the failed one included (0 while
// the seam has never been armed).
uint64_t vx_allocation_count();

// Whether the armed failure has fired since the last arming.
bool vx_allocation_failure_injected();
