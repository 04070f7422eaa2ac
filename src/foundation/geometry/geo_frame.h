// Geographic frames in degrees whose longitude span may cross the
// 180-degree meridian: containment, intersection and unions. Foundation
// layer.
#pragma once

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_point.h"

// top/bottom are the maximum/minimum latitude; the longitude span runs
// eastwards from left to right (left > right when it crosses the meridian).
struct cGeoFrame {
  double top, left, bottom, right;

  cGeoFrame() { reset(); }
  cGeoFrame(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}
  // From geographic units; each integer is moved 0.9 units inwards first.
  explicit cGeoFrame(const cFrame& f);
  // From an unwrapped frame, whose right side may exceed 180 degrees.
  explicit cGeoFrame(const cFrame64& f);

  bool is_valid() const;
  void reset();
  // Plain widening, without regard to the meridian.
  void add(const GEO_POINT& p);
  bool contain(const cGeoPoint& p) const;
  bool intersect(const cGeoFrame& g) const;
  // Both return whether the frame was valid before.
  int union_gframe(const cGeoFrame& g);
  int union_gpoint(const GEO_POINT& p);
  // Longitude in [0, 360]; (DBL_MAX, DBL_MAX) for an invalid frame.
  GEO_POINT center() const;

  bool InSpan(double lon) const;
};
