// Start-up of the map catalog over 200 maps: with the stored atlas present
// (open and test it) against rebuilding it from the map files. The ratio
// line shows the first as a share of the second; the goal is below 0.05.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "support/peer_ratio.h"

namespace {

VXString Wide(const std::string& s) {
  VXString w;
  w.Assign(s.c_str());
  return w;
}

struct Folders {
  VXString read = Wide(VX_BENCH_MAP_FOLDER);
  VXString write;
  Folders() {
    const std::string w = (std::filesystem::temp_directory_path() / "vx_catalog_bench").string();
    std::filesystem::create_directories(w);
    write = Wide(w);
  }
};

Folders& folders() {
  static Folders f;
  return f;
}

VxWorkSpace* AnyWorkSpace() {
  static int ws;
  return reinterpret_cast<VxWorkSpace*>(&ws);
}

void BM_StartWithAtlas(benchmark::State& state) {
  VxDocument prepare;
  int rebuilt = 0;
  prepare.Initialize(AnyWorkSpace(), folders().read.c_str(), folders().write.c_str(), &rebuilt);
  for (auto _ : state) {
    VxDocument doc;
    const int n = doc.Initialize(AnyWorkSpace(), folders().read.c_str(), folders().write.c_str(), &rebuilt);
    if (rebuilt || n != 200) state.SkipWithError("the stored atlas was not used");
    benchmark::DoNotOptimize(n);
  }
}

void BM_StartRebuilding(benchmark::State& state) {
  for (auto _ : state) {
    VxDocument doc;
    int rebuilt = 0;
    doc.Initialize(AnyWorkSpace(), folders().read.c_str(), folders().write.c_str(), &rebuilt);
    const int n = doc.CreateMapAtlas();
    if (n != 200) state.SkipWithError("the atlas was not rebuilt");
    benchmark::DoNotOptimize(n);
  }
}

}  // namespace

BENCHMARK(BM_StartWithAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartRebuilding)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_StartWithAtlas, BM_StartRebuilding);
VX_BENCHMARK_MAIN_WITH_RATIOS()
