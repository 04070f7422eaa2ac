// The route layer drawing a 5,000-point route with its borders and direction
// arrows into an 800 x 480 viewport, against cairo stroking the same
// polyline twice (the edge width, then the inner width, round joins and
// caps) into an RGB16_565 image surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <random>
#include <vector>

#include "bench_ratio.h"
#include "mapview/layers/route/route_doubles.h"

namespace {

constexpr int kW = 800, kH = 480;
constexpr int kPoints = 5000;

// A wandering route within the view, steps of 4 to 14 pixels.
std::vector<DBL_POINT> Walk() {
  std::mt19937 gen(59);
  std::uniform_real_distribution<double> turn(-0.6, 0.6), step(4, 14);
  std::vector<DBL_POINT> out;
  DBL_POINT at{kW / 2.0, kH / 2.0};
  double heading = 0;
  for (int i = 0; i < kPoints; ++i) {
    out.push_back(at);
    heading += turn(gen);
    DBL_POINT next{at.x + step(gen) * std::cos(heading), at.y + step(gen) * std::sin(heading)};
    if (next.x < 10 || next.x > kW - 10 || next.y < 10 || next.y > kH - 10) {
      heading += 3.14159265358979;
      next = {at.x + 6 * std::cos(heading), at.y + 6 * std::sin(heading)};
    }
    at = next;
  }
  return out;
}

void BM_RouteLayer(benchmark::State& state) {
  vxtest::RouteView v(0, 2000, kW, kH);
  v.settings.clutterMargin = 3.0 / 0.9;  // size unit 3: the whole band 9 pixels, the inner 6
  const std::vector<DBL_POINT> walk = Walk();
  v.AddPart(walk);
  vxtest::FakeRoute route;
  route.geometry = &v.geometry;
  for (auto _ : state) {
    vxbench::TimeRun("route line with arrows", true, [&] { route.Draw(&v.device, &v.settings, &v.projection, nullptr); });
    benchmark::DoNotOptimize(v.device.GetViewport()->pixels[0]);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Cairo_TwoStrokes(benchmark::State& state) {
  // The same screen points the layer draws, from the same map units.
  vxtest::RouteView v(0, 2000, kW, kH);
  v.AddPart(Walk());
  std::vector<DBL_POINT> line;
  for (const tagPOINT& u : v.geometry.parts[0].points) line.push_back(v.Plane(u));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kW, kH);
  cairo_t* cr = cairo_create(s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (auto _ : state) {
    vxbench::TimeRun("route line with arrows", false, [&] {
      const struct {
        double width, r, g, b;
      } passes[2] = {{9, 0, 0, 1}, {6, 1, 1, 0}};
      for (const auto& pass : passes) {
        cairo_move_to(cr, line[0].x, line[0].y);
        for (size_t i = 1; i < line.size(); ++i) cairo_line_to(cr, line[i].x, line[i].y);
        cairo_set_line_width(cr, pass.width);
        cairo_set_source_rgb(cr, pass.r, pass.g, pass.b);
        cairo_stroke(cr);
      }
      cairo_surface_flush(s);
    });
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace

BENCHMARK(BM_RouteLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_TwoStrokes)->Unit(benchmark::kMillisecond);
