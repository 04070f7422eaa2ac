// A guided drive on the writer's Monaco map through the real route manager:
// the car drives the route the manager made (one fix a second, 5 m of
// noise), the first fix makes the route from the car, the distance to the
// finish falls, a via point gives "@stopover" and the rest of the route,
// the finish gives "@finish" and no route; simulated fixes leave no
// traffic-report records, real ones deliver their passages; driving into a
// parking lot moves the analysis to the yard's graph and remakes the route.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "guidance/route_manager/manager_fixture.h"
#include "guidance/route_maker/monaco_maker.h"
#include "guidance/support/drive_simulator.h"
#include "guidance/support/yard_way.h"
#include "guidance/traffic_reports/traffic_ari_queue.h"
#include "online_links/exchange_driver.h"
#include "online_links/traffic_server.h"
#include "guidance/track_match/rta_manager.h"
#include "mapview/navi/navi_neighbours.h"
#include "platform/command_interface.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"

namespace {

const cGeoPoint kStart{43.7308, 7.4197}, kFinish{43.7420, 7.4270};

struct Marks : CRouMarkerSetter {
  void SetMarker(const GEO_POINT& p, const vxchar* name, bool) override {
    names.push_back(vxtest::Narrow(name));
    points.push_back(p);
  }
  std::vector<std::string> names;
  std::vector<GEO_POINT> points;
};

jFL Rad(const cGeoPoint& g) { return {g.lat * vxtest::kRad, g.lon * vxtest::kRad}; }

class GuidedDrive : public ::testing::Test {
 protected:
  void SetUp() override { impl().SetMarkerSetter(&marks); }
  CRouteManagerImpl& impl() { return manager.Impl(); }
  // The route from kStart to kFinish, made.
  bool MakeDirect() {
    const jFL s = Rad(kStart), f = Rad(kFinish);
    set.SetStart(&s);
    set.SetFinish(&f);
    manager.SetRouteSet(&set);
    return manager.MakeRoute() == 1;
  }
  const jRcOnMap* First() { return impl().Maker().RouSegContCalc()->GetFirstSegment(); }
  jCtxChartBase& Chart() {
    jRouterGraph* g = impl().GetOrCreateRouterGraph(0u, 0u);
    EXPECT_NE(g, nullptr);
    return *g->GetRouterChart();
  }
  CRouteCarPos Pos(const vxtest::SimFix& f, bool simulated, int hdop = 10) {
    CRouteCarPos p;
    p.point = p.fix = f.in.geo;
    p.hdop = hdop;
    p.course = f.in.course;
    p.speed = f.in.speed;
    p.simulated = simulated ? 1 : 0;
    p.count = f.in.count;
    return p;
  }
  // Drives the calculated route's first piece; the distances to its end.
  std::vector<double> DrivePiece(bool simulated, unsigned seed) {
    vxtest::DriveSimulator sim(Chart());
    sim.AddPiece(*First());
    std::vector<double> left;
    for (const vxtest::SimFix& f : sim.Fixes(5, seed, tick)) {
      tick = f.in.tick;
      manager.CalcStateOnRoute(Pos(f, simulated), tick);
      left.push_back(impl().GetStateOnRoute()->GetDistances()[1]);
    }
    // Standing at the end until the approach detector's wait has passed.
    for (int i = 0; i < 6 && marks.names.size() == arrivals; ++i) {
      tick += 1000;
      vxtest::SimFix last;
      last.in.geo = First() ? First()->finish.point : cGeoPoint(0, 0);
      last.in.speed = 0;
      manager.CalcStateOnRoute(Pos(last, simulated), tick);
    }
    arrivals = marks.names.size();
    return left;
  }

  vxtest::ManagerFolder folder;
  vxtest::MonacoCatalog catalog;
  CRouteManagerFacade manager{catalog.maps, nullptr, false};
  jRouteSet set{nullptr, u""};
  Marks marks;
  uint32_t tick = 100000;
  size_t arrivals = 0;
};

TEST_F(GuidedDrive, TheFirstFixMakesTheRouteFromTheCarAndTheFinishEndsIt) {
  const jFL f = Rad(kFinish);
  set.SetFinish(&f);
  manager.SetRouteSet(&set);
  EXPECT_EQ(manager.IsRoute(), 0) << "making is not allowed yet";
  impl().AllowToMakeRoute();
  CRouteCarPos car;
  car.point = car.fix = kStart;
  car.hdop = 3;
  EXPECT_EQ(manager.CalcStateOnRoute(car, tick), 1);
  EXPECT_EQ(impl().Maker().LastMakeRouteReason(), uint32_t(jRouMaker::kStateOnRoute));
  ASSERT_EQ(manager.IsRoute(), 1);
  ASSERT_NE(First(), nullptr);
  EXPECT_LT(kStart.GetDist(&First()->start.point), 1) << "from the car";

  const std::vector<double> left = DrivePiece(false, 3);
  ASSERT_GT(left.size(), 20u);
  EXPECT_GT(left[2], left[left.size() / 2]);
  EXPECT_GT(left[left.size() / 2], left[left.size() - 2]);
  ASSERT_EQ(marks.names, std::vector<std::string>{"@finish"});
  EXPECT_LT(kFinish.GetDist(&marks.points[0]), 60);
  EXPECT_EQ(manager.IsRoute(), 0);
  EXPECT_EQ(set.GetFinish(), nullptr) << "the route points went with the route";

  vx_vector<CSrvProtTrafficAri::c_ari> records;
  impl().append_tari_data(records);
  EXPECT_FALSE(records.empty()) << "real fixes time the edges they passed";
  for (const auto& r : records) {
    EXPECT_NE(r.edge, 0);
    EXPECT_EQ(r.map_id, catalog.maps.GetMapCtlgInfo(0).UniqueId());
  }
}

TEST_F(GuidedDrive, AViaPointGivesTheStopoverAndTheRestOfTheRoute) {
  // A via point on the direct route, half way.
  ASSERT_TRUE(MakeDirect());
  unsigned n = 0;
  cGeoPoint* direct = GetRouteGeoPoints(*manager.GetRouteInfos(), n);
  ASSERT_GT(n, 4u);
  const cGeoPoint via = direct[n / 2];
  ReleaseRouteGeoPoints(*manager.GetRouteInfos(), direct);
  const jFL v = Rad(via);
  set.AddRoutePoint(&v);
  manager.SetRouteSet(&set);
  ASSERT_EQ(manager.IsRoute(), 1);
  ASSERT_EQ(First()->finishKind, 1u) << "the first leg ends at the via point";

  DrivePiece(true, 5);
  ASSERT_EQ(marks.names, std::vector<std::string>{"@stopover"});
  EXPECT_LT(via.GetDist(&marks.points[0]), 60);
  ASSERT_EQ(manager.IsRoute(), 1) << "the rest of the route";
  ASSERT_NE(First(), nullptr);
  EXPECT_EQ(First()->finishKind, 0u);
  EXPECT_EQ(set.GetRoutePointsNum(), 0u);

  DrivePiece(true, 6);
  EXPECT_EQ(marks.names, (std::vector<std::string>{"@stopover", "@finish"}));
  EXPECT_EQ(manager.IsRoute(), 0);
  vx_vector<CSrvProtTrafficAri::c_ari> records;
  impl().append_tari_data(records);
  EXPECT_TRUE(records.empty()) << "simulated driving never reaches the traffic reports";
}

TEST_F(GuidedDrive, LeavingTheRouteRemakesItFromTheCarWithinAFewFixes) {
  ASSERT_TRUE(MakeDirect());
  const jRcOnMap route = *First();
  ASSERT_GT(route.edges.size(), 8u);
  // A way from a junction half way along the route to a point west of it,
  // made by a route maker of its own; it must leave by another edge.
  vxtest::MakerOnRoadMap other{vxtest::RoadMap{"overview_first", 400}};
  ASSERT_TRUE(other.maps.catalog.LoadCoverageFile(0));
  ASSERT_NO_FATAL_FAILURE(other.Open());
  jRcOnMap away;
  size_t k = 0;
  for (size_t at = route.edges.size() / 2; at + 2 < route.edges.size() && !k; ++at) {
    const jXY j = route.points[route.pointIndexes[at + 1]];
    away = jRcOnMap();
    if (other.Route(other.Geo(j.x, j.y), cGeoPoint(43.7330, 7.4100), away, unsigned(at)) && away.edges.size() > 2 &&
        std::abs(away.edges[0]) != std::abs(route.edges[at + 1]) && std::abs(away.edges[1]) != std::abs(route.edges[at + 1]))
      k = at;
  }
  ASSERT_GT(k, 0u) << "no junction to leave the route at";
  vxtest::DriveSimulator sim(Chart());
  sim.AddPiece(route, 0, k + 1);
  sim.AddPiece(away);
  const double leave = sim.PartStart(1);
  int fixesOff = -1;
  cGeoPoint carThen;
  for (const vxtest::SimFix& fix : sim.Fixes(5, 11, tick)) {
    tick = fix.in.tick;
    manager.CalcStateOnRoute(Pos(fix, true), tick);
    if (fix.metres < leave) continue;
    ++fixesOff;
    if (impl().Maker().LastMakeRouteReason() == uint32_t(jRouMaker::kTrafficReportPosition)) {
      carThen = fix.in.geo;
      break;
    }
  }
  ASSERT_GE(fixesOff, 0) << "the car never left";
  EXPECT_EQ(impl().Maker().LastMakeRouteReason(), uint32_t(jRouMaker::kTrafficReportPosition));
  EXPECT_LE(fixesOff, 12) << "seen within a few fixes of the junction";
  ASSERT_EQ(manager.IsRoute(), 1);
  EXPECT_LT(carThen.GetDist(&First()->start.point), 30) << "the new route starts at the car";
  EXPECT_LT(kFinish.GetDist(&First()->finish.point), 60);
}

// Driving off the road into a parking lot of the yard graph: the analysis
// answers the other graph (0x7FFFFFFF), is made again over the yard's graph
// and the route is made again from the car (reason 6) at that fix.
TEST_F(GuidedDrive, EnteringAParkingLotRenewsTheAnalysisOnTheYardAndRemakesFromTheCar) {
  jRouterGraph* yard = impl().GetOrCreateRouterGraph(0u, 1u);
  ASSERT_NE(yard, nullptr);
  ASSERT_NE(yard->GetRouterChart(), nullptr);
  const vxtest::YardWay way = vxtest::FarthestYardWay(*yard->GetRouterChart(), Chart());
  ASSERT_GT(way.farthest, 60) << "a yard way that leaves the roads";
  ASSERT_TRUE(MakeDirect());
  // To the gate by a route maker of its own, then into the lot.
  vxtest::MakerOnRoadMap other{vxtest::RoadMap{"overview_first", 400}};
  ASSERT_TRUE(other.maps.catalog.LoadCoverageFile(0));
  ASSERT_NO_FATAL_FAILURE(other.Open());
  jRcOnMap toGate;
  ASSERT_TRUE(other.Route(kStart, other.Geo(way.points.front().x, way.points.front().y), toGate, 0));
  vxtest::DriveSimulator sim(Chart());
  sim.AddPiece(toGate);
  sim.AddLine(way.points, CRtaManagerImpl::kOtherGraph, 15);
  const double gate = sim.PartStart(1);
  // The fix the analysis moved to the yard's graph, and the fixes from
  // there to the remake from the car (held back until 6000 ms after the
  // last make).
  int renewedAt = -1, remadeAfter = -1, id = manager.RouteId(), fixes = 0;
  for (const vxtest::SimFix& fix : sim.Fixes(5, 12, tick)) {
    tick = fix.in.tick;
    manager.CalcStateOnRoute(Pos(fix, false), tick);
    ++fixes;
    if (renewedAt < 0 && impl().ChartInfo().GraphLevel() == 1) {
      renewedAt = fixes;
      EXPECT_GE(fix.metres, gate) << "not on the road";
      ASSERT_NE(impl().Analysis(), nullptr);
    }
    const bool remade = manager.RouteId() != id;
    id = manager.RouteId();
    if (renewedAt > 0 && remade &&
        impl().Maker().LastMakeRouteReason() == uint32_t(jRouMaker::kTrafficReportPosition)) {
      remadeAfter = fixes - renewedAt;
      break;
    }
  }
  ASSERT_GT(renewedAt, 0) << "the analysis never moved to the yard's graph";
  EXPECT_GE(remadeAfter, 0) << "no remake from the car in the lot";
  EXPECT_LE(remadeAfter, 6) << "within the 6000 ms a remake waits for";
  EXPECT_EQ(impl().ChartInfo().GraphLevel(), 1u);
}

// The controller of the upload: receive updates on.
struct Receiving : CVxCommand {
  Receiving() { VxSetCommandProcessor(this); }
  ~Receiving() override { VxSetCommandProcessor(nullptr); }
  bool GetReceiveUpd() override { return true; }
};

// The loopback traffic server as the uploads' peer while it lives.
struct TrafficPeer {
  TrafficPeer() {
    VxSetTrafficServerHost(u"127.0.0.1");
    VxSetTrafficServerPort(server.Port());
  }
  ~TrafficPeer() {
    VxSetTrafficServerHost(nullptr);
    VxSetTrafficServerPort(0);
  }
  vxtest::TrafficServer server;
};

TEST_F(GuidedDrive, RealFixesDeliverTheirPassagesToTheTrafficServer) {
  TrafficPeer peer;
  Receiving controller;
  ASSERT_TRUE(MakeDirect());
  const jRcOnMap route = *First();
  DrivePiece(false, 7);
  // The route manager as the queue's source, uploading on the queue's
  // first period.
  VXProcessManager pm;
  std::unique_ptr<CSrvProtTrafficAriManagerSinceSeven> queue(
      CSrvProtTrafficAriManagerSinceSeven::Create(impl(), nullptr, pm));
  ASSERT_NE(queue, nullptr);
  pm.TimerFunc(tick);
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return peer.server.Connections() > 0 && !pm.IsBusyProtocol(); }, &tick, 100));
  const auto seen = peer.server.SeenAtLeast(1);
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_TRUE(seen[0].whole);
  std::set<int32_t> driven;
  for (int32_t e : route.edges) driven.insert(e < 0 ? -e : e);
  const uint32_t uid = catalog.maps.GetMapCtlgInfo(0).UniqueId();
  size_t passages = 0;
  for (const vxtest::WireAri& r : seen[0].records) {
    if (r.edge == 0) continue;
    ++passages;
    EXPECT_EQ(r.map, uid);
    EXPECT_EQ(driven.count(r.edge < 0 ? -r.edge : r.edge), 1u) << "edge " << r.edge << " of the route";
  }
  EXPECT_GT(passages, route.edges.size() / 3) << "the passages of the drive";
  EXPECT_TRUE(queue->Records().empty()) << "delivered";
}

// The controller of the jam question: it asks nobody and hands the answer
// the test gives through the named command to the route manager.
struct JamController : CVxCommand {
  explicit JamController(CRouteManager& routes) : routes(routes) { VxSetCommandProcessor(this); }
  ~JamController() override { VxSetCommandProcessor(nullptr); }
  void OnJamSuspicion() override { ++asked; }
  void OnJamSendByUser(bool yes) override { routes.AnswerJamSuspicion(yes); }
  CRouteManager& routes;
  int asked = 0;
};

TEST_F(GuidedDrive, StandingOnAnEdgeAsksOfAJamAndTheDriversYesQueuesTheAnswer) {
  JamController controller(manager);
  ASSERT_TRUE(MakeDirect());
  vxtest::DriveSimulator sim(Chart());
  sim.AddPiece(*First());
  const std::vector<vxtest::SimFix> fixes = sim.Fixes(2, 21, tick);
  ASSERT_GT(fixes.size(), 40u);
  size_t i = 0;
  for (; i < 30; ++i) manager.CalcStateOnRoute(Pos(fixes[i], false), tick = fixes[i].in.tick);
  vx_vector<CSrvProtTrafficAri::c_ari> before;
  impl().append_tari_data(before);
  // Standing where the car is, a fix a second, for 181 s and a little more.
  for (int second = 0; second < 190; ++second) {
    vxtest::SimFix still = fixes[i];
    still.in.speed = 0;
    manager.CalcStateOnRoute(Pos(still, false), tick += 1000);
  }
  EXPECT_EQ(controller.asked, 1) << "asked once";
  VXString followUp;
  controller.ProcessCommand(nullptr, u"SEND_JAM_MB_OK", &followUp);
  vx_vector<CSrvProtTrafficAri::c_ari> records;
  impl().append_tari_data(records);
  bool answer = false;
  for (const auto& r : records) answer = answer || (r.end_time == 0 && r.value == 0 && r.edge != 0);
  EXPECT_TRUE(answer) << "the jam answer is queued";
}

// Drives the route's first piece until `stop` says so; false when it never did.
template <class Stop>
bool DriveUntil(CRouteManagerFacade& manager, jCtxChartBase& chart, const jRcOnMap& piece,
                uint32_t& tick, Stop stop) {
  vxtest::DriveSimulator sim(chart);
  sim.AddPiece(piece);
  for (const vxtest::SimFix& f : sim.Fixes(2, 31, tick)) {
    CRouteCarPos p;
    p.point = p.fix = f.in.geo;
    p.hdop = 10;
    p.course = f.in.course;
    p.speed = f.in.speed;
    p.simulated = 1;
    manager.CalcStateOnRoute(p, tick = f.in.tick);
    if (stop()) return true;
  }
  return false;
}

class Bypass : public GuidedDrive {
 protected:
  void SetUp() override {
    GuidedDrive::SetUp();
    const jFL s = Rad(kStart), f = Rad(kFinish);
    set.SetStart(&s);
    set.SetFinish(&f);
    manager.SetRouteSet(&set);
    ASSERT_EQ(manager.MakeRoute(), 1);
    route = *First();
    graph = impl().GetOrCreateRouterGraph(0u, 0u);
    ASSERT_NE(graph, nullptr);
  }
  unsigned At() { return impl().GetStateOnRoute()->CurEdgeCross(); }
  std::vector<int> Bypassed() const {
    std::vector<int> out;
    for (const auto& b : graph->BypassEdges()) out.push_back(b.edge);
    return out;
  }
  jRcOnMap route;
  jRouterGraph* graph = nullptr;
};

TEST_F(Bypass, With300MetresLeftEveryRemainingEdgeIsBypassed) {
  ASSERT_TRUE(DriveUntil(manager, Chart(), route, tick, [&] {
    const double left = impl().GetStateOnRoute()->GetDistances()[1];
    return left > 0 && left < 300 && At() + 1 < route.edges.size() && impl().CurrentEdge() != 0;
  }));
  const unsigned at = At();
  manager.Bypass();
  EXPECT_EQ(impl().Maker().LastMakeRouteReason(), uint32_t(jRouMaker::kBypassSet));
  EXPECT_EQ(Bypassed(), std::vector<int>(route.edges.begin() + at + 1, route.edges.end()));
}

TEST_F(Bypass, OnTheLastEdgeNothingIsBypassed) {
  // The first fix makes the route again (reason 5) and enables the
  // approach detector; switched off after it, the route stays at its end.
  DriveUntil(manager, Chart(), route, tick, [&] {
    impl().Approach()->Disable();
    return false;
  });
  ASSERT_EQ(manager.IsRoute(), 1);
  ASSERT_EQ(At() + 1, route.edges.size()) << "the car at the route's end";
  ASSERT_NE(impl().CurrentEdge(), 0);
  const uint32_t reason = impl().Maker().LastMakeRouteReason();
  manager.Bypass();
  EXPECT_TRUE(Bypassed().empty());
  EXPECT_EQ(impl().Maker().LastMakeRouteReason(), reason);
}

TEST_F(Bypass, WithoutACurrentEdgeNothingIsBypassed) {
  manager.Bypass();
  EXPECT_TRUE(Bypassed().empty());
  EXPECT_EQ(impl().Maker().LastMakeRouteReason(), uint32_t(jRouMaker::kRoutePointsChanged));
}

}  // namespace
