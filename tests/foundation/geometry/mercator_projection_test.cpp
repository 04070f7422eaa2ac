/*
 * Checks the WGS84 Mercator code in layers: the table of isometric latitude (psi), the series it
 * approximates, the inverses of both, and whole projections built on them. Angles are whole units
 * of 2^32 to the circle, and psi is measured in the same unit. The series is held against the
 * closed formula, which lets other tests use it as the reference for the table and for the
 * inverse. The projection tests set scale, centre and screen through Init; a centre beyond the
 * table's end makes the projection use the series.
 */
#include "foundation/geometry/mercator_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace MercatorWGS84;

namespace {

const double kUnitsPerDeg = 11930464.711111112;
const vxlong kTableEnd = 1015021568;  // 3872 * 2^18 units

vxlong deg(double d) { return vxlong(std::llround(d * kUnitsPerDeg)); }

// Isometric latitude straight from its definition, in units, written with
// the colatitude so that it stays exact up to the pole.
double definitionPsi(vxlong u) {
  const long double e = 0.0818191908426215L, pi = 3.141592653589793238462643383279503L;
  long double sign = u < 0 ? -1 : 1;
  // The distance to the pole is taken in whole units before scaling, so it loses no digits where
  // it is tiny.
  long double colat = ((long double)(1 << 30) - std::fabs((long double)u)) * 2 * pi / 4294967296.0L;
  long double psi = -std::log(std::tan(colat / 2)) - e * std::atanh(e * std::cos(colat));
  return double(sign * psi * 683565275.5764316L);
}

TEST(LatitudeTable, KnownEntries) {
  EXPECT_EQ(TableEntry(0), 0);
  // Near the equator psi grows by 1 - e^2, about 0.9933, per unit of latitude: 262144 * 0.9933056
  // is 260389.
  EXPECT_EQ(TableEntry(1), 260389);
  EXPECT_EQ(TableEntry(-1), -260389);
  EXPECT_EQ(TableEntry(kTableLast), 2146658039);
}

// Another node would not fit in 32 bits: psi grows about 11.7 times as fast as latitude at the
// table's end, so the next 2^18 units add some 3 million, while 2146658039 is just 825608 below
// 2^31 - 1. Past the end the result saturates, at -0x7FFFFFFF rather than INT32_MIN on the south
// side.
TEST(LatitudeTable, InterpolationAtNodesAndPastTheEnd) {
  struct Case { vxlong u, psi; };
  const Case cases[] = {
      {0, 0}, {1 << 18, 260389}, {-(1 << 18), -260389}, {kTableEnd, 2146658039},
      {-kTableEnd, -2146658039}, {kTableEnd + 1, 0x7FFFFFFF}, {-kTableEnd - 1, -0x7FFFFFFF},
      {0x3FFFFFFF, 0x7FFFFFFF}, {INT32_MIN, -0x7FFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(TablePsi(c.u), c.psi) << c.u;
}

TEST(LatitudeTable, AgreesWithTheSeriesWithinOneUnitTo60AndTenTo85) {
  // Up to 60 degrees against the series in whole units, as map code keeps it.
  for (int64_t u = 0; u <= deg(60); u += 9973) {
    // The odd step of 9973 shares no factor with the node spacing of 2^18, so the samples fall at
    // varying offsets between nodes.
    vxlong t = TablePsi(vxlong(u));
    EXPECT_LE(std::llabs(t - std::llround(SeriesPsi(vxlong(u)))), 1) << u;
    EXPECT_EQ(TablePsi(vxlong(-u)), -t);
  }
  for (int64_t u = deg(60); u < kTableEnd; u += 9973)
    EXPECT_LE(std::fabs(TablePsi(vxlong(u)) - SeriesPsi(vxlong(u))), 10) << u;
}

TEST(LatitudeSeries, MatchesTheDefinitionNearEquatorMidAndPole) {
  for (vxlong u : {1, 1000, 0x53D51, 0x53D53, deg(10), deg(45), deg(80), 0x3FF73CC4, 0x3FF73CC5,
                   deg(89.999), 0x3FFFFFF0}) {
    double ref = definitionPsi(u);
    // Relative once psi passes 1e6, with a floor of 1e-6 units for the small values near the
    // equator.
    EXPECT_NEAR(SeriesPsi(u), ref, std::max(1e-6, std::fabs(ref) * 1e-12)) << u;
    EXPECT_DOUBLE_EQ(SeriesPsi(-u), -SeriesPsi(u));
  }
  EXPECT_EQ(SeriesPsi(0x40000000), INFINITY);
  EXPECT_EQ(SeriesPsi(-0x40000000), -INFINITY);
}

TEST(LatitudeInverse, TableInverseFindsALatitudeOfEqualPsi) {
  for (int64_t u = -kTableEnd; u <= kTableEnd; u += 1234567) {
    vxlong psi = TablePsi(vxlong(u));
    // Compares psi, not latitude: the first 262144 units of latitude share about 260389 psi
    // values, so some neighbours have the same psi and either is a valid answer.
    EXPECT_EQ(TablePsi(TablePsiInverse(psi)), psi) << u;
  }
  for (vxlong u : {1, 2, (1 << 18) - 1, 1 << 18, (1 << 18) + 1, kTableEnd - 1})
    EXPECT_EQ(TablePsi(TablePsiInverse(TablePsi(u))), TablePsi(u)) << u;
}

TEST(LatitudeInverse, PastTheTableEnd) {
  EXPECT_EQ(TablePsiInverse(2146658039), kTableEnd);
  EXPECT_EQ(TablePsiInverse(-2146658039), -kTableEnd);
  EXPECT_EQ(TablePsiInverse(2146658040), 0x3FFFFFFF);
  EXPECT_EQ(TablePsiInverse(INT32_MIN), -0x3FFFFFFF);
}

TEST(LatitudeInverse, SeriesBisectionWithinOneUnit) {
  for (vxlong u : {0, 5, -5, deg(30), deg(-60), deg(85.5), deg(88), deg(-89.9)})
    EXPECT_NEAR(SeriesPsiInverse(SeriesPsi(u)), u, 1) << u;
}

// The plain bisection over the whole range, asking the series at every step:
// the answer the inverse must give, however it gets there.
vxlong referenceInverse(double target) {
  int64_t lo = -(int64_t(1) << 30), hi = int64_t(1) << 30, mid = 0;
  while (hi - lo > 1) {
    mid = (lo + hi) / 2;
    if (SeriesPsi(vxlong(mid)) < target) lo = mid + 1; else hi = mid;
  }
  // Returns the last latitude probed, which need not be lo or hi. For target 0 the range narrows
  // to -2..0, mid is -1, lo becomes 0 and the loop ends, so the answer is -1.
  return vxlong(mid);
}

TEST(LatitudeInverse, SeriesInverseIsThePlainBisectionsAnswer) {
  std::vector<double> targets = {0.0, 1e-300, -1e-300, 0.5, -0.5, 1.0, 2146658039.0, 4e9, -4e9, 1e30, -1e30,
                                 INFINITY, -INFINITY};
  std::mt19937_64 gen(46);
  std::uniform_int_distribution<int64_t> lat(-(int64_t(1) << 30) + 1, (int64_t(1) << 30) - 1);
  std::uniform_real_distribution<double> offset(-1.5, 1.5);
  for (int i = 0; i < 3000; ++i) {
    const vxlong u = vxlong(lat(gen));
    targets.push_back(SeriesPsi(u));
    targets.push_back(SeriesPsi(u) + offset(gen));
    targets.push_back(std::nextafter(SeriesPsi(u), -INFINITY));
  }
  for (vxlong u : {vxlong((1 << 30) - 1), vxlong((1 << 30) - 2), vxlong(0x3FF73CC5), vxlong(0x3FF73CC4), vxlong(0x53D52),
                   vxlong(0x53D51), vxlong(1), vxlong(-1)})
    for (double d : {-1.0, -0.25, 0.0, 0.25, 1.0}) targets.push_back(SeriesPsi(u) + d);
  for (double t : targets) ASSERT_EQ(SeriesPsiInverse(t), referenceInverse(t)) << t;
}

// 1:1 at the equator, 100 map units per metre: map units are centimetres.
class EquatorProjection : public ::testing::Test {
 protected:
  void SetUp() override { p.Init(1, 0, 0, 200, 200, 100, 100); }
  CMrcProjection p;
};

TEST(ProjectionRoundTrip, TableFormsReturnTheLatitudeOverASweep) {
  for (double lat = -85; lat <= 85; lat += 0.37) {
    // Centred near the point at 1:1 with 10000 map units per metre, so one
    // geographic unit spans many map units.
    CMrcProjection p;
    p.Init(1, deg(20), deg(lat + 0.01), 200, 200, 10000, 10000);
    // Staying 0.01 degrees from the centre keeps map y within 32 bits: near 85 degrees it is about
    // 1.3e8.
    Geo::GeoPoint g = {deg(20.003), deg(lat)}, back;
    Map::Point m;
    CMrcProjection::Geo2MapT(&p, &g, &m, 1);
    CMrcProjection::Map2GeoT(&p, &m, &back, 1);
    // Both steps truncate towards zero, which may cost the last unit.
    EXPECT_NEAR(back.y, g.y, 1) << lat;
    EXPECT_NEAR(back.x, g.x, 1) << lat;
    ASSERT_TRUE(p.UsesTable());
    p.Geo2Map(&g, &m, 1);
    p.Map2Geo(&m, &back, 1);
    // The rounding forms must return longitude exactly, while latitude is compared through psi,
    // since two latitudes can share one.
    EXPECT_EQ(TablePsi(back.y), TablePsi(g.y)) << lat;
    EXPECT_EQ(back.x, g.x) << lat;
  }
}

TEST(ProjectionRoundTrip, BeyondTheTableOnlyTheRoundingFormsGoOn) {
  CMrcProjection p;
  p.Init(1, 0, deg(85), 200, 200, 100, 100);
  // 85.2 degrees is past the table's end at 85.078125, though the centre at 85 is not.
  Geo::GeoPoint g = {0, deg(85.2)}, back;
  Map::Point m;
  CMrcProjection::Geo2MapX(&p, &g, &m, 1);
  CMrcProjection::Map2GeoX(&p, &m, &back, 1);
  EXPECT_NEAR(back.y, g.y, 1);
  CMrcProjection::Map2GeoT(&p, &m, &back, 1);
  EXPECT_EQ(back.y, 0x3FFFFFFF);
}

TEST_F(EquatorProjection, MapBoundsCoverTheScreenUnits) {
  vxlong x1, y1, x2, y2;
  p.GetMapBounds(&x1, &y1, &x2, &y2);
  EXPECT_NEAR(x1, -32767, 1);
  EXPECT_NEAR(y1, -32767, 1);
  EXPECT_NEAR(x2, 32767, 1);
  EXPECT_NEAR(y2, 32767, 1);
  EXPECT_EQ(p.Frame()[0].x, -p.Frame()[1].x);
  EXPECT_EQ(p.Frame()[0].y, -p.Frame()[2].y);
}

TEST(ProjectionSetUp, ScaleOfZeroBecomesOne) {
  CMrcProjection p;
  p.Init(0, 0, 0, 100, 100, 10, 10);
  EXPECT_EQ(p.Scale(), 1.0);
}

TEST(ProjectionSetUp, CentreBeyondTheTableUsesTheSeries) {
  CMrcProjection p;
  p.Init(0.1, 0, deg(86), 100, 100, 100, 100);
  EXPECT_FALSE(p.UsesTable());
  // A value no table psi takes, as those saturate at -0x7FFFFFFF.
  EXPECT_EQ(p.Y0(), INT32_MIN);
  Geo::GeoPoint g = {deg(1), deg(86.01)}, back;
  Map::Point m;
  p.Geo2Map(&g, &m, 1);
  p.Map2Geo(&m, &back, 1);
  EXPECT_NEAR(back.y, g.y, 2);
  EXPECT_NEAR(back.x, g.x, 2);
}

TEST(ProjectionSetUp, CentreWithinTheTableKeepsItsRoundedPsi) {
  CMrcProjection p;
  p.Init(1000, deg(10), deg(50), 100, 100, 10, 10);
  EXPECT_TRUE(p.UsesTable());
  // Expects the true psi rounded to the nearest unit; the interpolated table may differ from it by
  // one.
  EXPECT_EQ(p.Y0(), vxlong(std::llround(definitionPsi(deg(50)))));
  Geo::GeoPoint centre = {deg(10), deg(50)};
  Map::Point m;
  p.Geo2Map(&centre, &m, 1);
  EXPECT_EQ(m.x, 0);
  EXPECT_NEAR(m.y, 0, 1);
}

TEST(ProjectionSetUp, ResolutionsAreDerivedFromTheScreenWhenMissing) {
  CMrcProjection p;
  p.Init(1000, 0, 0, 64000, 32000, 0, 0);  // a 64 m by 32 m "screen" at 1:1000
  // Half extents 32 m and 16 m map to 32767 units: 1023 and 2047 units per metre.
  EXPECT_EQ(p.ResolutionX(), 1023);
  // 32767 / 32 is 1023.97 and 32767 / 16 is 2047.94; both are cut down, not rounded.
  EXPECT_EQ(p.ResolutionY(), 2047);
}

TEST(ResizeCoefficients, AtTheCentreTheyAreScalePerResolution) {
  struct Case { bool atCentre; double latDeg; };
  for (Case c : {Case{false, 0}, Case{false, 55}, Case{true, 55}}) {
    CMrcProjection p;
    p.SetScaleAtCentre(c.atCentre);
    p.Init(5000, 0, deg(c.latDeg), 100, 100, 1000, 2000);
    double phi0 = p.CentreLat() * 1.4629180792671596e-09;
    // With the scale held at the centre, 5000 shrinks to 5000 * cos(55 degrees), about 2868,
    // giving 2.868 and 1.434; otherwise the coefficients are 5 and 2.5.
    double d = c.atCentre ? 5000 * std::cos(phi0) : 5000;
    double kx, ky;
    p.GetResizeCoeffs(phi0, 3, 3, &kx, &ky);
    EXPECT_NEAR(kx, d / 1000, 1e-12 * d) << c.latDeg;
    EXPECT_NEAR(ky, d / 2000, 1e-12 * d) << c.latDeg;
  }
}

}  // namespace
