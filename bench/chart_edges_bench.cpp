// Walking every edge of the Monaco road-graph map (made by the tests' build
// with our writer) through the chart context's getEdgeXY, against the same
// walk through the cell enumerator's GetEdgeByIndex directly: the context
// hands out the cell's own points, so it should cost no more than the call.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "support/peer_ratio.h"

namespace {

struct Monaco {
  Monaco() : catalog(nullptr) {
    const std::string path = VX_ROAD_MAP;
    map = catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
    if (map >= 0) chart.reset(jCtxChartUsingALMapCtlg::Create(catalog, uint32_t(map), 42));
  }
  VxMapCatalog catalog;
  int map = -1;
  std::unique_ptr<jCtxChartBase> chart;
};

Monaco& Map() {
  static Monaco* m = new Monaco;
  return *m;
}

void BM_ChartEdgeXY(benchmark::State& state) {
  jCtxChartBase* chart = Map().chart.get();
  if (!chart || chart->getEdgeNum() < 2) return state.SkipWithError("no Monaco road graph");
  const unsigned n = chart->getEdgeNum();
  for (auto _ : state) {
    int64_t sum = 0;
    for (unsigned e = 1; e < n; ++e) {
      unsigned count = 0;
      const jXY* p = chart->getEdgeXY(e, count, nullptr, nullptr, nullptr);
      for (unsigned i = 0; p && i < count; ++i) sum += p[i].x + p[i].y;
      chart->freeEdgeXY(e, p);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (n - 1));
}

void BM_PeerCellEdgeByIndex(benchmark::State& state) {
  jCtxChartBase* chart = Map().chart.get();
  VxEnumDataCell* cell = chart ? chart->CellEnum() : nullptr;
  if (!cell) return state.SkipWithError("no Monaco road graph");
  const unsigned n = cell->GetEdgesNumber();
  for (auto _ : state) {
    int64_t sum = 0;
    for (unsigned e = 1; e < n; ++e) {
      cFrame frame;
      uint32_t count = 0;
      tagPOINT* p = nullptr;
      if (!cell->GetEdgeByIndex(e, &frame, &count, &p, nullptr)) continue;
      for (unsigned i = 0; p && i < count; ++i) sum += p[i].x + p[i].y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (n - 1));
  state.SetLabel("the cell enumerator called directly");
}

}  // namespace

BENCHMARK(BM_PeerCellEdgeByIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartEdgeXY)->Unit(benchmark::kMicrosecond);
VX_PEER_RATIO(BM_ChartEdgeXY, BM_PeerCellEdgeByIndex);
VX_BENCHMARK_MAIN_WITH_RATIOS()
