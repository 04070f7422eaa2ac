// The name search engine's keystrokes: sampled names typed letter by letter,
// each keystroke one SetWildcard with the next letters and the match
// position, narrowing as the text grows; against SQLite FTS5 prefix queries
// over the same names (tokenizer "unicode61 remove_diacritics 0", LIMIT
// 1000), in one run. Over the Monaco names of the engine tests' data (Data
// (c) OpenStreetMap contributors, ODbL 1.0) and over 500,000 synthetic
// street names. Reports p50 and p95 of one keystroke, in microseconds.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "search/engine/search_engine.h"
#include "support/keystroke_timing.h"
#include "support/reference_lines.h"

namespace {

struct Names {
  std::vector<VXString> wide;
  std::vector<std::string> utf8;
};

Names MonacoNames() {
  Names n;
  std::ifstream in(VX_MONACO_ENGINE);
  std::string line;
  std::getline(in, line);
  const int count = line.size() > 6 ? std::stoi(line.substr(6)) : 0;
  for (int i = 0; i < count && std::getline(in, line); ++i) {
    n.utf8.push_back(line.substr(line.find('\t') + 1));
    n.wide.push_back(vxtest::FromUtf8(n.utf8.back()));
  }
  return n;
}

// Street kind, one or two made-up words and sometimes a number, from a
// fixed generator so every run types the same names.
Names SyntheticStreets(size_t count) {
  static const char* const kinds[] = {"Rue", "Avenue", "Boulevard", "Chemin", "Place", "Quai", "Impasse", "Allee",
                                      "Route", "Sentier", "Square", "Cours"};
  static const char* const parts[] = {"ma", "ri", "on", "ter", "bel", "ca", "de", "lu", "vio", "san", "gra",
                                      "mon", "ne", "pa", "st", "ro", "li", "fe", "al", "be"};
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  auto word = [&] {
    std::string w;
    for (uint32_t k = 2 + next() % 3; k-- > 0;) w += parts[next() % 20];
    w[0] = char(w[0] - 32);
    return w;
  };
  Names n;
  for (size_t i = 0; i < count; ++i) {
    std::string name = std::string(kinds[next() % 12]) + " " + word();
    if (next() % 2) name += " " + word();
    if (next() % 5 == 0) name += " " + std::to_string(1 + next() % 40);
    n.utf8.push_back(name);
    n.wide.push_back(vxtest::FromUtf8(name));
  }
  return n;
}

const Names& Data(int which) {
  static const Names monaco = MonacoNames();
  static const Names streets = SyntheticStreets(500000);
  return which == 0 ? monaco : streets;
}
const char* DataName(int which) { return which == 0 ? "monaco" : "streets500k"; }

void BM_Engine(benchmark::State& state) {
  const Names& names = Data(int(state.range(0)));
  SEngineData data;
  SEngineIndex* index = data.GetIndex(u"", true);
  for (size_t i = 0; i < names.wide.size(); ++i) {
    index->add(data.Add(u"", names.wide[i].c_str(), unsigned(i), 0, 1, 0));
    data.tokens.add(CStringTokens());
  }
  CSearchEngine::InitEngineData(&data, index);
  CSearchEngine engine;
  engine.Init(&data, u"");
  const auto runs = vxbench::Typing(names.wide, 200);
  std::vector<double> us;
  for (auto _ : state) {
    for (const auto& keys : runs) {
      for (const VXString& text : keys) {
        VXString letters;
        unsigned int pos = 0;
        us.push_back(vxbench::Micros([&] { engine.SetWildcard(text.c_str(), nullptr, &letters, &pos); }));
        benchmark::DoNotOptimize(engine.GetResultCount());
      }
    }
  }
  vxbench::Report(state, std::string("engine/") + DataName(int(state.range(0))), us);
}

void BM_Fts5(benchmark::State& state) {
  vxbench::RunFts5(state, Data(int(state.range(0))).wide, DataName(int(state.range(0))));
}

BENCHMARK(BM_Engine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fts5)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  vxbench::PrintAgainstFts5("engine", {"monaco", "streets500k"});
  benchmark::Shutdown();
  return 0;
}
