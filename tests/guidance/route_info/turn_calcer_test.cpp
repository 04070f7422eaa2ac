// The turn classification on hand-made junctions: the angle classes, bends
// without other roads, forks, crossings, bundles and ordinals, roundabouts
// with their exit numbers, the finish and the yard hand-over, and the
// length conversion with its "MBe" clamp.
#include "guidance/route_info/turn_calcer.h"

#include <gtest/gtest.h>

#include "guidance/route_info/route_seek_params.h"
#include "guidance/route_info/turn_fixture.h"

namespace {

using turn_fixture::Piece;
using turn_fixture::Road;
using vx_unit::c_angle;

// Classifies every junction of the piece but the last, as the route
// information does.
void Classify(c_turn_calcer& calc, Piece& p) {
  p.Angles();
  for (size_t i = 0; i + 1 < p.size(); ++i) calc.make_turn(p[i]);
}

TEST(TurnCalcer, AngleClasses) {
  struct Case {
    double a;
    bool checkMin, wide;
    uint32_t want;
  } cases[] = {
      {9.9, true, false, 0},  {9.9, false, false, 4},  {10, true, false, 4},    {29.9, false, false, 4},
      {30, false, false, 2},  {40, false, true, 4},    {44.9, false, true, 4},  {45, false, true, 2},
      {149.9, true, false, 2}, {150, true, false, 3},  {173.9, true, false, 3}, {174, true, false, 6},
      {180, false, true, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(angle_2_turn(c_angle(c.a), c.checkMin, c.wide), c.want) << c.a;
}

TEST(TurnCalcer, MetresToMapUnits) {
  struct Case {
    double metres, perUnit;
    uint32_t want;
  } cases[] = {
      {40, 0.5, 80}, {40, 3, 13}, {10, 4, 3}, {9.9, 4, 2}, {0, 2, 0}, {-5, 1, 0}, {1e12, 1e-3, 4294967295u},
      {4294967295.0, 1, 4294967295u}, {40, 0, 4294967295u},
  };
  for (const Case& c : cases) EXPECT_EQ(RsMetersToMapUnits(c.metres, c.perUnit), c.want) << c.metres;
  jRouteSeekParams params;
  const c_turn_calcer calc(0.5, params, false);
  EXPECT_EQ(calc.min_road_length(), 80u);
  EXPECT_EQ(calc.marker_distance(), 200u);
}

TEST(TurnCalcer, SpeedAndAnglePredicates) {
  struct Speed {
    unsigned s1, s2;
    bool want;
    double factor;
  } speeds[] = {
      {50, 40, false, 81.0 / 80}, {51, 40, true, 81.0 / 79}, {30, 20, true, 101.0 / 100},
      {30, 21, false, 1},         {140, 100, true, 1},      {135, 130, false, 1},
  };
  for (const Speed& c : speeds) {
    double factor = 1;
    EXPECT_EQ(is_lite_prior_speed(uint8_t(c.s1), uint8_t(c.s2), factor), c.want) << c.s1 << " " << c.s2;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.s1 << " " << c.s2;
  }
  struct Near {
    double ref, x, below, above;
    bool want;
  } nears[] = {
      {90, 100, -1e10, -1e10, true}, {90, 131, -1e10, -1e10, false}, {90, 100, 30, -1e10, false},
      {90, 100, 80, -1e10, true},    {90, 80, -1e10, 30, false},     {0, 20, 100, 100, true},
  };
  for (const Near& c : nears)
    EXPECT_EQ(nearer_angle(c_angle(c.ref), c_angle(c.x), c_angle(c.below), c_angle(c.above)), c.want) << c.x;
}

TEST(TurnCalcer, BendWithoutOtherRoadsIsATurnFrom60Degrees) {
  jRouteSeekParams params;
  struct Case {
    double bend;
    uint32_t want;
  } cases[] = {{59, 0}, {60, 2}, {-59, 0}, {-60, 2}, {170, 2}};
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Piece p{Road{0, 10}, Road{10 + c.bend, 10 + c.bend}};
    Classify(calc, p);
    EXPECT_EQ(p[0].turn.kind, c.want) << c.bend;
    EXPECT_EQ(p[0].turn.left, c.bend < 0) << c.bend;
    EXPECT_DOUBLE_EQ(p[0].turn.angle.deg(), c.bend);
  }
}

TEST(TurnCalcer, ForkBranchNotEnterableFromATwoWayRoadIsSilent) {
  jRouteSeekParams params;
  c_turn_calcer calc(1, params, false);
  Road closed{-15, -15};
  closed.enterable = 0;
  Piece p{Road{0, 0}, Road{15, 15}};
  p.Branch(0, closed);
  Classify(calc, p);
  EXPECT_EQ(p[0].turn.kind, 0u);
  EXPECT_EQ(p[0].turn.announce, 0);
}

// The edge before each junction ends going north.
TEST(TurnCalcer, OtherRoadsAtAJunction) {
  jRouteSeekParams params;
  struct Case {
    const char* what;
    double route;
    std::vector<double> branches;
    uint32_t kind, ordinal;
    bool left;
  } cases[] = {
      {"T-junction, right", 90, {-90}, 2, 0, false},
      {"T-junction, left", -90, {90}, 2, 0, true},
      {"straight on past a side road", 0, {90}, 0, 0, false},
      {"fork, right branch", 15, {-15}, 4, 0, false},
      {"fork, left branch", -15, {15}, 4, 0, true},
      {"sharp right", 160, {-90}, 3, 0, false},
      {"straight across a crossing", 0, {90, -90}, 0, 0, false},
      {"right at a crossing", 90, {0, -90}, 2, 0, false},
      {"second road on the right", 90, {45, 135, -90}, 2, 2, false},
      {"left of a bundle of two", 5, {20, -100, 110}, 5, 0, false},
      {"right of a bundle of two", 20, {5, -100, 110}, 4, 0, false},
  };
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Piece p{Road{0, 0}, Road{c.route, c.route}};
    for (double b : c.branches) p.Branch(0, Road{b, b});
    Classify(calc, p);
    EXPECT_EQ(p[0].turn.kind, c.kind) << c.what;
    EXPECT_EQ(p[0].turn.ordinal, c.ordinal) << c.what;
    EXPECT_EQ(p[0].turn.left, c.left) << c.what;
  }
}

TEST(TurnCalcer, SideRoadLeftIsAnnouncedByItsAngle) {
  jRouteSeekParams params;
  c_turn_calcer calc(1, params, false);
  Road side{0, 0};
  side.marker = 2;
  Piece p{side, Road{40, 40}};
  Classify(calc, p);
  EXPECT_EQ(p[0].turn.marker_road, 2u);
  EXPECT_EQ(p[0].turn.kind, 2u);  // 40 degrees: a turn, though under 60
}

// A ring driven anticlockwise: edge 0 enters it, edges 1-3 are ring edges,
// edge 4 leaves it. Exits to the outside of the ring are passed at edges 1
// and 2, a road into the middle at edge 2.
TEST(TurnCalcer, RoundaboutCountsExitsOnBothSides) {
  jRouteSeekParams params;
  struct Case {
    double exitDir;  // the road taken at the end of edge 3 (ring ends going -150)
    uint32_t ordinal, second;
    uint8_t left;
  } cases[] = {
      {-60, 3, 2, 0},   // out on the side of the passed outer exits
      {150, 2, 2, 1},   // into the middle: numbered from the other side
  };
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Road ring1{-20, -30}, ring2{-60, -90}, ring3{-120, -150};
    ring1.marker = ring2.marker = ring3.marker = 1;
    ring3.length = 50;
    Piece p{Road{0, 0}, ring1, ring2, ring3, Road{c.exitDir, c.exitDir}};
    p.Branch(1, Road{60, 60});
    p.Branch(2, Road{0, 0}).Branch(2, Road{180, 180});
    Road ringOn{180, 180};
    ringOn.marker = 1;
    p.Branch(3, ringOn);
    Classify(calc, p);
    EXPECT_EQ(p[0].turn.kind, 8u);
    EXPECT_EQ(p[0].turn.ordinal, c.ordinal) << c.exitDir;
    EXPECT_EQ(p[0].turn.second_ordinal, c.second) << c.exitDir;
    EXPECT_EQ(p[0].turn.left, c.left) << c.exitDir;
    EXPECT_EQ(p[1].turn.kind, 0u);
    EXPECT_EQ(p[2].turn.kind, 0u);
    EXPECT_EQ(p[3].turn.kind, 2u);
    EXPECT_EQ(p[3].turn.left, c.left);
    EXPECT_EQ(p[3].turn.announce, c.left);  // a short last ring edge is silent on the usual side
    EXPECT_EQ(calc.open_circle(), nullptr);
  }
}

TEST(TurnCalcer, FinishAndTheTurnThroughAYard) {
  jRouteSeekParams params;
  c_turn_calcer calc(1, params, false);
  Piece one{Road{0, 0}};
  calc.calc_last_turn(one[0], 1, false, nullptr, nullptr);
  EXPECT_EQ(one[0].turn.kind, 9u);

  // Through a yard: the next piece's first road leaves at 90 degrees to the
  // left of the last segment.
  Piece last{Road{0, 0}};
  CRsEdgeAttr next = turn_fixture::Attr(Road{-80, -80}, 77);
  const c_angle lastDir(10);
  calc.calc_last_turn(last[0], 3, false, &next, &lastDir);
  EXPECT_EQ(last[0].turn.kind, 2u);
  EXPECT_EQ(last[0].turn.left, 1);
  EXPECT_DOUBLE_EQ(last[0].turn.angle.deg(), -90);
  EXPECT_DOUBLE_EQ(next.turn_angle.deg(), 90);
  EXPECT_DOUBLE_EQ(last[0].attr.end_dir.deg(), 10);
  EXPECT_EQ(last[0].turn.marker_target, 28u);
  EXPECT_EQ(last[0].turn.marker_road, 0u);

  Piece yard{Road{0, 0}};
  CRsEdgeAttr on = turn_fixture::Attr(Road{5, 5}, 78);
  const c_angle straight(0);
  calc.calc_last_turn(yard[0], 3, true, &on, &straight);
  EXPECT_EQ(yard[0].turn.kind, 0u);
  EXPECT_EQ(yard[0].turn.marker_road, 28u);
}

// The route goes on at 20 degrees to the right; one other road leaves 35
// degrees from it (55 to the right, or 15 to the left).
TEST(TurnCalcer, JunctionAnglesAndTheDropOfClosedBranches) {
  jRouteSeekParams params;
  struct Case {
    double branch;
    uint8_t enterable, nextTwoWay;
    bool kept;
  } cases[] = {
      {55, 0, 0, false}, {55, 0, 1, true}, {55, 1, 0, true}, {-15, 0, 0, false},
      {-15, 0, 1, true}, {80, 0, 0, true},  {45, 0, 1, false},
  };
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Road next{20, 20};
    next.twoWay = c.nextTwoWay;
    Piece p{Road{0, 0}, next};
    Road b{c.branch, c.branch};
    b.enterable = c.enterable;
    p.Branch(0, b);
    RsJunctionAngles(p[0], p[1], calc);
    EXPECT_DOUBLE_EQ(p[1].attr.turn_angle.deg(), 20);
    EXPECT_EQ(p[0].turn.left, 0);
    ASSERT_EQ(p[0].branches.size(), c.kept ? 1u : 0u) << c.branch << " " << int(c.enterable) << int(c.nextTwoWay);
    if (c.kept) {
      EXPECT_DOUBLE_EQ(p[0].branches[0].turn_angle.deg(), c.branch);
    }
  }
  // Turning left mirrors the branches: the route's side is positive.
  c_turn_calcer calc(1, params, false);
  Piece p{Road{170, 170}, Road{100, 100}};
  p.Branch(0, Road{-120, -120});
  RsJunctionAngles(p[0], p[1], calc);
  EXPECT_EQ(p[0].turn.left, 1);
  EXPECT_DOUBLE_EQ(p[1].attr.signed_turn_angle.deg(), -70);
  EXPECT_DOUBLE_EQ(p[1].attr.turn_angle.deg(), 70);
  EXPECT_DOUBLE_EQ(p[0].branches[0].signed_turn_angle.deg(), 70);
  EXPECT_DOUBLE_EQ(p[0].branches[0].turn_angle.deg(), -70);
}

}  // namespace
