// Full software frames of the map layer over Monaco in the map writer's
// drawing form (800 x 480, street scale, detail level 3, flat and tilted),
// the frame enumeration included, against cairo drawing the same areas and
// roads into an RGB16_565 image surface: the frame's area rings filled
// (even-odd) and its roads stroked twice, border then fill, from geometry
// recorded once by a walk of the same frame. Several runs each: the ratio of
// the best runs and the ratio of the median runs are printed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "support/monaco_cairo_frame.h"

#ifndef VX_BENCH_ITERATIONS
#define VX_BENCH_ITERATIONS 9
#endif

namespace {

using vxbench::MapWorld;
using vxbench::Street;
using vxbench::World;

void Ours(benchmark::State& state, double pitch, const char* pair) {
  MapWorld& w = World();
  w.Draw(Street(pitch));  // cells loaded once, as in a running view
  VX_VIEW_SETTINGS* s = w.Prepare(Street(pitch));
  cFrame screen(0, 0, vxtest::kFrameWidth, vxtest::kFrameHeight);
  for (auto _ : state)
    vxbench::TimeRun(pair, true, [&] {
      w.device.FillSurface(s->backgroundColour);
      w.mask.setMapFrame(&screen);
      w.layer->Draw(&w.device, s, w.view->GetProjection(), &w.mask);
    });
}

// cairo drawing the frame's shapes, recorded once, into a 565 surface.
void Cairo(benchmark::State& state, double pitch, const char* pair) {
  const std::vector<vxbench::Shape> shapes = vxbench::Record(pitch);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, vxtest::kFrameWidth, vxtest::kFrameHeight);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) vxbench::TimeRun(pair, false, [&] { vxbench::CairoFrame(cr, shapes); });
  state.counters["shapes"] = double(shapes.size());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_MapLayer_StreetFlat(benchmark::State& s) { Ours(s, 0, "Monaco street frame, flat"); }
void BM_Cairo_StreetFlat(benchmark::State& s) { Cairo(s, 0, "Monaco street frame, flat"); }
void BM_MapLayer_StreetTilted(benchmark::State& s) { Ours(s, 50, "Monaco street frame, tilted"); }
void BM_Cairo_StreetTilted(benchmark::State& s) { Cairo(s, 50, "Monaco street frame, tilted"); }

}  // namespace

BENCHMARK(BM_MapLayer_StreetFlat)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_Cairo_StreetFlat)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_MapLayer_StreetTilted)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_Cairo_StreetTilted)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
