// Routes across the meridian 7.4215 over Monaco's two halves (cut from the
// extract with whole ways, each half's frame its box) with the whole map as
// overview, first or last in the catalog: for origin-destination pairs on
// the roads either side, fastest and shortest, detailed on and off, the
// pieces join where they were cut and follow the route the whole map gives
// on its own, at the same length within a metre per border and 0.05 % (each
// map measures metres at its own frame's middle latitude, from its own
// rounding of the nodes).
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "guidance/route_maker/maker_over_maps.h"
#include "guidance/route_maker/piece_polyline.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"

namespace {

constexpr double kRad = 0.01745329252;
constexpr double kMeridian = 7.4215;
#ifdef VX_SANITIZED_RUN
constexpr unsigned kPairs = 10;
#else
constexpr unsigned kPairs = 30;
#endif
// Two routes on the same roads lie within this of each other (metres): the
// rounding of two maps' units and a cut point placed on its edge.
constexpr double kSameRoadMetres = 1.5;

// The named Monaco maps in this order, and a maker over them.
struct Maker : vxtest::MakerOverMaps {
  explicit Maker(const std::vector<std::string>& names) : MakerOverMaps(Paths(names)) {}
  static std::vector<std::string> Paths(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/" + n + ".vxmap");
    return out;
  }
  const jRcSegmentCont& Make(const cGeoPoint& a, const cGeoPoint& b, unsigned routeType, bool detailed) {
    params.Get<c_rpar_routype>() = uint8_t(routeType);
    maker->SetDetailedRoute(detailed);
    Points(a, b);
    maker->MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
    return maker->Route();
  }
};

// Metres from p to the segment a-b, on a plane tangent near them.
double ToSegment(const cGeoPoint& p, const cGeoPoint& a, const cGeoPoint& b) {
  const double k = std::cos(p.lat * kRad) * 6378135.0 * kRad, m = 6378135.0 * kRad;
  const double ax = (a.lon - p.lon) * k, ay = (a.lat - p.lat) * m, bx = (b.lon - p.lon) * k, by = (b.lat - p.lat) * m;
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(ax + t * dx, ay + t * dy);
}

// The farthest any point of `from` lies from the polylines of `to`.
double Farthest(const std::vector<std::vector<cGeoPoint>>& from, const std::vector<std::vector<cGeoPoint>>& to) {
  double worst = 0;
  for (const auto& line : from) {
    for (const cGeoPoint& p : line) {
      double best = 1e300;
      for (const auto& other : to) {
        for (size_t k = 0; k + 1 < other.size(); ++k) best = std::min(best, ToSegment(p, other[k], other[k + 1]));
        if (other.size() == 1) best = std::min(best, vx_geo::calc_dist_met(p, other[0]));
      }
      worst = std::max(worst, best);
    }
  }
  return worst;
}

// Points on the overview's roads, a few units off them, inside [lon1, lon2]
// and Monaco's own latitudes.
std::vector<cGeoPoint> RoadPoints(Maker& overview, double lon1, double lon2, unsigned n, unsigned seed) {
  const vxtest::RoadListing listing =
      vxtest::ReadRoadListing(std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/overview_last/roads.txt");
  jRouterGraph* graph = overview.catalog->GetMapInfo(0)->RouterGraph(0, 1);
  EXPECT_NE(graph, nullptr);
  std::vector<cGeoPoint> out;
  if (!graph || listing.edges.empty()) return out;
  jCtxChartBase* chart = graph->GetRouterChart();
  std::mt19937 rng(seed);
  while (out.size() < n) {
    const auto& pts = listing.points.at(listing.edges[rng() % listing.edges.size()].number);
    if (pts.size() < 2) continue;
    const size_t k = rng() % (pts.size() - 1);
    const double t = (rng() % 1000) / 1000.0;
    jFL g{0, 0};
    chart->map2geo(pts[k].first + t * (pts[k + 1].first - pts[k].first) + double(rng() % 7) - 3,
                   pts[k].second + t * (pts[k + 1].second - pts[k].second) + double(rng() % 7) - 3, &g);
    const cGeoPoint p(g.lat / kRad, g.lon / kRad);
    if (p.lon > lon1 && p.lon < lon2 && p.lat > 43.726 && p.lat < 43.748) out.push_back(p);
  }
  return out;
}

double Length(const jRcSegmentCont& route) {
  double sum = 0;
  for (const jRcOnMap& p : route) sum += p.length.value;
  return sum;
}

TEST(RouMakerMonacoHalves, PiecesAcrossTheMeridianJoinAndFollowTheWholeMapsRoute) {
  Maker whole({"overview_last"});
  const std::vector<cGeoPoint> west = RoadPoints(whole, 7.4105, kMeridian - 0.002, kPairs, 75);
  const std::vector<cGeoPoint> east = RoadPoints(whole, kMeridian + 0.002, 7.4330, kPairs, 76);
  ASSERT_EQ(west.size(), kPairs);
  ASSERT_EQ(east.size(), kPairs);
  Maker first({"overview_first", "west", "east"}), last({"west", "east", "overview_last"});
  unsigned compared = 0, cutRoutes = 0;
  for (unsigned routeType : {0u, 1u}) {
    for (unsigned i = 0; i < kPairs; ++i) {
      // Alternately from west to east and back.
      const cGeoPoint& a = i % 2 ? east[i] : west[i];
      const cGeoPoint& b = i % 2 ? west[i] : east[i];
      const jRcSegmentCont reference = whole.Make(a, b, routeType, true);
      if (reference.size() != 1 || reference.front().edges.empty()) continue;
      const std::vector<std::vector<cGeoPoint>> want{vxtest::PiecePolyline(reference.front())};
      for (bool detailed : {true, false}) {
        for (Maker* m : {&first, &last}) {
          const std::string what = "pair " + std::to_string(i) + " type " + std::to_string(routeType) +
                                   (detailed ? " detailed" : " plain") + (m == &first ? " first" : " last");
          const jRcSegmentCont& route = m->Make(a, b, routeType, detailed);
          ASSERT_FALSE(route.empty()) << what;
          std::vector<std::vector<cGeoPoint>> got;
          unsigned borders = 0;
          for (auto it = route.begin(); it != route.end(); ++it) {
            got.push_back(vxtest::PiecePolyline(*it));
            ASSERT_GE(got.back().size(), 2u) << what;
            if (it == route.begin()) continue;
            const std::vector<cGeoPoint>& before = got[got.size() - 2];
            EXPECT_EQ(std::prev(it)->finishKind, 2u) << what << ": pieces meet at map borders";
            EXPECT_EQ(it->startKind, 2u) << what;
            EXPECT_LT(vx_geo::calc_dist_met(before.back(), got.back().front()), kSameRoadMetres)
                << what << ": piece " << got.size() - 1 << " starts where the one before ends";
            ++borders;
          }
          cutRoutes += borders > 0;
          EXPECT_LT(Farthest(got, want), kSameRoadMetres) << what << ": off the whole map's route";
          EXPECT_LT(Farthest(want, got), kSameRoadMetres) << what << ": part of the whole map's route missed";
          EXPECT_NEAR(Length(route), Length(reference), 1.0 * std::max(1u, borders) + 5e-4 * Length(reference))
              << what;
          ++compared;
        }
      }
    }
  }
  EXPECT_GE(compared, 4 * (2 * kPairs - 4)) << "most pairs have a route";
  EXPECT_GE(cutRoutes, compared / 4) << "the overview last cuts the routes";
}

}  // namespace
