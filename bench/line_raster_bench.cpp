// 10,000 random polylines (widths 2 to 30 px) into an 800 x 480 viewport:
// as filled bands (VXDrawTriLine) against cairo stroking the same paths
// without anti-aliasing, and as dashed lines (VXDrawDashLine) against cairo
// stroking them with the same dashes; bevel joins, butt caps, RGB16_565.
// One run each; the ratio is printed at exit.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <random>
#include <vector>

#include "bench_ratio.h"
#include "device/record/dev_record.h"
#include "device/scene3d/house_records.h"
#include "graphics/viewport/viewport.h"
#include "mapview/draw/line_raster.h"
#include "projection/map_projection.h"

namespace {

constexpr int kW = 800, kH = 480, kLines = 10000;

struct Path {
  std::vector<jXY> points;  // five segments
  std::vector<DBL_POINT> real;
  int width;
};

// Built on the first call and then shared by reference, so both sides of a comparison draw
// identical geometry. The fixed seed also keeps it the same from run to run with the same library.
const std::vector<Path>& Paths() {
  static const auto paths = [] {
    std::mt19937 gen(4112);
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
    std::vector<Path> all(kLines);
    for (auto& p : all) {
      p.width = 2 + int(gen() % 29);
      // Braced initialisation evaluates left to right, so x always takes its random number before
      // y; the sequence depends on that order.
      DBL_POINT at{real(0, kW), real(0, kH)};
      for (int i = 0; i <= 5; ++i) {
        const jXY q = {vxlong(at.x), vxlong(at.y)};
        p.points.push_back(q);
        // Copied from the converted point q, not from at, so the real path has exactly the
        // coordinates of points. The walk itself goes on from the unrounded at.
        p.real.push_back({double(q.x), double(q.y)});
        // Only the start is kept inside the viewport: five steps of up to 60 px per axis can carry
        // a path as much as 300 px outside it, so clipping is part of the work.
        at = {at.x + real(-60, 60), at.y + real(-60, 60)};
      }
    }
    return all;
  }();
  return paths;
}

// 12 px drawn, 6 px skipped, repeating every 18 px; both dashed benchmarks read this one array.
double kDashes[] = {12, 6};

void BM_VXDrawTriLine(benchmark::State& state) {
  VIEWPORT* vp = CreateViewport(nullptr, kW, kH);
  for (auto _ : state) {
    // The label must stay the same text as in Cairo(), which passes false where this passes true.
    vxbench::TimeRun("bands, no anti-aliasing", true, [&] {
      unsigned long colour = 0x00204080;
      for (const Path& p : Paths()) {
        VXDrawTriLine(vp, int(p.points.size()), p.points.data(), p.width, colour);
        // A new colour for each path: 0x00204080, then 0x00234281. After 10,000 steps the sum is
        // still below 2^32.
        colour += 0x030201;
      }
    });
    benchmark::DoNotOptimize(vp->pixels[0]);
  }
  DeleteViewport(vp);
}

void BM_VXDrawDashLine(benchmark::State& state) {
  VxDevRecord device;
  device.Initialize(nullptr, kW, kH, 3.0, 0);
  VxProjection projection(false);
  // Holds plain pointers to the two locals above, which therefore have to outlive it.
  VX_VIEW_OBJ_SET set;
  set.device = &device;
  set.projection = &projection;
  for (auto _ : state) {
    vxbench::TimeRun("dashed lines", true, [&] {
      unsigned long colour = 0x00204080;
      for (const Path& p : Paths()) {
        // VXDrawDashLine gets no colour argument, so the colour is set on the viewport before each
        // path, inside the timing.
        SetFillColor(device.GetViewport(), colour);
        VXDrawDashLine(&set, int(p.real.size()), p.real.data(), 2, kDashes, p.width);
        colour += 0x030201;
      }
    });
    benchmark::DoNotOptimize(device.GetViewport()->pixels[0]);
  }
}

void Cairo(benchmark::State& state, bool dashed) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kW, kH);
  cairo_t* cr = cairo_create(s);
  // Bands are stroked aliased, dashes with cairo's default anti-aliasing, so the two cairo rows
  // differ in more than the dash pattern.
  cairo_set_antialias(cr, dashed ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
  if (dashed) cairo_set_dash(cr, kDashes, 2, 0);
  for (auto _ : state) {
    vxbench::TimeRun(dashed ? "dashed lines" : "bands, no anti-aliasing", false, [&] {
      double shade = 0;
      for (const Path& p : Paths()) {
        cairo_move_to(cr, p.real[0].x, p.real[0].y);
        for (size_t i = 1; i < p.real.size(); ++i) cairo_line_to(cr, p.real[i].x, p.real[i].y);
        cairo_set_line_width(cr, p.width);
        cairo_set_source_rgb(cr, 0.5, 0.25, shade);
        // Stroking also clears the current path, so the next one starts empty; width, dash and
        // source stay set.
        cairo_stroke(cr);
        // Climbs in steps of 0.01 and restarts at 0 once above 0.99, keeping the blue component
        // within cairo's 0 to 1 range.
        shade = shade > 0.99 ? 0 : shade + 0.01;
      }
      // Inside the timing, so that any drawing cairo has put off is counted.
      cairo_surface_flush(s);
    });
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void BM_Cairo_Bands(benchmark::State& state) { Cairo(state, false); }
void BM_Cairo_Dashes(benchmark::State& state) { Cairo(state, true); }

}  // namespace

// One iteration is already 10,000 paths; the fixed count stops the library from repeating the loop
// to fill its minimum time.
BENCHMARK(BM_VXDrawTriLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Cairo_Bands)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VXDrawDashLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Cairo_Dashes)->Unit(benchmark::kMillisecond)->Iterations(1);
