// The route's lane source: the direction of a road by its angle and of the
// route by its turn, the lanes by way type, each side's lanes, skipped
// crossings, and the packs built, moved on and ended. Expected values from
// the direction tables by hand.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "guidance/lanes/lane_processor.h"
#include "guidance/lanes/lane_route_source.h"
#include "guidance/lanes/lane_state.h"
#include "routing/index/way_types.h"

namespace {

using vxtest::LaneState;
using M = jRgNdxCacheMarkerType;

// Walks the source from start to stop. The stop matters: Init is refused while an enumeration is
// open, so a test could not move the source on afterwards. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value.
std::vector<TrLaneSignPack> Enumerate(TrLaneSrcRouteImpl& source) {
  std::vector<TrLaneSignPack> out;
  EXPECT_TRUE(source.StartSignEnum());
  TrLaneSignPack p;
  while (source.GetNextSign(p)) out.push_back(p);
  EXPECT_TRUE(source.StopSignEnum());
  return out;
}

std::vector<std::pair<uint32_t, uint32_t>> Lanes(const TrLaneSignPack& p) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const TrLaneSign& s : p.signs) out.push_back({s.bits, s.second});
  return out;
}

// Negative angles lead left, positive ones right, and a boundary belongs to the sharper direction:
// 22.4 is still straight on (512), 22.5 already keep right (256). An angle that is no number gives
// 1, no direction.
TEST(LaneDirections, ByAngleAtTheBoundaries) {
  const struct {
    double angle;
    uint32_t sign;
  } cases[] = {{0, 512},      {22.4, 512},   {-22.4, 512},  {22.5, 256},    {-22.5, 16},  {30, 256},
               {-30, 16},     {67.5, 128},   {-67.5, 8},    {90, 128},      {-90, 8},     {112.5, 64},
               {-112.5, 4},   {157.5, 32},   {-157.5, 2},   {180, 32},      {-180, 2},    {NAN, 1}};
  for (const auto& c : cases) EXPECT_EQ(TrLaneSrcRouteImpl::SignByAngle(c.angle), c.sign) << c.angle;
}

// The roundabout is the one kind here whose side comes from the traffic and not from the turn's
// flag: with the flag set and right-hand traffic it gives 128, with the flag clear and left-hand
// traffic 8. Kinds without a side give 512, and no turn at all gives 1.
TEST(LaneDirections, ByTurnKindAndSide) {
  const struct {
    uint32_t kind;
    bool flag, leftTraffic;
    uint32_t sign;
  } cases[] = {{c_rs_turn, true, false, 8},         {c_rs_turn, false, false, 128},
               {c_rs_sharp, true, false, 4},        {c_rs_sharp, false, false, 64},
               {c_rs_keep, true, false, 16},        {c_rs_keep, false, false, 256},
               {c_rs_keep_other, true, false, 256}, {c_rs_keep_other, false, false, 16},
               {c_rs_uturn, true, false, 2},        {c_rs_uturn, false, false, 32},
               {c_rs_circle, true, false, 128},     {c_rs_circle, false, true, 8},
               {c_rs_center, true, false, 512},     {c_rs_uturn_asap, false, false, 512},
               {c_rs_finish, false, false, 512},    {c_rs_none, false, false, 512}};
  for (const auto& c : cases) {
    CRsEdgeTurn t;
    t.kind = c.kind;
    t.left = c.flag;
    EXPECT_EQ(TrafficLaneProcImpl::SignByTurn(&t, c.leftTraffic), c.sign) << c.kind << " " << c.flag;
  }
  EXPECT_EQ(TrafficLaneProcImpl::SignByTurn(nullptr, false), 1u);
}

// The way type is the index into this table, so type 3 has two lanes and type 16 four. 19 is the
// first value past its end; from there on one lane is assumed.
TEST(LaneDirections, LanesByWayType) {
  const unsigned lanes[] = {1, 3, 3, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 4, 2, 4};
  for (uint32_t t = 0; t < 19; ++t) EXPECT_EQ(TrLaneSrcRouteImpl::GetNumLaneByRoadType(t), lanes[t]) << t;
  EXPECT_EQ(TrLaneSrcRouteImpl::GetNumLaneByRoadType(19), 1u);
  EXPECT_EQ(TrLaneSrcRouteImpl::GetNumLaneByRoadType(0xFFFFFFFF), 1u);
}

// A lane on the left drops the right-hand directions, and the other way round, as long as a
// direction remains. If none would, it takes all but the far side's U-turn: 0xA1 is 128 + 32 + 1
// and becomes 0x81. If that is empty too, as for 33, the bits stay whole.
TEST(LaneDirections, EachSideKeepsItsOwnOrFallsBack) {
  const struct {
    bool left;
    uint32_t all, lane;
  } cases[] = {
      {true, 0x281, 0x201},  // straight and right: the left lane goes straight
      {false, 0x281, 0x281},
      {true, 0x181, 0x181},  // right and keep right only: the left lane takes all
      {true, 0xA1, 0x81},    // right and U-turn right: all without the U-turn
      {true, 33, 33},        // only the U-turn right: kept
      {false, 0x0B, 0x09},   // left and U-turn left: all without the U-turn
      {false, 3, 3},
      {false, 0x209, 0x201},
      {true, 0x219, 0x219},
  };
  for (const auto& c : cases) {
    TrLaneSign lane{c.all, 0};
    uint32_t all = c.all;
    if (c.left)
      TrLaneSrcRouteImpl::SetLeftTraffic(lane, all);
    else
      TrLaneSrcRouteImpl::SetRightTraffic(lane, all);
    EXPECT_EQ(lane.bits, c.lane) << std::hex << c.all << " left " << c.left;
    EXPECT_EQ(all, c.all);
  }
}

// One branch of another kind is enough to keep the crossing, even beside a parking. A crossing
// without branches is skipped, while a null one is not.
TEST(LaneDirections, SkippedCrossings) {
  EXPECT_FALSE(TrLaneSrcRouteImpl::IsSkipTurn(nullptr));
  const struct {
    std::vector<uint32_t> markers;
    bool skipped;
  } cases[] = {{{}, true},
               {{M::c_parking}, true},
               {{M::c_sideway, M::c_fuel_station, M::c_parking}, true},
               {{M::c_parking, M::c_none}, false},
               {{M::c_near_parking}, false},
               {{M::c_yard}, false}};
  for (const auto& c : cases) {
    CRsEdgeInfo e;
    for (uint32_t m : c.markers) {
      CRsEdgeAttr b;
      b.marker = m;
      e.branches.push_back(b);
    }
    EXPECT_EQ(TrLaneSrcRouteImpl::IsSkipTurn(&e), c.skipped) << c.markers.size();
  }
}

// The crossings' packs as the table of each crossing's lanes.
struct PackCase {
  const char* name;
  uint32_t wayType, kind;
  bool left;
  std::vector<vxtest::Road> roads;
  std::vector<std::pair<uint32_t, uint32_t>> lanes;
};

// The turn's own direction joins those of the roads that can be entered, and the lanes share them
// out by side. With way type 16 and roads at 0 and 90 all directions are 0x281: the left three of
// four lanes keep 0x201, the last has right as well and gets the preference 128. A single lane
// takes everything, 512 + 128 + 8 + 1 = 0x289.
TEST(LaneRouteSource, LanesOfOneCrossing) {
  const PackCase cases[] = {
      {"four lanes turning right", 16, c_rs_turn, false, {{0}, {90}},
       {{0x201, 0}, {0x201, 0}, {0x201, 0}, {0x281, 128}}},
      {"one lane takes every direction", 0, c_rs_turn, true, {{0}, {90}}, {{0x289, 8}}},
      {"a branch that cannot be entered adds nothing", 0, c_rs_turn, true, {{0, false}, {90}}, {{0x89, 8}}},
      {"sharp left becomes left", 3, c_rs_sharp, true, {{0}}, {{0x209, 8}, {0x201, 0}}},
      {"keep right becomes right", 3, c_rs_keep, false, {{-90}}, {{0x09, 0}, {0x81, 128}}},
      {"U-turn left dropped beside left", 0, c_rs_uturn, true, {{-90}, {0}}, {{0x209, 8}}},
      {"three lanes without straight on", 1, c_rs_turn, true, {{90}}, {{0x09, 8}, {0x81, 0}, {0x81, 0}}},
  };
  for (const PackCase& c : cases) {
    LaneState state;
    state.Add(7, 250, c.wayType, c.kind, c.left, c.roads);
    TrLaneSrcRouteImpl source;
    ASSERT_TRUE(source.Init(&state)) << c.name;
    const std::vector<TrLaneSignPack> packs = Enumerate(source);
    ASSERT_EQ(packs.size(), 1u) << c.name;
    EXPECT_EQ(packs[0].type, TrLaneSignPack::TypeRoute);
    EXPECT_DOUBLE_EQ(packs[0].distance, 250);
    // 1000 is outside the range of latitude and longitude, so it cannot be taken for a real place.
    EXPECT_EQ(packs[0].latitude, 1000.0);
    EXPECT_EQ(packs[0].longitude, 1000.0);
    EXPECT_EQ(Lanes(packs[0]), c.lanes) << c.name;
  }
}

// Of the crossings at 100 to 700 m, the one at 200 has just a parking. It takes none of the four
// places, so the list reaches 500 instead of stopping at 400.
TEST(LaneRouteSource, SkippedCrossingsAreNotCounted) {
  LaneState state;
  for (int i = 0; i < 7; ++i)
    state.Add(100 + i, 100.0 * (i + 1), 0, c_rs_turn, false,
              {i == 1 ? vxtest::Road{90, true, M::c_parking} : vxtest::Road{90}});
  TrLaneSrcRouteImpl source;
  ASSERT_TRUE(source.Init(&state));
  std::vector<double> at;
  for (const TrLaneSignPack& p : Enumerate(source)) at.push_back(p.distance);
  EXPECT_EQ(at, (std::vector<double>{100, 300, 400, 500}));
}

TEST(LaneRouteSource, InitAgainOnlyMovesThePacksOn) {
  LaneState state;
  state.Add(1, 120, 3, c_rs_turn, false, {{0}});
  state.Add(2, 400, 0, c_rs_keep, true, {{0}});
  TrLaneSrcRouteImpl source;
  ASSERT_TRUE(source.Init(&state));
  const std::vector<TrLaneSignPack> before = Enumerate(source);
  // The same crossings ahead with other roads: only the distances change.
  state.edges[0].branches[0].signed_turn_angle = vx_unit::c_angle(90);
  state.Drive(45.5);
  ASSERT_TRUE(source.Init(&state));
  const std::vector<TrLaneSignPack> after = Enumerate(source);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_DOUBLE_EQ(after[0].distance, 74.5);
  EXPECT_DOUBLE_EQ(after[1].distance, 354.5);
  EXPECT_EQ(Lanes(after[0]), Lanes(before[0]));
  // The first crossing passed: the packs are made again from the next.
  state.current = 1;
  // 45.5 + 100 = 145.5 m driven in all, which leaves 400 - 145.5 = 254.5 to the second crossing.
  state.Drive(100);
  ASSERT_TRUE(source.Init(&state));
  const std::vector<TrLaneSignPack> next = Enumerate(source);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_DOUBLE_EQ(next[0].distance, 254.5);
}

// The crossing with the bad angle is not passed over: the list stops there, so the sound crossing
// at 300 is not given either, while the pack already made for 100 stays.
TEST(LaneRouteSource, AnUnusableAngleEndsThePacks) {
  for (double bad : {DBL_MAX, 1080.5, -1e10}) {
    LaneState state;
    state.Add(1, 100, 0, c_rs_turn, false, {{0}});
    state.Add(2, 200, 0, c_rs_turn, false, {{0}, {bad}});
    state.Add(3, 300, 0, c_rs_turn, false, {{0}});
    TrLaneSrcRouteImpl source;
    ASSERT_TRUE(source.Init(&state));
    const std::vector<TrLaneSignPack> packs = Enumerate(source);
    ASSERT_EQ(packs.size(), 1u) << bad;
    EXPECT_DOUBLE_EQ(packs[0].distance, 100);
  }
}

// The last crossing passed, nothing but the finish ahead: no pack is left
// whose distance would go on falling below zero.
TEST(LaneRouteSource, ThePassedLastCrossingLeavesNoPack) {
  LaneState state;
  state.Add(1, 80, 0, c_rs_turn, false, {{0}});
  state.Add(2, 300, 0, c_rs_finish, false, {});
  TrLaneSrcRouteImpl source;
  ASSERT_TRUE(source.Init(&state));
  ASSERT_EQ(Enumerate(source).size(), 1u);
  state.current = 1;
  // 80 - 120 would put the old pack at -40. Init still succeeds; having no packs is a valid result
  // and not a failure.
  state.Drive(120);
  ASSERT_TRUE(source.Init(&state));
  EXPECT_TRUE(Enumerate(source).empty());
}

TEST(LaneRouteSource, RefusedWhileEnumeratingOrWithoutAState) {
  LaneState state;
  state.Add(1, 80, 0, c_rs_turn, false, {{0}});
  TrLaneSrcRouteImpl source;
  EXPECT_FALSE(source.Init(nullptr));
  ASSERT_TRUE(source.Init(&state));
  ASSERT_TRUE(source.StartSignEnum());
  // The refused Init leaves the packs untouched, so the next one still reads 80 and not 70. Once
  // the enumeration is stopped, GetNextSign gives nothing and Init is accepted again.
  state.Drive(10);
  EXPECT_FALSE(source.Init(&state));
  TrLaneSignPack p;
  ASSERT_TRUE(source.GetNextSign(p));
  EXPECT_DOUBLE_EQ(p.distance, 80);
  EXPECT_FALSE(source.GetNextSign(p));
  source.StopSignEnum();
  EXPECT_FALSE(source.GetNextSign(p));
  EXPECT_TRUE(source.Init(&state));
}

}  // namespace
