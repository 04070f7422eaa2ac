// Simulated drives on the writer's Monaco map: routes the route maker makes,
// walked as 1 Hz fixes with position noise of 0, 5, 15 and 30 m. The share
// of fixes whose current edge is the signed edge the car is on, with and
// without the route installed, against the landed nearest edge search on
// the same fixes; a drive that leaves its route at a junction; a drive
// into a parking lot of the yard graph.
// Map data © OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>

#include "guidance/route_info/route_info_manager.h"
#include "guidance/support/drive_simulator.h"
#include "guidance/support/match_map.h"
#include "guidance/support/yard_way.h"
#include "guidance/track_match/rta_manager.h"

namespace {

using vxtest::SimFix;

constexpr double kSigmas[] = {0, 5, 15, 30};
constexpr int kOtherGraph = CRtaManagerImpl::kOtherGraph;

class NearestCache : public jRouChartEdgeCacheBase {
 public:
  explicit NearestCache(jCtxChartBase* c) : chart(c) {}
  jCtxChartBase* get_ctx_chart() override { return chart; }
  jCtxChartBase* chart;
};

class MonacoDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(map.Open(true));
    xte = map.road.params.Get<c_rpar_xte_met>();
    mpu = map.road.chart->MetersInMapUnit();
  }
  cGeoPoint RandomPoint(std::mt19937& rng) {
    const vxtest::RoadListing& l = map.road.listing;
    for (;;) {
      const auto& e = l.edges[rng() % l.edges.size()];
      const auto& pts = l.points.at(e.number);
      if (pts.size() < 2) continue;
      const size_t k = rng() % (pts.size() - 1);
      return map.road.Geo((pts[k].first + pts[k + 1].first) / 2.0, (pts[k].second + pts[k + 1].second) / 2.0);
    }
  }
  // A route of at least `metres` between random points.
  bool RandomRoute(std::mt19937& rng, double metres, jRcOnMap& piece) {
    for (unsigned attempt = 0; attempt < 80; ++attempt) {
      piece = jRcOnMap();
      if (map.road.Route(RandomPoint(rng), RandomPoint(rng), piece, attempt) && piece.length.value >= metres)
        return true;
    }
    return false;
  }
  vx_shared_ptr<CRsInfoData> Info(const jRcOnMap& piece) {
    CRsInfoManager made;
    EXPECT_TRUE(made.Make(piece, nullptr));
    return made.Data();
  }
  // The current edge after each fix.
  std::vector<int> Match(const std::vector<SimFix>& fixes, const vx_shared_ptr<CRsInfoData>& route,
                         std::vector<bool>* onRoute = nullptr) {
    CRtaManager rta(map.charts, vx_unit::c_dist(xte), false);
    if (route.GetRef()) rta.SetRouteInfo(route);
    std::vector<int> out;
    for (const SimFix& f : fixes) {
      rta.NewPosition(f.in);
      bool on = false;
      out.push_back(rta.GetCurEdgeNum(nullptr, &on, nullptr));
      if (onRoute) onRoute->push_back(out.back() != 0 && on);
    }
    return out;
  }
  // The nearest edge search as the navigation view uses it, its course
  // choosing the direction.
  std::vector<int> Nearest(const std::vector<SimFix>& fixes) {
    NearestCache cache(map.road.chart);
    std::vector<int> out;
    unsigned preferred = 0;
    for (const SimFix& f : fixes) {
      unsigned edge = 0;
      bool forward = false, backward = false;
      CPointOnEdgeInfoEx poe;
      const int found = GetNearestEdgeEx(*map.road.chart, *map.charts.graph, map.Map(f.in.geo),
                                         vx_unit::c_angle(f.in.course), 10 / mpu, 200 / mpu, preferred, 2, true,
                                         false, cache, nullptr, edge, forward, backward, poe, false);
      out.push_back(found ? (forward ? int(edge) : -int(edge)) : 0);
      if (found) preferred = edge;
    }
    return out;
  }
  static double Share(const std::vector<SimFix>& fixes, const std::vector<int>& got, size_t& hits) {
    size_t n = 0;
    for (size_t i = 0; i < fixes.size(); ++i) n += got[i] == fixes[i].truth;
    hits += n;
    return double(n) / fixes.size();
  }

  vxtest::MatchMap map{{"monaco", 122}};
  double xte = 30;
  double mpu = 0;
};

TEST_F(MonacoDrives, TheCurrentEdgeIsTheEdgeDrivenMoreOftenThanTheNearestEdge) {
  std::mt19937 rng(1104);
  std::vector<jRcOnMap> pieces(4);
  for (jRcOnMap& p : pieces) ASSERT_TRUE(RandomRoute(rng, 1500, p));
  std::printf("noise m   with route   without route   nearest edge   (fixes)\n");
  for (double sigma : kSigmas) {
    size_t all = 0, withRoute = 0, without = 0, nearest = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      vxtest::DriveSimulator sim(*map.road.chart);
      sim.AddPiece(pieces[i]);
      const std::vector<SimFix> fixes = sim.Fixes(sigma, 77 + unsigned(i), 200000);
      all += fixes.size();
      Share(fixes, Match(fixes, Info(pieces[i])), withRoute);
      Share(fixes, Match(fixes, vx_shared_ptr<CRsInfoData>()), without);
      Share(fixes, Nearest(fixes), nearest);
    }
    const double r = double(withRoute) / all, w = double(without) / all, n = double(nearest) / all;
    std::printf("%7.0f   %9.1f %%   %12.1f %%   %11.1f %%   (%zu)\n", sigma, 100 * r, 100 * w, 100 * n, all);
    SCOPED_TRACE(testing::Message() << "noise " << sigma << " m");
    EXPECT_GE(r, sigma <= 5 ? 0.95 : sigma <= 15 ? 0.90 : 0.0);
    EXPECT_GE(r, n);
    // Without a route a junction costs a fix or two: the pretender accepts
    // no rival at its first sight unless it is the current edge's only
    // continuation. The noise costs the nearest edge more from 15 m on.
    EXPECT_GE(w, sigma < 15 ? 0.9 * n : n);
  }
}

TEST_F(MonacoDrives, EnteringAParkingLotReportsTheOtherGraph) {
  jCtxChartBase& yard = *map.charts.extraChart;
  jCtxChartBase& main = *map.road.chart;
  ASSERT_DOUBLE_EQ(yard.MetersInMapUnit(), mpu);
  const vxtest::YardWay best = vxtest::FarthestYardWay(yard, main);
  ASSERT_GT(best.farthest, 60) << "a yard way that leaves the roads";
  const jXY gate = best.points.front();
  std::mt19937 rng(7);
  jRcOnMap piece;
  bool routed = false;
  for (unsigned attempt = 0; !routed && attempt < 40; ++attempt)
    routed = map.road.Route(RandomPoint(rng), map.road.Geo(gate.x, gate.y), piece, attempt) &&
             piece.length.value > 600;
  ASSERT_TRUE(routed);
  vxtest::DriveSimulator sim(main);
  sim.AddPiece(piece);
  sim.AddLine(best.points, kOtherGraph, 15);
  for (double sigma : {0.0, 5.0}) {
    for (bool withRoute : {true, false}) {
      SCOPED_TRACE(testing::Message() << "noise " << sigma << (withRoute ? " m, with the route" : " m"));
      const std::vector<SimFix> fixes = sim.Fixes(sigma, 5, 300000);
      // As the route manager does: on the other graph's answer an analyser
      // of the yard takes over from the same position.
      CRtaManager roads(map.charts, vx_unit::c_dist(xte), false);
      if (withRoute) roads.SetRouteInfo(Info(piece));
      c_rta_ch_info_reverse yardSide(map.charts);
      std::unique_ptr<CRtaManager> inYard;
      size_t first = fixes.size(), onYardEdge = 0;
      for (size_t i = 0; i < fixes.size(); ++i) {
        if (!inYard) {
          roads.NewPosition(fixes[i].in);
          if (roads.GetCurEdgeNum(nullptr, nullptr, nullptr) != kOtherGraph) continue;
          first = i;
          inYard = std::make_unique<CRtaManager>(yardSide, vx_unit::c_dist(xte), false);
        }
        inYard->NewPosition(fixes[i].in);
        onYardEdge += unsigned(std::abs(inYard->GetCurEdgeNum(nullptr, nullptr, nullptr))) == best.edge;
      }
      size_t entered = 0;
      while (entered < fixes.size() && fixes[entered].part == 0) ++entered;
      // Once the car is a tolerance from the road, the other graph's
      // pretender still waits its seconds.
      EXPECT_GE(first, entered) << "not on the road";
      EXPECT_LE(first, entered + 20) << "the gate at fix " << entered;
      EXPECT_EQ(onYardEdge, fixes.size() - first) << "the yard's own analyser on the yard way";
    }
  }
}

TEST_F(MonacoDrives, LeavingTheRouteAtAJunctionIsSeenWithinAFewFixes) {
  // How far the point `metres` along `piece` lies from the edges of
  // `route` from its edge `from` on, in metres.
  const auto Apart = [&](const jRcOnMap& piece, const jRcOnMap& route, size_t from, double metres) {
    vxtest::DriveSimulator line(*map.road.chart);
    line.AddPiece(piece);
    const std::vector<SimFix> walk = line.Fixes(0, 1, 1000);
    size_t i = 0;
    while (i + 1 < walk.size() && walk[i].metres < metres) ++i;
    const cDblPoint p = map.Map(walk[i].in.geo);
    double least = 1e9;
    for (size_t j = from; j < route.edges.size(); ++j) {
      CPointOnEdgeInfo poe;
      if (VxPointOnEdge(p, *map.road.chart, unsigned(std::abs(route.edges[j])), nullptr, poe))
        least = std::min(least, poe.dist * mpu);
    }
    return least;
  };
  std::mt19937 rng(2026);
  jRcOnMap route, away;
  size_t k = 0;
  bool found = false;
  for (unsigned tries = 0; !found && tries < 60; ++tries) {
    if (!RandomRoute(rng, 1200, route) || route.edges.size() < 8) continue;
    k = route.edges.size() / 2;
    const jXY j = route.points[route.pointIndexes[k + 1]];
    away = jRcOnMap();
    if (!map.road.Route(map.road.Geo(j.x, j.y), RandomPoint(rng), away, tries) || away.length.value < 400) continue;
    // A turn off the route that leads away from it: a branch within the
    // tolerance of the route ahead fits the route window as well as its
    // own edge until the roads lie a tolerance apart.
    found = Apart(away, route, k + 1, 40) > xte + 5;
    for (int e : away.edges)
      for (int r : route.edges) found = found && (std::abs(e) != std::abs(r) || (e == route.edges[k] && e == away.edges[0]));
  }
  ASSERT_TRUE(found);
  vxtest::DriveSimulator sim(*map.road.chart);
  sim.AddPiece(route, 0, k + 1);
  sim.AddPiece(away);
  for (double sigma : {0.0, 5.0}) {
    SCOPED_TRACE(testing::Message() << "noise " << sigma << " m");
    const std::vector<SimFix> fixes = sim.Fixes(sigma, 11, 400000);
    std::vector<bool> onRoute;
    Match(fixes, Info(route), &onRoute);
    size_t left = 0;
    while (left < fixes.size() && fixes[left].part == 0) ++left;
    ASSERT_LT(left + 6, fixes.size());
    size_t seen = left;
    while (seen < fixes.size() && onRoute[seen]) ++seen;
    // The pretender's wait (its seconds plus its rank) runs from the first
    // fix on the branch, and the branch's first metres still lie within the
    // tolerance of the junction: a few fixes, not one.
    EXPECT_LE(seen, left + (sigma == 0 ? 6 : 8)) << "off the route within a few fixes of fix " << left;
    size_t offBefore = 0;
    for (size_t i = 10; i + 2 < left; ++i) offBefore += !onRoute[i];
    EXPECT_LE(offBefore, sigma == 0 ? 0u : 3u) << "on the route before the junction";
  }
}

TEST_F(MonacoDrives, APassageOfANoiselessDriveHasTheSpeedDrivenOnItsEdge) {
  std::mt19937 rng(515);
  size_t passages = 0;
  for (unsigned drive = 0; drive < 3; ++drive) {
    jRcOnMap piece;
    ASSERT_TRUE(RandomRoute(rng, 1500, piece));
    vxtest::DriveSimulator sim(*map.road.chart);
    sim.AddPiece(piece);
    const uint32_t first = 500000;
    const std::vector<SimFix> fixes = sim.Fixes(0, drive, first);
    CRtaManager rta(map.charts, vx_unit::c_dist(xte), false);
    rta.SetRouteInfo(Info(piece));
    for (const SimFix& f : fixes) rta.NewPosition(f.in);
    CRtaInData stop = fixes.back().in;
    stop.tick += 1000;
    stop.stop = 1;
    rta.NewPosition(stop);
    // Metres driven at a tick, between the fixes around it.
    const auto driven = [&](uint32_t tick) {
      const double at = (tick - first) / 1000.0;
      const size_t i = std::min(size_t(at), fixes.size() - 2);
      return fixes[i].metres + (at - i) * (fixes[i + 1].metres - fixes[i].metres);
    };
    CRtaResData r;
    while (rta.GetResData(r)) {
      SCOPED_TRACE(testing::Message() << "drive " << drive << " edge " << r.edge << " ticks " << r.start << ".."
                                      << r.end << " " << int(r.start_percent) << "-" << int(r.end_percent) << "%");
      ++passages;
      ASSERT_FALSE(r.is_jam_answer());
      bool driven_on = false;
      for (const SimFix& f : fixes) driven_on = driven_on || f.truth == r.edge;
      EXPECT_TRUE(driven_on) << "an edge the car drove";
      EXPECT_GE(r.start, first);
      EXPECT_LE(r.end, fixes.back().in.tick);
      ASSERT_GT(r.end, r.start);
      CPointOnEdgeInfoEx poe;
      ASSERT_TRUE(VxPointOnEdgeEx(cDblPoint{0, 0}, *map.road.chart, unsigned(std::abs(r.edge)), nullptr, poe));
      const double d = (r.end_percent - r.start_percent) / 100.0 * poe.edgeLength * mpu;
      const double seconds = (r.end - r.start) / 1000.0;
      const double simulated = (driven(r.end) - driven(r.start)) / seconds;
      EXPECT_NEAR(d / seconds, simulated, 0.1 * simulated);
    }
  }
  EXPECT_GT(passages, 20u);
}

}  // namespace
