// Making routes on Monaco: 1,000 random origin-destination pairs on its
// roads, shortest, through jRouMaker::MakeRoute (the points snapped to the
// road graph, the search, the piece filled) against libroutino's
// Routino_FindWaypoint and Routino_CalculateRoute, shortest, over the
// database planetsplitter made from the same extract and loaded once.
//
// Like for like: the peer's database is built with tagging rules written
// from our map writer's tables over an extract of its car ways
// (tools/routino_extract/routino_input.py): the same highway
// classes open to the car (not the cycleways, footways, paths, pedestrian
// ways and steps our road graph closes to it) at the same speeds, the same
// one-way rules and turn restrictions, no access tags or barriers (the
// writer reads none), nothing pruned. Its profile, written by the same script, weighs every class alike
// and no property, so its shortest route is the shortest by length as ours
// is. Our route type sits in the parameters the route graphs share, as the
// route manager holds them. The peer is asked for no route list: the route
// is calculated and its error code read. Before timing, both routes of
// every pair are made once and measured along their polylines (the peer's
// through its all-points list); the counters give the pairs both route and
// those whose lengths agree within 1 % or 5 m.
// Goal: at most 1.0 x libroutino.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>
#include <routino.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/geometry/geo_point.h"
#include "guidance/route_maker/piece_polyline.h"
#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "support/peer_ratio.h"

namespace {

constexpr double kRad = kRadiansPerDegree;
constexpr unsigned kPairs = 1000;

struct Monaco {
  VxMapCatalog maps{nullptr};
  std::unique_ptr<jRouMapCatalogAL> catalog;
  // Holds the user's route parameters, as the route manager does, so the
  // maker and the map's route graph search by the same route type.
  jRouteGraphOwner owner{maps, nullptr};
  jRouteSet set{nullptr, u"routes"};
  std::unique_ptr<jRouMaker> maker;
  std::vector<std::pair<cGeoPoint, cGeoPoint>> pairs;

  Monaco() {
    VxRegisterRouterGraphs();
    const std::string path = std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/overview_last.vxmap";
    if (maps.AddMap(std::u16string(path.begin(), path.end()).c_str()) != 0 || !maps.LoadCoverageFile(0)) std::abort();
    catalog = std::make_unique<jRouMapCatalogAL>(&maps);
    jRouteParamUser& params = *owner.GetRouteParameters();
    params.Get<c_rpar_routype>() = 1;  // shortest
    maker = std::make_unique<jRouMaker>(*catalog, nullptr, nullptr, params, nullptr, false);
    maker->SetRouteSet(&set);
    jRouterGraph* graph = catalog->GetMapInfo(0)->RouterGraph(0, 1);
    if (!graph) std::abort();
    // Points on the car roads of Monaco itself, a few units off them.
    const vxtest::RoadListing listing =
        vxtest::ReadRoadListing(std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/overview_last/roads.txt");
    std::mt19937 rng(1000);
    std::vector<cGeoPoint> points;
    while (points.size() < 2 * kPairs) {
      const vxtest::RoadListing::Edge& e = listing.edges[rng() % listing.edges.size()];
      const auto& pts = listing.points.at(e.number);
      if (pts.size() < 2 || (e.forward == 0 && e.backward == 0)) continue;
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
    if (!database || Routino_ParseXMLProfiles(VX_ROUTINO_PROFILES) ||
        Routino_ParseXMLTranslations(VX_ROUTINO_DATA "/translations.xml"))
      std::abort();
    profile = Routino_GetProfile("like-for-like");
    translation = Routino_GetTranslation("en");
    if (!profile || !translation || Routino_ValidateProfile(database, profile) != ROUTINO_ERROR_NONE) std::abort();
  }

  // Whether the pair has a shortest route; with line, the route's whole
  // point list is asked for and handed out.
  bool Route(const cGeoPoint& a, const cGeoPoint& b, std::vector<cGeoPoint>* line) const {
    Routino_Waypoint* w[2] = {Routino_FindWaypoint(database, profile, a.lat, a.lon),
                              Routino_FindWaypoint(database, profile, b.lat, b.lon)};
    bool found = false;
    if (w[0] && w[1]) {
      Routino_Output* route = Routino_CalculateRoute(database, profile, translation, w, 2,
                                                     ROUTINO_ROUTE_SHORTEST | (line ? ROUTINO_ROUTE_LIST_TEXT_ALL : 0),
                                                     nullptr);
      found = Routino_errno == ROUTINO_ERROR_NONE;
      for (const Routino_Output* o = line ? route : nullptr; o; o = o->next)
        line->emplace_back(o->lat / kRad, o->lon / kRad);
      if (route) Routino_DeleteRoute(route);
    }
    std::free(w[0]);
    std::free(w[1]);
    return found;
  }
};

Routino& TheRoutino() {
  static Routino r;
  return r;
}

// Makes the pair's route; whether there is one.
bool OurRoute(Monaco& m, const cGeoPoint& a, const cGeoPoint& b) {
  const jFL s{a.lat * kRad, a.lon * kRad}, f{b.lat * kRad, b.lon * kRad};
  m.set.SetStart(&s);
  m.set.SetFinish(&f);
  m.maker->MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
  return !m.maker->Route().empty();
}

// The made route's polyline in degrees.
std::vector<cGeoPoint> OurLine(const Monaco& m) {
  std::vector<cGeoPoint> out;
  for (const jRcOnMap& piece : m.maker->Route()) {
    const std::vector<cGeoPoint> line = vxtest::PiecePolyline(piece);
    if (line.empty()) std::abort();
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// Metres along a polyline; both routes are measured by this one rule (the
// peer's own distances are whole metres per segment).
double LineMetres(const std::vector<cGeoPoint>& line) {
  double sum = 0;
  for (size_t i = 1; i < line.size(); ++i) sum += vx_geo::calc_dist_met(line[i - 1], line[i]);
  return sum;
}

// Pairs both route, and of them those whose lengths agree within 1 % or 5 m.
struct Agreement {
  unsigned both = 0;
  unsigned agree = 0;
};

const Agreement& TheAgreement() {
  static const Agreement agreement = [] {
    Agreement r;
    Monaco& m = TheMonaco();
    for (const auto& [a, b] : m.pairs) {
      std::vector<cGeoPoint> peer;
      if (!OurRoute(m, a, b) || !TheRoutino().Route(a, b, &peer)) continue;
      const double ours = LineMetres(OurLine(m)), theirs = LineMetres(peer);
      ++r.both;
      r.agree += std::fabs(ours - theirs) <= std::max(5.0, 0.01 * theirs);
    }
    return r;
  }();
  return agreement;
}

void SetAgreementCounters(benchmark::State& state) {
  state.counters["both"] = TheAgreement().both;
  state.counters["agree"] = TheAgreement().agree;
}

void BM_MakeRouteMonaco(benchmark::State& state) {
  Monaco& m = TheMonaco();
  SetAgreementCounters(state);
  uint64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& [a, b] : m.pairs) found += OurRoute(m, a, b);
    benchmark::DoNotOptimize(found);
  }
  state.counters["routes"] = double(found);
  state.SetItemsProcessed(state.iterations() * int64_t(m.pairs.size()));
}

void BM_PeerRoutinoCalculateRoute(benchmark::State& state) {
  Monaco& m = TheMonaco();
  Routino& r = TheRoutino();
  SetAgreementCounters(state);
  uint64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& [a, b] : m.pairs) found += r.Route(a, b, nullptr);
    benchmark::DoNotOptimize(found);
  }
  state.counters["routes"] = double(found);
  state.SetItemsProcessed(state.iterations() * int64_t(m.pairs.size()));
  state.SetLabel("libroutino, our writer's classes, database loaded once");
}

}  // namespace

BENCHMARK(BM_PeerRoutinoCalculateRoute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeRouteMonaco)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_MakeRouteMonaco, BM_PeerRoutinoCalculateRoute);
VX_BENCHMARK_MAIN_WITH_RATIOS()
