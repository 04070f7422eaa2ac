// Unpacking a 64 MiB "XVPZ" container of map-like data into memory, against
// liblzf's own decompress loop over the same blocks into a buffer made
// once. The ratio of our time to liblzf's is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "datafiles/block_compress.h"
#include "datafiles/memory_stream.h"
#include "lzf.h"
#include "support/peer_ratio.h"

namespace {

const uint32_t kSize = 64u << 20;
const uint32_t kBlock = 65536;

// Records like those of map cells: small coordinate deltas, a few codes and
// street names, so the data packs the way map data does.
std::vector<unsigned char> MapLike() {
  static const char* names[] = {"Lenin st.", "Main road", "Riverside", "Park lane", "Old town"};
  std::mt19937 rng(26);
  std::vector<unsigned char> out;
  out.reserve(kSize + 64);
  int32_t x = 0x1234567, y = 0x7654321;
  while (out.size() < kSize) {
    x += static_cast<int32_t>(rng() % 601) - 300;
    y += static_cast<int32_t>(rng() % 601) - 300;
    unsigned char rec[11];
    uint16_t code = 0x100 + rng() % 3;
    std::memcpy(rec, &x, 4);
    std::memcpy(rec + 4, &y, 4);
    std::memcpy(rec + 8, &code, 2);
    rec[10] = static_cast<unsigned char>(rng() % 4);
    out.insert(out.end(), rec, rec + 11);
    if (rng() % 5 == 0) {
      const char* n = names[rng() % 5];
      out.insert(out.end(), n, n + std::strlen(n) + 1);
    }
  }
  out.resize(kSize);
  return out;
}

struct Container {
  Container() : bytes(1, 1 << 20) {
    std::vector<unsigned char> data = MapLike();
    cMemStruct in(1, 16);
    in.add(kSize, nullptr, data.data());
    // Room for all of it at once: the memory manager does not resize a
    // block past 16 MiB.
    bytes.expand(kSize + kSize / 16, nullptr);
    VxStreamMemory src(&in), dst(&bytes);
    if (!VxCompress().StreamCompress(&src, &dst, kBlock)) std::abort();
  }
  cMemStruct bytes;
};

const Container& TheContainer() {
  static Container c;
  return c;
}

void BM_PeerLzfLoop(benchmark::State& state) {
  const cMemStruct& c = TheContainer().bytes;
  const unsigned char* base = c.getAll(nullptr);
  std::vector<unsigned char> out(kSize);
  for (auto _ : state) {
    size_t at = 12, done = 0;
    while (at + 12 <= c.getCount()) {
      uint32_t raw, packed;
      std::memcpy(&raw, base + at + 4, 4);
      std::memcpy(&packed, base + at + 8, 4);
      at += 12;
      if (packed)
        lzf_decompress(base + at, packed, out.data() + done, raw);
      else
        std::memcpy(out.data() + done, base + at, raw);
      at += packed ? packed : raw;
      done += raw;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSize));
  state.SetLabel("lzf_decompress per block");
}

void BM_VxCompressWhole(benchmark::State& state) {
  cMemStruct in(1, 16), out(1, 16);
  const cMemStruct& c = TheContainer().bytes;
  in.add(c.getCount(), nullptr, c.getAll(nullptr));
  VxStreamMemory src(&in), dst(&out);
  VxCompress unpack;
  for (auto _ : state) {
    if (!unpack.StreamDecompress(&src, &dst)) state.SkipWithError("unpacking failed");
    benchmark::DoNotOptimize(out.getAll(nullptr));
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSize));
}

void BM_VxCompressPiecewise(benchmark::State& state) {
  cMemStruct in(1, 16);
  const cMemStruct& c = TheContainer().bytes;
  in.add(c.getCount(), nullptr, c.getAll(nullptr));
  VxStreamMemory src(&in);
  std::vector<unsigned char> out(kSize);
  VxCompress unpack;
  for (auto _ : state) {
    unpack.StreamDecompressStartInBuff(&src);
    if (unpack.StreamDecompressInBuff(&src, out.data(), kSize) != static_cast<int>(kSize))
      state.SkipWithError("unpacking failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSize));
}

}  // namespace

BENCHMARK(BM_PeerLzfLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VxCompressWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VxCompressPiecewise)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_VxCompressWhole, BM_PeerLzfLoop);
VX_PEER_RATIO(BM_VxCompressPiecewise, BM_PeerLzfLoop);
VX_BENCHMARK_MAIN_WITH_RATIOS()
