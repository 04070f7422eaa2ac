/*
 * Converts points between radians and degrees and hands them to the settings object as pairs of
 * integers. Opening and flushing the settings is left to the caller.
 */
#include "controller/search_data/stored_degrees.h"

#include <climits>
#include <cmath>

#include "foundation/storage/settings_file.h"
#include "foundation/text/wide_string.h"

namespace {

const double kDegreesPerRadian = 180.0 / M_PI;
// Far below a millionth of a degree, far above the rounding of a radian
// conversion of a value up to 180 degrees.
const double kRoundingSlack = 1e-4;

int Millionths(double degrees) {
  const double scaled = degrees * 1000000.0;
  const double nearest = std::nearbyint(scaled);
  // 12.3456789 degrees scales to 12345678.9, too far from a whole number to snap, and is cut to
  // 12345678.
  const double whole = std::fabs(scaled - nearest) < kRoundingSlack ? nearest : std::trunc(scaled);
  if (std::isnan(whole)) return 0;
  if (whole >= double(INT_MAX)) return INT_MAX;
  if (whole <= double(INT_MIN)) return INT_MIN;
  return int(whole);
}

}  // namespace

GEO_POINT VxRadiansToDegrees(const jFL& point) { return {point.lat * kDegreesPerRadian, point.lon * kDegreesPerRadian}; }

jFL VxDegreesToRadians(const GEO_POINT& point) { return {point.lat / kDegreesPerRadian, point.lon / kDegreesPerRadian}; }

// The longitude is written even if the latitude failed; 1 needs both.
int VxWriteStoredPoint(TSettingsRegistry& registry, const vxchar* key, const GEO_POINT& degrees) {
  const VXString name(key);
  const int lat = registry.WriteInt((name + u"_lat").c_str(), Millionths(degrees.lat));
  const int lon = registry.WriteInt((name + u"_lon").c_str(), Millionths(degrees.lon));
  return lat && lon;
}
