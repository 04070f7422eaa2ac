// Small-block pools (8-190 byte blocks) against glibc malloc and mimalloc doing
// the same work: batches freed in LIFO, FIFO and random order, a steady state
// of random frees with 1k to 1M live blocks, 1 to 8 threads, and blocks
// allocated on one thread and freed on another.
//
// mimalloc is opened with dlopen and kept local: linked in, it would replace
// malloc for the whole process, so "glibc" (and our pools' own system heap)
// would silently be mimalloc too.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "foundation/memory/memory_manager.h"
#include "support/peer_ratio.h"

namespace {

// Block sizes spread over 8..190 bytes, the same sequence for every heap. A
// plain table: a guarded static inside the loop would cost every heap alike
// and flatten the ratios.
struct SizeTable {
  size_t at[4096];
  SizeTable() {
    uint32_t x = 12345;
    for (size_t& s : at) {
      x = x * 1103515245u + 12345u;
      s = 8 + (x >> 16) % 183;
    }
  }
};
const SizeTable g_sizes;
inline size_t size_at(size_t i) { return g_sizes.at[i & 4095]; }

struct Pools {
  static void* get(size_t n) { return vx_malloc(n); }
  static void put(void* p) { vx_free(p); }
};
struct Glibc {
  static void* get(size_t n) { return std::malloc(n); }
  static void put(void* p) { std::free(p); }
};
// mimalloc's entry points, from a copy of the library loaded beside glibc.
struct MimallocLibrary {
  void* (*malloc)(size_t) = nullptr;
  void (*free)(void*) = nullptr;
  MimallocLibrary() {
    void* lib = dlopen(VX_MIMALLOC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib) {
      malloc = reinterpret_cast<void* (*)(size_t)>(dlsym(lib, "mi_malloc"));
      free = reinterpret_cast<void (*)(void*)>(dlsym(lib, "mi_free"));
    }
    if (!malloc || !free) {
      std::fprintf(stderr, "cannot load mimalloc from %s\n", VX_MIMALLOC_LIBRARY);
      std::abort();
    }
  }
};
const MimallocLibrary g_mimalloc;

struct Mimalloc {
  static void* get(size_t n) { return g_mimalloc.malloc(n); }
  static void put(void* p) { g_mimalloc.free(p); }
};

// Touches a block the way a caller would, so no heap wins by never writing.
inline void touch(void* p) { *static_cast<volatile char*>(p) = 1; }

enum Order { kLifo, kFifo, kRandom };

std::vector<size_t> free_order(size_t n, int order) {
  std::vector<size_t> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = order == kLifo ? n - 1 - i : i;
  if (order == kRandom) std::shuffle(idx.begin(), idx.end(), std::mt19937(7));
  return idx;
}

// Allocates a batch, then frees it in the given order. Args: batch, order.
template <class Heap>
void BM_Batch(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<size_t> order = free_order(n, static_cast<int>(state.range(1)));
  std::vector<void*> blocks(n);
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) touch(blocks[i] = Heap::get(size_at(i)));
    for (size_t i : order) Heap::put(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Keeps `live` blocks; each step frees a random one and allocates its
// replacement, so frees land all over the heap. Arg: live blocks.
template <class Heap>
void BM_Steady(benchmark::State& state) {
  const size_t live = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(live);
  for (size_t i = 0; i < live; ++i) touch(blocks[i] = Heap::get(size_at(i)));
  std::vector<uint32_t> picks(1 << 16);
  std::mt19937 rng(11);
  for (uint32_t& p : picks) p = static_cast<uint32_t>(rng() % live);
  size_t step = 0;
  for (auto _ : state) {
    for (int k = 0; k < 256; ++k, ++step) {
      void*& slot = blocks[picks[step & 0xFFFF]];
      Heap::put(slot);
      touch(slot = Heap::get(size_at(step)));
    }
  }
  for (void* p : blocks) Heap::put(p);
  state.SetItemsProcessed(state.iterations() * 256);
}

// Every thread runs batches of 1,024 blocks freed in random order.
template <class Heap>
void BM_Threads(benchmark::State& state) {
  const size_t n = 1024;
  const std::vector<size_t> order = free_order(n, kRandom);
  std::vector<void*> blocks(n);
  const size_t offset = static_cast<size_t>(state.thread_index()) * 97;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) touch(blocks[i] = Heap::get(size_at(i + offset)));
    for (size_t i : order) Heap::put(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// One-producer one-consumer ring between neighbouring threads. Each side
// keeps the other's index as last seen and reloads it only when the ring looks
// full or empty, so the ring's own traffic between the cores stays small next
// to the heaps' and does not decide the comparison.
struct Ring {
  static const size_t kSize = 4096;
  alignas(64) std::atomic<size_t> head{0};
  size_t seen_tail = 0;  // the producer's
  alignas(64) std::atomic<size_t> tail{0};
  size_t seen_head = 0;  // the consumer's
  alignas(64) void* slots[kSize];

  bool push(void* p) {
    const size_t h = head.load(std::memory_order_relaxed);
    if (h - seen_tail == kSize) {
      seen_tail = tail.load(std::memory_order_acquire);
      if (h - seen_tail == kSize) return false;
    }
    slots[h % kSize] = p;
    head.store(h + 1, std::memory_order_release);
    return true;
  }
  void* pop() {
    const size_t t = tail.load(std::memory_order_relaxed);
    if (t == seen_head) {
      seen_head = head.load(std::memory_order_acquire);
      if (t == seen_head) return nullptr;
    }
    void* p = slots[t % kSize];
    tail.store(t + 1, std::memory_order_release);
    return p;
  }
};

// Alloc here, free there: each thread allocates 64 blocks per step and hands
// them to the next thread, which frees them; a block that finds the ring full
// is freed at home. Blocks left in a ring when a run ends are freed by the
// next run over the same heap.
template <class Heap>
void BM_CrossThread(benchmark::State& state) {
  static Ring rings[8];
  const int threads = state.threads();
  const int me = state.thread_index();
  Ring& inbox = rings[me];
  Ring& outbox = rings[(me + 1) % threads];
  size_t step = static_cast<size_t>(me) * 131;
  for (auto _ : state) {
    for (int k = 0; k < 64; ++k, ++step) {
      void* p = Heap::get(size_at(step));
      touch(p);
      if (!outbox.push(p)) Heap::put(p);
    }
    while (void* p = inbox.pop()) Heap::put(p);
  }
  while (void* p = inbox.pop()) Heap::put(p);
  state.SetItemsProcessed(state.iterations() * 64);
}

void batch_args(benchmark::internal::Benchmark* b) {
  for (int order : {kLifo, kFifo, kRandom})
    for (int n : {1 << 10, 1 << 16}) b->Args({n, order});
}
void steady_args(benchmark::internal::Benchmark* b) {
  for (int live : {1 << 10, 1 << 14, 1 << 17, 1 << 20}) b->Arg(live);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Batch, Pools)->Apply(batch_args);
BENCHMARK_TEMPLATE(BM_Batch, Glibc)->Apply(batch_args);
BENCHMARK_TEMPLATE(BM_Batch, Mimalloc)->Apply(batch_args);
BENCHMARK_TEMPLATE(BM_Steady, Pools)->Apply(steady_args);
BENCHMARK_TEMPLATE(BM_Steady, Glibc)->Apply(steady_args);
BENCHMARK_TEMPLATE(BM_Steady, Mimalloc)->Apply(steady_args);
BENCHMARK_TEMPLATE(BM_Threads, Pools)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Threads, Glibc)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Threads, Mimalloc)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_CrossThread, Pools)->DenseThreadRange(2, 8, 2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_CrossThread, Glibc)->DenseThreadRange(2, 8, 2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_CrossThread, Mimalloc)->DenseThreadRange(2, 8, 2)->UseRealTime();

VX_PEER_RATIO(BM_Batch<Pools>, BM_Batch<Glibc>);
VX_PEER_RATIO(BM_Batch<Pools>, BM_Batch<Mimalloc>);
VX_PEER_RATIO(BM_Steady<Pools>, BM_Steady<Glibc>);
VX_PEER_RATIO(BM_Steady<Pools>, BM_Steady<Mimalloc>);
VX_PEER_RATIO(BM_Threads<Pools>, BM_Threads<Glibc>);
VX_PEER_RATIO(BM_Threads<Pools>, BM_Threads<Mimalloc>);
VX_PEER_RATIO(BM_CrossThread<Pools>, BM_CrossThread<Glibc>);
VX_PEER_RATIO(BM_CrossThread<Pools>, BM_CrossThread<Mimalloc>);

VX_BENCHMARK_MAIN_WITH_RATIOS()
