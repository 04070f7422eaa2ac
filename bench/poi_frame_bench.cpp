// The POI of street-scale frames of the Monaco map (and of one frame over
// the whole map) through the POI frame walk, against a brute-force scan that
// reads every record of the map's three POI indexes through the same POI
// cache and keeps those strictly inside, of the kinds the dictionaries show
// (the walk asks them too). Both find the same POI; the ratio
// line shows our time as a share of the scan's (goal: below 0.1 for street
// frames, at most 1 for the whole map).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "support/peer_ratio.h"

namespace {

const double kUnits = 4294967296.0 / 360;

VXString Wide(const std::string& s) {
  VXString w;
  w.Assign(s.c_str());
  return w;
}

struct Monaco {
  VxResources res;
  VxMapCatalog catalog{nullptr};
  std::vector<cFrame> street;
  cFrame whole{int32_t(7.0 * kUnits), int32_t(43.5 * kUnits), int32_t(7.8 * kUnits), int32_t(44.0 * kUnits)};
  Monaco() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx_poi_frame_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VX_MONACO_MAP, dir / "monaco.vxmap");
    res.Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(dir.string()).c_str(), Wide(dir.string()).c_str());
    catalog.SetResources(&res);
    catalog.AddMap(Wide((dir / "monaco.vxmap").string()).c_str());
    std::mt19937 random(65);
    std::uniform_real_distribution<double> lon(7.41, 7.44), lat(43.725, 43.75);
    for (int i = 0; i < 64; ++i) {
      const double x = lon(random), y = lat(random);
      street.emplace_back(vxlong(x * kUnits), vxlong(y * kUnits), vxlong((x + 0.004) * kUnits),
                          vxlong((y + 0.003) * kUnits));
    }
  }
};

Monaco& monaco() {
  static Monaco m;
  return m;
}

size_t Walk(VxPoiFrameEnum& walk, const cFrame& f) {
  size_t n = 0;
  walk.InitByGeoFrame(&f, nullptr, nullptr);
  CPoiFrameObject o;
  while (walk.GetNextObject(&o)) ++n;
  return n;
}

// Every record of every tile of the three indexes whose kind the
// dictionaries show (as the walk gathers them), read and tested.
size_t Scan(VxResources& res, VxMapCatalog& catalog, const cFrame& f) {
  size_t n = 0;
  for (VX_MAP_PROPERTY p : {66u, 70u, 72u}) {
    VxDictionary* d = nullptr;
    if (!res.GetDictionary(VxMapCatalog::GetTopicNameByMapProp(p), &d) || !d || !(d->GetFlagsUnion() & 0xB0)) continue;
    VxSearch* s = catalog.GetSearchPtr(p, 0);
    for (uint32_t tile = 0; s; ++tile) {
      uint32_t first = 0, records = 0, size = 0, code = 0, codes = 0;
      if (!s->GetInfoSpaceRecord(tile, &first, &records, &size, &code, &codes)) {
        cFrame probe;
        if (!s->GetTileGeoFrame(tile, &probe)) break;
        continue;
      }
      for (uint32_t r = 0; r < records; ++r) {
        tagPOINT at;
        if (!catalog.GetPoiRecord(p, 0, tile, r, &at, nullptr, nullptr, nullptr, nullptr)) break;
        n += f.x1 < at.x && at.x < f.x2 && f.y1 < at.y && at.y < f.y2;
      }
    }
  }
  return n;
}

void BM_PoiFrameWalk(benchmark::State& state) {
  Monaco& m = monaco();
  VxProjection proj(false);
  VxPoiFrameEnum walk(&proj);
  walk.SetMapCatalog(&m.catalog);
  const bool whole = state.range(0) == 1;
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    if (whole) {
      found = Walk(walk, m.whole);
    } else {
      for (const cFrame& f : m.street) found += Walk(walk, f);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["poi"] = double(found);
}

void BM_PoiBruteScan(benchmark::State& state) {
  Monaco& m = monaco();
  const bool whole = state.range(0) == 1;
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    if (whole) {
      found = Scan(m.res, m.catalog, m.whole);
    } else {
      for (const cFrame& f : m.street) found += Scan(m.res, m.catalog, f);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["poi"] = double(found);
}

}  // namespace

// 0: 64 street-scale frames; 1: one frame over the whole map.
BENCHMARK(BM_PoiFrameWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoiBruteScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
VX_PEER_RATIO(BM_PoiFrameWalk, BM_PoiBruteScan);
VX_BENCHMARK_MAIN_WITH_RATIOS()
