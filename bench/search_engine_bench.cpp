// The name search engine's keystrokes: sampled names typed letter by letter,
// each keystroke one SetWildcard with the next letters and the match
// position, narrowing as the text grows; against SQLite FTS5 prefix queries
// over the same names (tokenizer "unicode61 remove_diacritics 0", LIMIT
// 1000), in one run. Over the Monaco names of the engine tests' data (Data
// (c) OpenStreetMap contributors, ODbL 1.0) and over 500,000 synthetic
// street names. Reports p50 and p95 of one keystroke, in microseconds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "search/engine/search_engine.h"
#include "support/reference_lines.h"

namespace {

struct Names {
  std::vector<VXString> wide;
  std::vector<std::string> utf8;
};

std::string ToUtf8(const VXString& s) {
  std::string out;
  for (vxchar c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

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

// Every prefix of every 1 in step names, the empty one left out.
std::vector<std::vector<std::string>> Typing(const Names& names, size_t samples) {
  std::vector<std::vector<std::string>> out;
  const size_t step = std::max<size_t>(1, names.utf8.size() / samples);
  for (size_t i = 0; i < names.utf8.size() && out.size() < samples; i += step) {
    const VXString& w = names.wide[i];
    std::vector<std::string> keys;
    for (size_t k = 1; k <= w.size(); ++k) keys.push_back(ToUtf8(w.substr(0, k)));
    out.push_back(keys);
  }
  return out;
}

struct Percentiles {
  double p50, p95;
};
Percentiles Of(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 95 / 100)]};
}

std::map<std::string, Percentiles>& Results() {
  static std::map<std::string, Percentiles> r;
  return r;
}

template <class F>
double Micros(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const std::string& name, const std::vector<double>& us) {
  const Percentiles p = Of(us);
  state.counters["p50_us"] = p.p50;
  state.counters["p95_us"] = p.p95;
  state.counters["keys"] = double(us.size());
  Results()[name] = p;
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
  const auto runs = Typing(names, 200);
  std::vector<double> us;
  for (auto _ : state) {
    for (const auto& keys : runs) {
      for (const std::string& key : keys) {
        const VXString text = vxtest::FromUtf8(key);
        VXString letters;
        unsigned int pos = 0;
        us.push_back(Micros([&] { engine.SetWildcard(text.c_str(), nullptr, &letters, &pos); }));
        benchmark::DoNotOptimize(engine.GetResultCount());
      }
    }
  }
  Report(state, std::string("engine/") + DataName(int(state.range(0))), us);
}

// The typed text as an FTS5 query: every word a quoted prefix.
std::string PrefixQuery(const std::string& typed) {
  std::string q;
  size_t at = 0;
  while (at < typed.size()) {
    const size_t end = std::min(typed.find(' ', at), typed.size());
    if (end > at) {
      std::string word = typed.substr(at, end - at);
      std::string quoted;
      for (char c : word) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      q += (q.empty() ? "\"" : " \"") + quoted + "\"*";
    }
    at = end + 1;
  }
  return q;
}

void BM_Fts5(benchmark::State& state) {
  const Names& names = Data(int(state.range(0)));
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE VIRTUAL TABLE t USING fts5(name, tokenize='unicode61 remove_diacritics 0')", nullptr,
               nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t(rowid, name) VALUES(?, ?)", -1, &insert, nullptr);
  for (size_t i = 0; i < names.utf8.size(); ++i) {
    sqlite3_bind_int64(insert, 1, sqlite3_int64(i));
    sqlite3_bind_text(insert, 2, names.utf8[i].c_str(), -1, SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE t MATCH ? LIMIT 1000", -1, &query, nullptr);
  const auto runs = Typing(names, 200);
  std::vector<double> us;
  for (auto _ : state) {
    for (const auto& keys : runs) {
      for (const std::string& key : keys) {
        const std::string q = PrefixQuery(key);
        if (q.empty()) continue;
        int rows = 0;
        us.push_back(Micros([&] {
          sqlite3_bind_text(query, 1, q.c_str(), -1, SQLITE_TRANSIENT);
          while (sqlite3_step(query) == SQLITE_ROW) ++rows;
          sqlite3_reset(query);
        }));
        benchmark::DoNotOptimize(rows);
      }
    }
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  Report(state, std::string("fts5/") + DataName(int(state.range(0))), us);
}

BENCHMARK(BM_Engine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fts5)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const char* set : {"monaco", "streets500k"}) {
    const auto ours = Results().find(std::string("engine/") + set);
    const auto peer = Results().find(std::string("fts5/") + set);
    if (ours == Results().end() || peer == Results().end()) continue;
    std::printf("%s: engine p50 %.1f us p95 %.1f us; FTS5 p50 %.1f us p95 %.1f us; engine / FTS5 at p95 = %.2f\n",
                set, ours->second.p50, ours->second.p95, peer->second.p50, peer->second.p95,
                ours->second.p95 / peer->second.p95);
  }
  benchmark::Shutdown();
  return 0;
}
