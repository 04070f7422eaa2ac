// Blocks up to 190 bytes come from six fixed-size pools, larger ones straight
// from the system heap (which has its own locking). One recursive lock
// serialises the pools; per-thread caches in front of them keep most calls
// away from it, so any thread may allocate without queueing behind the others.
#include "foundation/memory/memory_manager.h"

#include <pthread.h>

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

// Recursive because the failure report of a pool that could not get a chunk
// runs under the lock and its trace writer may allocate. A POSIX mutex: a
// waiter sleeps in the kernel instead of spinning against the holder. Never
// destroyed: allocations may still arrive while static objects are torn down,
// and threads the process has not joined may still allocate then, so it never
// stops serialising either.
class cCritSection {
 public:
  void Enter() { pthread_mutex_lock(&mutex_); }
  void Leave() { pthread_mutex_unlock(&mutex_); }

 private:
  pthread_mutex_t mutex_ = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};

cCritSection g_lock;
FixedAllocator* g_pools[kPoolCount];
bool g_in_allocation = false;
std::atomic<bool> g_no_memory{false};
std::atomic<vx_mem_trace_hook> g_trace_hook{nullptr};

// The failure seam; read and written under the lock. Once it has been armed
// (with any count) every allocation goes the locked way, so that each one is
// counted in order; until then the counts are not kept.
uint64_t g_alloc_count = 0;
uint64_t g_fail_at = 0;
bool g_fail_fired = false;
std::atomic<bool> g_counting{false};

class ManagerLock {
 public:
  ManagerLock() { g_lock.Enter(); }
  ~ManagerLock() { g_lock.Leave(); }
  ManagerLock(const ManagerLock&) = delete;
  ManagerLock& operator=(const ManagerLock&) = delete;
};

// Marks the thread holding the lock as inside an allocation; a nested call
// sees the mark and goes to the system heap.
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

// Runs under the lock. Pool i enters its chunks in the address map as tag i + 1.
FixedAllocator* pool(uint64_t index) {
  if (index >= kPoolCount) {
    trace("VIn");
    return nullptr;
  }
  if (!g_pools[index])
    g_pools[index] = new (std::nothrow)
        FixedAllocator(kPools[index].blockSize, kPools[index].blocksPerChunk, static_cast<uint8_t>(index + 1));
  return g_pools[index];
}

// The pool index (0..5) the address map gives for a block, or -1 for a block
// of the system heap. Needs no lock: the tag of a block in use stays put.
inline int mapped_pool(const void* block) {
  const uint32_t entry = vx_pool_map::Lookup(block);
  return static_cast<int>(entry & vx_pool_map::kTagMask) - 1;
}

// Under the lock: the pool holding the block in use, its chunk index in *chunk.
FixedAllocator* owning_pool(const void* block, uint32_t* chunk) {
  const uint32_t entry = vx_pool_map::Lookup(block);
  const uint32_t tag = entry & vx_pool_map::kTagMask;
  if (tag == 0 || tag > kPoolCount || !g_pools[tag - 1]) return nullptr;
  *chunk = entry >> vx_pool_map::kIndexShift;
  return g_pools[tag - 1]->ChunkHolds(*chunk, block) ? g_pools[tag - 1] : nullptr;
}

// Under the lock: gives a block back to its pool, or to the system heap.
void release_locked(void* block) {
  uint32_t chunk = 0;
  if (FixedAllocator* owner = owning_pool(block, &chunk))
    owner->DeallocateInChunk(chunk, block);
  else
    std::free(block);
}

// --- Per-thread front caches ------------------------------------------------
//
// Each thread keeps a short stack of free blocks per pool, so that most
// allocations and releases touch no shared state and take no lock. A stack
// that overflows hands its oldest blocks on as one batch to the pool's
// transfer store, and a stack that runs dry takes a batch from there; only
// when the store is full or empty does the thread go to the pool itself
// under the manager's lock. So blocks freed on one thread reach a thread that
// allocates them without queueing for that lock. A thread that ends gives its
// stacks back to the pools.
//
// Stacks and batches are arrays beside the blocks, not lists through them: a
// cached block keeps its bytes, as a block in a pool does. The blocks stay in
// use as far as their pools can tell, so the chunk
// policy is the pools' own. The test seams that read pool figures first give
// everything cached back.
//
// The thread's stacks live on the system heap, reached through one pointer of
// initial-exec thread-local storage: in the shared library the default model
// would call __tls_get_addr on every allocation, and a few bytes of static
// TLS still leave room for the library to be opened at run time (a whole
// cache there would not). A separate thread-local object's destructor gives
// the blocks back at thread end; after that the thread goes the locked way.

const uint32_t kCacheLimit = 256;
const uint32_t kBatch = 64;
const uint32_t kStoreBatches = 16;

struct ThreadCache {
  uint32_t count[kPoolCount];
  void* blocks[kPoolCount][kCacheLimit];
};

enum CacheState : uint8_t { kCacheUnopened = 0, kCacheOpen = 1, kCacheClosed = 2 };

// Null until the thread's first small allocation or release, and again once
// the thread has ended.
thread_local ThreadCache* t_cache __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local CacheState t_state __attribute__((tls_model("initial-exec"))) = kCacheUnopened;

// One pool's batches in transit between threads. Its lock is held only to
// copy one batch of pointers in or out; nothing else is taken under it except
// by the manager's locked paths, which take the manager's lock first.
struct alignas(64) TransferStore {
  pthread_mutex_t lock = PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP;
  std::atomic<uint32_t> batches{0};
  void* blocks[kStoreBatches][kBatch] = {};
};
TransferStore g_stores[kPoolCount];

class StoreLock {
 public:
  explicit StoreLock(TransferStore& s) : s_(s) { pthread_mutex_lock(&s_.lock); }
  ~StoreLock() { pthread_mutex_unlock(&s_.lock); }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  TransferStore& s_;
};

inline void push(ThreadCache& c, int index, void* block) { c.blocks[index][c.count[index]++] = block; }

// Moves the `kBatch` oldest blocks of a full stack into the store; false when
// the store has no room. The recent blocks, likelier still in the processor's
// cache, stay.
bool give_batch(ThreadCache& c, int index) {
  TransferStore& s = g_stores[index];
  void** stack = c.blocks[index];
  {
    StoreLock lock(s);
    const uint32_t n = s.batches.load(std::memory_order_relaxed);
    if (n == kStoreBatches) return false;
    std::memcpy(s.blocks[n], stack, sizeof s.blocks[n]);
    s.batches.store(n + 1, std::memory_order_relaxed);
  }
  c.count[index] -= kBatch;
  std::memmove(stack, stack + kBatch, c.count[index] * sizeof(void*));
  return true;
}

// Fills an empty stack with a batch from the store; false when it has none.
bool take_batch(ThreadCache& c, int index) {
  TransferStore& s = g_stores[index];
  StoreLock lock(s);
  const uint32_t n = s.batches.load(std::memory_order_relaxed);
  if (n == 0) return false;
  std::memcpy(c.blocks[index], s.blocks[n - 1], sizeof s.blocks[n - 1]);
  s.batches.store(n - 1, std::memory_order_relaxed);
  c.count[index] = kBatch;
  return true;
}

// Under the manager's lock.
void release_all_locked(FixedAllocator* owner, void* const* blocks, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    owner->DeallocateInChunk(vx_pool_map::Lookup(blocks[i]) >> vx_pool_map::kIndexShift, blocks[i]);
}

// Under the manager's lock: gives the `n` oldest blocks of the stack back to
// the pool.
void drain_locked(ThreadCache& c, int index, uint32_t n) {
  void** stack = c.blocks[index];
  n = std::min(n, c.count[index]);
  release_all_locked(g_pools[index], stack, n);
  c.count[index] -= n;
  std::memmove(stack, stack + n, c.count[index] * sizeof(void*));
}

// Under the manager's lock.
void drain_all_locked(ThreadCache& c) {
  for (int i = 0; i < kPoolCount; ++i)
    if (c.count[i]) drain_locked(c, i, c.count[i]);
}

// Under the manager's lock: every batch in transit goes back to its pool.
void flush_stores_locked() {
  for (int i = 0; i < kPoolCount; ++i) {
    TransferStore& s = g_stores[i];
    if (s.batches.load(std::memory_order_relaxed) == 0) continue;
    StoreLock lock(s);
    const uint32_t n = s.batches.load(std::memory_order_relaxed);
    for (uint32_t b = 0; b < n; ++b) release_all_locked(g_pools[i], s.blocks[b], kBatch);
    s.batches.store(0, std::memory_order_relaxed);
  }
}

struct CacheCloser {
  ~CacheCloser() {
    ThreadCache* c = t_cache;
    t_cache = nullptr;
    t_state = kCacheClosed;
    if (!c) return;
    {
      ManagerLock lock;
      drain_all_locked(*c);
    }
    std::free(c);
  }
  // The first touch registers the destructor for this thread.
  void Open() { opened = true; }
  bool opened = false;
};
thread_local CacheCloser t_closer;

// The thread's cache, made on its first small allocation or release; null
// when the thread is past its end (or no memory could be had for the cache)
// and must go the locked way.
ThreadCache* open_cache() {
  if (ThreadCache* c = t_cache) return c;
  if (t_state == kCacheClosed) return nullptr;
  ThreadCache* c = static_cast<ThreadCache*>(std::malloc(sizeof(ThreadCache)));
  if (!c) return nullptr;
  std::memset(c->count, 0, sizeof c->count);
  t_closer.Open();
  t_state = kCacheOpen;
  t_cache = c;
  return c;
}

// Gives the calling thread's cached blocks back, so that the pools' own
// figures hold for a test that looks at them.
void drain_own_cache() {
  ThreadCache* c = t_cache;
  if (!c) return;
  uint32_t held = 0;
  for (uint32_t n : c->count) held |= n;
  if (!held) return;
  ManagerLock lock;
  drain_all_locked(*c);
}

// Counts one allocation asked of the manager and says whether the seam fails
// it. Runs under the lock.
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

inline void* pop(ThreadCache& c, int index) { return c.blocks[index][--c.count[index]]; }

// A pool block for the thread: from its cache, else a batch from the store,
// else a batch from the pool.
void* cached_allocate(int index) {
  ThreadCache* c = open_cache();
  if (!c) {
    ManagerLock lock;
    FixedAllocator* from = pool(index);
    return from ? from->Allocate() : nullptr;
  }
  if (c->count[index] || take_batch(*c, index)) return pop(*c, index);
  void* batch[kBatch];
  size_t got;
  {
    ManagerLock lock;
    FixedAllocator* from = pool(index);
    got = from ? from->AllocateBatch(batch, kBatch) : 0;
  }
  if (got == 0) return nullptr;
  // Stacked so that the blocks leave in the order the pool gave them.
  for (size_t i = got; i-- > 1;) push(*c, index, batch[i]);
  return batch[0];
}

void cached_release(int index, void* block) {
  ThreadCache* c = open_cache();
  if (!c) {
    ManagerLock lock;
    release_locked(block);
    return;
  }
  if (c->count[index] >= kCacheLimit && !give_batch(*c, index)) {
    ManagerLock lock;
    drain_locked(*c, index, kCacheLimit / 2);
  }
  push(*c, index, block);
}

// The common case in as few steps as the entry points can take it: a small
// block off the calling thread's stack, or back onto it. False/null when the
// slower path must decide (seam armed, stack empty or full, cache not open).
inline void* cache_pop(uint64_t size) {
  if (size - 1 >= kLargestPooled - 1 || g_counting.load(std::memory_order_relaxed)) return nullptr;
  ThreadCache* c = t_cache;
  const int index = static_cast<int>((size + (size & 1)) / 32);
  return c && c->count[index] ? pop(*c, index) : nullptr;
}

// A block above the pools straight from the system heap, rounded to even as
// every size is, while no seam is armed. Null for a pool's size and when the
// slower path must decide: a size past the limit (kMaxAlloc is even, so an
// odd size just below it rounds up to it), an armed seam, a failed heap (the
// slower path asks for memory, tries again and reports the failure).
inline void* heap_take(uint64_t size) {
  if (size < kLargestPooled || size > kMaxAlloc - 2 || g_counting.load(std::memory_order_relaxed)) return nullptr;
  return std::malloc(size + (size & 1));
}

inline bool cache_push(void* block) {
  if (g_counting.load(std::memory_order_relaxed)) return false;
  const int index = mapped_pool(block);
  if (index < 0) return false;
  ThreadCache* c = t_cache;
  if (!c || c->count[index] >= kCacheLimit) return false;
  push(*c, index, block);
  return true;
}

void* locked_allocate(uint64_t size, bool zero) {
  drain_own_cache();
  ManagerLock lock;
  if (injected_failure()) return nullptr;
  void* block = allocate_core(size);
  if (block && zero) std::memset(block, 0, size);
  return block;
}

// The size is rounded to even and below the limit.
void* fast_allocate(uint64_t size, bool zero) {
  if (size > kLargestPooled) return zero ? std::calloc(1, size) : std::malloc(size);
  void* block = cached_allocate(static_cast<int>(size / 32));
  if (block && zero) std::memset(block, 0, size);
  return block;
}

void* try_allocate(uint64_t size, bool zero) {
  if (g_counting.load(std::memory_order_relaxed)) return locked_allocate(size, zero);
  if (size >= kMaxAlloc) return nullptr;
  return fast_allocate(size, zero);
}

// Out of line, as is `release`: the cache hits at the entry points then need
// no stack frame.
__attribute__((noinline)) void* allocate_reported(uint64_t size, bool zero, const char* file, int line) {
  if (size == 0) return nullptr;
  void* block = try_allocate(size, zero);
  if (!block && askMemory(static_cast<uint32_t>(std::min(size, kMax32))) != 0) block = try_allocate(size, zero);
  if (!block) say_no_mem(size, file, line);
  return block;
}

__attribute__((noinline)) void release(void* block) {
  if (!block) return;
  if (g_counting.load(std::memory_order_relaxed)) {
    drain_own_cache();
    ManagerLock lock;
    release_locked(block);
    return;
  }
  const int index = mapped_pool(block);
  if (index < 0)
    std::free(block);
  else
    cached_release(index, block);
}

// On failure the block stays where it was, as with the C realloc.
void* resize(void* block, uint64_t size) {
  if (g_counting.load(std::memory_order_relaxed)) {
    drain_own_cache();
    ManagerLock lock;
    if (injected_failure()) return nullptr;
    uint32_t chunk = 0;
    FixedAllocator* owner = owning_pool(block, &chunk);
    if (!owner) return std::realloc(block, size);
    void* moved = allocate_core(size);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min<uint64_t>(size, owner->ItemSize()));
    owner->DeallocateInChunk(chunk, block);
    return moved;
  }
  const int index = mapped_pool(block);
  if (index < 0) return std::realloc(block, size);
  void* moved = fast_allocate(size, false);
  if (!moved) return nullptr;
  std::memcpy(moved, block, std::min<uint64_t>(size, kPools[index].blockSize));
  cached_release(index, block);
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
  if (void* block = cache_pop(size)) return block;
  if (void* block = heap_take(size)) return block;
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
  void* moved = rounded < kMaxResize ? resize(block, rounded) : nullptr;
  if (!moved) say_no_mem(rounded, file, line);
  return moved;
}

void* chkReallocEx(uint16_t tag, void* block, uint32_t size, const char* name, const char* file, int line) {
  trace_named("chkReallocEx", name);
  return chkRealloc(tag, block, size, file, line);
}

// A null block finds no pool in the map, so it reaches `release`, which ignores it.
void chkFree(uint16_t, void* block, const char*, int) {
  if (!cache_push(block)) release(block);
}

void* vx_malloc(size_t size) {
  if (void* block = cache_pop(size)) return block;
  if (void* block = heap_take(size)) return block;
  if (!fits32(size, kHere, kWrapperLine)) return nullptr;
  return allocate_reported(uint64_t{size} + (size & 1), false, kHere, kWrapperLine);
}

void vx_free(void* block) {
  if (!cache_push(block)) release(block);
}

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
  g_counting.store(true, std::memory_order_relaxed);
  drain_own_cache();
  ManagerLock lock;
  flush_stores_locked();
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
  drain_own_cache();
  ManagerLock lock;
  flush_stores_locked();
  uint32_t chunk = 0;
  FixedAllocator* owner = owning_pool(block, &chunk);
  return owner ? owner->ItemSize() : 0;
}

size_t vx_mem_pool_chunks(uint32_t block_size) {
  drain_own_cache();
  ManagerLock lock;
  flush_stores_locked();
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
