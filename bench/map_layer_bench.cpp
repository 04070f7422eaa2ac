// Full software frames of the map layer over Monaco in the map writer's
// drawing form (800 x 480, street scale, detail level 3, flat and tilted),
// the frame enumeration included, against cairo drawing the same areas and
// roads into an RGB16_565 image surface: the frame's area rings filled
// (even-odd) and its roads stroked twice, border then fill, from geometry
// recorded once by a walk of the same frame. That frame holds a few dozen
// objects: a row, not the goal. The goal's rows are realistic frames of the
// demo's map (block cells, street names) at 1:4,000, 1:16,000 and 1:50,000
// (flat), against cairo drawing the same shapes and our drawer's texts with
// the anti-aliasing ours gives each kind: areas and road fills aliased, road
// borders and texts anti-aliased. Several runs each: the ratio of the best
// runs and the ratio of the median runs are printed, with the frame's size.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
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

MapWorld& Demo() {
  static MapWorld* w = new MapWorld(VX_MONACO_DEMO_MAP);
  return *w;
}

vxtest::FrameSetting DemoFrame(unsigned scale) {
  vxtest::FrameSetting f = Street(0);
  f.scale = scale, f.centre = {43.7347, 7.4206};  // La Condamine
  return f;
}

std::string DemoPair(unsigned scale) { return "Monaco demo map, flat 1:" + std::to_string(scale) + ", matched AA"; }

void OursDemo(benchmark::State& state) {
  const unsigned scale = unsigned(state.range(0));
  MapWorld& w = Demo();
  const vxtest::FrameSetting f = DemoFrame(scale);
  w.Draw(f);
  VX_VIEW_SETTINGS* s = w.Prepare(f);
  cFrame screen(0, 0, vxtest::kFrameWidth, vxtest::kFrameHeight);
  for (auto _ : state)
    vxbench::TimeRun(DemoPair(scale), true, [&] {
      w.device.FillSurface(s->backgroundColour);
      w.mask.setMapFrame(&screen);
      w.layer->Draw(&w.device, s, w.view->GetProjection(), &w.mask);
    });
}

void CairoDemo(benchmark::State& state) {
  const unsigned scale = unsigned(state.range(0));
  MapWorld& w = Demo();
  const vxtest::FrameSetting f = DemoFrame(scale);
  w.Draw(f);
  const std::vector<vxbench::Label> labels = vxbench::Labels(w);
  const std::vector<vxbench::Shape> shapes = vxbench::Record(w, f);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, vxtest::kFrameWidth, vxtest::kFrameHeight);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state)
    vxbench::TimeRun(DemoPair(scale), false, [&] { vxbench::CairoFrameMatched(cr, shapes, labels); });
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) state.SkipWithError(cairo_status_to_string(cairo_status(cr)));
  size_t points = 0, areas = 0;
  for (const vxbench::Shape& sh : shapes) {
    areas += sh.border == 0xFFFFFFFFu;
    for (const auto& part : sh.parts) points += part.size();
  }
  state.counters["areas"] = double(areas);
  state.counters["roads"] = double(shapes.size() - areas);
  state.counters["points"] = double(points);
  state.counters["texts"] = double(labels.size());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_MapLayer_StreetFlat(benchmark::State& s) { Ours(s, 0, "Monaco street frame, flat"); }
void BM_Cairo_StreetFlat(benchmark::State& s) { Cairo(s, 0, "Monaco street frame, flat"); }
void BM_MapLayer_StreetTilted(benchmark::State& s) { Ours(s, 50, "Monaco street frame, tilted"); }
void BM_Cairo_StreetTilted(benchmark::State& s) { Cairo(s, 50, "Monaco street frame, tilted"); }

}  // namespace

BENCHMARK(OursDemo)->Name("BM_MapLayer_Demo")->Arg(4000)->Arg(16000)->Arg(50000)
    ->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(CairoDemo)->Name("BM_CairoMatched_Demo")->Arg(4000)->Arg(16000)->Arg(50000)
    ->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_MapLayer_StreetFlat)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_Cairo_StreetFlat)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_MapLayer_StreetTilted)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_Cairo_StreetTilted)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
