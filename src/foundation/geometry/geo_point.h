// Geographic points and their flat-earth arithmetic: cPoint in geographic
// integer units (2^32 per full turn), cGeoPoint in degrees, with distances
// and offsets in metres. Foundation layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"

// The earth is a sphere of 40,000 km circumference, flat per segment.
constexpr double kGeoUnitsPerDegree = 11930464.711111112;
constexpr double kDegreesPerGeoUnit = 8.381903171539307e-8;
constexpr double kMetresPerDegree = 111111.11111111111;
constexpr double kDegreesPerMetre = 9e-6;
constexpr double kMetresPerGeoUnit = 0.009313225746154785;
constexpr double kRadiansPerDegree = 0.01745329252;
constexpr double kRadiansPerGeoUnit = 1.4629180792719126e-9;

// Truncation towards zero that saturates at the 32-bit range (NaN gives 0)
// instead of being undefined.
int32_t vx_trunc_int32(double v);

// Degrees to geographic units, truncated; a full turn wraps modulo 2^32, so
// +180 degrees lands on the same meridian as -180.
int32_t vx_geo_units(double deg);

// A geographic integer point: x longitude, y latitude, in geographic units.
struct cPoint {
  vxlong x = 0;
  vxlong y = 0;

  // Squared distance in square metres; k scales the longitude difference
  // (DBL_MAX: the factor of a middle latitude).
  double getDist2(const cPoint* p, double k) const;
};

// A point of two doubles (map units); the record form streams and geometry
// helpers exchange, apart from the plain DBL_POINT of the screen side.
struct cDblPoint {
  double x = 0.0;
  double y = 0.0;
};

// A point in degrees with distance helpers.
struct cGeoPoint : GEO_POINT {
  cGeoPoint() : GEO_POINT{0.0, 0.0} {}
  cGeoPoint(double la, double lo) : GEO_POINT{la, lo} {}
  explicit cGeoPoint(const GEO_POINT& g) : GEO_POINT(g) {}

  // Metres to p, the longitude difference scaled at p's latitude.
  double GetDist(const GEO_POINT* p) const;
  // The same with p in geographic units.
  double GetDist(const tagPOINT& p) const;
  double GetDist2(const GEO_POINT* p, double k) const;
  // Whole metres from here to p, x east and y north.
  tagPOINT GetOffsetMet(const GEO_POINT* p, tagPOINT* out) const;
  // The point dist metres away along azimuth degrees clockwise from north.
  GEO_POINT GetByDistAsim(double dist, double azimuth, GEO_POINT* out) const;
};

namespace vx_geo {
// Flat-earth metres between two points on a sphere of radius 6378135 m: the
// longitude difference scaled by the cosine of the mean latitude, both
// differences taken the short way round.
double calc_dist_met(const cGeoPoint& a, const cGeoPoint& b);
}  // namespace vx_geo
