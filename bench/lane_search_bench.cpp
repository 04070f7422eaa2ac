// The point-to-point lane search on the tests' 40 × 40 street grid: 1,000
// random pairs by tdijkstra with the no-jam cost model, against Boost
// Graph's dijkstra_shortest_paths_no_color_map on a compressed_sparse_row_graph
// of the same lanes and arc weights (each arc: the lane's weight plus the
// turn's), in one run; and against its _no_init form, which leaves the
// setting up of its maps to the caller (done once, and after each pair only
// the lanes it discovered set back), whichever is faster being the peer at
// its best. Goal: at most 1.0 × the peer.
// What each side does per pair:
// - ours: a new cost adaptor per pair, as the engine's search entry points
//   make one per search (so its predecessor table is allocated and cleared
//   for each pair), sets up its front, pushes the start lane's
//   turns, settles lanes until an item heavier than the best finish comes
//   off the front (so it also pops the items as light as the finish), reads
//   the path back from its table and removes its loops;
// - the peer: sets every lane's distance and predecessor (its maps are
//   allocated once; the _no_init form instead sets back the lanes it
//   discovered, listed by its visitor), settles lanes until the target lane
//   is examined (a visitor ends the search there, the way Boost Graph
//   offers), then reads the path back from its predecessor map into a list
//   reused across pairs.
// Only the loop removal has no counterpart in the peer. Each side also
// counts its front's work once, outside the timing: ours pushes a lane
// again whenever a settled lane turns into it (no decrease-key) and drops
// the stale copies on pop; the peer pushes a lane once and moves it up on
// a lighter arc.
#include <benchmark/benchmark.h>

#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <functional>
#include <limits>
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

// Our front, counting what the search asks of it.
class CountingFront : public t_front<c_front_on_priority_queue> {
 public:
  static uint64_t pushes, pops;
  void push(const c_front_item& x) {
    ++pushes;
    t_front::push(x);
  }
  bool GetFrontItem(c_front_item& out) {
    const bool got = t_front::GetFrontItem(out);
    pops += got;
    return got;
  }
};
uint64_t CountingFront::pushes = 0, CountingFront::pops = 0;

void BM_Tdijkstra(benchmark::State& state) {
  Grid& grid = TheGrid();
  CountingFront::pushes = CountingFront::pops = 0;
  for (const Pair& p : grid.pairs) {
    c_graphdata_onndx_xi_speed_nojam g(*grid.xi, *grid.cache, jRgRouteParameters(), true, 0);
    c_dijkstra_result_jmalloc res;
    tdijkstra<CountingFront>(g, res, AtStart(p.start), AtStart(p.finish));
  }
  state.counters["pushed/pair"] = double(CountingFront::pushes) / double(grid.pairs.size());
  state.counters["popped/pair"] = double(CountingFront::pops) / double(grid.pairs.size());
  for (auto _ : state) {
    uint64_t found = 0;
    for (const Pair& p : grid.pairs) {
      c_graphdata_onndx_xi_speed_nojam g(*grid.xi, *grid.cache, jRgRouteParameters(), true, 0);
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

// Counts the peer's work on its front: lanes pushed (discovered), moved up
// (relaxed again) and popped (examined).
class CountingStop : public StopAtTarget {
 public:
  struct Counts {
    uint64_t discovered = 0, relaxed = 0, examined = 0;
  };
  CountingStop(unsigned target, Counts& counts) : StopAtTarget(target), m_counts(&counts) {}
  template <class V, class G>
  void discover_vertex(V, const G&) const {
    ++m_counts->discovered;
  }
  template <class E, class G>
  void edge_relaxed(E, const G&) const {
    ++m_counts->relaxed;
  }
  template <class V, class G>
  void examine_vertex(V v, const G& g) const {
    ++m_counts->examined;
    StopAtTarget::examine_vertex(v, g);
  }

 private:
  Counts* m_counts;
};

// The peer's path, target first, as ours reads it, into a list reused
// across pairs; the source is its own predecessor, and an unreached target
// is too. Returns its length.
size_t ReadPath(const std::vector<unsigned>& pred, unsigned source, unsigned target, std::vector<unsigned>& path) {
  path.clear();
  if (pred[target] != target || target == source)
    for (unsigned v = target;; v = pred[v]) {
      path.push_back(v);
      if (v == source) break;
    }
  return path.size();
}

void BM_PeerBglDijkstra(benchmark::State& state) {
  Grid& grid = TheGrid();
  const vx_bench::LaneCsr& csr = *grid.csr;
  const unsigned n = grid.xi->getAmEdge();
  // Allocated once: the search itself sets every lane's entries.
  std::vector<unsigned> pred(boost::num_vertices(csr));
  std::vector<uint32_t> dist(boost::num_vertices(csr));
  std::vector<unsigned> path;
  CountingStop::Counts counts;
  for (const Pair& p : grid.pairs) {
    const unsigned source = unsigned(p.start) + n, target = unsigned(p.finish) + n;
    try {
      boost::dijkstra_shortest_paths_no_color_map(csr, source,
                                                  boost::predecessor_map(pred.data())
                                                      .distance_map(dist.data())
                                                      .weight_map(boost::get(&vx_bench::LaneArc::weight, csr))
                                                      .visitor(CountingStop(target, counts)));
    } catch (const Reached&) {
    }
  }
  const double pairs = double(grid.pairs.size());
  state.counters["pushed/pair"] = double(counts.discovered) / pairs;
  state.counters["moved up/pair"] = double(counts.relaxed - counts.discovered + grid.pairs.size()) / pairs;
  state.counters["popped/pair"] = double(counts.examined) / pairs;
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
      found += ReadPath(pred, source, target, path);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.pairs.size()));
  state.SetLabel("dijkstra_shortest_paths_no_color_map, stopped at the target, path read back");
}

// Ends the search at the target like StopAtTarget and lists the lanes it
// discovers (the source first), the only ones whose entries it set.
class StopAtTargetListing : public StopAtTarget {
 public:
  StopAtTargetListing(unsigned target, std::vector<unsigned>& reached) : StopAtTarget(target), m_reached(&reached) {}
  template <class V, class G>
  void discover_vertex(V v, const G&) const {
    m_reached->push_back(unsigned(v));
  }

 private:
  std::vector<unsigned>* m_reached;
};

// The peer's other form: its maps are set up once, each search starts from
// them as they are, and afterwards only the lanes it discovered are set
// back (so it, too, costs what it visits rather than the whole graph).
void BM_PeerBglDijkstraNoInit(benchmark::State& state) {
  Grid& grid = TheGrid();
  const vx_bench::LaneCsr& csr = *grid.csr;
  const unsigned n = grid.xi->getAmEdge();
  const size_t lanes = boost::num_vertices(csr);
  const uint32_t infinity = std::numeric_limits<uint32_t>::max();
  std::vector<unsigned> pred(lanes);
  std::vector<uint32_t> dist(lanes, infinity);
  for (size_t v = 0; v < lanes; ++v) pred[v] = unsigned(v);
  std::vector<unsigned> path, reached;
  for (auto _ : state) {
    uint64_t found = 0;
    for (const Pair& p : grid.pairs) {
      const unsigned source = unsigned(p.start) + n, target = unsigned(p.finish) + n;
      reached.clear();
      dist[source] = 0;
      try {
        boost::dijkstra_shortest_paths_no_color_map_no_init(
            csr, source, pred.data(), dist.data(), boost::get(&vx_bench::LaneArc::weight, csr),
            boost::get(boost::vertex_index, csr), std::less<uint32_t>(), boost::closed_plus<uint32_t>(infinity),
            infinity, uint32_t(0), StopAtTargetListing(target, reached));
      } catch (const Reached&) {
      }
      found += ReadPath(pred, source, target, path);
      for (const unsigned v : reached) {
        dist[v] = infinity;
        pred[v] = v;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.pairs.size()));
  state.SetLabel("dijkstra_shortest_paths_no_color_map_no_init, reached lanes reset, stopped at the target, path read back");
}

}  // namespace

BENCHMARK(BM_PeerBglDijkstra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerBglDijkstraNoInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tdijkstra)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_Tdijkstra, BM_PeerBglDijkstra);
VX_PEER_RATIO(BM_Tdijkstra, BM_PeerBglDijkstraNoInit);
VX_BENCHMARK_MAIN_WITH_RATIOS()
