// A million cell points to the screen: the projection's fixed-point array
// forms against the tests' double-precision reference (through geographic
// coordinates, as the reference defines cell units) and against the same
// affine map in doubles. Prints how many times faster the fixed point is
// (peer / ours) for each pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_ratio.h"
#include "projection/map_projection.h"
#include "projection/projection_reference.h"

namespace {

const int kPoints = 1000000;
const double kUnitsPerDeg = 11930464.711111112;

// A camera over Moscow at 1:20 000, turned by 30 degrees, and a cell of
// centimetre units whose origin is on the screen.
struct Scene {
  VxProjection proj{false};
  ref::Camera cam;
  ref::Cell cell;
  std::vector<tagPOINT> units;

  Scene() {
    const tagPOINT pivot = {400, 300};
    proj.SetScreenGeo(&pivot);
    const unsigned scale = 20000;
    const GEO_POINT centre = {55.75, 37.62};
    const double rotation = 30, pitch = 0;
    proj.SetProjCamera(&scale, &centre, &rotation, &pitch);
    proj.SetMapProjection(37.6, 55.76, 55.5, 1, 100);
    cam.scale = scale;
    cam.lat0 = std::trunc(55.75 * kUnitsPerDeg) / kUnitsPerDeg;
    cam.lon0 = std::trunc(37.62 * kUnitsPerDeg) / kUnitsPerDeg;
    cam.x0 = 400;
    cam.y0 = 300;
    cam.rotation = rotation;
    cell.lon = 37.6;
    cell.lat = 55.76;
    cell.stdLat = 55.5;
    cell.scale = 1;
    cell.upm = 100;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> d(-200000, 200000);
    units.resize(kPoints);
    for (tagPOINT& u : units) u = {d(rng), d(rng)};
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

const char* const kVsReference = "1M cell points, accurate array form vs double reference";
const char* const kIntegerVsReference = "1M cell points, integer array form vs double reference";
const char* const kVsAffine = "1M cell points, accurate array form vs affine map in doubles";

// One side of each pair that shares a run with another pair.
void Share(const char* from, const char* to, bool ours) {
  auto& pairs = vxbench::Ratios::Get().pairs;
  (ours ? pairs[to].first : pairs[to].second) = ours ? pairs[from].first : pairs[from].second;
}

void CellToScreen_FixedAccurate(benchmark::State& state) {
  Scene& s = scene();
  std::vector<tagPOINT> out(kPoints);
  for (auto _ : state) {
    vxbench::TimeRun(kVsReference, true, [&] {
      s.proj.UnitsToScreenAccPoints(kPoints, s.units.data(), out.data());
      benchmark::DoNotOptimize(out.data());
    });
  }
  Share(kVsReference, kVsAffine, true);
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(CellToScreen_FixedAccurate)->Unit(benchmark::kMillisecond);

void CellToScreen_FixedInteger(benchmark::State& state) {
  Scene& s = scene();
  std::vector<tagPOINT> out(kPoints);
  for (auto _ : state) {
    vxbench::TimeRun(kIntegerVsReference, true, [&] {
      s.proj.UnitsToScreenPoints(kPoints, s.units.data(), out.data(), 1);
      benchmark::DoNotOptimize(out.data());
    });
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(CellToScreen_FixedInteger)->Unit(benchmark::kMillisecond);

void CellToScreen_FixedDoubleOut(benchmark::State& state) {
  Scene& s = scene();
  std::vector<DBL_POINT> out(kPoints);
  for (auto _ : state) {
    s.proj.UnitsToScreenDblPoints(kPoints, s.units.data(), out.data(), 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(CellToScreen_FixedDoubleOut)->Unit(benchmark::kMillisecond);

void CellToScreen_Reference(benchmark::State& state) {
  Scene& s = scene();
  std::vector<ref::Point> out(kPoints);
  for (auto _ : state) {
    vxbench::TimeRun(kVsReference, false, [&] {
      for (int i = 0; i < kPoints; ++i) {
        out[i] = ref::CellToPlane(s.cam, s.cell, s.units[i].x, s.units[i].y);
      }
      benchmark::DoNotOptimize(out.data());
    });
  }
  Share(kVsReference, kIntegerVsReference, false);
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(CellToScreen_Reference)->Unit(benchmark::kMillisecond)->Iterations(2);

// The reference's map is affine in the cell units; this is that affine map
// in doubles, fitted from the reference at three points: the fastest a
// double path could be.
void CellToScreen_AffineDouble(benchmark::State& state) {
  Scene& s = scene();
  const ref::Point o = ref::CellToPlane(s.cam, s.cell, 0, 0);
  const ref::Point ex = ref::CellToPlane(s.cam, s.cell, 100000, 0);
  const ref::Point ey = ref::CellToPlane(s.cam, s.cell, 0, 100000);
  const double a = (ex.x - o.x) / 100000, d = (ex.y - o.y) / 100000;
  const double b = (ey.x - o.x) / 100000, e = (ey.y - o.y) / 100000;
  std::vector<ref::Point> out(kPoints);
  for (auto _ : state) {
    vxbench::TimeRun(kVsAffine, false, [&] {
      for (int i = 0; i < kPoints; ++i) {
        const double u = s.units[i].x, v = s.units[i].y;
        out[i] = {a * u + b * v + o.x, d * u + e * v + o.y};
      }
      benchmark::DoNotOptimize(out.data());
    });
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(CellToScreen_AffineDouble)->Unit(benchmark::kMillisecond);

}  // namespace
