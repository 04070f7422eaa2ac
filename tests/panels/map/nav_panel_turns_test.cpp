// The navigation panel's first manoeuvre as picture stacks: turns with and
// without side roads, keep left and right, the kinds without a record, and
// roundabouts walked through a state of hand-made records (exit counting,
// the close-exit rule at its bounds, left-hand traffic, a zero-length way
// out, a ring at the end of the route); the second manoeuvre, the info
// texts and reset; and the change tracking down to the cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/images/image_container.h"
#include "panels/map/nav_panel.h"

namespace {

using Names = std::vector<std::string>;

std::string Narrow(const VXString& s) { return std::string(s.begin(), s.end()); }

// Records in route order; the first is the manoeuvre.
class RecordState : public CStateOnRoute {
 public:
  explicit RecordState(std::vector<jCross> records) : m_records(std::move(records)) {}
  unsigned CurCrossTurn() const override { return 0; }
  unsigned CurCrossTurn2() const override { return VX_NO_CROSS; }
  const jCross* GetCross(unsigned index) const override {
    return index < m_records.size() ? &m_records[index] : nullptr;
  }

 private:
  std::vector<jCross> m_records;
};

jCross Turn(short angle, std::vector<short> roads = {}, std::vector<short> closed = {}) {
  jCross c;
  c.turnAngle = angle;
  c.listCounts = uint8_t(roads.size() | (closed.size() << 4));
  for (size_t i = 0; i < roads.size(); ++i) c.enterable[i] = roads[i];
  for (size_t i = 0; i < closed.size(); ++i) c.closed[i] = closed[i];
  return c;
}

// A ring junction with one exit road at that angle.
jCross Ring(short road, int edge = 100, short turn = 0) {
  jCross c = Turn(turn, {road});
  c.marker = 1;
  c.edgeLength = edge;
  return c;
}

// The roundabout entry, coming from the south (map y grows north).
jCross Entry() {
  jCross c;
  c.entryPoint = {0, -100};
  c.crossPoint = {0, 0};
  return c;
}

class NavTurns : public ::testing::Test {
 protected:
  Names First(int type, const jCross* cross, bool left = false, const CStateOnRoute* state = nullptr) {
    panel.SetRouteParams(u"Cur", u"Next", 200, 1000, 30, 60, type, cross, false, -1, 0, left, state);
    Names names;
    for (const VXString& n : panel.GetFirstImages()) names.push_back(Narrow(n));
    return names;
  }
  VXNavPanel panel{nullptr, 0, u"NavPanel"};
};

TEST_F(NavTurns, TurnsAndKinds) {
  const jCross right = Turn(90), left = Turn(-90), back = Turn(180), plus30 = Turn(30), uturnRight = Turn(5);
  EXPECT_EQ(First(4, &right), Names{"navPanel_man1_l_4"});
  EXPECT_EQ(First(3, &left), Names{"navPanel_man1_r_-4"});
  EXPECT_EQ(First(9, &back), Names{"navPanel_man1_l_6"});
  EXPECT_EQ(First(3, &plus30), Names{"navPanel_man1_c_-1"});
  EXPECT_EQ(First(7, &uturnRight), Names{"navPanel_man1_uturn2"});
  EXPECT_EQ(First(7, nullptr), Names{"navPanel_man1_uturn"});
  EXPECT_EQ(First(-3, nullptr), Names{"navPanel_man1_NoGPS"});
  EXPECT_EQ(First(-1, nullptr), Names{"navPanel_man1_NoRoute"});
  EXPECT_EQ(First(11, nullptr), Names{"navPanel_man1_c_0"});
  EXPECT_EQ(First(10, nullptr), Names{"navPanel_man1_point"});
  EXPECT_EQ(First(4, nullptr), Names{});
  EXPECT_EQ(First(2, &right), Names{});
}

TEST_F(NavTurns, KeepRightMovesASideRoadOnTheSameStep) {
  const jCross same = Turn(0, {0}), off = Turn(0, {5}), line = Turn(90, {180}, {-90});
  EXPECT_EQ(First(6, &same), (Names{"navPanel_man1_line|navPanel_man1_c_line_-1_mask", "navPanel_man1_c_0"}));
  EXPECT_EQ(First(6, &off), (Names{"navPanel_man1_line|navPanel_man1_c_line_1_mask", "navPanel_man1_c_0"}));
  EXPECT_EQ(First(4, &line), (Names{"navPanel_man1_line|navPanel_man1_l_line_7_mask",
                                    "navPanel_man1_linedis|navPanel_man1_l_line_-4_mask", "navPanel_man1_l_4"}));
}

TEST_F(NavTurns, PrefixGoesBeforeEveryName) {
  panel.SetPrefix(u"p_");
  const jCross road = Turn(0, {0});
  EXPECT_EQ(First(6, &road), (Names{"p_navPanel_man1_line|p_navPanel_man1_c_line_-1_mask", "p_navPanel_man1_c_0"}));
}

// Straight across: leaving to the north, the last ring junction's way out
// points on from the junction (point 2 - point 3 is opposite the entry).
std::vector<jCross> StraightAcross(int exits) {
  std::vector<jCross> records{Entry()};
  for (int i = 0; i < exits; ++i) records.push_back(Ring(short(-60 + 50 * i)));
  records.back().crossPoint = {0, 50};
  records.back().exitPoint = {0, 150};
  records.push_back(jCross());  // the closing record
  return records;
}

TEST_F(NavTurns, RoundaboutStraightAcross) {
  RecordState state(StraightAcross(3));
  EXPECT_EQ(First(8, state.GetCross(0), false, &state),
            (Names{"navPanel_man1_k_exit_03|navPanel_man1_k_exit_mask", "navPanel_man1_k_07"}));
  EXPECT_FALSE(panel.FirstFlipped());
  EXPECT_EQ(First(8, state.GetCross(0), true, &state),
            (Names{"navPanel_man1_k_exit_03|navPanel_man1_k_exit_mask", "navPanel_man1_k_07_flip_ver"}));
  EXPECT_TRUE(panel.FirstFlipped());
}

TEST_F(NavTurns, SharpRoundaboutWithFourExitsIsShownAsTheLastPicture) {
  std::vector<jCross> records = StraightAcross(4);
  // The way out turns back towards the entry at about 45 degrees, on the
  // side that needs no mirroring.
  records[4].crossPoint = {0, 50};
  records[4].exitPoint = {-100, -50};
  RecordState state(records);
  EXPECT_EQ(First(8, state.GetCross(0), false, &state),
            (Names{"navPanel_man1_k_exit_04|navPanel_man1_k_exit_mask", "navPanel_man1_k_13"}));
}

TEST_F(NavTurns, CloseOppositeExitsCountOnceInsideTheBounds) {
  struct Case {
    int edge;
    short second;
    int exits;
  } cases[] = {{49, -100, 1}, {50, -100, 2}, {49, -70, 2}};
  for (const Case& c : cases) {
    // Record 1's road lies right of its turn, record 2's left of its own:
    // diffAngle(90, second) is 190 -> -170 for -100 (counted once), 160
    // for -70 (not above 160: both count).
    std::vector<jCross> records{Entry(), Ring(90, c.edge), Ring(c.second), jCross()};
    RecordState state(records);
    First(8, state.GetCross(0), false, &state);
    EXPECT_EQ(panel.ExitCount(), c.exits) << c.edge << " " << c.second;
  }
}

TEST_F(NavTurns, RingAtTheEndOfTheRouteAndAZeroLengthWayOut) {
  std::vector<jCross> records{Entry(), Ring(30), Ring(60)};
  records[2].crossPoint = records[2].exitPoint = {7, 7};  // two equal points
  RecordState state(records);  // no closing record: the list just ends
  EXPECT_EQ(First(8, state.GetCross(0), false, &state),
            (Names{"navPanel_man1_k_exit_02|navPanel_man1_k_exit_mask", "navPanel_man1_k_07"}));
}

TEST_F(NavTurns, SameArgumentsTwiceChangeOnce) {
  const jCross right = Turn(90);
  First(4, &right);
  EXPECT_TRUE(panel.FirstChanged());
  panel.Init4Draw();  // no layout: it fails, but only after the cells
  EXPECT_FALSE(panel.FirstChanged());
  First(4, &right);
  EXPECT_FALSE(panel.FirstChanged());
  const jCross left = Turn(-90);
  First(3, &left);
  EXPECT_TRUE(panel.FirstChanged());
}

}  // namespace

namespace {

TEST_F(NavTurns, SecondManoeuvreKinds) {
  const jCross right = Turn(90), uturn = Turn(3);
  const struct {
    int type;
    const jCross* cross;
    bool left;
    Names names;
  } cases[] = {{1, nullptr, false, {"navPanel_man2_finish"}},  {7, &uturn, false, {"navPanel_man2_uturn2"}},
               {7, nullptr, false, {"navPanel_man2_uturn"}},   {8, nullptr, false, {"navPanel_man2_k"}},
               {8, nullptr, true, {"navPanel_man2_k_left"}},   {10, nullptr, false, {"navPanel_man2_point"}},
               {11, nullptr, false, {"navPanel_man2_c_0"}},    {4, &right, false, {"navPanel_man2_l_4"}},
               {3, &right, false, {"navPanel_man2_l_4"}},      {4, nullptr, false, {}}};
  for (const auto& c : cases) {
    panel.Set2ndTurnParams(1500, c.type, c.cross, c.left);
    Names names;
    for (const VXString& n : panel.GetSecondImages()) names.push_back(Narrow(n));
    EXPECT_EQ(names, c.names) << c.type;
  }
}

TEST_F(NavTurns, InfoTextAndRouteForCar) {
  const struct {
    double hdop;
    const char* info;
  } infos[] = {{-2.5, "@txt_GPS_off"}, {-2, "@txt_GPS_none"}, {-0.5, "@txt_GPS_nofix"}, {0, ""}};
  for (const auto& c : infos) {
    panel.SetDispParams(false, 0, c.hdop, 0, false, 0, 0);
    EXPECT_EQ(Narrow(panel.GetInfoText()), c.info) << c.hdop;
  }
  for (int type : {3, -1}) {
    panel.SetDispParams(false, type, 1, 0, false, 0, 0);
    EXPECT_TRUE(panel.GetRouteForCarImage().empty()) << type;
  }
  panel.SetDispParams(false, 2, 1, 0, false, 0, 0);
  EXPECT_EQ(Narrow(panel.GetRouteForCarImage()), "navPanel_routeavto_1");
  EXPECT_EQ(Narrow(panel.GetNorthUpImage()), "navPanel_northup_0");
}

TEST_F(NavTurns, ResetShowsNoRoute) {
  panel.Reset();
  EXPECT_EQ(Narrow(panel.GetFirstImages().at(0)), "navPanel_man1_NoRoute");
  EXPECT_EQ(Narrow(panel.GetInfoText()), "@txt_GPS_none");
  EXPECT_EQ(Narrow(panel.GetNorthUpImage()), "navPanel_northup_1");
  EXPECT_EQ(Narrow(panel.GetGpsImage()), "navPanel_GPS_6");
}

}  // namespace

namespace {

VXBmp* Cell(const vxchar* key) { return GetImageContainer()->_internal_get_image(key); }

TEST_F(NavTurns, SteadyGuidanceTouchesNoCell) {
  const jCross right = Turn(90);
  auto frame = [&] {
    panel.SetRouteParams(u"Cur", u"Next", 200, 1000, 30, 60, 4, &right, false, -1, 0, false, nullptr);
    panel.Set2ndTurnParams(900, 1, nullptr, false);
    panel.SetDispParams(true, 1, 1.0, 0, false, 2, 3);
    panel.Init4Draw();
  };
  frame();
  VXBmp* first = Cell(u"navpanel_m1");
  VXBmp* second = Cell(u"navpanel_m2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  frame();
  EXPECT_EQ(Cell(u"navpanel_m1"), first);
  EXPECT_EQ(Cell(u"navpanel_m2"), second);
  const jCross left = Turn(-90);
  panel.SetRouteParams(u"Cur", u"Next", 200, 1000, 30, 60, 3, &left, false, -1, 0, false, nullptr);
  panel.Init4Draw();
  EXPECT_NE(Cell(u"navpanel_m1"), first);
  EXPECT_EQ(Cell(u"navpanel_m2"), second);
}

}  // namespace
