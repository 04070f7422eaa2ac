// The route graph's point-to-point search on the tests' 40 x 40 street grid:
// 1,000 random pairs through jRouterGraph::dijkstra_nn against the bare
// search entry point dijkstra_ndx_xi on the same lane graph, cache and
// route parameters (no jams on either side). The graph's own work is the
// search options, the choice of jams and the nasty-edge flood around the
// ends. Goal: at most 1.05 x the bare entry point.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "route_params/route_params.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/search/search_entry.h"
#include "support/peer_ratio.h"

namespace {

struct Grid {
  VxMapCatalog catalog{nullptr};
  jRouteParamUser params;
  std::unique_ptr<jRouterGraph> graph;
  std::vector<std::pair<jRgPoint, jRgPoint>> pairs;

  Grid() {
    VxRegisterRouterGraphs();
    const std::string path = std::string(VX_ROAD_MAPS) + "/grid.vxmap";
    const int map = catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
    graph.reset(jRouterGraph::CreateRouterGraph(*catalog.GetRoadGraphCache(), uint32_t(map), 0, &params));
    if (!graph || !graph->RgNdx()) std::abort();
    std::mt19937 rng(72);
    const unsigned n = graph->GetRgNdxXi()->getAmEdge();
    while (pairs.size() < 1000) {
      jRgPoint s, f;
      s.edge = 1 + int(rng() % (n - 1));
      f.edge = 1 + int(rng() % (n - 1));
      s.position = uint8_t(rng());
      f.position = uint8_t(rng());
      if (s.edge != f.edge) pairs.emplace_back(s, f);
    }
  }
};

Grid& TheGrid() {
  static Grid g;
  return g;
}

void BM_GraphDijkstraNn(benchmark::State& state) {
  Grid& grid = TheGrid();
  for (auto _ : state) {
    uint64_t found = 0;
    for (const auto& [s, f] : grid.pairs) {
      jDijkstraResult out;
      grid.graph->dijkstra_nn(1, &s, 1, &f, 0, nullptr, out);
      found += out.count;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.pairs.size()));
}

void BM_PeerEntryDijkstraNdxXi(benchmark::State& state) {
  Grid& grid = TheGrid();
  jRgNdxXi& xi = *grid.graph->GetRgNdxXi();
  const jRgRouteParameters p = MakeRouteParameters(grid.params);
  for (auto _ : state) {
    uint64_t found = 0;
    for (const auto& [s, f] : grid.pairs) {
      jDijkstraResult out;
      dijkstra_ndx_xi(xi, static_cast<const jRgJamData*>(nullptr), 1, &s, 1, &f, p, 0, nullptr, out);
      found += out.count;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(grid.pairs.size()));
  state.SetLabel("the bare search entry point");
}

}  // namespace

BENCHMARK(BM_PeerEntryDijkstraNdxXi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphDijkstraNn)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_GraphDijkstraNn, BM_PeerEntryDijkstraNdxXi);
VX_BENCHMARK_MAIN_WITH_RATIOS()
