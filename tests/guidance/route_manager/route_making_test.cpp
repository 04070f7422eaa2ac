// Making and following routes on the writer's Monaco map, case by case:
// a set before making is allowed only redraws, the settings that remake
// and those that do not, no route found, light and full passes, unusable
// and poor first fixes, jams before making is allowed, the route's edge bits,
// the remake without the car when it is on a more detailed map.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "guidance/route_manager/manager_fixture.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"
#include "routing/index/lane_bits.h"

namespace {

const cGeoPoint kStart{43.7308, 7.4197}, kFinish{43.7420, 7.4270};

jFL Rad(const cGeoPoint& g) { return {g.lat * vxtest::kRad, g.lon * vxtest::kRad}; }

class Making : public ::testing::Test {
 protected:
  void SetUp() override {
    const jFL s = Rad(kStart), f = Rad(kFinish);
    set.SetStart(&s);
    set.SetFinish(&f);
  }
  CRouteManagerImpl& impl() { return manager.Impl(); }
  uint32_t Reason() { return impl().Maker().LastMakeRouteReason(); }
  CRouteCarPos At(const cGeoPoint& g, int hdop = 3) {
    CRouteCarPos p;
    p.point = p.fix = g;
    p.hdop = hdop;
    return p;
  }

  vxtest::ManagerFolder folder;
  vxtest::MonacoCatalog catalog;
  CRouteManagerFacade manager{catalog.maps, nullptr, false};
  jRouteSet set{nullptr, u""};
};

TEST_F(Making, ASetBeforeMakingIsAllowedOnlyRedrawsThenMakeRouteCalculates) {
  manager.SetRouteSet(&set);
  EXPECT_TRUE(impl().make_route(jRouMaker::kRoutePointsChanged, nullptr));
  EXPECT_EQ(manager.IsRoute(), 0);
  EXPECT_EQ(Reason(), 0xFFFFFFFFu) << "nothing calculated";
  EXPECT_EQ(manager.MakeRoute(), 1);
  EXPECT_EQ(Reason(), uint32_t(jRouMaker::kRoutePointsChanged));
  EXPECT_EQ(manager.IsRoute(), 1);
}

TEST_F(Making, WarningSecondsAloneDoNotRemakeAndTypeTwoTakesFiveMetres) {
  manager.SetRouteSet(&set);
  ASSERT_EQ(manager.MakeRoute(), 1);
  const int id = manager.RouteId();
  CRouteSettings s = manager.RouteSettings();
  s.warn_sec = 9;
  manager.SetRouteSettings(s);
  EXPECT_EQ(manager.RouteId(), id) << "not made again";
  EXPECT_EQ(impl().GetRouteParameters()->Get<c_rpar_warn_sec>(), 9u);
  s.routype = 2;
  manager.SetRouteSettings(s);
  EXPECT_EQ(Reason(), uint32_t(jRouMaker::kSettingsChanged));
  EXPECT_EQ(impl().GetRouteParameters()->Get<c_rpar_xte_met>(), 5u);
  EXPECT_EQ(impl().GetRouteParameters()->Get<c_rpar_xte_met_cfg>(), 30u);
  s.warn_sec = 4;
  manager.SetRouteSettings(s);
  EXPECT_EQ(impl().GetRouteParameters()->Get<c_rpar_xte_met>(), 5u) << "type 2 keeps its 5 m";
  s.xte_met = 2000000;
  manager.SetRouteSettings(s);
  EXPECT_EQ(impl().GetRouteParameters()->Get<c_rpar_warn_sec>(), 4u) << "an invalid record changes nothing";
}

TEST_F(Making, NoRouteFoundAnswersFalseAndKeepsThePoints) {
  const jFL far = Rad(cGeoPoint(48.8566, 2.3522));
  set.SetFinish(&far);
  manager.SetRouteSet(&set);
  EXPECT_EQ(manager.MakeRoute(), 0);
  EXPECT_EQ(manager.IsRoute(), 0);
  EXPECT_NE(set.GetFinish(), nullptr);
  EXPECT_EQ(impl().CurrentEdge(), 0);
  EXPECT_EQ(impl().GetStateOnRoute()->MapIndex(), 0xFFFFFFFFu);
}

TEST_F(Making, PassesWithin949MsAreLightAnd950MsApartFull) {
  manager.SetRouteSet(&set);
  ASSERT_EQ(manager.MakeRoute(), 1);
  const uint32_t t = 200000;
  manager.CalcStateOnRoute(At(kStart), t);
  EXPECT_FALSE(impl().LastPassWasLight()) << "the very first pass is full";
  manager.CalcStateOnRoute(At(kStart), t + 949);
  EXPECT_TRUE(impl().LastPassWasLight());
  manager.CalcStateOnRoute(At(kStart), t + 950);
  EXPECT_FALSE(impl().LastPassWasLight());
}

TEST_F(Making, TheVeryFirstPassIsFullEvenAtAnEarlyTick) {
  manager.CalcStateOnRoute(At(kStart), 500);
  EXPECT_FALSE(impl().LastPassWasLight());
}

TEST_F(Making, AnUnusablePositionForgetsBothPositions) {
  manager.SetRouteSet(&set);
  ASSERT_EQ(manager.MakeRoute(), 1);
  manager.CalcStateOnRoute(At(kStart), 100000);
  ASSERT_NE(impl().LastPosition(), nullptr);
  EXPECT_EQ(manager.CalcStateOnRoute(CRouteCarPos(), 101000), 0);
  EXPECT_EQ(impl().LastPosition(), nullptr);
  EXPECT_EQ(impl().LastOnRoutePosition(), nullptr);
  CRouteCarPos nan = At(kStart);
  nan.point.lat = std::nan("");
  EXPECT_EQ(manager.CalcStateOnRoute(nan, 102000), 0);
}

TEST_F(Making, APoorFirstFixWaitsForTheNextAndAGoodOneIsUsedAtOnce) {
  EXPECT_EQ(manager.CalcStateOnRoute(At(kStart, 12), 100000), 0);
  EXPECT_EQ(impl().LastPosition(), nullptr) << "not used";
  manager.CalcStateOnRoute(At(kStart, 12), 101000);
  EXPECT_NE(impl().LastPosition(), nullptr) << "the shortened delay let it through";
}

TEST_F(Making, AGoodFirstFixIsUsedAtOnce) {
  manager.CalcStateOnRoute(At(kStart, 3), 100000);
  EXPECT_NE(impl().LastPosition(), nullptr);
}

TEST_F(Making, JamsBeforeMakingIsAllowedReachNothing) {
  jRouterGraph* g = impl().GetOrCreateRouterGraph(0u, 0u);
  ASSERT_NE(g, nullptr);
  const uint32_t records = impl().LogRecordNumber();
  impl().JmnClearJams(0);
  impl().JmnAllMapsProceeded();
  EXPECT_EQ(impl().LogRecordNumber(), records) << "nothing logged";
  EXPECT_EQ(Reason(), 0xFFFFFFFFu) << "no remake";
  manager.MakeRoute();
  impl().JmnAllMapsProceeded();
  EXPECT_EQ(Reason(), uint32_t(jRouMaker::kAllJamsProcessed));
}

TEST_F(Making, JamsForAGraphNotMadeAreLoggedButMakeNoGraph) {
  manager.MakeRoute();
  ASSERT_EQ(impl().GetRouterGraph(0, 0), nullptr);
  const uint32_t records = impl().LogRecordNumber();
  const std::string lanes(64, char(40));
  impl().JmnRefreshJams(0, uint32_t(lanes.size()), lanes.data(), 0, 20, 46384.5, false);
  impl().JmnClearJams(0);
  EXPECT_EQ(impl().LogRecordNumber(), records + 2);
  EXPECT_EQ(impl().GetRouterGraph(0, 0), nullptr) << "a notification never builds a graph";
  EXPECT_EQ(impl().ExceptionCount(), 0u);
}

TEST_F(Making, TheRoutesEdgeBitsAreExactlyItsEdges) {
  vx_bool_array bits;
  ASSERT_TRUE(bits.resize(10));
  impl().JmnFillRouteFlagVec(0, bits);
  EXPECT_EQ(bits.size(), 0u) << "without a route: empty";
  manager.SetRouteSet(&set);
  ASSERT_EQ(manager.MakeRoute(), 1);
  impl().JmnFillRouteFlagVec(0, bits);
  const uint32_t edges = impl().RouteMapCatalog().GetMapInfo(0)->MapInfo().identity.extra;
  ASSERT_GT(edges, 0u);
  EXPECT_EQ(bits.size(), edges + 1) << "edge numbers run from 1 to the count";
  std::set<uint32_t> want;
  const jRouMakerSegmentContainer& drawn = *impl().Maker().RouSegContDraw();
  for (unsigned i = 0; i < drawn.SegmentsCount(); ++i)
    if (drawn.GetSegment(i)->mapIndex == 0 && drawn.GetSegment(i)->level == 0)
      for (int32_t e : drawn.GetSegment(i)->edges) want.insert(uint32_t(e < 0 ? -e : e));
  ASSERT_FALSE(want.empty());
  std::set<uint32_t> got;
  for (uint32_t i = 0; i < bits.size(); ++i)
    if (bits.get_value(i)) got.insert(i);
  EXPECT_EQ(got, want);
}

}  // namespace

// Monaco twice: the overview of the other cases (index 0, main scale
// 1:50,000) and the same roads of coarser detail (index 1, 1:100,000), both
// known before the manager is made.
struct TwoDetails : vxtest::MonacoCatalog {
  TwoDetails() { EXPECT_EQ(Add("overview_coarse"), 1); }
};

class MakingOnTwoDetails : public Making {
 protected:
  // Whether the route lies on the coarser map.
  bool OnCoarse() {
    const jRcOnMap* first = two.Impl().Maker().RouSegContCalc()->GetFirstSegment();
    return first && first->mapIndex == 1;
  }
  TwoDetails details;
  CRouteManagerFacade two{details.maps, nullptr, false};
};

// The car on a map more detailed than its route's remakes the route without
// the car (reason 7), and not sooner than 6000 ms after the last make.
TEST_F(MakingOnTwoDetails, ACarOnAMoreDetailedMapRemakesWithoutItOncePer6000Ms) {
  CRouteManagerImpl& m = two.Impl();
  details.maps.SwitchOn(0, 0);
  two.SetRouteSet(&set);
  ASSERT_EQ(two.MakeRoute(), 1);
  two.CalcStateOnRoute(At(kStart), 100000);
  ASSERT_EQ(m.Maker().LastMakeRouteReason(), uint32_t(jRouMaker::kStateOnRoute)) << "the first fix";
  ASSERT_TRUE(OnCoarse());
  details.maps.SwitchOn(0, 1);
  std::vector<uint32_t> remade;  // ticks of the remakes without the car
  int id = two.RouteId();
  for (uint32_t t = 101000; t <= 120000; t += 1000) {
    two.CalcStateOnRoute(At(kStart), t);
    if (two.RouteId() != id && m.Maker().LastMakeRouteReason() == uint32_t(jRouMaker::kStateOnRouteWithoutCar))
      remade.push_back(t);
    id = two.RouteId();
  }
  // The maker keeps the route on the coarser map (it covers every route
  // point as well), so the car stays on a more detailed one and the remake
  // comes again, each time as soon as 6000 ms have passed.
  EXPECT_EQ(remade, (std::vector<uint32_t>{106000, 112000, 118000}));
  EXPECT_TRUE(OnCoarse());
}
