/*
 * Converts frames between wrapped 32-bit and unwrapped 64-bit coordinates, and tests a frame
 * against a polygon ring. Narrowing keeps x modulo 2^32, so a frame across the meridian has x1 >
 * x2, the order by which widening recognises it.
 */
#include "foundation/geometry/frame.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/polygon_tests.h"
#include "foundation/geometry/segment_cross.h"

namespace {

vxlong Low32(int64_t v) { return static_cast<vxlong>(static_cast<uint32_t>(v)); }

}  // namespace

cFrame::cFrame(const cFrame64* f) { *this = *f; }

cFrame& cFrame::operator=(const cFrame64& f) {
  x1 = Low32(f.x1);
  y1 = Low32(f.y1);
  x2 = Low32(f.x2);
  y2 = Low32(f.y2);
  return *this;
}

cFrame::cFrame(const cPoint* c, double halfSize, double cosLat) {
  const double dy = halfSize * 9e-6 * kGeoUnitsPerDegree;
  if (cosLat == DBL_MAX) cosLat = std::cos(c->y * kRadiansPerGeoUnit);
  const double dx = dy / cosLat;
  // The 64-bit offsets let the sums below leave the 32-bit range before Low32 wraps them.
  const int64_t tx = vx_trunc_int32(dx), ty = vx_trunc_int32(dy);
  x1 = Low32(c->x - tx);
  y1 = Low32(c->y - ty);
  x2 = Low32(c->x + tx);
  y2 = Low32(c->y + ty);
}

int cFrame::IsIntersected(const tagPOINT* pts, unsigned n) const {
  if (n == 0) return 0;
  for (unsigned i = 0; i < n; ++i) {
    if (x1 < pts[i].x && pts[i].x < x2 && y1 < pts[i].y && pts[i].y < y2) return 1;
  }
  tagPOINT hit;
  for (unsigned i = 0; i + 1 < n; ++i) {
    const tagPOINT& a = pts[i];
    const tagPOINT& b = pts[i + 1];
    if (IntersectVer(a, b, x1, y1, y2, &hit) || IntersectVer(a, b, x2, y1, y2, &hit) ||
        IntersectHor(a, b, y1, x1, x2, &hit) || IntersectHor(a, b, y2, x1, x2, &hit)) {
      return 1;
    }
  }
  // With no vertex strictly inside and no edge meeting a side, the frame lies wholly inside or
  // outside the ring, so one corner decides.
  const tagPOINT corner{x1, y1};
  return IsInsideContur(&corner, pts, n);
}

cFrame64::cFrame64(const cFrame& f) : x1(f.x1), y1(f.y1), x2(f.x2), y2(f.y2) {
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > x2) {
    // 2^32 geographic units make the full 360 degrees.
    if (x2 > 0) {
      x1 -= int64_t(1) << 32;
    } else {
      // For example, x1 = 2147483000 and x2 = -2147483000 give x2 = 2147484296, a width of 1296.
      x2 += int64_t(1) << 32;
    }
  }
}
