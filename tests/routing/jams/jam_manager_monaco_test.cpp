// The jam manager on the writer's Monaco map (Data © OpenStreetMap
// contributors, ODbL 1.0) with the route graphs' owner as its route
// listener: the loopback jam server closes a street of a route (speed 0 in
// its lane byte), the owner hands the bytes to the map's built route graph,
// and the same search goes round.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "online_links/exchange_driver.h"
#include "online_links/jam_server.h"
#include "routing/graph/graph_routes.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/jams/jam_manager.h"
#include "routing/road_map_listing.h"
#include "support/test_clocks.h"

namespace {

constexpr int64_t kNoon = 1798459200;  // 2026-12-28 12:00 UTC
constexpr double kNoonDays = 46384.5;

struct Users : CSrvProtSourceOfUserData {
  CSrvProtUserData* GetUserData() override { return new CSrvProtUserData(u"driver1", u"pw", 41216, nullptr, nullptr, nullptr, 0); }
};

TEST(JamManagerMonaco, TheServerClosesAStreetOfTheRouteAndTheGraphGoesRound) {
  vxtest::FixedClocks clocks(1000, kNoon);
  VxRegisterRouterGraphs();
  vxtest::RoadMapCatalog maps({"monaco", 122});
  const uint32_t map = uint32_t(maps.map);
  VXProcessManager pm;
  vxtest::RecordingHistory history;
  Users users;
  vxtest::JamServer server;
  CJamManager jams(maps.catalog, nullptr, &history, &pm, &users);
  CInetAddr a;
  a.host = u"127.0.0.1";
  a.port = server.Port();
  jams.SetJamUpdaterInetAddr(&a);
  jams.SetJamUsage(true);
  jRouteGraphOwner owner(maps.catalog, &jams);
  jams.QueryJam(CJamManager::kSourceRoute, 1, &map);

  auto* g = static_cast<jRouterGraph*>(maps.catalog.GetRoadGraph(map, 0, 1));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->RgNdx(), nullptr);
  const jRgNdxXi& xi = *g->GetRgNdxXi();
  const uint32_t uid = maps.catalog.GetMapCtlgInfo(map).UniqueId();
  uint32_t tick = vxtest::TestTick();
  pm.TimerFunc(tick);
  // One exchange whose full block holds the lane bytes.
  auto receive = [&](const std::string& state, uint32_t revision) {
    server.Script({false, 1, {vxtest::FullJams(0, uid, revision, kNoonDays, state).Bytes()}, {}, false});
    jams.ReceiveJamsImmediately();
    const int done = history.closed;
    ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > done; }, &tick, 1));
    ASSERT_EQ(jams.GetInetInfo().state, CJamManager::c_inet_info::kSucceeded);
  };
  // No speed anywhere first, as the server sends an empty jam state.
  const std::string open(2 * xi.getAmEdge() + xi.getLnkTot(), char(127));
  receive(open, 1);
  vxtest::Route before;
  int from = 0, to = 0;
  for (int f = 10, t = int(xi.getAmEdge()) - 10; f < t && before.edges.size() < 8; f += 37, t -= 41) {
    before = vxtest::Search(*g, f, t);
    from = f, to = t;
  }
  ASSERT_TRUE(before.ok);
  ASSERT_GE(before.edges.size(), 8u);
  const int closed = before.edges[before.edges.size() / 2];

  std::string shut = open;
  shut[xi.edge2lane(closed)] = 0;
  receive(shut, 2);
  EXPECT_EQ(g->JamDataAccessIFaceAlive()->GetLaneAnySpeed(xi.edge2lane(closed)), 0);
  const vxtest::Route round = vxtest::Search(*g, from, to);
  ASSERT_TRUE(round.ok);
  EXPECT_FALSE(vxtest::Passes(round, closed));
}

}  // namespace
