// The unit values set from their units, a time less a time (noise below zero
// is zero) and a distance over a time (unset below 1e-10 s), against values
// worked out by hand.
#include <gtest/gtest.h>

#include "foundation/storage/units.h"

namespace {

using namespace vx_unit;

TEST(UnitArithmetic, ValuesSetFromTheirUnits) {
  struct Case {
    double v;
    unsigned unit;
    double seconds;
  } times[] = {{1500, 0, 1.5}, {2, 1, 2}, {1.5, 2, 90}, {2, 3, 7200}, {0.5, 4, 43200}, {3, 5, kUnset}};
  for (const Case& c : times) EXPECT_DOUBLE_EQ(c_dtime().set(c.v, c.unit).value, c.seconds) << c.unit;

  EXPECT_DOUBLE_EQ(c_speed().set(50, 0).value, 50);
  EXPECT_DOUBLE_EQ(c_speed().set(10, 1).value, 36);
  EXPECT_DOUBLE_EQ(c_speed().set(10, 2).value, kUnset);

  EXPECT_DOUBLE_EQ(c_angle().set(-90, 0).value, -90);
  EXPECT_NEAR(c_angle().set(3.14159265358979, 1).value, 180, 1e-9);
  EXPECT_NEAR(c_angle().set(-0.5 * 3.14159265358979, 1).value, -90, 1e-9);
  EXPECT_DOUBLE_EQ(c_angle().set(1, 2).value, kUnset);
}

TEST(UnitArithmetic, ATimeLessATimeTakesNoiseBelowZeroAsZero) {
  struct Case {
    double a, b, want;
  } cases[] = {{10, 4, 6}, {4, 10, -6}, {1, 1 + 5e-12, 0}, {0, 1e-11, 0}, {0, 2e-11, -2e-11}, {0, 1e-9, -1e-9}};
  for (const Case& c : cases) EXPECT_EQ((c_dtime(c.a) - c_dtime(c.b)).value, c.want) << c.a << " - " << c.b;
}

TEST(UnitArithmetic, ADistanceOverATimeIsKmhAndUnsetForNoTime) {
  struct Case {
    double metres, seconds, kmh;
  } cases[] = {{100, 10, 36}, {1000, 3600, 1}, {5, 1e-10, 1.8e11}, {5, 0.99e-10, kUnset}, {5, 0, kUnset},
               {5, -1, kUnset}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ((c_dist(c.metres) / c_dtime(c.seconds)).value, c.kmh) << c.seconds;
}

}  // namespace
