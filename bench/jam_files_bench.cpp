// Decoding a 100,000-record version-5 jam file (our writer's, bit-packed
// columns) against zlib inflating the same records as 13-byte rows deflated
// at level 6: both turn the bytes that travel into the records the route
// graph applies. Goal: at most 1.0 × the peer. The file comes in edge order
// as a server's columns of differences do; a second pair takes records in
// random order, which the reader must sort.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "routing/jam_data/jam_press.h"
#include "support/peer_ratio.h"

namespace {

struct Input {
  std::vector<uint8_t> file;
  std::vector<uint8_t> deflated;
  size_t rows = 0;

  explicit Input(const char* name) {
    std::ifstream in(std::string(VX_BENCH_JAMS "/") + name, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    JamPress2::c_file_info_2 info;
    if (!JamPress2::InflateJams(info, file.data(), file.size())) return;
    // The peer's rows: i32 edge, i32 next edge, u32 minutes, u8 speed.
    std::vector<uint8_t> raw;
    for (uint32_t i = 0; i < info.count; ++i) {
      const auto& r = info.records[i];
      uint8_t row[13];
      std::memcpy(row, &r.edge, 4);
      std::memcpy(row + 4, &r.next_edge, 4);
      std::memcpy(row + 8, &r.minutes, 4);
      row[12] = r.speed;
      raw.insert(raw.end(), row, row + 13);
    }
    rows = raw.size();
    uLongf n = compressBound(uLong(raw.size()));
    deflated.resize(n);
    compress2(deflated.data(), &n, raw.data(), uLong(raw.size()), 6);
    deflated.resize(n);
  }
};

const Input& TheInput(bool sorted) {
  static Input inOrder("jams_100k.jam"), unsorted("jams_100k_unsorted.jam");
  return sorted ? inOrder : unsorted;
}

void BM_JamPress2Inflate(benchmark::State& state) {
  const Input& in = TheInput(state.range(0));
  for (auto _ : state) {
    JamPress2::c_file_info_2 info;
    if (!JamPress2::InflateJams(info, in.file.data(), in.file.size())) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(info.records);
  }
  state.SetLabel(std::to_string(in.file.size()) + " bytes");
}

void BM_PeerZlibUncompress(benchmark::State& state) {
  const Input& in = TheInput(state.range(0));
  std::vector<uint8_t> out(in.rows);
  for (auto _ : state) {
    uLongf n = uLongf(out.size());
    if (uncompress(out.data(), &n, in.deflated.data(), uLong(in.deflated.size())) != Z_OK)
      state.SkipWithError("inflating failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(std::to_string(in.deflated.size()) + " bytes");
}

}  // namespace

// Argument 1: records in edge order; 0: in random order.
BENCHMARK(BM_JamPress2Inflate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerZlibUncompress)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_JamPress2Inflate, BM_PeerZlibUncompress);
VX_BENCHMARK_MAIN_WITH_RATIOS()
