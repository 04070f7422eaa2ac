// Matching a simulated drive on Monaco's roads (1 Hz fixes with 15 m of
// position noise, the route installed) to its edges: the track matcher's
// NewPosition per fix, which does the nearest query and its weights and
// hysteresis, against GEOS's STRtree nearest over the same edge polylines,
// the tree built once outside the timing. Goal: at most twice the peer's
// time per fix.
// Map data © OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <random>
#include <vector>

#include "guidance/route_info/route_info_manager.h"
#include "guidance/support/drive_simulator.h"
#include "guidance/support/match_map.h"
#include "guidance/track_match/rta_manager.h"
#include "support/peer_ratio.h"

namespace {

struct Drive {
  Drive() {
    map.Open(false);
    if (!map.road.chart) return;
    std::mt19937 rng(1515);
    const vxtest::RoadListing& l = map.road.listing;
    auto point = [&] {
      for (;;) {
        const auto& e = l.edges[rng() % l.edges.size()];
        const auto& pts = l.points.at(e.number);
        if (pts.size() >= 2) return map.road.Geo(pts[0].first, pts[0].second);
      }
    };
    for (unsigned attempt = 0; fixes.empty() && attempt < 200; ++attempt) {
      jRcOnMap piece;
      if (!map.road.Route(point(), point(), piece, attempt) || piece.length.value < 2500) continue;
      CRsInfoManager made;
      if (!made.Make(piece, nullptr)) continue;
      route = made.Data();
      vxtest::DriveSimulator sim(*map.road.chart);
      sim.AddPiece(piece);
      fixes = sim.Fixes(15, 3, 100000);
    }
    MakeTree();
  }
  ~Drive() {
    if (!geos) return;
    GEOSSTRtree_destroy_r(geos, tree);
    for (GEOSGeometry* g : lines) GEOSGeom_destroy_r(geos, g);
    for (GEOSGeometry* g : points) GEOSGeom_destroy_r(geos, g);
    GEOS_finish_r(geos);
  }
  // Every edge the matcher could gather: the road edges of the listing.
  void MakeTree() {
    geos = GEOS_init_r();
    tree = GEOSSTRtree_create_r(geos, 10);
    for (const auto& e : map.road.listing.edges) {
      const int kind = vxtest::RoadKind(map.road.listing, e.road);
      if (kind < 1 || kind > 3) continue;
      const auto& pts = map.road.listing.points.at(e.number);
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, unsigned(pts.size()), 2);
      for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(geos, seq, i, pts[i].first, pts[i].second);
      GEOSGeometry* line = GEOSGeom_createLineString_r(geos, seq);
      lines.push_back(line);
      GEOSSTRtree_insert_r(geos, tree, line, line);
    }
    for (const vxtest::SimFix& f : fixes) {
      const cDblPoint p = map.Map(f.in.geo);
      points.push_back(GEOSGeom_createPointFromXY_r(geos, p.x, p.y));
    }
    if (!points.empty()) GEOSSTRtree_nearest_r(geos, tree, points.front());
  }

  vxtest::MatchMap map{{"monaco", 122}};
  vx_shared_ptr<CRsInfoData> route;
  std::vector<vxtest::SimFix> fixes;
  GEOSContextHandle_t geos = nullptr;
  GEOSSTRtree* tree = nullptr;
  std::vector<GEOSGeometry*> lines, points;
};

Drive& TheDrive() {
  static Drive* d = new Drive;
  return *d;
}

void BM_TrackMatchDrive(benchmark::State& state) {
  Drive& d = TheDrive();
  if (d.fixes.empty()) return state.SkipWithError("no Monaco route");
  const double xte = d.map.road.params.Get<c_rpar_xte_met>();
  size_t matched = 0;
  for (auto _ : state) {
    CRtaManager rta(d.map.charts, vx_unit::c_dist(xte), false);
    rta.SetRouteInfo(d.route);
    for (const vxtest::SimFix& f : d.fixes) {
      rta.NewPosition(f.in);
      matched += rta.GetCurEdgeNum(nullptr, nullptr, nullptr) == f.truth;
    }
  }
  state.counters["on_the_edge_driven"] = double(matched) / double(state.iterations() * d.fixes.size());
  state.SetItemsProcessed(state.iterations() * d.fixes.size());
}

void BM_PeerGeosStrTreeDrive(benchmark::State& state) {
  Drive& d = TheDrive();
  if (d.points.empty()) return state.SkipWithError("no Monaco route");
  for (auto _ : state)
    for (GEOSGeometry* p : d.points) benchmark::DoNotOptimize(GEOSSTRtree_nearest_r(d.geos, d.tree, p));
  state.SetItemsProcessed(state.iterations() * d.points.size());
  state.SetLabel("GEOS STRtree nearest, the tree built once");
}

}  // namespace

BENCHMARK(BM_PeerGeosStrTreeDrive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackMatchDrive)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_TrackMatchDrive, BM_PeerGeosStrTreeDrive);
VX_BENCHMARK_MAIN_WITH_RATIOS()
