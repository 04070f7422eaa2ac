// The route prompter: when each stage of a manoeuvre falls due, which words
// a prompt is made of, and the kilometres still to go.
#include "guidance/prompter/route_prompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapview/workspace/neighbour_services.h"
#include "routing/index/way_types.h"

namespace {

// Words stand in the order they were queued. An empty Prompt is an end mark with no words before
// it, and that is how a suppressed or lost prompt shows up in the expectations.
typedef std::vector<std::string> Prompt;
typedef jRgNdxCacheMarkerType M;

// Every wave up to an end mark makes one prompt.
struct Recorder : VxPlayWave {
  std::vector<Prompt> prompts;
  Prompt open;
  std::vector<std::string> unqueued;  // waves sent alone, other than end marks
  // Waves with sync set gather in open, and an empty name without sync is the end mark that moves
  // them to prompts. Words sent without an end mark would stay in open and run into the next
  // prompt.
  void PlayWave(const vxchar* name, bool sync) override {
    // Each unit is narrowed to a char, so the copy is faithful only for ASCII names such as the
    // words expected here. The name has to end in a zero unit.
    const std::string n(name, name + std::char_traits<vxchar>::length(name));
    if (sync) {
      open.push_back(n);
    } else if (n.empty()) {
      prompts.push_back(open);
      open.clear();
    } else {
      unqueued.push_back(n);
    }
  }
};

// The edge id helps to tell one manoeuvre from another. Cases that reuse an id therefore clear the
// prompter with a null edge in between, or they assign a new id.
CRsEdgeInfo turnEdge(uint32_t kind, bool left, int32_t id = 7) {
  CRsEdgeInfo e;
  e.attr.edge = id;
  e.turn.kind = kind;
  e.turn.left = left ? 1 : 0;
  return e;
}

// A manoeuvre edge with its route successor.
struct Route {
  CRsEdgeInfo edge = turnEdge(c_rs_turn, false, 7);
  CRsEdgeInfo after = turnEdge(c_rs_none, false, 8);
  // The pointer leads into the same object, so a copied Route would still point at the after of
  // its source. Build each one in place.
  Route() { edge.next = &after; }
};

class Prompter : public ::testing::Test {
 protected:
  Prompter() { prompter.SetWavePlayer(&voice); }
  // The car drives towards the manoeuvre at a steady speed, one position a
  // second; each prompt is noted with the distance it was said at.
  void drive(double from, double kmh, double to = 0) {
    // Both ends are included when the steps land on them: 440 down to 201 at 36 km/h moves 10 m at
    // a time and ends at 210. The speed must be above 0, or d never falls and the loop does not
    // end; a standing car is played with step.
    for (double d = from; d >= to; d -= kmh / 3.6) step(d, kmh);
  }
  void step(double d, double kmh, uint32_t advance = 1000) {
    // The clock moves before the position is given, so advance is the time since the previous
    // position. An advance of 0 repeats the last tick.
    tick += advance;
    const size_t before = voice.prompts.size();
    prompter.SetDistance(vx_unit::c_dist(d), vx_unit::c_speed(kmh), tick);
    for (size_t i = before; i < voice.prompts.size(); ++i) at.push_back(d);
  }
  void set(const CRsEdgeInfo* edge, double d, const CRsEdgeInfo* next = nullptr) {
    prompter.SetCurEdge(edge, next, vx_unit::c_dist(d));
  }
  // Declared before prompter, so it is destroyed after it; the prompter is given a pointer to it
  // in the constructor.
  Recorder voice;
  CRouPrompter prompter;
  // The clock runs on through all cases of a test, so the silence needed after one case's last
  // prompt reaches into the next case.
  uint32_t tick = 100000;
  // One distance for each finished prompt. Tests clear voice.prompts but not this list, so the two
  // match by index only until the first clear.
  std::vector<double> at;
};

// The distance at which the manoeuvre is set picks the first stage: at 36 km/h 520 m starts with
// in0400, 450 m with in0350, and 210 m leaves only the final prompt. Each row lists the whole
// sequence, so an extra prompt fails as well as a missing one.
TEST_F(Prompter, StagesFollowTheDistanceTheManoeuvreWasSetAt) {
  const Prompt R = {"turnright"};
  struct Case {
    double from, kmh;
    bool warn150;
    std::vector<Prompt> said;
  } cases[] = {
      // At 90 km/h the far prompt is skipped, yet the stage moves on.
      {2000, 90, true, {{"in0500", "turnright"}, {"in0150", "turnright"}, R}},
      {2000, 100, true, {{"in1000", "turnright"}, {"in0500", "turnright"}, {"in0150", "turnright"}, R}},
      {520, 36, true, {{"in0400", "turnright"}, {"in0150", "turnright"}, R}},
      {520, 36, false, {{"in0400", "turnright"}, R}},
      {450, 36, true, {{"in0350", "turnright"}, {"in0150", "turnright"}, R}},
      {380, 36, true, {{"in0300", "turnright"}, {"in0150", "turnright"}, R}},
      {300, 36, true, {{"in0250", "turnright"}, R}},
      {230, 36, true, {{"in0200", "turnright"}, R}},
      {210, 36, true, {R}},
  };
  for (const Case& c : cases) {
    Route route;
    voice.prompts.clear();
    // The first flag switches the in0150 stage. The other two govern the announcements of
    // remaining kilometres: the first one and the repeated ones.
    prompter.SetWarnDist(c.warn150, true, true);
    set(&route.edge, c.from);
    drive(c.from, c.kmh);
    EXPECT_EQ(voice.prompts, c.said) << c.from << " m at " << c.kmh;
    EXPECT_EQ(prompter.Stage(), 0u);
    set(nullptr, 0);
  }
}

// Although it is set at 900 m, the turn is announced as if set at its announce_dist of 300 m:
// in0250, then the final prompt, the same as the 300 m row above.
TEST_F(Prompter, TheAnnouncementDistanceCapsTheFirstStage) {
  Route route;
  route.edge.turn.announce_dist = 300;
  set(&route.edge, 900);
  drive(900, 36);
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"in0250", "turnright"}, {"turnright"}}));
}

TEST_F(Prompter, TheFinalPromptLeadsByTheWarningSecondsAndOneMore) {
  struct Case {
    double kmh, due;  // 72 km/h is 20 m/s, times 3 + 1 s; 20 km/h falls back to 50 m
  } cases[] = {{72, 80}, {20, 50}, {0, 50}, {144, 160}};
  for (const Case& c : cases) {
    Route route;
    voice.prompts.clear();
    // Five seconds pass, so the final prompt of the case before cannot swallow this one; prompts
    // less than four seconds apart are lost.
    tick += 5000;
    set(&route.edge, 210);
    // Set at 210 m, the manoeuvre has only its final prompt left, so silence half a metre before
    // the due distance and speech at it pin the limit from both sides.
    step(c.due + 0.5, c.kmh);
    EXPECT_TRUE(voice.prompts.empty()) << c.kmh;
    step(c.due, c.kmh);
    EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"turnright"}})) << c.kmh;
    set(nullptr, 0);
  }
  // Warning seconds of 10 and more count as 10: at 36 km/h 110 m.
  Route route;
  voice.prompts.clear();
  tick += 5000;
  prompter.SetWarnSec(25);
  set(&route.edge, 210);
  step(110.5, 36);
  step(110, 36);
  EXPECT_EQ(voice.prompts.size(), 1u);
}

TEST_F(Prompter, AUTurnAsSoonAsPossibleIsSaidAtOnce) {
  CRsEdgeInfo edge = turnEdge(c_rs_uturn_asap, false);
  set(&edge, 3000);
  // No approach is needed: the first position, still 3000 m away, brings the prompt and uses up
  // all the stages.
  step(3000, 50);
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"uturnasap"}}));
  EXPECT_EQ(prompter.Stage(), 0u);
}

TEST_F(Prompter, OnlyANewJunctionReArmsTheStages) {
  Route route;
  // This edge is passed only as the one to be named afterwards, and that does not make a new
  // manoeuvre. The successor in edge.next does, as the detour below shows.
  CRsEdgeInfo other = turnEdge(c_rs_turn, true, 30);
  set(&route.edge, 520);
  drive(520, 36, 440);
  ASSERT_EQ(voice.prompts.size(), 1u);  // in0400
  // The same manoeuvre again, also with another edge named after it.
  set(&route.edge, 440);
  set(&route.edge, 440, &other);
  // A jump away shrinks nothing: in0400 is not said again.
  step(700, 36);
  // The last position here is 210 m, where in0150 is not yet due; the next drive goes on at 200 m
  // and brings it.
  drive(440, 36, 201);
  EXPECT_EQ(voice.prompts.size(), 1u);
  drive(200, 36, 190);
  EXPECT_EQ(voice.prompts.back(), (Prompt{"in0150", "turnright"}));
  // A different route successor makes a new manoeuvre.
  CRsEdgeInfo detour = turnEdge(c_rs_none, false, 9);
  route.edge.next = &detour;
  set(&route.edge, 520);
  drive(520, 36, 440);
  EXPECT_EQ(voice.prompts.back(), (Prompt{"in0400", "turnright"}));
}

TEST_F(Prompter, APromptDueWithinFourSecondsOfTheLastIsLost) {
  Route route;
  set(&route.edge, 230);
  step(240, 36);
  // The lost prompt still sends its end mark, hence the empty entry, and still uses up its stage,
  // so it is not made up for later.
  step(40, 36, 2000);  // the final prompt falls due 2 s later
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"in0200", "turnright"}, {}}));
  EXPECT_EQ(prompter.Stage(), 0u);
  // 4 s after the last prompt one is heard again.
  Route next;
  next.edge.attr.edge = 70;
  set(&next.edge, 100);
  // This is 2000 + 1999 = 3999 ms after in0200, one short of the gap. The time counts from the
  // last prompt heard, not from the lost one.
  step(45, 36, 1999);
  EXPECT_EQ(voice.prompts.back(), Prompt{});
  set(nullptr, 0);
  set(&next.edge, 100);
  // Setting a null edge and then the same one armed the stages again, and this step completes the
  // 4000 ms. At 36 km/h four seconds cover only 40 m, so a prompt at 45 m comes from the 50 m
  // fallback.
  step(45, 36, 1);
  EXPECT_EQ(voice.prompts.back(), Prompt{"turnright"});
}

// Numbers are put together from hundreds, tens and units, with 12 as a word of its own, and the
// closing word follows the last part: 1 takes km, 3 takes km-a, 12 and 20 and above take km-ov.
// 599400 m is said as 599, and 650 km gets a single faraway word.
TEST_F(Prompter, RemainingKilometresAreSpokenInWords) {
  struct Case {
    double metres;
    Prompt said;
  } cases[] = {
      {21000, {"nearestturnafter", "d20", "d1", "km"}},
      {12000, {"nearestturnafter", "d12", "km-ov"}},
      {103000, {"nearestturnafter", "d100", "d3", "km-a"}},
      {650000, {"nearestturnafter", "d600faraway"}},
      {599400, {"nearestturnafter", "d500", "d90", "d9", "km-ov"}},
      {40000, {"nearestturnafter", "d40", "km-ov"}},
      {5499, {"nearestturnafter", "d5", "km-ov"}},
  };
  for (const Case& c : cases) {
    Route route;
    // Setting an edge carries no time of its own, so this position fixes the tick from which the
    // four seconds are counted.
    step(c.metres, 0);
    voice.prompts.clear();
    set(&route.edge, c.metres);  // at the tick of the last position
    step(c.metres, 0, 3999);
    EXPECT_TRUE(voice.prompts.empty()) << c.metres;  // 4 s after the manoeuvre was set
    step(c.metres, 0, 1);
    EXPECT_EQ(voice.prompts, std::vector<Prompt>{c.said}) << c.metres;
    set(nullptr, 0);
  }
}

// From 37 km the first announcement says 37 and the next 30, so d30 appears twice in the list;
// from 33 km the 30 is left out and 20 follows. At 4 km nothing is said, not even the first
// announcement.
TEST_F(Prompter, KilometresAreAnnouncedDownTheTableByTheSixtyPercentRule) {
  struct Case {
    double from;
    bool first, again;
    std::vector<std::string> numbers;  // the first number word of each announcement
  } cases[] = {
      {37000, true, true, {"d30", "d30", "d20", "d15", "d10", "d5", "d2"}},
      {33000, true, true, {"d30", "d20", "d15", "d10", "d5", "d2"}},
      {4000, true, true, {}},
      {37000, false, true, {"d30", "d20", "d15", "d10", "d5", "d2"}},
      {37000, true, false, {"d30"}},
  };
  for (const Case& c : cases) {
    Route route;
    voice.prompts.clear();
    prompter.SetWarnDist(true, c.first, c.again);
    set(&route.edge, c.from);
    step(c.from, 0, 0);
    drive(c.from, 120, 1001);
    std::vector<std::string> numbers;
    // Stage prompts such as in1000 may fall due near the end of the drive, so only the kilometre
    // announcements are picked out.
    for (const Prompt& p : voice.prompts)
      if (!p.empty() && p[0] == "nearestturnafter") numbers.push_back(p[1]);
    EXPECT_EQ(numbers, c.numbers) << c.from << c.first << c.again;
    set(nullptr, 0);
  }
  // The first of 37 km says 37, the next 30 km, the one at 2 km "km-a".
  Route route;
  voice.prompts.clear();
  prompter.SetWarnDist(true, true, true);
  set(&route.edge, 37000);
  step(37000, 0, 0);
  drive(37000, 120, 1001);
  ASSERT_FALSE(voice.prompts.empty());
  EXPECT_EQ(voice.prompts.front(), (Prompt{"nearestturnafter", "d30", "d7", "km-ov"}));
  // The drive repeats 37000 m one second after the set, so the four seconds are up at its fourth
  // position, three steps of 33.3 m on: about 36900 m.
  EXPECT_NEAR(at.front(), 37000 - 3 * 120 / 3.6, 1e-6);  // the fourth second after the last tick before
  Prompt last;
  for (const Prompt& p : voice.prompts)
    if (p[0] == "nearestturnafter") last = p;
  EXPECT_EQ(last, (Prompt{"nearestturnafter", "d2", "km-a"}));
}

// A plain turn takes its ordinal when it is 2 but not when it is 12, and a sharp turn not at all.
// A keep falls silent when second_ordinal is 2 or 3, while a roundabout ignores that field. The
// keep_other kind says the side opposite to its left flag.
TEST_F(Prompter, ManoeuvreWordsFollowTheTurnRecord) {
  struct Case {
    uint32_t kind;
    bool left;
    uint32_t ordinal, second;
    Prompt said;
  } cases[] = {
      {c_rs_none, false, 0, 0, {"in0500"}},
      {c_rs_center, false, 0, 0, {"in0500", "keepcenter"}},
      {c_rs_turn, true, 0, 0, {"in0500", "turnleft"}},
      {c_rs_turn, false, 2, 0, {"in0500", "2", "turnright"}},
      {c_rs_turn, false, 12, 0, {"in0500", "turnright"}},
      {c_rs_sharp, true, 3, 0, {"in0500", "rapid", "turnleft"}},
      {c_rs_keep, true, 0, 0, {"in0500", "keepleft"}},
      {c_rs_keep, false, 0, 1, {"in0500", "keepright"}},
      {c_rs_keep, false, 0, 2, {"in0500"}},
      {c_rs_keep_other, true, 0, 0, {"in0500", "keepright"}},
      {c_rs_keep_other, false, 0, 0, {"in0500", "keepleft"}},
      {c_rs_keep_other, false, 0, 3, {"in0500"}},
      {c_rs_uturn_asap, false, 0, 0, {"uturnasap"}},
      {c_rs_circle, false, 3, 2, {"in0500", "cycle", "3", "exit"}},
      {c_rs_circle, true, 1, 0, {"in0500", "cycle", "1", "exitleft"}},
      {c_rs_entry, false, 0, 0, {"in0500"}},
      {c_rs_special, false, 0, 0, {"in0500"}},
  };
  for (const Case& c : cases) {
    CRsEdgeInfo edge = turnEdge(c.kind, c.left);
    edge.turn.ordinal = c.ordinal;
    edge.turn.second_ordinal = c.second;
    voice.prompts.clear();
    tick += 5000;
    set(&edge, 600);
    // At 36 km/h the distance words come early, so in0500 is already due at 540 m and one position
    // is enough.
    step(540, 36);
    ASSERT_EQ(voice.prompts.size(), 1u) << c.kind;
    EXPECT_EQ(voice.prompts[0], c.said) << c.kind << " " << c.left << " " << c.ordinal;
    set(nullptr, 0);
  }
}

TEST_F(Prompter, OrdinalsAreLeftOutFarAwayAndAtTheFinalPromptOfAnAnnouncedTurn) {
  Route route;
  route.edge.turn.ordinal = 2;
  route.edge.turn.second_ordinal = 1;
  route.edge.turn.announce_dist = 0;
  set(&route.edge, 2000);
  // The far in1000 prompt leaves the ordinal 2 out.
  drive(2000, 100, 1000);
  EXPECT_EQ(voice.prompts.front(), (Prompt{"in1000", "turnright"}));
  set(nullptr, 0);
  route.edge.attr.edge = 99;
  route.edge.turn.announce_dist = 400;
  voice.prompts.clear();
  set(&route.edge, 210);
  // The turn is set inside its announce_dist of 400 m, and the final prompt comes without the
  // ordinal. No extra time is added first, since the drive takes well over four seconds to get
  // there.
  drive(210, 36);
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"turnright"}}));
  // A roundabout keeps its exit number at every stage.
  CRsEdgeInfo circle = turnEdge(c_rs_circle, false, 40);
  circle.turn.ordinal = 2;
  circle.turn.announce_dist = 400;
  voice.prompts.clear();
  set(&circle, 210);
  drive(210, 36);
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"cycle", "2", "exit"}}));
}

// The loop index is both the point type and the index into words, so the two orders must stay in
// step.
TEST_F(Prompter, TheEndOfThePieceIsNamedByItsKind) {
  const char* words[] = {"finish", "stop", "mapchange"};
  for (uint32_t type = 0; type < 3; ++type) {
    CRsEdgeInfo edge = turnEdge(c_rs_finish, false);
    voice.prompts.clear();
    tick += 5000;
    prompter.SetFinishType(static_cast<ERouBoundType::EPointType>(type));
    set(&edge, 210);
    drive(210, 36);
    EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{words[type]}})) << type;
    set(nullptr, 0);
  }
}

// The side is named only when it is the unusual one: with right-hand traffic a left U-turn is
// plain uturn and a right one uturnright, and with left-hand traffic it is the other way round.
TEST_F(Prompter, UTurnWordsDependOnTheTrafficSide) {
  struct Case {
    bool leftTraffic, left;
    const char* word;
  } cases[] = {{true, false, "uturn"}, {true, true, "uturnleft"}, {false, false, "uturnright"}, {false, true, "uturn"}};
  for (const Case& c : cases) {
    CRsEdgeInfo edge = turnEdge(c.left ? c_rs_uturn : c_rs_uturn, c.left);
    voice.prompts.clear();
    tick += 5000;
    prompter.SetLeftTraffic(c.leftTraffic);
    set(&edge, 210);
    drive(210, 36);
    EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{c.word}})) << c.leftTraffic << c.left;
    set(nullptr, 0);
  }
}

// The words come in a fixed order: the road before, the target, the one-way road, then the
// landmark ahead. A target that has a word hides the following marker, as viaduct hides tunnel. An
// exit counts only when leaving a magistral; otherwise the following marker is used, so exit and
// tunnel give totunnel.
TEST_F(Prompter, LandmarksComeFromTheRoadMarkers) {
  struct Case {
    uint32_t road, target, following, landmark;
    bool oneWay;
    Prompt words;  // after "in0500", "turnright"
  } cases[] = {
      {M::c_bridge, 0, 0, 0, false, {"afterbridge"}},
      {M::c_under_bridge, 0, 0, M::c_railway_cross, false, {"afterbridge", "beforecrossing"}},
      {M::c_under_viaduct, 0, 0, M::c_embankment_under_bridge, false, {"afterviaduct", "beforebridge"}},
      {M::c_railway_cross, 0, 0, M::c_viaduct, false, {"aftercrossing", "beforeviaduct"}},
      {M::c_sideway, 0, 0, 0, false, {"fromsideway"}},
      {M::c_yard, M::c_parking, 0, 0, false, {"fromyard", "toparking"}},
      {M::c_magistral, M::c_exit, M::c_tunnel, 0, false, {"highwayexit"}},
      {M::c_magistral, M::c_exit2, 0, 0, false, {"highwayexit"}},
      {0, M::c_exit, M::c_tunnel, 0, false, {"totunnel"}},
      {0, 0, M::c_fuel_station, 0, false, {"tofuel"}},
      {0, M::c_viaduct, M::c_tunnel, 0, false, {"tobridge"}},
      {0, M::c_under_bridge, 0, 0, false, {"underbridge"}},
      {0, M::c_under_viaduct, 0, 0, false, {"underviaduct"}},
      {0, M::c_railway_cross, 0, 0, false, {"tocrossing"}},
      {0, M::c_embankment, 0, 0, false, {"toquay"}},
      {0, M::c_magistral, 0, 0, false, {"highwayentry"}},
      {0, M::c_sideway, 0, 0, true, {"tosideway", "toonewayroad"}},
      {0, M::c_ferry, 0, M::c_tunnel, false, {}},
  };
  for (const Case& c : cases) {
    CRsEdgeInfo edge = turnEdge(c_rs_turn, false);
    edge.turn.marker_road = c.road;
    edge.turn.marker_target = c.target;
    edge.turn.marker_following = c.following;
    edge.turn.marker_landmark = c.landmark;
    edge.turn.one_way = c.oneWay ? 1 : 0;
    voice.prompts.clear();
    tick += 5000;
    set(&edge, 600);
    step(540, 36);
    Prompt expected = {"in0500", "turnright"};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    ASSERT_EQ(voice.prompts.size(), 1u);
    EXPECT_EQ(voice.prompts[0], expected) << c.road << " " << c.target << " " << c.following;
    set(nullptr, 0);
  }
  // Without a distance word the road before and the one ahead are not said.
  CRsEdgeInfo edge = turnEdge(c_rs_turn, false);
  edge.turn.marker_road = M::c_bridge;
  edge.turn.marker_landmark = M::c_bridge;
  edge.turn.marker_target = M::c_yard;
  voice.prompts.clear();
  tick += 5000;
  set(&edge, 210);
  // From 210 m only the final prompt is left, which has no distance word; the target is still said
  // there.
  drive(210, 36);
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"turnright", "toyard"}}));
}

TEST_F(Prompter, AManoeuvreCloseBehindIsSaidAfterThen) {
  // Left 500 m ahead just after a bridge, into a yard; a right turn 100 m on.
  CRsEdgeInfo first = turnEdge(c_rs_turn, true, 7);
  CRsEdgeInfo second = turnEdge(c_rs_turn, false, 8);
  first.next = &second;
  first.turn.soon_next = 1;
  first.turn.marker_road = M::c_bridge;
  first.turn.marker_target = M::c_yard;
  // The gap to the second turn picks the word after then: 119 m gives in0100 and 220 m gives
  // in0200, while 60 m and 240 m get no distance word.
  second.dist_to_maneuver.value = 100;
  set(&first, 600, &second);
  step(540, 36);
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"in0500", "turnleft", "afterbridge", "toyard", "then", "in0100",
                                                 "turnright"}}));

  struct Case {
    double between;
    bool immediately;
    Prompt tail;
  } cases[] = {
      {60, false, {"then", "turnright"}},   {119, false, {"then", "in0100", "turnright"}},
      {150, false, {"then", "in0150", "turnright"}}, {220, false, {"then", "in0200", "turnright"}},
      {240, false, {"then", "turnright"}},  {100, true, {"then", "turnright"}},
  };
  for (const Case& c : cases) {
    second.dist_to_maneuver.value = c.between;
    // With this flag the distance word is dropped even at 100 m, where in0100 would otherwise be
    // said.
    first.turn.immediately = c.immediately ? 1 : 0;
    first.turn.marker_road = first.turn.marker_target = 0;
    first.attr.edge += 100;  // a new manoeuvre each time
    voice.prompts.clear();
    tick += 5000;
    set(&first, 600, &second);
    step(540, 36);
    Prompt expected = {"in0500", "turnleft"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(voice.prompts, std::vector<Prompt>{expected}) << c.between;
  }
  // No following edge given: only the first is said.
  first.attr.edge += 100;
  voice.prompts.clear();
  tick += 5000;
  set(&first, 600);
  step(540, 36);
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"in0500", "turnleft"}}));
}

// Both turns merge into one word, with neither then nor a distance between them.
TEST_F(Prompter, ADoubleTurnIsOneWord) {
  struct Case {
    bool firstLeft, secondLeft;
    const char* word;
  } cases[] = {{true, true, "leftagainleft"},
               {true, false, "leftthenright"},
               {false, true, "rightthenleft"},
               {false, false, "rightagainright"}};
  for (const Case& c : cases) {
    CRsEdgeInfo first = turnEdge(c_rs_turn, c.firstLeft, 7);
    CRsEdgeInfo second = turnEdge(c_rs_turn, c.secondLeft, 8);
    first.next = &second;
    first.turn.soon_next = first.turn.immediately = first.turn.double_turn = 1;
    second.turn.marker_target = M::c_tunnel;  // the landmarks are the second turn's
    voice.prompts.clear();
    tick += 5000;
    set(&first, 600, &second);
    step(540, 36);
    EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"in0500", c.word, "totunnel"}})) << c.word;
    set(nullptr, 0);
  }
  // A double turn without the second edge says the first alone, and the
  // gap timer does not start.
  CRsEdgeInfo lone = turnEdge(c_rs_turn, true, 50);
  lone.turn.double_turn = 1;
  voice.prompts.clear();
  tick += 5000;
  set(&lone, 230);
  step(240, 36);
  // Only one second has passed since in0200, which would normally lose the final prompt; here it
  // is heard.
  step(40, 36, 1000);
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{"in0200", "turnleft"}, {"turnleft"}}));
}

TEST_F(Prompter, AnUnannouncedTurnOrNoPlayerSaysNothingButTheStagesMoveOn) {
  Route route;
  route.edge.turn.announce = 0;
  set(&route.edge, 520);
  drive(520, 36);
  // The three empty entries stand for in0400, in0150 and the final prompt, the same stages an
  // announced turn has from 520 m.
  EXPECT_EQ(voice.prompts, (std::vector<Prompt>{{}, {}, {}}));  // end marks only
  EXPECT_EQ(prompter.Stage(), 0u);
  Route silent;
  silent.edge.attr.edge = 70;
  prompter.SetWavePlayer(nullptr);
  voice.prompts.clear();
  set(&silent.edge, 520);
  // With the player removed, Stage is the only trace left: in0400 has been passed by 300 m, and
  // in0150 and the final prompt remain, which makes 2.
  drive(520, 36, 300);
  EXPECT_EQ(prompter.Stage(), 2u);
  EXPECT_TRUE(voice.prompts.empty());
  EXPECT_TRUE(voice.unqueued.empty());
}

}  // namespace
