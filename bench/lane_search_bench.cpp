// The point-to-point lane search on the tests' 40 × 40 street grid: 1,000
// random pairs by tdijkstra with the no-jam cost model, against Boost
// Graph's dijkstra_shortest_paths_no_color_map on a compressed_sparse_row_graph
// of the same lanes and arc weights (each arc: the lane's weight plus the
// turn's), in one run. Goal: at most 1.0 × the peer.
// What each side does per pair:
// - ours: sets up its predecessor table and front, pushes the start lane's
//   turns, settles lanes until an item heavier than the best finish comes
//   off the front (so it also pops the items as light as the finish), reads
//   the path back from its table and removes its loops;
// - the peer: sets every lane's distance and predecessor (its maps are
//   allocated once), settles lanes until the target lane is examined (a
//   visitor ends the search there, the way Boost Graph offers), then reads
//   the path back from its predecessor map into a list reused across pairs.
// Only the loop removal has no counterpart in the peer.
#include <benchmark/benchmark.h>

#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "routing/search/lane_search.h"
#include "support/lane_grid.h"
#include "support/peer_ratio.h"

namespace {

struct Pair {
  int start, finish;  // edges: from the start of the start edge to the start of the finish edge
};

struct Grid {
  vx_bench::LaneGrid& lanes = vx_bench::TheLaneGrid();
  jRgNdxCache* cache = lanes.cache;
  jRgNdxDataXi* xi = &lanes.xi();
  vx_bench::LaneCsr* csr = lanes.csr.get();
  size_t arcs = lanes.arcs;
  std::vector<Pair> pairs;

  Grid() {
    c_graphdata_onndx_xi_speed_nojam g(*xi, *cache, jRgRouteParameters(), true, 0);
    std::mt19937 rng(69);
    while (pairs.size() < 1000) {
      const int s = 1 + int(rng() % (xi->getAmEdge() - 1)), f = 1 + int(rng() % (xi->getAmEdge() - 1));
      if (s != f && g.isLaneOpen(g.edge2lane(s)) && g.isLaneOpen(g.edge2lane(f))) pairs.push_back({s, f});
    }
  }
};

Grid& TheGrid() {
  static Grid g;
  return g;
}

// Directional points at the start of their edges, heading along: the search
// starts on the start edge's lane and ends entering the finish edge's lane.
jRgPoint AtStart(int edge) {
  jRgPoint p;
  p.edge = edge;
  p.position = 0;
  p.directional = 1;
  p.heading = 1;
  return p;
}

void BM_Tdijkstra(benchmark::State& state) {
  Grid& grid = TheGrid();
  c_graphdata_onndx_xi_speed_nojam g(*grid.xi, *grid.cache, jRgRouteParameters(), true, 0);
  for (auto _ : state) {
    uint64_t found = 0;
    for (const Pair& p : grid.pairs) {
      c_dijkstra_result_jmalloc res;
      tdijkstra<t_front<c_front_on_priority_queue>>(g, res, AtStart(p.start), AtStart(p.finish));
      found += res.count;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.pairs.size()));
  state.SetLabel(std::to_string(2 * grid.xi->getAmEdge()) + " lanes, " + std::to_string(grid.arcs) + " arcs");
}

struct Reached {};

class StopAtTarget : public boost::default_dijkstra_visitor {
 public:
  explicit StopAtTarget(unsigned target) : m_target(target) {}
  template <class V, class G>
  void examine_vertex(V v, const G&) const {
    if (v == m_target) throw Reached();
  }

 private:
  unsigned m_target;
};

void BM_PeerBglDijkstra(benchmark::State& state) {
  Grid& grid = TheGrid();
  const vx_bench::LaneCsr& csr = *grid.csr;
  const unsigned n = grid.xi->getAmEdge();
  // Allocated once: the search itself sets every lane's entries.
  std::vector<unsigned> pred(boost::num_vertices(csr));
  std::vector<uint32_t> dist(boost::num_vertices(csr));
  std::vector<unsigned> path;
  for (auto _ : state) {
    uint64_t found = 0;
    for (const Pair& p : grid.pairs) {
      const unsigned source = unsigned(p.start) + n, target = unsigned(p.finish) + n;
      try {
        boost::dijkstra_shortest_paths_no_color_map(
            csr, source,
            boost::predecessor_map(pred.data())
                .distance_map(dist.data())
                .weight_map(boost::get(&vx_bench::LaneArc::weight, csr))
                .visitor(StopAtTarget(target)));
      } catch (const Reached&) {
      }
      // The path, target first, as ours reads it; the source is its own
      // predecessor, and an unreached target is too.
      path.clear();
      if (pred[target] != target || target == source)
        for (unsigned v = target;; v = pred[v]) {
          path.push_back(v);
          if (v == source) break;
        }
      found += path.size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.pairs.size()));
  state.SetLabel("dijkstra_shortest_paths_no_color_map, stopped at the target, path read back");
}

}  // namespace

BENCHMARK(BM_PeerBglDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tdijkstra)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_Tdijkstra, BM_PeerBglDijkstra);
VX_BENCHMARK_MAIN_WITH_RATIOS()
