// Blocks up to 190 bytes come from six fixed-size pools, larger ones from the
// system heap; one recursive lock serialises both so any thread may allocate.
#include "foundation/memory/memory_manager.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory/alloc_fault.h"
#include "foundation/memory/small_block_pool.h"

namespace {

const uint64_t kMaxAlloc = 0x8000000;    // 128 MiB
const uint64_t kMaxResize = 0x1000000;   // 16 MiB
const uint64_t kLargestPooled = 191;
const uint64_t kMax32 = 0xFFFFFFFFu;
const char kHere[] = __FILE__;
const int kWrapperLine = __LINE__;

struct PoolShape {
  uint32_t blockSize;
  uint16_t blocksPerChunk;
};
const int kPoolCount = 6;
const PoolShape kPools[kPoolCount] = {{32, 2048}, {64, 4096}, {96, 4096},
                                      {128, 2048}, {160, 4096}, {192, 512}};

// Recursive because a pool that needs a chunk takes it through this manager
// on the same thread. An owner word and a depth instead of a pthread mutex:
// the uncontended path is one compare-and-swap, which keeps a pool round trip
// cheaper than the system heap's. Waiters spin briefly, then yield. Never
// destroyed: allocations may still arrive while static objects are torn down.
class cCritSection {
 public:
  void Enter() {
    const uintptr_t me = ThreadId();
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    for (unsigned spins = 0;; ++spins) {
      uintptr_t expected = 0;
      if (owner_.compare_exchange_weak(expected, me, std::memory_order_acquire, std::memory_order_relaxed)) break;
      if (spins >= 64) sched_yield();
    }
    depth_ = 1;
  }
  void Leave() {
    if (--depth_ == 0) owner_.store(0, std::memory_order_release);
  }

 private:
  // Any value unique to the running thread will do; the thread pointer costs
  // one register read where the compiler offers it.
  static uintptr_t ThreadId() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__)) && __GNUC__ >= 11
    return reinterpret_cast<uintptr_t>(__builtin_thread_pointer());
#else
    return static_cast<uintptr_t>(pthread_self());
#endif
  }

  std::atomic<uintptr_t> owner_{0};
  unsigned depth_ = 0;
};

// The one lock. Constant-initialised and trivially destructible, so it is
// usable before any static constructor runs and stays usable to the very end.
// It is never switched off at exit either: threads the process has not joined
// may still allocate while static objects are torn down, and a lock that
// stopped serialising then would let two of them into one pool at once.
cCritSection g_lock;
FixedAllocator* g_pools[kPoolCount];
bool g_in_allocation = false;
std::atomic<bool> g_no_memory{false};
std::atomic<vx_mem_trace_hook> g_trace_hook{nullptr};

// The failure seam; read and written under the lock.
uint64_t g_alloc_count = 0;
uint64_t g_fail_at = 0;
bool g_fail_fired = false;

class ManagerLock {
 public:
  ManagerLock() { g_lock.Enter(); }
  ~ManagerLock() { g_lock.Leave(); }
  ManagerLock(const ManagerLock&) = delete;
  ManagerLock& operator=(const ManagerLock&) = delete;
};

// Marks the thread holding the lock as inside an allocation; a nested call
// (a pool fetching its chunk) sees the mark and goes to the system heap.
class InAllocation {
 public:
  InAllocation() : nested_(g_in_allocation) { g_in_allocation = true; }
  ~InAllocation() {
    if (!nested_) g_in_allocation = false;
  }
  bool nested() const { return nested_; }

 private:
  bool nested_;
};

void trace(const char* line) {
  if (vx_mem_trace_hook hook = g_trace_hook.load(std::memory_order_relaxed)) hook(line);
}

void say_no_mem(uint64_t size, const char* file, int line) {
  g_no_memory.store(true, std::memory_order_relaxed);
  const char* name = file ? file : "";
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  char text[256];
  std::snprintf(text, sizeof text, "no %" PRIu64 " bytes in %s at %d", size, name, line);
  trace(text);
}

void trace_named(const char* what, const char* name) {
  char text[256];
  std::snprintf(text, sizeof text, "%s %s", what, name ? name : "");
  trace(text);
}

FixedAllocator* pool(uint64_t index) {
  if (index >= kPoolCount) {
    trace("VIn");
    return nullptr;
  }
  if (!g_pools[index])
    g_pools[index] = new (std::nothrow) FixedAllocator(kPools[index].blockSize, kPools[index].blocksPerChunk);
  return g_pools[index];
}

// Pools are asked in order; the span filter settles most of them without a
// chunk test. Chunks never overlap, so at most one pool holds a block.
FixedAllocator* owning_pool(const void* block) {
  for (FixedAllocator* candidate : g_pools)
    if (candidate && candidate->SpanHolds(block) && candidate->HasPointer(block)) return candidate;
  return nullptr;
}

// Counts one allocation asked of the manager (a pool fetching its chunk is
// part of the allocation that needed it) and says whether the seam fails it.
// Runs under the lock.
bool injected_failure() {
  if (g_in_allocation) return false;
  ++g_alloc_count;
  if (g_fail_at == 0 || g_alloc_count != g_fail_at) return false;
  g_fail_fired = true;
  return true;
}

// Runs under the lock; the size is already rounded to even.
void* allocate_core(uint64_t size) {
  InAllocation mark;
  if (size == 0 || size >= kMaxAlloc) return nullptr;
  if (size > kLargestPooled || mark.nested()) return std::malloc(size);
  FixedAllocator* from = pool(size / 32);
  return from ? from->Allocate() : nullptr;
}

void* locked_allocate(uint64_t size, bool zero) {
  ManagerLock lock;
  if (injected_failure()) return nullptr;
  void* block = allocate_core(size);
  if (block && zero) std::memset(block, 0, size);
  return block;
}

void* allocate_reported(uint64_t size, bool zero, const char* file, int line) {
  if (size == 0) return nullptr;
  void* block = locked_allocate(size, zero);
  if (!block && askMemory(static_cast<uint32_t>(std::min(size, kMax32))) != 0)
    block = locked_allocate(size, zero);
  if (!block) say_no_mem(size, file, line);
  return block;
}

// On failure the block stays where it was, as with the C realloc.
void* locked_resize(void* block, uint64_t size) {
  ManagerLock lock;
  if (injected_failure()) return nullptr;
  FixedAllocator* owner = owning_pool(block);
  if (!owner) return std::realloc(block, size);
  void* moved = allocate_core(size);
  if (!moved) return nullptr;
  std::memcpy(moved, block, std::min<uint64_t>(size, owner->ItemSize()));
  owner->Deallocate(block);
  return moved;
}

// Sizes handed in as size_t must fit the manager's 32-bit sizes; a wider one
// is refused rather than silently cut down.
bool fits32(size_t size, const char* file, int line) {
  if (size <= kMax32) return true;
  say_no_mem(size, file, line);
  return false;
}

// Zero-sized arrays still need a distinct address.
void* operator_new(size_t size, const char* file) {
  size = std::max<size_t>(size, 1);
  void* block = fits32(size, file, 0) ? chkMalloc(0, static_cast<uint32_t>(size), file, 0) : nullptr;
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

void vx_set_mem_trace_hook(vx_mem_trace_hook hook) { g_trace_hook.store(hook, std::memory_order_relaxed); }
bool jIsNoMemory() { return g_no_memory.load(std::memory_order_relaxed); }
void jSetNoMemory(bool value) { g_no_memory.store(value, std::memory_order_relaxed); }
void vx_say_no_mem(uint32_t size, const char* file, int line) { say_no_mem(size, file, line); }
int askMemory(uint32_t) { return 0; }

void* chkMalloc(uint16_t, uint32_t size, const char* file, int line) {
  return allocate_reported(uint64_t{size} + (size & 1), false, file, line);
}

void* chkMallocEx(uint16_t tag, uint32_t size, const char* name, const char* file, int line) {
  trace_named("chkMallocEx", name);
  return chkMalloc(tag, size, file, line);
}

// Two odd factors would give an odd total; one of them grows by one instead.
// The product is formed in 64 bits, so an overflowing one fails the size limit.
void* chkCalloc(uint16_t, uint32_t count, uint32_t size, const char* file, int line) {
  uint64_t wide_count = count;
  uint64_t wide_size = size;
  if ((count & 1) && (size & 1)) ++(count > size ? wide_count : wide_size);
  return allocate_reported(wide_count * wide_size, true, file, line);
}

void* chkRealloc(uint16_t tag, void* block, uint32_t size, const char* file, int line) {
  if (!block) return chkMalloc(tag, size, file, line);
  if (size == 0) {
    chkFree(tag, block, file, line);
    return nullptr;
  }
  uint64_t rounded = uint64_t{size} + (size & 1);
  void* moved = rounded < kMaxResize ? locked_resize(block, rounded) : nullptr;
  if (!moved) say_no_mem(rounded, file, line);
  return moved;
}

void* chkReallocEx(uint16_t tag, void* block, uint32_t size, const char* name, const char* file, int line) {
  trace_named("chkReallocEx", name);
  return chkRealloc(tag, block, size, file, line);
}

void chkFree(uint16_t, void* block, const char*, int) {
  if (!block) return;
  ManagerLock lock;
  if (FixedAllocator* owner = owning_pool(block))
    owner->Deallocate(block);
  else
    std::free(block);
}

void* vx_malloc(size_t size) {
  if (!fits32(size, kHere, kWrapperLine)) return nullptr;
  return chkMalloc(0, static_cast<uint32_t>(size), kHere, kWrapperLine);
}

void vx_free(void* block) { chkFree(0, block, kHere, kWrapperLine); }

extern "C" {
void* jMemMalloc(size_t size) { return vx_malloc(size); }
void* jMemCalloc(size_t count, size_t size) {
  if (!fits32(count, kHere, kWrapperLine) || !fits32(size, kHere, kWrapperLine)) return nullptr;
  return chkCalloc(0, static_cast<uint32_t>(count), static_cast<uint32_t>(size), kHere, kWrapperLine);
}
void* jMemRealloc(void* block, size_t size) {
  if (!fits32(size, kHere, kWrapperLine)) return nullptr;
  return chkRealloc(0, block, static_cast<uint32_t>(size), kHere, kWrapperLine);
}
void jMemFree(void* block) { vx_free(block); }
}

void* VxOwnNewDelete::operator new(size_t size) { return operator_new(size, "*newop"); }
void* VxOwnNewDelete::operator new[](size_t size) { return operator_new(size, "*new[]"); }
void VxOwnNewDelete::operator delete(void* block) noexcept { chkFree(0, block, "*delete", 0); }
void VxOwnNewDelete::operator delete[](void* block) noexcept { chkFree(0, block, "*del[]", 0); }

void vx_fail_allocation_after(uint64_t n) {
  ManagerLock lock;
  g_fail_at = n;
  g_alloc_count = 0;
  g_fail_fired = false;
}

uint64_t vx_allocation_count() {
  ManagerLock lock;
  return g_alloc_count;
}

bool vx_allocation_failure_injected() {
  ManagerLock lock;
  return g_fail_fired;
}

uint32_t vx_mem_pool_of(const void* block) {
  ManagerLock lock;
  FixedAllocator* owner = owning_pool(block);
  return owner ? owner->ItemSize() : 0;
}

size_t vx_mem_pool_chunks(uint32_t block_size) {
  ManagerLock lock;
  for (FixedAllocator* candidate : g_pools)
    if (candidate && candidate->ItemSize() == block_size) return candidate->ChunkCount();
  return 0;
}

int jInitMemMgr(const vxchar*, int, int, int) { return 0; }
void jFinitMemMgr() {}
int jStatMemMgr(int*, int*, int*, int*, int*, int*) { return 0; }
void jCompactMemory() {}
void chkMemLock(void*) {}
void chkMemUnlock(void*) {}
int chkMemIsValidPtr(const void* block) { return block ? 1 : 0; }
void chkMemHeapWalk(const char*) {}
CChkMemState* chkMemStartDiff() { return nullptr; }
void chkMemStopDiff(CChkMemState*) {}
void chkMemReleaseDiff(CChkMemState*) {}
CChkMemState* chkMemCalcDiff(CChkMemState&, CChkMemState&) { return nullptr; }
CChkMemState* chkMemCalcIntersection(CChkMemState&, CChkMemState&) { return nullptr; }
void chkMemStateTrace(const vxchar*, CChkMemState&, vxulong) {}
