/*
 * Turns degrees, integer units and metres into one another on a locally flat earth, scaling
 * longitude differences by a cosine of latitude. The cPoint and cGeoPoint methods treat longitudes
 * as plain numbers, while calc_dist_met first folds its differences to the short way round.
 * Conversions to 32 bits either saturate or wrap, depending on the helper.
 */
#include "foundation/geometry/geo_point.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

int32_t vx_trunc_int32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t vx_geo_units(double deg) {
  const double u = std::trunc(deg * kGeoUnitsPerDegree);
  // The negated test also catches NaN, and the bound lies below 2^63, so the cast to int64_t is
  // defined.
  if (!(std::fabs(u) < 9.0e18)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(u)));
}

double cPoint::getDist2(const cPoint* p, double k) const {
  const double kk = k == DBL_MAX ? 0.5411642391347881 : k;
  // Widening to double before subtracting keeps differences beyond the 32-bit range from
  // overflowing.
  const double dy = (double(p->y) - y) * kMetresPerGeoUnit;
  const double dx = (double(p->x) - x) * kMetresPerGeoUnit * kk;
  return dy * dy + dx * dx;
}

double cGeoPoint::GetDist(const GEO_POINT* p) const {
  const double dy = (p->lat - lat) * kMetresPerDegree;
  // The cosine is taken at p, so swapping the two points can change the result.
  const double dx = (p->lon - lon) * kMetresPerDegree * std::cos(p->lat * kRadiansPerDegree);
  return std::sqrt(dy * dy + dx * dx);
}

double cGeoPoint::GetDist(const tagPOINT& p) const {
  const GEO_POINT g{p.y * kDegreesPerGeoUnit, p.x * kDegreesPerGeoUnit};
  return GetDist(&g);
}

double cGeoPoint::GetDist2(const GEO_POINT* p, double k) const {
  const double dy = (p->lat - lat) * kMetresPerDegree;
  const double dx = (p->lon - lon) * kMetresPerDegree * k;
  return dy * dy + dx * dx;
}

tagPOINT cGeoPoint::GetOffsetMet(const GEO_POINT* p, tagPOINT* out) const {
  const double dx = (p->lon - lon) * kMetresPerDegree * std::cos(p->lat * kRadiansPerDegree);
  const tagPOINT r{vx_trunc_int32(dx), vx_trunc_int32((p->lat - lat) * kMetresPerDegree)};
  if (out) *out = r;
  return r;
}

GEO_POINT cGeoPoint::GetByDistAsim(double dist, double azimuth, GEO_POINT* out) const {
  const double a = azimuth * kRadiansPerDegree;
  // At latitude 60, 1000 m due east is 0.009 degrees of arc, and dividing by cos 60 = 0.5 gives
  // 0.018 degrees of longitude.
  const GEO_POINT r{lat + std::cos(a) * dist * kDegreesPerMetre,
                    lon + std::sin(a) * dist * kDegreesPerMetre / std::cos(lat * kRadiansPerDegree)};
  if (out) *out = r;
  return r;
}

namespace vx_geo {
namespace {
// Radians brought into (-pi, pi].
double ShortWay(double r) {
  constexpr double kPi = 3.14159265358979323846;
  // From longitude 170 to -170 the raw difference of -340 degrees becomes +20.
  r = std::remainder(r, 2 * kPi);
  return r <= -kPi ? r + 2 * kPi : r;
}
}  // namespace

double calc_dist_met(const cGeoPoint& a, const cGeoPoint& b) {
  constexpr double kRadius = 6378135.0;
  constexpr double kRad = 3.14159265358979323846 / 180;
  const double dLat = ShortWay((b.lat - a.lat) * kRad);
  const double dLon = ShortWay((b.lon - a.lon) * kRad) * std::cos((a.lat + b.lat) / 2 * kRad);
  return std::hypot(dLat, dLon) * kRadius;
}
}  // namespace vx_geo
