// A keystroke of the search keyboard: sampled street names typed letter by
// letter, each keystroke one SetWildcard and the output texts of the two
// pages it shows; in engine mode (every name in the keyboard's store,
// filtered by the name search engine) and in source mode (the map's street
// index enumerated two pages at a time); against SQLite FTS5 prefix
// queries over the same names, in one run. Over the Monaco map's street
// index (Data (c) OpenStreetMap contributors, ODbL 1.0) and the map
// writer's index of 500,000 synthetic streets. Reports p50 and p95 of one
// keystroke, in microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/lists/search_engine_store.h"
#include "gui/search_keyboard/search_keyboard.h"
#include "mapdata/catalog/map_catalog.h"
#include "search/search_index.h"
#include "support/keystroke_timing.h"

namespace {

const VX_MAP_PROPERTY kStreets = 56;

struct Index {
  VxMapCatalog catalog{nullptr};
  std::unique_ptr<VxSearch> search;
  std::vector<VXString> names;  // each name once, in name order
};

std::unique_ptr<Index> Open(const char* map) {
  auto x = std::make_unique<Index>();
  x->search.reset(new VxSearch());
  VXString path;
  path.Assign(map);
  if (x->catalog.AddMap(path.c_str()) != 0 || !x->catalog.InitSearchByRes(0, kStreets, x->search.get(), 1)) {
    std::fprintf(stderr, "cannot open the street index of %s\n", map);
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

const char* kSets[] = {"monaco", "streets500k"};
Index* Data(int which) {
  static std::unique_ptr<Index> sets[2];
  if (!sets[which]) sets[which] = Open(which == 1 ? VX_STREETS_500K_MAP : VX_MONACO_MAP);
  return sets[which].get();
}

class Keyboard : public CSearchKeyboard {
 public:
  // The two pages' texts as the edit box would take them.
  size_t FormatPages() {
    size_t units = 0;
    for (int i = 0; i < 2 * m_perPage && i < m_store->GetSize(); ++i) {
      VXString text(m_store->GetDataAt(m_store->GetIndexAt(i))->name);
      units += FormatOutputStr(text).size();
    }
    return units;
  }
};

void Type(benchmark::State& state, Keyboard& kb, const std::vector<VXString>& names, const std::string& name) {
  const auto runs = vxbench::Typing(names, 200);
  std::vector<double> us;
  for (auto _ : state) {
    for (const auto& keys : runs) {
      for (const VXString& text : keys) {
        size_t units = 0;
        us.push_back(vxbench::Micros([&] {
          kb.SetWildcard(text.c_str());
          units = kb.FormatPages();
        }));
        benchmark::DoNotOptimize(units);
      }
    }
  }
  vxbench::Report(state, name, us);
}

void BM_EngineMode(benchmark::State& state) {
  Index* x = Data(int(state.range(0)));
  if (!x) return state.SkipWithError("no index");
  di::IntrusivePtr<VXSearchEngineStore> store(new VXSearchEngineStore);
  for (size_t i = 0; i < x->names.size(); ++i) store->Add(u"", x->names[i].c_str(), unsigned(i), 0, 1, 0);
  CSearchEngine::InitEngineData(&store->OwnData(), store->OwnData().GetIndex(u"", false));
  Keyboard kb;
  kb.CreateRegularMenu(vxRect{0, 0, 800, 480}, 0);
  kb.DropState();
  kb.SetSourceMode(false);
  kb.SetStore(store);
  Type(state, kb, x->names, std::string("engine/") + kSets[state.range(0)]);
}

void BM_SourceMode(benchmark::State& state) {
  Index* x = Data(int(state.range(0)));
  if (!x) return state.SkipWithError("no index");
  di::IntrusivePtr<VXSearchEngineStore> store(new VXSearchEngineStore);
  Keyboard kb;
  kb.CreateRegularMenu(vxRect{0, 0, 800, 480}, 0);
  kb.SetStore(store);
  kb.SetProperty(kStreets);
  kb.SetPoiSearch(x->search.get());
  kb.DropState();
  Type(state, kb, x->names, std::string("source/") + kSets[state.range(0)]);
}

void BM_Fts5(benchmark::State& state) {
  Index* x = Data(int(state.range(0)));
  if (!x) return state.SkipWithError("no index");
  vxbench::RunFts5(state, x->names, kSets[state.range(0)]);
}

BENCHMARK(BM_EngineMode)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceMode)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fts5)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  vxbench::PrintAgainstFts5("engine", {kSets[0], kSets[1]});
  vxbench::PrintAgainstFts5("source", {kSets[0], kSets[1]});
  benchmark::Shutdown();
  return 0;
}
