/*
 * Checks table-based trigonometry and the Mercator projection built for map windows. A geometry is
 * set up with a main latitude, scale, resolution and datum, then tied to the window by match,
 * which pins one geographic point to one window point. From there geo2map and map2geo are held
 * against each other, under rotation and after the main latitude moves. The northing has only an
 * iterative inverse, so latitudes are compared with a tolerance in window units, while longitudes
 * are held much tighter. jTransGeo chains two such geometries through geographic coordinates.
 */
#include "foundation/geometry/map_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kDeg = kPi / 180;

TEST(FastMath, WholeDegreeSineAndCosineFollowTheQuadrants) {
  for (int deg : {0, 1, 30, 89, 90, 91, 150, 180, 181, 235, 270, 271, 330, 359, 360}) {
    EXPECT_NEAR(jGeo::sin_d_norm(deg), std::sin(deg * kDeg), 1e-7) << deg;
    EXPECT_NEAR(jGeo::cos_d_norm(deg), std::cos(deg * kDeg), 1e-7) << deg;
  }
  EXPECT_FLOAT_EQ(jGeo::sin_d_norm(270), -1.0f);
}

TEST(FastMath, OutOfRangeDegreesStayInsideTheTables) {
  // Degrees are brought into one turn before the lookup: -90 reads as 270 and 780 as 60.
  EXPECT_NEAR(jGeo::sin_d_norm(-90), -1, 1e-7);
  EXPECT_NEAR(jGeo::cos_d_norm(720 + 60), 0.5, 1e-7);
}

TEST(FastMath, ArctangentSpecialPoints) {
  struct Case { double y, x, expected; };
  // With x = 0 the result is pi/2 for y >= 0, so (0, 0) gives pi/2 where std::atan2 gives 0.
  const Case cases[] = {
      {1, 0, kPi / 2}, {-1, 0, -kPi / 2}, {0, 0, kPi / 2}, {0, -1, kPi},
      {-1, -1, -3 * kPi / 4}, {1, 1, kPi / 4}, {0, 1, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(jGeo::fatan2(c.y, c.x), c.expected, 1e-6) << c.y << "," << c.x;
}

TEST(FastMath, ArctangentErrorStaysBelowTenMicroradiansOnAGrid) {
  double worst = 0;
  for (double y = -10; y <= 10; y += 0.0625) {
    for (double x = -10; x <= 10; x += 0.0625) {
      // Steps of 0.0625 are exact in binary, so x does reach 0. That column is left out because
      // the two functions disagree at the origin.
      if (x == 0) continue;
      worst = std::max(worst, std::fabs(jGeo::fatan2(y, x) - std::atan2(y, x)));
    }
  }
  EXPECT_LT(worst, 1e-5);
}

TEST(FastMath, IntegerSquareRootRoundsToNearest) {
  struct Case { unsigned v, root; };
  // The switch from 3 to 4 lies at 3.5 squared = 12.25, so 12 gives 3 and 13 gives 4. The largest
  // input rounds up to 65536, which no longer fits in 16 bits.
  const Case cases[] = {{0, 0}, {8, 3}, {12, 3}, {13, 4}, {15, 4}, {16, 4}, {4294967295u, 65536}};
  for (const Case& c : cases) EXPECT_EQ(jGeo::isqrt(c.v), c.root) << c.v;
  EXPECT_DOUBLE_EQ(jGeo::sqrt10(2.25), 1.5);
}

TEST(GeometrySettings, RotationIsKeptInWholeDegrees) {
  struct Case { double radians; int degrees; };
  // Angles are rounded to whole degrees and brought into 0..359: -0.1 rad is -5.7 degrees, stored
  // as 354, and 6.3 rad is 360.96, stored as 1. rotation() therefore returns the rounded angle,
  // not the one passed in.
  const Case cases[] = {{-0.1, 354}, {6.3, 1}, {0, 0}, {kPi, 180}, {-kPi / 2, 270}};
  jGeoMercator g(0, 1000, 1, "W84");
  for (const Case& c : cases) {
    g.setRotate(c.radians);
    EXPECT_EQ(g.rotationDegrees(), c.degrees) << c.radians;
    EXPECT_NEAR(g.rotation(), c.degrees * kDeg, 1e-15);
  }
}

TEST(GeometrySettings, ScaleOutsideItsRangeOrUnchangedIsRefused) {
  jGeoMercator g(0, 1000, 1, "W84");
  EXPECT_EQ(g.setScale(0.5), 0);
  EXPECT_EQ(g.setScale(2e10), 0);
  EXPECT_EQ(g.setScale(2000), 1);
  // Zero also means that nothing changed, so a caller cannot read it as a bad scale alone.
  EXPECT_EQ(g.setScale(2000), 0);
  // With the main latitude at the equator, k is the semi-major axis in millimetres divided by the
  // scale.
  EXPECT_DOUBLE_EQ(g.k(), 6378137.0 / 2000 * 1000);
}

TEST(GeometrySettings, MatchRefusesThePoleAndReportsChange) {
  jGeoMercator g(0, 1000, 1, "W84");
  // The Mercator northing is infinite at the poles, so neither can be matched to a window point.
  EXPECT_EQ(g.match(0, 0, kPi / 2, 0), 0);
  EXPECT_EQ(g.match(0, 0, -kPi / 2, 0), 0);
  EXPECT_EQ(g.match(10, 20, 0.5, 0.3), 1);
  EXPECT_EQ(g.match(10, 20, 0.5, 0.3), 0);
}

TEST(GeometrySettings, DatumTableAndFallback) {
  struct Case { const char* tag; double a, invF; };
  // An unknown tag falls back to the W84 ellipsoid, yet datum() still returns the tag as given.
  const Case cases[] = {{"PUK", 6378245.0, 298.3}, {"W72", 6378135.0, 298.26},
                        {"W84", 6378137.0, 298.25722356311}, {"XYZ", 6378137.0, 298.25722356311}};
  for (const Case& c : cases) {
    jGeoMercator g(0, 1, 1, c.tag);
    double f = 1 / c.invF;
    EXPECT_EQ(g.semiMajorAxis(), c.a) << c.tag;
    EXPECT_NEAR(g.eccentricity(), std::sqrt(2 * f - f * f), 1e-12) << c.tag;
    EXPECT_STREQ(g.datum(), c.tag);
  }
}

// A geometry at 1:10000, 2 window units per map unit, matched near Moscow.
class MercatorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    g.init(55 * kDeg, 10000, 2, "W84");
    // The arguments are window x and y, then latitude and longitude in radians.
    g.match(400, 300, 55.75 * kDeg, 37.6 * kDeg);
  }
  // The inverse northing stops within a tenth of a window unit.
  double latTolerance() const { return 0.1 / (g.resolution() * g.k()); }
  // Built anew for each test, so changes of scale, rotation or border do not carry over.
  jGeoMercator g;
};

TEST_F(MercatorWindow, MatchedPointMapsBothWays) {
  VxPoint<double> p;
  ASSERT_EQ(g.geo2map(55.75 * kDeg, 37.6 * kDeg, &p), 1);
  EXPECT_NEAR(p.x, 400, 1e-6);
  EXPECT_NEAR(p.y, 300, 1e-6);
  jFL back;
  g.map2geo(400, 300, &back);
  EXPECT_NEAR(back.lat, 55.75 * kDeg, latTolerance());
  EXPECT_NEAR(back.lon, 37.6 * kDeg, 1e-12);
}

TEST_F(MercatorWindow, NorthIsUpAndScaleIsTrueAtTheMainLatitude) {
  VxPoint<double> a, b;
  g.geo2map(55 * kDeg, 37.6 * kDeg, &a);
  g.geo2map(55 * kDeg + 1e-5, 37.6 * kDeg + 1e-5, &b);
  // Window y grows downwards, so a point further north has the smaller y.
  EXPECT_LT(b.y, a.y);
  EXPECT_GT(b.x, a.x);
  // One metre east on the ground at the main latitude is 1/10000 m on paper,
  // i.e. 0.1 mm = 0.1 map units, 0.2 window units.
  double e2 = g.eccentricity() * g.eccentricity();
  // The radius of curvature across the meridian; times cos of the latitude it gives the radius of
  // the parallel. A spherical radius would miss the 1e-6 tolerance.
  double n = g.semiMajorAxis() / std::sqrt(1 - e2 * std::pow(std::sin(55 * kDeg), 2));
  double metresPerRadLon = n * std::cos(55 * kDeg);
  EXPECT_NEAR((b.x - a.x) / (1e-5 * metresPerRadLon), 0.2, 1e-6);
}

TEST_F(MercatorWindow, RoundTripsUnderRotationAroundTheMatchedPoint) {
  // Single-precision rotation tables keep this exact only near the window.
  for (int rot : {0, 37, 90, 200, 354}) {
    g.setRotate(rot * kDeg);
    for (double lat = 54.5; lat <= 57; lat += 0.125) {
      VxPoint<double> p;
      ASSERT_EQ(g.geo2map(lat * kDeg, 37.6 * kDeg, &p), 1);
      jFL back;
      g.map2geo(p.x, p.y, &back);
      EXPECT_NEAR(back.lat, lat * kDeg, latTolerance()) << rot << " " << lat;
      // Rotation mixes northing into x, so longitude also picks up the rounding of the float
      // tables and gets 1e-8 here, not 1e-12.
      EXPECT_NEAR(back.lon, 37.6 * kDeg, 1e-8) << rot << " " << lat;
    }
  }
}

TEST_F(MercatorWindow, NorthingInverseConvergesAcrossLatitudes) {
  for (double lat = -85; lat <= 85; lat += 2.5)
    EXPECT_NEAR(g.base2lat(g.lat2base(lat * kDeg)), lat * kDeg, latTolerance()) << lat;
}

TEST_F(MercatorWindow, FarPointsAreReportedOutsideTheWindowRange) {
  // At 1:1 the point lies about 2e10 window units away, and geo2map answers 0 to say the result is
  // out of range.
  g.setScale(1);
  VxPoint<double> p;
  EXPECT_EQ(g.geo2map(-55 * kDeg, -140 * kDeg, &p), 0);
}

TEST_F(MercatorWindow, MapBorderGivesTheGeographicBorder) {
  // The corners are passed in reverse on purpose: the border is stored with the smaller x and y
  // first, and the geographic border follows from those sorted corners.
  g.setMapBorder(800, 600, 0, 0);
  double x1, y1, x2, y2, top, left, bottom, right;
  g.getMapBorder(&x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y2, 600);
  g.getGeoBorder(&top, &left, &bottom, &right);
  jFL tl, br;
  g.map2geo(0, 0, &tl);
  g.map2geo(800, 600, &br);
  EXPECT_DOUBLE_EQ(top, tl.lat);
  EXPECT_DOUBLE_EQ(left, tl.lon);
  EXPECT_DOUBLE_EQ(bottom, br.lat);
  EXPECT_DOUBLE_EQ(right, br.lon);
  EXPECT_GT(top, bottom);
}

TEST_F(MercatorWindow, CentringMovesTrueScaleToTheCentreKeepingItInPlace) {
  g.setMapBorder(0, 0, 800, 600);
  jFL before;
  g.map2geo(400, 300, &before);
  // The centre comes from the map border, so that must be set first. Here it is the matched point,
  // so the main latitude moves from 55 to 55.75 degrees, and the geometry has to be tied to the
  // window again or the picture would shift.
  g.centerMainLat();
  EXPECT_NEAR(g.mainLat(), before.lat, 1e-12);
  jFL after;
  g.map2geo(400, 300, &after);
  EXPECT_NEAR(after.lat, before.lat, latTolerance());
  EXPECT_NEAR(after.lon, before.lon, 1e-12);
}

TEST(MercatorCentring, MainLatitudeIsLimitedTo82Degrees) {
  jGeoMercator g(0, 1e6, 1, "W84");
  g.match(0, 0, 84 * kDeg, 0);
  g.setMapBorder(-10, -10, 10, 10);
  g.centerMainLat();
  // The border is centred on the point matched at 84 degrees, so the limit applies: 82 degrees is
  // 1.43117 rad.
  EXPECT_DOUBLE_EQ(g.mainLat(), 1.4311699866353502);
}

TEST(MercatorTransform, WindowPointsCarryOverBetweenGeometries) {
  // The two differ in scale, resolution, matched point and, below, rotation, so a step left out of
  // the chain would show.
  jGeoMercator a(0.9, 10000, 1, "W84"), b(0.9, 25000, 3, "W84");
  a.match(0, 0, 0.97, 0.65);
  b.match(100, 100, 0.97, 0.66);
  b.setRotate(0.5);
  jTransGeo t(&a, &b);
  VxPoint<double> w, m;
  // map2win goes from a's window through latitude and longitude to b's window, and win2map takes
  // the same path back.
  ASSERT_EQ(t.map2win(250, -120, &w), 1);
  ASSERT_EQ(t.win2map(w.x, w.y, &m), 1);
  // Each inverse northing stops within a tenth of a window unit.
  EXPECT_NEAR(m.x, 250, 0.1);
  EXPECT_NEAR(m.y, -120, 0.1);
  jFL ga, gb;
  a.map2geo(250, -120, &ga);
  b.map2geo(w.x, w.y, &gb);
  EXPECT_NEAR(ga.lat, gb.lat, 1e-7);
  EXPECT_NEAR(ga.lon, gb.lon, 1e-7);
}

TEST(MercatorClone, CopiesTheGeometry) {
  jGeoMercator g(0.5, 5000, 2, "PUK");
  g.match(1, 2, 0.6, 0.7);
  jGeo* c = jGeo::clone(&g);
  ASSERT_NE(c, nullptr);
  VxPoint<double> p, q;
  g.geo2map(0.61, 0.71, &p);
  c->geo2map(0.61, 0.71, &q);
  // Equal settings run through the same arithmetic, so the results are compared exactly; a setting
  // lost in the copy would show here.
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
  // The clone is a separate object owned by the caller, deleted through the base pointer.
  delete c;
  jGeoMercator empty;
  // A geometry that was never initialised cannot be cloned, so callers must check for null.
  EXPECT_EQ(jGeo::clone(&empty), nullptr);
}

}  // namespace
