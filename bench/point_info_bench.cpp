// The nearest address of 10,000 random Monaco points (GetNearestAddr with
// the tap's 1000 m street and 100 m house radii, each call loading its
// street index and walking the road cell as a tap does) against GEOS's
// STRtree nearest over the same road edges, built once, with the distance
// to the nearest one: the ratio tells what a tap's search costs against a
// prepared index.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "projection/map_projection.h"
#include "search_dialogs/point_info/point_info.h"
#include "support/peer_ratio.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr size_t kPoints = 10000;
constexpr double kRad = 0.017453292519943295, kCentreLat = 43.737;

struct Monaco {
  Monaco() {
    std::filesystem::copy_file(VX_POINT_INFO_MAP, dir.path() / "monaco.vxmap");
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    if (catalog->AddMap(vxtest::Wide((dir.path() / "monaco.vxmap").string()).c_str()) != 0 ||
        !catalog->CompleteAtlas(1))
      return;
    info = std::make_unique<VXPointInfo>(catalog.get(), &proj);
    std::mt19937 gen(156);
    std::uniform_real_distribution<double> lat(43.7220, 43.7520), lon(7.4050, 7.4400);
    for (size_t i = 0; i < kPoints; ++i) points.push_back(GEO_POINT{lat(gen), lon(gen)});
    MakeTree();
  }
  ~Monaco() {
    if (!geos) return;
    GEOSSTRtree_destroy_r(geos, tree);
    for (GEOSGeometry* g : lines) GEOSGeom_destroy_r(geos, g);
    for (GEOSGeometry* g : queries) GEOSGeom_destroy_r(geos, g);
    GEOS_finish_r(geos);
  }
  // Ground metres on a plane through Monaco's middle.
  static double X(double lon) { return lon * std::cos(kCentreLat * kRad) * VXPointInfo::kMetresPerDegree; }
  static double Y(double lat) { return lat * VXPointInfo::kMetresPerDegree; }
  void MakeTree() {
    geos = GEOS_init_r();
    tree = GEOSSTRtree_create_r(geos, 10);
    catalog->UpLoadMap(0);
    std::unique_ptr<VxEnumDataCell> cell(VxEnumDataCell::Create(catalog.get(), 0, 42));
    CCellObject o;
    for (uint32_t i = 0; cell && cell->GetNextAllObjects(&i, &o);) {
      uint32_t paths = 0;
      if (!o.GetMetricInfo(nullptr, &paths, nullptr, nullptr)) continue;
      for (uint32_t path = 0; path < paths; ++path) {
        uint32_t state = 0, edge = 0, flags = 0, count = 0;
        cFrame frame;
        tagPOINT* pts = nullptr;
        if (!o.StartEdgesEnumInPath(path, nullptr, &state)) continue;
        while (o.GetNextEdge(&state, &edge, &flags, &frame, &count, &pts, nullptr)) {
          if (count < 2) continue;
          GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, count, 2);
          for (uint32_t k = 0; k < count; ++k) {
            double lat = 0, lon = 0;
            cell->UnitsToGeo(&pts[k], &lat, &lon);
            GEOSCoordSeq_setXY_r(geos, seq, k, X(lon), Y(lat));
          }
          lines.push_back(GEOSGeom_createLineString_r(geos, seq));
          GEOSSTRtree_insert_r(geos, tree, lines.back(), lines.back());
        }
      }
    }
    for (const GEO_POINT& p : points) queries.push_back(GEOSGeom_createPointFromXY_r(geos, X(p.lon), Y(p.lat)));
    // The tree is built on its first query: here, outside the timing.
    if (!queries.empty()) GEOSSTRtree_nearest_r(geos, tree, queries.front());
  }

  vxtest::TempDir dir;
  std::unique_ptr<VxMapCatalog> catalog;
  VxProjection proj{false};
  std::unique_ptr<VXPointInfo> info;
  std::vector<GEO_POINT> points;
  GEOSContextHandle_t geos = nullptr;
  GEOSSTRtree* tree = nullptr;
  std::vector<GEOSGeometry*> lines, queries;
};

Monaco& Map() {
  static Monaco* m = new Monaco;
  return *m;
}

void BM_NearestAddr(benchmark::State& state) {
  Monaco& m = Map();
  if (!m.info || m.lines.empty()) return state.SkipWithError("no point information map");
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const GEO_POINT& p : m.points) {
      VXPointInfoAddrRes res;
      found += size_t(m.info->GetNearestAddr(jFL{p.lat * kRad, p.lon * kRad}, res, 1000, 100));
    }
  }
  state.counters["found"] = double(found);
  state.SetItemsProcessed(int64_t(state.iterations() * m.points.size()));
}

void BM_PeerGeosStrTree(benchmark::State& state) {
  Monaco& m = Map();
  if (!m.tree || m.queries.empty()) return state.SkipWithError("no point information map");
  for (auto _ : state)
    for (GEOSGeometry* q : m.queries) {
      const GEOSGeometry* nearest = GEOSSTRtree_nearest_r(m.geos, m.tree, q);
      double d = -1;
      if (nearest) GEOSDistance_r(m.geos, q, nearest, &d);
      benchmark::DoNotOptimize(d);
    }
  state.SetItemsProcessed(int64_t(state.iterations() * m.queries.size()));
  state.SetLabel("GEOS STRtree nearest, the tree built once");
}

}  // namespace

BENCHMARK(BM_NearestAddr)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// One run each: a tap's search over 10,000 points takes over a minute.
BENCHMARK(BM_PeerGeosStrTree)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
VX_PEER_RATIO(BM_NearestAddr, BM_PeerGeosStrTree);
VX_BENCHMARK_MAIN_WITH_RATIOS()
