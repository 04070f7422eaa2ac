// Boost Graph's dijkstra_shortest_paths_no_color_map from one source lane
// to the lanes of many target edges, ended (the way Boost Graph offers, by
// its visitor) at the first lane examined beyond the heaviest target best
// once every target edge is reached; then every target's path read back
// from its predecessor map. A target edge is reached on its lane along it
// at its entry, or on the lane against it after that lane's whole weight.
// Built on its own, with none of our code: the peer's code and where its
// loops lie do not move with how our headers inline into a bench.
#pragma once

#include <cstdint>
#include <vector>

#include "support/lane_csr.h"

namespace vx_bench {

struct StoppedSearchQuery {
  unsigned source;                   // lane
  std::vector<unsigned> targetEdges;  // edge numbers, 1..n-1
};

class StoppedBglSearch {
 public:
  // Lane l of edge e is n + e along it, n - e against it; laneWeight[l] its
  // whole weight. Its maps are made here, once.
  StoppedBglSearch(const LaneCsr& csr, std::vector<uint32_t> laneWeight, unsigned n);
  // Runs every query; the sum of the lengths of the paths read back.
  uint64_t Run(const std::vector<StoppedSearchQuery>& queries);

  struct TargetEdge {
    uint32_t bestWeight = 0xFFFFFFFF;
    unsigned bestLane = 0;
  };
  struct Targets {
    std::vector<TargetEdge> edges;
    std::vector<int> slotOfLane;  // -1: not a target lane
    size_t unreached = 0;
    uint64_t bound = 0xFFFFFFFF;
  };

 private:
  uint64_t RunOne(const StoppedSearchQuery& q);

  const LaneCsr& m_csr;
  std::vector<uint32_t> m_laneWeight;
  unsigned m_n;
  std::vector<unsigned> m_pred;
  std::vector<uint32_t> m_dist;
  Targets m_targets;
  std::vector<int> m_slotOfEdge;
  std::vector<unsigned> m_path;
};

}  // namespace vx_bench
