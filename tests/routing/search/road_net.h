// A small road network written out by hand for the search tests: edges with
// their lengths and speeds per direction, turns between signed edges, made
// into a route index cache (from its bytes) and a lane graph (by the
// engine's make, whose turn weights are 64 where speeds are equal). Test
// support.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "routing/index/lane_graph.h"
#include "routing/index/ncaa_bytes.h"

namespace vxtest {

struct RoadNet {
  struct Edge {
    unsigned length;
    uint8_t forward, backward;  // direction bytes: speed << 1 | way bit, 0 closed
  };
  std::vector<Edge> edges{{0, 0, 0}};  // edge 0 is none
  std::map<int, std::vector<jRgNdxDataXiMaker::c_turn_info>> turns;
  std::map<int, bool> noUTurn;
  std::map<unsigned, uint32_t> extra;  // own extra words
  unsigned turnLength = 108;

  static uint8_t Open(unsigned kmh) { return uint8_t(kmh << 1 | 1); }
  static uint8_t Nasty(unsigned kmh) { return uint8_t(kmh << 1); }

  unsigned Add(unsigned length, uint8_t forward, uint8_t backward) {
    edges.push_back({length, forward, backward});
    return unsigned(edges.size() - 1);
  }
  void Turn(int from, int to, uint8_t turnClass = 0, bool forbidden = false) {
    turns[from].push_back({to, uint8_t(forbidden ? 1 : 0), turnClass});
  }

  std::unique_ptr<jRgNdxCache> cache;
  std::unique_ptr<jRgNdxDataXi> xi;

  bool Build() {
    NcaaFile f = NcaaFile::Empty(unsigned(edges.size()));
    f.turnLength = turnLength;
    for (unsigned e = 1; e < edges.size(); ++e) {
      f.SetCalc(e, edges[e].forward, edges[e].backward);
      f.SetExtra(e, extra.count(e) ? extra[e] : ExtraWord(e, 0, 3));
    }
    const std::string bytes = f.Bytes();
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
    jRgNdxIdentityData id;
    id.uniqueId = 7;
    id.version = 3;
    cache.reset(jRgNdxCache::LoadNdxCache(s, id));
    if (!cache) return false;
    Maker maker(*this);
    xi = std::make_unique<jRgNdxDataXi>(*cache);
    return xi->make(maker);
  }

 private:
  class Maker : public jRgNdxDataXiMaker {
   public:
    explicit Maker(RoadNet& net) : m(net) {}
    unsigned getAmEdge() override { return unsigned(m.edges.size()); }
    unsigned getEdgeLength(unsigned e) override { return e < m.edges.size() ? m.edges[e].length : 0; }
    unsigned getTurnInfoArr(int e, c_turn_info* out) override {
      const auto& t = m.turns[e];
      for (size_t i = 0; i < t.size(); ++i) out[i] = t[i];
      return unsigned(t.size());
    }
    bool getNoWay(int e) override { return m.cache->getEdgeNoWay(e); }
    bool getNoUTurn(int e) override { return m.noUTurn[e]; }

   private:
    RoadNet& m;
  };
};

}  // namespace vxtest
