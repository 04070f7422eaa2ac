// The angle window and the angle, time and speed arithmetic of the unit
// values: the listed cases, and the window, difference, sum and
// "between" test against a reference built on fmod over a million values.
#include "foundation/storage/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using vx_unit::c_angle;

// The window (upper - 360, upper] reached through one fmod.
double RefCorrect(double x, double upper) {
  // Beyond 36000 either way the answer is 0 for any window; 36000 itself is still reduced.
  if (std::fabs(x) > 36000) return 0;
  // fmod takes the sign of its first operand, so r lies between -360 and 360. Moving a positive r
  // down a turn gives (-360, 0], which puts upper itself inside the window. For 190 and 180, r is
  // 10, then -350, and the result -170.
  double r = std::fmod(x - upper, 360.0);
  if (r > 0) r -= 360;
  return upper + r;
}

TEST(UnitAngles, ListedWindowCases) {
  struct Case {
    double x, upper, want;
  } cases[] = {
      {190, 180, -170}, {-180, 180, 180},   {40000, 180, 0},    {180, 180, 180},   {-179.5, 180, -179.5},
      {540, 180, 180},  {-540, 180, 180},   {36000, 180, 0},    {-36000, 180, 0},  {36000.5, 180, 0},
      {0, 360, 360},    {360, 360, 360},    {-10, 360, 350},    {725, 360, 5},     {-36000.5, 360, 0},
      {35999, 180, -1}, {-35999, 180, 1},   {0, 180, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vx_unit::correct_deg(c.x, c.upper), c.want) << c.x << " " << c.upper;
  // NaN gives 0 and is not passed on.
  EXPECT_EQ(vx_unit::correct_deg(NAN, 180), 0);
  c_angle a(190);
  EXPECT_EQ(a.correct_deg(180).deg(), -170);
  // Half a turn is added and brought back into (-180, 180]: 170 + 180 = 350 becomes -10, while 0
  // gives 180, not -180.
  EXPECT_EQ(c_angle(170).plus_pi().deg(), -10);
  EXPECT_EQ(c_angle(0).plus_pi().deg(), 180);
  EXPECT_EQ(c_angle(-90).plus_pi().deg(), 90);
}

TEST(UnitAngles, ValidityAndPlainComparisons) {
  // Valid means within 1080 either way, ends included; an angle that was never set is not valid.
  EXPECT_FALSE(c_angle().is_valid());
  EXPECT_TRUE(c_angle(1080).is_valid());
  EXPECT_TRUE(c_angle(-1080).is_valid());
  EXPECT_FALSE(c_angle(1080.5).is_valid());
  EXPECT_FALSE(c_angle(DBL_MAX).is_valid());
  EXPECT_TRUE(c_angle(-5) < c_angle(3));
  EXPECT_TRUE(c_angle(350) > c_angle(-20));  // plain reals, no window
  EXPECT_EQ(vx_unit::abs(c_angle(-33.5)).deg(), 33.5);
  c_angle n(12);
  EXPECT_EQ(n.negate().deg(), -12);
}

TEST(UnitAngles, DifferenceSumAndBetweenMatchTheReference) {
  std::mt19937_64 rng(20261228);
  std::uniform_real_distribution<double> wide(-40000, 40000), narrow(-400, 400);
  std::vector<double> special = {180, -180, 360, -360, 0, 36000, -36000, 36000.001, -36000.001, 540, -540};
  auto pick = [&](unsigned i) {
    // Random draws would hardly ever hit an edge value, so every 97th index takes one from the
    // list: 97 gives special[1], -180.
    if (i % 97 == 0) return special[(i / 97) % special.size()];
    return i % 2 ? wide(rng) : narrow(rng);
  };
  for (unsigned i = 0; i < 1000000; ++i) {
    // The second index is odd when i is even, so wide and narrow draws are mixed, and the two
    // never take an edge value together.
    const double x = pick(i), y = pick(i * 7 + 3);
    for (double upper : {180.0, 360.0}) {
      const double got = vx_unit::correct_deg(x, upper);
      ASSERT_NEAR(got, RefCorrect(x, upper), 1e-9) << x << " " << upper;
      // Beyond 36000 the answer 0 lies outside (0, 360], so the window is not checked there.
      if (std::fabs(x) <= 36000) {
        ASSERT_TRUE(got > upper - 360 && got <= upper) << x;
      }
    }
    const c_angle a(x), b(y);
    ASSERT_NEAR((a - b).deg(), RefCorrect(x - y, 180), 1e-9) << x << " " << y;
    ASSERT_NEAR((a + b).deg(), RefCorrect(x + y, 360), 1e-9) << x << " " << y;
    const double z = narrow(rng);
    // Both angles are measured from x in (0, 360]. An angle equal to x measures 360, which keeps
    // the start out. From 350 to 60, 45 measures 55 against 70 and is between.
    const bool want = RefCorrect(z - x, 360) < RefCorrect(y - x, 360);
    ASSERT_EQ(vx_unit::is_angle_between(c_angle(z), a, b), want) << z << " " << x << " " << y;
  }
}

TEST(UnitAngles, BetweenIsStrictAndByIncreasingAngle) {
  struct Case {
    double x, from, to;
    bool want;
  } cases[] = {
      {10, 0, 90, true},   {0, 0, 90, false},    {90, 0, 90, false},  {-10, 0, 90, false},
      {-100, 0, -90, true}, {180, 90, -90, true}, {0, 90, -90, false}, {45, 350, 60, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vx_unit::is_angle_between(c_angle(c.x), c_angle(c.from), c_angle(c.to)), c.want) << c.x;
}

TEST(UnitAngles, TimeOfADistanceAtASpeed) {
  // Metres over km/h: 36 / 3.6 is 10 m/s, so 100 m take 10 s.
  EXPECT_DOUBLE_EQ((vx_unit::c_dist(100) / vx_unit::c_speed(36)).value, 10.0);
  EXPECT_DOUBLE_EQ((vx_unit::c_dist(1000) / vx_unit::c_speed(1e-10)).value, 1000 / (1e-10 / 3.6));
  EXPECT_FALSE((vx_unit::c_dist(1000) / vx_unit::c_speed(0)).is_valid());
  // Just below 1e-10 km/h the speed counts as none and the time is not valid.
  EXPECT_FALSE((vx_unit::c_dist(1000) / vx_unit::c_speed(9e-11)).is_valid());
  EXPECT_TRUE(vx_unit::c_dtime(0).is_valid());
  EXPECT_FALSE(vx_unit::c_dtime(1e20).is_valid());
  EXPECT_FALSE(vx_unit::c_dtime(-0.5).is_valid());
}

}  // namespace
