// Random-lane lookups in a 2,048-record compact jam store (the size up to
// which the route graph keeps statistic jams compact) over an index of a
// million lanes, against equal_range of boost::container::flat_multimap over
// the same records. Goal: at most 1.0 × the peer. The argument is the share
// of lanes asked that have records: 50 % as on a route through a jammed town
// (the store's bit per lane answers the others without a search, which the
// peer cannot), and 100 %, where both search every time.
#include <benchmark/benchmark.h>

#include <boost/container/flat_map.hpp>

#include <random>
#include <vector>

#include "routing/jam_data/fake_lane_index.h"
#include "routing/jam_data/jam_data_compact.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kEdges = 500000, kRecords = 2048, kLookups = 1 << 20;

struct Input {
  vxtest::FakeLaneIndex index{kEdges, {}};
  jRgJamDataCompact store{&index, true};
  boost::container::flat_multimap<uint32_t, uint32_t> peer;  // lane to target and speed
  std::vector<unsigned> lanes;                              // asked, in order

  explicit Input(unsigned percentWithRecords) {
    std::mt19937 rng(68);
    store.Initialize(kRecords);
    std::vector<unsigned> withRecords;
    for (unsigned i = 0; i < kRecords; ++i) {
      // Some lanes carry a whole-lane value and turn values.
      const unsigned lane = i % 4 == 3 ? withRecords.back() : 1 + unsigned(rng() % (2 * kEdges - 1));
      const unsigned target = i % 4 == 3 ? 1 + unsigned(rng() % (2 * kEdges - 1)) : 0;
      const unsigned char speed = (unsigned char)(rng() % 127);
      store.InsertJamLane(lane, target, speed, true, false);
      peer.emplace(lane, target << 8 | (speed | 0x80u));
      withRecords.push_back(lane);
    }
    store.Finalize(true);
    for (unsigned i = 0; i < kLookups; ++i)
      lanes.push_back(rng() % 100 < percentWithRecords ? withRecords[rng() % withRecords.size()]
                                                       : 1 + unsigned(rng() % (2 * kEdges - 1)));
  }
};

const Input& TheInput(int64_t percent) {
  static Input half(50), all(100);
  return percent == 100 ? all : half;
}

void BM_CompactLaneRange(benchmark::State& state) {
  const Input& in = TheInput(state.range(0));
  for (auto _ : state) {
    size_t found = 0;
    for (unsigned lane : in.lanes) {
      const auto r = in.store.GetLaneJivRange(lane);
      found += size_t(r.second - r.first);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kLookups));
  state.SetLabel("jRgJamDataCompact::GetLaneJivRange");
}

void BM_PeerFlatMultimapRange(benchmark::State& state) {
  const Input& in = TheInput(state.range(0));
  for (auto _ : state) {
    size_t found = 0;
    for (unsigned lane : in.lanes) {
      const auto r = in.peer.equal_range(lane);
      found += size_t(r.second - r.first);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kLookups));
  state.SetLabel("boost::container::flat_multimap::equal_range");
}

}  // namespace

BENCHMARK(BM_PeerFlatMultimapRange)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactLaneRange)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_CompactLaneRange, BM_PeerFlatMultimapRange);
VX_BENCHMARK_MAIN_WITH_RATIOS()
