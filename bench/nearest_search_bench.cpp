// The one-to-many search on the tests' 40 × 40 street grid: from each of 20
// random sources a route to 50 random targets (each at the start of its
// edge) by dijkstra_1nn_xi, the fastest route without jams (the no-jam cost
// model), against Boost Graph's dijkstra_shortest_paths_no_color_map (here
// faster than its form with a colour map) from the same source lane on a
// compressed_sparse_row_graph of the same lanes and arc weights (each arc:
// the lane's weight plus the turn's), in one run. Goal: at most 1.0 × the
// peer.
// What each side does per source:
// - ours: sets up its predecessor table, front and target map, settles
//   lanes; a target edge is reached on either of its lanes (the lane
//   against it then travelled to the target); once every target edge is
//   reached it pushes nothing heavier than the heaviest best and stops at
//   the first item beyond it; then reads 50 paths back, removes their loops
//   and fills and times their edge records;
// - the peer: sets every lane's distance and predecessor (its maps are
//   allocated once), settles lanes with a visitor that keeps each target
//   edge's best by the same rule and ends the search (the way Boost Graph
//   offers) at the first lane examined beyond the heaviest best once every
//   target edge is reached; then reads the 50 paths back from its
//   predecessor map.
// The loop removal and the records have no counterpart in the peer. Loop
// removal is the product's rule for every route (a turn or a short fast
// edge that cuts a detour the weights chose), work the peer cannot do, so
// a third row gives ours without it: the whole, less the time of the same
// loop removal run again, in the same iteration, on the routes it gave
// (through a memo of its own per source, told the routes first, as the
// search's is; the routes it cut a little are a few of the thousand, and
// nothing is cut again).
// The goal is judged on the whole.
#include <benchmark/benchmark.h>

#include <chrono>

#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "routing/search/lane_search.h"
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

// Ours less its loop removal: each route's raw path rebuilt from its
// records (finish first, negated edges) and its loops removed again, that
// time taken off the whole.
void BM_Dijkstra1nnXiLessLoopRemoval(benchmark::State& state) {
  vx_bench::LaneGrid& grid = vx_bench::TheLaneGrid();
  const jRgRouteParameters params;
  const unsigned entries = predecessor_count(grid.xi().getAmEdge());
  std::vector<std::vector<int>> raw(kTargets);
  typedef std::chrono::steady_clock Clock;
  for (auto _ : state) {
    uint64_t records = 0;
    Clock::duration whole{}, removal{};
    for (const Query& q : Queries()) {
      const Clock::time_point t0 = Clock::now();
      const vx_vector<jDijRes> routes = dijkstra_1nn_xi(*grid.ndx, static_cast<const jRgJamData*>(nullptr),
                                                        q.source, kTargets, q.targets.data(), params, true);
      const Clock::time_point t1 = Clock::now();
      whole += t1 - t0;
      c_graphdata_onndx_xi_speed_nojam g(grid.xi(), *grid.cache, params, true, 0);
      // Told the paths first, as the search tells its memo.
      c_successor_memo memo(entries);
      for (unsigned i = 0; i < kTargets; ++i) {
        raw[i].clear();
        for (const jRouResData& r : routes[i].edges) raw[i].push_back(-r.edge);
        memo.keep_path(g, raw[i].data(), int(raw[i].size()));
      }
      for (unsigned i = 0; i < kTargets; ++i) {
        jRgPoint finish = q.targets[i];
        finish.directional = 0;
        records += unsigned(s_remove_loops(g, raw[i].data(), int(raw[i].size()), &finish, &memo));
      }
      removal += Clock::now() - t1;
    }
    benchmark::DoNotOptimize(records);
    state.SetIterationTime(std::chrono::duration<double>(whole - removal).count());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Queries().size()));
  state.SetLabel("less its loop removal");
}

// The targets of one query as the peer keeps them: each edge's best
// weight and lane, and for each target lane the slot of its edge.
struct TargetBests {
  struct Edge {
    uint32_t bestWeight = 0xFFFFFFFF;
    unsigned bestLane = 0;
  };
  std::vector<Edge> edges;
  std::vector<int> slotOfLane;  // -1: not a target lane
  size_t unreached = 0;
  uint64_t bound = 0xFFFFFFFF;
};

struct AllTargetsSettled {};

// Keeps each target edge's best as lanes are settled: the lane along it
// reaches the target at its entry, the lane against it after its whole
// weight. Once every edge has a best, the search ends at the first lane
// heavier than the heaviest best.
class StopBeyondTheTargets : public boost::default_dijkstra_visitor {
 public:
  StopBeyondTheTargets(TargetBests& t, const uint32_t* dist, const uint32_t* againstWeight, unsigned n)
      : m_t(&t), m_dist(dist), m_against(againstWeight), m_n(n) {}
  template <class V, class G>
  void examine_vertex(V v, const G&) const {
    const uint64_t d = m_dist[v];
    if (d > m_t->bound) throw AllTargetsSettled();
    const int slot = m_t->slotOfLane[v];
    if (slot < 0) return;
    TargetBests::Edge& e = m_t->edges[size_t(slot)];
    const uint64_t cand = d + (v > m_n ? 0 : m_against[v]);
    if (cand >= e.bestWeight) return;
    if (e.bestLane == 0) --m_t->unreached;
    e.bestLane = unsigned(v);
    e.bestWeight = uint32_t(cand);
    if (m_t->unreached != 0) return;
    m_t->bound = 0;
    for (const TargetBests::Edge& x : m_t->edges) m_t->bound = std::max<uint64_t>(m_t->bound, x.bestWeight);
  }

 private:
  TargetBests* m_t;
  const uint32_t* m_dist;
  const uint32_t* m_against;
  unsigned m_n;
};

void BM_PeerBglDijkstra(benchmark::State& state) {
  vx_bench::LaneGrid& grid = vx_bench::TheLaneGrid();
  const vx_bench::LaneCsr& csr = *grid.csr;
  const unsigned n = grid.xi().getAmEdge();
  // The peer's graph besides the arcs: each lane's weight, for a target on
  // the lane against its edge.
  std::vector<uint32_t> laneWeight(boost::num_vertices(csr), 0);
  {
    c_graphdata_onndx_xi_speed_nojam g(grid.xi(), *grid.cache, jRgRouteParameters(), true, 0);
    for (unsigned l = 1; l < 2 * n; ++l) laneWeight[l] = g.lane_weight(l);
  }
  // Allocated once: the search itself sets every lane's entries.
  std::vector<unsigned> pred(boost::num_vertices(csr));
  std::vector<uint32_t> dist(boost::num_vertices(csr));
  TargetBests t;
  t.slotOfLane.assign(boost::num_vertices(csr), -1);
  std::vector<int> slotOfEdge(n, -1);
  std::vector<unsigned> path;
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const Query& q : Queries()) {
      t.edges.clear();
      for (const jRgPoint& p : q.targets) {
        if (slotOfEdge[unsigned(p.edge)] >= 0) continue;
        slotOfEdge[unsigned(p.edge)] = int(t.edges.size());
        t.slotOfLane[n + unsigned(p.edge)] = t.slotOfLane[n - unsigned(p.edge)] = int(t.edges.size());
        t.edges.emplace_back();
      }
      t.unreached = t.edges.size();
      t.bound = 0xFFFFFFFF;
      const unsigned source = unsigned(q.source.edge) + n;
      try {
        boost::dijkstra_shortest_paths_no_color_map(csr, source,
                                       boost::predecessor_map(pred.data())
                                           .distance_map(dist.data())
                                           .weight_map(boost::get(&vx_bench::LaneArc::weight, csr))
                                           .visitor(StopBeyondTheTargets(t, dist.data(), laneWeight.data(), n)));
      } catch (const AllTargetsSettled&) {
      }
      // Each target edge's path, from its best lane back to the source.
      for (const TargetBests::Edge& e : t.edges) {
        path.clear();
        if (e.bestLane != 0)
          for (unsigned v = e.bestLane;; v = pred[v]) {
            path.push_back(v);
            if (v == source) break;
          }
        sum += path.size();
      }
      for (const jRgPoint& p : q.targets) {
        slotOfEdge[unsigned(p.edge)] = -1;
        t.slotOfLane[n + unsigned(p.edge)] = t.slotOfLane[n - unsigned(p.edge)] = -1;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Queries().size()));
  state.SetLabel("dijkstra_shortest_paths_no_color_map, stopped beyond the targets, 50 paths read back");
}

}  // namespace

BENCHMARK(BM_PeerBglDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dijkstra1nnXi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dijkstra1nnXiLessLoopRemoval)->Unit(benchmark::kMillisecond)->UseManualTime();
VX_PEER_RATIO(BM_Dijkstra1nnXi, BM_PeerBglDijkstra);
// Manual time names its runs with a suffix of its own.
static vx_bench::RatioPair lessLoopRemoval("BM_Dijkstra1nnXiLessLoopRemoval/manual_time", "BM_PeerBglDijkstra");
VX_BENCHMARK_MAIN_WITH_RATIOS()
