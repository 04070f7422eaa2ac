// A lane-graph index file ("NDXI") written byte by byte from the format
// table (identity 7 / 3), for tests that must not trust the engine's saver.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

// An "NDXI" file written from the format table.
struct NdxiFile {
  bool prefix = true;
  std::string magic = "NDXI";
  uint8_t version = 2, scale = 255;
  uint32_t n = 4, nField = 0, turnsField = 0xFFFFFFFF;  // the fields: 0 / all ones as the arrays
  std::vector<uint32_t> lengths = {0, 500, 300, 1000};
  struct Turn {
    uint32_t target, cls, forbidden, weight;
  };
  std::map<uint32_t, std::pair<uint8_t, std::vector<Turn>>> lanes;  // lane -> flags (bits 4-7), turns
  std::vector<uint32_t> firstOverride;                               // lane, first: a damaged link

  std::string Bytes() const {
    std::string s;
    auto put = [&s](uint64_t v, int w) {
      for (int i = 0; i < w; ++i) s.push_back(char(v >> (8 * i)));
    };
    if (prefix) put(0x7FFF, 2);
    s += magic;
    put(version, 1);
    put(7, 4), put(3, 2), put(0, 2), put(0, 4);
    uint32_t turns = 0;
    for (const auto& l : lanes) turns += uint32_t(l.second.second.size());
    put(nField ? nField : n, 4);
    put(turnsField == 0xFFFFFFFF ? turns : turnsField, 4);
    put(scale, 1);
    for (uint32_t e = 0; e < n; ++e) put(e < lengths.size() ? lengths[e] : 0, 3);
    uint32_t first = 0;
    std::string turnBytes;
    for (uint32_t l = 0; l < 2 * n; ++l) {
      auto it = lanes.find(l);
      const size_t count = it == lanes.end() ? 0 : it->second.second.size();
      uint32_t f = first;
      if (firstOverride.size() == 2 && firstOverride[0] == l) f = firstOverride[1];
      put(uint32_t(count | (it == lanes.end() ? 0 : it->second.first)) | (f << 10), 4);
      if (it != lanes.end())
        for (const Turn& t : it->second.second) {
          const uint32_t w = t.target | t.cls << 21 | t.forbidden << 23 | t.weight << 24;
          for (int i = 0; i < 4; ++i) turnBytes.push_back(char(w >> (8 * i)));
        }
      first += uint32_t(count);
    }
    return s + turnBytes;
  }
};

}  // namespace vxtest
