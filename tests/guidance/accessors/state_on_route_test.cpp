// The state on the route: what a new, a filled and a cleared record answers,
// with unset values coming back as -1, 0xFFFF or null.
#include "guidance/accessors/state_on_route.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "support/trace_log.h"

namespace {

using vxtest::TagCount;
using vxtest::TraceOf;

// The expected values here are the unset answers that the later tests rely on.
TEST(StateOnRoute, ANewRecordAnswersAsAStateWithoutPosition) {
  jRouAccStateOnRoute state;
  CRouteCarPos pos;
  // A valid point goes in first, so the DBL_MAX read back shows that CarPos overwrites its
  // argument even when it returns false.
  pos.point = {43.7, 7.4};
  EXPECT_FALSE(state.CarPos(pos));
  EXPECT_EQ(pos.point.lat, DBL_MAX);  // the stored record is copied out
  EXPECT_EQ(pos.course, -7200);
  EXPECT_EQ(pos.speed, -1000);
  EXPECT_EQ(pos.hdop, -1);
  EXPECT_FALSE(state.OnRoutePos(pos));
  // The distance parts start at 0, which counts as set.
  EXPECT_EQ(state.DistToFinishMet(), 0);
  EXPECT_EQ(state.TimeToFinishSec(), 0);
  // At least one of the two turn parts starts invalid, unlike the eight summary values, so the
  // answer is -1 and not 0.
  EXPECT_EQ(state.DistToTurnMet(), -1);
  EXPECT_EQ(state.DistToTurn2Met(), -1);
  EXPECT_EQ(state.CrossType(), 0);
  EXPECT_EQ(state.CrossType2(), 0);
  EXPECT_EQ(state.AmCross(), 0u);
  EXPECT_EQ(state.CurEdgeCross(), 0xFFFFu);
  EXPECT_EQ(state.CurCrossTurn(), 0xFFFFu);
  EXPECT_EQ(state.CurCrossTurn2(), 0xFFFFu);
  EXPECT_EQ(state.GeometryPart(), -1);
  EXPECT_EQ(state.MapIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(state.GraphLevel(), 0xFFFFFFFFu);
  EXPECT_EQ(state.GeometryEdgeIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(state.GeometryPointIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(state.GeometryPointFraction(), 0);
  EXPECT_FALSE(state.IsLeftTraffic());
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(state.GetDistances()[i], 0) << i;
  const CPointOnEdgeInfoEx* poe = state.CurPointOnEdgeInfo();
  ASSERT_NE(poe, nullptr);
  EXPECT_EQ(poe->direction, -1e10);
  EXPECT_EQ(poe->segments, 0u);
  EXPECT_EQ(poe->edgeLength, 0);
  vxchar name[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(state.CurStreetName(name, 4), 0u);
  // The buffer was filled with x, so a 0 in its first unit proves that an empty name still writes
  // its terminator.
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(state.NextStreetName(name, 4), 0u);

  const CRsEdgeInfo* edge = nullptr;
  // A non-null dummy that is never dereferenced; the null checked below can then come only from
  // GetCross.
  const jCross* cross = reinterpret_cast<const jCross*>(&state);
  std::string log = TraceOf([&] { edge = state.GetEdgeInfo(0); });
  EXPECT_EQ(edge, nullptr);
  EXPECT_TRUE(log.empty());  // no route information: silently null
  log = TraceOf([&] { cross = state.GetCross(0); });
  EXPECT_EQ(cross, nullptr);
  // Unlike GetEdgeInfo without route information, GetCross traces index 0 into an empty list as a
  // bad index.
  EXPECT_EQ(TagCount(log, "VIn"), 1u);
}

// A part is checked by itself before it is added. In the last turn case 120 + -0.5 would give
// 119.5, which looks like a fair distance, yet the answer must be -1 because one part is negative.
TEST(StateOnRoute, SumsNeedEveryPartSet) {
  struct Case {
    double toEdgeEnd, edgeEndToTurn, expected;
  } turns[] = {
      {120, 380, 500}, {0, 0, 0}, {-1e10, 380, -1}, {120, -1e10, -1}, {DBL_MAX, 380, -1}, {120, -0.5, -1},
  };
  for (const Case& c : turns) {
    jRouAccStateOnRoute state;
    state.data.toEdgeEnd.value = c.toEdgeEnd;
    state.data.edgeEndToTurn.value = c.edgeEndToTurn;
    EXPECT_EQ(state.DistToTurnMet(), c.expected) << c.toEdgeEnd << " " << c.edgeEndToTurn;
  }

  // Distances sit at the odd indexes and times at the even ones: v[1] + v[3] + v[5] = 1000 + 2000
  // + 3000 = 6000 and v[2] + v[4] + v[6] = 100 + 200 + 300 = 600. A bad part spoils only the sum
  // it belongs to. The 1e20 row shows that large values other than DBL_MAX are refused too.
  struct Summary {
    double v[8];
    double dist, time;
  } summaries[] = {
      {{5, 1000, 100, 2000, 200, 3000, 300, 9}, 6000, 600},
      {{5, DBL_MAX, 100, 2000, 200, 3000, 300, 9}, -1, 600},
      {{5, 1000, 100, 2000, 200, -1e10, 300, 9}, -1, 600},
      {{5, 1000, 1e20, 2000, 200, 3000, 300, 9}, 6000, -1},
      {{5, 1000, 100, 2000, DBL_MAX, 3000, 300, 9}, 6000, -1},
      {{5, 1000, 100, 2000, 200, 3000, -2, 9}, 6000, -1},
      // The first and last value are not part of either sum.
      {{-1e10, 1000, 100, 2000, 200, 3000, 300, -1e10}, 6000, 600},
  };
  for (const Summary& c : summaries) {
    jRouAccStateOnRoute state;
    for (unsigned i = 0; i < 8; ++i) state.data.summary[i] = c.v[i];
    EXPECT_EQ(state.DistToFinishMet(), c.dist) << c.v[1];
    EXPECT_EQ(state.TimeToFinishSec(), c.time) << c.v[2];
  }

  // The distance between the two turns is a single value, but it passes the same kind of check:
  // DBL_MAX is answered as -1.
  jRouAccStateOnRoute state;
  state.data.turnToTurn2.value = 180;
  EXPECT_EQ(state.DistToTurn2Met(), 180);
  state.data.turnToTurn2.value = DBL_MAX;
  EXPECT_EQ(state.DistToTurn2Met(), -1);
}

TEST(StateOnRoute, StreetNamesAreCutToTheBufferButReportTheirLength) {
  jRouAccStateOnRoute state;
  const std::u16string name = u"Boulevard Albert 1er";  // 20 units
  ASSERT_EQ(name.size(), 20u);
  // copy() adds no terminator; the name ends at unit 20 because a new record holds zeros there.
  name.copy(state.data.curStreet, name.size());
  vxchar buffer[8];
  // Eight units take seven letters and the terminator. The return value stays 20, so a caller can
  // tell that the name was cut and how much room it needs.
  EXPECT_EQ(state.CurStreetName(buffer, 8), 20u);
  EXPECT_EQ(std::u16string(buffer), u"Boulev" u"a");
  // A null buffer or a size of 0 asks for the length alone; the q below proves that nothing is
  // written when the size is 0.
  EXPECT_EQ(state.CurStreetName(nullptr, 8), 20u);
  buffer[0] = u'q';
  EXPECT_EQ(state.CurStreetName(buffer, 0), 20u);
  EXPECT_EQ(buffer[0], u'q');
  vxchar whole[64];
  EXPECT_EQ(state.CurStreetName(whole, 64), 20u);
  EXPECT_EQ(std::u16string(whole), name);
  // A name filling all 64 units has no terminator of its own.
  for (vxchar& u : state.data.nextStreet) u = u'n';
  // Counting stops at the end of the array, giving 64, while the copy keeps 63 letters to leave
  // room for the terminator.
  EXPECT_EQ(state.NextStreetName(whole, 64), 64u);
  EXPECT_EQ(std::u16string(whole), std::u16string(63, u'n'));
}

// Returns a new object that the caller must own. The edge values 10, 11 and 12 differ from the
// indexes 0 to 2, so a test can tell which record it was given.
CRsInfoData* threeEdges() {
  vx_vector<CRsEdgeInfo> edges(3);
  for (unsigned i = 0; i < 3; ++i) {
    edges[i].index = i;
    edges[i].attr.edge = static_cast<int32_t>(10 + i);
  }
  CRsInfoData* info = new CRsInfoData();
  info->SetEdges(std::move(edges));
  return info;
}

TEST(StateOnRoute, RecordsAreHandedOutByIndexWithinTheirLists) {
  jRouAccStateOnRoute state;
  state.info = vx_shared_ptr<CRsInfoData>(threeEdges());
  state.crosses.resize(2);
  state.crosses[1].junctionsLeft = 1;
  // CurCrossTurn hands this index back and GetEdgeInfo takes it: index 2 leads to the edge with
  // value 12.
  state.data.turnEdge = 2;
  state.data.turn2Edge = 0xFFFF;
  EXPECT_EQ(state.AmCross(), 2u);
  EXPECT_EQ(state.GetCross(1), &state.crosses[1]);
  ASSERT_NE(state.GetEdgeInfo(state.CurCrossTurn()), nullptr);
  EXPECT_EQ(state.GetEdgeInfo(state.CurCrossTurn())->attr.edge, 12);

  // With two crosses and three edges the first bad indexes are 2 and 3, each traced once. The
  // unset index 0xFFFF differs between the lists: GetCross answers null silently, GetEdgeInfo
  // traces it.
  struct Case {
    bool edge;
    unsigned index;
    bool found;
    unsigned tags;
  } cases[] = {
      {false, 0, true, 0},   {false, 1, true, 0},  {false, 2, false, 1},
      {false, 0xFFFF, false, 0}, {true, 0, true, 0}, {true, 2, true, 0},
      {true, 3, false, 1},   {true, 0xFFFF, false, 1},
  };
  for (const Case& c : cases) {
    const void* got = nullptr;
    const std::string log = TraceOf([&] {
      // The getters return unrelated pointer types, so one is cast to const void* to give the
      // conditional a common type.
      got = c.edge ? static_cast<const void*>(state.GetEdgeInfo(c.index)) : state.GetCross(c.index);
    });
    EXPECT_EQ(got != nullptr, c.found) << c.edge << " " << c.index;
    EXPECT_EQ(TagCount(log, "VIn"), c.tags) << c.edge << " " << c.index;
  }
}

TEST(StateOnRoute, PositionsAndGeometryAreReportedOnlyOnceSet) {
  jRouAccStateOnRoute state;
  state.geometryPart = 2;
  state.SetGeometryPointInfo(17, 0.25);
  // The part stays hidden until the car position is valid, while the point index and fraction are
  // answered at once.
  EXPECT_EQ(state.GeometryPart(), -1);  // no car position yet
  EXPECT_EQ(state.GeometryPointIndex(), 17u);
  EXPECT_EQ(state.GeometryPointFraction(), 0.25);

  CRouteCarPos out;
  // Both coordinates must be set: a good latitude with a DBL_MAX longitude still counts as no
  // position.
  state.data.carPos.point = {43.73, DBL_MAX};
  EXPECT_FALSE(state.CarPos(out));
  EXPECT_EQ(state.GeometryPart(), -1);
  state.data.carPos.point = {43.73, 7.42};
  state.data.carPos.speed = 36;
  EXPECT_TRUE(state.CarPos(out));
  EXPECT_EQ(out.speed, 36);
  EXPECT_EQ(state.GeometryPart(), 2);
  state.data.onRoutePos.point = {43.7301, 7.4201};
  EXPECT_TRUE(state.OnRoutePos(out));
  EXPECT_EQ(out.point.lat, 43.7301);
}

TEST(StateOnRoute, ClearingThePositionKeepsTheSummaryClearingTheInformationDoesNot) {
  jRouAccStateOnRoute state;
  // A lambda, because ClearPosition wipes part of the record and ClearInfo must again start from a
  // full one.
  auto fill = [&] {
    state.data.carPos.point = {43.73, 7.42};
    for (unsigned i = 0; i < 8; ++i) state.data.summary[i] = 100.0 * (i + 1);
    state.data.toEdgeEnd.value = 30;
    state.data.edgeEndToTurn.value = 70;
    state.data.crossType = 4;
    state.data.curEdge = 1;
    state.data.leftTraffic = 1;
    state.data.curStreet[0] = u'R';
    state.mapIndex = 3;
  };
  fill();
  state.ClearPosition();
  CRouteCarPos out;
  EXPECT_FALSE(state.CarPos(out));
  EXPECT_EQ(state.DistToTurnMet(), -1);
  EXPECT_EQ(state.CrossType(), 0);
  EXPECT_EQ(state.CurEdgeCross(), 0xFFFFu);
  EXPECT_FALSE(state.IsLeftTraffic());
  EXPECT_EQ(state.CurStreetName(nullptr, 0), 0u);
  // The summary survives: the last value is 100 * 8 = 800, and the distance parts at 1, 3 and 5
  // are 200, 400 and 600.
  EXPECT_EQ(state.GetDistances()[7], 800);
  EXPECT_EQ(state.DistToFinishMet(), 200 + 400 + 600);
  EXPECT_EQ(state.MapIndex(), 3u);  // outside the rebuilt part

  fill();
  state.ClearInfo();
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(state.GetDistances()[i], 0) << i;
  EXPECT_EQ(state.DistToTurnMet(), -1);
}

}  // namespace
