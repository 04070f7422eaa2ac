// VXshiftYline: a polyline moved sideways, segment by segment, its joints
// met at the crossing of the moved segments or bevelled.
#include <cmath>

#include "foundation/geometry/map_geometry.h"
#include "mapview/draw/line_raster.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Moved {
  DBL_POINT a, b;  // the segment's ends, moved
  double angle;    // unrounded direction, radians
};

Moved Move(const DBL_POINT& p, const DBL_POINT& q, double d) {
  const double angle = std::atan2(q.y - p.y, q.x - p.x);
  int deg = int(std::round(angle * 180.0 / kPi));  // half away from zero
  if (deg < 0) deg += 360;
  if (deg >= 360) deg -= 360;
  const double sx = -d * jGeo::sin_d_norm(deg), sy = d * jGeo::cos_d_norm(deg);
  return {{p.x + sx, p.y + sy}, {q.x + sx, q.y + sy}, angle};
}

// Whether v lies behind `from` along the direction from `from` to `to`,
// judged on x, or on y for a vertical segment.
bool Behind(const DBL_POINT& v, const DBL_POINT& from, const DBL_POINT& to) {
  if (to.x != from.x) return to.x > from.x ? v.x < from.x : v.x > from.x;
  return to.y > from.y ? v.y < from.y : v.y > from.y;
}

// Whether v lies past `to` along the direction from `from` to `to`.
bool Beyond(const DBL_POINT& v, const DBL_POINT& from, const DBL_POINT& to) {
  if (to.x != from.x) return to.x > from.x ? v.x > to.x : v.x < to.x;
  return to.y > from.y ? v.y > to.y : v.y < to.y;
}

int Joint(const Moved& s, const Moved& t, double d, DBL_POINT* out) {
  double delta = std::fmod(t.angle - s.angle, 2 * kPi);
  if (delta < 0) delta += 2 * kPi;
  const bool outerSharp = d < 0 ? (delta > kPi / 2 && delta < kPi) : (delta > kPi && delta < 1.5 * kPi);
  const double rx = s.b.x - s.a.x, ry = s.b.y - s.a.y, ux = t.b.x - t.a.x, uy = t.b.y - t.a.y;
  const double lr = std::hypot(rx, ry), lu = std::hypot(ux, uy);
  // The determinant of the two unit directions: below 1e-7 the moved
  // segments count as parallel.
  const double det = (rx * uy - ry * ux) / (lr * lu);
  if (outerSharp || std::fabs(det) < 1e-7) {
    out[0] = s.b;
    out[1] = t.a;
    return 2;
  }
  const double k = ((t.a.x - s.a.x) * uy - (t.a.y - s.a.y) * ux) / (rx * uy - ry * ux);
  const DBL_POINT p = {s.a.x + k * rx, s.a.y + k * ry};
  int n = 0;
  out[n++] = Behind(p, s.a, s.b) ? s.a : p;
  if (Beyond(p, t.a, t.b)) out[n++] = t.b;
  return n;
}

}  // namespace

int VXshiftYline(int n, const DBL_POINT* in, double d, DBL_POINT* out) {
  int written = 0;
  Moved last{};
  bool any = false;
  for (int i = 0; i + 1 < n; ++i) {
    if (in[i].x == in[i + 1].x && in[i].y == in[i + 1].y) continue;
    const Moved m = Move(in[i], in[i + 1], d);
    if (!any)
      out[written++] = m.a;
    else
      written += Joint(last, m, d, out + written);
    last = m;
    any = true;
  }
  if (!any) return 0;
  out[written++] = last.b;
  return written;
}
