// The lane graph of the 500 x 500 street grid (about a million lanes): a
// walk over every turn of every lane, and making the index from another
// one, against Boost Graph's compressed_sparse_row_graph walking and
// building the same turn list. The walk is timed twice: with a cursor held
// by the walk (jRgNdxXiTurnCursor, over the index's lane count), and with
// the index's own cursor, whose state lives in the index (as the searches
// walk through jRgNdxBase; their hottest loops read the turn words in place);
// before it is timed, the caller's cursor must offer every lane's turns as
// the peer's turn list has them, in order, or the run fails.
// The peer is at its best with 32-bit vertex and edge indices: the same
// bytes a turn and a lane as ours (its default std::size_t indices double
// them, and walk about 1.4 times slower). The built graph holds what our turn records hold besides the target: class
// and no-turn flag handed over ready (ours copies them from the source's
// records), and the weight, which the peer works out from the same cache
// speeds, edge lengths and turn length as ours does.
//
// Both sides run in the same conditions: each run builds its own data
// outside the timed loop (our index loaded from the file's bytes, the
// peer's graph from the turn list), walks it once untimed, and the runs of
// all benchmarks are repeated in random order (9 repetitions unless the
// command line says otherwise); the ratios are those of the medians, the
// best runs shown beside them. The grid's map is made by our writer on the
// first run (about a minute; no part of the build).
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

typedef boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, boost::no_property, boost::no_property,
                                           uint32_t, uint32_t>
    Csr;
// A turn's record besides its target.
struct TurnProps {
  uint8_t classAndNoTurn;
  uint8_t weight;
};
typedef boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, TurnProps, boost::no_property, uint32_t,
                                           uint32_t>
    CsrWithTurns;

jRgNdxIdentityData GridIdentity() {
  jRgNdxIdentityData id;
  id.uniqueId = 124;
  id.version = 1;
  return id;
}

// The grid's lane graph loaded from its file's bytes into a fresh index.
std::unique_ptr<jRgNdxXi> LoadIndex(jRgNdxCache& cache, const std::string& bytes) {
  auto index = std::make_unique<jRgNdxXi>(cache);
  jRgNdxLoaderParameters prefix;
  prefix.prefix = 1;
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  if (!index->load(s, prefix, GridIdentity(), nullptr)) std::abort();
  return index;
}

struct Grid {
  std::string xiBytes;
  std::unique_ptr<jRgNdxCache> cache;
  std::unique_ptr<jRgNdxXi> index;
  std::vector<std::pair<unsigned, unsigned>> turns;  // (lane, target), sorted by lane
  std::vector<TurnProps> props;                      // beside turns
  std::vector<uint32_t> firstTurn;                   // per lane into turns, and the end
  unsigned lanes = 0;

  Grid() {
    const std::string& kFolder = vx_bench::RoadGridFolder();
    const std::string cacheBytes = vxtest::ReadBytes(kFolder + "/46.bin");
    xiBytes = vxtest::ReadBytes(kFolder + "/48.bin");
    VxIo::CBinStreamReadMemBuf c(cacheBytes.data(), unsigned(cacheBytes.size()));
    cache.reset(jRgNdxCache::LoadNdxCache(c, GridIdentity()));
    if (!cache) std::abort();
    index = LoadIndex(*cache, xiBytes);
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

// With a cursor of the walk's own; and with the index's one cursor, as
// every caller through jRgNdxBase walks. Each walk is a call of its own, as
// the peer's is, so that a profile counts them apart.
[[gnu::noinline]] uint64_t WalkIndex(jRgNdxDataXi& data, unsigned) {
  uint64_t sum = 0;
  jRgNdxXiTurnCursor c(data);
  for (unsigned l = 0; l < c.lane_count(); ++l)
    for (bool more = c.start(l, false); more; more = c.next()) sum += c.cur_lane();
  return sum;
}

[[gnu::noinline]] uint64_t WalkIndexCursor(jRgNdxDataXi& data, unsigned lanes) {
  uint64_t sum = 0;
  for (unsigned l = 0; l < lanes; ++l)
    for (bool more = data.turnloop_start(l, false); more; more = data.turnloop_next()) sum += data.turnloop_cur_lane();
  return sum;
}

[[gnu::noinline]] uint64_t WalkPeer(const Csr& csr, uint32_t lanes) {
  uint64_t sum = 0;
  for (uint32_t v = 0; v < lanes; ++v)
    for (auto [e, end] = boost::out_edges(v, csr); e != end; ++e) sum += boost::target(*e, csr);
  return sum;
}

// The caller's cursor offers every lane's turns as the peer's turn list
// has them, in the same order, without the U-turn pseudo turns (as the
// walks time them). That list was read from the index by its own cursor,
// so this ties the two cursors together; the cursors' turns against the
// records' hand-made table are the lane graph tests' work.
bool OffersThePeersTurns(const jRgNdxDataXi& data, const Grid& g) {
  jRgNdxXiTurnCursor c(data);
  size_t t = 0;
  for (unsigned l = 0; l < c.lane_count(); ++l)
    for (bool more = c.start(l, false); more; more = c.next(), ++t)
      if (t == g.turns.size() || g.turns[t] != std::make_pair(l, c.cur_lane())) return false;
  return t == g.turns.size();
}

template <uint64_t (*Walk)(jRgNdxDataXi&, unsigned)>
void TurnWalk(benchmark::State& state) {
  Grid& g = TheGrid();
  const std::unique_ptr<jRgNdxXi> index = LoadIndex(*g.cache, g.xiBytes);
  jRgNdxDataXi& data = index->data();
  if (!OffersThePeersTurns(data, g)) {
    state.SkipWithError("the caller's cursor offers other turns than the peer's list");
    return;
  }
  benchmark::DoNotOptimize(Walk(data, g.lanes));
  for (auto _ : state) benchmark::DoNotOptimize(Walk(data, g.lanes));
  state.SetItemsProcessed(state.iterations() * int64_t(g.turns.size()));
}

void BM_TurnWalkCallerCursor(benchmark::State& state) { TurnWalk<WalkIndex>(state); }
void BM_TurnWalkIndexCursor(benchmark::State& state) { TurnWalk<WalkIndexCursor>(state); }

void BM_PeerCsrWalk(benchmark::State& state) {
  const Grid& g = TheGrid();
  const Csr csr(boost::edges_are_sorted, g.turns.begin(), g.turns.end(), g.lanes);
  benchmark::DoNotOptimize(WalkPeer(csr, g.lanes));
  for (auto _ : state) benchmark::DoNotOptimize(WalkPeer(csr, g.lanes));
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
// speeds read where they lie. A peer that first gathers the speeds into a
// byte a lane, as our make does, was timed too and was no faster.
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

double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

// The pairs' best runs are shown beside their medians.
void Register(void (*function)(benchmark::State&), const char* name) {
  benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
}

}  // namespace

VX_PEER_RATIO(BM_TurnWalkCallerCursor, BM_PeerCsrWalk);
VX_PEER_RATIO(BM_TurnWalkIndexCursor, BM_PeerCsrWalk);
VX_PEER_RATIO(BM_Make, BM_PeerCsrBuild);

// Interleaved repetitions unless the command line sets its own (later flags win).
int main(int argc, char** argv) {
  Register(BM_PeerCsrWalk, "BM_PeerCsrWalk");
  Register(BM_TurnWalkCallerCursor, "BM_TurnWalkCallerCursor");
  Register(BM_TurnWalkIndexCursor, "BM_TurnWalkIndexCursor");
  Register(BM_PeerCsrBuild, "BM_PeerCsrBuild");
  Register(BM_Make, "BM_Make");
  static char repetitions[] = "--benchmark_repetitions=9", interleaved[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, {repetitions, interleaved});
  int count = int(args.size());
  return vx_bench::RunWithRatios(count, args.data());
}
