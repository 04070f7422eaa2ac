#include "foundation/geometry/geo_frame.h"

#include <algorithm>
#include <cfloat>

#include "foundation/geometry/direction_tool.h"

cGeoFrame::cGeoFrame(const cFrame& f)
    : top((f.y2 + 0.9) * kDegreesPerGeoUnit),
      left((f.x1 + 0.9) * kDegreesPerGeoUnit),
      bottom((f.y1 + 0.9) * kDegreesPerGeoUnit),
      right((f.x2 + 0.9) * kDegreesPerGeoUnit) {}

cGeoFrame::cGeoFrame(const cFrame64& f)
    : top(double(f.y2) * kDegreesPerGeoUnit),
      left(double(f.x1) * kDegreesPerGeoUnit),
      bottom(double(f.y1) * kDegreesPerGeoUnit),
      right(double(f.x2) * kDegreesPerGeoUnit) {}

bool cGeoFrame::is_valid() const {
  return top < DBL_MAX && left < DBL_MAX && bottom < DBL_MAX && right < DBL_MAX && top >= bottom;
}

void cGeoFrame::reset() {
  top = -DBL_MAX;
  left = DBL_MAX;
  bottom = DBL_MAX;
  right = -DBL_MAX;
}

void cGeoFrame::add(const GEO_POINT& p) {
  top = std::max(top, p.lat);
  bottom = std::min(bottom, p.lat);
  left = std::min(left, p.lon);
  right = std::max(right, p.lon);
}

// An offset of a whole turn is the left meridian itself (180 against a left
// side at -180), not the far end of the circle.
bool cGeoFrame::InSpan(double lon) const {
  double offset = Norm360(lon - left);
  const double span = Norm360(right - left);
  if (offset == 360.0) offset = 0.0;
  return offset <= span;
}

bool cGeoFrame::contain(const cGeoPoint& p) const {
  return is_valid() && bottom <= p.lat && p.lat <= top && InSpan(p.lon);
}

bool cGeoFrame::intersect(const cGeoFrame& g) const {
  if (!(g.bottom <= top && g.top >= bottom)) return false;
  return InSpan(g.left) || InSpan(g.right) || g.InSpan(left) || g.InSpan(right);
}

int cGeoFrame::union_gpoint(const GEO_POINT& p) {
  if (!is_valid()) {
    *this = cGeoFrame(p.lat, p.lon, p.lat, p.lon);
    return 0;
  }
  top = std::max(top, p.lat);
  bottom = std::min(bottom, p.lat);
  if (InSpan(p.lon)) return 1;
  // Grow towards the nearer side, across the meridian when that is nearer.
  const double e = Norm360(right - p.lon);
  const double w = Norm360(p.lon - left);
  if (e < w) {
    left = p.lon;
  } else {
    right = p.lon;
  }
  return 1;
}

int cGeoFrame::union_gframe(const cGeoFrame& g) {
  if (!is_valid()) {
    *this = g;
    return 0;
  }
  top = std::max(top, g.top);
  bottom = std::min(bottom, g.bottom);
  if (g.left == left && g.right == right) return 1;
  const bool a = InSpan(g.left), b = InSpan(g.right);
  const bool c = g.InSpan(left), d = g.InSpan(right);
  if (a && b && c && d) {
    // Together the two spans wrap the whole circle.
    left = -180.0;
    right = 180.0;
  } else if (!a && !b && !c && !d) {
    // Disjoint: take the narrower of the two possible unions.
    if (Norm360(right - g.left) < Norm360(g.right - left)) {
      left = g.left;
    } else {
      right = g.right;
    }
  } else {
    // g inside this span (neither c nor d) changes nothing.
    if (c) left = g.left;
    if (d) right = g.right;
  }
  return 1;
}

GEO_POINT cGeoFrame::center() const {
  if (!is_valid()) return GEO_POINT{DBL_MAX, DBL_MAX};
  return GEO_POINT{bottom + (top - bottom) * 0.5, Norm360(left + Norm360(right - left) * 0.5)};
}
