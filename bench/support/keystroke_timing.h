// What the keystroke benchmarks of the name searches share: names typed
// letter by letter, the time of each keystroke with its p50 and p95, and the
// peer: an in-memory SQLite FTS5 table of the same names answering prefix
// queries (tokenizer "unicode61 remove_diacritics 0", LIMIT 1000).
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "foundation/text/wide_string.h"

namespace vxbench {

inline std::string ToUtf8(const VXString& s) {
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

// Every prefix of every 1 in step names, the empty one left out.
inline std::vector<std::vector<VXString>> Typing(const std::vector<VXString>& names, size_t samples) {
  std::vector<std::vector<VXString>> out;
  const size_t step = std::max<size_t>(1, names.size() / samples);
  for (size_t i = 0; i < names.size() && out.size() < samples; i += step) {
    std::vector<VXString> keys;
    for (size_t k = 1; k <= names[i].size(); ++k) keys.push_back(names[i].substr(0, k));
    out.push_back(keys);
  }
  return out;
}

struct Percentiles {
  double p50, p95;
};

inline Percentiles Of(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 95 / 100)]};
}

inline std::map<std::string, Percentiles>& Results() {
  static std::map<std::string, Percentiles> r;
  return r;
}

template <class F>
double Micros(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

inline void Report(benchmark::State& state, const std::string& name, const std::vector<double>& us) {
  if (us.empty()) return;
  const Percentiles p = Of(us);
  state.counters["p50_us"] = p.p50;
  state.counters["p95_us"] = p.p95;
  state.counters["keys"] = double(us.size());
  Results()[name] = p;
}

// "ours / FTS5 at p95" of each data set that both sides ran.
inline void PrintAgainstFts5(const std::string& ours, const std::vector<std::string>& sets) {
  for (const std::string& set : sets) {
    const auto a = Results().find(ours + "/" + set), b = Results().find("fts5/" + set);
    if (a == Results().end() || b == Results().end()) continue;
    std::printf("%s: %s p50 %.1f us p95 %.1f us; FTS5 p50 %.1f us p95 %.1f us; %s / FTS5 at p95 = %.2f\n",
                set.c_str(), ours.c_str(), a->second.p50, a->second.p95, b->second.p50, b->second.p95, ours.c_str(),
                a->second.p95 / b->second.p95);
  }
}

// The typed text as an FTS5 query: every word a quoted prefix.
inline std::string PrefixQuery(const std::string& typed) {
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

// The names in an in-memory FTS5 table, each keystroke one prefix query
// whose rows are all read; reported as "fts5/<set>".
inline void RunFts5(benchmark::State& state, const std::vector<VXString>& names, const std::string& set) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE VIRTUAL TABLE t USING fts5(name, tokenize='unicode61 remove_diacritics 0')", nullptr,
               nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t(rowid, name) VALUES(?, ?)", -1, &insert, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string text = ToUtf8(names[i]);
    sqlite3_bind_int64(insert, 1, sqlite3_int64(i));
    sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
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
      for (const VXString& key : keys) {
        const std::string q = PrefixQuery(ToUtf8(key));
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
  Report(state, "fts5/" + set, us);
}

}  // namespace vxbench
