// The affine map of integer points with fixed-point coefficients that the
// projection's cell-unit conversions apply per vertex, with the saturating
// 32-bit results and the wide products it rests on. Public so that a caller
// converting points as it decodes them applies the very map the projection's
// array forms apply. Projection layer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

namespace vxproj {

__extension__ typedef __int128 wide_t;

// Almost every value fits: that is the one test on the way.
inline vxlong Sat32(int64_t v) {
  if (__builtin_expect(int64_t(int32_t(v)) == v, 1)) return vxlong(v);
  return v > 0 ? INT32_MAX : INT32_MIN;
}

inline vxlong Sat32(wide_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : vxlong(v);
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

  tagPOINT operator()(const tagPOINT& p) const { return narrow ? Apply<true>(p) : Apply<false>(p); }

  // The map with the product width picked once by the caller for many
  // points: Apply<narrow> is operator(), Narrow must be narrow.
  template <bool Narrow>
  tagPOINT Apply(const tagPOINT& p) const {
    return {Row<Narrow>(a, b, c, p.x, p.y), Row<Narrow>(d, e, f, p.x, p.y)};
  }

  // The bounding box of the images of the corners of u (either way round):
  // each row is monotone in x and in y, so each bound is that row at the
  // one corner extremising it, four rows instead of four whole points.
  cFrame Bounds(const cFrame& u) const { return narrow ? BoundsOf<true>(u) : BoundsOf<false>(u); }

 private:
  template <bool Narrow>
  cFrame BoundsOf(const cFrame& u) const {
    const int64_t xl = std::min(u.x1, u.x2), xh = std::max(u.x1, u.x2);
    const int64_t yl = std::min(u.y1, u.y2), yh = std::max(u.y1, u.y2);
    const auto least = [&](int64_t kx, int64_t ky, int64_t k0) {
      return Row<Narrow>(kx, ky, k0, kx >= 0 ? xl : xh, ky >= 0 ? yl : yh);
    };
    const auto most = [&](int64_t kx, int64_t ky, int64_t k0) {
      return Row<Narrow>(kx, ky, k0, kx >= 0 ? xh : xl, ky >= 0 ? yh : yl);
    };
    return cFrame(least(a, b, c), least(d, e, f), most(a, b, c), most(d, e, f));
  }
  template <bool Narrow>
  vxlong Row(int64_t kx, int64_t ky, int64_t k0, int64_t x, int64_t y) const {
    if (Narrow) return Sat32((kx * x + ky * y + k0) >> shift);
    return MulAdd(kx, x, ky, y, k0, shift);
  }
  // |k * x| <= 2^61 for |x| <= 2^31, and three such terms stay below 2^63.
  static bool Small(int64_t k) { return k >= -(int64_t(1) << 30) && k <= (int64_t(1) << 30); }
  static bool Offset(int64_t k) { return k >= -(int64_t(1) << 61) && k <= (int64_t(1) << 61); }
};

}  // namespace vxproj
