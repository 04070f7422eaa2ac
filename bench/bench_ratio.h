// Accumulates the time of each benchmarked side and prints, at exit, how
// many times faster the engine is than its peer on each pair.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace vxbench {

struct Ratios {
  // ours, peer: seconds of every run
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> pairs;
  static Ratios& Get() {
    static Ratios* r = [] {
      auto* made = new Ratios;
      std::atexit([] { Get().Print(); });
      return made;
    }();
    return *r;
  }
  static double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  // The ratio of the best runs, and of the median runs when a side ran more
  // than once (single runs swing on a loaded machine).
  void Print() const {
    for (const auto& [name, t] : pairs) {
      if (t.first.empty() || t.second.empty()) continue;
      const double ours = Best(t.first), peer = Best(t.second);
      if (ours > 0 && peer > 0)
        std::printf("ratio %s: peer / ours = %.2f (%s)\n", name.c_str(), peer / ours,
                    peer > ours ? "faster than the peer" : "slower than the peer");
      if (t.first.size() > 1 || t.second.size() > 1)
        std::printf("ratio %s: peer / ours of the median runs = %.2f (%zu and %zu runs)\n", name.c_str(),
                    Median(t.second) / Median(t.first), t.first.size(), t.second.size());
    }
  }
};

// Times one run of f for the pair's side; returns its seconds.
template <class F>
double TimeRun(const std::string& pair, bool ours, F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto& t = Ratios::Get().pairs[pair];
  (ours ? t.first : t.second).push_back(s);
  return s;
}

}  // namespace vxbench
