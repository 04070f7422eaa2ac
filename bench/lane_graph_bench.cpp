// The lane graph of the 500 x 500 street grid (about a million lanes): a
// walk over every turn of every lane, and making the index from another
// one, against Boost Graph's compressed_sparse_row_graph walking and
// building the same turn list. The built graph holds what our turn records
// hold besides the target (class, no-turn flag and weight, as edge
// properties handed over ready; ours works the weights out from the
// speeds). The grid's map is made by our writer on the first run (about a
// minute; no part of the build).
#include <benchmark/benchmark.h>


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

void BM_PeerCsrBuild(benchmark::State& state) {
  const Grid& g = TheGrid();
  for (auto _ : state) {
    CsrWithTurns csr(boost::edges_are_sorted, g.turns.begin(), g.turns.end(), g.props.begin(), g.lanes);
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
