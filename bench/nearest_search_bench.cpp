// The one-to-many search on the tests' 40 × 40 street grid: from each of 20
// random sources a route to 50 random targets (each at the start of its
// edge) by dijkstra_1nn_xi, the fastest route without jams (the no-jam cost
// model), against Boost Graph's dijkstra_shortest_paths_no_color_map (here
// faster than its form with a colour map) from the same source lane on a
// compressed_sparse_row_graph of the same lanes and arc weights (each arc:
// the lane's weight plus the turn's), in one run. Goal: at most 1.0 × the
// peer. The peer is built on its own, at -O3 (its fastest: at -O2 it runs
// 4-10 % slower, by where its loops happen to lie); ours as the product
// builds it, whose searches' entry points are built at -O3 too.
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
// a third row gives ours without it: the whole, less the time of the
// search's own loop removal run again, in the same iteration, as the search
// runs it: from each source's routes a predecessor table is rebuilt (each
// route's lanes from its start, a lane keeping the first predecessor it is
// given: the routes the search read back from its table, nearly all of
// which it left uncut, give that table's chains again; the few it cut are
// not cut again), the paths read back from it to the routes' finish lanes,
// and then, timed, a memo of its own made, told every chain (keep_chain),
// each path asked whether any window of it may be cut (may_change) and, if
// so, cut knowing the windows (s_remove_chain_loops), the memo given back.
// The row's counter removal_ms is that time, in ms an iteration.
// The goal is judged on the whole.
#include <benchmark/benchmark.h>

#include <chrono>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "routing/search/lane_search.h"
#include "routing/search/search_entry.h"
#include "support/lane_grid.h"
#include "support/stopped_bgl_search.h"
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

// The search's cost model under a name of the bench's own, for the loop
// removal the row runs again: instantiated here for it (this file is built
// at -O3, as the search's entry points are), that code never stands in for
// the search's own (the linker keeps one copy of each instantiation, the
// first it meets).
struct RemovalModel : c_graphdata_onndx_xi_speed_nojam {
  using c_graphdata_onndx_xi_speed_nojam::c_graphdata_onndx_xi_speed_nojam;
};

// The predecessor table of one source's routes (each finish first, as
// the search's records are), rebuilt: from each route's first lane, marked
// a start, every lane not yet in the table is given the one before it on
// the route, so every entry leads to one given before it (no chain closes
// on itself). Each route's finish lane, 0 for a route of no edge.
template <class G>
void RebuildTable(G& g, const vx_vector<jDijRes>& routes, std::vector<jInt3>& table, std::vector<unsigned>& finishes) {
  std::fill(table.begin(), table.end(), jInt3{{0, 0, 0}});
  for (size_t i = 0; i < finishes.size(); ++i) {
    const jRouResData* r = routes[i].edges.p_arr();
    const size_t n = routes[i].edges.size();
    finishes[i] = n ? g.edge2lane(r[0].edge) : 0;
    uint32_t before = kStartLane;
    for (size_t k = n; k-- > 0;) {
      const unsigned lane = g.edge2lane(r[k].edge);
      if (table[lane].empty()) table[lane].set(before);
      before = lane;
    }
  }
}

// Ours less its loop removal (see the header): that time taken off the
// whole.
void BM_Dijkstra1nnXiLessLoopRemoval(benchmark::State& state) {
  vx_bench::LaneGrid& grid = vx_bench::TheLaneGrid();
  const jRgRouteParameters params;
  const unsigned L0 = grid.xi().getAmEdge(), entries = predecessor_count(L0);
  std::vector<jInt3> table(entries);
  std::vector<unsigned> finishes(kTargets);
  std::vector<c_dijkstra_result_jmalloc> raw(kTargets);
  typedef std::chrono::steady_clock Clock;
  Clock::duration removed{};
  for (auto _ : state) {
    uint64_t records = 0;
    Clock::duration whole{}, removal{};
    for (const Query& q : Queries()) {
      const Clock::time_point t0 = Clock::now();
      const vx_vector<jDijRes> routes = dijkstra_1nn_xi(*grid.ndx, static_cast<const jRgJamData*>(nullptr),
                                                        q.source, kTargets, q.targets.data(), params, true);
      whole += Clock::now() - t0;
      RemovalModel g(grid.xi(), *grid.cache, params, true, 0);
      RebuildTable(g, routes, table, finishes);
      for (unsigned i = 0; i < kTargets; ++i) read_back_chain(table.data(), L0, finishes[i], raw[i]);
      const Clock::time_point t1 = Clock::now();
      {
        c_successor_memo memo(entries);
        for (unsigned f : finishes) memo.keep_chain(g, table.data(), f);
        for (unsigned i = 0; i < kTargets; ++i) {
          c_dijkstra_result_jmalloc& path = raw[i];
          if (!memo.may_change(g, path.items, int(path.count))) continue;
          jRgPoint finish = q.targets[i];
          finish.directional = 0;
          records += unsigned(s_remove_chain_loops(g, path.items, int(path.count), &finish, memo));
        }
      }
      removal += Clock::now() - t1;
    }
    benchmark::DoNotOptimize(records);
    state.SetIterationTime(std::chrono::duration<double>(whole - removal).count());
    removed += removal;
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Queries().size()));
  // The time taken off, in ms an iteration.
  state.counters["removal_ms"] = 1e3 * std::chrono::duration<double>(removed).count() / double(state.iterations());
  state.SetLabel("less its loop removal");
}

void BM_PeerBglDijkstra(benchmark::State& state) {
  vx_bench::LaneGrid& grid = vx_bench::TheLaneGrid();
  const unsigned n = grid.xi().getAmEdge();
  // The peer's graph besides the arcs: each lane's weight, for a target on
  // the lane against its edge.
  std::vector<uint32_t> laneWeight(boost::num_vertices(*grid.csr), 0);
  {
    c_graphdata_onndx_xi_speed_nojam g(grid.xi(), *grid.cache, jRgRouteParameters(), true, 0);
    for (unsigned l = 1; l < 2 * n; ++l) laneWeight[l] = g.lane_weight(l);
  }
  std::vector<vx_bench::StoppedSearchQuery> queries;
  for (const Query& q : Queries()) {
    queries.push_back({unsigned(q.source.edge) + n, {}});
    for (const jRgPoint& p : q.targets) queries.back().targetEdges.push_back(unsigned(p.edge));
  }
  vx_bench::StoppedBglSearch peer(*grid.csr, std::move(laneWeight), n);
  for (auto _ : state) benchmark::DoNotOptimize(peer.Run(queries));
  state.SetItemsProcessed(state.iterations() * int64_t(Queries().size()));
  state.SetLabel("dijkstra_shortest_paths_no_color_map, stopped beyond the targets, 50 paths read back");
}

}  // namespace

BENCHMARK(BM_PeerBglDijkstra)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Dijkstra1nnXi)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Dijkstra1nnXiLessLoopRemoval)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);
VX_PEER_RATIO(BM_Dijkstra1nnXi, BM_PeerBglDijkstra);
// Manual time names its runs with a suffix of its own.
static vx_bench::RatioPair lessLoopRemoval("BM_Dijkstra1nnXiLessLoopRemoval/manual_time", "BM_PeerBglDijkstra");
VX_BENCHMARK_MAIN_WITH_RATIOS()
