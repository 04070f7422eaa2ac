// 10,000 anti-aliased wide polyline segments (widths 1 to 20 px) into an
// 800 x 480 viewport, against cairo stroking the same paths (butt caps,
// bevel joins) into an RGB16_565 image surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <random>
#include <vector>

#include "bench_ratio.h"
#include "graphics/lines/lines.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/viewport/viewport.h"

namespace {

// Both sides draw the same path set inside vxbench::TimeRun under one label, with true on the
// library's run and false on cairo's. Paths() hands out the shared geometry, while each benchmark
// makes its target before the loop and frees it afterwards. The fast and default cairo entries
// share one body and differ only in the antialias mode.
constexpr int kW = 800, kH = 480;

struct Path {
  std::vector<DBL_POINT> points;  // ten segments
  double width;
};

// 1,000 paths of ten segments give the 10,000 items that both sides report per iteration, so a
// change to either number must reach both SetItemsProcessed calls.
const std::vector<Path>& Paths() {
  static const auto paths = [] {
    std::mt19937 gen(37);
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
    std::vector<Path> all(1000);
    for (auto& p : all) {
      p.width = real(1, 20);
      DBL_POINT at{real(0, kW), real(0, kH)};
      p.points.push_back(at);
      for (int i = 0; i < 10; ++i) {
        // Each step starts from the last point and is not clamped, so a path can leave the
        // viewport: x = 790 plus 50 gives 840, past the 800 px edge.
        at = {at.x + real(-60, 60), at.y + real(-60, 60)};
        p.points.push_back(at);
      }
    }
    return all;
  }();
  return paths;
}

void BM_AADrawPolyLine(benchmark::State& state) {
  VIEWPORT* vp = CreateViewport(nullptr, kW, kH);
  for (auto _ : state) {
    vxbench::TimeRun("wide lines anti-aliased", true, [&] {
      unsigned long colour = 0x00204080;
      for (const Path& p : Paths()) {
        ResetPolygon(vp);
        AddToPolygon(vp, p.points.data(), int(p.points.size()));
        AADrawPolyLine(vp, p.width, colour);
        colour += 0x030201;
      }
    });
    // Handing a pixel to the benchmark library keeps the drawing from being optimised away.
    benchmark::DoNotOptimize(vp->pixels[0]);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  DeleteViewport(vp);
}

void Cairo(benchmark::State& state, cairo_antialias_t aa) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kW, kH);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, aa);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
  for (auto _ : state) {
    vxbench::TimeRun("wide lines anti-aliased", false, [&] {
      double shade = 0;
      for (const Path& p : Paths()) {
        cairo_move_to(cr, p.points[0].x, p.points[0].y);
        for (size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, p.points[i].x, p.points[i].y);
        cairo_set_line_width(cr, p.width);
        cairo_set_source_rgb(cr, 0.5, 0.25, shade);
        // Stroking also clears cairo's current path, so the next move_to starts a fresh one.
        cairo_stroke(cr);
        shade = shade > 0.99 ? 0 : shade + 0.01;
      }
      cairo_surface_flush(s);
    });
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void BM_Cairo_Stroke_Fast(benchmark::State& state) { Cairo(state, CAIRO_ANTIALIAS_FAST); }
void BM_Cairo_Stroke_Default(benchmark::State& state) { Cairo(state, CAIRO_ANTIALIAS_DEFAULT); }

}  // namespace

BENCHMARK(BM_AADrawPolyLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_Stroke_Fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_Stroke_Default)->Unit(benchmark::kMillisecond);
