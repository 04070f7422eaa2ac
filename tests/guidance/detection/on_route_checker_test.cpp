// The on-route checker over hand-made route geometry at Monaco's latitude:
// which objects lie in the corridor (half-width 50 m) on roads of every
// bearing, their distance along the route from the car and their signed
// lateral offset, the corridor trimmed behind the car and extended ahead,
// the second part of a route, the cache by cookie and the record cap.
#include <gtest/gtest.h>

#include <cmath>

#include "guidance/detection/on_route_checker.h"
#include "guidance/detection/detection_fixture.h"

namespace {

using vxtest::Beside;
using vxtest::FakeRouteManager;
using vxtest::GeoUnits;
using vxtest::Offset;

const GEO_POINT kA{43.73, 7.42};
const GEO_POINT kB = Offset(kA, 0, 400);    // north
// Offset takes metres east, then north. The first part measures 400 + 600 + 300 = 1300 m, which
// the expected distances below build on.
const GEO_POINT kC = Offset(kB, 600, 0);    // east
// 212.132 is 300 divided by the square root of 2, giving a leg of 300 m at bearing 135.
const GEO_POINT kD = Offset(kC, 212.132, -212.132);  // south-east, 300 m
const GEO_POINT kE = Offset(kD, 0, 500);    // the second part, north

// Collects the outputs of one IsOnRoute call, so that a test can compare them by name.
struct Answer {
  bool found = false;
  double distance = 0, direction = 0, lateral = 0;
  bool ahead = false;
};

// The cookie decides as much as the point does: a cookie already placed is answered from the
// cache. Tests therefore give every new object a new cookie.
Answer Ask(VxOnRouteChecker& checker, int64_t cookie, const GEO_POINT& g) {
  Answer a;
  tagPOINT p = GeoUnits(g);
  a.found = checker.IsOnRoute(cookie, &p, &a.distance, &a.direction, &a.lateral, &a.ahead);
  return a;
}

class OnRouteChecker : public ::testing::Test {
 protected:
  OnRouteChecker() {
    route.geometry.AddPart({kA, kB, kC, kD});
    checker.SetHalfWidth(50);
  }
  // One fix: the car is put at a fraction of the segment that starts at `point`, then Init brings
  // the corridor up to date. Changing the route state alone would leave the checker at the old
  // place.
  void Drive(int part, unsigned point, double fraction, double lookAhead = 2000) {
    route.Car(part, point, fraction);
    checker.Init(&route, lookAhead);
  }
  FakeRouteManager route;
  VxOnRouteChecker checker;
};

TEST_F(OnRouteChecker, CorridorHoldsObjectsWithinTheHalfWidthOnEveryBearing) {
  Drive(0, 0, 0);
  ASSERT_TRUE(checker.IsInitialised());
  struct Case {
    GEO_POINT from, to;
    double along, right;
    bool on;
    double distance, direction;
  } cases[] = {
      {kA, kB, 200, 0, true, 200, 0},      {kA, kB, 200, 40, true, 200, 0},     {kA, kB, 200, -40, true, 200, 0},
      {kA, kB, 200, 60, false, 0, 0},      {kA, kB, 200, -60, false, 0, 0},     {kB, kC, 300, 40, true, 700, 90},
      {kB, kC, 300, -40, true, 700, 90},   {kB, kC, 300, 60, false, 0, 0},      {kB, kC, 300, -60, false, 0, 0},
      {kC, kD, 150, -45, true, 1150, 135}, {kC, kD, 150, 45, true, 1150, 135},  {kC, kD, 150, 55, false, 0, 0},
  };
  int64_t cookie = 100;
  for (const Case& c : cases) {
    const Answer a = Ask(checker, ++cookie, Beside(c.from, c.to, c.along, c.right));
    EXPECT_EQ(a.found, c.on) << "along " << c.along << " right " << c.right << " dir " << c.direction;
    if (!a.found || !c.on) continue;
    EXPECT_NEAR(a.distance, c.distance, c.distance * 0.01);
    // The lateral offset is positive to the right of the driving direction and negative to the
    // left.
    EXPECT_NEAR(a.lateral, c.right, 1.0);
    EXPECT_NEAR(a.direction, c.direction, 0.5);
    EXPECT_TRUE(a.ahead);
  }
}

TEST_F(OnRouteChecker, DistanceCountsFromTheCarOnItsSegment) {
  Drive(0, 0, 0.25);  // 100 m up the first road
  Answer a = Ask(checker, 1, Beside(kA, kB, 200, 10));
  ASSERT_TRUE(a.found);
  EXPECT_NEAR(a.distance, 100, 1.5);
  a = Ask(checker, 2, Beside(kB, kC, 300, 0));
  ASSERT_TRUE(a.found);
  // 300 m remain of the first road, plus 300 m along the second.
  EXPECT_NEAR(a.distance, 600, 6);
  // Behind the car on its own segment: found, but not ahead.
  a = Ask(checker, 3, Beside(kA, kB, 50, 0));
  ASSERT_TRUE(a.found);
  EXPECT_NEAR(a.distance, -50, 1.5);
  EXPECT_FALSE(a.ahead);
}

TEST_F(OnRouteChecker, ObjectsBehindTheCarLeaveTheCacheAsItDrives) {
  Drive(0, 0, 0);
  ASSERT_TRUE(Ask(checker, 1, Beside(kA, kB, 300, 5)).found);
  ASSERT_TRUE(Ask(checker, 2, Beside(kB, kC, 300, 5)).found);
  ASSERT_TRUE(Ask(checker, 3, Beside(kC, kD, 100, 5)).found);
  EXPECT_EQ(checker.CachedObjects().size(), 3u);
  // An object already placed is answered from the cache, wherever it is said to be now.
  GEO_POINT elsewhere = Offset(kA, 5000, 5000);
  EXPECT_TRUE(Ask(checker, 2, elsewhere).found);

  Drive(0, 1, 0.5);  // half-way along the second road
  // Object 1 lies on the first road, now behind the car, so it leaves the cache; objects 2 and 3
  // stay.
  EXPECT_EQ(checker.CachedObjects().size(), 2u);
  EXPECT_EQ(checker.Corridor().front().point, 1u);
  // Asking again does not bring it back, since the road it lies on has left the corridor too.
  EXPECT_FALSE(Ask(checker, 1, Beside(kA, kB, 300, 5)).found);
  const Answer a = Ask(checker, 2, Beside(kB, kC, 300, 5));
  ASSERT_TRUE(a.found);
  // The distance is counted anew from the car even for a cached object: 300 m along a 600 m road
  // is where the car now stands.
  EXPECT_NEAR(a.distance, 0, 1.5);
  Drive(0, 2, 0);
  EXPECT_EQ(checker.CachedObjects().size(), 1u);
  EXPECT_EQ(checker.CachedObjects().front().cookie, 3u);
}

TEST_F(OnRouteChecker, SecondPartContinuesFromItsFirstPoint) {
  // The new part repeats kD as its first point, so the two parts join without a gap and no segment
  // links them.
  route.geometry.AddPart({kD, kE});
  Drive(0, 2, 0.5);  // 150 m before the end of the first part
  ASSERT_GE(checker.Corridor().size(), 2u);
  EXPECT_EQ(checker.Corridor().back().part, 1u);
  EXPECT_EQ(checker.Corridor().back().point, 0u);
  const Answer a = Ask(checker, 7, Beside(kD, kE, 100, -20));
  ASSERT_TRUE(a.found);
  // 150 m to the end of the first part, then 100 m into the second.
  EXPECT_NEAR(a.distance, 250, 2.5);
  EXPECT_NEAR(a.lateral, -20, 1);
}

TEST_F(OnRouteChecker, ShortLookAheadReachesTheSecondPartAsTheCarDrives) {
  route.geometry.AddPart({kD, kE});
  Drive(0, 0, 0, 500);
  // Looking 500 m ahead from the start reaches the second road, which begins at 400 m, but not the
  // second part, which begins at 1300 m.
  EXPECT_EQ(checker.Corridor().back().part, 0u);
  EXPECT_FALSE(Ask(checker, 7, Beside(kD, kE, 100, 0)).found);
  Drive(0, 1, 0.9, 500);
  Drive(0, 2, 0.1, 500);
  EXPECT_EQ(checker.Corridor().back().part, 1u);
  // The earlier miss for cookie 7 is not remembered: once the corridor reaches its road, the same
  // cookie is found.
  const Answer a = Ask(checker, 7, Beside(kD, kE, 100, 0));
  ASSERT_TRUE(a.found);
  // The car is 30 m into the 300 m road, which leaves 270 m to the second part.
  EXPECT_NEAR(a.distance, 270 + 100, 4);
}

TEST_F(OnRouteChecker, CorridorReachesTheLookAheadAndAtMostOneSegmentBeyond) {
  std::vector<GEO_POINT> line;
  for (int i = 0; i <= 300; ++i) line.push_back(Offset(kA, 7 * i, 5 * i));  // 8.6 m steps
  route.geometry.parts.clear();
  route.geometry.AddPart(line);
  // The checker is kept from one position to the next, so the corridor is trimmed and extended by
  // small and large steps instead of being built fresh each time.
  for (unsigned point : {0u, 3u, 40u, 41u, 120u}) {
    Drive(0, point, 0.5, 1000);
    const auto& corridor = checker.Corridor();
    ASSERT_FALSE(corridor.empty());
    EXPECT_EQ(corridor.front().point, point);
    const VX_ROUTE_CHECK_REC& last = corridor.back();
    // The last segment must begin within the look-ahead, and its end may fall short of it by less
    // than its own length.
    EXPECT_LE(last.distance, 1000) << point;
    EXPECT_GT(last.distance + last.length, 1000 - last.length) << point;
    // Trimming and extending must leave no gap and no segment twice.
    for (size_t i = 1; i < corridor.size(); ++i) EXPECT_EQ(corridor[i].point, corridor[i - 1].point + 1);
  }
}

TEST_F(OnRouteChecker, CorridorStopsAtItsCap) {
  std::vector<GEO_POINT> line;
  for (int i = 0; i <= 6000; ++i) line.push_back(Offset(kA, 0, 0.5 * i));
  route.geometry.parts.clear();
  route.geometry.AddPart(line);
  // The 6000 segments measure 3000 m, well inside the look-ahead of 4000, so only the record cap
  // can end the corridor.
  Drive(0, 0, 0, 4000);
  EXPECT_EQ(checker.Corridor().size(), VxOnRouteChecker::kMaxRecords);
}

TEST_F(OnRouteChecker, LongDiagonalRoadAndShortOnesAfterIt) {
  // A 30 km diagonal covers more grid cells than any street does.
  const GEO_POINT far = Offset(kA, 21213, 21213), next = Offset(far, 0, 200);
  route.geometry.parts.clear();
  route.geometry.AddPart({kA, far, next});
  Drive(0, 0, 0, 40000);
  ASSERT_EQ(checker.Corridor().size(), 2u);
  struct Case {
    GEO_POINT from, to;
    double along, right, distance;
    bool on;
  } cases[] = {{kA, far, 10000, 30, 10000, true}, {kA, far, 10000, -70, 0, false},
               {kA, far, 29000, 0, 29000, true},  {far, next, 100, 20, 30100, true},
               {far, next, 100, 60, 0, false}};
  int64_t cookie = 0;
  for (const Case& c : cases) {
    const Answer a = Ask(checker, ++cookie, Beside(c.from, c.to, c.along, c.right));
    EXPECT_EQ(a.found, c.on) << c.along;
    if (a.found && c.on) {
      EXPECT_NEAR(a.distance, c.distance, c.distance * 0.01);
    }
  }
}

TEST_F(OnRouteChecker, NewRouteEmptiesTheCorridorAndTheCache) {
  Drive(0, 1, 0);
  ASSERT_TRUE(Ask(checker, 1, Beside(kB, kC, 100, 0)).found);
  // A new route id comes with the new geometry. The cached answer for cookie 1 must go, or an
  // object of the old route would still be reported on this one.
  route.routeId = 2;
  route.geometry.parts.clear();
  route.geometry.AddPart({kC, kD});
  Drive(0, 0, 0);
  EXPECT_TRUE(checker.CachedObjects().empty());
  EXPECT_EQ(checker.Corridor().size(), 1u);
  EXPECT_FALSE(Ask(checker, 1, Beside(kB, kC, 100, 0)).found);
}

TEST_F(OnRouteChecker, WithoutAPlaceOnTheRouteNothingIsOnIt) {
  EXPECT_FALSE(Ask(checker, 1, Beside(kA, kB, 100, 0)).found);  // before Init
  Drive(0, 0, 0);
  ASSERT_TRUE(checker.IsInitialised());
  // Losing the match takes the checker back to its uninitialised state, although the earlier Init
  // had succeeded; a null route does the same.
  route.state.data.carPos = CRouteCarPos();  // the car is not matched
  checker.Init(&route, 2000);
  EXPECT_FALSE(checker.IsInitialised());
  EXPECT_FALSE(Ask(checker, 1, Beside(kA, kB, 100, 0)).found);
  checker.Init(nullptr, 2000);
  EXPECT_FALSE(checker.IsInitialised());
}

TEST(CheckRecordOrder, CookiesCompareHighWordSignedThenLowWordUnsigned) {
  auto rec = [](uint64_t c) {
    VX_OBJ_CHECK_REC r;
    r.cookie = c;
    return r;
  };
  EXPECT_LT(CmpObjCheckRec(rec(0xFFFFFFFF00000000ull), rec(0x0000000000000000ull)), 0);  // -1 before 0
  // The low word 0xFFFFFFFF must count as the larger one; compared as signed it would be -1 and
  // sort before 1.
  EXPECT_LT(CmpObjCheckRec(rec(0x0000000100000001ull), rec(0x00000001FFFFFFFFull)), 0);
  EXPECT_GT(CmpObjCheckRec(rec(0x7FFFFFFF00000000ull), rec(0x8000000000000000ull)), 0);
  EXPECT_EQ(CmpObjCheckRec(rec(42), rec(42)), 0);
  VX_ROUTE_CHECK_REC a, b;
  a.part = 0, a.point = 9, b.part = 1, b.point = 0;
  // The part decides before the point, so point 9 of part 0 still comes before point 0 of part 1.
  EXPECT_LT(CmpRouteCheckRec(a, b), 0);
  a.part = 1, a.point = 0x80000000u;
  // Within a part the points compare unsigned, so 0x80000000 comes after 0.
  EXPECT_GT(CmpRouteCheckRec(a, b), 0);
}

}  // namespace
