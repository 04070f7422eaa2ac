// The road walk of the OpenGL roads over the densest frame of the Monaco
// road graph (480 x 800 at 1:10000, flat, no route, the metric filter off)
// against a plain walk that projects every edge of the road-graph cell and
// clips it to the same frame, neither joining nor thinning. One timed run
// each after one to warm up; both print how many polylines they hand out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_ratio.h"
#include "foundation/geometry/line_clipper.h"
#include "mapview/layers/roads/roads_fixture.h"

namespace {

constexpr unsigned kScale = 10000;
constexpr int kW = 480, kH = 800;

struct World {
  vxtest::MapsWorld maps{{VX_ROADS_MONACO_MAP}};
  vxtest::PartsRoute route;
  GEO_POINT densest{43.7384, 7.4246};
  World() {
    route.route = 0;
    route.geometry.catalog = maps.catalog();
    // The frame with the most polylines among a grid of centres.
    size_t most = 0;
    for (double lat = 43.726; lat <= 43.750; lat += 0.004)
      for (double lon = 7.410; lon <= 7.440; lon += 0.005) {
        vxtest::RouteView view{0, kScale, kW, kH, 0, GEO_POINT{lat, lon}};
        const size_t n = Plain(view);
        if (n > most) most = n, densest = GEO_POINT{lat, lon};
      }
  }
  // Every edge projected and clipped: the number of visible runs handed
  // out (each in a buffer that is used again, as the road walk's are).
  size_t Plain(vxtest::RouteView& view) {
    VxEnumDataCell* e = maps.catalog()->GetRoadGraph(0, 0, 1)->CellEnum();
    e->SetScreenProj(&view.projection);
    cLineClipPnt clip;
    clip.SetFrame(view.settings.clipRectCopy);
    size_t out = 0;
    std::vector<FLT_POINT> pts, run;
    for (uint32_t edge = 1; edge < e->GetEdgesNumber(); ++edge) {
      cFrame f;
      uint32_t n = 0;
      tagPOINT* units = nullptr;
      short* h = nullptr;
      if (!e->GetEdgeByIndex(edge, &f, &n, &units, &h) || n < 2) continue;
      pts.resize(n);
      e->UnitsToScreenFltPoints(n, units, pts.data(), 1);
      clip.zone = kClipZoneNone;
      run.clear();
      for (const FLT_POINT& p : pts) {
        FLT_POINT o[3];
        unsigned k = 0;
        const int left = clip.Clip(p, &k, o);
        run.insert(run.end(), o, o + k);
        if (left && !run.empty()) ++out, benchmark::DoNotOptimize(run.data()), run.clear();
      }
      if (run.size() > 1) ++out, benchmark::DoNotOptimize(run.data());
    }
    return out;
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_RoadWalk(benchmark::State& state) {
  World& w = TheWorld();
  vxtest::RouteView view{0, kScale, kW, kH, 0, w.densest};
  vxtest::RoadsOwner owner{view, w.maps.catalog()};
  owner.manager = &w.route;
  VxRoads roads(&owner);
  size_t lines = 0;
  const auto walk = [&] {
    lines = 0;
    roads.StartRoadsEnumerationMain(0);
    unsigned n = 0, cls = 0, flags = 0;
    FLT_POINT* pts = nullptr;
    short* hs = nullptr;
    float* ws = nullptr;
    unsigned char* sf = nullptr;
    double fwd = 0, rev = 0;
    while (roads.GetNextRoadEdgeClip(0, &n, &pts, &hs, &ws, &sf, &cls, &fwd, &rev, &flags))
      ++lines, benchmark::DoNotOptimize(pts);
  };
  walk();  // the containers grown once, as they stay from frame to frame
  for (auto _ : state) vxbench::TimeRun("road edges of the densest Monaco frame", true, walk);
  std::printf("road walk: %zu polylines\n", lines);
}

void BM_PlainProjectAndClip(benchmark::State& state) {
  World& w = TheWorld();
  vxtest::RouteView view{0, kScale, kW, kH, 0, w.densest};
  size_t lines = w.Plain(view);  // warmed alike
  for (auto _ : state)
    vxbench::TimeRun("road edges of the densest Monaco frame", false, [&] { lines = w.Plain(view); });
  std::printf("plain walk: %zu polylines\n", lines);
}

BENCHMARK(BM_RoadWalk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainProjectAndClip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
