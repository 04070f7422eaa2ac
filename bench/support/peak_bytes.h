// Peak heap bytes of one piece of work, for the memory rows of a benchmark.
// malloc and its kin are wrapped for the whole benchmark program (include
// this in its one source file), counting the usable size of every live
// block, so ours and a peer are counted the same way whatever allocator
// front they use (operator new, aligned new, our own wrappers): every glibc
// entry that hands out or takes back a block is wrapped (malloc, calloc,
// realloc, reallocarray, free, memalign, aligned_alloc, posix_memalign,
// valloc, pvalloc). Single source, glibc.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>  // the C declarations come before the wrappers below

extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_realloc(void* block, size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace vx_bench {

inline std::atomic<long long> g_liveBytes{0};
inline std::atomic<long long> g_peakBytes{0};

inline void* CountBlock(void* block) {
  if (!block) return block;
  const long long now = g_liveBytes += (long long)malloc_usable_size(block);
  long long peak = g_peakBytes.load(std::memory_order_relaxed);
  while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now)) {
  }
  return block;
}

inline void UncountBlock(void* block) {
  if (block) g_liveBytes -= (long long)malloc_usable_size(block);
}

// The most bytes live at once above what was live when work began.
template <class Work>
size_t PeakBytes(Work&& work) {
  const long long base = g_liveBytes.load();
  g_peakBytes = base;
  work();
  return size_t(g_peakBytes.load() - base);
}

}  // namespace vx_bench

extern "C" {
void* malloc(size_t size) { return vx_bench::CountBlock(__libc_malloc(size)); }
void free(void* block) {
  vx_bench::UncountBlock(block);
  __libc_free(block);
}
void* calloc(size_t count, size_t size) { return vx_bench::CountBlock(__libc_calloc(count, size)); }
// A failed realloc leaves the old block live; size 0 frees it.
void* realloc(void* block, size_t size) {
  const size_t old = block ? malloc_usable_size(block) : 0;
  void* moved = __libc_realloc(block, size);
  if (moved || size == 0) vx_bench::g_liveBytes -= (long long)old;
  return vx_bench::CountBlock(moved);
}
// glibc's own reallocarray is private to it: the product is checked here.
void* reallocarray(void* block, size_t count, size_t size) {
  size_t bytes;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(block, bytes);
}
void* memalign(size_t alignment, size_t size) { return vx_bench::CountBlock(__libc_memalign(alignment, size)); }
void* valloc(size_t size) { return vx_bench::CountBlock(__libc_valloc(size)); }
void* pvalloc(size_t size) { return vx_bench::CountBlock(__libc_pvalloc(size)); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* block = memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}
}
