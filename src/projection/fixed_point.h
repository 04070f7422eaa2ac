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

namespace vxproj {

__extension__ typedef __int128 wide_t;

const double kUnitsPerDegree = 11930464.711111112;
const double kDegreesPerUnit = 8.381903171539307e-08;
// The engine's own degree-to-radian constant, kept to ten digits so that
// every angle comes out as the stored pictures and tests expect.
const double kRadPerDegree = 0.01745329252;
const double kFix28 = 268435456.0;

inline vxlong Sat32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : vxlong(v);
}

inline vxlong Sat32(wide_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : vxlong(v);
}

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

// (a * x + b * y + c) >> shift, exact for any 64-bit coefficients and
// 32-bit coordinates, saturated to 32 bits.
inline vxlong MulAdd(int64_t a, int64_t x, int64_t b, int64_t y, wide_t c, int shift) {
  return Sat32((wide_t(a) * x + wide_t(b) * y + c) >> shift);
}

// An affine map of integer points with fixed-point coefficients:
// ((a * x + b * y + c) >> shift, (d * x + e * y + f) >> shift). Coefficients
// small enough for any 32-bit point take the 64-bit products; others, which
// only extreme magnifications give, the wide ones.
struct Affine {
  int64_t a, b, c, d, e, f;
  int shift;
  bool narrow;

  Affine(int64_t a_, int64_t b_, int64_t c_, int64_t d_, int64_t e_, int64_t f_, int shift_)
      : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_), shift(shift_),
        narrow(Small(a) && Small(b) && Small(d) && Small(e) && Offset(c) && Offset(f)) {}

  tagPOINT operator()(const tagPOINT& p) const { return {Row(a, b, c, p.x, p.y), Row(d, e, f, p.x, p.y)}; }

  // The bounding box of the images of the corners of u (either way round):
  // each row is monotone in x and in y, so each bound is that row at the
  // one corner extremising it, four rows instead of four whole points.
  cFrame Bounds(const cFrame& u) const {
    const int64_t xl = std::min(u.x1, u.x2), xh = std::max(u.x1, u.x2);
    const int64_t yl = std::min(u.y1, u.y2), yh = std::max(u.y1, u.y2);
    const auto least = [&](int64_t kx, int64_t ky, int64_t k0) {
      return Row(kx, ky, k0, kx >= 0 ? xl : xh, ky >= 0 ? yl : yh);
    };
    const auto most = [&](int64_t kx, int64_t ky, int64_t k0) {
      return Row(kx, ky, k0, kx >= 0 ? xh : xl, ky >= 0 ? yh : yl);
    };
    return cFrame(least(a, b, c), least(d, e, f), most(a, b, c), most(d, e, f));
  }

 private:
  vxlong Row(int64_t kx, int64_t ky, int64_t k0, int64_t x, int64_t y) const {
    return narrow ? Sat32((kx * x + ky * y + k0) >> shift) : MulAdd(kx, x, ky, y, k0, shift);
  }
  // |k * x| <= 2^61 for |x| <= 2^31, and three such terms stay below 2^63.
  static bool Small(int64_t k) { return k >= -(int64_t(1) << 30) && k <= (int64_t(1) << 30); }
  static bool Offset(int64_t k) { return k >= -(int64_t(1) << 61) && k <= (int64_t(1) << 61); }
};

}  // namespace vxproj
