// Placing 10,000 points on a 4 km route corridor (half-width 50 m): the
// detection's on-route checker, each point with a cookie of its own (in
// rising order, as the POI enumeration hands them out), against GEOS's
// prepared geometry of the buffered route line (square caps, as the
// checker's rectangles reach the half-width past each segment's ends) and
// its contains, the buffer built and prepared once outside the timing. The
// corridor is rebuilt before each of our runs, outside the timing too; the
// answers of both sides are compared once.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

#include "guidance/detection/detection_fixture.h"
#include "guidance/detection/on_route_checker.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kPoints = 10000;
constexpr double kHalfWidth = 50, kLookAhead = 4000;
const GEO_POINT kStart{43.735, 7.41};

struct Corridor {
  Corridor() {
    // A winding road of 10 m steps, its bearing swinging by up to 60 degrees.
    std::vector<GEO_POINT> line{kStart};
    for (int i = 1; i <= 400; ++i) {
      const double bearing = (30 + 60 * std::sin(i / 25.0)) * M_PI / 180;
      line.push_back(vxtest::Offset(line.back(), 10 * std::sin(bearing), 10 * std::cos(bearing)));
    }
    route.geometry.AddPart(line);
    route.Car(0, 0, 0);
    double lat0 = 90, lat1 = -90, lon0 = 180, lon1 = -180;
    for (const GEO_POINT& g : line) {
      lat0 = std::min(lat0, g.lat), lat1 = std::max(lat1, g.lat);
      lon0 = std::min(lon0, g.lon), lon1 = std::max(lon1, g.lon);
    }
    const GEO_POINT low = vxtest::Offset({lat0, lon0}, -100, -100), high = vxtest::Offset({lat1, lon1}, 100, 100);
    std::mt19937 rng(82);
    std::uniform_real_distribution<double> lat(low.lat, high.lat), lon(low.lon, high.lon);
    for (unsigned i = 0; i < kPoints; ++i) points.push_back(GEO_POINT{lat(rng), lon(rng)});
    MakePeer(line);
  }
  ~Corridor() {
    for (GEOSGeometry* g : peerPoints) GEOSGeom_destroy_r(geos, g);
    GEOSPreparedGeom_destroy_r(geos, prepared);
    GEOSGeom_destroy_r(geos, buffer);
    GEOS_finish_r(geos);
  }
  // Flat-earth metres east and north of the start, as the checker measures.
  void Metres(const GEO_POINT& g, double* x, double* y) const {
    *x = (g.lon - kStart.lon) * std::cos(kStart.lat * M_PI / 180) * vxtest::kEarthMetresPerDegree;
    *y = (g.lat - kStart.lat) * vxtest::kEarthMetresPerDegree;
  }
  void MakePeer(const std::vector<GEO_POINT>& line) {
    geos = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, unsigned(line.size()), 2);
    for (unsigned i = 0; i < line.size(); ++i) {
      double x, y;
      Metres(line[i], &x, &y);
      GEOSCoordSeq_setXY_r(geos, seq, i, x, y);
    }
    GEOSGeometry* l = GEOSGeom_createLineString_r(geos, seq);
    buffer = GEOSBufferWithStyle_r(geos, l, kHalfWidth, 8, GEOSBUF_CAP_SQUARE, GEOSBUF_JOIN_MITRE, 5);
    GEOSGeom_destroy_r(geos, l);
    prepared = GEOSPrepare_r(geos, buffer);
    for (const GEO_POINT& g : points) {
      double x, y;
      Metres(g, &x, &y);
      peerPoints.push_back(GEOSGeom_createPointFromXY_r(geos, x, y));
    }
    GEOSPreparedContains_r(geos, prepared, peerPoints.front());  // builds its index
  }
  void Prepare() {
    ++route.routeId;  // a new route: an empty cache and a fresh corridor
    checker.SetHalfWidth(kHalfWidth);
    checker.Init(&route, kLookAhead);
  }
  std::vector<char> Ours() {
    std::vector<char> on(points.size());
    for (unsigned i = 0; i < points.size(); ++i) {
      tagPOINT p = vxtest::GeoUnits(points[i]);
      double distance = 0;
      on[i] = checker.IsOnRoute(int64_t(i) + 1, &p, &distance, nullptr, nullptr, nullptr);
    }
    return on;
  }
  std::vector<char> Peer() {
    std::vector<char> on(peerPoints.size());
    for (unsigned i = 0; i < peerPoints.size(); ++i) on[i] = GEOSPreparedContains_r(geos, prepared, peerPoints[i]) == 1;
    return on;
  }

  vxtest::FakeRouteManager route;
  VxOnRouteChecker checker;
  std::vector<GEO_POINT> points;
  GEOSContextHandle_t geos = nullptr;
  GEOSGeometry* buffer = nullptr;
  const GEOSPreparedGeometry* prepared = nullptr;
  std::vector<GEOSGeometry*> peerPoints;
};

Corridor& Shared() {
  static Corridor* c = new Corridor;
  return *c;
}

void BM_OnRouteCorridor(benchmark::State& state) {
  Corridor& c = Shared();
  c.Prepare();
  const std::vector<char> ours = c.Ours(), peer = c.Peer();
  unsigned inside = 0, disagree = 0;
  for (size_t i = 0; i < ours.size(); ++i) inside += ours[i], disagree += ours[i] != peer[i];
  state.counters["inside"] = inside;
  state.counters["disagreeing"] = disagree;
  state.counters["segments"] = double(c.checker.Corridor().size());
  for (auto _ : state) {
    state.PauseTiming();
    c.Prepare();
    state.ResumeTiming();
    benchmark::DoNotOptimize(c.Ours());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PeerGeosPreparedContains(benchmark::State& state) {
  Corridor& c = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(c.Peer());
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel("GEOS prepared buffer, contains");
}

}  // namespace

BENCHMARK(BM_PeerGeosPreparedContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnRouteCorridor)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_OnRouteCorridor, BM_PeerGeosPreparedContains);
VX_BENCHMARK_MAIN_WITH_RATIOS()
