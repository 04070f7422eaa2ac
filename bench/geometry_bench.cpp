// Per-vertex costs of the geometry kernel: directions, polyline clipping
// and point-in-polygon.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/line_clipper.h"
#include "foundation/geometry/polygon_tests.h"

namespace {

// Walks one full circle of radius 1000, since 1024 steps of 0.0061359 rad make about 2π; i = 0
// gives (1, 1000), and the casts truncate toward zero.
std::vector<tagPOINT> Vectors() {
  std::vector<tagPOINT> v;
  for (int i = 0; i < 1024; ++i) {
    const double a = i * 0.0061359;
    v.push_back({int(1000 * std::sin(a)) + 1, int(1000 * std::cos(a))});
  }
  return v;
}

// One direction per vector, real (setDir) or fixed point (setDirFix).
template <bool Fixed>
void BM_Direction(benchmark::State& state) {
  const std::vector<tagPOINT> v = Vectors();
  cDirectTool d;
  for (auto _ : state) {
    for (const tagPOINT& p : v) {
      // Fixed is a template constant, so the choice is known at compile time.
      if (Fixed) {
        benchmark::DoNotOptimize(d.setDirFix(p.x, p.y));
      } else {
        benchmark::DoNotOptimize(d.setDir(p.x, p.y));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK_TEMPLATE(BM_Direction, false)->Name("BM_SetDir");
BENCHMARK_TEMPLATE(BM_Direction, true)->Name("BM_SetDirFix");

void BM_ClipPolyline(benchmark::State& state) {
  // A circle that leaves and re-enters the frame four times.
  std::vector<FLT_POINT> line;
  // The inclusive bound gives 1025 points, the last falling back on the first at about (1100, 500)
  // to close the circle.
  for (int i = 0; i <= 1024; ++i) {
    const double a = i * 0.0061359;
    line.push_back({float(500 + 600 * std::cos(a)), float(500 + 600 * std::sin(a))});
  }
  cLineClipCut cut(cFrame(0, 0, 1000, 1000), 0);
  DBL_POINT seg[2];
  for (auto _ : state) {
    // The clipper outlives the pass and is fed one point at a time, so each pass starts it afresh.
    cut.Reset();
    for (const FLT_POINT& p : line) benchmark::DoNotOptimize(cut.GetClipPoints({p.x, p.y}, seg));
  }
  state.SetItemsProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_ClipPolyline);

void BM_PointInPolygon(benchmark::State& state) {
  // Here the vectors serve as ring vertices in angular order, with the first not repeated at the
  // end.
  const std::vector<tagPOINT> ring = Vectors();
  // Well inside the ring, near its centre.
  tagPOINT p{10, 20};
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsInsideContur(&p, ring.data(), unsigned(ring.size())));
  }
  // One call counts as 1024 items, which makes the rate per vertex.
  state.SetItemsProcessed(state.iterations() * ring.size());
}
BENCHMARK(BM_PointInPolygon);

}  // namespace
