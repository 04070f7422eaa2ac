// The map view's own frames over Monaco in the map writer's drawing form
// (800 x 480, street scale, flat): a full software frame through Render
// (the map pass with its settings, texts and the POI layer) against cairo
// drawing the frame's areas and roads into an RGB16_565 image surface; and
// a level-0 frame, which copies the cached image, against the full frame it
// copies. One run each, ratios printed.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "support/monaco_cairo_frame.h"

#ifndef VX_BENCH_ITERATIONS
#define VX_BENCH_ITERATIONS 1
#endif

namespace {

const char kAgainstCairo[] = "Monaco full frame through Render against cairo";
const char kCopy[] = "Monaco level-0 frame against the full frame (peer: level 3)";

VxDevRecord& MapDevice() {
  static VxDevRecord* d = [] {
    auto* made = new VxDevRecord();
    made->Initialize(&vxbench::World().ws, vxtest::kFrameWidth, vxtest::kFrameHeight, 4.0, 0);
    vxbench::World().view->SetMapOutputDevice(made);
    return made;
  }();
  return *d;
}

// The camera of the street frame, drawn once so its cells are loaded.
VxView& StreetView() {
  vxbench::MapWorld& w = vxbench::World();
  MapDevice();
  const vxtest::FrameSetting f = vxbench::Street(0);
  unsigned scale = f.scale;
  double flat = 0;
  w.view->GetProjection()->SetProjCamera(&scale, &f.centre, &flat, &flat);
  w.view->Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  return *w.view;
}

void BM_View_FullFrame(benchmark::State& state) {
  VxView& view = StreetView();
  for (auto _ : state) vxbench::TimeRun(kAgainstCairo, true, [&] { view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF); });
}

void BM_Cairo_FullFrame(benchmark::State& state) { vxbench::CairoPeer(state, 0, kAgainstCairo); }

void BM_View_CopiedFrame(benchmark::State& state) {
  VxView& view = StreetView();
  for (auto _ : state) vxbench::TimeRun(kCopy, true, [&] { view.Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF); });
  state.counters["valid"] = view.IsMapImageValid();
}

void BM_View_FullFrameCopied(benchmark::State& state) {
  VxView& view = StreetView();
  for (auto _ : state) vxbench::TimeRun(kCopy, false, [&] { view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF); });
}

}  // namespace

BENCHMARK(BM_View_FullFrame)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_Cairo_FullFrame)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_View_CopiedFrame)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_View_FullFrameCopied)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
