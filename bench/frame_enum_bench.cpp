// The objects of street- and town-scale frames of the Monaco map (classic
// and block cells) through the frame enumeration (cells chosen by the
// catalog, objects filtered, clipped and composed), against a brute-force
// scan that tests the frame of every object of every cell of the frame's
// maps in cell units (no clipping). The ratio line shows our time as a share
// of the scan's (goal: below 0.1 at street scale).
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/document/map_document.h"
#include "mapdata/frame/frame_enum.h"
#include "projection/map_projection.h"
#include "support/peer_ratio.h"

namespace {

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

const cFrame kScreen(0, 0, 800, 600);

// One map kind opened through a document, and the frame centres.
struct Monaco {
  std::filesystem::path dir;
  std::unique_ptr<VxDocument> doc;
  std::vector<GEO_POINT> centres;
  explicit Monaco(const std::string& file) {
    const std::string name = std::to_string(getpid()) + "_" + std::filesystem::path(file).stem().string();
    dir = std::filesystem::temp_directory_path() / ("vx_frame_enum_bench_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "read");
    std::filesystem::create_directories(dir / "write");
    std::filesystem::copy_file(file, dir / "read" / "monaco.vxmap");
    static int anyWorkSpace;
    doc.reset(new VxDocument);
    int rebuilt = 0;
    doc->Initialize(reinterpret_cast<VxWorkSpace*>(&anyWorkSpace), Wide((dir / "read").string()).c_str(),
                    Wide((dir / "write").string()).c_str(), &rebuilt);
    std::mt19937 random(50);
    std::uniform_real_distribution<double> lon(7.415, 7.435), lat(43.728, 43.745);
    for (int i = 0; i < 32; ++i) centres.push_back({lat(random), lon(random)});
  }
  ~Monaco() {
    doc.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Monaco& Map(int block) {
  static Monaco classic(VX_MONACO_MAP), blocks(VX_MONACO_BLOCK_MAP);
  return block ? blocks : classic;
}

// Street (1:5000) or town (1:50,000) scale over the centre.
void Camera(VxProjection& proj, const GEO_POINT& centre, int town) {
  const unsigned scale = town ? 50000 : 5000;
  const double none = 0;
  proj.SetProjCamera(&scale, &centre, &none, &none);
  const tagPOINT pivot{kScreen.x2 / 2, kScreen.y2 / 2};
  proj.SetScreenGeo(&pivot);
}

size_t Enumerate(VxFrameEnum& e) {
  size_t n = 0;
  if (e.InitByFrame(0, &kScreen, &kScreen, 0xFFFFFFFF, 0) <= 0) return 0;
  CFrameObject obj;
  int newCell = 0;
  while (e.GetNextObject(&obj, &newCell)) n += e.GetKind() != VX_FRAME_ROAD_GRAPH;
  e.ResetEnum();
  return n;
}

// Every object of every cell of the frame's maps whose frame (or key point)
// overlaps the frame in cell units.
size_t Scan(VxMapCatalog& catalog, VxProjection& proj, size_t* tested) {
  cFrame64 geo;
  if (!proj.ScreenToGeoRotate64(&kScreen, &geo)) return 0;
  unsigned scale = 0;
  proj.GetProjCamera(&scale, nullptr, nullptr, nullptr);
  uint32_t maps[kVxFrameMaxMaps];
  const uint32_t count = catalog.MakeFullDrawSubset(&geo, scale, maps);
  size_t n = 0;
  for (uint32_t i = 0; i < count && i < kVxFrameMaxMaps; ++i) {
    VxCellsCollection* c = catalog.GetCollection(maps[i]);
    for (uint32_t cell = 0; c && cell < c->GetCellsNumber(); ++cell) {
      VxDataCell* d = catalog.GetDataCell(&geo, maps[i], cell);
      if (!d) continue;
      VX_CELL_METRIC_INFO* m = nullptr;
      d->GetCellMetricInfo(&m);
      if (m) {
        proj.SetUnitsScaling(m->originLon, m->originLat, m->stdLat, double(m->scale), double(m->unitsPerMetre));
        cFrame u;
        proj.ScreenToUnits(&kScreen, &u);
        *tested += m->objects - 1;
        for (uint32_t o = 1; o < m->objects; ++o) {
          uint32_t paths = 0;
          tagPOINT key;
          cFrame* f = nullptr;
          int has3d = 0;
          const VX_OBJECT_LOCATION kind = d->GetObjMetricInfo(o, &paths, &key, &f, &has3d);
          if (kind == VX_LOCATION_POINT)
            n += u.x1 < key.x && key.x < u.x2 && u.y1 < key.y && key.y < u.y2;
          else if (f)
            n += f->x1 < u.x2 && f->x2 > u.x1 && f->y1 < u.y2 && f->y2 > u.y1;
        }
      }
      catalog.ReleaseDataCell(d);
    }
  }
  return n;
}

// range(0): 0 street, 1 town; range(1): 0 classic cells, 1 block cells.
void BM_FrameEnum(benchmark::State& state) {
  Monaco& m = Map(int(state.range(1)));
  VxProjection proj(false);
  VxFrameEnum e(&proj);
  e.SetMapCatalog(m.doc->GetCatalog());
  const VX_FILTER_METRIC_PARAMS filter{2, 2, 0, 1};
  e.SetFilterSizes(&filter);
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const GEO_POINT& c : m.centres) {
      Camera(proj, c, int(state.range(0)));
      found += Enumerate(e);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["objects"] = double(found);
  state.counters["metres"] = proj.ScreenToMeters(kScreen.x2);
}

void BM_FrameBruteScan(benchmark::State& state) {
  Monaco& m = Map(int(state.range(1)));
  VxProjection proj(false);
  size_t found = 0, tested = 0;
  for (auto _ : state) {
    found = tested = 0;
    for (const GEO_POINT& c : m.centres) {
      Camera(proj, c, int(state.range(0)));
      found += Scan(*m.doc->GetCatalog(), proj, &tested);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["objects"] = double(found);
  state.counters["tested"] = double(tested);
}

}  // namespace

BENCHMARK(BM_FrameEnum)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBruteScan)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_FrameEnum, BM_FrameBruteScan);
VX_BENCHMARK_MAIN_WITH_RATIOS()
