// Jams from the loopback jam server reach the route manager's own route
// graph on the writer's Monaco map: the server closes a street of the
// route's first leg (speed 0 in its lane byte), the manager is told all maps
// are done and makes the route again (reason 0), round the street, with the
// via point and the leg after it kept.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guidance/route_manager/manager_fixture.h"
#include "online_links/exchange_driver.h"
#include "mapview/navi/navi_neighbours.h"
#include "online_links/jam_server.h"
#include "routing/graph/router_graph.h"
#include "routing/index/lane_graph.h"
#include "routing/jams/jam_manager.h"

namespace {

constexpr int64_t kNoon = 1798459200;  // 2026-12-28 12:00 UTC
constexpr double kNoonDays = 46384.5;
const cGeoPoint kStart{43.7308, 7.4197}, kVia{43.7365, 7.4220}, kFinish{43.7420, 7.4270};

jFL Rad(const cGeoPoint& g) { return {g.lat * vxtest::kRad, g.lon * vxtest::kRad}; }

struct Users : CSrvProtSourceOfUserData {
  CSrvProtUserData* GetUserData() override {
    return new CSrvProtUserData(u"driver1", u"pw", 41216, nullptr, nullptr, nullptr, 0);
  }
};

bool Passes(const jRcOnMap& piece, int edge) {
  for (int32_t e : piece.edges)
    if (e == edge) return true;
  return false;
}

TEST(RouteJams, AStreetTheServerClosesIsGoneRoundAndTheLaterLegIsKept) {
  vxtest::ManagerFolder folder(kNoon);
  vxtest::MonacoCatalog catalog;
  VXProcessManager pm;
  vxtest::RecordingHistory history;
  Users users;
  vxtest::JamServer server;
  CJamManager jams(catalog.maps, nullptr, &history, &pm, &users);
  CInetAddr address;
  address.host = u"127.0.0.1";
  address.port = server.Port();
  jams.SetJamUpdaterInetAddr(&address);
  jams.SetJamUsage(true);
  CRouteManagerFacade manager{jams, nullptr, false};
  CRouteManagerImpl& impl = manager.Impl();

  jRouteSet set{nullptr, u""};
  const jFL s = Rad(kStart), v = Rad(kVia), f = Rad(kFinish);
  set.SetStart(&s);
  set.AddRoutePoint(&v);
  set.SetFinish(&f);
  manager.SetRouteSet(&set);
  ASSERT_EQ(manager.MakeRoute(), 1);
  const jRouMakerSegmentContainer& calc = *impl.Maker().RouSegContCalc();
  ASSERT_EQ(calc.SegmentsCount(), 2u);
  const jRcOnMap firstLeg = *calc.GetSegment(0), secondLeg = *calc.GetSegment(1);
  ASSERT_EQ(firstLeg.finishKind, 1u) << "the first leg ends at the via point";
  ASSERT_GE(firstLeg.edges.size(), 6u);

  jRouterGraph* graph = impl.GetRouterGraph(0, 0);
  ASSERT_NE(graph, nullptr);
  const jRgNdxXi& xi = *graph->GetRgNdxXi();
  const uint32_t uid = catalog.maps.GetMapCtlgInfo(0).UniqueId();
  uint32_t tick = vxtest::TestTick();
  pm.TimerFunc(tick);
  const auto receive = [&](const std::string& state, uint32_t revision) {
    server.Script({false, 1, {vxtest::FullJams(0, uid, revision, kNoonDays, state).Bytes()}, {}, false});
    jams.ReceiveJamsImmediately();
    const int done = history.closed;
    ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > done; }, &tick, 1));
    ASSERT_EQ(jams.GetInetInfo().state, CJamManager::c_inet_info::kSucceeded);
  };
  // Every lane at its most but the lane of one of the first leg's middle
  // edges, closed.
  std::string state(2 * xi.getAmEdge() + xi.getLnkTot(), char(127));
  const int closed = firstLeg.edges[firstLeg.edges.size() / 2];
  state[xi.edge2lane(closed)] = 0;
  const int before = manager.RouteId();
  ASSERT_NO_FATAL_FAILURE(receive(state, 1));

  EXPECT_EQ(graph->JamDataAccessIFaceAlive()->GetLaneAnySpeed(xi.edge2lane(closed)), 0) << "on the route's graph";
  EXPECT_NE(manager.RouteId(), before) << "made again";
  EXPECT_EQ(impl.Maker().LastMakeRouteReason(), uint32_t(jRouMaker::kAllJamsProcessed));
  ASSERT_EQ(calc.SegmentsCount(), 2u) << "both legs";
  EXPECT_FALSE(Passes(*calc.GetSegment(0), closed)) << "round the closed street";
  EXPECT_EQ(calc.GetSegment(0)->finishKind, 1u);
  EXPECT_EQ(set.GetRoutePointsNum(), 1u) << "the via point kept";
  EXPECT_EQ(std::vector<int32_t>(calc.GetSegment(1)->edges.begin(), calc.GetSegment(1)->edges.end()),
            std::vector<int32_t>(secondLeg.edges.begin(), secondLeg.edges.end()))
      << "the later leg as it was";
}

}  // namespace
