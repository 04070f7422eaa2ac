// The flat-earth distance in metres between two geographic points, against
// the rule worked by hand: radius 6378135 m, the longitude difference scaled
// by the cosine of the mean latitude, both differences the short way round.
#include "foundation/geometry/geo_point.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GeoDistance, FlatEarthMetres) {
  const double kRad = 3.14159265358979323846 / 180;
  struct Case {
    double lat1, lon1, lat2, lon2, want;
  } cases[] = {
      // one degree of latitude
      {0, 0, 1, 0, kRad * 6378135},
      // one degree of longitude at the equator
      {0, 0, 0, 1, kRad * 6378135},
      // across the date line: 2 degrees, not 358
      {10, 179, 10, -179, 2 * kRad * std::cos(10 * kRad) * 6378135},
      // Monaco: 0.01 degree east at 43.73 N
      {43.73, 7.42, 43.73, 7.43, 0.01 * kRad * std::cos(43.73 * kRad) * 6378135},
      {5, 5, 5, 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(vx_geo::calc_dist_met(cGeoPoint(c.lat1, c.lon1), cGeoPoint(c.lat2, c.lon2)), c.want, 1e-6)
        << c.lat1 << " " << c.lon1;
  // Mean latitude, not either end: 40 N to 50 N at one degree east.
  const double dLat = 10 * kRad, dLon = 1 * kRad * std::cos(45 * kRad);
  EXPECT_NEAR(vx_geo::calc_dist_met(cGeoPoint(40, 0), cGeoPoint(50, 1)), std::sqrt(dLat * dLat + dLon * dLon) * 6378135,
              1e-6);
}

}  // namespace
