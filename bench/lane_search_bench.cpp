// The point-to-point lane search on the tests' 40 × 40 street grid: 1,000
// random pairs by tdijkstra with the no-jam cost model, against Boost
// Graph's dijkstra_shortest_paths_no_color_map on a compressed_sparse_row_graph
// of the same lanes and arc weights (each arc: the lane's weight plus the
// turn's), stopped by a visitor at the target. Goal: at most 1.0 × the peer.
// The work differs: ours goes on expanding lanes lighter than the best
// finish after the first one is reached, reads the path back and removes
// loops; the peer stops at the target. Both set up per query what they
// need (ours zero-fills its predecessor table, the peer its distance and
// predecessor maps).
#include <benchmark/benchmark.h>

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "routing/search/lane_search.h"
#include "support/file_bytes.h"
#include "support/peer_ratio.h"

namespace {

struct Arc {
  uint32_t weight;
};
typedef boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Arc> Csr;

struct Pair {
  int start, finish;  // edges: from the start of the start edge to the start of the finish edge
};

struct Grid {
  std::unique_ptr<jRgNdxCache> cache;
  std::unique_ptr<jRgNdxDataXi> xi;
  std::unique_ptr<Csr> csr;
  std::vector<Pair> pairs;
  size_t arcs = 0;

  Grid() {
    const std::string folder = std::string(VX_ROAD_MAPS) + "/grid/";
    jRgNdxIdentityData id;
    id.uniqueId = 123;
    id.version = 1;
    const std::string c = vxtest::ReadBytes(folder + "46.bin"), x = vxtest::ReadBytes(folder + "48.bin");
    VxIo::CBinStreamReadMemBuf cs(c.data(), unsigned(c.size()));
    cache.reset(jRgNdxCache::LoadNdxCache(cs, id));
    if (!cache) std::abort();
    xi = std::make_unique<jRgNdxDataXi>(*cache);
    VxIo::CBinStreamReadMemBuf xs(x.data(), unsigned(x.size()));
    jRgNdxLoaderParameters p;
    p.prefix = 1;
    if (!xi->load(xs, p, id, nullptr)) std::abort();
    // The arcs the no-jam search takes, weighed as it weighs them.
    c_graphdata_onndx_xi_speed_nojam g(*xi, *cache, jRgRouteParameters(), true, 0);
    std::vector<std::pair<unsigned, unsigned>> ends;
    std::vector<Arc> weights;
    const unsigned lanes = 2 * xi->getAmEdge();
    for (unsigned l = 1; l < lanes; ++l) {
      const uint32_t lw = g.lane_weight(l);
      for (bool on = g.turnloop_start(l); on; on = g.turnloop_next()) {
        const unsigned t = g.turnloop_cur_lane();
        if (g.turnloop_cur_noturn() || !g.isLaneOpen(t)) continue;
        const uint32_t tw = g.turnloop_weight();
        if (tw >= kUnusable) continue;
        ends.emplace_back(l, t);
        weights.push_back(Arc{lw + tw});
      }
    }
    arcs = ends.size();
    csr = std::make_unique<Csr>(boost::edges_are_sorted, ends.begin(), ends.end(), weights.begin(), lanes);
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
  const Csr& csr = *grid.csr;
  const unsigned n = grid.xi->getAmEdge();
  for (auto _ : state) {
    uint64_t found = 0;
    for (const Pair& p : grid.pairs) {
      std::vector<unsigned> pred(boost::num_vertices(csr));
      std::vector<uint32_t> dist(boost::num_vertices(csr));
      const unsigned source = unsigned(p.start) + n, target = unsigned(p.finish) + n;
      try {
        boost::dijkstra_shortest_paths_no_color_map(
            csr, source,
            boost::predecessor_map(pred.data())
                .distance_map(dist.data())
                .weight_map(boost::get(&Arc::weight, csr))
                .visitor(StopAtTarget(target)));
      } catch (const Reached&) {
      }
      found += dist[target];
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.pairs.size()));
  state.SetLabel("dijkstra_shortest_paths_no_color_map, stopped at the target");
}

}  // namespace

BENCHMARK(BM_PeerBglDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tdijkstra)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_Tdijkstra, BM_PeerBglDijkstra);
VX_BENCHMARK_MAIN_WITH_RATIOS()
