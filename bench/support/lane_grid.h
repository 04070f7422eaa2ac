// The tests' 40 x 40 street grid (tests/routing's road maps) for the search
// benchmarks: its route index cache and lane graph inside a route index
// object, and the arcs the no-jam search takes, weighed as it weighs them
// (each the lane's weight plus the turn's), as a Boost Graph
// compressed_sparse_row_graph of lanes.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "routing/costs/graph_data.h"
#include "routing/search/map_lane_graph.h"
#include "support/lane_csr.h"

namespace vx_bench {

struct LaneGrid {
  vxtest::MapLaneGraph map;
  jRgNdxCache* cache = nullptr;
  jRgNdxXi* ndx = nullptr;
  std::unique_ptr<LaneCsr> csr;
  size_t arcs = 0;

  jRgNdxDataXi& xi() const { return ndx->data(); }

  LaneGrid() : LaneGrid(std::string(VX_ROAD_MAPS) + "/grid/", 123) {}
  // Another of the road maps: its listing folder (with the slash) and id.
  LaneGrid(const std::string& folder, uint32_t uniqueId) {
    if (!map.Load(folder, uniqueId)) std::abort();
    cache = map.cache.get();
    ndx = map.index.get();
    c_graphdata_onndx_xi_speed_nojam g(xi(), *cache, jRgRouteParameters(), true, 0);
    std::vector<std::pair<unsigned, unsigned>> ends;
    std::vector<LaneArc> weights;
    const unsigned lanes = 2 * xi().getAmEdge();
    for (unsigned l = 1; l < lanes; ++l) {
      const uint32_t lw = g.lane_weight(l);
      for (bool on = g.turnloop_start(l); on; on = g.turnloop_next()) {
        const unsigned t = g.turnloop_cur_lane();
        if (g.turnloop_cur_noturn() || !g.isLaneOpen(t)) continue;
        const uint32_t tw = g.turnloop_weight();
        if (tw >= kUnusable) continue;
        ends.emplace_back(l, t);
        weights.push_back(LaneArc{lw + tw});
      }
    }
    arcs = ends.size();
    csr = std::make_unique<LaneCsr>(boost::edges_are_sorted, ends.begin(), ends.end(), weights.begin(), lanes);
  }
};

inline LaneGrid& TheLaneGrid() {
  static LaneGrid g;
  return g;
}

}  // namespace vx_bench
