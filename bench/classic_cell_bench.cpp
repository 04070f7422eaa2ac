// Reading roads from a compiled map against reading them from OpenStreetMap
// XML: a classic cell of a ~100,000-point road network (written by our map
// writer from a synthetic extract) is loaded and every edge walked, while
// the peer parses the same extract with expat and builds every way's points.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"
#include "support/peer_ratio.h"

namespace {

const std::string kOsm = std::string(VX_BENCH_MAPS) + "/roads.osm";
const std::string kMap = std::string(VX_BENCH_MAPS) + "/roads.vxmap";

// Opening the map and finding the cell's record happen once, before the timed loop, so an
// iteration costs one load through the map's reader plus the walk over the edges.
void BM_ClassicCellLoadAndWalk(benchmark::State& state) {
  VxCellsCollection map;
  const std::u16string path(kMap.begin(), kMap.end());
  if (!map.LoadVXMap(path.c_str(), nullptr)) return state.SkipWithError("no map");
  const int at = map.FindCell("D_00_00.cel");
  VX_CELL_RECORD* rec = nullptr;
  if (at < 0 || !map.GetCollectCellRecord(uint32_t(at), &rec)) return state.SkipWithError("no cell");
  uint64_t points = 0;
  for (auto _ : state) {
    // A fresh cell per iteration makes each load start from nothing; its destruction is timed too.
    CDataCell cell;
    if (!cell.Load(0, "D_00_00.cel", rec->offset, rec->length, map.GetDataReader(), 0))
      return state.SkipWithError("load failed");
    VX_CELL_METRIC_INFO* info;
    cell.GetCellMetricInfo(&info);
    int64_t sum = 0;
    // The walk starts at index 1 and stops before info->edges, so a count of 5 visits edges 1 to
    // 4.
    for (uint32_t e = 1; e < info->edges; ++e) {
      cFrame f;
      uint32_t count = 0, flags = 0;
      tagPOINT* pts = nullptr;
      if (!cell.GetEdgeByIndex(e, &f, &count, &pts, &flags)) continue;
      for (uint32_t i = 0; i < count; ++i) sum += pts[i].x + pts[i].y;
      // Summed over all iterations, so the item count below needs no multiplying by
      // state.iterations().
      points += count;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(points));
}

// The parse state that expat hands to both callbacks as user data. Points are kept as (longitude,
// latitude).
struct Ways {
  std::unordered_map<long long, std::pair<double, double>> nodes;
  std::vector<std::vector<std::pair<double, double>>> ways;
  bool inWay = false;
};

void onStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  Ways* w = static_cast<Ways*>(data);
  auto attr = [attrs](const char* key) -> const char* {
    // Expat passes names and values alternating, ended by a null: names sit at even indices, each
    // value right after its name.
    for (int i = 0; attrs[i]; i += 2)
      if (std::strcmp(attrs[i], key) == 0) return attrs[i + 1];
    return nullptr;
  };
  if (std::strcmp(name, "node") == 0) {
    w->nodes[std::atoll(attr("id"))] = {std::atof(attr("lon")), std::atof(attr("lat"))};
  } else if (std::strcmp(name, "way") == 0) {
    w->ways.emplace_back();
    // Set only once the new way is in place, so an nd element seen while the flag is up always has
    // a ways.back() to append to.
    w->inWay = true;
  } else if (w->inWay && std::strcmp(name, "nd") == 0) {
    // Nodes are resolved at once, so a node must come before the ways that use it; a reference not
    // yet known is dropped and the way gets one point fewer.
    auto it = w->nodes.find(std::atoll(attr("ref")));
    if (it != w->nodes.end()) w->ways.back().push_back(it->second);
  }
}

void onEnd(void* data, const XML_Char* name) {
  if (std::strcmp(name, "way") == 0) static_cast<Ways*>(data)->inWay = false;
}

void BM_ExpatOsmWays(benchmark::State& state) {
  std::ifstream in(kOsm, std::ios::binary);
  // The text is read before the loop, so the peer's time holds parsing and building but no file
  // reading.
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  if (text.empty()) return state.SkipWithError("no extract");
  uint64_t points = 0;
  for (auto _ : state) {
    Ways w;
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &w);
    XML_SetElementHandler(p, onStart, onEnd);
    // The last argument marks this buffer as the final one, so the whole document is parsed in a
    // single call.
    if (XML_Parse(p, text.data(), int(text.size()), 1) != XML_STATUS_OK) state.SkipWithError("expat failed");
    XML_ParserFree(p);
    for (const auto& way : w.ways) points += way.size();
    benchmark::DoNotOptimize(w.ways.data());
  }
  state.SetItemsProcessed(int64_t(points));
}

}  // namespace

BENCHMARK(BM_ClassicCellLoadAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatOsmWays)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_ClassicCellLoadAndWalk, BM_ExpatOsmWays);
VX_BENCHMARK_MAIN_WITH_RATIOS()
