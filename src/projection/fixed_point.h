// Saturating conversions and wide products for the projection's fixed-point
// transforms: coordinates within +-2^31 times 64-bit coefficients need more
// than 64 bits, and an out-of-range double must not reach an integer cast.
// Projection layer, private to it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"
#include "projection/affine_map.h"

namespace vxproj {

const double kUnitsPerDegree = 11930464.711111112;
const double kDegreesPerUnit = 8.381903171539307e-08;
// The engine's own degree-to-radian constant, kept to ten digits so that
// every angle comes out as the stored pictures and tests expect.
const double kRadPerDegree = 0.01745329252;
const double kFix28 = 268435456.0;

// Truncation toward zero into 32 bits; NaN gives 0.
inline vxlong Trunc32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return vxlong(v);
}

inline unsigned TruncU32(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return UINT32_MAX;
  return unsigned(v);
}

inline int64_t Trunc64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return int64_t(v);
}

// trunc(v * 2^28) as a 64-bit fixed-point value.
inline int64_t Fix28(double v) { return Trunc64(v * kFix28); }

// "+0.5 then truncation toward zero", the rounding of the tilted mappings.
inline vxlong Round32(double v) { return Trunc32(v + 0.5); }

// Degrees to geo units. Longitudes live on a circle of 2^32 units, so 180
// degrees lands on -2^31 instead of overflowing.
inline vxlong GeoUnits(double degrees) {
  return vxlong(uint32_t(uint64_t(Trunc64(degrees * kUnitsPerDegree))));
}

}  // namespace vxproj
