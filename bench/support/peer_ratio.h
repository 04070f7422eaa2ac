// Benchmark main that prints, after the usual table, the ratio of our time to
// a peer's for each pair of benchmarks declared with VX_PEER_RATIO (runs are
// paired by their argument suffix, e.g. "/65536"). Below 1 we are faster.
// With repetitions the medians are compared. Runs that count "peak_bytes"
// get a second list: our peak heap bytes over the peer's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vx_bench {

inline std::vector<std::pair<std::string, std::string>>& RatioPairs() {
  static std::vector<std::pair<std::string, std::string>> pairs;
  return pairs;
}

struct RatioPair {
  RatioPair(const char* ours, const char* peer) { RatioPairs().emplace_back(ours, peer); }
};

// Keeps the real time per iteration of every run (the median of its
// repetitions when there are some) and its peak bytes, keyed by its name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const std::string name = r.run_name.str();
      if (!median && (r.run_type != Run::RT_Iteration || r.iterations <= 0 || medians_.count(name))) continue;
      if (median) medians_.insert(name);
      times_[name] = r.GetAdjustedRealTime();
      auto peak = r.counters.find("peak_bytes");
      if (peak != r.counters.end()) peaks_[name] = peak->second.value;
    }
  }

  void PrintRatios() const {
    std::printf("\nratio ours / peer (below 1: faster)\n");
    PrintList(times_);
    if (peaks_.empty()) return;
    std::printf("\npeak bytes ours / peer (below 1: smaller)\n");
    PrintList(peaks_);
  }

 private:
  static void PrintList(const std::map<std::string, double>& values) {
    for (const auto& [ours, peer] : RatioPairs())
      for (const auto& [name, v] : values) {
        if (name.compare(0, ours.size(), ours) != 0) continue;
        const std::string suffix = name.substr(ours.size());
        if (!suffix.empty() && suffix[0] != '/') continue;
        auto p = values.find(peer + suffix);
        if (p == values.end() || p->second <= 0) continue;
        std::printf("  %-48s %8.3f  (vs %s)\n", name.c_str(), v / p->second, (peer + suffix).c_str());
      }
  }

  std::map<std::string, double> times_;
  std::map<std::string, double> peaks_;
  std::set<std::string> medians_;
};

inline int RunWithRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace vx_bench

#define VX_RATIO_CAT2(a, b) a##b
#define VX_RATIO_CAT(a, b) VX_RATIO_CAT2(a, b)
// Declares that `ours` is compared with `peer` (benchmark function names).
#define VX_PEER_RATIO(ours, peer) \
  static ::vx_bench::RatioPair VX_RATIO_CAT(vx_ratio_, __LINE__)(#ours, #peer)
// Use once per benchmark program instead of BENCHMARK_MAIN().
#define VX_BENCHMARK_MAIN_WITH_RATIOS() \
  int main(int argc, char** argv) { return ::vx_bench::RunWithRatios(argc, argv); }
