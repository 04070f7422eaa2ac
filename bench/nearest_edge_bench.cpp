// Matching a 2,000-point track along Monaco's roads (each position a few
// metres off its road) to the nearest road edge: our nearest edge search,
// whose edge cache and the grid of the cell's road edges it reads are built
// inside the timing, against GEOS's STRtree nearest over the same edge
// polylines, the tree built once outside it.
// Every road edge is a candidate on both sides (no openness test); the
// distances found must agree.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "routing/graph/rou_graph_info.h"
#include "routing/road_map_listing.h"
#include "routing/snapping/nearest_edge.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kTrackPoints = 2000;
constexpr double kOffset = 11;       // map units: 3 metres
// The first radius 167 m, the largest 278 m.
constexpr double kRadius = 600, kMaxRadius = 1000;

// Lengths only: the search is asked not to test openness.
class Lengths : public CRouGraphInfo {
 public:
  bool IsEdgeOpen(int, bool) override { return true; }
  unsigned GetEdgeLength(unsigned) override { return 0xFFFFFFFF; }
  bool GetEdgeInfo(unsigned, CRouEdgeInfo&) override { return true; }
  bool IsEdgesAdjacent(int, int) override { return false; }
  void GetAdjacentEdges(int, vx_vector<int>&) override {}
};

class Cache : public jRouChartEdgeCacheBase {
 public:
  explicit Cache(jCtxChartBase* c) : chart(c) {}
  jCtxChartBase* get_ctx_chart() override { return chart; }
  jCtxChartBase* chart;
};

struct Monaco {
  Monaco() : catalog(nullptr) {
    const std::string path = std::string(VX_ROAD_MAPS) + "/monaco.vxmap";
    map = catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
    if (map < 0) return;
    chart.reset(jCtxChartUsingALMapCtlg::Create(catalog, uint32_t(map), 42));
    listing = vxtest::ReadRoadListing(std::string(VX_ROAD_MAPS) + "/monaco/roads.txt");
    MakeTrack();
    MakeTree();
  }
  ~Monaco() {
    if (!geos) return;
    if (tree) GEOSSTRtree_destroy_r(geos, tree);
    for (GEOSGeometry* g : lines) GEOSGeom_destroy_r(geos, g);
    for (GEOSGeometry* g : track) GEOSGeom_destroy_r(geos, g);
    GEOS_finish_r(geos);
  }
  // The road objects' edges (road kinds 1 to 3) in the writer's order,
  // which follows each way; a point every 10 m along them, moved off.
  bool IsRoad(unsigned object) const {
    const int k = vxtest::RoadKind(listing, object);
    return k >= 1 && k <= 3;
  }
  void MakeTrack() {
    std::mt19937 rng(2000);
    std::uniform_real_distribution<double> off(-kOffset, kOffset);
    for (const auto& e : listing.edges) {
      if (!IsRoad(e.road)) continue;
      roadEdges.push_back(e.number);
      const auto& pts = listing.points.at(e.number);
      for (size_t i = 0; i + 1 < pts.size() && points.size() < kTrackPoints; ++i) {
        const double dx = pts[i + 1].first - pts[i].first, dy = pts[i + 1].second - pts[i].second;
        const unsigned steps = unsigned(std::hypot(dx, dy) / 36) + 1;
        for (unsigned s = 0; s < steps && points.size() < kTrackPoints; ++s)
          points.push_back(cDblPoint{pts[i].first + dx * s / steps + off(rng), pts[i].second + dy * s / steps + off(rng)});
      }
    }
  }
  void MakeTree() {
    geos = GEOS_init_r();
    tree = GEOSSTRtree_create_r(geos, 10);
    for (unsigned e : roadEdges) {
      const auto& pts = listing.points.at(e);
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, unsigned(pts.size()), 2);
      for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(geos, seq, i, pts[i].first, pts[i].second);
      GEOSGeometry* line = GEOSGeom_createLineString_r(geos, seq);
      lines.push_back(line);
      GEOSSTRtree_insert_r(geos, tree, line, line);
    }
    for (const cDblPoint& p : points) track.push_back(GEOSGeom_createPointFromXY_r(geos, p.x, p.y));
    // The tree is built on its first query: here, outside the timing.
    if (!track.empty()) GEOSSTRtree_nearest_r(geos, tree, track.front());
  }

  VxMapCatalog catalog;
  int map = -1;
  std::unique_ptr<jCtxChartBase> chart;
  vxtest::RoadListing listing;
  std::vector<unsigned> roadEdges;
  std::vector<cDblPoint> points;
  GEOSContextHandle_t geos = nullptr;
  GEOSSTRtree* tree = nullptr;
  std::vector<GEOSGeometry*> lines, track;
};

Monaco& Map() {
  static Monaco* m = new Monaco;
  return *m;
}

std::vector<double> OurDistances() {
  Monaco& m = Map();
  Lengths graph;
  Cache cache(m.chart.get());
  cache.share_grid(jRouEdgeGrid::Build(*m.chart));
  std::vector<double> out;
  out.reserve(m.points.size());
  for (const cDblPoint& p : m.points) {
    unsigned edge = 0;
    bool forward = false, backward = false;
    CPointOnEdgeInfoEx info;
    GetNearestEdgeEx(*m.chart, graph, p, vx_unit::c_angle(DBL_MAX), kRadius, kMaxRadius, 0, 1, false, true, cache,
                     nullptr, edge, forward, backward, info, false);
    out.push_back(edge ? info.dist : -1);
  }
  return out;
}

std::vector<double> PeerDistances() {
  Monaco& m = Map();
  std::vector<double> out;
  out.reserve(m.track.size());
  for (GEOSGeometry* p : m.track) {
    const GEOSGeometry* nearest = GEOSSTRtree_nearest_r(m.geos, m.tree, p);
    double d = -1;
    if (nearest) GEOSDistance_r(m.geos, p, nearest, &d);
    out.push_back(d);
  }
  return out;
}

void BM_NearestEdgeTrack(benchmark::State& state) {
  Monaco& m = Map();
  if (!m.chart || m.points.size() < kTrackPoints) return state.SkipWithError("no Monaco road graph");
  // The same answers as the peer first.
  const std::vector<double> ours = OurDistances(), peer = PeerDistances();
  unsigned disagree = 0;
  for (size_t i = 0; i < ours.size(); ++i) disagree += std::fabs(ours[i] - peer[i]) > 1e-6;
  state.counters["disagreeing"] = disagree;
  for (auto _ : state) benchmark::DoNotOptimize(OurDistances());
  state.SetItemsProcessed(state.iterations() * m.points.size());
}

void BM_PeerGeosStrTreeTrack(benchmark::State& state) {
  Monaco& m = Map();
  if (!m.tree || m.track.size() < kTrackPoints) return state.SkipWithError("no Monaco road graph");
  for (auto _ : state) benchmark::DoNotOptimize(PeerDistances());
  state.SetItemsProcessed(state.iterations() * m.track.size());
  state.SetLabel("GEOS STRtree nearest, the tree built once");
}

}  // namespace

BENCHMARK(BM_PeerGeosStrTreeTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestEdgeTrack)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_NearestEdgeTrack, BM_PeerGeosStrTreeTrack);
VX_BENCHMARK_MAIN_WITH_RATIOS()
