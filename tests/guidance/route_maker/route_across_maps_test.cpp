// Making a route on the writer's border streets (one map): which reasons
// commit a route that did not change and one that did, when the new route
// is announced, legs reused while the route parameters they depend on stay,
// a full rebuild, the car position as new start, and a route-point set that
// gives no route.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "guidance/route_maker/maker_over_maps.h"
#include "support/test_clocks.h"

namespace {

constexpr double kRad = 0.01745329252;
constexpr double kStreetLat = 43.7300;
constexpr double kNorthLat = 43.7310;

class Announcements : public jRouMakerListener {
 public:
  void OnRouMakeEventNewRouteFound() override { ++count; }
  int count = 0;
};

jFL OnStreet(double lon) { return jFL{kStreetLat * kRad, lon * kRad}; }

class RouMakerMakeRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    maps.params.Get<c_rpar_say_new_route>() = true;
    Points(7.4012, 7.4188);
  }
  void Points(double fromLon, double toLon) {
    maps.Points(cGeoPoint(kStreetLat, fromLon), cGeoPoint(kStreetLat, toLon));
  }
  // The south street is one edge from end to end: a finish on the north
  // street gives other edges.
  void FinishNorth() {
    const jFL f{kNorthLat * kRad, 7.4150 * kRad};
    set.SetFinish(&f);
  }
  // Later than the announcement's 5 seconds.
  bool Make(unsigned reason, const CRouteCarPos* car = nullptr) {
    vxtest::TestTick() += 6000;
    return maker->MakeRoute(jRouMaker::EMakeRouteReason(reason), car);
  }
  vx_vector<int32_t> Edges() const {
    vx_vector<int32_t> all;
    for (const jRcOnMap& p : maker->Route()) all.insert(all.end(), p.edges.begin(), p.edges.end());
    return all;
  }

  // The maker's say-new-route delay starts with it, on the test clock.
  vxtest::FixedClocks clocks{100000};
  Announcements heard;
  vxtest::MakerOverMaps maps{{std::string(VX_ROUTE_MAKER_MAPS) + "/whole.vxmap"}, &heard};
  jRouteParamUser& params = maps.params;
  jRouteSet& set = maps.set;
  std::unique_ptr<jRouMaker>& maker = maps.maker;
};

TEST_F(RouMakerMakeRoute, AFirstRouteIsCommittedUnannounced) {
  EXPECT_TRUE(Make(jRouMaker::kBypassSet));
  ASSERT_EQ(maker->Route().size(), 1u);
  EXPECT_FALSE(maker->Route().front().edges.empty());
  EXPECT_EQ(maker->RouSegContCalc()->SegmentsCount(), 1u);
  EXPECT_EQ(heard.count, 0) << "nothing was there before";
  EXPECT_EQ(maker->RouteId(), 1u);
  EXPECT_EQ(maker->StartMapIndex(), 0u);
  EXPECT_EQ(maker->FirstCutMapIndex(), 0u);
  ASSERT_EQ(maker->LastCuts().size(), 1u);
  const cGeoFrame& frame = maker->RouteFrame();
  EXPECT_LE(frame.left, 7.4012);
  EXPECT_GE(frame.right, 7.4188);
  EXPECT_NEAR(frame.top, kStreetLat, 1e-4);
}

TEST_F(RouMakerMakeRoute, EachReasonCommitsByItsRule) {
  // Per reason: committed when nothing changed, committed when the finish
  // moved, announced then. Reason 0 makes only the first leg again, to the
  // finish of the last cuts: it never sees the moved finish.
  struct Case {
    unsigned reason;
    bool sameCommits, changedCommits, announced;
  } cases[] = {{0, false, false, false}, {1, false, true, true},  {2, true, true, false}, {3, false, true, true},
               {4, true, true, false},   {5, true, true, false},  {6, false, true, true}, {7, false, true, true},
               {8, false, true, true},   {9, false, true, true}};
  for (const Case& c : cases) {
    Points(7.4012, 7.4188);
    ASSERT_TRUE(Make(jRouMaker::kRoutePointsChanged)) << c.reason;
    const vx_vector<int32_t> before = Edges();
    heard.count = 0;
    const uint32_t id = maker->RouteId();
    EXPECT_EQ(Make(c.reason), c.sameCommits) << c.reason;
    EXPECT_EQ(maker->RouteId(), id + 1) << "counted whatever the outcome";
    EXPECT_EQ(Edges(), before) << c.reason;
    EXPECT_EQ(maker->RouSegContCalc()->SegmentsCount(), 1u) << c.reason;
    EXPECT_EQ(heard.count, 0) << "the same route is never announced; reason " << c.reason;

    FinishNorth();
    EXPECT_EQ(Make(c.reason), c.changedCommits) << c.reason;
    EXPECT_EQ(Edges() != before, c.changedCommits) << c.reason;
    EXPECT_EQ(heard.count, c.announced ? 1 : 0) << c.reason;
  }
}

TEST_F(RouMakerMakeRoute, TheAnnouncementWaitsFiveSecondsAndTheSetting) {
  ASSERT_TRUE(Make(jRouMaker::kRoutePointsChanged));
  FinishNorth();
  EXPECT_TRUE(Make(jRouMaker::kBypassSet));
  EXPECT_EQ(heard.count, 1);
  Points(7.4012, 7.4188);
  EXPECT_TRUE(maker->MakeRoute(jRouMaker::kBypassSet, nullptr));
  EXPECT_EQ(heard.count, 1) << "no time passed since the last one";
  params.Get<c_rpar_say_new_route>() = false;
  FinishNorth();
  EXPECT_TRUE(Make(jRouMaker::kBypassSet));
  EXPECT_EQ(heard.count, 1) << "switched off";
}

TEST_F(RouMakerMakeRoute, ALegIsReusedUnlessAParameterItDependsOnChanged) {
  // The geo-point cache keeps an entry only for points searched again, so
  // a leg taken over from the previous route leaves it empty.
  ASSERT_TRUE(Make(jRouMaker::kRoutePointsChanged));
  ASSERT_GT(maker->GpntCache().size(), 0u);
  const vx_vector<int32_t> before = Edges();
  params.Get<c_rpar_say_new_route>() = false;
  EXPECT_TRUE(Make(jRouMaker::kRoutePointsChanged));
  EXPECT_EQ(maker->GpntCache().size(), 0u) << "reused";
  EXPECT_EQ(Edges(), before);

  params.Get<c_rpar_detailed_route>() = false;
  EXPECT_TRUE(Make(jRouMaker::kRoutePointsChanged));
  EXPECT_GT(maker->GpntCache().size(), 0u) << "calculated again";
  EXPECT_EQ(Edges(), before);
  EXPECT_TRUE(Make(jRouMaker::kRoutePointsChanged));
  EXPECT_EQ(maker->GpntCache().size(), 0u) << "the parameters were taken with the route";
}

// The previous route is emptied by a full rebuild while the last cuts stay:
// the leg that matches one of them has no piece to take over, so it is
// calculated again rather than left out.
TEST_F(RouMakerMakeRoute, AfterAFullRebuildAMatchedLegIsCalculatedAgain) {
  ASSERT_TRUE(Make(jRouMaker::kRoutePointsChanged));
  const vx_vector<int32_t> before = Edges();
  maker->SetNeedFullRebuild();
  EXPECT_TRUE(Make(jRouMaker::kBypassSet)) << "new against the emptied route";
  EXPECT_FALSE(maker->NeedFullRebuild());
  EXPECT_EQ(Edges(), before);
  EXPECT_EQ(heard.count, 0) << "the route before was emptied";
}

TEST_F(RouMakerMakeRoute, ACommittedRouteStartsTheSetAtTheCar) {
  CRouteCarPos car;
  car.point = GEO_POINT{kStreetLat, 7.4020};
  car.speed = 40;
  car.course = 90;
  EXPECT_TRUE(Make(jRouMaker::kRoutePointsChanged, &car));
  ASSERT_NE(set.GetStart(), nullptr);
  EXPECT_DOUBLE_EQ(set.GetStart()->lat, kStreetLat * kRad);
  EXPECT_DOUBLE_EQ(set.GetStart()->lon, 7.4020 * kRad);
  ASSERT_EQ(maker->LastCuts().size(), 1u);
  EXPECT_EQ(maker->LastCuts()[0].start.course.value, 90);

  // A route kept leaves the set alone.
  car.point.lon = 7.4030;
  Points(7.4012, 7.4188);
  const jFL before = *set.GetStart();
  EXPECT_FALSE(Make(jRouMaker::kAllJamsProcessed, &car));
  EXPECT_EQ(set.GetStart()->lon, before.lon);
}

TEST_F(RouMakerMakeRoute, ASetThatGivesNoRouteEmptiesTheRoute) {
  ASSERT_TRUE(Make(jRouMaker::kRoutePointsChanged));
  for (unsigned i = 0; i < 31; ++i) {
    const jFL via = OnStreet(7.405 + 0.0001 * i);
    set.AddRoutePoint(&via);
  }
  EXPECT_TRUE(Make(jRouMaker::kBypassSet)) << "the empty route is new";
  EXPECT_TRUE(maker->Route().empty());
  EXPECT_TRUE(maker->LastCuts().empty());
  EXPECT_TRUE(maker->RouSegContCalc()->IsEmpty());
  EXPECT_EQ(set.GetRoutePointsNum(), 31u);

  set.ClearRoutePoints();
  Points(7.4012, 7.4012);  // one distinct point
  EXPECT_FALSE(Make(jRouMaker::kBypassSet)) << "still no route: nothing new";
  EXPECT_TRUE(maker->Route().empty());
}

TEST_F(RouMakerMakeRoute, ViaPointsGiveOneLegEachNumberedInOrder) {
  const jFL via = OnStreet(7.4100);
  set.AddRoutePoint(&via);
  EXPECT_TRUE(Make(jRouMaker::kRoutePointsChanged));
  ASSERT_EQ(maker->Route().size(), 2u);
  ASSERT_EQ(maker->LastCuts().size(), 2u);
  unsigned leg = 0;
  for (const jRcOnMap& p : maker->Route()) {
    EXPECT_EQ(p.segNo, leg);
    EXPECT_EQ(p.segPart, 0u);
    EXPECT_EQ(p.startKind, leg == 0 ? 0u : 1u);
    EXPECT_EQ(p.finishKind, leg == 0 ? 1u : 0u);
    ++leg;
  }
}

}  // namespace
