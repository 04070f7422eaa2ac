// Loading the route index cache of the 500 x 500 street grid (about 500,000
// edges) from its file, against one fread of the same bytes into a fresh
// buffer. The grid's map is made by our writer on the first run (it takes
// about a minute, so it is no part of the build).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "routing/index/ndx_cache.h"
#include "support/peer_ratio.h"
#include "support/road_grid.h"

namespace {

const std::string& CachePath() {
  static const std::string path = vx_bench::RoadGridFolder() + "/46.bin";
  return path;
}

jRgNdxIdentityData Identity() {
  jRgNdxIdentityData id;
  id.uniqueId = 124;
  id.version = 1;
  return id;
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

void BM_NdxCacheLoad(benchmark::State& state) {
  const std::string& path = CachePath();
  for (auto _ : state) {
    VxIo::CBinStreamFile in(std::fopen(path.c_str(), "rb"), true);
    std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::LoadNdxCache(in, Identity()));
    if (!cache) state.SkipWithError("the cache did not load");
    benchmark::DoNotOptimize(cache.get());
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void BM_PeerFread(benchmark::State& state) {
  const std::string& path = CachePath();
  const long size = FileSize(path);
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    void* buffer = std::malloc(size_t(size));
    if (!f || !buffer || std::fread(buffer, 1, size_t(size), f) != size_t(size)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer);
    std::free(buffer);
    if (f) std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.SetLabel("one fread into a fresh buffer");
}

}  // namespace

BENCHMARK(BM_PeerFread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NdxCacheLoad)->Unit(benchmark::kMicrosecond);
VX_PEER_RATIO(BM_NdxCacheLoad, BM_PeerFread);
VX_BENCHMARK_MAIN_WITH_RATIOS()
