// Filling 1,000 random polygons (8 to 200 points) into an 800 x 480
// viewport, with and without anti-aliasing, against cairo filling the same
// polygons into an RGB16_565 image surface (even-odd, solid colour).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_ratio.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/viewport/viewport.h"

namespace {

constexpr int kW = 800, kH = 480;

// Star-shaped rings around random centres, some reaching past the edges:
// the shape of map areas.
const std::vector<std::vector<DBL_POINT>>& Polygons() {
  // Made on the first call and kept. The fixed seed gives both libraries the same rings in every
  // run.
  static const auto polys = [] {
    std::mt19937 gen(36);
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
    std::vector<std::vector<DBL_POINT>> all(1000);
    for (auto& p : all) {
      int n = std::uniform_int_distribution<int>(8, 200)(gen);
      // A centre may lie 50 pixels outside and a radius reach 150, so points can fall up to 200
      // pixels beyond an edge and the fill has to clip.
      double cx = real(-50, kW + 50), cy = real(-50, kH + 50), r = real(10, 150);
      std::vector<double> angles(n);
      for (double& a : angles) a = real(0, 2 * M_PI);
      // In order of angle the points go round the centre once; unsorted, the outline would cross
      // itself again and again.
      std::sort(angles.begin(), angles.end());
      for (double a : angles) {
        // With r = 100 the points lie 50 to 100 pixels from the centre, which makes the outline
        // jagged.
        double d = r * real(0.5, 1.0);
        p.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
      }
    }
    return all;
  }();
  return polys;
}

void Ours(benchmark::State& state, bool aa) {
  VIEWPORT* vp = CreateViewport(nullptr, kW, kH);
  EnableAntialiasing(vp, aa);
  unsigned long colour = 0x00336699;
  for (auto _ : state) {
    // The names must match those given to Cairo below, as they join the two sides of a pair.
    vxbench::TimeRun(aa ? "fill anti-aliased" : "fill plain", true, [&] {
      for (const auto& p : Polygons()) {
        ResetPolygon(vp);
        AddToPolygon(vp, p.data(), int(p.size()));
        CloseContour(vp);
        FillPolygon(vp, colour, 0);
        // The next polygon gets another colour, 0x00336699 being followed by 0x0034689C.
        colour += 0x010203;
      }
    });
    benchmark::DoNotOptimize(vp->pixels[0]);
  }
  DeleteViewport(vp);
}

void Cairo(benchmark::State& state, cairo_antialias_t aa, const char* pair) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kW, kH);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, aa);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  double shade = 0;
  for (auto _ : state) {
    vxbench::TimeRun(pair, false, [&] {
      for (const auto& p : Polygons()) {
        // cairo_fill clears the path, so each polygon starts a new one here.
        cairo_move_to(cr, p[0].x, p[0].y);
        for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.2, 0.4, shade);
        cairo_fill(cr);
        // Blue rises by 0.01 a polygon and returns to 0 once above 0.99, which keeps it within
        // cairo's range of 0 to 1.
        shade = shade > 0.99 ? 0 : shade + 0.01;
      }
      // Flushed inside the timed part, so any drawing cairo has put off counts too.
      cairo_surface_flush(s);
    });
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void BM_FillPolygon_AA(benchmark::State& state) { Ours(state, true); }
void BM_FillPolygon_Plain(benchmark::State& state) { Ours(state, false); }
// The fast and default modes share one pair name, so both stand against our anti-aliased fill.
void BM_Cairo_AA_Fast(benchmark::State& state) { Cairo(state, CAIRO_ANTIALIAS_FAST, "fill anti-aliased"); }
void BM_Cairo_AA_Default(benchmark::State& state) { Cairo(state, CAIRO_ANTIALIAS_DEFAULT, "fill anti-aliased"); }
void BM_Cairo_Plain(benchmark::State& state) { Cairo(state, CAIRO_ANTIALIAS_NONE, "fill plain"); }

}  // namespace

BENCHMARK(BM_FillPolygon_AA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_AA_Fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_AA_Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPolygon_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_Plain)->Unit(benchmark::kMillisecond);
