// Benchmark main that prints, after the usual table, the ratio of our time to
// a peer's for each pair of benchmarks declared with VX_PEER_RATIO (runs are
// paired by their argument suffix, e.g. "/65536"). Below 1 we are faster.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

// Keeps the real time per iteration of every run, keyed by its full name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }

  void PrintRatios() const {
    std::printf("\nratio ours / peer (below 1: faster)\n");
    for (const auto& [ours, peer] : RatioPairs())
      for (const auto& [name, t] : times_) {
        if (name.compare(0, ours.size(), ours) != 0) continue;
        const std::string suffix = name.substr(ours.size());
        if (!suffix.empty() && suffix[0] != '/') continue;
        auto p = times_.find(peer + suffix);
        if (p == times_.end() || p->second <= 0) continue;
        std::printf("  %-48s %8.3f  (vs %s)\n", name.c_str(), t / p->second,
                    (peer + suffix).c_str());
      }
  }

 private:
  std::map<std::string, double> times_;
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
