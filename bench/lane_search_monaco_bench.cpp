// The point-to-point lane search on the whole Monaco map: 1,000 seeded pairs
// of points a few metres off its roads, each placed on the road graph as the
// route maker places it (the nearest-edge search, 5 m, no heading, open
// edges only; outside the timing), searched by tdijkstra with the no-jam
// time model, against Boost Graph's dijkstra_shortest_paths_no_init on a
// compressed_sparse_row_graph of the same lanes and arcs (each arc the
// lane's weight plus the turn's) with the same end weights (the part of the
// start lane left, the finish lane's part up to the point), its path read
// back and cleaned by the same loop removal (bench/support/lane_end_peer.h),
// in one run. Goal: at most 1.0 x the peer per query.
//
// Both sides stop as our search does: once nothing lighter than the best
// finish found is left, so a lane settled after the first finish lane still
// counts. What that costs is shown by the peer stopped at the first finish
// lane it settles (the classic stop at the target, which can miss a
// cheaper finish through the other finish lane), timed beside it, and by
// both sides' counters of what they settle after that first finish lane.
// Pairs whose ends share an edge or lie on a junction (searched
// many-to-many by the route maker) are drawn again.
//
// Counters (per pair, counted once outside the timing): ours pushes a lane
// again on every lighter way in (no decrease-key) and drops the stale copies
// on pop; "settled" counts every item popped, "past target" those popped
// after the first finish lane, "turns weighed" the turn weights it read; the
// peer's "settled" counts lanes examined and "turns weighed" their out-arcs.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <random>
#include <string>
#include <vector>

#include "guidance/route_maker/route_maker.h"
#include "routing/search/lane_search.h"
#include "routing/snapping/nearest_edge.h"
#include "support/monaco_roads.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kPairs = 1000;

struct Pair {
  jRgPoint start, finish;
};

struct Monaco : vx_bench::MonacoRoads {
  Monaco() {
    if (!chart) return;
    std::mt19937 rng(105);
    while (pairs.size() < kPairs) {
      Pair p;
      if (Place(rng, p.start) && Place(rng, p.finish) && p.start.edge != p.finish.edge) pairs.push_back(p);
    }
  }

  // A point off a road placed as the route maker places it; false for a
  // point on a junction or off every road.
  bool Place(std::mt19937& rng, jRgPoint& out) {
    cGeoPoint at;
    if (!NearRoad(rng, at)) return false;
    jRouChartEdgeCacheRouGraph cache(*catalog, 0, 0);
    jRouMaker::c_snapped snapped;
    if (!jRouMaker::search_route_point(*chart, *graph->RouGraphInfo(), at, false, nullptr, vx_unit::c_angle(),
                                       graph->ReRouteDistInMap(), DBL_MAX, cache, nullptr, false, snapped) ||
        !snapped.junction.empty())
      return false;
    out = snapped.point;
    return true;
  }

  std::vector<Pair> pairs;
};

Monaco& Map() {
  static Monaco* m = new Monaco;
  return *m;
}

vx_bench::End EndOf(const jRgPoint& p) {
  vx_bench::End e;
  e.edge = unsigned(p.edge);
  e.position = p.position;
  e.directional = p.directional;
  e.heading = p.heading;
  return e;
}

// Our model, counting the turn weights it reads.
class CountingModel : public c_graphdata_onndx_xi_speed_nojam {
 public:
  using c_graphdata_onndx_xi_speed_nojam::c_graphdata_onndx_xi_speed_nojam;
  static uint64_t turns;
  uint32_t turnloop_weight() const {
    ++turns;
    return c_graphdata_onndx_xi_speed_nojam::turnloop_weight();
  }
  uint32_t word_weight(uint32_t word) const {
    ++turns;
    return c_graphdata_onndx_xi_speed_nojam::word_weight(word);
  }
};
uint64_t CountingModel::turns = 0;

// Our front, counting its pushes and pops, and the pops after the first
// pop of a finish lane (finishA, finishB).
class CountingFront : public t_front<c_front_on_priority_queue> {
 public:
  static uint64_t pushes, pops, past;
  static unsigned finishA, finishB;
  static bool reached;
  void push(const c_front_item& x) {
    ++pushes;
    t_front::push(x);
  }
  bool GetFrontItem(c_front_item& out) {
    const bool got = t_front::GetFrontItem(out);
    if (!got) return false;
    ++pops;
    past += reached;
    reached = reached || out.lane == finishA || out.lane == finishB;
    return true;
  }
};
uint64_t CountingFront::pushes = 0, CountingFront::pops = 0, CountingFront::past = 0;
unsigned CountingFront::finishA = 0, CountingFront::finishB = 0;
bool CountingFront::reached = false;

void BM_Tdijkstra(benchmark::State& state) {
  Monaco& m = Map();
  if (m.pairs.size() < kPairs) return state.SkipWithError("no Monaco road graph");
  jRgNdxDataXi& xi = m.lanes.xi();
  const int n = int(xi.getAmEdge());
  CountingFront::pushes = CountingFront::pops = CountingFront::past = CountingModel::turns = 0;
  for (const Pair& p : m.pairs) {
    CountingModel g(xi, *m.lanes.cache, jRgRouteParameters(), true, 0);
    CountingFront::finishA = unsigned(n + p.finish.edge);
    CountingFront::finishB = unsigned(n - p.finish.edge);
    CountingFront::reached = false;
    c_dijkstra_result_jmalloc res;
    tdijkstra<CountingFront>(g, res, p.start, p.finish);
  }
  const double pairs = double(m.pairs.size());
  state.counters["pushed/pair"] = double(CountingFront::pushes) / pairs;
  state.counters["settled/pair"] = double(CountingFront::pops) / pairs;
  state.counters["past target/pair"] = double(CountingFront::past) / pairs;
  state.counters["turns weighed/pair"] = double(CountingModel::turns) / pairs;
  uint64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const Pair& p : m.pairs) {
      c_graphdata_onndx_xi_speed_nojam g(xi, *m.lanes.cache, jRgRouteParameters(), true, 0);
      c_dijkstra_result_jmalloc res;
      tdijkstra<t_front<c_front_on_priority_queue>>(g, res, p.start, p.finish);
      found += res.count;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["path edges"] = double(found);
  state.SetItemsProcessed(state.iterations() * int64_t(m.pairs.size()));
  state.SetLabel(std::to_string(m.pairs.size()) + " pairs; " + std::to_string(2 * n) + " lanes, " +
                 std::to_string(m.lanes.arcs) + " arcs");
}

// The peer over every pair; its counters once, outside the timing.
void RunPeer(benchmark::State& state, bool stopAtFinish) {
  Monaco& m = Map();
  if (m.pairs.size() < kPairs) return state.SkipWithError("no Monaco road graph");
  vx_bench::PeerSearch search(boost::num_vertices(*m.lanes.csr));
  vx_bench::PeerCounts counts;
  vx_bench::PeerOptions counted;
  counted.stopAtFinish = stopAtFinish;
  counted.counts = &counts;
  for (const Pair& p : m.pairs) {
    vx_bench::PeerRoute(*m.peer, search, EndOf(p.start), EndOf(p.finish), counted);
    search.Reset();
  }
  const double pairs = double(m.pairs.size());
  state.counters["pushed/pair"] = double(counts.discovered) / pairs;
  state.counters["settled/pair"] = double(counts.examined) / pairs;
  state.counters["past target/pair"] = double(counts.examinedPast) / pairs;
  state.counters["turns weighed/pair"] = double(counts.arcs) / pairs;
  vx_bench::PeerOptions timed;
  timed.stopAtFinish = stopAtFinish;
  uint64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const Pair& p : m.pairs) {
      found += vx_bench::PeerRoute(*m.peer, search, EndOf(p.start), EndOf(p.finish), timed).size();
      search.Reset();
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["path edges"] = double(found);
  state.SetItemsProcessed(state.iterations() * int64_t(m.pairs.size()));
  state.SetLabel(stopAtFinish ? "dijkstra_shortest_paths_no_init, stopped at the first finish lane settled"
                              : "dijkstra_shortest_paths_no_init, stopped as ours (nothing lighter than the best finish left)");
}

void BM_PeerBglDijkstra(benchmark::State& state) { RunPeer(state, false); }
void BM_PeerBglDijkstraStoppedAtTarget(benchmark::State& state) { RunPeer(state, true); }

}  // namespace

BENCHMARK(BM_PeerBglDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerBglDijkstraStoppedAtTarget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tdijkstra)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_Tdijkstra, BM_PeerBglDijkstra);
VX_PEER_RATIO(BM_Tdijkstra, BM_PeerBglDijkstraStoppedAtTarget);
VX_BENCHMARK_MAIN_WITH_RATIOS()
