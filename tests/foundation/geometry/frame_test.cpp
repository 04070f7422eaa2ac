// Integer frames: the 64-bit unwrapped form, conversions and the
// frame-against-polygon test.
#include "foundation/geometry/frame.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "foundation/geometry/geo_point.h"

namespace {

// One full turn of longitude in integer units, 2^32 for 360 degrees, so a 32-bit x wraps exactly
// where the globe does.
const int64_t kTurn = int64_t(1) << 32;

// Unwrapping must leave x1 <= x2 so that later comparisons are plain ones. When x1 > x2, a
// negative x2 gains a turn, and otherwise x1 loses one: 100..50 becomes 100 - 2^32..50.
TEST(Frame64, OrdersLatitudesAndUnwrapsTheMeridian) {
  struct Case {
    cFrame in;
    int64_t x1, y1, x2, y2;
  } cases[] = {
      {cFrame(10, 20, 30, 5), 10, 5, 30, 20},
      {cFrame(100, 0, -100, 10), 100, 0, -100 + kTurn, 10},  // east side west of 0
      {cFrame(100, 0, 50, 10), 100 - kTurn, 0, 50, 10},      // east side east of 0
  };
  for (const Case& c : cases) {
    const cFrame64 f(c.in);
    EXPECT_EQ(f.x1, c.x1);
    EXPECT_EQ(f.y1, c.y1);
    EXPECT_EQ(f.x2, c.x2);
    EXPECT_EQ(f.y2, c.y2);
    // The constructor from a pointer has to unwrap as the one from a reference does.
    const cFrame64 g(&c.in);
    EXPECT_EQ(g.x2, c.x2);
  }
}

TEST(Frame64, OverlapIsStrict) {
  const cFrame64 a(cFrame(0, 0, 10, 10));
  EXPECT_TRUE(a.IsOverlapped(cFrame64(cFrame(5, 5, 15, 15))));
  EXPECT_FALSE(a.IsOverlapped(cFrame64(cFrame(10, 0, 20, 10))));  // touching edge
  EXPECT_FALSE(a.IsOverlapped(cFrame64(cFrame(0, 11, 10, 20))));
}

// Narrowing undoes the unwrapping by dropping whole turns: 2^32 - 100 comes back as -100 and 2^32
// + 7 as 7.
TEST(Frame, TakesTheLow32BitsOfAWideFrame) {
  cFrame64 w;
  w.x1 = 100;
  w.y1 = -5;
  w.x2 = kTurn - 100;
  w.y2 = kTurn + 7;
  const cFrame f(&w);
  EXPECT_EQ(f.x1, 100);
  EXPECT_EQ(f.y1, -5);
  EXPECT_EQ(f.x2, -100);
  EXPECT_EQ(f.y2, 7);
  cFrame g;
  g = w;
  EXPECT_EQ(g.x2, -100);
}

TEST(Frame, SquareAroundAPoint) {
  const cPoint c{1000, 2000};
  // 1000 m = 0.009 degrees = 107374.18 units; twice that across at cos 0.5.
  const cFrame f(&c, 1000.0, 0.5);
  EXPECT_EQ(f.x1, 1000 - 214748);
  EXPECT_EQ(f.x2, 1000 + 214748);
  EXPECT_EQ(f.y1, 2000 - 107374);
  EXPECT_EQ(f.y2, 2000 + 107374);
  const cPoint equator{0, 0};
  // With DBL_MAX in place of a cosine, a frame at latitude 0 is not widened: its half width equals
  // the half height, 107374.
  const cFrame g(&equator, 1000.0, DBL_MAX);
  EXPECT_EQ(g.x2, 107374);
}

TEST(Frame, IntersectionWithAClosedRing) {
  const cFrame f(0, 0, 100, 100);
  struct Case {
    std::vector<tagPOINT> ring;
    bool hits;
  } cases[] = {
      {{{10, 10}, {20, 10}, {20, 20}, {10, 10}}, true},                    // vertex inside
      {{{200, 0}, {300, 0}, {300, 100}, {200, 0}}, false},                 // beside
      {{{-50, 50}, {50, -50}, {-50, -50}, {-50, 50}}, true},               // edge across a corner
      {{{-10, -10}, {200, -10}, {200, 200}, {-10, 200}, {-10, -10}}, true},  // encloses
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.IsIntersected(c.ring.data(), unsigned(c.ring.size())) != 0, c.hits);
  }
  // Taken by position, so a row added above the enclosing ring would change which ring is checked
  // here.
  const std::vector<tagPOINT> around = cases[3].ring;
  // Only the size of the result is fixed for an enclosing ring; callers test for non-zero, since
  // the sign is left open.
  EXPECT_EQ(std::abs(f.IsIntersected(around.data(), unsigned(around.size()))), 8);
  EXPECT_EQ(f.IsIntersected(around.data(), 0), 0);
}

}  // namespace
