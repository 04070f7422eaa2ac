// The first leg made again after fresh jams: the threshold a new leg must
// save, the costs of search records, when the jams ask for a search over
// all maps, the verdict on hand-made legs, and the all-jams reason on the
// writer's border streets (a rectangle of four one-edge streets).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "guidance/route_maker/maker_over_maps.h"
#include "support/test_clocks.h"

namespace {

TEST(ElasticTail, TheThresholdIsAMinuteAndOneMoreForEverySixMinutesShared) {
  // x = common / 360 rounded (halves up), plus one minute.
  struct Case {
    double common, threshold;
  } cases[] = {{0, 60}, {179.9, 60}, {180, 120}, {540, 180}, {600, 180}, {899, 180}, {900, 240}, {-5, 60}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(jRouMaker::elastic_threshold_seconds(c.common), c.threshold) << c.common;
}

jRouResData Record(int32_t edge, uint32_t covered, double speed, uint32_t weight = 0) {
  jRouResData r;
  r.edge = edge;
  r.length = covered;
  r.covered = covered;
  r.speed = speed;
  r.weight = weight;
  return r;
}

TEST(ElasticTail, CostsClampSpeedsAndTakeTheCarsPartOfTheFirstEdge) {
  const jRouResData records[] = {Record(1, 100, 10, 3), Record(2, 240, 200, 4), Record(3, 10, 0.05, 5)};
  const jRouResData carOn = Record(1, 40, 99);
  struct Case {
    const jRouResData* override;
    bool previous;
    unsigned count;
    double length, time;
  } cases[] = {
      // 100/10 + 240/120.1 + 10/0.1, times 2 metres per unit.
      {nullptr, false, 3, 700, 2 * (10 + 240 / 120.1 + 100)},
      {&carOn, false, 1, 80, 8},  // only the covered part is the car's
      {nullptr, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    uint64_t weights = 1;
    const jRouMaker::c_cost cost = jRouMaker::calc_resdata_cost(2.0, c.override, records, c.count, weights, c.previous);
    EXPECT_DOUBLE_EQ(cost.length, c.length) << c.count;
    EXPECT_NEAR(cost.time, c.time, 1e-9) << c.count;
    EXPECT_EQ(weights, 1u + (c.count == 3 ? 12u : c.count == 1 ? 3u : 0u));
  }
  // The previous route's floor is far lower: a standing jam costs ages.
  const jRouResData stopped = Record(4, 10, 0);
  uint64_t weights = 0;
  EXPECT_DOUBLE_EQ(jRouMaker::calc_resdata_cost(1.0, nullptr, &stopped, 1, weights, true).time, 10 / 1e-10);
  EXPECT_DOUBLE_EQ(jRouMaker::calc_resdata_cost(1.0, nullptr, &stopped, 1, weights, false).time, 100);
}

TEST(ElasticTail, JamsHalfAnHourNewerOrAChangedUpdateAskForAllMaps) {
  constexpr double kDay = 46000.25, kMinute = 1.0 / 1440;
  struct Case {
    const char* what;
    bool sameMaps, known;
    double jamTime, updateTime;
    bool general;
  } cases[] = {
      {"jams 20 minutes newer", false, true, kDay + 20 * kMinute, 7, false},
      {"jams 40 minutes newer", false, true, kDay + 40 * kMinute, 7, true},
      {"jams 31 minutes newer", false, true, kDay + 31 * kMinute, 7, true},
      {"another route update", false, true, kDay, 8, true},
      {"no route update", false, true, kDay + 20 * kMinute, 0, false},
      {"start on the first cut's map", true, true, kDay + 40 * kMinute, 8, false},
      {"no jam information", false, false, kDay + 40 * kMinute, 8, false},
  };
  for (const Case& c : cases) {
    double stamp[2] = {kDay, 7};
    EXPECT_EQ(jRouMaker::first_segment_general_mode(c.sameMaps, c.known, c.jamTime, c.updateTime, stamp), c.general)
        << c.what;
    EXPECT_DOUBLE_EQ(stamp[0], c.general ? c.jamTime : kDay) << c.what;
    EXPECT_DOUBLE_EQ(stamp[1], c.general ? c.updateTime : 7) << c.what;
  }
}

// A leg with one record per edge: each edge given as (edge, metres, seconds).
struct Edge {
  int32_t edge;
  double metres, seconds;
};
jRcOnMap Leg(std::initializer_list<Edge> edges, double extraSeconds = 0, double extraMetres = 0) {
  jRcOnMap piece;
  double metres = extraMetres, seconds = extraSeconds;
  for (const Edge& e : edges) {
    piece.edges.push_back(e.edge);
    piece.resData.push_back(Record(e.edge, uint32_t(e.metres), e.metres / e.seconds));
    metres += e.metres;
    seconds += e.seconds;
  }
  piece.edgeCount = uint32_t(piece.edges.size());
  piece.length = vx_unit::c_dist(metres);
  piece.time = vx_unit::c_dtime(seconds);
  return piece;
}

TEST(ElasticTail, ANewLegMustSaveTheThresholdOrBeShorter) {
  // The old leg: edges 10..15, its branch after edge 12 two edges of
  // 1000 m. The new one leaves it after edge 12 (the car is on edge 11);
  // it shares 10 minutes with the old one, so it must save 3 minutes.
  const jRcOnMap first = Leg({{10, 500, 50}, {11, 500, 50}, {12, 500, 50}, {14, 1000, 175}, {15, 1000, 175}});
  const double mpu = 1;
  struct Case {
    const char* what;
    jRcOnMap cur;
    bool accepted;
  } cases[] = {
      {"150 s faster, 100 m longer", Leg({{11, 300, 30}, {12, 500, 50}, {20, 1050, 100}, {21, 1050, 100}}, 520), false},
      {"150 s faster, 100 m shorter", Leg({{11, 300, 30}, {12, 500, 50}, {20, 950, 100}, {21, 950, 100}}, 520), true},
      {"200 s faster, longer", Leg({{11, 300, 30}, {12, 500, 50}, {20, 1050, 75}, {21, 1050, 75}}, 520), true},
      {"150 s faster, longer, nothing shared", Leg({{11, 300, 30}, {12, 500, 50}, {20, 1050, 100}, {21, 1050, 100}}),
       true},
      {"slower though shorter", Leg({{11, 300, 30}, {12, 500, 50}, {20, 900, 200}, {21, 900, 200}}, 520), false},
      {"the same edges ahead", Leg({{11, 300, 30}, {12, 500, 50}, {14, 1000, 175}, {15, 1000, 175}}), false},
      {"a stretch of the old leg", Leg({{12, 500, 50}, {14, 1000, 175}}), false},
      {"a first edge off the old leg", Leg({{30, 300, 30}, {12, 500, 50}, {14, 1000, 175}}), true},
      {"one edge from start to end", Leg({{14, 100, 10}}), true},
      {"no edges", Leg({}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jRouMaker::elastic_tail_accepts(c.cur, first, false, &mpu), c.accepted) << c.what;
  }
  // Without a projection a leg that leaves the old one is taken as it is.
  EXPECT_TRUE(jRouMaker::elastic_tail_accepts(cases[0].cur, first, false, nullptr));
  // After a yard piece only the same edges keep the old leg.
  EXPECT_FALSE(jRouMaker::elastic_tail_accepts(first, first, true, &mpu));
  EXPECT_TRUE(jRouMaker::elastic_tail_accepts(cases[5].cur, first, true, &mpu));
}

// ---- the all-jams reason on the border streets ----

constexpr double kRad = 0.01745329252;
constexpr double kSouthLat = 43.7300, kNorthLat = 43.7310;

class FirstSegmentOnBorderStreets : public ::testing::Test {
 protected:
  // From the south street to a via point and then the finish on the north
  // street: the first leg runs east, up the east link and back west.
  void SetUp() override {
    maps.Points(cGeoPoint(kSouthLat, 7.4100), cGeoPoint(kNorthLat, 7.4180));
    const jFL via{kNorthLat * kRad, 7.4150 * kRad};
    maps.set.AddRoutePoint(&via);
    ASSERT_TRUE(Make(jRouMaker::kRoutePointsChanged, nullptr));
    ASSERT_EQ(maker->Route().size(), 2u);
    ASSERT_EQ(maker->Route().front().edges.size(), 3u);
  }
  bool Make(unsigned reason, const CRouteCarPos* car) {
    vxtest::TestTick() += 6000;
    return maker->MakeRoute(jRouMaker::EMakeRouteReason(reason), car);
  }
  static CRouteCarPos Car(double lat, double lon, double course) {
    CRouteCarPos car;
    car.point = GEO_POINT{lat, lon};
    car.speed = 30;
    car.course = course;
    return car;
  }

  vxtest::FixedClocks clocks{100000};
  vxtest::MakerOverMaps maps{{std::string(VX_ROUTE_MAKER_MAPS) + "/whole.vxmap"}};
  std::unique_ptr<jRouMaker>& maker = maps.maker;
};

TEST_F(FirstSegmentOnBorderStreets, TheCarFurtherOnTheSameLegKeepsTheRoute) {
  const jRcSegmentCont before = maker->Route();
  const CRouteCarPos car = Car(kSouthLat, 7.4140, 90);
  EXPECT_FALSE(Make(jRouMaker::kAllJamsProcessed, &car));
  ASSERT_EQ(maker->Route().size(), before.size());
  EXPECT_EQ(maker->Route().front().edges, before.front().edges);
  EXPECT_EQ(maker->Route().front().start.point.lon, before.front().start.point.lon) << "the old piece, not a new one";
  EXPECT_EQ(maker->StartMapIndex(), 0u);
  EXPECT_EQ(maker->FirstCutMapIndex(), 0u);
}

TEST_F(FirstSegmentOnBorderStreets, ACarOffTheOldLegGetsANewFirstLegAndTheLaterLegsStay) {
  const jRcSegmentCont before = maker->Route();
  // On the west link going north: the old leg never used it.
  const CRouteCarPos car = Car(43.7305, 7.4000, 0);
  EXPECT_TRUE(Make(jRouMaker::kAllJamsProcessed, &car));
  ASSERT_EQ(maker->Route().size(), 2u);
  const jRcOnMap& leg0 = maker->Route().front();
  const jRcOnMap& leg1 = maker->Route().back();
  EXPECT_EQ(leg0.segNo, 0u);
  EXPECT_EQ(leg0.edges.size(), 2u) << "up the west link and east to the via point";
  EXPECT_NE(leg0.edges.front(), before.front().edges.front());
  EXPECT_EQ(leg0.finishKind, 1u);
  EXPECT_NEAR(leg0.start.point.lat, 43.7305, 1e-9);
  EXPECT_EQ(leg1.segNo, 1u);
  EXPECT_EQ(leg1.segPart, 0u);
  EXPECT_EQ(leg1.edges, before.back().edges);
  EXPECT_EQ(leg1.start.point.lon, before.back().start.point.lon);
  EXPECT_EQ(leg1.finish.point.lon, before.back().finish.point.lon);
  // The first cut now starts at the car; its finish and the later cut stay.
  ASSERT_EQ(maker->LastCuts().size(), 2u);
  EXPECT_NEAR(maker->LastCuts()[0].start.position.lon, 7.4000, 1e-9);
  EXPECT_NEAR(maker->LastCuts()[0].finish.position.lon, 7.4150, 1e-9);
  EXPECT_NEAR(maker->LastCuts()[1].finish.position.lon, 7.4180, 1e-9);
}

}  // namespace
