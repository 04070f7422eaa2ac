// A small yard graph written out by hand for the yard search tests: edges
// with stored lengths in a unit, lanes (by signed edge) that are closed or
// exits with a road class, and turns between signed edges that may be
// forbidden; written as an "RGYA" file and loaded by the engine. An exit
// lane also gets a gate record naming an edge of the road network, which no
// yard search may follow. Test support.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "routing/index/yard_graph.h"

namespace vxtest {

struct YardNet {
  struct Lane {
    bool closed = false, exit = false;
    uint8_t cls = 0;
    std::vector<std::pair<int, bool>> turns;  // target edge, forbidden
  };
  std::vector<uint16_t> lengths{0};  // stored, in units; edge 0 is none
  std::map<int, Lane> lanes;
  uint16_t unit = 1;
  uint8_t speeds[8] = {10, 8, 12, 10, 10, 10, 10, 10};

  unsigned Add(uint16_t stored, uint8_t cls = 0) {
    lengths.push_back(stored);
    const int e = int(lengths.size() - 1);
    lanes[e].cls = lanes[-e].cls = cls;
    return unsigned(e);
  }
  void Turn(int from, int to, bool forbidden = false) { lanes[from].turns.push_back({to, forbidden}); }

  static jRgNdxIdentityData Identity() {
    jRgNdxIdentityData d;
    d.uniqueId = 9;
    d.version = 2;
    return d;
  }

  std::string Bytes() const {
    const uint32_t n = uint32_t(lengths.size());
    std::string s = "RGYA";
    auto put = [&s](uint64_t v, int w) {
      for (int i = 0; i < w; ++i) s.push_back(char(v >> (8 * i)));
    };
    put(1, 1);
    put(9, 4), put(2, 2), put(0, 2), put(0, 4);
    std::string lanesBytes, turnBytes;
    uint32_t first = 0;
    for (uint32_t l = 0; l < 2 * n; ++l) {
      auto it = lanes.find(int(l) - int(n));
      uint32_t count = 0, flags = 0, cls = 0;
      if (it != lanes.end() && it->first != 0) {
        const Lane& lane = it->second;
        flags = (lane.closed ? 1 : 0) | (lane.exit ? 2 : 0);
        cls = lane.cls;
        for (const auto& t : lane.turns) {
          const uint32_t w = uint32_t(t.first + int(n)) | (t.second ? 1u << 21 : 0);
          for (int i = 0; i < 4; ++i) turnBytes.push_back(char(w >> (8 * i)));
          ++count;
        }
        if (lane.exit) {
          const uint32_t gate = 0x1FFFFF | 100u << 24;
          for (int i = 0; i < 4; ++i) turnBytes.push_back(char(gate >> (8 * i)));
          ++count;
        }
      }
      const uint32_t word = flags | first << 2 | (count | cls << 3) << 24;
      for (int i = 0; i < 4; ++i) lanesBytes.push_back(char(word >> (8 * i)));
      first += count;
    }
    put(n, 4);
    put(first, 4);
    put(unit, 2);
    for (uint16_t len : lengths) put(len, 2);
    s += lanesBytes + turnBytes;
    put(8, 1);
    for (uint8_t v : speeds) put(v, 1);
    return s;
  }

  std::unique_ptr<jRgYardGraphCalc> Build() const {
    const std::string bytes = Bytes();
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
    return std::unique_ptr<jRgYardGraphCalc>(jRgYardGraphCalc::Load(s, Identity()));
  }
};

}  // namespace vxtest
