/*
 * Runs cFilter over short rows of points and compares the points that survive. The filter works in
 * place: it moves the kept points to the front of the array and returns their number, so the tests
 * read just that many. Two tolerances steer it, a small one for steps to drop and a large one for
 * jumps, either fixed or chosen by the point's y from a table of eight zones.
 */
#include "foundation/geometry/point_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<FLT_POINT> alongX(const std::vector<float>& xs, float y = 0) {
  std::vector<FLT_POINT> pts;
  for (float x : xs) pts.push_back({x, y});
  return pts;
}

std::vector<float> xsOf(const std::vector<FLT_POINT>& pts, unsigned n) {
  std::vector<float> xs;
  for (unsigned i = 0; i < n; ++i) xs.push_back(pts[i].x);
  return xs;
}

std::vector<float> range(float from, float to, float step) {
  std::vector<float> xs;
  for (float x = from; x <= to; x += step) xs.push_back(x);
  return xs;
}

}  // namespace

TEST(Thinning, FixedTolerancesKeepEveryStepBeyondThree) {
  const struct {
    std::vector<float> in;
    std::vector<float> kept;
  } cases[] = {
      {range(0, 20, 1), {0, 4, 8, 12, 16, 20}},
      // The jump of 50 restores 2 though it is within 3 of the kept 0, and
      // the point after the jump survives whatever its distance.
      {{0, 1, 2, 52, 53, 54}, {0, 2, 52, 53, 54}},
      // A jump onto the last point also restores the point before it.
      {{0, 1, 2, 60}, {0, 2, 60}},
      {{0, 1}, {0, 1}},
      {{7}, {7}},
  };
  for (const auto& c : cases) {
    auto pts = alongX(c.in);
    cFilter filter;
    const unsigned n = filter.filterFltXY(pts.data(), unsigned(pts.size()));
    EXPECT_EQ(xsOf(pts, n), c.kept) << c.in.size() << " points";
  }
}

TEST(Thinning, HeightsMoveWithTheirPoints) {
  auto pts = alongX({0, 1, 2, 52, 53, 54});
  std::vector<short> z = {10, 11, 12, 13, 14, 15};
  // Row 0 holds the drop distance and row 1 the jump distance; equal columns make the zone
  // irrelevant.
  float table[2][8] = {{3, 3, 3, 3, 3, 3, 3, 3}, {8, 8, 8, 8, 8, 8, 8, 8}};
  cFilter filter;
  filter.SetZoneFilter(0, 0, table);
  const unsigned n = filter.filterFltXYZ(pts.data(), z.data(), unsigned(pts.size()));
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(std::vector<short>(z.begin(), z.begin() + n), (std::vector<short>{10, 12, 13, 14, 15}));
}

TEST(Thinning, ZoneOnlyMovesDownAndStaysInRange) {
  float table[2][8] = {};
  cFilter filter;
  filter.SetZoneFilter(0, 0.01f, table);  // a zone per 100 units of y
  EXPECT_EQ(filter.zone, cFilter::kNoZone);
  const struct {
    float y;
    int zone;
  } steps[] = {{1e30f, 7}, {750, 7}, {350, 3}, {650, 3}, {-500, 0}, {750, 0}};
  // One filter serves all the steps because it remembers its zone: 350 gives 3, 650 would give 6
  // but stays at 3, and -500 is held at 0.
  for (const auto& s : steps) {
    filter.calcIndTable(s.y);
    EXPECT_EQ(filter.zone, s.zone) << s.y;
  }
}

TEST(Thinning, TolerancesFollowTheZoneOfEachPoint) {
  // Zone 0 keeps steps beyond 1, zone 7 only steps beyond 10.
  float table[2][8] = {{1, 1, 1, 1, 1, 1, 1, 10}, {20, 20, 20, 20, 20, 20, 20, 20}};
  const struct {
    float y;
    std::vector<float> kept;
  } cases[] = {
      {50, range(0, 30, 3)},
      {750, {0, 12, 24, 30}},
  };
  // At y 750 the zone is 7: from 0, the points 3, 6 and 9 are within 10, so 12 is kept next, then
  // 24; 30 stays as the last point.
  for (const auto& c : cases) {
    auto pts = alongX(range(0, 30, 3), c.y);
    std::vector<short> z(pts.size(), 0);
    cFilter filter;
    filter.SetZoneFilter(0, 0.01f, table);
    // Taken before the first call, which overwrites pts.
    auto copy = pts;
    EXPECT_EQ(xsOf(pts, filter.filterFltXYZone(pts.data(), unsigned(pts.size()))), c.kept);
    EXPECT_EQ(xsOf(copy, filter.filterFltXYZZone(copy.data(), z.data(), unsigned(copy.size()))),
              c.kept);
  }
}

TEST(Thinning, IntegerPassDoublesTheTolerances) {
  // Default tolerances 2 and 8, doubled to 4 and 16.
  std::vector<tagPOINT> pts;
  for (int x : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 30, 31}) pts.push_back({x, 0});
  cFilter filter;
  const unsigned n = filter.filterXYZoneAcc(pts.data(), unsigned(pts.size()));
  std::vector<int> xs;
  for (unsigned i = 0; i < n; ++i) xs.push_back(pts[i].x);
  // 5 is the first x more than 4 away from 0. The gap from 10 to 30 is 20, beyond 16, so it counts
  // as a jump.
  EXPECT_EQ(xs, (std::vector<int>{0, 5, 10, 30, 31}));
}
