// An independent double-precision model of the map camera, written from the
// textbook formulas: ellipsoidal Mercator on WGS 84, a rotation about the
// pivot and a pinhole camera looking at the pivot from above and behind;
// and the exact image of a point under a fixed-point affine map.
// Test support for the projection and clipping tests and the benchmark.
#pragma once

#include <cmath>
#include <cstdint>

#include "projection/affine_map.h"

namespace ref {

const double kPi = 3.14159265358979323846;
const double kDeg = kPi / 180;
const double kA = 6378137.0;
const double kE2 = 0.00669437999014;

// Isometric latitude and its inverse by fixed-point iteration.
inline double Psi(double phi) {
  const double e = std::sqrt(kE2), s = std::sin(phi);
  return std::atanh(s) - e * std::atanh(e * s);
}

inline double PsiInverse(double psi) {
  const double e = std::sqrt(kE2);
  double phi = 2 * std::atan(std::exp(psi)) - kPi / 2;
  for (int i = 0; i < 12; ++i) {
    const double es = e * std::sin(phi);
    phi = 2 * std::atan(std::exp(psi) * std::pow((1 + es) / (1 - es), e / 2)) - kPi / 2;
  }
  return phi;
}

// Plane units per radian of longitude for a resolution (units per metre of
// the plane), a scale denominator and the latitude where that scale holds.
inline double UnitsPerRadian(double res, double scale, double latDeg) {
  const double phi = latDeg * kDeg, s = std::sin(phi);
  return res / scale * kA * std::cos(phi) / std::sqrt(1 - kE2 * s * s);
}

// Longitude difference in (-180, 180] degrees.
inline double LonDiff(double lon, double lon0) {
  double d = std::fmod(lon - lon0, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

struct Point {
  double x, y;
};

struct Camera {
  double scale = 1000000;
  double lat0 = 0, lon0 = 0;  // centre, degrees
  double res = 5000;          // pixels per metre of the plane
  double x0 = 0, y0 = 0;      // pivot
  double rotation = 0;        // degrees
  double pitch = 0;           // degrees from the vertical
  double L = 500;             // eye distance

  double m() const { return UnitsPerRadian(res, scale, lat0); }

  Point Rotate(Point p) const {
    const double c = std::cos(rotation * kDeg), s = std::sin(rotation * kDeg);
    const double dx = p.x - x0, dy = p.y - y0;
    return {x0 + c * dx + s * dy, y0 - s * dx + c * dy};
  }
  Point Unrotate(Point p) const {
    const double c = std::cos(rotation * kDeg), s = std::sin(rotation * kDeg);
    const double dx = p.x - x0, dy = p.y - y0;
    return {x0 + c * dx - s * dy, y0 + s * dx + c * dy};
  }

  Point GeoToPlane(double lat, double lon) const {
    const double mx = m() * LonDiff(lon, lon0) * kDeg;
    const double my = m() * (Psi(lat * kDeg) - Psi(lat0 * kDeg));
    return Rotate({x0 + mx, y0 - my});
  }
  void PlaneToGeo(Point p, double* lat, double* lon) const {
    const Point u = Unrotate(p);
    *lon = lon0 + (u.x - x0) / m() / kDeg;
    *lat = PsiInverse(Psi(lat0 * kDeg) + (y0 - u.y) / m()) / kDeg;
  }

  // The eye sits L from the pivot, elevated by 90 - pitch degrees, behind it
  // on the +y side; screen x runs along plane x, screen y down the image.
  bool PlaneToScreen(Point p, double h, Point* s, double* depth) const {
    const double el = (90 - pitch) * kDeg, ce = std::cos(el), se = std::sin(el);
    const double ex = x0, ey = y0 + L * ce, ez = L * se;
    const double vx = p.x - ex, vy = p.y - ey, vz = h - ez;
    const double d = vy * -ce + vz * -se;  // along the line of sight
    const double down = vy * se + vz * -ce;
    *depth = d;
    if (d <= 0) return false;
    *s = {x0 + L * vx / d, y0 + L * down / d};
    return true;
  }
  // The ray through a screen point meets the ground, or does not.
  bool ScreenToPlane(Point s, Point* p) const {
    const double el = (90 - pitch) * kDeg, ce = std::cos(el), se = std::sin(el);
    const double ex = x0, ey = y0 + L * ce, ez = L * se;
    const double a = (s.x - x0) / L, b = (s.y - y0) / L;
    // direction = sight + a * right + b * down
    const double dx = a, dy = -ce + b * se, dz = -se - b * ce;
    if (dz >= 0) return false;
    const double t = -ez / dz;
    *p = {ex + t * dx, ey + t * dy};
    return true;
  }
  double HorizonRow() const {
    const double el = (90 - pitch) * kDeg;
    return y0 - L * std::tan(el);
  }
};

// Cell units: a Mercator plane with its own standard latitude, scale and
// resolution, zero at the origin and growing south.
struct Cell {
  double lon = 0, lat = 0, stdLat = 0, scale = 1, upm = 100;

  double m() const { return UnitsPerRadian(upm, scale, stdLat); }
  void ToGeo(double u, double v, double* la, double* lo) const {
    *lo = lon + u / m() / kDeg;
    *la = PsiInverse(Psi(lat * kDeg) - v / m()) / kDeg;
  }
  Point FromGeo(double la, double lo) const {
    return {m() * LonDiff(lo, lon) * kDeg, -m() * (Psi(la * kDeg) - Psi(lat * kDeg))};
  }
};

// A cell point on the camera's plane, through geographic coordinates.
inline Point CellToPlane(const Camera& cam, const Cell& cell, double u, double v) {
  double la, lo;
  cell.ToGeo(u, v, &la, &lo);
  return cam.GeoToPlane(la, lo);
}

// The image of u under the map's coefficients in 128-bit products,
// saturated to 32 bits: what the map must give whatever products it takes.
inline tagPOINT Exact128(const vxproj::Affine& m, const tagPOINT& u) {
  const auto row = [&](int64_t kx, int64_t ky, int64_t k0) {
    const __int128 v = (__int128(kx) * u.x + __int128(ky) * u.y + k0) >> m.shift;
    return int32_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
  };
  return {row(m.a, m.b, m.c), row(m.d, m.e, m.f)};
}

}  // namespace ref
