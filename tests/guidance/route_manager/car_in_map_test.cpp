// The approach detector's sequences of distances, and the car-in-map probe
// on the writer's Monaco road-graph map: inside without probing, sixteen
// probes around the car, the radius shrinking a quarter a step, a point
// 150 m off the map's edge found by a probe point and one 5 km off not.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <vector>

#include "guidance/route_maker/monaco_maker.h"
#include "guidance/route_manager/car_in_map.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/graph/router_graph.h"

namespace {

using VxRouTool::CApproachingToPosition;
using VxRouTool::CCarInMap;

struct ApproachCase {
  const char* name;
  std::vector<double> metres;  // one a second from tick 1000 on
  int arrival;                 // the index reported, -1 none
};

class Approach : public ::testing::TestWithParam<ApproachCase> {};

TEST_P(Approach, ReportsArrivalAtTheExpectedDistance) {
  CApproachingToPosition detector(30);
  detector.Enable();
  int got = -1;
  for (size_t i = 0; i < GetParam().metres.size(); ++i)
    if (detector.Approached(vx_unit::c_dist(GetParam().metres[i]), uint32_t(1000 + 1000 * i)) && got < 0)
      got = int(i);
  EXPECT_EQ(got, GetParam().arrival);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Approach,
    ::testing::Values(ApproachCase{"WithinATenth", {40, 25, 20, 2.5}, 3},
                      ApproachCase{"NoLongerNearer", {25, 20, 20, 20, 20, 20}, 5},
                      ApproachCase{"ThreeSecondsAreNotEnough", {25, 20, 20, 20, 20}, -1},
                      ApproachCase{"NeverWithinTheFarRadius", {40, 35, 31, 45, 60, 31, 30.5}, -1},
                      ApproachCase{"PassedAndGoingAway", {25, 10, 40, 50, 60, 70}, 5}),
    [](const ::testing::TestParamInfo<ApproachCase>& i) { return std::string(i.param.name); });

TEST(ApproachSwitch, ADisabledDetectorNeverReportsAndEnablingDisarms) {
  CApproachingToPosition detector(30);
  EXPECT_FALSE(detector.Approached(vx_unit::c_dist(1), 1000)) << "not enabled yet";
  detector.Enable();
  EXPECT_FALSE(detector.Approached(vx_unit::c_dist(20), 2000));
  detector.Disable();
  EXPECT_FALSE(detector.Approached(vx_unit::c_dist(1), 3000));
  detector.Enable();
  EXPECT_FALSE(detector.Approached(vx_unit::c_dist(1), 4000)) << "enabling disarmed it";
}

// The map's info with its point tests counted.
struct CountingInfo : jRouMapInfo {
  explicit CountingInfo(jRouMapInfo& real) : real(real) {}
  jRcMapInfo MapInfo() const override { return real.MapInfo(); }
  void SetMapInfo(const jRcMapInfo& i) override { real.SetMapInfo(i); }
  cGeoFrame GetGeoFrame() const override { return real.GetGeoFrame(); }
  bool IsGeoPointInside(const cGeoPoint& p) const override {
    tested.push_back(p);
    return real.IsGeoPointInside(p);
  }
  int IsGeoFrameInside(const cGeoFrame& f) const override { return real.IsGeoFrameInside(f); }
  void FixInMemory(unsigned what, bool fix) override { real.FixInMemory(what, fix); }
  jRouterGraph* RouterGraph(unsigned level, int create) override { return real.RouterGraph(level, create); }
  jRouMapInfo& real;
  mutable std::vector<cGeoPoint> tested;
};

class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(road.maps.catalog.LoadCoverageFile(0));
    ASSERT_NO_FATAL_FAILURE(road.Open());
    info = std::make_unique<CountingInfo>(*road.map);
  }
  // The first point east of the car the map no longer holds, in 10 m steps.
  cGeoPoint EastEdge() const {
    cGeoPoint p = kInside;
    for (int i = 0; i < 2000 && road.map->IsGeoPointInside(p); ++i) p = cGeoPoint(p.lat, p.lon + 10 / 80400.0);
    return p;
  }
  static cGeoPoint East(const cGeoPoint& p, double metres) { return cGeoPoint(p.lat, p.lon + metres / 80400.0); }

  const cGeoPoint kInside{43.7384, 7.4246};
  vxtest::MakerOnRoadMap road{vxtest::RoadMap{"overview_first", 400}};
  // The graphs' parameters: a wide cross-track distance makes a wide probe.
  jRouteGraphOwner owner{road.maps.catalog, nullptr};
  std::unique_ptr<CountingInfo> info;
  CCarInMap probe;
};

TEST_F(Probe, ACarInsideTheMapIsFoundWithoutProbing) {
  EXPECT_EQ(probe.Start(info.get(), 0, kInside), 1u);
  info->tested.clear();
  EXPECT_EQ(probe.Step(kInside), 1u);
  EXPECT_EQ(info->tested.size(), 1u);
}

TEST_F(Probe, ARadiusOfZeroProbesTheCarSixteenTimes) {
  owner.GetRouteParameters()->Get<c_rpar_xte_met>() = 0;
  const cGeoPoint outside = East(EastEdge(), 5000);
  EXPECT_EQ(probe.Start(info.get(), 0, outside), 0u);
  EXPECT_EQ(probe.Radius(), 0.0);
  info->tested.clear();
  EXPECT_EQ(probe.Step(outside), 0u);
  ASSERT_EQ(info->tested.size(), 17u) << "the car, then sixteen probes";
  for (size_t i = 1; i < 17; ++i) {
    EXPECT_NEAR(info->tested[i].lat, outside.lat, 1e-5) << i;  // a metre: the units' round trip
    EXPECT_NEAR(info->tested[i].lon, outside.lon, 1e-5) << i;
  }
}

TEST_F(Probe, TheRadiusShrinksByAQuarterAtEveryStep) {
  probe.Start(info.get(), 0, kInside);
  const double start = road.graph->ReRouteDistInMap();
  ASSERT_GT(start, 0);
  EXPECT_EQ(probe.Radius(), start);
  for (int i = 0; i < 4; ++i) probe.Step(kInside);
  EXPECT_NEAR(probe.Radius() / start, 0.32, 0.005);
}

TEST_F(Probe, APointJustOffTheMapIsFoundByAProbeAndOneFarOffIsNot) {
  owner.GetRouteParameters()->Get<c_rpar_xte_met>() = 250;  // 187 m at the first step
  const cGeoPoint near = East(EastEdge(), 150), far = East(EastEdge(), 5000);
  ASSERT_FALSE(road.map->IsGeoPointInside(near));
  EXPECT_EQ(probe.Start(info.get(), 0, near), 0u);
  EXPECT_EQ(probe.Step(near), 1u);
  EXPECT_EQ(probe.Start(info.get(), 0, far), 0u);
  EXPECT_EQ(probe.Step(far), 0u);
}

TEST_F(Probe, WithoutMapInformationOrGraphNothingIsFound) {
  EXPECT_EQ(probe.Start(nullptr, 0, kInside), 0u);
  EXPECT_EQ(probe.GetRouterGraph(), nullptr);
  EXPECT_EQ(probe.Step(kInside), 0u);
}

}  // namespace
