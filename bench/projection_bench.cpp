// Geo->map and map->geo conversions per second of the WGS 84 Mercator
// projection, side by side with PROJ's "+proj=merc +datum=WGS84" on the
// same points.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <vector>

#include "bench_ratio.h"
#include "foundation/geometry/mercator_projection.h"

using namespace MercatorWGS84;

namespace {

// Being a power of two, this divides 2^32, so the unsigned wrap-around in geoPoints() doesn't
// disturb the remainder taken there.
const int kPoints = 4096;
// 2^32 / 360: a full turn of longitude spans 2^32 units, so -180 degrees becomes -2^31.
const double kUnitsPerDeg = 11930464.711111112;

// A deterministic spread of points over +-180 longitude and +-85 latitude.
std::vector<Geo::GeoPoint> geoPoints() {
  std::vector<Geo::GeoPoint> g(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    // The multiplier is odd, so its products modulo 4096 visit each longitude step exactly once,
    // in scattered order. For i = 1 the remainder is 2481 and the longitude about 38.06; +180
    // itself is never reached.
    double lon = -180 + 360.0 * ((i * 2654435761u) % kPoints) / kPoints;
    double lat = -85 + 170.0 * i / kPoints;
    g[i] = {vxlong(lon * kUnitsPerDeg), vxlong(lat * kUnitsPerDeg)};
  }
  return g;
}

CMrcProjection centimetreProjection() {
  CMrcProjection p;
  p.Init(1, 0, 0, 200, 200, 100, 100);
  return p;
}

void Mercator_GeoToMap_Table(benchmark::State& state) {
  CMrcProjection p = centimetreProjection();
  std::vector<Geo::GeoPoint> g = geoPoints();
  std::vector<Map::Point> m(kPoints);
  for (auto _ : state) {
    CMrcProjection::Geo2MapT(&p, g.data(), m.data(), kPoints);
    benchmark::DoNotOptimize(m.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Mercator_GeoToMap_Table);

void Mercator_MapToGeo_Table(benchmark::State& state) {
  CMrcProjection p = centimetreProjection();
  std::vector<Geo::GeoPoint> g = geoPoints(), back(kPoints);
  std::vector<Map::Point> m(kPoints);
  // Filled before the loop, so the forward conversion stays out of the timing and the inverse
  // reads real projected points.
  CMrcProjection::Geo2MapT(&p, g.data(), m.data(), kPoints);
  for (auto _ : state) {
    CMrcProjection::Map2GeoT(&p, m.data(), back.data(), kPoints);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Mercator_MapToGeo_Table);

// The exact inverse, chosen for centres beyond the table; PROJ's inverse is
// exact too.
void Mercator_MapToGeo_Exact(benchmark::State& state) {
  CMrcProjection p = centimetreProjection();
  std::vector<Geo::GeoPoint> g = geoPoints(), back(kPoints);
  std::vector<Map::Point> m(kPoints);
  CMrcProjection::Geo2MapF(&p, g.data(), m.data(), kPoints);
  for (auto _ : state) {
    // Proj_MapToGeo passes the same label with false, so the two inverses are timed under one
    // name.
    vxbench::TimeRun("Mercator inverse, exact", true,
                     [&] { CMrcProjection::Map2GeoF(&p, m.data(), back.data(), kPoints); });
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Mercator_MapToGeo_Exact);

class ProjPeer {
 public:
  // The context must exist before the projection is created in it; members initialise in
  // declaration order, so ctx_ has to stay declared ahead of pj_.
  ProjPeer() : ctx_(proj_context_create()), pj_(proj_create(ctx_, "+proj=merc +datum=WGS84")) {}
  ~ProjPeer() {
    // The projection goes first, since it still refers to its context.
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  // Lends the pointer; the ProjPeer keeps ownership and must outlive its use.
  PJ* get() const { return pj_; }

 private:
  PJ_CONTEXT* ctx_;
  PJ* pj_;
};

// The same points as geoPoints(), turned from units back to degrees and then to the radians PROJ
// takes, longitude first.
std::vector<PJ_COORD> projInput() {
  std::vector<PJ_COORD> c(kPoints);
  std::vector<Geo::GeoPoint> g = geoPoints();
  for (int i = 0; i < kPoints; ++i)
    c[i] = proj_coord(proj_torad(g[i].x / kUnitsPerDeg), proj_torad(g[i].y / kUnitsPerDeg), 0, 0);
  return c;
}

void Proj_GeoToMap(benchmark::State& state) {
  ProjPeer pj;
  std::vector<PJ_COORD> in = projInput(), work(kPoints);
  for (auto _ : state) {
    // proj_trans_array overwrites its input, so each iteration starts from a fresh copy; otherwise
    // the second would project metres as if they were radians. The copy counts in the measured
    // time.
    work = in;
    proj_trans_array(pj.get(), PJ_FWD, kPoints, work.data());
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Proj_GeoToMap);

void Proj_MapToGeo(benchmark::State& state) {
  ProjPeer pj;
  std::vector<PJ_COORD> in = projInput(), work(kPoints);
  // Turns the input into projected metres in place, once, as the source for every inverse run.
  proj_trans_array(pj.get(), PJ_FWD, kPoints, in.data());
  for (auto _ : state) {
    work = in;
    vxbench::TimeRun("Mercator inverse, exact", false,
                     [&] { proj_trans_array(pj.get(), PJ_INV, kPoints, work.data()); });
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Proj_MapToGeo);

}  // namespace
