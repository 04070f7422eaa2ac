// The on-route checker on a real route: the networkx shortest path over the
// Monaco extract's roads (our route writer; data (c) OpenStreetMap
// contributors, ODbL 1.0), split into two parts, driven at 1 Hz. Cameras
// are placed on the route and 40 m and 60 m to either side of it
// (half-width 50 m), on both parts. At every fix the test's own corridor
// (a rectangle reaching the half-width around each segment ahead, up to the
// look-ahead, in flat-earth metres) says which lie on the route and how far
// along it by the haversine lengths of the route's points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "guidance/detection/detection_fixture.h"
#include "guidance/detection/on_route_checker.h"

namespace {

using vxtest::Beside;
using vxtest::FakeRouteManager;
using vxtest::GeoUnits;

constexpr double kHalfWidth = 50;
constexpr double kLookAhead = 2000;
constexpr double kMargin = 3;  // metres of doubt at a rectangle's edge
constexpr double kLookAheadDoubt = 20;

double Haversine(const GEO_POINT& a, const GEO_POINT& b) {
  const double r = 6371008.8, k = M_PI / 180;
  const double h = std::pow(std::sin((b.lat - a.lat) * k / 2), 2) +
                   std::cos(a.lat * k) * std::cos(b.lat * k) * std::pow(std::sin((b.lon - a.lon) * k / 2), 2);
  return 2 * r * std::asin(std::sqrt(h));
}

// Along and across (right positive) of p from segment a-b, in flat-earth
// metres at a's latitude; the segment's length.
struct Local {
  double along, across, length;
};
Local Project(const GEO_POINT& a, const GEO_POINT& b, const GEO_POINT& p) {
  const double k = std::cos(a.lat * M_PI / 180), m = vxtest::kEarthMetresPerDegree;
  const double ex = (b.lon - a.lon) * k * m, ey = (b.lat - a.lat) * m;
  const double px = (p.lon - a.lon) * k * m, py = (p.lat - a.lat) * m;
  const double length = std::hypot(ex, ey);
  return {(px * ex + py * ey) / length, (px * ey - py * ex) / length, length};
}

struct Camera {
  int64_t cookie;
  GEO_POINT point;
  size_t segment;  // the route segment it was placed beside
  double right;
};

class MonacoCorridor : public ::testing::Test {
 protected:
  void SetUp() override {
    points = vxtest::ReadRoutePoints(VX_MONACO_ROUTE);
    ASSERT_GT(points.size(), 100u);
    split = points.size() / 2;
    route.geometry.AddPart(std::vector<GEO_POINT>(points.begin(), points.begin() + split + 1));
    route.geometry.AddPart(std::vector<GEO_POINT>(points.begin() + split, points.end()));
    at.push_back(0);
    for (size_t i = 1; i < points.size(); ++i) at.push_back(at.back() + Haversine(points[i - 1], points[i]));
    int64_t cookie = 1000;
    for (double s = 40; s < at.back() - 40; s += 140) {
      const size_t i = SegmentAt(s);
      for (double right : {0.0, 40.0, -40.0, 60.0, -60.0})
        cameras.push_back({++cookie, Beside(points[i], points[i + 1], s - at[i], right), i, right});
    }
    checker.SetHalfWidth(kHalfWidth);
  }
  size_t SegmentAt(double s) const {
    size_t i = 0;
    while (i + 2 < points.size() && at[i + 1] <= s) ++i;
    return i;
  }
  // The car `s` metres along the route: its part, the part's point starting
  // its segment, and the fraction along it.
  void PlaceCar(double s) {
    const size_t i = SegmentAt(s);
    const double fraction = (s - at[i]) / (at[i + 1] - at[i]);
    if (i < split)
      route.Car(0, unsigned(i), fraction);
    else
      route.Car(1, unsigned(i - split), fraction);
  }
  // The test's corridor for a car `s` metres along, on segment `car`: the
  // segments from the car's up to the one whose end passes the look-ahead;
  // the first whose rectangle holds the camera. Doubt when the camera lies
  // within the margin of any rectangle's edge.
  struct Reference {
    bool doubt = false;
    size_t holder = SIZE_MAX;
    Local local{0, 0, 0};
    double distance = 0;  // haversine metres along the route from the car
  };
  Reference Expect(size_t car, double s, const GEO_POINT& camera) const {
    Reference r;
    for (size_t j = car; j + 1 < points.size(); ++j) {
      const double start = j == car ? 0 : at[j] - s;
      if (start > kLookAhead + kLookAheadDoubt) break;
      const Local l = Project(points[j], points[j + 1], camera);
      const double out = std::max({-kHalfWidth - l.along, l.along - l.length - kHalfWidth,
                                   std::fabs(l.across) - kHalfWidth});
      // Near the look-ahead the two length measures may disagree on
      // whether the segment is in the corridor.
      if (std::fabs(out) < kMargin || (out < kMargin && std::fabs(start - kLookAhead) < kLookAheadDoubt))
        r.doubt = true;
      if (out < 0 && r.holder == SIZE_MAX && start <= kLookAhead) {
        r.holder = j, r.local = l;
        r.distance = at[j] + l.along * (at[j + 1] - at[j]) / l.length - s;
      }
    }
    return r;
  }

  std::vector<GEO_POINT> points;
  size_t split = 0;
  std::vector<double> at;  // haversine metres from the route's start to each point
  std::vector<Camera> cameras;
  FakeRouteManager route;
  VxOnRouteChecker checker;
};

TEST_F(MonacoCorridor, ExactlyTheCorridorsCamerasLieOnTheRouteAtTheirDistance) {
  unsigned asked = 0, found = 0, farSide = 0, sides = 0;
  size_t lastCached = 0;
  bool cacheShrank = false;
  const double step = 30 / 3.6;  // 30 km/h, one fix a second
  for (double s = 0; s < at.back() - 1; s += step) {
    PlaceCar(s);
    checker.Init(&route, kLookAhead);
    ASSERT_TRUE(checker.IsInitialised()) << s;
    const size_t car = SegmentAt(s);
    // The corridor starts at the car's segment and ends at most one segment
    // past the look-ahead.
    const auto& corridor = checker.Corridor();
    ASSERT_FALSE(corridor.empty());
    EXPECT_EQ(corridor.front().part * split + corridor.front().point, car) << s;
    EXPECT_LE(corridor.back().distance, kLookAhead) << s;
    // Cached objects all lie at the car's segment or ahead of it.
    for (const VX_OBJ_CHECK_REC& o : checker.CachedObjects()) EXPECT_GE(o.part * split + o.point, car);
    cacheShrank |= checker.CachedObjects().size() < lastCached;

    for (const Camera& c : cameras) {
      const Reference ref = Expect(car, s, c.point);
      if (ref.doubt) continue;
      double distance = 0, direction = 0, lateral = 0;
      bool ahead = false;
      tagPOINT p = GeoUnits(c.point);
      const bool on = checker.IsOnRoute(c.cookie, &p, &distance, &direction, &lateral, &ahead);
      ++asked;
      ASSERT_EQ(on, ref.holder != SIZE_MAX) << "camera " << c.cookie << " at fix " << s << " right " << c.right;
      if (!on) continue;
      ++found;
      EXPECT_NEAR(distance, ref.distance, std::max(1.0, std::fabs(ref.distance) * 0.01)) << c.cookie << " at " << s;
      EXPECT_EQ(ahead, distance > 0);
      EXPECT_NEAR(lateral, ref.local.across, 1.0);
      if (ref.holder == c.segment && c.right != 0) {
        ++sides;
        EXPECT_EQ(lateral > 0, c.right > 0) << c.cookie;
      }
      if (std::fabs(c.right) > kHalfWidth) ++farSide;
    }
    lastCached = checker.CachedObjects().size();
  }
  // The drive met every kind of case.
  EXPECT_GT(asked, 10000u);
  EXPECT_GT(found, 1000u);
  EXPECT_GT(sides, 500u);
  EXPECT_TRUE(cacheShrank);
  // Cameras 60 m beside a segment are on the route only where a bend brings
  // another segment within 50 m; a straight stretch keeps them off.
  EXPECT_LT(farSide, found / 4);
  // Near the end only the last cameras are left.
  EXPECT_LT(checker.CachedObjects().size(), 10u);
}

TEST_F(MonacoCorridor, CameraOnTheSecondPartIsFoundFromTheFirst) {
  const double s = at[split] - 300;
  PlaceCar(s);
  checker.Init(&route, kLookAhead);
  ASSERT_TRUE(checker.IsInitialised());
  unsigned onSecond = 0;
  const size_t car = SegmentAt(s);
  for (const Camera& c : cameras) {
    if (c.segment < split) continue;
    const Reference ref = Expect(car, s, c.point);
    if (ref.doubt || ref.holder < split) continue;
    double distance = 0;
    tagPOINT p = GeoUnits(c.point);
    ASSERT_EQ(checker.IsOnRoute(c.cookie, &p, &distance, nullptr, nullptr, nullptr), ref.holder != SIZE_MAX)
        << c.cookie;
    if (ref.holder == SIZE_MAX) continue;
    EXPECT_NEAR(distance, ref.distance, ref.distance * 0.01);
    for (const VX_OBJ_CHECK_REC& o : checker.CachedObjects()) {
      if (o.cookie == uint64_t(c.cookie)) {
        EXPECT_EQ(o.part, 1u);
      }
    }
    ++onSecond;
  }
  EXPECT_GT(onSecond, 3u);
}

}  // namespace
