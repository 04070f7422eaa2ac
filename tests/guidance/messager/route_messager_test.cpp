// The route messager: the junction records of a route piece, the manoeuvre
// codes and what each matched position leaves in the state on the route
// and tells the prompter.
#include "guidance/messager/route_messager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "mapview/workspace/neighbour_services.h"
#include "routing/route/route_on_map.h"
#include "support/trace_log.h"

namespace {

using vxtest::TagCount;
using vxtest::TraceOf;

struct Recorder : VxPlayWave {
  std::vector<std::vector<std::string>> prompts;
  std::vector<std::string> open;
  void PlayWave(const vxchar* name, bool sync) override {
    const std::string n(name, name + std::char_traits<vxchar>::length(name));
    if (sync) {
      open.push_back(n);
    } else {
      prompts.push_back(open);
      open.clear();
    }
  }
};

struct Turn {
  unsigned edge;  // the route edge at whose end it is
  uint32_t kind;
  bool left;
};

// A piece running east from x = 0 along y = 0, one map unit a metre; edge i
// is lengths[i] long, driven at 10 m/s, with polyline points at its ends
// and its middle; edge ids 101, 102, ...; street "S<i>".
vx_shared_ptr<CRsInfoData> makePiece(const std::vector<double>& lengths, const std::vector<Turn>& turns,
                                     uint32_t finishKind = 0, int32_t firstId = 101) {
  CRsInfoData* info = new CRsInfoData();
  jRcOnMap& p = info->Piece();
  VX_CELL_METRIC_INFO metric;
  metric.originLon = 7.42;
  metric.originLat = 43.73;
  metric.stdLat = 43.73;
  metric.scale = 1;
  metric.unitsPerMetre = 1;
  p.SetProjData(metric);
  p.mapIndex = 4;
  p.level = 0;
  p.finishKind = finishKind;
  const size_t n = lengths.size();
  vx_vector<CRsEdgeInfo> edges(n);
  double x = 0, total = 0;
  for (double l : lengths) total += l;
  p.length.value = total;
  p.time.value = total / 10;
  double before = 0;
  for (size_t i = 0; i < n; ++i) {
    CRsEdgeInfo& e = edges[i];
    e.index = uint32_t(i);
    e.attr.edge = int32_t(firstId + i);
    e.attr.name_index = int32_t(i);
    e.attr.start_pt = {int32_t(x), 0};
    e.attr.end_pt = {int32_t(x + lengths[i]), 0};
    p.streetNames.push_back(vx_wstring(u"S") + vx_wstring(1, vxchar(u'0' + i)));
    p.pointIndexes.push_back(uint32_t(p.points.size()));
    p.points.push_back({int32_t(x), 0});
    p.points.push_back({int32_t(x + lengths[i] / 2), 0});
    e.length.value = lengths[i];
    e.time.value = lengths[i] / 10;
    e.dist_to_end.value = total - before;
    e.time_to_end.value = (total - before) / 10;
    before += lengths[i];
    x += lengths[i];
  }
  p.points.push_back({int32_t(x), 0});
  for (const Turn& t : turns) {
    edges[t.edge].turn.kind = t.kind;
    edges[t.edge].turn.left = t.left;
  }
  // Each edge's next manoeuvre: the first turn at or after it.
  for (size_t i = 0; i < n; ++i) {
    size_t j = i;
    while (j + 1 < n && edges[j].turn.kind == c_rs_none) ++j;
    double d = 0;
    for (size_t k = i; k <= j; ++k) d += lengths[k];
    edges[i].maneuver_index = uint32_t(j);
    edges[i].dist_to_maneuver.value = d;
  }
  info->SetEdges(std::move(edges));
  return vx_shared_ptr<CRsInfoData>(info);
}

// Where on edge `index` (metres from its start) the car is matched.
CPointOnEdgeInfoEx onEdge(const CRsInfoData& info, unsigned index, double along) {
  const CRsEdgeInfo& e = info.Edges()[index];
  CPointOnEdgeInfoEx poe;
  poe.edgeLength = e.length.value;
  poe.along = along;
  poe.segments = 2;
  const double half = e.length.value / 2;
  poe.segIndex = along < half ? 0 : 1;
  poe.fraction = (along - poe.segIndex * half) / half;
  poe.point = {e.attr.start_pt.x + along, 0};
  poe.direction = 90;
  return poe;
}

class Messager : public ::testing::Test {
 protected:
  Messager() {
    summary.clear();
    summary[3] = 5000;
    summary[4] = 400;
    messager.SetWavePlayer(&voice);
  }
  void start(const vx_shared_ptr<CRsInfoData>& info) {
    route = info;
    messager.SetRouteInfoData(info, 2, summary);
  }
  // One matched position on route edge `index`.
  void at(unsigned index, double along, double kmh = 36, uint32_t advance = 1000, bool matched = true,
          bool onRoute = true) {
    tick += advance;
    CPointOnEdgeInfoEx poe = onEdge(*route.GetRef(), index, along);
    CRouteCarPos pos;
    pos.point = car;
    pos.course = 91;
    pos.speed = kmh;
    messager.SetRoutePosition(pos, tick, car, poe, route.GetRef()->Edges()[index].attr.edge, nullptr, true, onRoute,
                              matched);
  }
  const jRouAccStateOnRoute& state() const { return messager.State(); }
  std::u16string street() const {
    vxchar name[64];
    state().CurStreetName(name, 64);
    return name;
  }

  CRouMessager messager;
  Recorder voice;
  jRcPolyRouteInfo summary;
  vx_shared_ptr<CRsInfoData> route;
  GEO_POINT car{43.73, 7.42};
  uint32_t tick = 50000;
};

TEST_F(Messager, APieceOfFiveEdgesHasFourJunctionsAndTheClosingRecord) {
  start(makePiece({100, 100, 100, 100, 100}, {{1, c_rs_turn, true}}));
  ASSERT_EQ(state().AmCross(), 5u);
  const unsigned left[] = {4, 3, 2, 1, 0};
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(state().GetCross(i)->junctionsLeft, left[i]) << i;
  const jCross* c = state().GetCross(1);
  EXPECT_EQ(c->distToEnd, 400);
  EXPECT_EQ(c->edgeLength, 100);
  EXPECT_EQ(c->timeToEnd, 40);
  EXPECT_EQ(c->crossPoint.x, 200);
  EXPECT_EQ(state().GetCross(4)->distToEnd, 0);

  start(makePiece({100}, {}));
  EXPECT_EQ(state().AmCross(), 1u);
  EXPECT_EQ(state().GetCross(0)->junctionsLeft, 0u);
  messager.SetRouteInfoData(vx_shared_ptr<CRsInfoData>(), 0, summary);
  EXPECT_EQ(state().AmCross(), 0u);
  EXPECT_EQ(state().MapIndex(), 0xFFFFFFFFu);
}

TEST_F(Messager, JunctionValuesAreRoundedAndSaturated) {
  vx_shared_ptr<CRsInfoData> info = makePiece({100, 100, 100}, {});
  vx_vector<CRsEdgeInfo>& edges = const_cast<vx_vector<CRsEdgeInfo>&>(info.GetRef()->Edges());
  edges[0].turn.angle.value = -44.5;
  edges[0].dist_to_end.value = 449.5;
  edges[0].length.value = -3;
  edges[0].time_to_end.value = DBL_MAX;
  edges[1].turn.angle.value = 40000;
  edges[1].dist_to_end.value = 3e9;
  CRsEdgeAttr branch;
  branch.turn_angle.value = -40000;
  branch.enterable = 0;
  edges[1].branches.push_back(branch);
  branch.turn_angle.value = 30.5;
  branch.enterable = 1;
  edges[1].branches.push_back(branch);
  edges[2].turn.angle.value = 12.4;  // the closing record's angle
  std::string log = TraceOf([&] { start(info); });
  EXPECT_EQ(TagCount(log, "MBe"), 3u);
  const jCross* a = state().GetCross(0);
  EXPECT_EQ(a->turnAngle, -45);
  EXPECT_EQ(a->distToEnd, 450);
  EXPECT_EQ(a->edgeLength, 0);
  EXPECT_EQ(a->timeToEnd, 0);
  const jCross* b = state().GetCross(1);
  EXPECT_EQ(b->turnAngle, 32767);
  EXPECT_EQ(b->distToEnd, 2147483647);
  EXPECT_EQ(b->listCounts, 1 | 1 << 4);
  EXPECT_EQ(b->enterable[0], 31);
  EXPECT_EQ(b->closed[0], -32768);
  EXPECT_EQ(state().GetCross(2)->turnAngle, 12);
  // An unset last angle leaves the closing record at 0.
  edges[2].turn.angle.value = -1e10;
  start(info);
  EXPECT_EQ(state().GetCross(2)->turnAngle, 0);
}

TEST_F(Messager, ABranchListKeepsFifteenEntriesSoItsCountStaysTrue) {
  vx_shared_ptr<CRsInfoData> info = makePiece({100, 100}, {});
  vx_vector<CRsEdgeInfo>& edges = const_cast<vx_vector<CRsEdgeInfo>&>(info.GetRef()->Edges());
  for (int i = 0; i < 17; ++i) {
    CRsEdgeAttr b;
    b.turn_angle.value = i;
    b.enterable = 1;
    edges[0].branches.push_back(b);
  }
  for (int i = 0; i < 3; ++i) {
    CRsEdgeAttr b;
    b.turn_angle.value = -i;
    b.enterable = 0;
    edges[0].branches.push_back(b);
  }
  start(info);
  const jCross* c = state().GetCross(0);
  EXPECT_EQ(c->listCounts & 15, 15);
  EXPECT_EQ(c->listCounts >> 4, 3);
  EXPECT_EQ(c->enterable[14], 14);
  EXPECT_EQ(c->enterable[15], 0);  // the spare slot stays empty
}

TEST_F(Messager, ManoeuvreCodesFollowTheTurnRecord) {
  struct Case {
    uint32_t kind;
    bool left, announce;
    uint32_t finishKind;
    int16_t code;
  } cases[] = {
      {c_rs_none, false, true, 0, 0},    {c_rs_center, false, true, 0, 0},  {c_rs_special, true, true, 0, 0},
      {c_rs_turn, true, true, 0, 3},     {c_rs_turn, false, true, 0, 4},    {c_rs_sharp, true, true, 0, 3},
      {c_rs_entry, false, true, 0, 4},   {c_rs_keep, true, true, 0, 5},     {c_rs_keep, false, true, 0, 6},
      {c_rs_keep_other, true, true, 0, 6}, {c_rs_keep_other, false, true, 0, 5}, {c_rs_uturn, false, true, 0, 7},
      {c_rs_uturn_asap, true, true, 0, 7}, {c_rs_circle, false, true, 0, 8}, {c_rs_finish, false, true, 0, 1},
      {c_rs_finish, false, true, 1, 10}, {c_rs_finish, false, true, 2, 0},  {c_rs_turn, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    start(makePiece({100}, {}, c.finishKind));
    CRsEdgeTurn t;
    t.kind = c.kind;
    t.left = c.left;
    t.announce = c.announce;
    EXPECT_EQ(messager.CrossCode(t), c.code) << c.kind << " " << c.left << " " << c.finishKind;
  }
}

TEST_F(Messager, TheNextManoeuvreIsSeenFromAnyRouteEdge) {
  start(makePiece({100, 150, 100, 100}, {{2, c_rs_keep, true}}));
  CRouMessager::StreetName name;
  int16_t code = 9;
  vx_unit::c_dist d;
  unsigned index = 77;
  EXPECT_EQ(messager.get_next_maneuver_info(0, &index, false, name, code, d), 1);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(d.value, 350);
  EXPECT_EQ(std::u16string(name), u"S0");
  EXPECT_EQ(messager.get_next_maneuver_info(0, nullptr, true, name, code, d), 1);
  EXPECT_EQ(d.value, 250);
  // From the end of the manoeuvre's own edge the distance is 0, never less.
  EXPECT_EQ(messager.get_next_maneuver_info(2, &index, true, name, code, d), 1);
  EXPECT_EQ(d.value, 0);
  // A distance never measured (no map converter) stays unset from the
  // edge's end too, rather than reading as a manoeuvre right there.
  const_cast<CRsEdgeInfo&>(route.GetRef()->Edges()[0]).dist_to_maneuver = vx_unit::c_dist();
  EXPECT_EQ(messager.get_next_maneuver_info(0, &index, true, name, code, d), 1);
  EXPECT_EQ(d.value, -1e10);
  EXPECT_EQ(index, 2u);
  // No such edge: 0, and every output cleared.
  EXPECT_EQ(messager.get_next_maneuver_info(4, &index, false, name, code, d), 0);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d.value, -1e10);
  // A name index outside the table.
  const_cast<CRsEdgeInfo&>(route.GetRef()->Edges()[1]).attr.name_index = 9;
  std::string log = TraceOf([&] { EXPECT_EQ(messager.get_next_maneuver_info(1, &index, false, name, code, d), 1); });
  EXPECT_EQ(TagCount(log, "VIn"), 1u);
  EXPECT_EQ(name[0], 0);
}

TEST_F(Messager, APositionFillsTheStateOnTheRoute) {
  summary[5] = 2000;
  summary[6] = 100;
  start(makePiece({100, 200, 100}, {{1, c_rs_turn, false}, {2, c_rs_finish, false}}));
  EXPECT_EQ(state().MapIndex(), 4u);
  EXPECT_EQ(state().GraphLevel(), 0u);
  EXPECT_EQ(state().GetDistances()[3], 5000);
  at(0, 30);
  EXPECT_EQ(street(), u"S0");
  EXPECT_EQ(state().CrossType(), 4);
  EXPECT_EQ(state().CurEdgeCross(), 0u);
  EXPECT_EQ(state().CurCrossTurn(), 1u);
  // 70 m left on this edge, 200 to the turn; 370 m and 37 s to the piece's end.
  EXPECT_DOUBLE_EQ(state().DistToTurnMet(), 270);
  EXPECT_DOUBLE_EQ(state().GetDistances()[1], 370);
  EXPECT_DOUBLE_EQ(state().GetDistances()[2], 37);
  EXPECT_DOUBLE_EQ(state().DistToFinishMet(), 370 + 5000 + 2000);
  EXPECT_DOUBLE_EQ(state().GetDistances()[0], 0);
  EXPECT_EQ(state().GeometryEdgeIndex(), 0u);
  EXPECT_EQ(state().GeometryPointIndex(), 0u);
  EXPECT_DOUBLE_EQ(state().GeometryPointFraction(), 0.6);
  EXPECT_EQ(state().GeometryPart(), 2);
  CRouteCarPos on;
  EXPECT_TRUE(state().OnRoutePos(on));
  EXPECT_EQ(on.course, 90);  // the edge's direction, not the car's
  EXPECT_EQ(on.speed, 36);

  // The same edge again: distances move on, names and codes stay.
  const_cast<CRsInfoData*>(route.GetRef())->Piece().streetNames[0] = u"Renamed";
  at(0, 80);
  EXPECT_EQ(street(), u"S0");
  EXPECT_DOUBLE_EQ(state().DistToTurnMet(), 220);
  EXPECT_EQ(state().GeometryPointIndex(), 1u);
  // The last edge: the straight way to the polyline's end.
  at(2, 40);
  EXPECT_DOUBLE_EQ(state().GetDistances()[1], 60);
  EXPECT_EQ(state().CrossType(), 1);
}

TEST_F(Messager, AnUnmatchedPositionCarriesTheRawCarAndNoManoeuvre) {
  start(makePiece({100, 200, 100}, {{1, c_rs_turn, false}}));
  at(0, 30, 36, 1000, false);
  CRouteCarPos on;
  EXPECT_TRUE(state().OnRoutePos(on));
  EXPECT_EQ(on.course, 91);
  EXPECT_EQ(on.point.lat, car.lat);
  EXPECT_EQ(state().GeometryEdgeIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(state().CrossType(), 0);
  EXPECT_EQ(street(), u"");
  EXPECT_EQ(state().CurCrossTurn(), 0xFFFFu);
  EXPECT_EQ(state().DistToTurnMet(), -1);
  EXPECT_TRUE(voice.prompts.empty());
}

// Off the route neither manoeuvre is known: the one after the next must go
// with the next one, or the panels and the junction view would show it.
TEST_F(Messager, LeavingTheRouteForgetsBothManoeuvres) {
  start(makePiece({100, 200, 100, 100}, {{1, c_rs_turn, false}, {2, c_rs_turn, true}}));
  at(0, 30);
  ASSERT_EQ(state().CurCrossTurn2(), 2u);
  ASSERT_EQ(state().CrossType2(), 3);
  CPointOnEdgeInfoEx poe;
  CRouteCarPos pos;
  pos.point = car;
  pos.speed = 36;
  messager.SetRoutePosition(pos, tick += 1000, car, poe, 999, nullptr, true, false, true);
  EXPECT_EQ(state().CurCrossTurn(), 0xFFFFu);
  EXPECT_EQ(state().CurCrossTurn2(), 0xFFFFu);
  EXPECT_EQ(state().CrossType2(), 0);
  EXPECT_EQ(state().DistToTurn2Met(), -1);
  vxchar next[8] = {u'x'};
  EXPECT_EQ(state().NextStreetName(next, 8), 0u);
  EXPECT_EQ(next[0], 0);
}

TEST_F(Messager, TheFirstEdgeIsMeasuredFromTheRouteStart) {
  vx_shared_ptr<CRsInfoData> info = makePiece({100, 100}, {});
  info.GetRef()->Piece().start.segment = 0;
  info.GetRef()->Piece().start.fraction = 0.4;  // 20 m into the first edge
  start(info);
  struct Case {
    double along, fraction;
    uint32_t point;
  } cases[] = {{20, 0, 0}, {35, 0.5, 0}, {50, 0, 1}, {60, 0.2, 1}};
  for (const Case& c : cases) {
    at(0, c.along);
    EXPECT_EQ(state().GeometryPointIndex(), c.point) << c.along;
    EXPECT_NEAR(state().GeometryPointFraction(), c.fraction, 1e-12) << c.along;
  }
  // Other edges count from their first point in the route polyline.
  at(1, 75);
  EXPECT_EQ(state().GeometryPointIndex(), 3u);
  EXPECT_NEAR(state().GeometryPointFraction(), 0.5, 1e-12);
}

TEST_F(Messager, AManoeuvreCloseBehindTheNextIsHandedOverAsAPair) {
  struct Case {
    double between;
    bool pair;
  } cases[] = {{180, true}, {250, false}};
  int32_t id = 100;
  for (const Case& c : cases) {
    vx_shared_ptr<CRsInfoData> info =
        makePiece({100, 300, c.between, 100}, {{1, c_rs_turn, false}, {2, c_rs_turn, true}}, 0, id += 10);
    const_cast<CRsEdgeInfo&>(info.GetRef()->Edges()[1]).turn.soon_next = 1;
    voice.prompts.clear();
    tick += 10000;
    start(info);
    at(0, 10);  // 390 m before the right turn: "in0300" is its stage
    at(1, 80);
    ASSERT_EQ(voice.prompts.size(), 1u) << c.between;
    std::vector<std::string> expected = {"in0300", "turnright"};
    if (c.pair) expected.insert(expected.end(), {"then", "in0200", "turnleft"});
    EXPECT_EQ(voice.prompts[0], expected) << c.between;
    EXPECT_EQ(state().DistToTurn2Met(), c.between);
  }
}

TEST_F(Messager, PromptsStayQuietAfterALongPauseUntilTheCarMoves) {
  start(makePiece({100, 300, 100}, {{1, c_rs_turn, false}}));
  at(0, 10, 3);  // the very first position: quiet until faster than 4 km/h
  at(1, 70, 3);  // 230 m before the turn, "in0200" would be due
  EXPECT_FALSE(messager.Speaking());
  EXPECT_TRUE(voice.prompts.empty());
  at(1, 80, 10);
  EXPECT_TRUE(messager.Speaking());
  EXPECT_EQ(voice.prompts.size(), 1u);
  // Eleven minutes without a position, then 3 km/h: silent again.
  at(1, 240, 3, 11 * 60 * 1000);
  EXPECT_FALSE(messager.Speaking());
  EXPECT_EQ(voice.prompts.size(), 1u);
  at(1, 250, 10);
  EXPECT_EQ(voice.prompts.size(), 2u);  // the final prompt
  // The tick counter wrapping is no pause.
  tick = 0xFFFFF000u;
  at(1, 260, 10, 0);
  tick = 0x800u - 1000;
  at(1, 265, 3);
  EXPECT_TRUE(messager.Speaking());
}

TEST_F(Messager, AnEdgeDrivenAgainstItsDirectionIsCountedFromItsOtherEnd) {
  start(makePiece({100, 100}, {{1, c_rs_turn, true}}, 0, -202));
  // 30 m into the first route edge is 70 m from its stored first point, on
  // its second stored segment.
  CPointOnEdgeInfoEx poe;
  poe.edgeLength = 100;
  poe.along = 70;
  poe.segments = 2;
  poe.segIndex = 1;
  poe.fraction = 0.4;
  poe.point = {30, 0};
  poe.direction = -90;  // the stored direction, west
  CRouteCarPos pos;
  pos.point = car;
  pos.speed = 36;
  messager.SetRoutePosition(pos, tick += 1000, car, poe, -202, nullptr, true, true, true);
  EXPECT_EQ(poe.direction, 90);  // turned round in place
  EXPECT_EQ(state().GeometryPointIndex(), 0u);
  EXPECT_NEAR(state().GeometryPointFraction(), 0.6, 1e-12);
  EXPECT_DOUBLE_EQ(state().DistToTurnMet(), 70 + 100);
  CRouteCarPos on;
  EXPECT_TRUE(state().OnRoutePos(on));
  EXPECT_EQ(on.course, 90);
}

// A projection that could not tell the edge's direction (a degenerate
// segment) must not come out as due north once turned round.
TEST_F(Messager, AnUnknownEdgeDirectionStaysUnknownWhenDrivenAgainst) {
  for (const int edge : {202, -202}) {
    start(makePiece({100, 100}, {{1, c_rs_turn, true}}, 0, edge));
    CPointOnEdgeInfoEx poe = onEdge(*route.GetRef(), 0, 30);
    poe.direction = -1e10;
    CRouteCarPos pos;
    pos.point = car;
    pos.speed = 36;
    messager.SetRoutePosition(pos, tick += 1000, car, poe, edge, nullptr, true, true, true);
    EXPECT_EQ(poe.direction, -1e10) << edge;
    CRouteCarPos on;
    EXPECT_TRUE(state().OnRoutePos(on));
    EXPECT_EQ(on.course, -1e10) << edge;
  }
}

// A fix that could not be matched clears the position; the next one on the
// same edge must bring its street, manoeuvre and distances back, not leave
// the rest of the edge without guidance.
TEST_F(Messager, AfterAnUnmatchedFixTheSameEdgeGetsItsGuidanceBack) {
  start(makePiece({100, 200}, {{0, c_rs_turn, true}}));
  at(0, 60);
  ASSERT_EQ(voice.prompts.size(), 1u);  // the final prompt, 40 m ahead
  messager.ClearRoutePos();
  at(0, 70);
  EXPECT_EQ(street(), u"S0");
  EXPECT_EQ(state().CrossType(), 3);
  EXPECT_EQ(state().CurCrossTurn(), 0u);
  EXPECT_DOUBLE_EQ(state().DistToTurnMet(), 30);
  // The same manoeuvre: it is not announced again.
  at(0, 80);
  EXPECT_EQ(voice.prompts.size(), 1u);
}

// The side of the road the country drives on belongs to the route, not to
// the car's position: a fix that cannot be matched does not change it.
TEST_F(Messager, ClearingThePositionKeepsTheTrafficSide) {
  vx_shared_ptr<CRsInfoData> info = makePiece({100, 200}, {{0, c_rs_turn, true}});
  info.GetRef()->Piece().leftTraffic = 1;
  start(info);
  at(0, 30);
  ASSERT_TRUE(state().IsLeftTraffic());
  messager.ClearRoutePos();
  EXPECT_TRUE(state().IsLeftTraffic());
  messager.ClearRouteInfo();
  EXPECT_FALSE(state().IsLeftTraffic());
}

TEST_F(Messager, ClearingThePositionKeepsTheSummary) {
  start(makePiece({100, 200}, {{1, c_rs_turn, false}}));
  at(0, 30);
  messager.ClearRoutePos();
  CRouteCarPos pos;
  EXPECT_FALSE(state().CarPos(pos));
  EXPECT_EQ(state().CrossType(), 0);
  EXPECT_EQ(state().GetDistances()[3], 5000);
  EXPECT_DOUBLE_EQ(state().GetDistances()[1], 270);
  messager.ClearRouteInfo();
  EXPECT_EQ(state().GetDistances()[3], 0);
}

}  // namespace
