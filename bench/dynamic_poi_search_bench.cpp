// The dynamic POI layer's frame search and enumeration over 100,000 events
// spread over 40 x 40 km around Monaco, 200 frames of 2 km (the size the
// warnings of events ahead ask for), against GEOS's STRtree query of the same
// points and frames, the tree built once outside the timing. Both sides
// collect the found points with their distance from the frame's centre and
// sort them nearest first; the counts found must agree.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kEvents = 100000;
constexpr unsigned kFrames = 200;
// In degrees, used for both axes: 0.018 degrees is 2 km of latitude but only about 1.45 km of
// longitude at 43.7 north.
constexpr double kHalfFrame = 0.009; // about 1 km of latitude

// Holds the same events twice, in our layer and in the GEOS tree, with the frames both are asked
// for. Points and centres come from one generator in turn, so changing kEvents also moves the
// frames.
struct Events {
  Events() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lat(43.55, 43.91), lon(7.17, 7.67);
    std::vector<double> block;
    for (unsigned i = 0; i < kEvents; ++i)
      points.push_back({lat(rng), lon(rng)});
    // Deals the points out to seven types, each point to exactly one: type 1 takes points 0, 7, 14
    // and so on, type 2 takes 1, 8, 15. Types 1 to 5 get 14,286 points, types 6 and 7 get 14,285.
    for (unsigned t = 1; t <= 7; ++t) {
      std::vector<unsigned char> bytes;
      for (unsigned i = t - 1; i < kEvents; i += 7)
        for (double d : {points[i].lat, points[i].lon, 46000.0}) {
          const unsigned char *b = reinterpret_cast<const unsigned char *>(&d);
          bytes.insert(bytes.end(), b, b + 8);
        }
      // A record is three doubles, 24 bytes, hence the division for the count.
      layer.AddFromBinary(t, bytes.data(), unsigned(bytes.size() / 24),
                          unsigned(bytes.size()), true);
    }
    for (unsigned i = 0; i < kFrames; ++i)
      centres.push_back({lat(rng), lon(rng)});
    geos = GEOS_init_r();
    tree = GEOSSTRtree_create_r(geos, 10);
    // Taken by reference because the tree keeps the address of each point as its item. The points
    // vector must not grow or move after this.
    for (GEO_POINT &p : points) {
      GEOSGeometry *g = GEOSGeom_createPointFromXY_r(geos, p.lon, p.lat);
      geoms.push_back(g);
      GEOSSTRtree_insert_r(geos, tree, g, &p);
    }
    for (const GEO_POINT &c : centres)
      boxes.push_back(GEOSGeom_createRectangle_r(
          geos, c.lon - kHalfFrame, c.lat - kHalfFrame, c.lon + kHalfFrame,
          c.lat + kHalfFrame));
  }
  // The tree goes before the geometries it refers to, and the context last, since each of the
  // other calls needs it.
  ~Events() {
    GEOSSTRtree_destroy_r(geos, tree);
    for (GEOSGeometry *g : geoms)
      GEOSGeom_destroy_r(geos, g);
    for (GEOSGeometry *g : boxes)
      GEOSGeom_destroy_r(geos, g);
    GEOS_finish_r(geos);
  }
  VxDrawDinPoi layer{nullptr};
  std::vector<GEO_POINT> points, centres;
  GEOSContextHandle_t geos = nullptr;
  GEOSSTRtree *tree = nullptr;
  std::vector<GEOSGeometry *> geoms, boxes;
};

Events &Data() {
  static Events e;
  return e;
}

size_t OurFinds() {
  Events &e = Data();
  size_t found = 0;
  double lat, lon, time;
  unsigned type;
  for (const GEO_POINT &c : e.centres) {
    // The corners are passed as north, west, south, east.
    cGeoFrame frame(c.lat + kHalfFrame, c.lon - kHalfFrame, c.lat - kHalfFrame,
                    c.lon + kHalfFrame);
    e.layer.ResetSearch();
    e.layer.SearchItems(frame, 0x7F);
    // GetNextItem advances in the condition, so the loop has no step of its own. The values it
    // writes are dropped and only the number of items counts.
    for (e.layer.StartEnumItems();
         e.layer.GetNextItem(&lat, &lon, &time, nullptr, nullptr, &type);)
      ++found;
  }
  return found;
}

// What the tree's callback needs for one frame, handed through its void pointer. Each found point
// is paired with its squared distance in square metres.
struct PeerQuery {
  GEO_POINT centre;
  double cosine;
  std::vector<std::pair<double, const GEO_POINT *>> found;
};

void Collect(void *item, void *data) {
  PeerQuery &q = *static_cast<PeerQuery *>(data);
  const GEO_POINT *p = static_cast<const GEO_POINT *>(item);
  // A flat approximation, enough within 2 km: 0.009 degrees gives 1000 m northwards and about 723
  // m eastwards at 43.7 north. The squares sort as the distances do, so no root is taken.
  const double dy = (p->lat - q.centre.lat) * 111111.11111111111,
               dx = (p->lon - q.centre.lon) * 111111.11111111111 * q.cosine;
  q.found.push_back({dy * dy + dx * dx, p});
}

size_t PeerFinds() {
  Events &e = Data();
  size_t found = 0;
  // Shared by the frames, so the found vector keeps its capacity when cleared.
  PeerQuery q;
  for (size_t i = 0; i < e.centres.size(); ++i) {
    q.centre = e.centres[i];
    q.cosine = std::cos(q.centre.lat * 0.01745329252);
    q.found.clear();
    // The tree matches bounding boxes, and a point's box is the point itself, so the hits need no
    // second test.
    GEOSSTRtree_query_r(e.geos, e.tree, e.boxes[i], Collect, &q);
    std::stable_sort(
        q.found.begin(), q.found.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    found += q.found.size();
  }
  return found;
}

void BM_DynamicPoiFrameSearch(benchmark::State &state) {
  // Both counts are taken before timing and shown side by side. These calls also build the static
  // data, which keeps that cost out of the loop.
  state.counters["found"] = double(OurFinds());
  state.counters["peer found"] = double(PeerFinds());
  for (auto _ : state)
    benchmark::DoNotOptimize(OurFinds());
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_PeerGeosStrTreeQuery(benchmark::State &state) {
  // Creates the data now, or the first timed iteration would pay for it.
  Data();
  for (auto _ : state)
    benchmark::DoNotOptimize(PeerFinds());
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetLabel("GEOS STRtree query, the tree built once");
}

} // namespace

BENCHMARK(BM_PeerGeosStrTreeQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynamicPoiFrameSearch)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_DynamicPoiFrameSearch, BM_PeerGeosStrTreeQuery);
VX_BENCHMARK_MAIN_WITH_RATIOS()
