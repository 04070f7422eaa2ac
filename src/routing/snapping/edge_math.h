// Small numeric helpers the edge geometry shares: rounding half away from
// zero, clamping with the "MBe" trace, radians to degrees. Routing.
#pragma once

#include <cmath>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_types.h"

namespace vx_edge_math {

constexpr double kDegreesPerRadian = 57.2957795129;

inline double RoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// v within [lo, hi]; outside it traces "MBe" and gives the bound.
inline double ClampTraced(double v, double lo, double hi) {
  if (v >= lo && v <= hi) return v;
  trace("MBe");
  return v < lo ? lo : hi;
}

inline double SegmentLength(const jXY& a, const jXY& b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

// The length of the first `count` points' polyline.
inline double PolylineLength(const jXY* pts, unsigned count) {
  double sum = 0;
  for (unsigned i = 1; i < count; ++i) sum += SegmentLength(pts[i - 1], pts[i]);
  return sum;
}

// The edge id of a signed edge, -2^31 included.
inline unsigned EdgeOf(int signedEdge) { return signedEdge < 0 ? 0u - unsigned(signedEdge) : unsigned(signedEdge); }

}  // namespace vx_edge_math
