// A million cell points to the screen: the projection's fixed-point array
// forms against the tests' double-precision reference (through geographic
// coordinates, as the reference defines cell units) and against the same
// affine map in doubles. Prints how many times faster the fixed point is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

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

// Nanoseconds per point of each run, for the closing comparison; built
// before the report below, so it outlives it.
std::map<std::string, double> s_timings;
std::map<std::string, double>& timings() { return s_timings; }

template <class Body>
void Measure(benchmark::State& state, const char* name, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() -
                                                             start).count();
  timings()[name] = ns / (double(state.iterations()) * kPoints);
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void CellToScreen_FixedAccurate(benchmark::State& state) {
  Scene& s = scene();
  std::vector<tagPOINT> out(kPoints);
  Measure(state, "accurate", [&] {
    s.proj.UnitsToScreenAccPoints(kPoints, s.units.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(CellToScreen_FixedAccurate)->Unit(benchmark::kMillisecond);

void CellToScreen_FixedInteger(benchmark::State& state) {
  Scene& s = scene();
  std::vector<tagPOINT> out(kPoints);
  Measure(state, "integer", [&] {
    s.proj.UnitsToScreenPoints(kPoints, s.units.data(), out.data(), 1);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(CellToScreen_FixedInteger)->Unit(benchmark::kMillisecond);

void CellToScreen_FixedDoubleOut(benchmark::State& state) {
  Scene& s = scene();
  std::vector<DBL_POINT> out(kPoints);
  Measure(state, "double out", [&] {
    s.proj.UnitsToScreenDblPoints(kPoints, s.units.data(), out.data(), 1);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(CellToScreen_FixedDoubleOut)->Unit(benchmark::kMillisecond);

void CellToScreen_Reference(benchmark::State& state) {
  Scene& s = scene();
  std::vector<ref::Point> out(kPoints);
  Measure(state, "reference", [&] {
    for (int i = 0; i < kPoints; ++i) {
      out[i] = ref::CellToPlane(s.cam, s.cell, s.units[i].x, s.units[i].y);
    }
    benchmark::DoNotOptimize(out.data());
  });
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
  Measure(state, "affine double", [&] {
    for (int i = 0; i < kPoints; ++i) {
      const double u = s.units[i].x, v = s.units[i].y;
      out[i] = {a * u + b * v + o.x, d * u + e * v + o.y};
    }
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(CellToScreen_AffineDouble)->Unit(benchmark::kMillisecond);

// Printed after the runs, when every timing is in.
struct Report {
  ~Report() {
    std::map<std::string, double>& t = timings();
    if (!t.count("reference") || !t.count("accurate")) return;
    for (const char* name : {"accurate", "integer", "double out"}) {
      if (!t.count(name)) continue;
      std::printf("fixed point (%s) vs double reference: %.1fx faster", name,
                  t["reference"] / t[name]);
      if (t.count("affine double")) {
        std::printf("; vs the affine map in doubles: %.2fx", t["affine double"] / t[name]);
      }
      std::printf("\n");
    }
  }
} s_report;

}  // namespace
