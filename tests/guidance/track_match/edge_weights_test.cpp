// The observations and weights of one edge on edges laid out by the test
// (1 m is 4 map units; a cross-track distance of 10 m makes the tolerance
// 40 units): which pins one position sets, the heading and speed windows,
// the weight, and the parallel and behind tests.
#include <gtest/gtest.h>

#include <cmath>

#include "guidance/track_match/fake_graph.h"
#include "guidance/track_match/rta_manager_impl.h"
#include "routing/snapping/fake_chart.h"
#include "routing/snapping/point_on_edge.h"

namespace {

constexpr double kUnknown = -1e10;

CRtaInData At(double x, double y, double course, double speed, uint32_t tick = 100000) {
  CRtaInData in;
  in.pt = in.pt2 = cDblPoint{x, y};
  in.course = course;
  in.speed = speed;
  in.tick = tick;
  return in;
}

class EdgeWeights : public ::testing::Test {
 protected:
  EdgeWeights() {
    chart.Edge(1, {{0, 0}, {1000, 0}});      // east, 250 m
    chart.Edge(3, {{0, -40}, {1000, -40}});  // 10 m north of it, the same way
    chart.Edge(4, {{500, -500}, {500, 500}});  // across both, southwards
  }
  CPointOnEdgeInfoEx Project(const CRtaInData& in, int edge) {
    CPointOnEdgeInfoEx p;
    EXPECT_TRUE(VxPointOnEdgeEx(in.pt, chart, unsigned(std::abs(edge)), nullptr, p));
    return p;
  }
  // The edge's record after one position.
  c_edge_info Observe(const CRtaInData& in, int edge) {
    const CPointOnEdgeInfoEx p = Project(in, edge);
    c_edge_info info(edge, p.edgeLength, -1);
    rta.pos_on_edge(in, p, info);
    return info;
  }

  vxtest::FakeChart chart;
  vxtest::ListedAdjacency graph;
  vxtest::TestChartInfo info{&chart, &graph};
  CRtaManagerImpl rta{info, vx_unit::c_dist(10), false};
};

TEST_F(EdgeWeights, TheToleranceIsTheCrossTrackDistanceInMapUnits) { EXPECT_DOUBLE_EQ(rta.Tolerance(), 40); }

TEST_F(EdgeWeights, OnePositionSetsTheInsideExtentAndCrossTrackPinsByWhereItLies) {
  struct Case {
    double x, y;
    int edge;
    bool inside, extent, xte, xte2;
  } cases[] = {
      {0, 0, 1, true, true, true, true},         // on the start: dfs 0
      {-4, 0, 1, false, true, true, true},       // 1 m before the start, within the tolerance
      {-44, 0, 1, false, false, false, true},    // 11 m before: beyond it, 11 m from its start
      {1000, 0, -1, true, true, true, true},     // the start of the reverse direction
      {1004, 0, -1, false, true, true, true},    // 1 m before it
      {500, 60, 1, true, true, false, true},     // 15 m aside: within twice the tolerance only
      {500, 90, 1, true, true, false, false},    // 22.5 m aside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " edge " << c.edge);
    const c_edge_info e = Observe(At(c.x, c.y, c.edge > 0 ? 90 : 270, 40), c.edge);
    EXPECT_EQ(e.pin(c_pin_inside).is_set(), c.inside);
    EXPECT_EQ(e.pin(c_pin_extent).is_set(), c.extent);
    EXPECT_EQ(e.pin(c_pin_xte).is_set(), c.xte);
    EXPECT_EQ(e.pin(c_pin_xte2).is_set(), c.xte2);
    EXPECT_TRUE(e.pin(c_pin_last).is_set());
    EXPECT_TRUE(e.pin(c_pin_capture).is_set()) << "a first position captures";
  }
  EXPECT_DOUBLE_EQ(Observe(At(-4, 0, 90, 40), 1).pin(c_pin_extent).dfs, -4);
  EXPECT_DOUBLE_EQ(Observe(At(996, 0, 270, 40), -1).pin(c_pin_last).dfs, 4) << "dfs of the reverse direction";
}

TEST_F(EdgeWeights, TheHeadingPinsFollowTheHeadingErrorWithinTheSpeedsWindow) {
  struct Case {
    double speed, error;
    bool heading, loose, mid;
  } cases[] = {
      {80, 30, true, true, true},    {80, 31, false, true, true},    {80, 61, false, true, false},
      {80, 136, false, false, false}, {8, 40, true, true, true},     {8, 41, false, true, true},
      {2, 170, true, true, true},    {kUnknown, 179, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " km/h, " << c.error << " degrees off");
    for (int edge : {1, -1}) {
      const double course = (edge > 0 ? 90 : 270) - c.error;
      const c_edge_info e = Observe(At(500, 0, course, c.speed), edge);
      EXPECT_EQ(e.pin(c_pin_heading).is_set(), c.heading);
      EXPECT_EQ(e.pin(c_pin_heading_loose).is_set(), c.loose);
      EXPECT_EQ(e.pin(c_pin_heading_mid).is_set(), c.mid);
      if (c.heading) {
        EXPECT_NEAR(e.pin(c_pin_heading).value, c.error, 1e-9);
      }
    }
  }
  EXPECT_DOUBLE_EQ(rta.angle_deviation(kUnknown).deg(), 180);
  EXPECT_DOUBLE_EQ(rta.angle_deviation(12).deg(), 30);
  EXPECT_DOUBLE_EQ(rta.angle_deviation(11.9).deg(), 40);
  EXPECT_DOUBLE_EQ(rta.angle_deviation(3.9).deg(), 180);
}

TEST_F(EdgeWeights, WithoutACourseNoHeadingPinIsSetAndNoWeightIsGiven) {
  const CRtaInData in = At(500, 0, kUnknown, 40);
  const c_edge_info e = Observe(in, 1);
  for (ERtaPin p : {c_pin_heading, c_pin_heading_loose, c_pin_heading_mid}) EXPECT_FALSE(e.pin(p).is_set());
  for (bool a : {false, true})
    for (bool b : {false, true}) EXPECT_EQ(rta.calc_edge_weight(in, Project(in, 1), e, a, b, 1e300), -1);
}

TEST_F(EdgeWeights, APinStaysActualForAWindowThatShrinksWithSpeed) {
  struct Case {
    double speed;
    uint32_t age;
    bool actual;
  } cases[] = {
      {80, 1100, true},  {80, 1101, false}, {70, 2500, true},       {50, 2501, false},
      {30, 3600, true},  {20, 3601, false}, {12, 4800, true},       {5, 4801, false},
      {kUnknown, 4800, true}, {kUnknown, 4801, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " km/h, " << c.age << " ms old");
    for (uint32_t set : {100000u, 0xFFFFFF00u}) {  // also across the counter's wrap
      c_pin pin;
      pin.set(0, 0, set, cDblPoint{0, 0});
      EXPECT_EQ(rta.actual_pin(pin, set + c.age, c.speed), c.actual);
    }
  }
  EXPECT_FALSE(rta.actual_pin(c_pin(), 0, 80)) << "never set";
}

TEST_F(EdgeWeights, TheWeightAddsBeyondDistanceAndHeadingInTolerances) {
  struct Case {
    double x, y, error, speed, want;
  } cases[] = {
      // dist = xte + 2 m, 8 units; ang = 2 sin(error / 2)
      {500, 20, 0, 40, 2 / (28.0 / 40 + 0.05)},
      {500, 20, 20, 40, 2 / (28.0 / 40 + 4 * std::sin(10 * M_PI / 180) + 0.05)},
      {-20, 0, 0, 40, 2 / (20.0 / 40 + 28.0 / 40 + 0.05)},  // 5 m before the start: beyond and away
      // Crawling at half of 4 km/h: dist = tol + last xte, ang scaled by 0.5
      {500, 20, 20, 2, 2 / ((40.0 + 20) / 40 + 2 * std::sin(10 * M_PI / 180) + 0.05)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << ", " << c.error << " degrees, " << c.speed);
    const CRtaInData in = At(c.x, c.y, 90 - c.error, c.speed);
    const c_edge_info e = Observe(in, 1);
    EXPECT_NEAR(rta.calc_edge_weight(in, Project(in, 1), e, false, false, 1e300), c.want, 1e-9);
  }
  const CRtaInData in = At(500, 20, 90, 40);
  EXPECT_EQ(rta.calc_edge_weight(in, Project(in, 1), Observe(in, 1), false, false, 19.9), -1) << "beyond max_xte";
}

TEST_F(EdgeWeights, AParallelRivalIsTakenWhenTheCarIsOnItOrBeyondIt) {
  struct Case {
    double y;
    int current, rival;
    bool parallel;
  } cases[] = {
      {-35, 1, 3, true},     // 1.25 m from the rival, 8.75 m from the current edge
      {-20, 1, 3, false},    // halfway between
      {-60, 1, 3, true},     // beyond the rival
      {-35, 1, -3, false},   // the rival driven the other way
      {-35, -1, -3, true},   // both driven west
      {-35, 1, 4, false},    // across
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " current " << c.current << " rival " << c.rival);
    const CRtaInData in = At(450, c.y, 90, 40);
    EXPECT_EQ(rta.check_parallel_edges(Project(in, c.current), c.current, Project(in, c.rival), c.rival), c.parallel);
  }
  // Behind: the rival's foot point lies nearer the current edge than the car.
  const CRtaInData in = At(450, -60, 90, 40);
  EXPECT_TRUE(rta.check_behind_edge(Project(in, 1), 1, Project(in, 3), 0.75));
  const CRtaInData between = At(450, -30, 90, 40);
  EXPECT_FALSE(rta.check_behind_edge(Project(between, 1), 1, Project(between, 3), 0.75));
}

TEST_F(EdgeWeights, TheProgressPinHoldsWhileTheCarGoesOnAndALittleBack) {
  CRtaInData in = At(100, 0, 90, 40, 1000);
  CPointOnEdgeInfoEx p = Project(in, 1);
  c_edge_info e(1, p.edgeLength, -1);
  for (double x : {100.0, 300.0, 280.0, 250.0}) {
    in = At(x, 0, 90, 40, in.tick + 1000);
    rta.pos_on_edge(in, Project(in, 1), e);
  }
  EXPECT_DOUBLE_EQ(e.pin(c_pin_farthest).dfs, 300);
  EXPECT_EQ(e.pin(c_pin_progress).tick, in.tick - 1000) << "50 units back is beyond the tolerance";
  EXPECT_DOUBLE_EQ(e.pin(c_pin_progress).value, -20);
  EXPECT_EQ(e.pin(c_pin_capture).dfs, 100) << "armed at 40 km/h: the capture stays";
}

}  // namespace
