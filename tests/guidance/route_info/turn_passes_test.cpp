// The passes after the first classification on hand-made pieces: U-turns
// across a divided road, the point where the route doubles back on its own
// edge, turns close together merged or flagged, the one-way annotation only
// where the map asks for it, ordinals and announcement distances on fast and
// elevated roads, the target, following and landmark markers, bridge markers
// and entries.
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

namespace {

// Six edges of 150 m straight north on one stretch, a right turn at the end
// of the sixth (X) onto the seventh; a similar junction, when asked for, at
// the end of the edge `at` (0 = X's previous, 1 the one before, ...).
struct Stretch {
  uint32_t wayType, roadMarker;
  int at;           // -1: none
  Road branch;      // the road leaving there
  int otherStreet;  // the edge (counted back as `at`) that is another street, -1 none
};

void MakeStretch(Piece& p, const Stretch& s) {
  for (int i = 0; i < 7; ++i) {
    Road r{0, 0};
    r.length = 150;
    r.wayType = s.wayType;
    r.name = 3;
    p.Add(r);
  }
  p.Relink();
  for (int i = 0; i < 6; ++i) p[i].turn.marker_road = s.roadMarker;
  if (s.otherStreet >= 0) p[4 - s.otherStreet].attr.name_index = 8;
  if (s.at >= 0) p.Branch(unsigned(4 - s.at), s.branch);
  CRsEdgeInfo& x = p[5];
  x.turn.kind = c_rs_turn;
  x.turn.angle = vx_unit::c_angle(90);
  x.turn.ordinal = 7;  // what the first classification left
}

}  // namespace

// On a viaduct the turn counts the similar junctions (exits or major roads
// on its side) within 500 m before it; elsewhere on a motorway-like road the
// nearest one beyond 300 m, or the stretch's own length, caps where it may
// be announced from.
TEST(TurnPasses, OrdinalsOnElevatedRoadsAndAnnouncementDistances) {
  jRouteSeekParams params;
  Road exitRight{60, 60}, exitLeft{-60, -60}, major{60, 60}, closed{60, 60};
  exitRight.marker = exitLeft.marker = closed.marker = 3;
  closed.enterable = 0;
  major.priority = 10;
  major.speed = 50;
  const uint32_t kViaduct = 11;
  struct Case {
    const char* what;
    Stretch s;
    uint32_t ordinal, announce;
  } cases[] = {
      // 300 m back: counted; at 600 m the count gives the ordinal.
      {"viaduct, exit 300 m back", {4, kViaduct, 1, exitRight, -1}, 2, 0},
      {"viaduct, major road 300 m back", {4, kViaduct, 1, major, -1}, 2, 0},
      // The last junction counted lies beyond 400 m: the turn stays as it was.
      {"viaduct, exit 450 m back", {4, kViaduct, 2, exitRight, -1}, 7, 0},
      {"viaduct, nothing counted", {4, kViaduct, -1, exitRight, -1}, 0, 0},
      {"viaduct, exit on the other side", {4, kViaduct, 1, exitLeft, -1}, 0, 0},
      {"viaduct, exit that may not be entered", {4, kViaduct, 1, closed, -1}, 0, 0},
      // Not counting: the first similar junction ends the stretch.
      {"fast road, exit 450 m back", {2, 0, 2, exitRight, -1}, 7, 450},
      {"fast road, exit 150 m back", {2, 0, 0, exitRight, -1}, 7, 0},
      // Another street 600 m back ends the stretch: its length counts.
      {"fast road, street changes", {2, 0, -1, exitRight, 3}, 7, 600},
      // Down to the start of the piece: nothing.
      {"fast road, start of the piece", {2, 0, -1, exitRight, -1}, 7, 0},
      // Neither on a bridge or viaduct nor on a fast road: not looked at.
      {"ordinary road", {4, 0, 2, exitRight, -1}, 7, 0},
  };
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Piece p{};
    MakeStretch(p, c.s);
    calc.correct_one_turn_numbers(p[5]);
    EXPECT_EQ(p[5].turn.ordinal, c.ordinal) << c.what;
    EXPECT_EQ(p[5].turn.announce_dist, c.announce) << c.what;
  }
}

// The target marker names the road turned into; an exit ramp is named by
// the road it leads to, and a structure just after the turn becomes the
// following marker.
TEST(TurnPasses, TargetAndFollowingMarkers) {
  jRouteSeekParams params;  // markers within 100 m of the turn
  struct Case {
    const char* what;
    uint32_t ownMarker, roadMarker;     // of X
    uint32_t nextWay, nextMarker;       // N, the road turned into
    uint32_t nextLength;                // N's length
    uint32_t afterMarker, afterWay;     // the edge after N
    uint32_t thirdMarker, thirdKind;    // the one after that
    uint32_t road, target, following;   // X's markers afterwards
    uint32_t thirdMarkerAfter;
  } cases[] = {
      {"onto a motorway", 0, 0, 9, 0, 50, 0, 4, 0, 0, 0, 27, 0, 0},
      {"along a motorway", 27, 27, 9, 0, 50, 0, 4, 0, 0, 0, 0, 0, 0},
      {"onto a bridge", 0, 0, 4, 5, 50, 0, 4, 0, 0, 0, 5, 0, 0},
      {"from a bridge onto a bridge", 5, 5, 4, 5, 50, 0, 4, 0, 0, 0, 0, 0, 0},
      {"onto a ramp of two edges", 0, 0, 4, 3, 50, 3, 4, 0, 0, 0, 3, 0, 0},
      {"onto a ramp to a motorway", 0, 0, 4, 3, 50, 0, 9, 0, 0, 0, 3, 27, 0},
      {"onto a ramp leading into a tunnel", 0, 0, 4, 3, 50, 6, 4, 0, 0, 0, 3, 6, 0},
      {"along the ramps of an exit", 3, 3, 4, 3, 50, 3, 4, 0, 0, 0, 0, 0, 0},
      {"from a ramp onto a ramp to a bridge", 3, 3, 4, 3, 50, 5, 4, 0, 0, 0, 3, 5, 0},
      {"a tunnel 80 m after the turn", 0, 0, 4, 0, 50, 0, 4, 6, 0, 0, 0, 6, 6},
      {"a tunnel 110 m after the turn", 0, 0, 4, 0, 80, 0, 4, 6, 0, 0, 0, 0, 6},
      {"a tunnel after another manoeuvre", 0, 0, 4, 0, 50, 0, 4, 6, 2, 0, 0, 0, 6},
      {"along an embankment", 0, 24, 4, 0, 50, 0, 4, 24, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Road x{0, 0}, n{90, 90}, after{90, 90}, third{90, 90}, last{90, 90};
    x.marker = c.ownMarker;
    n.wayType = c.nextWay;
    n.marker = c.nextMarker;
    n.length = c.nextLength;
    after.marker = c.afterMarker;
    after.wayType = c.afterWay;
    after.length = 30;
    third.marker = c.thirdMarker;
    Piece p{x, n, after, third, last};
    p[0].turn.kind = c_rs_turn;
    p[0].turn.marker_road = c.roadMarker;
    p[3].turn.kind = c.thirdKind;
    calc.correct_one_marker_to(p[0]);
    EXPECT_EQ(p[0].turn.marker_road, c.road) << c.what;
    EXPECT_EQ(p[0].turn.marker_target, c.target) << c.what;
    EXPECT_EQ(p[0].turn.marker_following, c.following) << c.what;
    EXPECT_EQ(p[3].attr.marker, c.thirdMarkerAfter) << c.what;
  }
}

// A bridge, viaduct or railway crossing of a road crossing the junction
// across the road turned into names the junction.
TEST(TurnPasses, LandmarkOfACrossingRoad) {
  jRouteSeekParams params;
  struct Case {
    const char* what;
    uint32_t kind, branchMarker;
    double branchDir;  // the road turned into heads east (90)
    uint8_t enterable;
    uint32_t roadMarker, landmark;
  } cases[] = {
      {"under a bridge across", c_rs_turn, 10, 0, 1, 0, 5},
      {"a bridge across", c_rs_turn, 5, 180, 1, 0, 5},
      {"under a viaduct", c_rs_turn, 12, 0, 1, 0, 11},
      {"a railway crossing", c_rs_turn, 14, 0, 1, 0, 14},
      {"a tunnel names nothing", c_rs_turn, 6, 0, 1, 0, 0},
      {"50 degrees off", c_rs_turn, 10, 40, 1, 0, 5},
      {"130 degrees off", c_rs_turn, 10, -40, 1, 0, 5},
      {"49 degrees off", c_rs_turn, 10, 41, 1, 0, 0},
      {"131 degrees off", c_rs_turn, 10, -41, 1, 0, 0},
      {"a road that may not be entered", c_rs_turn, 10, 0, 0, 0, 0},
      {"the bridge the route is on", c_rs_turn, 10, 0, 1, 5, 0},
      {"a keep names no landmark", c_rs_keep, 10, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    c_turn_calcer calc(1, params, false);
    Road branch{c.branchDir, c.branchDir};
    branch.marker = c.branchMarker;
    branch.enterable = c.enterable;
    Piece p{Road{0, 0}, Road{90, 90}};
    p.Branch(0, branch);
    p[0].turn.kind = c.kind;
    p[0].turn.marker_road = c.roadMarker;
    calc.correct_one_marker_before(p[0]);
    EXPECT_EQ(p[0].turn.marker_landmark, c.landmark) << c.what;
  }
}
