// Small-block pools against the C library's malloc/free for 8-190 byte
// blocks, one thread and four.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "foundation/memory/memory_manager.h"

namespace {

const size_t kBatch = 1024;

// Block sizes spread over 8..190 bytes, the same sequence for both heaps.
std::vector<size_t> sizes() {
  std::vector<size_t> out;
  uint32_t x = 12345;
  for (size_t i = 0; i < kBatch; ++i) {
    x = x * 1103515245u + 12345u;
    out.push_back(8 + (x >> 16) % 183);
  }
  return out;
}

struct Pools {
  static void* get(size_t n) { return vx_malloc(n); }
  static void put(void* p) { vx_free(p); }
};
struct Libc {
  static void* get(size_t n) { return std::malloc(n); }
  static void put(void* p) { std::free(p); }
};

// Allocates a batch of blocks, then frees them in allocation order.
template <class Heap>
void BM_Batch(benchmark::State& state) {
  const std::vector<size_t> n = sizes();
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (size_t i = 0; i < kBatch; ++i) blocks[i] = Heap::get(n[i]);
    benchmark::DoNotOptimize(blocks.data());
    for (size_t i = 0; i < kBatch; ++i) Heap::put(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Allocates and at once frees one block.
template <class Heap>
void BM_Pair(benchmark::State& state) {
  const std::vector<size_t> n = sizes();
  size_t i = 0;
  for (auto _ : state) {
    void* p = Heap::get(n[i++ % kBatch]);
    benchmark::DoNotOptimize(p);
    Heap::put(p);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Batch, Pools)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Batch, Libc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Pair, Pools)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Pair, Libc)->Threads(1)->Threads(4)->UseRealTime();
