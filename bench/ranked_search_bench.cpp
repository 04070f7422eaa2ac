// A keystroke of the ranked town and street search: sampled names typed
// letter by letter, each keystroke one InitItemEnum (the ranked list of at
// most 1000 with its next letters) and the first two pages of GetNextItem;
// against SQLite FTS5 prefix queries over the same names, in one run. Over
// the Monaco map's street and town indexes (Data (c) OpenStreetMap
// contributors, ODbL 1.0) and the map writer's index of 500,000 synthetic
// streets. Reports p50 and p95 of one keystroke, in microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "search/search_index.h"
#include "support/keystroke_timing.h"

namespace {

constexpr unsigned kPageRows = 10;

struct Index {
  VxMapCatalog catalog{nullptr};
  std::unique_ptr<VxSearch> search;
  std::vector<VXString> names;  // each name once, in name order
};

VXString Wide(const char* path) {
  VXString w;
  w.Assign(path);
  return w;
}

// The index of a map, opened for search as the address pages open it.
std::unique_ptr<Index> Open(const char* map, VX_MAP_PROPERTY p) {
  auto x = std::make_unique<Index>();
  x->search.reset(new VxSearch());
  if (x->catalog.AddMap(Wide(map).c_str()) != 0 || !x->catalog.InitSearchByRes(0, p, x->search.get(), 1)) {
    std::fprintf(stderr, "cannot open property %u of %s\n", p, map);
    return nullptr;
  }
  std::set<VXString> seen;
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  x->search->InitItemEnumFull(u"", nullptr);
  while (x->search->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr))
    if (seen.insert(VXString(name)).second) x->names.push_back(VXString(name));
  return x;
}

const char* kSets[] = {"monaco_streets", "monaco_towns", "streets500k"};

Index* Data(int which) {
  static std::unique_ptr<Index> sets[3];
  if (!sets[which]) sets[which] = Open(which == 2 ? VX_STREETS_500K_MAP : VX_MONACO_MAP, which == 1 ? 64 : 56);
  return sets[which].get();
}

void BM_Ranked(benchmark::State& state) {
  Index* x = Data(int(state.range(0)));
  if (!x) {
    state.SkipWithError("no index");
    return;
  }
  const auto runs = vxbench::Typing(x->names, 200);
  std::vector<double> us;
  for (auto _ : state) {
    for (const auto& keys : runs) {
      for (const VXString& text : keys) {
        unsigned rows = 0;
        us.push_back(vxbench::Micros([&] {
          int more = 0;
          const vxchar* letters = nullptr;
          x->search->InitItemEnum(text.c_str(), &more, &letters);
          const vxchar* name = nullptr;
          uint32_t pos = 0, region = 0, item = 0;
          double lat = 0, lon = 0;
          while (rows < 2 * kPageRows && x->search->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr))
            ++rows;
        }));
        benchmark::DoNotOptimize(rows);
      }
    }
  }
  vxbench::Report(state, std::string("ranked/") + kSets[state.range(0)], us);
}

void BM_Fts5(benchmark::State& state) {
  Index* x = Data(int(state.range(0)));
  if (!x) {
    state.SkipWithError("no index");
    return;
  }
  vxbench::RunFts5(state, x->names, kSets[state.range(0)]);
}

BENCHMARK(BM_Ranked)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fts5)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  vxbench::PrintAgainstFts5("ranked", {kSets[0], kSets[1], kSets[2]});
  benchmark::Shutdown();
  return 0;
}
