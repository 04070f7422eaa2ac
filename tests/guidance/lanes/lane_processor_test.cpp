// The lane processor: packs of several sources merged by crossing, the
// route's direction marked on the lanes (or the nearest one leading to it),
// the preferred lanes narrowed towards the next crossing's, the sources
// guarded while they are walked. Expected values from the direction tables
// by hand.
#include <gtest/gtest.h>

#include <vector>

#include "guidance/lanes/lane_processor.h"
#include "guidance/lanes/lane_route_source.h"
#include "guidance/lanes/lane_state.h"
#include "mapview/navi/navi_neighbours.h"

namespace {

using vxtest::LaneState;
using Lanes = std::vector<std::pair<uint32_t, uint32_t>>;

// Each lane is a pair: the bits of the directions it allows, then its preferred direction, or 0
// for none. Bit 0 often stands beside the directions, so 0x281 is 512 (straight on) + 128 (right)
// + 1.
TrLaneSignPack Pack(int32_t type, double distance, const Lanes& lanes) {
  TrLaneSignPack p;
  p.type = type;
  p.distance = distance;
  for (const auto& l : lanes) p.signs.push_back(TrLaneSign{l.first, l.second});
  return p;
}

Lanes LanesOf(const TrLaneSignPack& p) {
  Lanes out;
  for (const TrLaneSign& s : p.signs) out.push_back({s.bits, s.second});
  return out;
}

// Hands out its packs in order.
struct ListSource : ITrLaneSrc {
  std::vector<TrLaneSignPack> packs;
  size_t next = 0;
  bool StartSignEnum() override {
    next = 0;
    return true;
  }
  bool GetNextSign(TrLaneSignPack& p) override {
    if (next >= packs.size()) return false;
    p = packs[next++];
    return true;
  }
  bool StopSignEnum() override { return true; }
};

constexpr int32_t kRoute = TrLaneSignPack::TypeRoute, kPoi = TrLaneSignPack::TypePOI;

// Bit 0 does not count as a direction: 2 and 3 both hold a single one. 0x11 + 8 is 16 + 8 + 1, two
// directions, and 1024 lies above 512, the highest, so neither is single.
TEST(LaneProcessor, SingleSigns) {
  for (uint32_t d : {2u, 3u, 4u, 5u, 8u, 9u, 16u, 17u, 32u, 33u, 64u, 65u, 128u, 129u, 256u, 257u, 512u, 513u})
    EXPECT_TRUE(TrafficLaneProcImpl::IsSingleSign(d)) << d;
  for (uint32_t d : {0u, 1u, 6u, 7u, 0x11u + 8u, 0x201u | 0x80u, 1024u, 1025u})
    EXPECT_FALSE(TrafficLaneProcImpl::IsSingleSign(d)) << d;
  EXPECT_TRUE(TrafficLaneProcImpl::IsNoneSign(0));
  EXPECT_TRUE(TrafficLaneProcImpl::IsNoneSign(1));
  EXPECT_FALSE(TrafficLaneProcImpl::IsNoneSign(2));
}

TEST(LaneProcessor, PacksOfOneCrossingMergeAndTheGreaterTypeWins) {
  const Lanes route{{0x201, 512}, {0x281, 512}}, poi{{0x11, 16}, {0x201, 512}, {0x281, 128}};
  // The result is the same in both orders of adding, so the type decides and not the source's
  // place. The packs at 100 and 120 are 20 m apart and count as one crossing; the winner brings
  // its own distance too, hence 120 and not the nearer 100.
  for (bool poiFirst : {false, true}) {
    ListSource a, b;
    a.packs = {Pack(kRoute, 100, route), Pack(kRoute, 400, route)};
    b.packs = {Pack(kPoi, 120, poi)};
    TrafficLaneProcImpl proc;
    proc.AddTrLaneSrc(poiFirst ? &b : &a);
    proc.AddTrLaneSrc(poiFirst ? &a : &b);
    TrLaneSignPack out;
    ASSERT_TRUE(proc.GenerateActualSigns(out, nullptr));
    EXPECT_EQ(out.type, kPoi) << poiFirst;
    EXPECT_DOUBLE_EQ(out.distance, 120);
    EXPECT_EQ(LanesOf(out), poi);
  }
}

TEST(LaneProcessor, PacksFartherApartStayInDistanceOrder) {
  ListSource a, b;
  // The 500 m pack comes before the 90 m one, so a source need not be sorted. 90 and 140 are 50 m
  // apart, too far to merge, and the nearer is given.
  a.packs = {Pack(kRoute, 500, {{512, 512}}), Pack(kRoute, 90, {{128, 128}})};
  b.packs = {Pack(kRoute, 140, {{8, 8}})};
  TrafficLaneProcImpl proc;
  proc.AddTrLaneSrc(&a);
  proc.AddTrLaneSrc(nullptr);
  proc.AddTrLaneSrc(&b);
  TrLaneSignPack out;
  ASSERT_TRUE(proc.GenerateActualSigns(out, nullptr));
  EXPECT_DOUBLE_EQ(out.distance, 90);
  EXPECT_TRUE(proc.RemoveTrLaneSrc(&a));
  EXPECT_FALSE(proc.RemoveTrLaneSrc(&a));
  ASSERT_TRUE(proc.GenerateActualSigns(out, nullptr));
  EXPECT_DOUBLE_EQ(out.distance, 140);
}

TEST(LaneProcessor, RoutePacksBetweenPoiPacksGo) {
  ListSource a;
  a.packs = {Pack(kRoute, 50, {{512, 512}}), Pack(kPoi, 200, {{8, 8}}), Pack(kRoute, 300, {{512, 0}}),
             Pack(kPoi, 900, {{128, 0}}), Pack(kRoute, 1200, {{512, 0}})};
  TrafficLaneProcImpl proc;
  proc.AddTrLaneSrc(&a);
  TrLaneSignPack out;
  ASSERT_TRUE(proc.GenerateActualSigns(out, nullptr));
  EXPECT_DOUBLE_EQ(out.distance, 50);
  // The accepted types are put to the nearest pack: the route pack at 50 is refused and the answer
  // is false, though a POI pack stands at 200. Once the first pack is erased, that POI pack is the
  // nearest and passes.
  proc.SetAcceptedTypes({uint32_t(kPoi)});
  EXPECT_FALSE(proc.GenerateActualSigns(out, nullptr));
  a.packs.erase(a.packs.begin());
  EXPECT_TRUE(proc.GenerateActualSigns(out, nullptr));
}

// The route's direction on the lanes of one crossing without preferences.
struct PreferCase {
  const char* name;
  uint32_t kind;
  bool left;
  Lanes lanes;   // directions only
  Lanes result;  // with the preferred directions
};

// Where no lane has the turn's own direction, a neighbouring one stands in: sharp right is 64,
// which 0x201 and 0x81 both lack, so the second lane gets 128. When the lanes show a single sign,
// as two lanes of 0x11 do, their whole bits become the preference, 0x11 and not 16.
TEST(LaneProcessor, PreferredLanesByTheRoutesTurn) {
  const PreferCase cases[] = {
      {"right: the third lane", c_rs_turn, false, {{0x211, 0}, {0x201, 0}, {0x281, 0}},
       {{0x211, 0}, {0x201, 0}, {0x281, 128}}},
      {"straight on: all keep left, a single sign", c_rs_center, false, {{0x11, 0}, {0x11, 0}},
       {{0x11, 0x11}, {0x11, 0x11}}},
      {"left where only keep left leads", c_rs_turn, true, {{0x11, 0}, {0x201, 0}}, {{0x11, 16}, {0x201, 0}}},
      {"sharp right where only right leads", c_rs_sharp, false, {{0x201, 0}, {0x81, 0}}, {{0x201, 0}, {0x81, 128}}},
      {"keep right onto straight on", c_rs_keep, false, {{0x09, 0}, {0x201, 0}}, {{0x09, 0}, {0x201, 512}}},
      {"straight on where the lanes keep right", c_rs_center, false, {{0x09, 0}, {0x101, 0}},
       {{0x09, 0}, {0x101, 256}}},
      {"U-turn left onto left", c_rs_uturn, true, {{0x09, 0}, {0x201, 0}}, {{0x09, 8}, {0x201, 0}}},
  };
  for (const PreferCase& c : cases) {
    LaneState state;
    state.Add(1, 200, 0, c.kind, c.left, {});
    ListSource a;
    a.packs = {Pack(kRoute, 210, c.lanes)};
    TrafficLaneProcImpl proc;
    proc.AddTrLaneSrc(&a);
    TrLaneSignPack out;
    ASSERT_TRUE(proc.GenerateActualSigns(out, &state)) << c.name;
    EXPECT_EQ(LanesOf(out), c.result) << c.name;
  }
}

// Straight on by itself would prefer 512 on both lanes. The crossing at 215 turns right, so 128 is
// looked for instead, and of the two lanes just 0x281 has it. The left turn at 100 is too far back
// to count, or the first lane would show 8.
TEST(LaneProcessor, StraightOnTakesANeighbouringCrossingsTurn) {
  LaneState state;
  state.Add(1, 100, 0, c_rs_turn, true, {});
  state.Add(2, 200, 0, c_rs_center, false, {});
  state.Add(3, 215, 0, c_rs_turn, false, {});  // 15 m on: the same junction
  state.Add(4, 900, 0, c_rs_turn, true, {});
  ListSource a;
  a.packs = {Pack(kRoute, 202, {{0x209, 0}, {0x281, 0}})};
  TrafficLaneProcImpl proc;
  proc.AddTrLaneSrc(&a);
  TrLaneSignPack out;
  ASSERT_TRUE(proc.GenerateActualSigns(out, &state));
  EXPECT_EQ(LanesOf(out), (Lanes{{0x209, 0}, {0x281, 128}}));
  // A pack far from every crossing gets no preference.
  a.packs = {Pack(kRoute, 560, {{0x209, 0}, {0x281, 0}})};
  ASSERT_TRUE(proc.GenerateActualSigns(out, &state));
  EXPECT_EQ(LanesOf(out), (Lanes{{0x209, 0}, {0x281, 0}}));
}

// The second pack prefers lane 0 alone, so the first pack keeps 512 there and loses it on the
// other two lanes, whose direction bits stay. The limit is the gap between the packs and is
// exclusive: 1099 - 100 = 999 narrows, 1100 - 100 = 1000 does not.
TEST(LaneProcessor, NarrowedToTheNextCrossingsLanesOnlyWithin1000m) {
  const Lanes first{{0x201, 512}, {0x201, 512}, {0x281, 512}}, second{{0x209, 8}, {0x201, 0}, {0x201, 0}};
  const struct {
    double at;
    Lanes shown;
  } cases[] = {{300, {{0x201, 512}, {0x201, 0}, {0x281, 0}}}, {1500, first}, {1100, first}, {1099, {{0x201, 512}, {0x201, 0}, {0x281, 0}}}};
  for (const auto& c : cases) {
    ListSource a;
    a.packs = {Pack(kRoute, 100, first), Pack(kRoute, c.at, second)};
    TrafficLaneProcImpl proc;
    proc.AddTrLaneSrc(&a);
    TrLaneSignPack out;
    ASSERT_TRUE(proc.GenerateActualSigns(out, nullptr));
    EXPECT_EQ(LanesOf(out), c.shown) << c.at;
  }
}

TEST(LaneProcessor, NextCrossingPaddedToTheFirstsLaneCount) {
  // Two lanes at the second crossing become four by its middle lane: its
  // preferred lanes 1..3 narrow nothing of the first; a lane-less pack of
  // another source is left as it is.
  ListSource a;
  a.packs = {Pack(kRoute, 100, {{0x209, 8}, {0x201, 512}, {0x201, 512}, {0x281, 128}}),
             Pack(kRoute, 200, {{0x09, 0}, {0x201, 512}}), Pack(TrLaneSignPack::TypeNone, 260, {})};
  TrafficLaneProcImpl proc;
  proc.AddTrLaneSrc(&a);
  TrLaneSignPack out;
  ASSERT_TRUE(proc.GenerateActualSigns(out, nullptr));
  // Padded, the second pack reads 0x09, 0x201, 0x201, 0x201 with the window 1..3, so lane 0 loses
  // its 8 and the other lanes keep their preferences.
  EXPECT_EQ(LanesOf(out), (Lanes{{0x209, 0}, {0x201, 512}, {0x201, 512}, {0x281, 128}}));
  // Neither follower takes a preference away: a pack without lanes has no window to give, and one
  // preferred lane spread over two gives 0..1, which covers both.
  a.packs = {Pack(kRoute, 100, {{0x209, 8}, {0x201, 512}}), Pack(TrLaneSignPack::TypeNone, 150, {}),
             Pack(kRoute, 400, {{0x209, 8}})};
  ASSERT_TRUE(proc.GenerateActualSigns(out, nullptr));
  EXPECT_EQ(LanesOf(out), (Lanes{{0x209, 8}, {0x201, 512}}));
}

// Preferences outside from..to are cleared. If none lies inside, the closest one outside is kept,
// so the pack does not end without a preferred lane: lanes 1 and 2 with the window 3..4 keep 2. A
// window with from above to, or from below 0, is refused and changes nothing.
TEST(LaneProcessor, SetPrefDirsKeepsOneLaneOnEachSideOfAnEmptyWindow) {
  const Lanes all{{0x201, 512}, {0x201, 512}, {0x201, 512}, {0x201, 512}, {0x201, 512}};
  auto prefs = [](const TrLaneSignPack& p) {
    std::vector<int> out;
    for (size_t j = 0; j < p.signs.size(); ++j)
      if (p.signs[j].second >= 2) out.push_back(int(j));
    return out;
  };
  const struct {
    Lanes lanes;
    int from, to;
    bool done;
    std::vector<int> kept;
  } cases[] = {
      {all, 1, 3, true, {1, 2, 3}},
      {all, 4, 4, true, {4}},
      {{{1, 0}, {0x201, 512}, {0x201, 512}, {1, 0}, {1, 0}}, 3, 4, true, {2}},  // rightmost below the window
      {{{1, 0}, {1, 0}, {0x201, 512}, {0x201, 512}, {1, 0}}, 0, 1, true, {2}},  // leftmost above it
      {all, 3, 1, false, {0, 1, 2, 3, 4}},
      {all, -1, 2, false, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    TrLaneSignPack p = Pack(kRoute, 0, c.lanes);
    EXPECT_EQ(TrafficLaneProcImpl::SetPrefDirs(&p, c.from, c.to), c.done);
    EXPECT_EQ(prefs(p), c.kept) << c.from << ".." << c.to;
  }
  EXPECT_FALSE(TrafficLaneProcImpl::SetPrefDirs(nullptr, 0, 1));
  // Both start at 0 so that the -1 is seen to be written by CalcFromTo. The 1 on the first lane is
  // no direction, so there is no window.
  int from = 0, to = 0;
  EXPECT_FALSE(TrafficLaneProcImpl::CalcFromTo(Pack(kRoute, 0, {{0x201, 1}, {0x201, 0}}), from, to));
  EXPECT_EQ(from, -1);
  EXPECT_EQ(to, -1);
}

// A source that tries to change the processor's sources while it is walked.
struct MeddlingSource : ListSource {
  TrafficLaneProc* proc = nullptr;
  ITrLaneSrc* other = nullptr;
  std::vector<bool> answers;
  bool StartSignEnum() override {
    answers.push_back(proc->AddTrLaneSrc(other));
    answers.push_back(proc->RemoveTrLaneSrc(this));
    return ListSource::StartSignEnum();
  }
};

TEST(LaneProcessor, SourcesStayWhileTheyAreWalked) {
  TrafficLaneProcImpl proc;
  MeddlingSource m;
  ListSource other;
  m.proc = &proc;
  m.other = &other;
  m.packs = {Pack(kRoute, 100, {{512, 512}})};
  EXPECT_FALSE(proc.RemoveTrLaneSrc(&m));
  ASSERT_TRUE(proc.AddTrLaneSrc(&m));
  TrLaneSignPack out;
  ASSERT_TRUE(proc.GenerateActualSigns(out, nullptr));
  // Exactly two answers also show that StartSignEnum ran once for one GenerateActualSigns. The
  // calls below succeed, so the guard ends with the walk.
  EXPECT_EQ(m.answers, (std::vector<bool>{false, false}));
  EXPECT_TRUE(proc.AddTrLaneSrc(&other));
  EXPECT_TRUE(proc.RemoveTrLaneSrc(&m));
}

TEST(LaneProcessor, ThePassedLastCrossingShowsNothing) {
  LaneState state;
  state.Add(1, 60, 3, c_rs_turn, false, {{0}});
  state.Add(2, 400, 0, c_rs_finish, false, {});
  TrLaneSrcRouteImpl source;
  TrafficLaneProcImpl proc;
  proc.AddTrLaneSrc(&source);
  ASSERT_TRUE(source.Init(&state));
  TrLaneSignPack out;
  ASSERT_TRUE(proc.GenerateActualSigns(out, &state));
  EXPECT_EQ(LanesOf(out), (Lanes{{0x201, 0}, {0x281, 128}}));
  state.Drive(50);
  source.Init(&state);
  ASSERT_TRUE(proc.GenerateActualSigns(out, &state));
  EXPECT_DOUBLE_EQ(out.distance, 10);
  // Drive changes the distance but not the edge, so current is moved by hand. After 50 + 20 = 70 m
  // the crossing at 60 is behind, and the finish has no branches to make a pack from.
  state.current = 1;
  state.Drive(20);
  source.Init(&state);
  EXPECT_FALSE(proc.GenerateActualSigns(out, &state));
}

}  // namespace

namespace {

// Registered, the navigation view's maker hands out guidance's processor and
// route source.
TEST(LaneProcessor, TheViewsMakerGivesGuidancesLanes) {
  // The factories are shared by the whole test program, so the old set is kept and put back at the
  // end; later tests would otherwise run with the maker registered here.
  const VxNaviManagerFactories before = VxGetNaviManagerFactories();
  VxRegisterLanes();
  ASSERT_NE(VxGetNaviManagerFactories().lanes, nullptr);
  TrafficLaneProc* proc = nullptr;
  TrLaneSrcRoute* source = nullptr;
  VxGetNaviManagerFactories().lanes(proc, source);
  EXPECT_NE(dynamic_cast<TrafficLaneProcImpl*>(proc), nullptr);
  EXPECT_NE(dynamic_cast<TrLaneSrcRouteImpl*>(source), nullptr);
  delete proc;
  delete source;
  EXPECT_EQ(VxGetNaviManagerFactories().routes, before.routes);
  VxSetNaviManagerFactories(before);
}

}  // namespace
