// The one-to-many search on the tests' 40 × 40 street grid: from each of 20
// random sources a route to 50 random targets by dijkstra_1nn_xi (the
// fastest route without jams: the no-jam cost model, records and times
// included), against Boost Graph's dijkstra_shortest_paths from the same
// source lane over the whole graph in one run (the same lanes and arc
// weights). Goal: at most 1.0 × the peer. The work differs: ours prunes
// only once every target edge is reached, then reads back 50 paths,
// removes their loops and times their records; the peer settles every
// lane and gives distances and predecessors only.
#include <benchmark/benchmark.h>

#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <random>
#include <string>
#include <vector>

#include "routing/search/search_entry.h"
#include "support/lane_grid.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kTargets = 50;

struct Query {
  jRgPoint source;
  std::vector<jRgPoint> targets;
};

// Directional points at the start of their edges, heading along.
jRgPoint AtStart(int edge) {
  jRgPoint p;
  p.edge = edge;
  p.directional = 1;
  p.heading = 1;
  return p;
}

const std::vector<Query>& Queries() {
  static const std::vector<Query> queries = [] {
    vx_bench::LaneGrid& grid = vx_bench::TheLaneGrid();
    const unsigned n = grid.xi().getAmEdge();
    std::mt19937 rng(70);
    auto open = [&](int e) { return grid.cache->isEdgeOpen(e); };
    std::vector<Query> out;
    while (out.size() < 20) {
      const int s = 1 + int(rng() % (n - 1));
      if (!open(s)) continue;
      Query q{AtStart(s), {}};
      while (q.targets.size() < kTargets) {
        const int t = 1 + int(rng() % (n - 1));
        if (t != s && open(t)) q.targets.push_back(AtStart(t));
      }
      out.push_back(q);
    }
    return out;
  }();
  return queries;
}

void BM_Dijkstra1nnXi(benchmark::State& state) {
  vx_bench::LaneGrid& grid = vx_bench::TheLaneGrid();
  const jRgRouteParameters params;
  for (auto _ : state) {
    uint64_t records = 0;
    for (const Query& q : Queries()) {
      const vx_vector<jDijRes> routes = dijkstra_1nn_xi(*grid.ndx, static_cast<const jRgJamData*>(nullptr),
                                                        q.source, kTargets, q.targets.data(), params, true);
      for (const jDijRes& r : routes) records += r.edges.size();
    }
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Queries().size()));
  state.SetLabel(std::to_string(2 * grid.xi().getAmEdge()) + " lanes, " + std::to_string(grid.arcs) + " arcs, " +
                 std::to_string(kTargets) + " targets");
}

void BM_PeerBglDijkstraWholeGraph(benchmark::State& state) {
  vx_bench::LaneGrid& grid = vx_bench::TheLaneGrid();
  const vx_bench::LaneCsr& csr = *grid.csr;
  const unsigned n = grid.xi().getAmEdge();
  // Allocated once: the search itself sets every lane's entries.
  std::vector<unsigned> pred(boost::num_vertices(csr));
  std::vector<uint32_t> dist(boost::num_vertices(csr));
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const Query& q : Queries()) {
      boost::dijkstra_shortest_paths(csr, unsigned(q.source.edge) + n,
                                     boost::predecessor_map(pred.data())
                                         .distance_map(dist.data())
                                         .weight_map(boost::get(&vx_bench::LaneArc::weight, csr)));
      for (const jRgPoint& t : q.targets) sum += dist[unsigned(t.edge) + n];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Queries().size()));
  state.SetLabel("dijkstra_shortest_paths over the whole graph");
}

}  // namespace

BENCHMARK(BM_PeerBglDijkstraWholeGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dijkstra1nnXi)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_Dijkstra1nnXi, BM_PeerBglDijkstraWholeGraph);
VX_BENCHMARK_MAIN_WITH_RATIOS()
