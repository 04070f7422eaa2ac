// The all-jams reason on the writer's whole Monaco map (Data © OpenStreetMap
// contributors, ODbL 1.0): a route with a via point, the loopback jam server
// and the route graphs' owner as the jam listener, which hands the lane
// bytes to the map's route graph. A jam that costs the first leg little
// leaves the route as it was; a closed street of the first leg gives a new
// first leg round it, and the later leg's piece stays. Over the halves and
// an overview, jams 20 minutes newer than the first cut's stamp leave it,
// 40 minutes newer replace it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "guidance/route_maker/maker_over_maps.h"
#include "guidance/route_maker/route_maker_fixture.h"
#include "online_links/exchange_driver.h"
#include "online_links/jam_server.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/graph/router_graph.h"
#include "routing/index/lane_graph.h"
#include "routing/jams/jam_manager.h"
#include "support/test_clocks.h"

namespace {

constexpr int64_t kNoon = 1798459200;  // 2026-12-28 12:00 UTC
constexpr double kNoonDays = 46384.5;
constexpr double kRad = 0.01745329252;

struct Users : CSrvProtSourceOfUserData {
  CSrvProtUserData* GetUserData() override {
    return new CSrvProtUserData(u"driver1", u"pw", 41216, nullptr, nullptr, nullptr, 0);
  }
};

bool Uses(const jRcOnMap& piece, int32_t edge) {
  return std::find_if(piece.edges.begin(), piece.edges.end(), [edge](int32_t e) { return e == edge || e == -edge; }) !=
         piece.edges.end();
}

// A maker over the named Monaco maps, the jam manager with the loopback
// server, and the graphs' owner as its listener.
struct JamRig {
  explicit JamRig(const std::vector<std::string>& names, bool makerHasJams) : maps(Paths(names)) {
    if (makerHasJams) {
      maps.maker = std::make_unique<jRouMaker>(*maps.catalog, nullptr, &jams, maps.params, nullptr, false);
      maps.maker->SetRouteSet(&maps.set);
    }
    CInetAddr address;
    address.host = u"127.0.0.1";
    address.port = server.Port();
    jams.SetJamUpdaterInetAddr(&address);
    jams.SetJamUsage(true);
    pm.TimerFunc(tick);
  }
  // The maker goes before the jam manager it may hold.
  ~JamRig() { maps.maker.reset(); }
  static std::vector<std::string> Paths(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/" + n + ".vxmap");
    return out;
  }
  jRouterGraph* Graph(uint32_t map) { return static_cast<jRouterGraph*>(maps.maps.GetRoadGraph(map, 0, 1)); }
  // One exchange whose full block holds the lane bytes of the map.
  void Receive(uint32_t map, const std::string& state, uint32_t revision, double time = kNoonDays) {
    jams.QueryJam(CJamManager::kSourceRoute, 1, &map);
    const uint32_t uid = maps.maps.GetMapCtlgInfo(map).UniqueId();
    server.Script({false, 1, {vxtest::FullJams(0, uid, revision, time, state).Bytes()}, {}, false});
    jams.ReceiveJamsImmediately();
    const int done = history.closed;
    ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > done; }, &tick, 1));
    ASSERT_EQ(jams.GetInetInfo().state, CJamManager::c_inet_info::kSucceeded);
  }
  bool Make(unsigned reason, const CRouteCarPos* car) {
    vxtest::TestTick() += 6000;
    tick = vxtest::TestTick();
    return maps.maker->MakeRoute(jRouMaker::EMakeRouteReason(reason), car);
  }

  vxtest::FixedClocks clocks{1000, kNoon};
  vxtest::JamServer server;
  VXProcessManager pm;
  vxtest::RecordingHistory history;
  Users users;
  vxtest::MakerOverMaps maps;
  CJamManager jams{maps.maps, nullptr, &history, &pm, &users};
  jRouteGraphOwner owner{maps.maps, &jams};
  uint32_t tick = vxtest::TestTick();
};

TEST(FirstSegmentMonaco, ASmallJamKeepsTheRouteAndAClosedStreetReplacesTheFirstLegOnly) {
  JamRig rig({"overview_first"}, false);
  vxtest::MakerOverMaps& maps = rig.maps;
  // Fontvieille to the port, then on to Monte Carlo.
  const cGeoPoint start(43.7285, 7.4165), via(43.7353, 7.4215), finish(43.7405, 7.4280);
  maps.Points(start, finish);
  const jFL v{via.lat * kRad, via.lon * kRad};
  maps.set.AddRoutePoint(&v);
  ASSERT_TRUE(rig.Make(jRouMaker::kRoutePointsChanged, nullptr));
  const jRcSegmentCont before = maps.maker->Route();
  ASSERT_GE(before.size(), 2u);
  const jRcOnMap& leg0 = before.front();
  ASSERT_EQ(leg0.segNo, 0u);
  ASSERT_GE(leg0.edges.size(), 6u);

  jRouterGraph* g = rig.Graph(0);
  ASSERT_NE(g, nullptr);
  const jRgNdxXi& xi = *g->GetRgNdxXi();
  const std::string open(2 * xi.getAmEdge() + xi.getLnkTot(), char(127));
  const int32_t street = leg0.edges[leg0.edges.size() / 2];
  auto both = [&](std::string state, uint8_t speed) {
    state[xi.edge2lane(street)] = char(speed);
    state[xi.edge2lane(-street)] = char(speed);
    return state;
  };
  CRouteCarPos car;
  car.point = GEO_POINT{start.lat, start.lon};

  // Slow but moving on one street of the first leg: whatever the search
  // finds, it cannot save a minute.
  rig.Receive(0, both(open, 30), 1);
  ASSERT_EQ(g->JamDataAccessIFaceAlive()->GetLaneAnySpeed(xi.edge2lane(street)), 30) << "the graph has the jam";
  EXPECT_FALSE(rig.Make(jRouMaker::kAllJamsProcessed, &car));
  ASSERT_EQ(maps.maker->Route().size(), before.size());
  auto was = before.begin();
  for (const jRcOnMap& piece : maps.maker->Route()) {
    EXPECT_EQ(piece.edges, was->edges);
    EXPECT_EQ(piece.segNo, was->segNo);
    ++was;
  }

  rig.Receive(0, both(open, 0), 2);
  ASSERT_EQ(g->JamDataAccessIFaceAlive()->GetLaneAnySpeed(xi.edge2lane(street)), 0);
  EXPECT_TRUE(rig.Make(jRouMaker::kAllJamsProcessed, &car));
  const jRcSegmentCont& after = maps.maker->Route();
  ASSERT_FALSE(after.empty());
  unsigned firstLegPieces = 0;
  for (const jRcOnMap& piece : after) {
    if (piece.segNo != 0) break;
    ++firstLegPieces;
    EXPECT_FALSE(Uses(piece, street));
  }
  ASSERT_GE(firstLegPieces, 1u);
  EXPECT_NE(after.front().edges, leg0.edges);
  // The later leg's pieces are the old ones, in order, numbered as before.
  auto later = std::next(after.begin(), firstLegPieces);
  unsigned laterCount = 0;
  for (const jRcOnMap& old : before) {
    if (old.segNo == 0) continue;
    ASSERT_NE(later, after.end());
    EXPECT_EQ(later->segNo, old.segNo);
    EXPECT_EQ(later->segPart, old.segPart);
    EXPECT_EQ(later->edges, old.edges);
    EXPECT_EQ(later->start.point.lat, old.start.point.lat);
    ++later;
    ++laterCount;
  }
  EXPECT_GE(laterCount, 1u);
  EXPECT_EQ(later, after.end());
}

TEST(FirstSegmentMonaco, JamsHalfAnHourNewerThanTheStampSearchAllMaps) {
  // The halves with the whole map as overview: a route across the meridian,
  // not detailed, starts on the west half and is searched on the overview.
  JamRig rig({"west", "east", "overview_last"}, true);
  rig.maps.Points(cGeoPoint(43.7285, 7.4165), cGeoPoint(43.7405, 7.4280));
  rig.maps.maker->SetDetailedRoute(false);
  ASSERT_TRUE(rig.Make(jRouMaker::kRoutePointsChanged, nullptr));
  ASSERT_FALSE(rig.maps.maker->LastCuts().empty());
  const jRouMakerCut& cut = rig.maps.maker->LastCuts().front();
  const uint32_t map = cut.mapIndex;
  ASSERT_NE(cut.start.mapIndex, map) << "the start map and the cut's map must differ";
  const uint32_t startMap = cut.start.mapIndex;
  jRouterGraph* g = rig.Graph(map);
  ASSERT_NE(g, nullptr);
  const jRgNdxXi& xi = *g->GetRgNdxXi();
  const std::string open(2 * xi.getAmEdge() + xi.getLnkTot(), char(127));
  CRouteCarPos car;
  car.point = GEO_POINT{43.7285, 7.4165};
  constexpr double kMinute = 1.0 / 1440;
  struct Step {
    double minutes;
    double stamp;  // minutes after noon; the stamp starts at zero
  } steps[] = {{0, 0}, {20, 0}, {40, 40}, {60, 40}};
  uint32_t revision = 1;
  for (const Step& s : steps) {
    rig.Receive(map, open, revision++, kNoonDays + s.minutes * kMinute);
    // As if the route's first piece were searched off the start map, where
    // only jams can say which map to search.
    jRouMakerProbe::FirstCutMap(*rig.maps.maker, map);
    ASSERT_EQ(rig.maps.maker->StartMapIndex(), startMap);
    rig.Make(jRouMaker::kAllJamsProcessed, &car);
    ASSERT_FALSE(rig.maps.maker->LastCuts().empty());
    EXPECT_NEAR(rig.maps.maker->LastCuts().front().jamStamp[0], kNoonDays + s.stamp * kMinute, 1e-9) << s.minutes;
    EXPECT_EQ(rig.maps.maker->LastCuts().front().jamStamp[1], 0) << s.minutes;
  }
}

}  // namespace
