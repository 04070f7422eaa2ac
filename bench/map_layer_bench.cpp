// Full software frames of the map layer over Monaco in the map writer's
// drawing form (800 x 480, street scale, detail level 3, flat and tilted),
// the frame enumeration included, against cairo drawing the same areas and
// roads into an RGB16_565 image surface: the frame's area rings filled
// (even-odd) and its roads stroked twice, border then fill, from geometry
// recorded once by a walk of the same frame. One run each, ratio printed.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "support/monaco_cairo_frame.h"

#ifndef VX_BENCH_ITERATIONS
#define VX_BENCH_ITERATIONS 1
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

void BM_MapLayer_StreetFlat(benchmark::State& s) { Ours(s, 0, "Monaco street frame, flat"); }
void BM_Cairo_StreetFlat(benchmark::State& s) { vxbench::CairoPeer(s, 0, "Monaco street frame, flat"); }
void BM_MapLayer_StreetTilted(benchmark::State& s) { Ours(s, 50, "Monaco street frame, tilted"); }
void BM_Cairo_StreetTilted(benchmark::State& s) { vxbench::CairoPeer(s, 50, "Monaco street frame, tilted"); }

}  // namespace

BENCHMARK(BM_MapLayer_StreetFlat)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_Cairo_StreetFlat)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_MapLayer_StreetTilted)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_Cairo_StreetTilted)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
