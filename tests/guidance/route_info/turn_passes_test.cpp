// The passes after the first classification on hand-made pieces: U-turns
// across a divided road, the point where the route doubles back on its own
// edge, turns close together merged or flagged, the one-way annotation only
// where the map asks for it, bridge markers and entries.
#include <gtest/gtest.h>

#include "guidance/route_info/route_seek_params.h"
#include "guidance/route_info/turn_calcer.h"
#include "guidance/route_info/turn_fixture.h"

namespace {

using turn_fixture::Piece;
using turn_fixture::Road;

TEST(TurnPasses, UTurnOntoItsOwnEdgeMarksWhereTheRouteDoublesBack) {
  jRouteSeekParams params;
  struct Case {
    std::vector<int> edges;
    unsigned uturn, special;
  } cases[] = {
      {{7, 30, -30, 8}, 1, 0},             // doubles back at once
      {{10, 20, 30, -30, -20, -10}, 2, 0}, // back along two edges: marked before the first
      {{5, 10, 20, 30, -30, -20, 9}, 3, 1},
  };
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Piece p{};
    for (int e : c.edges) {
      Road r;
      r.edge = e;
      p.Add(r);
    }
    p.Relink();
    p[c.uturn].turn.kind = 6;
    calc.correct_uturn_asap(p[0]);
    EXPECT_EQ(p[c.uturn].turn.kind, 7u);
    for (size_t i = 0; i < p.size(); ++i) {
      if (i == c.uturn) continue;
      EXPECT_EQ(p[i].turn.kind, i == c.special ? 11u : 0u) << i;
      EXPECT_EQ(p[i].turn.announce, i == c.special ? 0 : 1) << i;
    }
  }
}

TEST(TurnPasses, SharpTurnBetweenOneWayEdgesOfOneStreetIsAUTurn) {
  jRouteSeekParams params;
  c_turn_calcer calc(1, params, false);
  Road in{0, 0}, out{170, 170}, on{170, 170};
  in.twoWay = out.twoWay = 0;
  in.name = out.name = 4;
  Piece p{in, out, on};
  p[0].turn.kind = 3;
  calc.run_passes(p[0]);
  EXPECT_EQ(p[0].turn.kind, 6u);
}

TEST(TurnPasses, TwoTurnsAcrossADividedRoadBecomeOneUTurn) {
  jRouteSeekParams params;
  c_turn_calcer calc(1, params, false);  // least road length 40
  // Right, 30 m across, right again: back the way the route came.
  Road in{0, 0}, across{90, 90}, back{180, 180};
  in.name = back.name = 3;
  across.length = 30;
  Piece p{in, across, back, Road{180, 180}};
  p[0].turn.kind = 2;
  p[1].turn.kind = 2;
  p[0].turn.ordinal = 2;
  calc.run_passes(p[0]);
  EXPECT_EQ(p[0].turn.kind, 6u);
  EXPECT_EQ(p[0].turn.ordinal, 0u);
  EXPECT_EQ(p[1].turn.kind, 0u);
}

// Right, 50 m, right again: one turn when the two bends add up to a turn.
TEST(TurnPasses, TurnsCloseTogetherMergeOrAreFlagged) {
  jRouteSeekParams params;
  struct Case {
    double second;  // direction after the second turn
    bool merged;
  } cases[] = {{100, true}, {175, false}};
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Road between{45, 45};
    between.length = 50;
    Piece p{Road{0, 0}, between, Road{c.second, c.second}, Road{c.second, c.second}};
    p.Angles();
    p[0].turn.kind = 2;
    p[0].turn.angle = vx_unit::c_angle(45);
    p[1].turn.kind = 2;
    p[1].turn.angle = vx_unit::c_angle(c.second - 45);
    p[1].turn.marker_target = 0;
    CRsEdgeInfo* next = nullptr;
    calc.correct_one_immediately_next(&p[0], next);
    if (c.merged) {
      EXPECT_EQ(next, &p[0]);
      EXPECT_EQ(p[0].turn.kind, 2u);
      EXPECT_DOUBLE_EQ(p[0].turn.angle.deg(), c.second - 45);  // the second turn's record
      EXPECT_EQ(p[0].turn.soon_next, 0);
      EXPECT_EQ(p[1].turn.kind, 0u);
    } else {
      EXPECT_EQ(next, &p[2]);
      EXPECT_EQ(p[0].turn.kind, 2u);
      EXPECT_EQ(p[0].turn.soon_next, 1);
      EXPECT_EQ(p[0].turn.immediately, 1);
      EXPECT_EQ(p[0].turn.double_turn, 1);
      EXPECT_EQ(p[1].turn.kind, 2u);
    }
  }
}

TEST(TurnPasses, SoonNextBetween70And220Metres) {
  jRouteSeekParams params;
  struct Case {
    uint32_t gap;
    uint8_t soon, immediately;
  } cases[] = {{60, 1, 1}, {150, 1, 0}, {300, 0, 0}};
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Road between{90, 90};
    between.length = c.gap - 10;
    Road last{0, 0};
    last.length = 10;
    Piece p{Road{0, 0}, between, last, Road{-90, -90}};
    p[0].turn.kind = 2;
    p[2].turn.kind = 2;
    p[2].turn.left = 1;
    CRsEdgeInfo* next = nullptr;
    calc.correct_one_immediately_next(&p[0], next);
    EXPECT_EQ(p[0].turn.soon_next, c.soon) << c.gap;
    EXPECT_EQ(p[0].turn.immediately, c.immediately) << c.gap;
    EXPECT_EQ(p[0].turn.kind, 2u);
  }
}

TEST(TurnPasses, OneWayFlagOnlyWhereTheMapAsksForIt) {
  jRouteSeekParams params;
  for (bool announce : {true, false}) {
    c_turn_calcer calc(1, params, announce);  // least road length 40: a stretch over 140 m is enough
    Road oneWay{90, 90};
    oneWay.twoWay = 0;
    oneWay.name = 2;
    oneWay.length = 150;
    oneWay.wayType = 5;
    Piece p{Road{0, 0}, oneWay, Road{90, 90}};
    p[0].turn.kind = 2;
    p[1].turn.kind = 2;
    CRsEdgeInfo* next = nullptr;
    calc.correct_one_immediately_next(&p[0], next);
    EXPECT_EQ(p[0].turn.one_way, announce ? 1 : 0);
  }
}

TEST(TurnPasses, BridgeMarkerKeptOnlyAfterASilentJunction) {
  jRouteSeekParams params;
  for (uint32_t before : {0u, 2u}) {
    c_turn_calcer calc(1, params, false);
    Road bridge{0, 0};
    bridge.marker = 5;
    Piece p{Road{0, 0}, bridge, bridge, Road{90, 90}};
    p[0].turn.kind = before;
    p[2].turn.kind = 2;
    p[2].turn.marker_road = 5;
    calc.run_passes(p[0]);
    EXPECT_EQ(p[2].turn.marker_road, before == 0 ? 5u : 0u) << before;
  }
}

TEST(TurnPasses, EntryStaysOnlyOntoAMajorRoad) {
  jRouteSeekParams params;
  for (uint32_t wayType : {9u, 4u}) {
    c_turn_calcer calc(1, params, false);
    Road major{30, 30};
    major.wayType = wayType;
    Road other{-150, -150};
    other.wayType = wayType;
    Piece p{Road{0, 0}, major, Road{30, 30}};
    p.Branch(0, other);
    p[0].turn.kind = 10;
    calc.run_passes(p[0]);
    EXPECT_EQ(p[0].turn.kind, wayType == 9 ? 10u : 0u) << wayType;
    if (wayType == 9) {
      EXPECT_EQ(p[0].turn.marker_target, 27u);
    }
  }
}

// The chain of closeness flags after a pair of manoeuvres 40 m apart: the
// second one is still paired with what follows unless a double turn's prompt
// covers it, and the quiet record after it never takes flags of its own.
TEST(TurnPasses, ClosenessFlagsStayOnManoeuvresThatRemain) {
  jRouteSeekParams params;
  struct Flags {
    uint8_t soon, immediately, doubleTurn;
  };
  struct Case {
    const char* what;
    uint32_t secondKind, fourthKind;
    Flags expect[4];
  } cases[] = {
      // Right, keep left, 44 m on a roundabout: the keep says what follows.
      {"turn, keep, roundabout", 4, 8, {{1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}}},
      // Right then left: one double turn; the keep after it pairs with nothing.
      {"double turn, then a keep", 2, 4, {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Road second{0, 0}, quiet{0, 0}, fourth{0, 0};
    second.length = 40;
    quiet.length = 24;
    fourth.length = 20;
    Piece p{Road{0, 0}, second, quiet, fourth, Road{0, 0}};
    p[0].turn.kind = 2;
    p[1].turn.kind = c.secondKind;
    p[1].turn.left = 1;
    p[3].turn.kind = c.fourthKind;
    calc.run_passes(p[0]);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(p[i].turn.soon_next, c.expect[i].soon) << c.what << " " << i;
      EXPECT_EQ(p[i].turn.immediately, c.expect[i].immediately) << c.what << " " << i;
      EXPECT_EQ(p[i].turn.double_turn, c.expect[i].doubleTurn) << c.what << " " << i;
    }
    EXPECT_EQ(p[2].turn.kind, 0u) << c.what;
  }
}

}  // namespace
