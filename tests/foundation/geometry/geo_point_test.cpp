// Flat-earth distances and offsets of geographic points.
#include "foundation/geometry/geo_point.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

TEST(GeoPoint, DistanceScalesLongitudeAtTheTargetLatitude) {
  const cGeoPoint a(55.0, 37.0);
  const GEO_POINT b{55.0, 38.0};
  // One degree is 111111.11 m, and times cos 55 = 0.5736 that gives 63730.7 m for one degree of
  // longitude.
  EXPECT_NEAR(a.GetDist(&b), 63730.7, 0.5);
  const GEO_POINT north{56.0, 37.0};
  EXPECT_NEAR(a.GetDist(&north), 111111.11, 0.01);
  // The same target in geographic units (x longitude, y latitude).
  const tagPOINT units{vx_geo_units(38.0), vx_geo_units(55.0)};
  EXPECT_NEAR(a.GetDist(units), 63730.7, 0.5);
  // The second argument replaces the cosine, so the same degree counts for half its equatorial
  // length whatever the latitude.
  EXPECT_NEAR(a.GetDist2(&b, 0.5), std::pow(111111.11111111111 * 0.5, 2), 1e-3);
}

TEST(GeoPoint, OffsetInWholeMetres) {
  const cGeoPoint a(0.0, 0.0);
  const GEO_POINT b{0.001, 0.002};
  tagPOINT out{};
  // The offset is both returned and stored through the pointer, which may be null. 0.002 degrees
  // is 222.2 m, cut to 222.
  const tagPOINT r = a.GetOffsetMet(&b, &out);
  EXPECT_EQ(r.x, 222);
  EXPECT_EQ(r.y, 111);
  EXPECT_EQ(out.x, 222);
  const GEO_POINT c{-0.001, -0.002};
  EXPECT_EQ(a.GetOffsetMet(&c, nullptr).x, -222);  // truncated towards zero
}

TEST(GeoPoint, PointByDistanceAndAzimuth) {
  const cGeoPoint a(60.0, 10.0);
  GEO_POINT out{};
  const GEO_POINT east = a.GetByDistAsim(1000.0, 90.0, &out);
  EXPECT_NEAR(east.lat, 60.0, 1e-12);
  // 1000 m is 0.009 degrees of latitude, but at 60 N a degree of longitude is half as long, so the
  // eastward step doubles to 0.018.
  EXPECT_NEAR(east.lon, 10.0 + 0.009 / std::cos(60.0 * 0.01745329252), 1e-12);
  EXPECT_EQ(out.lon, east.lon);
  const GEO_POINT south = a.GetByDistAsim(1000.0, 180.0, nullptr);
  EXPECT_NEAR(south.lat, 60.0 - 0.009, 1e-12);
}

TEST(GeoPoint, SquaredDistanceInGeographicUnits) {
  const cPoint a{0, 0}, b{1000, 0};
  // Metres per geographic unit: 111111.11 m per degree times 360 / 2^32 degrees per unit.
  const double m = 1000 * 0.009313225746154785;
  EXPECT_NEAR(a.getDist2(&b, 2.0), std::pow(2 * m, 2), 1e-9);
  // DBL_MAX selects a fixed factor, not the cosine at the points: both lie at y = 0, where that
  // cosine would be 1.
  EXPECT_NEAR(a.getDist2(&b, DBL_MAX), std::pow(0.5411642391347881 * m, 2), 1e-9);
  const cPoint c{0, 1000};
  EXPECT_NEAR(a.getDist2(&c, 2.0), m * m, 1e-9);
}

TEST(GeoUnits, ConversionsStayDefined) {
  EXPECT_EQ(vx_geo_units(1.0), 11930464);
  EXPECT_EQ(vx_geo_units(-1.0), -11930464);
  // 180 degrees is 2^31 units, one past the largest int32, so it has to wrap to the value of -180.
  EXPECT_EQ(vx_geo_units(180.0), vx_geo_units(-180.0));  // the same meridian
  // Values beyond int32 stop at the nearest limit and NaN becomes 0, since a plain cast of either
  // would be undefined.
  EXPECT_EQ(vx_trunc_int32(1e12), 2147483647);
  EXPECT_EQ(vx_trunc_int32(-1e12), -2147483647 - 1);
  EXPECT_EQ(vx_trunc_int32(NAN), 0);
  EXPECT_EQ(vx_trunc_int32(-2.7), -2);
}

}  // namespace
