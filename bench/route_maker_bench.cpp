// Making routes on Monaco: 1,000 random origin-destination pairs on its
// roads, shortest, through jRouMaker::MakeRoute (the points snapped to the
// road graph, the search, the piece filled) against libroutino's
// Routino_CalculateRoute over the database planetsplitter made from the same
// extract, loaded once, car profile, waypoints found for each pair, the
// route handed out as its list of all points (as our piece holds its whole
// polyline; the junctions-only list crashes this libroutino). Goal: at most
// 1.0 x libroutino.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>
#include <routino.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "support/peer_ratio.h"

namespace {

constexpr double kRad = 0.01745329252;
constexpr unsigned kPairs = 1000;

struct Monaco {
  VxMapCatalog maps{nullptr};
  std::unique_ptr<jRouMapCatalogAL> catalog;
  jRouteParamUser params;
  jRouteSet set{nullptr, u"routes"};
  std::unique_ptr<jRouMaker> maker;
  std::vector<std::pair<cGeoPoint, cGeoPoint>> pairs;

  Monaco() {
    VxRegisterRouterGraphs();
    const std::string path = std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/overview_last.vxmap";
    if (maps.AddMap(std::u16string(path.begin(), path.end()).c_str()) != 0 || !maps.LoadCoverageFile(0)) std::abort();
    catalog = std::make_unique<jRouMapCatalogAL>(&maps);
    params.Get<c_rpar_routype>() = 1;  // shortest
    maker = std::make_unique<jRouMaker>(*catalog, nullptr, nullptr, params, nullptr, false);
    maker->SetRouteSet(&set);
    jRouterGraph* graph = catalog->GetMapInfo(0)->RouterGraph(0, 1);
    if (!graph) std::abort();
    // Points on the roads of Monaco itself, a few units off them.
    const vxtest::RoadListing listing =
        vxtest::ReadRoadListing(std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/overview_last/roads.txt");
    std::mt19937 rng(1000);
    std::vector<cGeoPoint> points;
    while (points.size() < 2 * kPairs) {
      const auto& pts = listing.points.at(listing.edges[rng() % listing.edges.size()].number);
      if (pts.size() < 2) continue;
      const size_t k = rng() % (pts.size() - 1);
      const double t = (rng() % 1000) / 1000.0;
      jFL g{0, 0};
      graph->GetRouterChart()->map2geo(pts[k].first + t * (pts[k + 1].first - pts[k].first) + double(rng() % 7) - 3,
                                       pts[k].second + t * (pts[k + 1].second - pts[k].second) + double(rng() % 7) - 3,
                                       &g);
      const cGeoPoint p(g.lat / kRad, g.lon / kRad);
      if (p.lat > 43.725 && p.lat < 43.750 && p.lon > 7.410 && p.lon < 7.440) points.push_back(p);
    }
    for (unsigned i = 0; i < kPairs; ++i) pairs.emplace_back(points[2 * i], points[2 * i + 1]);
  }
};

Monaco& TheMonaco() {
  static Monaco m;
  return m;
}

struct Routino {
  Routino_Database* database = nullptr;
  Routino_Profile* profile = nullptr;
  Routino_Translation* translation = nullptr;

  Routino() {
    if (Routino_CheckAPIVersion() != ROUTINO_ERROR_NONE) std::abort();
    database = Routino_LoadDatabase(VX_ROUTINO_DIR, "monaco");
    if (!database || Routino_ParseXMLProfiles(VX_ROUTINO_DATA "/profiles.xml") ||
        Routino_ParseXMLTranslations(VX_ROUTINO_DATA "/translations.xml"))
      std::abort();
    profile = Routino_GetProfile("motorcar");
    translation = Routino_GetTranslation("en");
    if (!profile || !translation || Routino_ValidateProfile(database, profile) != ROUTINO_ERROR_NONE) std::abort();
  }
};

Routino& TheRoutino() {
  static Routino r;
  return r;
}

void BM_MakeRouteMonaco(benchmark::State& state) {
  Monaco& m = TheMonaco();
  uint64_t found = 0;
  for (auto _ : state) {
    uint64_t edges = 0;
    found = 0;
    for (const auto& [a, b] : m.pairs) {
      const jFL s{a.lat * kRad, a.lon * kRad}, f{b.lat * kRad, b.lon * kRad};
      m.set.SetStart(&s);
      m.set.SetFinish(&f);
      m.maker->MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
      for (const jRcOnMap& p : m.maker->Route()) edges += p.edges.size();
      found += !m.maker->Route().empty();
    }
    benchmark::DoNotOptimize(edges);
  }
  state.counters["routes"] = double(found);
  state.SetItemsProcessed(state.iterations() * int64_t(m.pairs.size()));
}

void BM_PeerRoutinoCalculateRoute(benchmark::State& state) {
  Monaco& m = TheMonaco();
  Routino& r = TheRoutino();
  uint64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& [a, b] : m.pairs) {
      Routino_Waypoint* w[2] = {Routino_FindWaypoint(r.database, r.profile, a.lat, a.lon),
                                Routino_FindWaypoint(r.database, r.profile, b.lat, b.lon)};
      Routino_Output* route = w[0] && w[1] ? Routino_CalculateRoute(r.database, r.profile, r.translation, w, 2,
                                                                      ROUTINO_ROUTE_SHORTEST | ROUTINO_ROUTE_LIST_TEXT_ALL,
                                                                      nullptr)
                                           : nullptr;
      found += route != nullptr;
      if (route) Routino_DeleteRoute(route);
      std::free(w[0]);
      std::free(w[1]);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["routes"] = double(found);
  state.SetItemsProcessed(state.iterations() * int64_t(m.pairs.size()));
  state.SetLabel("libroutino, planetsplitter's database loaded once");
}

}  // namespace

BENCHMARK(BM_PeerRoutinoCalculateRoute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeRouteMonaco)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_MakeRouteMonaco, BM_PeerRoutinoCalculateRoute);
VX_BENCHMARK_MAIN_WITH_RATIOS()
