// The Mercator projection against PROJ's "+proj=merc +datum=WGS84" over a
// latitude/longitude grid up to 85 degrees.
#include "foundation/geometry/mercator_projection.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>

using namespace MercatorWGS84;

namespace {

// A full circle is 2^32 units, so a degree is 2^32 / 360 and 90 degrees is exactly 2^30.
const double kUnitsPerDeg = 11930464.711111112;
// Radius in metres times radians per unit (2 pi / 2^32): one psi unit is about 9.3 mm at the
// equator.
const double kMetresPerPsiUnit = 6378137.0 * 1.4629180792671596e-09;

class AgainstProj : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = proj_context_create();
    pj = proj_create(ctx, "+proj=merc +datum=WGS84");
    ASSERT_NE(pj, nullptr);
    // 1:1 at the equator with 100 map units per metre: centimetres.
    p.Init(1, 0, 0, 200, 200, 100, 100);
  }
  void TearDown() override {
    // The transformation was created in the context, so it is destroyed first.
    proj_destroy(pj);
    proj_context_destroy(ctx);
  }
  // PROJ takes longitude before latitude, in radians, and gives metres.
  PJ_XY forward(double latDeg, double lonDeg) {
    return proj_trans(pj, PJ_FWD, proj_coord(proj_torad(lonDeg), proj_torad(latDeg), 0, 0)).xy;
  }
  PJ_LP inverse(double x, double y) {
    return proj_trans(pj, PJ_INV, proj_coord(x, y, 0, 0)).lp;
  }
  // Accuracy of the interpolated table in isometric-latitude units.
  static double psiTolerance(double latDeg) { return std::fabs(latDeg) <= 60 ? 1.0 : 10.0; }

  PJ_CONTEXT* ctx = nullptr;
  PJ* pj = nullptr;
  CMrcProjection p;
};

TEST_F(AgainstProj, ForwardAgreesOverTheGrid) {
  for (double lat = -85; lat <= 85; lat += 2.5) {
    // Stops before 180: 180 degrees is 2^31 units, one past the largest signed 32-bit value, while
    // -180 still fits.
    for (double lon = -180; lon < 180; lon += 15) {
      Geo::GeoPoint g = {vxlong(std::llround(lon * kUnitsPerDeg)),
                         vxlong(std::llround(lat * kUnitsPerDeg))};
      double x, y;
      CMrcProjection::Geo2MapT(&p, &g, &x, &y, 1);
      // Uses the rounded g, not lat and lon, so rounding to whole units does not count as a
      // projection error.
      PJ_XY ref = forward(g.y / kUnitsPerDeg, g.x / kUnitsPerDeg);
      EXPECT_NEAR(x / 100, ref.x, 1e-6 * std::fabs(ref.x) + 1e-3) << lat << " " << lon;
      EXPECT_NEAR(y / 100, ref.y, psiTolerance(lat) * kMetresPerPsiUnit + 1e-3) << lat << " " << lon;
    }
  }
}

TEST_F(AgainstProj, InverseAgreesOverTheGrid) {
  for (double lat = -85; lat <= 85; lat += 2.5) {
    for (double lon = -180; lon < 180; lon += 15) {
      PJ_XY xy = forward(lat, lon);
      Map::Point m = {vxlong(std::trunc(xy.x * 100)), vxlong(std::trunc(xy.y * 100))};
      // The reference starts from the same truncated centimetres as the projection, so that
      // truncation drops out of the comparison.
      PJ_LP ref = inverse(m.x / 100.0, m.y / 100.0);
      double refLat = proj_todeg(ref.phi) * kUnitsPerDeg, refLon = proj_todeg(ref.lam) * kUnitsPerDeg;
      Geo::GeoPoint t, x;
      CMrcProjection::Map2GeoT(&p, &m, &t, 1);
      CMrcProjection::Map2GeoX(&p, &m, &x, 1);
      // A psi error of n units is n * cos(lat) latitude units, plus one for truncation.
      double tol = psiTolerance(lat) * std::cos(lat * M_PI / 180) + 1.5;
      // At 60 degrees the tolerance is 1 * 0.5 + 1.5 = 2 units; at 85 it is 10 * 0.087 + 1.5,
      // about 2.4.
      EXPECT_NEAR(t.y, refLat, tol) << lat << " " << lon;
      EXPECT_NEAR(x.y, refLat, tol) << lat << " " << lon;
      EXPECT_NEAR(t.x, refLon, 1.5) << lat << " " << lon;
      EXPECT_NEAR(x.x, refLon, 1.5) << lat << " " << lon;
    }
  }
}

}  // namespace
