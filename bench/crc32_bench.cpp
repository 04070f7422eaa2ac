// The standard CRC-32 against zlib's crc32 over one mebibyte.
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "foundation/checksums/standard_crc32.h"
#include "support/peer_ratio.h"

namespace {

// Filled once, on the first call, which both benchmarks make before their timed loop. The fixed
// seed gives them the same bytes in every run.
const std::vector<unsigned char>& buffer() {
  static const std::vector<unsigned char> data = [] {
    std::mt19937 gen(1);
    std::vector<unsigned char> v(1 << 20);
    // Keeps the low 8 bits of each 32-bit draw.
    for (auto& b : v) b = static_cast<unsigned char>(gen());
    return v;
  }();
  return data;
}

void BM_PTQ2_Crc32(benchmark::State& state) {
  const auto& data = buffer();
  for (auto _ : state) benchmark::DoNotOptimize(PTQ2_Crc32(data.data(), static_cast<vxulong>(data.size())));
  // One iteration hashes the whole buffer, so ten iterations count as 10 * 1,048,576 bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_zlib_crc32(benchmark::State& state) {
  const auto& data = buffer();
  // 0 is zlib's starting value for a new checksum.
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

}  // namespace

BENCHMARK(BM_PTQ2_Crc32);
BENCHMARK(BM_zlib_crc32);
VX_PEER_RATIO(BM_PTQ2_Crc32, BM_zlib_crc32);
VX_BENCHMARK_MAIN_WITH_RATIOS()
