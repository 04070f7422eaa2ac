// The route graph's updates on the writer's Monaco map, with update files
// from our writer in the jams folder: the kinds and the parameters that
// choose them, the "prod" stamp, the reread before a second application,
// the preference closures checked edge by edge against the writer's
// listing, and routes that follow an update and come back without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_data.h"
#include "route_params/route_params.h"
#include "routing/cache_files_tool.h"
#include "routing/graph/graph_routes.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/index/lane_graph.h"
#include "routing/index/route_update.h"
#include "routing/road_map_listing.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

// Each test sets up an update file or a set of route parameters, has a graph made or reloaded, and
// compares its edge speeds, open directions, turns or found routes with the map listing. The
// fixture points the device data at a temporary folder first, so that files written by Put are
// picked up by Make or by a later LoadUpdates. The preference checks bypass the fixture's graph
// and build one of their own for each parameter set. Edges are numbered from 1, so edge n is
// listing.edges[n - 1], and a negative number means the edge driven against its direction.
const vxtest::RoadMap kMonaco{"monaco", 122};

using vxtest::Passes;
using vxtest::Route;
using vxtest::Search;

// A route holds signed edges, so both signs are looked for: the street counts as passed whichever
// way it is driven.
bool PassesEither(const Route& r, int edge) { return Passes(r, edge) || Passes(r, -edge); }

bool Turns(const Route& r, int from, int to) {
  // Written as i + 1 < size because size() - 1 would wrap round on an empty route.
  for (size_t i = 0; i + 1 < r.edges.size(); ++i)
    if (r.edges[i] == from && r.edges[i + 1] == to) return true;
  return false;
}

// The caller names P, which selects the parameter whose m_value is written; V is deduced from the
// argument. The tests set parameters before they create the graph.
template <class P, class V>
void Set(jRouteParamUser& params, V v) {
  static_cast<t_cfg_param<P>&>(params).m_value = v;
}

class MonacoUpdates : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string data = dir.str();
    SetDeviceData(480, 800, "id", data.c_str(), nullptr);
    jams = data + "/jams";
    std::filesystem::create_directories(jams);
    listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(kMonaco) + "/roads.txt");
    VxRegisterRouterGraphs();
  }
  // The device data outlives the fixture, so the temporary folder's path is replaced here, before
  // dir is destroyed.
  void TearDown() override { SetDeviceData(480, 800, "id", "", nullptr); }
  // Update files already in the jams folder are applied while the graph is created, so Put comes
  // before Make when a test wants them in from the start. It returns void because the ASSERT
  // macros need that.
  void Make() {
    g.reset(jRouterGraph::CreateRouterGraph(*maps.catalog.GetRoadGraphCache(), uint32_t(maps.map), 0, &params));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->RgNdx(), nullptr);
  }
  // An update file of that kind beside the others.
  void Put(const char* kind, const std::string& json) {
    // The kind is part of the file name, so a second Put of the same kind goes to the same path,
    // while different kinds lie side by side.
    const std::string bytes = vxtest::MakeCacheFile(dir.str(), "upd", json, kind);
    vxtest::WriteBytes(jams + "/monaco." + kind + ".upd", bytes);
  }
  unsigned Speed(int e) { return g->NdxCache()->getEdgeSpeed(e); }

  vxtest::TempDir dir;
  std::string jams;
  vxtest::RoadListing listing;
  vxtest::RoadMapCatalog maps{kMonaco};
  vxtest::FixedClocks clocks{1000000, 1798340400};
  jRouteParamUser params;
  // Declared last, so it is destroyed first, while the catalog, the clocks and the parameters it
  // was created with still exist.
  std::unique_ptr<jRouterGraph> g;
};

TEST_F(MonacoUpdates, EachKindAndLimitsOnlyWhenAsked) {
  // A listing byte holds the way bit in bit 0 and the speed above it: an open way at 70 is 70 * 2
  // + 1 = 141, and 141 >> 1 gives 70 back.
  ASSERT_EQ(listing.edges[2].forward >> 1, 70u) << "edge 3 of the listing (a primary road), both ways at 70";
  Put("prod", R"({"version": 4, "stamp": 42, "date": 46384.5, "speeds": [[3, 11, "both"]]})");
  Put("limits", R"({"version": 2, "speeds": [[4, 12, "both"]]})");
  Put("user", R"({"version": 3, "map_version": 1, "speeds": [[5, 13, "forward"]]})");
  // The three files stay the same for both passes and only the parameter changes, so edge 4
  // keeping its listed speed in the first pass shows that the limits file was there but left out.
  for (bool limits : {false, true}) {
    Set<c_rpar_use_limits>(params, limits);
    Make();
    EXPECT_EQ(Speed(3), 11u) << limits;
    EXPECT_EQ(Speed(4), limits ? 12u : listing.edges[3].forward >> 1) << limits;
    EXPECT_EQ(Speed(5), 13u) << limits;
    EXPECT_EQ(g->ProdUpdateStamp(), 42u);
    EXPECT_TRUE(g->UpdatesApplied());
  }
}

TEST_F(MonacoUpdates, ARefusedFileIsSkippedAndTheOthersApply) {
  Put("prod", R"({"version": 4, "stamp": 42, "speeds": [[3, 11, "both"]], "map_version": 2})");  // another map version
  // The counts promise five directions and the file has none, which is how it is recognised as
  // incomplete.
  Put("user", R"({"version": 2, "speeds": [[5, 13, "both"]], "counts": {"directions": 5}})");   // cut short
  vxtest::WriteBytes(jams + "/monaco.limits.upd", "");
  Set<c_rpar_use_limits>(params, true);
  Put("limits", R"({"version": 2, "speeds": [[4, 12, "both"]]})");
  Make();
  EXPECT_EQ(Speed(3), listing.edges[2].forward >> 1);
  EXPECT_EQ(Speed(4), 12u);
  EXPECT_EQ(Speed(5), listing.edges[4].forward >> 1);
  // The refused file carries stamp 42, so 0 shows that a refusal leaves no stamp behind either.
  EXPECT_EQ(g->ProdUpdateStamp(), 0u);
}

TEST_F(MonacoUpdates, AProdUpdateOfTheSameStampIsNotAppliedAgain) {
  Make();
  const std::string first = vxtest::MakeCacheFile(dir.str(), "upd",
      R"({"version": 4, "stamp": 5, "speeds": [[3, 11, "both"], [6, 14, "both"]]})", "first");
  // Same stamp but another speed, so a second application would show as 22 on edge 3.
  const std::string same = vxtest::MakeCacheFile(dir.str(), "upd",
      R"({"version": 4, "stamp": 5, "speeds": [[3, 22, "both"]]})", "same");
  const std::string next = vxtest::MakeCacheFile(dir.str(), "upd",
      R"({"version": 4, "stamp": 6, "speeds": [[3, 22, "both"]]})", "next");
  VxIo::CBinStreamReadMemBuf a(first.data(), unsigned(first.size()));
  ASSERT_TRUE(g->LoadProdUpdates(a));
  EXPECT_EQ(Speed(3), 11u);
  EXPECT_EQ(g->ProdUpdateStamp(), 5u);
  VxIo::CBinStreamReadMemBuf b(same.data(), unsigned(same.size()));
  EXPECT_FALSE(g->LoadProdUpdates(b));
  EXPECT_EQ(Speed(3), 11u);
  // Starts at 1 so that a position left unset cannot pass for 0.
  unsigned at = 1;
  EXPECT_TRUE(b.GetCurPos(at) && at == 0) << "the header is read and the stream rewound";
  VxIo::CBinStreamReadMemBuf c(next.data(), unsigned(next.size()));
  ASSERT_TRUE(g->LoadProdUpdates(c));
  EXPECT_EQ(Speed(3), 22u);
  // Only the first update names edge 6 (speed 14). Its return to the listed speed shows that
  // updates do not pile up on each other.
  EXPECT_EQ(Speed(6), listing.edges[5].forward >> 1) << "the index is reread before the new update";
  EXPECT_EQ(g->ProdUpdateStamp(), 6u);
}

TEST_F(MonacoUpdates, AVersion1TurnIsTurnedOverOncePerApplication) {
  Make();
  // This pointer is used again after each LoadUpdates, so the test relies on the object staying in
  // place through a reload.
  jRgNdxXi* xi = g->GetRgNdxXi();
  // The first turn of the first lane that has one.
  int from = 0, into = 0;
  bool was = false;
  // With N = getAmEdge(), lanes 1 to 2N - 1 are tried except N itself: for N = 5, lanes 1 to 4 and
  // 6 to 9. turnloop_start sets the cursor that the turnloop_cur calls read, so they must follow
  // it before another start.
  for (unsigned lane = 1; lane < 2 * xi->getAmEdge() && !from; ++lane)
    if (lane != xi->getAmEdge() && xi->turnloop_start(lane, false)) {
      from = xi->lane2edge(lane);
      into = xi->lane2edge(xi->turnloop_cur_lane());
      was = xi->turnloop_cur_noturn();
    }
  ASSERT_NE(from, 0);
  Put("user", "{\"version\": 1, \"turns\": [[" + std::to_string(from) + ", " + std::to_string(std::abs(into)) + "]]}");
  // The turn is flipped, not set, so a second application on top of the first would bring back the
  // old value. Getting !was in both passes shows that each load begins from the stored index.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(g->LoadUpdates(nullptr));
    ASSERT_TRUE(VxRouteUpdateFindTurn(*xi, from, std::abs(into)));
    EXPECT_EQ(xi->turnloop_cur_noturn(), !was) << "pass " << pass;
  }
}

// The closures for the preferences, edge by edge against the listing's
// bytes: a one-way's closed direction (or a way without speed) is closed,
// a closed edge both ways no-way with its speeds kept.
void CheckPreferenceClosures(const vxtest::RoadMap& m, bool sideRoads) {
  struct Case {
    bool paid, ground, side;
    unsigned routeType;
  };
  // Everything allowed, then each kind of road forbidden alone, then all three forbidden under
  // route types 1 and 2.
  const Case cases[] = {{true, true, true, 0},    {false, true, true, 0},   {true, false, true, 0},
                        {true, true, false, 0},   {false, false, false, 1}, {false, false, false, 2}};
  const vxtest::RoadListing listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(m) + "/roads.txt");
  unsigned paidEdges = 0, groundEdges = 0, sideEdges = 0;
  // The way type is in bits 24 to 28 of own and the marker in bits 19 to 23: 0x0C100000 gives way
  // type 12 and marker 2, a ground road that is also a side road.
  for (const auto& e : listing.edges) {
    paidEdges += (e.flags & 0x10) != 0;
    groundEdges += ((e.own >> 24) & 31) == 12;
    sideEdges += ((e.own >> 19) & 31) == 2;
  }
  // Without a road of each kind the comparisons below would pass without having tested that
  // closure.
  ASSERT_GT(paidEdges, 0u) << m.name << ": the writer marks toll roads paid";
  ASSERT_GT(groundEdges, 0u) << m.name << ": and tracks ground roads";
  ASSERT_EQ(sideEdges > 0, sideRoads) << m.name << ": and side roads";
  vxtest::RoadMapCatalog maps(m);
  VxRegisterRouterGraphs();
  for (const Case& c : cases) {
    jRouteParamUser params;
    Set<c_rpar_use_paid_roads>(params, c.paid);
    Set<c_rpar_use_ground_roads>(params, c.ground);
    Set<c_rpar_use_side_ways>(params, c.side);
    Set<c_rpar_routype>(params, c.routeType);
    std::unique_ptr<jRouterGraph> g(
        jRouterGraph::CreateRouterGraph(*maps.catalog.GetRoadGraphCache(), uint32_t(maps.map), 0, &params));
    ASSERT_TRUE(g && g->RgNdx());
    const jRgNdxCache& cache = *g->NdxCache();
    unsigned closed = 0;
    for (const auto& e : listing.edges) {
      const unsigned marker = (e.own >> 19) & 31, wayType = (e.own >> 24) & 31;
      // Route type 2 closes nothing for preferences. Under the other types markers 22 and 16 are
      // closed even when all three kinds of road are allowed.
      const bool shut = c.routeType != 2 && (((e.flags & 0x10) && !c.paid) || (wayType == 12 && !c.ground) ||
                                             (marker == 2 && !c.side) || marker == 22 || marker == 16);
      closed += shut;
      const int n = int(e.number);
      for (const auto& [se, byte] : {std::pair<int, unsigned>{n, e.forward}, {-n, e.backward}}) {
        // Byte 141 is kept as speed 70, while 140 (no way bit) and 1 (no speed) both become 0.
        const unsigned kept = (byte & 1) && byte > 1 ? byte : 0;  // nasty and speedless ways closed
        // isEdgeOpen follows the stored byte alone. A forbidden toll road with byte 141 is still
        // open here with speed 70, and only getEdgeNoWay reports it shut.
        EXPECT_EQ(cache.isEdgeOpen(se), kept != 0) << m.name << " " << se;
        EXPECT_EQ(cache.getEdgeNoWay(se), shut || kept == 0) << m.name << " " << se;
        EXPECT_EQ(cache.getEdgeSpeed(se), kept >> 1) << m.name << " " << se;
      }
    }
    // Nothing may be closed when all is allowed, so this holds only for maps without edges of
    // markers 22 or 16. Forbidding side roads alone closes nothing on a map that has none.
    EXPECT_EQ(closed > 0, !(c.paid && c.ground && (c.side || !sideRoads)) && c.routeType != 2) << m.name;
  }
}

TEST_F(MonacoUpdates, PaidAndGroundRoadsClosedExactlyWhereTheWriterMarkedThem) {
  CheckPreferenceClosures(kMonaco, false);
}

TEST(PreferenceClosures, PaidGroundAndSideRoadsClosedExactlyWhereTheWriterMarkedThem) {
  // A plain TEST is enough, as the function opens its own catalog; true demands that this map
  // contains side roads.
  CheckPreferenceClosures({"preference_roads", 127}, true);
}

// One update closes a street of a route, reverses a one-way street on it,
// forbids one of its turns and slows another of its streets; the route
// gives way to each, and comes back once the file is gone.
TEST_F(MonacoUpdates, RoutesFollowAnUpdateAndComeBackWithoutIt) {
  Make();
  // Taken once and read again after LoadUpdates, so it must show the reloaded state.
  const jRgNdxCache& cache = *g->NdxCache();
  const Route before = Search(*g, 200, 4000);
  ASSERT_TRUE(before.ok);
  ASSERT_GT(before.edges.size(), 12u);
  const size_t n = before.edges.size();
  // A one-way street the route drives, away from its ends.
  int oneWay = 0;
  // The first two and last two edges are left out: with 13 edges, i runs from 2 to 10.
  for (size_t i = 2; i + 2 < n && !oneWay; ++i) {
    const int e = before.edges[i];
    if (cache.isEdgeOpen(e) && !cache.isEdgeOpen(-e)) oneWay = e;
  }
  ASSERT_NE(oneWay, 0) << "the route drives a one-way street";
  auto unused = [&](size_t i) { return std::abs(before.edges[i]) != std::abs(oneWay); };
  // With 13 edges the picks start at 3, 6 and 9, then step off the one-way street, so that its
  // reversal is not mixed with another change.
  size_t closedAt = n / 4, turnAt = n / 2, slowAt = 3 * n / 4;
  while (!unused(closedAt)) ++closedAt;
  while (!unused(turnAt) || !unused(turnAt + 1)) ++turnAt;
  while (!unused(slowAt)) --slowAt;
  const int closedStreet = std::abs(before.edges[closedAt]), slowStreet = std::abs(before.edges[slowAt]);
  const int turnFrom = before.edges[turnAt], turnInto = before.edges[turnAt + 1];
  // The new way needs a speed besides its way bit (a way without one is closed).
  const unsigned reversed = oneWay > 0 ? 2 : 1;  // way code: bit 0 along, bit 1 against
  const std::string e = std::to_string(std::abs(oneWay)), newWay = oneWay > 0 ? "backward" : "forward";
  Put("user", "{\"version\": 4, \"stamp\": 1, \"map_version\": 1, \"speeds\": [[" + std::to_string(slowStreet) +
                  ", 1, \"both\"], [" + e + ", 30, \"" + newWay + "\"]], \"turns\": [[" + std::to_string(turnFrom) + ", " + std::to_string(std::abs(turnInto)) +
                  "]], \"allowed_words\": 0, \"directions\": [[" + e + ", " + std::to_string(reversed) +
                  "]], \"closures\": [[" + std::to_string(closedStreet) + ", 1]]}");
  ASSERT_TRUE(g->LoadUpdates(nullptr));
  EXPECT_FALSE(cache.isEdgeOpen(oneWay));
  EXPECT_TRUE(cache.isEdgeOpen(-oneWay)) << "the other way open";
  const Route after = Search(*g, 200, 4000);
  ASSERT_TRUE(after.ok);
  // An empty route would meet all the checks below without proving anything.
  ASSERT_FALSE(after.edges.empty());
  EXPECT_FALSE(PassesEither(after, closedStreet)) << closedStreet;
  EXPECT_FALSE(Passes(after, oneWay)) << oneWay;
  EXPECT_FALSE(Turns(after, turnFrom, turnInto)) << turnFrom << " -> " << turnInto;
  // The street stays legal at speed 1; it is avoided only because driving it takes so long.
  EXPECT_FALSE(PassesEither(after, slowStreet)) << slowStreet;
  // The street is driven the new way: from a street that turns into it to
  // one it turns into.
  jRgNdxXi& xi = *g->GetRgNdxXi();
  const unsigned reversedLane = xi.edge2lane(-oneWay);
  int into = 0, outOf = 0;
  // One walk over the turns of each lane finds the first open lane leading into the reversed
  // street and the first open one leading out. Turns back onto the same street are passed over.
  for (unsigned lane = 1; lane < 2 * xi.getAmEdge(); ++lane)
    for (bool m = lane != xi.getAmEdge() && xi.turnloop_start(lane, false); m; m = xi.turnloop_next()) {
      const int from = xi.lane2edge(lane), to = xi.lane2edge(xi.turnloop_cur_lane());
      if (!into && xi.turnloop_cur_lane() == reversedLane && xi.isLaneOpen(lane) && std::abs(from) != std::abs(oneWay))
        into = from;
      if (!outOf && lane == reversedLane && xi.isLaneOpen(xi.turnloop_cur_lane()) && std::abs(to) != std::abs(oneWay))
        outOf = to;
    }
  ASSERT_TRUE(into && outOf);
  const Route back = Search(*g, std::abs(into), std::abs(outOf));
  ASSERT_TRUE(back.ok);
  EXPECT_TRUE(Passes(back, -oneWay)) << "the reversed street is the way from " << into << " to " << outOf;

  std::filesystem::remove(jams + "/monaco.user.upd");
  ASSERT_TRUE(g->LoadUpdates(nullptr));
  // Comparing the whole edge list shows that the speed, turn, direction and closure changes are
  // all gone, not just one of them.
  EXPECT_EQ(Search(*g, 200, 4000).edges, before.edges);
}

}  // namespace
