// VxProjection conversions: geo units and degrees, cell units, the rotated
// plane and the tilted screen. The cell-unit forms run per vertex in fixed
// point; products are formed wide and results saturate to 32 bits.
#include "projection/map_projection.h"

#include <algorithm>

#include "projection/fixed_point.h"

using namespace vxproj;
using MercatorWGS84::CMrcProjection;

namespace {

// Bounding box of four points.
cFrame BoundingBox(const tagPOINT* p) {
  cFrame f(p[0].x, p[0].y, p[0].x, p[0].y);
  // The frame starts as the first point, so only the other three need comparing.
  for (int i = 1; i < 4; ++i) {
    f.x1 = std::min(f.x1, p[i].x);
    f.y1 = std::min(f.y1, p[i].y);
    f.x2 = std::max(f.x2, p[i].x);
    f.y2 = std::max(f.y2, p[i].y);
  }
  return f;
}

// The corners (x1, y1), (x1, y2), (x2, y2), (x2, y1).
void Corners(const cFrame& f, tagPOINT* p) {
  p[0] = {f.x1, f.y1};
  p[1] = {f.x1, f.y2};
  p[2] = {f.x2, f.y2};
  p[3] = {f.x2, f.y1};
}

// Converts n points, reading the input backward when forward is 0; the
// output is always written from its start.
template <class Out, class Convert>
void Walk(unsigned n, const tagPOINT* in, Out* out, int forward, Convert convert) {
  // With n = 3 and forward 0 the input is read as 2, 1, 0. The index n - 1 - i is formed only
  // while i < n, so n = 0 does not wrap. Converting in place works forward only; backward, early
  // writes would destroy input still to be read.
  for (unsigned i = 0; i < n; ++i) convert(&in[forward ? i : n - 1 - i], &out[i]);
}

}  // namespace

// ---- rotation about the pivot ----

DBL_POINT VxProjection::RotateDbl(double x, double y) const {
  // Uses the same 16.16 coefficients as RotateInt, so both forms describe one rotation; this one
  // keeps the fraction.
  const double ci = double(m_ci), si = double(m_si);
  return {m_rotInv * (ci * x + si * y + double(m_offX)),
          m_rotInv * (-si * x + ci * y + double(m_offY))};
}

// The shift rounds toward minus infinity: -0.5 becomes -1, where Trunc32 would give 0. A
// coefficient of at most 65536 times a 32-bit coordinate fits easily in 64 bits.
tagPOINT VxProjection::RotateInt(int64_t x, int64_t y) const {
  return {Sat32((m_ci * x + m_si * y + m_offX) >> 16),
          Sat32((-m_si * x + m_ci * y + m_offY) >> 16)};
}

// Applies the transposed matrix with the inverse offsets from ApplyParams. The coefficients are
// truncated to 16 fraction bits, so a round trip is approximate: at 45 degrees a point 100000
// pixels out returns about 4 pixels nearer the pivot.
tagPOINT VxProjection::InverseRotateInt(int64_t x, int64_t y) const {
  return {Sat32((m_ci * x - m_si * y + m_invX) >> 16),
          Sat32((m_si * x + m_ci * y + m_invY) >> 16)};
}

int VxProjection::ScreenPointRotate(const DBL_POINT* in, DBL_POINT* out) const {
  *out = RotateDbl(in->x, in->y);
  return 1;
}

// ---- geo and the plane ----

DBL_POINT VxProjection::UnrotatedPlane(const tagPOINT& geo) const {
  const Geo::GeoPoint g = {geo.x, geo.y};
  double mx, my;
  CMrcProjection::Geo2MapT(&m_camera, &g, &mx, &my, 1);
  // The camera yields offsets from its centre with y upward, and the centre sits on the pivot.
  // With pivot (400, 300), an offset of (10, 20) gives (410, 280).
  return {m_pivot.x + mx, m_pivot.y - my};
}

void VxProjection::UnrotatedPlaneToGeo(int64_t x, int64_t y, tagPOINT* geo) const {
  // The 64-bit parameters keep the subtraction from overflowing; the result is clamped only when
  // it enters the 32-bit map point.
  const Map::Point m = {Sat32(x - m_pivot.x), Sat32(m_pivot.y - y)};
  Geo::GeoPoint g;
  CMrcProjection::Map2GeoT(&m_camera, &m, &g, 1);
  *geo = {g.x, g.y};
}

// Takes offsets from the pivot with dy upward, so callers flip y. It undoes the rotation with the
// full-precision sine and cosine: at 90 degrees (0, 10) becomes (10, 0). The map point is cut to
// whole pixels, so fractions in the input mostly do not reach the geo result.
void VxProjection::PlaneToGeoDbl(double dx, double dy, tagPOINT* geo) const {
  const double t = m_rotation * kRadPerDegree, c = std::cos(t), s = std::sin(t);
  const Map::Point m = {Trunc32(dx * c + dy * s), Trunc32(dy * c - dx * s)};
  Geo::GeoPoint g;
  CMrcProjection::Map2GeoT(&m_camera, &m, &g, 1);
  *geo = {g.x, g.y};
}

int VxProjection::GeoToPlaneNoRotate(const tagPOINT* geo, DBL_POINT* out) const {
  *out = UnrotatedPlane(*geo);
  return 1;
}

int VxProjection::GeoToPlane(const tagPOINT* geo, DBL_POINT* out) const {
  const DBL_POINT p = UnrotatedPlane(*geo);
  *out = RotateDbl(p.x, p.y);
  return 1;
}

int VxProjection::GeoToPlane(double lat, double lon, DBL_POINT* out) const {
  // Arguments come latitude first, but geo units in a tagPOINT hold longitude in x and latitude in
  // y.
  const tagPOINT g = {GeoUnits(lon), GeoUnits(lat)};
  return GeoToPlane(&g, out);
}

int VxProjection::GeoToPlane(const GEO_POINT& g, DBL_POINT* out) const {
  return GeoToPlane(g.lat, g.lon, out);
}

// The map offset is already in whole pixels before it is rotated, so the result can differ by a
// pixel from the double form.
int VxProjection::GeoToPlane(const tagPOINT* geo, tagPOINT* out) const {
  const Geo::GeoPoint g = {geo->x, geo->y};
  Map::Point m;
  CMrcProjection::Geo2MapT(&m_camera, &g, &m, 1);
  *out = RotateInt(int64_t(m_pivot.x) + m.x, int64_t(m_pivot.y) - m.y);
  return 1;
}

int VxProjection::GeoToPlane(double lat, double lon, tagPOINT* out) const {
  DBL_POINT p;
  // Goes through the double form and truncates once at the end, unlike the integer overload above.
  GeoToPlane(lat, lon, &p);
  *out = {Trunc32(p.x), Trunc32(p.y)};
  return 1;
}

int VxProjection::GeoToPlane(const GEO_POINT& g, tagPOINT* out) const {
  return GeoToPlane(g.lat, g.lon, out);
}

int VxProjection::GeoToPlane(const cFrame& geo, cFrame& plane) const {
  tagPOINT c[4];
  Corners(geo, c);
  // Inverted extremes, so the first corner sets all four sides. The corners were taken out
  // beforehand, so geo and plane may be the same frame.
  plane = cFrame(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (const tagPOINT& g : c) {
    tagPOINT p;
    GeoToPlane(&g, &p);
    plane.x1 = std::min(plane.x1, p.x);
    plane.y1 = std::min(plane.y1, p.y);
    plane.x2 = std::max(plane.x2, p.x);
    plane.y2 = std::max(plane.y2, p.y);
  }
  return 1;
}

// ---- geo to the tilted screen ----

int VxProjection::GeoToScreen3D(const tagPOINT* geo, DBL_POINT* out, double* depth) const {
  DBL_POINT p;
  GeoToPlane(geo, &p);
  // The result comes from the tilted view and can report failure, whereas the plane conversions
  // return 1 unconditionally.
  return m_lean.PlaneToScreen(p.x, p.y, out, depth, nullptr);
}

int VxProjection::GeoToScreen3D(const tagPOINT* geo, tagPOINT* out, double* depth,
                                DBL_SIZE* scales) const {
  DBL_POINT p, s;
  GeoToPlane(geo, &p);
  const int ok = m_lean.PlaneToScreen(p.x, p.y, &s, depth, scales);
  *out = {Trunc32(s.x), Trunc32(s.y)};
  return ok;
}

int VxProjection::GeoToScreen3D(double lat, double lon, tagPOINT* out, double* depth) const {
  const tagPOINT g = {GeoUnits(lon), GeoUnits(lat)};
  return GeoToScreen3D(&g, out, depth, nullptr);
}

int VxProjection::GeoToScreen3D(const GEO_POINT& g, tagPOINT* out, double* depth) const {
  return GeoToScreen3D(g.lat, g.lon, out, depth);
}

int VxProjection::GeoToScreen3D(double lat, double lon, DBL_POINT* out, double* depth) const {
  const tagPOINT g = {GeoUnits(lon), GeoUnits(lat)};
  return GeoToScreen3D(&g, out, depth);
}

int VxProjection::GeoToScreen3D(const GEO_POINT& g, DBL_POINT* out, double* depth) const {
  return GeoToScreen3D(g.lat, g.lon, out, depth);
}

// ---- plane and screen to geo ----

int VxProjection::ScreenToGeo(const DBL_POINT* p, tagPOINT* geo) const {
  // Moves the origin to the pivot and turns y upward, as PlaneToGeoDbl expects.
  PlaneToGeoDbl(p->x - m_pivot.x, m_pivot.y - p->y, geo);
  return 1;
}

int VxProjection::ScreenToGeo(vxlong x, vxlong y, tagPOINT* geo) const {
  const DBL_POINT p = {double(x), double(y)};
  return ScreenToGeo(&p, geo);
}

int VxProjection::ScreenToGeo(const tagPOINT* p, tagPOINT* geo) const {
  return ScreenToGeo(p->x, p->y, geo);
}

// Longitude is written first here, while UnitsToGeo writes latitude first. Both are plain double
// pointers, so the compiler does not notice a swap.
int VxProjection::ScreenToGeo(const DBL_POINT* p, double* lon, double* lat) const {
  tagPOINT g;
  ScreenToGeo(p, &g);
  *lon = g.x * kDegreesPerUnit;
  *lat = g.y * kDegreesPerUnit;
  return 1;
}

int VxProjection::ScreenToGeo(const tagPOINT* p, double* lon, double* lat) const {
  const DBL_POINT d = {double(p->x), double(p->y)};
  return ScreenToGeo(&d, lon, lat);
}

int VxProjection::ScreenToGeo(const FLT_POINT* p, tagPOINT* geo) const {
  // Subtracts in single precision; a pivot coordinate is exact as a float up to 16777216.
  const float dx = p->x - float(m_pivot.x), dy = float(m_pivot.y) - p->y;
  PlaneToGeoDbl(dx, dy, geo);
  return 1;
}

int VxProjection::ScreenToGeoNoRotate(const tagPOINT* p, tagPOINT* geo) const {
  UnrotatedPlaneToGeo(p->x, p->y, geo);
  return 1;
}

int VxProjection::ScreenToGeo3D(vxlong x, vxlong y, tagPOINT* geo) const {
  tagPOINT plane;
  // On failure geo is left untouched, which the overload returning a GEO_POINT relies on for its
  // fallback.
  if (!m_lean.ScreenToPlane(x, y, &plane)) return 0;
  return ScreenToGeo(&plane, geo);
}

int VxProjection::ScreenToGeo3D(const tagPOINT* p, tagPOINT* geo) const {
  return ScreenToGeo3D(p->x, p->y, geo);
}

GEO_POINT VxProjection::ScreenToGeo3D(vxlong x, vxlong y) const {
  // On or above the horizon there is no ground point; the row just below the
  // horizon stands in for it, so callers get the farthest visible point.
  tagPOINT g = {m_camera.CentreLon(), m_camera.CentreLat()};
  if (!ScreenToGeo3D(x, y, &g)) {
    const double horizon = m_pivot.y - m_lean.m_LsinPhi / m_lean.m_cosPhi;
    // Floor plus one is strictly below the horizon: 119.4 gives row 120 and 120.0 gives row 121.
    // If this row fails as well, g still holds the camera centre.
    ScreenToGeo3D(x, Trunc32(std::floor(horizon) + 1), &g);
  }
  return {g.y * kDegreesPerUnit, g.x * kDegreesPerUnit};
}

int VxProjection::ScreenToGeoRotate64(const cFrame* plane, cFrame64* geo) const {
  tagPOINT c[4];
  Corners(*plane, c);
  // Undoing the rotation first makes the geo box follow the meridians and parallels; under
  // rotation it covers more than the frame itself.
  for (tagPOINT& p : c) p = InverseRotateInt(p.x, p.y);
  cFrame f = BoundingBox(c);
  // Clipping to the strip from ApplyParams keeps both corners within half a turn of the camera
  // centre, beyond which longitudes would wrap and repeat.
  f.x1 = std::max(f.x1, m_boundary.x1);
  f.y1 = std::max(f.y1, m_boundary.y1);
  f.x2 = std::min(f.x2, m_boundary.x2);
  f.y2 = std::min(f.y2, m_boundary.y2);
  tagPOINT g1, g2;
  UnrotatedPlaneToGeo(f.x1, f.y1, &g1);
  UnrotatedPlaneToGeo(f.x2, f.y2, &g2);
  const int64_t turn = int64_t(1) << 32;
  geo->x1 = g1.x;
  geo->y1 = g1.y;
  geo->x2 = g2.x;
  geo->y2 = g2.y;
  // West greater than east means the box crosses the 180-degree meridian. Adding a turn restores
  // the order: 2000000000 and -2000000000 become 2000000000 and 2294967296.
  if (geo->x1 > geo->x2) {
    geo->x2 = g2.x + turn;
    // With a positive east edge the box is moved down a turn, so that this edge keeps its 32-bit
    // value: 1500000000 and 1000000000 become -2794967296 and 1000000000.
    if (g2.x > 0) {
      geo->x1 -= turn;
      geo->x2 -= turn;
    }
  }
  // The top plane edge is the northern one and has the larger latitude, so the pair normally needs
  // swapping to ascend.
  if (geo->y1 > geo->y2) std::swap(geo->y1, geo->y2);
  return 1;
}

// ---- geo and cell units ----

int VxProjection::GeoToUnits(const tagPOINT* geo, tagPOINT* units) const {
  const Geo::GeoPoint g = {geo->x, geo->y};
  Map::Point m;
  // Uses the cell projection, so the result does not depend on the camera. Units grow southward
  // from the origin: with m_u0.y 5000, a map y of 5200 gives unit -200.
  CMrcProjection::Geo2MapT(&m_cell, &g, &m, 1);
  *units = {Sat32(int64_t(m_u0.x) + m.x), Sat32(int64_t(m_u0.y) - m.y)};
  return 1;
}

int VxProjection::GeoToUnits(double lat, double lon, tagPOINT* units) const {
  const tagPOINT g = {GeoUnits(lon), GeoUnits(lat)};
  return GeoToUnits(&g, units);
}

int VxProjection::UnitsToGeo(const tagPOINT* units, tagPOINT* geo) const {
  // Exact reverse of GeoToUnits: unit -200 with m_u0.y 5000 gives map y 5200 again. The 64-bit
  // differences are clamped instead of overflowing.
  const Map::Point m = {Sat32(int64_t(units->x) - m_u0.x), Sat32(int64_t(m_u0.y) - units->y)};
  Geo::GeoPoint g;
  CMrcProjection::Map2GeoT(&m_cell, &m, &g, 1);
  *geo = {g.x, g.y};
  return 1;
}

int VxProjection::UnitsToGeo(const tagPOINT* units, double* lat, double* lon) const {
  tagPOINT g;
  UnitsToGeo(units, &g);
  *lat = g.y * kDegreesPerUnit;
  *lon = g.x * kDegreesPerUnit;
  return 1;
}

// ---- cell units to the plane ----

Affine VxProjection::UnrotatedMatrix() const {
  // Shifting out all 28 fraction bits leaves whole pixels.
  return Affine(m_kx28, 0, m_ox28, 0, m_ky28, m_oy28, 28);
}

// The coefficients have 28 fraction bits; shifting by 25 keeps three of them, so results are
// eighths of a pixel. Plane x 520.25 comes out as 4162.
Affine VxProjection::AccurateMatrix() const { return Affine(m_a, m_b, m_c, m_d, m_e, m_f, 25); }

int VxProjection::UnitsToScreenPoint(const tagPOINT* units, tagPOINT* out) const {
  return UnitsToScreenPoints(1, units, out, 1);
}

int VxProjection::UnitsToScreenPoints(unsigned n, const tagPOINT* units, tagPOINT* out,
                                      int forward) const {
  const Affine m = UnrotatedMatrix();
  Walk(n, units, out, forward, [&](const tagPOINT* u, tagPOINT* o) {
    // Rounds to whole pixels before rotating and again after, so it can differ slightly from the
    // accurate forms, which round once.
    const tagPOINT p = m(*u);
    *o = RotateInt(p.x, p.y);
  });
  return 1;
}

int VxProjection::UnitsToScreenPointsNoRotate(unsigned n, const tagPOINT* units,
                                              tagPOINT* out) const {
  const Affine m = UnrotatedMatrix();
  Walk(n, units, out, 1, [&](const tagPOINT* u, tagPOINT* o) { *o = m(*u); });
  return 1;
}

int VxProjection::UnitsToScreenAccPoint(const tagPOINT* units, tagPOINT* out) const {
  return UnitsToScreenAccPoints(1, units, out);
}

int VxProjection::UnitsToScreenAccPoints(unsigned n, const tagPOINT* units, tagPOINT* out) const {
  const Affine m = AccurateMatrix();
  Walk(n, units, out, 1, [&](const tagPOINT* u, tagPOINT* o) { *o = m(*u); });
  return 1;
}

// The result is in eighths of a pixel and encloses the rotated frame.
int VxProjection::UnitsToScreenAccFrameRotate(const cFrame* units, cFrame* out) const {
  *out = AccurateMatrix().Bounds(*units);
  return 1;
}

int VxProjection::UnitsToScreenDblPoint(const tagPOINT* units, DBL_POINT* out) const {
  return UnitsToScreenDblPoints(1, units, out, 1);
}

int VxProjection::UnitsToScreenDblPoints(unsigned n, const tagPOINT* units, DBL_POINT* out,
                                         int forward) const {
  const Affine m = AccurateMatrix();
  // Turns eighths back into pixels: 4162 gives 520.25. The precision therefore stays an eighth
  // despite the double output, and coordinates saturate at about 268 million pixels.
  const double k = m_accScale;
  Walk(n, units, out, forward, [&](const tagPOINT* u, DBL_POINT* o) {
    const tagPOINT a = m(*u);
    *o = {k * a.x, k * a.y};
  });
  return 1;
}

int VxProjection::UnitsToScreenFltPoint(const tagPOINT* units, FLT_POINT* out) const {
  return UnitsToScreenFltPoints(1, units, out, 1);
}

int VxProjection::UnitsToScreenFltPoints(unsigned n, const tagPOINT* units, FLT_POINT* out,
                                         int forward) const {
  const Affine m = AccurateMatrix();
  const float k = m_accScaleF;
  Walk(n, units, out, forward, [&](const tagPOINT* u, FLT_POINT* o) {
    // Eighths beyond 2^24, about 2.1 million pixels, no longer all have an exact float.
    const tagPOINT a = m(*u);
    *o = {float(a.x) * k, float(a.y) * k};
  });
  return 1;
}

// ---- the plane to cell units ----

int VxProjection::ScreenToUnitsNoRotate(const tagPOINT* p, tagPOINT* units) const {
  *units = Affine(m_qx28, 0, m_offx28, 0, m_qy28, m_offy28, 28)(*p);
  return 1;
}

int VxProjection::ScreenToUnitsNoRotate(const cFrame* plane, cFrame* units) const {
  // Without rotation two opposite corners determine the frame. Both are copied first, so plane and
  // units may be the same object.
  const tagPOINT a = {plane->x1, plane->y1}, b = {plane->x2, plane->y2};
  tagPOINT ua, ub;
  ScreenToUnitsNoRotate(&a, &ua);
  ScreenToUnitsNoRotate(&b, &ub);
  *units = cFrame(ua.x, ua.y, ub.x, ub.y);
  return 1;
}

int VxProjection::ScreenToUnits(const cFrame* plane, cFrame* units) const {
  tagPOINT c[4];
  Corners(*plane, c);
  for (tagPOINT& p : c) p = InverseRotateInt(p.x, p.y);
  // The box round the turned corners covers the whole frame but is larger under rotation: 100 by
  // 100 pixels at 45 degrees needs about 141 by 141.
  const cFrame box = BoundingBox(c);
  return ScreenToUnitsNoRotate(&box, units);
}

int VxProjection::ScreenDblToUnits(const DBL_POINT* p, tagPOINT* units) const {
  // Works in eighths throughout, hence the factor 8 on each offset and the final shift of 28 + 3 =
  // 31. Unrotated, with a factor of 4 and an offset of -2000, x 520.25 becomes 4162 and (4 * 4162
  // - 16000) / 8 = 81 units. The unit offset is widened before the multiplication because eight
  // times a 64-bit value may not fit.
  const int64_t x = Trunc32(8 * p->x), y = Trunc32(8 * p->y);
  // The inverse rotation in eighths of a pixel; wider than 32 bits near the
  // ends of the range, so kept in 64.
  const int64_t rx = (m_ci * x - m_si * y + 8 * m_invX) >> 16;
  const int64_t ry = (m_si * x + m_ci * y + 8 * m_invY) >> 16;
  *units = {MulAdd(m_qx28, rx, 0, 0, wide_t(8) * m_offx28, 31),
            MulAdd(m_qy28, ry, 0, 0, wide_t(8) * m_offy28, 31)};
  return 1;
}
