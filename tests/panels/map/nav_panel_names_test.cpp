// The navigation panel's picture names of turn angles, side-road lines and
// roundabout exits, as tables of the values the panel's description gives,
// and the switch between the finish and the next route point.
#include <gtest/gtest.h>

#include <string>

#include "panels/map/nav_panel.h"

namespace {

// Fixed tables of angles are run through the naming functions, which hold to the same signs
// throughout: positive angles lie to the left, negative ones to the right. The last test instead
// presses the route point button and watches the mode in the state shared by the panels.
std::string Narrow(const VXString& s) { return std::string(s.begin(), s.end()); }

// The steps are 22.5 degrees wide: 90 gives 4, and 34 is 1.51 steps and gives 2. The angles 10 and
// 11 are under half a step and still give 1, not 0.
TEST(NavPanelNames, DirectionSteps) {
  const struct {
    short angle;
    int step;
  } cases[] = {{0, 0}, {10, 1}, {-10, -1}, {11, 1}, {12, 1}, {34, 2}, {90, 4}, {-90, -4}, {180, 8}, {-180, -8}};
  for (const auto& c : cases) EXPECT_EQ(GetDirIVal(c.angle), c.step) << c.angle;
}

TEST(NavPanelNames, AngleDifferences) {
  // 350 - 10 is 340, beyond 180, so a full turn is taken off: -20.
  EXPECT_DOUBLE_EQ(diffAngle(350, 10, 180), -20);
  EXPECT_DOUBLE_EQ(diffAngle(-170, 170, 180), 20);
  EXPECT_DOUBLE_EQ(diffAngle(30, 10, 180), 20);
}

// The step is capped at 6 either way, so 180 gives 6 and not 8. One step off straight keeps the c
// picture and side 0.
TEST(NavPanelNames, TurnArrows) {
  const struct {
    short angle;
    bool first;
    const char* name;
    int side;
  } cases[] = {{90, true, "navPanel_man1_l_4", 2},   {-90, true, "navPanel_man1_r_-4", 1},
               {10, true, "navPanel_man1_c_1", 0},   {-30, true, "navPanel_man1_c_-1", 0},
               {180, true, "navPanel_man1_l_6", 2},  {-180, false, "navPanel_man2_r_-6", 1},
               {0, false, "navPanel_man2_c_0", 0}};
  for (const auto& c : cases) {
    // No valid side is -1, so a call that leaves it unset fails.
    int side = -1;
    EXPECT_EQ(Narrow(GetNameByDir(c.angle, side, c.first)), c.name) << c.angle;
    EXPECT_EQ(side, c.side) << c.angle;
  }
}

TEST(NavPanelNames, SideRoadLines) {
  // Lines are capped at 7, one step further than arrows.
  EXPECT_EQ(Narrow(GetNameByLineDir(180, 0, true)), "navPanel_man1_c_line_7_mask");
  EXPECT_EQ(Narrow(GetNameByLineDir(-90, 1, false)), "navPanel_man2_r_line_-4_mask");
  EXPECT_EQ(Narrow(GetNameByLineDir(45, 2, true)), "navPanel_man1_l_line_2_mask");
  EXPECT_EQ(Narrow(GetNameByLineDir(45, 3, true)), "");
}

// The names fit 13 steps of about 27.7 degrees: 14 rounds to step 1, 13 to step 0, which shares
// picture 07 with 180. Angles above 360 wrap, but 360 itself stays at 13.
TEST(NavPanelNames, RoundaboutExits) {
  const struct {
    short angle;
    const char* name;
  } cases[] = {{180, "navPanel_man1_k_07"}, {0, "navPanel_man1_k_07"},   {13, "navPanel_man1_k_07"},
               {14, "navPanel_man1_k_01"},  {360, "navPanel_man1_k_13"}, {350, "navPanel_man1_k_13"},
               {90, "navPanel_man1_k_03"},  {361, "navPanel_man1_k_07"}, {450, "navPanel_man1_k_03"}};
  for (const auto& c : cases) EXPECT_EQ(Narrow(GetNameByLineDirCircle(c.angle)), c.name) << c.angle;
}

TEST(NavPanelNames, RoutePointSwitch) {
  VXNavPanel panel(nullptr, 0, u"NavPanelDrive");
  VXPanelState& state = *VXPanel::GetState();
  state.mode = 0;
  VXNavPanel::OnSbrButton();
  EXPECT_EQ(state.mode, 1);
  VXNavPanel::OnSbrButton();
  EXPECT_EQ(state.mode, 0);
  // Only modes 0 and 1 swap; another mode is left alone.
  state.mode = 2;
  VXNavPanel::OnSbrButton();
  EXPECT_EQ(state.mode, 2);
}

}  // namespace
