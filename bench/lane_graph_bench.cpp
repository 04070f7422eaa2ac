// The lane graph of the 500 x 500 street grid (about a million lanes): a
// walk over every turn of every lane, and making the index from another
// one, against Boost Graph's compressed_sparse_row_graph walking and
// building the same turn list. The built graph holds what our turn records
// hold besides the target: class and no-turn flag handed over ready (ours
// copies them from the source's records), and the weight, which the peer
// works out from the same cache speeds, edge lengths and turn length as
// ours does. The grid's map is made by our writer on the first run (about
// a minute; no part of the build).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "routing/index/lane_graph.h"
#include "support/file_bytes.h"
#include "support/peer_ratio.h"
#include "support/road_grid.h"

namespace {

typedef boost::compressed_sparse_row_graph<boost::directedS> Csr;
// A turn's record besides its target.
struct TurnProps {
  uint8_t classAndNoTurn;
  uint8_t weight;
};
typedef boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, TurnProps> CsrWithTurns;

struct Grid {
  std::unique_ptr<jRgNdxCache> cache;
  std::unique_ptr<jRgNdxXi> index;
  std::vector<std::pair<unsigned, unsigned>> turns;  // (lane, target), sorted by lane
  std::vector<TurnProps> props;                      // beside turns
  std::vector<uint32_t> firstTurn;                   // per lane into turns, and the end
  unsigned lanes = 0;

  Grid() {
    const std::string& kFolder = vx_bench::RoadGridFolder();
    jRgNdxIdentityData id;
    id.uniqueId = 124;
    id.version = 1;
    const std::string cacheBytes = vxtest::ReadBytes(kFolder + "/46.bin"), xi = vxtest::ReadBytes(kFolder + "/48.bin");
    VxIo::CBinStreamReadMemBuf c(cacheBytes.data(), unsigned(cacheBytes.size()));
    cache.reset(jRgNdxCache::LoadNdxCache(c, id));
    if (!cache) std::abort();
    index = std::make_unique<jRgNdxXi>(*cache);
    jRgNdxLoaderParameters prefix;
    prefix.prefix = 1;
    VxIo::CBinStreamReadMemBuf x(xi.data(), unsigned(xi.size()));
    if (!index->load(x, prefix, id, nullptr)) std::abort();
    lanes = 2 * index->getAmEdge();
    jRgNdxDataXi& data = index->data();
    for (unsigned l = 0; l < lanes; ++l)
      for (bool more = data.turnloop_start(l, false); more; more = data.turnloop_next()) {
        turns.emplace_back(l, data.turnloop_cur_lane());
        const unsigned classAndNoTurn = data.turnloop_cur_class() | (data.turnloop_cur_noturn() ? 4 : 0);
        props.push_back(TurnProps{uint8_t(classAndNoTurn), uint8_t(data.turnloop_cur_weight())});
      }
    firstTurn.assign(lanes + 1, 0);
    for (const auto& t : turns) ++firstTurn[t.first + 1];
    for (unsigned l = 0; l < lanes; ++l) firstTurn[l + 1] += firstTurn[l];
  }
};

Grid& TheGrid() {
  static Grid g;
  return g;
}

void BM_TurnWalk(benchmark::State& state) {
  jRgNdxDataXi& data = TheGrid().index->data();
  const unsigned lanes = TheGrid().lanes;
  for (auto _ : state) {
    uint64_t sum = 0;
    for (unsigned l = 0; l < lanes; ++l)
      for (bool more = data.turnloop_start(l, false); more; more = data.turnloop_next())
        sum += data.turnloop_cur_lane();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(TheGrid().turns.size()));
}

void BM_PeerCsrWalk(benchmark::State& state) {
  const Grid& g = TheGrid();
  Csr csr(boost::edges_are_sorted, g.turns.begin(), g.turns.end(), g.lanes);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (Csr::vertex_descriptor v = 0; v < g.lanes; ++v)
      for (auto [e, end] = boost::out_edges(v, csr); e != end; ++e) sum += boost::target(*e, csr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(g.turns.size()));
  state.SetLabel("out_edges of compressed_sparse_row_graph");
}

void BM_Make(benchmark::State& state) {
  Grid& g = TheGrid();
  for (auto _ : state) {
    jRgNdxDataXi made(*g.cache);
    jRgNdxDataXiMakerCommon maker(*g.index, *g.cache);
    if (!made.make(maker)) state.SkipWithError("make failed");
    benchmark::DoNotOptimize(made.getLnkTot());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(g.turns.size()));
}

// The peer's turn weights: a lane's slowest and fastest of itself and its
// targets, its edge's length and the turn length give the straight-on
// weight and the others', written plainly from the rule with the cache's
// speeds read where they lie.
void PeerWeights(const Grid& g, std::vector<TurnProps>& props) {
  const jRgNdxCache& cache = *g.cache;
  const jRgNdxDataXi& data = g.index->data();
  const int n = int(data.getAmEdge());
  const uint64_t turnLength = cache.getTurnLength();
  for (unsigned l = 0; l < g.lanes; ++l) {
    const uint32_t first = g.firstTurn[l], end = g.firstTurn[l + 1];
    if (first == end) continue;
    const int e = int(l) - n;
    const uint32_t s = cache.getEdgeSpeed(e);
    uint32_t lo = s, hi = s;
    for (uint32_t t = first; t < end; ++t) {
      const uint32_t speed = cache.getEdgeSpeed(int(g.turns[t].second) - n);
      lo = std::min(lo, speed);
      hi = std::max(hi, speed);
    }
    const uint64_t length = data.getEdgeLength(unsigned(e < 0 ? -e : e));
    uint64_t f = s > lo ? lo * 64 / s : 64;
    if (turnLength > length) f = length * f / turnLength;
    for (uint32_t t = first; t < end; ++t) {
      uint32_t w = (props[t].classAndNoTurn & 3) == 0 ? uint32_t(f & 0xFF) : 64;
      if (s != 0 && s < hi) w = std::min<uint32_t>(255, hi * w / s);
      props[t].weight = uint8_t(w);
    }
  }
}

void BM_PeerCsrBuild(benchmark::State& state) {
  const Grid& g = TheGrid();
  std::vector<TurnProps> props = g.props;
  for (auto& p : props) p.weight = 0;
  PeerWeights(g, props);
  for (size_t t = 0; t < props.size(); ++t)
    if (props[t].weight != g.props[t].weight) {
      state.SkipWithError("the peer's weights differ from the index's");
      return;
    }
  for (auto _ : state) {
    PeerWeights(g, props);
    CsrWithTurns csr(boost::edges_are_sorted, g.turns.begin(), g.turns.end(), props.begin(), g.lanes);
    benchmark::DoNotOptimize(boost::num_edges(csr));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(g.turns.size()));
  state.SetLabel("compressed_sparse_row_graph from the sorted turn list and its records");
}

}  // namespace

BENCHMARK(BM_PeerCsrWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerCsrBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Make)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_TurnWalk, BM_PeerCsrWalk);
VX_PEER_RATIO(BM_Make, BM_PeerCsrBuild);
VX_BENCHMARK_MAIN_WITH_RATIOS()
