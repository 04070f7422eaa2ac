// Accumulates the time of each benchmarked side and prints, at exit, how
// many times faster the engine is than its peer on each pair.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace vxbench {

struct Ratios {
  std::map<std::string, std::pair<double, double>> pairs;  // ours, peer: seconds per run
  static Ratios& Get() {
    static Ratios* r = [] {
      auto* made = new Ratios;
      std::atexit([] { Get().Print(); });
      return made;
    }();
    return *r;
  }
  void Print() const {
    for (const auto& [name, t] : pairs)
      if (t.first > 0 && t.second > 0)
        std::printf("ratio %s: peer / ours = %.2f (%s)\n", name.c_str(), t.second / t.first,
                    t.second > t.first ? "faster than the peer" : "slower than the peer");
  }
};

// Times one run of f and records the best (smallest) time for the side.
template <class F>
void TimeRun(const std::string& pair, bool ours, F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto& t = Ratios::Get().pairs[pair];
  double& slot = ours ? t.first : t.second;
  if (slot == 0 || s < slot) slot = s;
}

}  // namespace vxbench
