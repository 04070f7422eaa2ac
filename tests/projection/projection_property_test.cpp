// Random cameras and points against the independent double-precision model:
// the double paths agree closely, the integer paths to within their
// truncations, round trips come back to the pixel, and the tilted mappings
// fail exactly on and above the horizon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <random>

#include "projection/map_projection.h"
#include "projection/projection_reference.h"

namespace {

const double kUnitsPerDeg = 11930464.711111112;

// The double paths carry the error of the foundation's latitude table: a
// unit (under a centimetre) up to 60 degrees, ten beyond (4 cm at 65
// degrees); at 1:2000 on a dense screen, 9 px/m, that is 0.1 or 0.4 px.
double DoubleTol(double lat, const ref::Camera& c) {
  return std::max(std::fabs(lat), std::fabs(c.lat0)) < 60 ? 0.1 : 0.4;
}

// Degrees on the geo-unit grid, for the reference; and the degrees that the
// projection, truncating toward zero, turns into that same unit.
double Snap(double deg) { return std::trunc(deg * kUnitsPerDeg) / kUnitsPerDeg; }
double Eng(double snapped) {
  const double u = std::round(snapped * kUnitsPerDeg);
  return (u + (u >= 0 ? 0.5 : -0.5)) / kUnitsPerDeg;
}

struct Scene {
  VxProjection proj{false};
  ref::Camera cam;
  ref::Cell cell;
};

// One random camera, the same in the projection and in the reference, and a
// cell whose origin lies near the camera centre.
void RandomSetup(std::mt19937& rng, Scene* s, bool tilted) {
  std::uniform_real_distribution<double> u(0, 1);
  ref::Camera& c = s->cam;
  c.scale = std::floor(std::exp(std::log(2000.0) + u(rng) * std::log(2500.0)));
  c.lat0 = Snap(u(rng) * 140 - 70);
  c.lon0 = Snap(u(rng) * 360 - 180);
  c.rotation = u(rng) < 0.2 ? 0 : u(rng) * 360;
  c.pitch = tilted ? 5 + u(rng) * 65 : 0;
  c.x0 = std::floor(u(rng) * 1200);
  c.y0 = std::floor(u(rng) * 1200);
  const double mm = u(rng) < 0.3 ? 0 : 2 + u(rng) * 10;
  c.res = mm > 0 ? std::trunc(mm * 1000 * (1 + c.pitch / 60 * 0.4)) : 5000;
  if (mm > 0) s->proj.SetScreenResolutionMm(mm);
  const tagPOINT pivot = {vxlong(c.x0), vxlong(c.y0)};
  s->proj.SetScreenGeo(&pivot);
  const unsigned scale = unsigned(c.scale);
  const GEO_POINT centre = {Eng(c.lat0), Eng(c.lon0)};
  s->proj.SetProjCamera(&scale, &centre, &c.rotation, &c.pitch);
  ref::Cell& k = s->cell;
  // Cells are small against the view: the origin within 2000 px.
  double lat, lon;
  c.PlaneToGeo({c.x0 + 4000 * u(rng) - 2000, c.y0 + 4000 * u(rng) - 2000}, &lat, &lon);
  k.lon = Snap(lon);
  k.lat = Snap(lat);
  k.stdLat = Snap(lat + u(rng) - 0.5);
  // The catalog draws cells whose detail suits the scale: 1 to 4096 cell
  // units per pixel.
  const double unitsPerPixel = std::exp(u(rng) * std::log(4096.0));
  k.scale = 1 + std::floor(c.scale / 1000);
  k.upm = std::max(1.0, std::round(unitsPerPixel * c.res / c.scale * k.scale));
  s->proj.SetMapProjection(Eng(k.lon), Eng(k.lat), Eng(k.stdLat), k.scale, k.upm);
}

// A plane point within about 1000 px of the pivot, ahead of the eye when
// the view is tilted.
ref::Point RandomPlane(std::mt19937& rng, const ref::Camera& c) {
  std::uniform_real_distribution<double> u(-1, 1);
  return {c.x0 + 1000 * u(rng), c.y0 + (c.pitch > 0 ? 650 * u(rng) - 350 : 1000 * u(rng))};
}

TEST(ProjectionProperty, FlatCamerasAgreeWithTheReference) {
  std::mt19937 rng(101);
  double worstDbl = 0, worstAcc = 0;
  for (int n = 0; n < 300; ++n) {
    Scene s;
    RandomSetup(rng, &s, false);
    const bool rotated = s.cam.rotation != 0;
    for (int i = 0; i < 40; ++i) {
      const ref::Point want = RandomPlane(rng, s.cam);
      double lat, lon;
      s.cam.PlaneToGeo(want, &lat, &lon);
      lat = Snap(lat);
      lon = Snap(lon);
      const ref::Point exact = s.cam.GeoToPlane(lat, lon);
      const double dblTol = DoubleTol(lat, s.cam);
      // Geo to plane, double and truncated degree forms: one truncation.
      DBL_POINT d;
      s.proj.GeoToPlane(Eng(lat), Eng(lon), &d);
      worstDbl = std::max({worstDbl, std::fabs(d.x - exact.x), std::fabs(d.y - exact.y)});
      ASSERT_NEAR(d.x, exact.x, dblTol) << n << " " << i;
      ASSERT_NEAR(d.y, exact.y, dblTol) << n << " " << i;
      tagPOINT ip;
      s.proj.GeoToPlane(Eng(lat), Eng(lon), &ip);
      ASSERT_NEAR(ip.x, exact.x, 1 + dblTol) << n;
      ASSERT_NEAR(ip.y, exact.y, 1 + dblTol) << n;
      // The integer geo-unit form truncates the Mercator point and then the
      // rotated point: within one unit unrotated, within 1 + sqrt 2 rotated.
      const tagPOINT g = {vxlong(std::lround(lon * kUnitsPerDeg)),
                          vxlong(std::lround(lat * kUnitsPerDeg))};
      s.proj.GeoToPlane(&g, &ip);
      const double tol = (rotated ? 2.42 : 1.0) + dblTol;
      ASSERT_NEAR(ip.x, exact.x, tol) << n;
      ASSERT_NEAR(ip.y, exact.y, tol) << n;
      // Cell units: an integer cell point and its exact plane point.
      const ref::Point cp = s.cell.FromGeo(lat, lon);
      const tagPOINT cu = {vxlong(std::lround(cp.x)), vxlong(std::lround(cp.y))};
      const ref::Point cellWant = ref::CellToPlane(s.cam, s.cell, cu.x, cu.y);
      tagPOINT acc;
      s.proj.UnitsToScreenAccPoint(&cu, &acc);
      worstAcc = std::max({worstAcc, std::fabs(acc.x / 8.0 - cellWant.x),
                           std::fabs(acc.y / 8.0 - cellWant.y)});
      // 28 fraction bits: each coefficient is good to 2^-28, so a cell
      // point far from the cell's origin adds |u| / 2^28 pixels.
      const double fix = (std::fabs(double(cu.x)) + std::fabs(double(cu.y))) / 268435456.0;
      ASSERT_NEAR(acc.x / 8.0, cellWant.x, dblTol + 0.125 + fix) << n;
      ASSERT_NEAR(acc.y / 8.0, cellWant.y, dblTol + 0.125 + fix) << n;
      s.proj.UnitsToScreenPoints(1, &cu, &ip, 1);
      ASSERT_NEAR(ip.x, cellWant.x, tol + fix) << n;
      ASSERT_NEAR(ip.y, cellWant.y, tol + fix) << n;
      // Back from the plane to the cell.
      tagPOINT back;
      const DBL_POINT at = {cellWant.x, cellWant.y};
      s.proj.ScreenDblToUnits(&at, &back);
      const double unitsPerPixel = s.cell.m() / s.cam.m();
      // An eighth of a pixel for the input, one for the rotated point, and
      // the plane error of the origin.
      const double backTol = (2.2 / 8 + dblTol + fix) * unitsPerPixel + 2;
      ASSERT_NEAR(back.x, cu.x, backTol) << n;
      ASSERT_NEAR(back.y, cu.y, backTol) << n;
      // Plane to geo: one truncation of the Mercator point, a pixel.
      tagPOINT geo;
      const DBL_POINT wantPlane = {want.x, want.y};
      s.proj.ScreenToGeo(&wantPlane, &geo);
      const ref::Point there = s.cam.GeoToPlane(geo.y / kUnitsPerDeg, geo.x / kUnitsPerDeg);
      ASSERT_LT(std::hypot(there.x - want.x, there.y - want.y), 1.415) << n;
      // Round trip through the integer screen: back within the pixel's
      // diagonal of the screen point it was drawn at.
      tagPOINT screen, again;
      s.proj.GeoToScreen3D(&g, &screen);
      ASSERT_EQ(s.proj.ScreenToGeo3D(screen.x, screen.y, &again), 1);
      const ref::Point drawn = s.cam.GeoToPlane(again.y / kUnitsPerDeg, again.x / kUnitsPerDeg);
      ASSERT_LT(std::hypot(drawn.x - screen.x, drawn.y - screen.y), 1.415) << n;
    }
  }
  RecordProperty("worst_double_px", std::to_string(worstDbl));
  RecordProperty("worst_accurate_px", std::to_string(worstAcc));
}

TEST(ProjectionProperty, TiltedCamerasAgreeWithTheReference) {
  std::mt19937 rng(202);
  double worst = 0;
  for (int n = 0; n < 300; ++n) {
    Scene s;
    RandomSetup(rng, &s, true);
    for (int i = 0; i < 40; ++i) {
      const ref::Point plane = RandomPlane(rng, s.cam);
      double lat, lon;
      s.cam.PlaneToGeo(plane, &lat, &lon);
      const tagPOINT g = {vxlong(std::lround(lon * kUnitsPerDeg)),
                          vxlong(std::lround(lat * kUnitsPerDeg))};
      const ref::Point p = s.cam.GeoToPlane(g.y / kUnitsPerDeg, g.x / kUnitsPerDeg);
      const double dblTol = DoubleTol(lat, s.cam);
      ref::Point want;
      double depth, depth0;
      const bool visible = s.cam.PlaneToScreen(p, 0, &want, &depth0);
      DBL_POINT d;
      double engineDepth = 0;
      const int ok = s.proj.GeoToScreen3D(&g, &d, &engineDepth);
      ASSERT_EQ(ok, visible ? 1 : 0) << n;
      if (!visible) continue;
      // The mapping's local derivative carries plane errors to the screen.
      ref::Point sx, sy;
      ASSERT_TRUE(s.cam.PlaneToScreen({p.x + 1, p.y}, 0, &sx, &depth));
      ASSERT_TRUE(s.cam.PlaneToScreen({p.x, p.y + 1}, 0, &sy, &depth));
      const double gain = std::sqrt(std::pow(sx.x - want.x, 2) + std::pow(sx.y - want.y, 2) +
                                    std::pow(sy.x - want.x, 2) + std::pow(sy.y - want.y, 2));
      const double screenTol = dblTol * std::max(gain, 1.0);
      worst = std::max({worst, std::fabs(d.x - want.x), std::fabs(d.y - want.y)});
      ASSERT_NEAR(d.x, want.x, screenTol) << n << " " << i;
      ASSERT_NEAR(d.y, want.y, screenTol) << n << " " << i;
      ASSERT_NEAR(engineDepth, depth0, dblTol) << n;
      tagPOINT screen;
      s.proj.GeoToScreen3D(&g, &screen);
      ASSERT_NEAR(screen.x, want.x, 1 + screenTol) << n;
      ASSERT_NEAR(screen.y, want.y, 1 + screenTol) << n;
      // Round trip: the geo point under that screen pixel comes back to it.
      tagPOINT back;
      ASSERT_EQ(s.proj.ScreenToGeo3D(screen.x, screen.y, &back), 1) << n;
      ref::Point again;
      ASSERT_TRUE(s.cam.PlaneToScreen(
          s.cam.GeoToPlane(back.y / kUnitsPerDeg, back.x / kUnitsPerDeg), 0, &again, &depth));
      // The plane point is rounded by +0.5 and truncation toward zero (up
      // to 1.5 off for negative coordinates) and the Mercator point
      // truncated: at most 2.5 plane pixels' diagonal, seen on the screen
      // through the local derivative; never more than the pixel's diagonal
      // in the far field.
      const double reach = std::max(2.5 * std::sqrt(2.0) * gain, 1.415);
      ASSERT_LT(std::hypot(again.x - screen.x, again.y - screen.y), reach) << n << " " << i;
    }
  }
  RecordProperty("worst_screen_px", std::to_string(worst));
}

TEST(ProjectionProperty, TiltedMappingsFailOnAndAboveTheHorizon) {
  std::mt19937 rng(303);
  std::uniform_real_distribution<double> u(0, 1);
  for (int n = 0; n < 300; ++n) {
    Scene s;
    RandomSetup(rng, &s, true);
    const VxProjection::VxLean& v = *s.proj.GetLean();
    double sinPhi, cosPhi;
    v.GetSinCos(&sinPhi, &cosPhi);
    const double horizon = s.cam.y0 - v.m_L * sinPhi / cosPhi;
    EXPECT_NEAR(horizon, s.cam.HorizonRow(), 1e-6);
    const double x = u(rng) * 1000;
    DBL_POINT p;
    EXPECT_EQ(v.ScreenToPlane(x, horizon, &p), 0) << n;
    EXPECT_EQ(p.y, -2147483648.0);
    EXPECT_EQ(v.ScreenToPlane(x, horizon - u(rng) * 5000, &p), 0) << n;
    EXPECT_EQ(v.ScreenToPlane(x, horizon + 0.02 / cosPhi, &p), 1) << n;
    const vxlong on = vxlong(std::floor(horizon));
    tagPOINT g;
    EXPECT_EQ(s.proj.ScreenToGeo3D(vxlong(x), on, &g), 0) << n;
    EXPECT_EQ(s.proj.ScreenToGeo3D(vxlong(x), on - 1 - vxlong(u(rng) * 900), &g), 0) << n;
    EXPECT_EQ(s.proj.ScreenToGeo3D(vxlong(x), vxlong(std::ceil(horizon + 0.02 / cosPhi)), &g), 1);
    ref::Point rp;
    EXPECT_FALSE(s.cam.ScreenToPlane({x, horizon - 1e-9}, &rp));
    // The plane row under the eye is where plane-to-screen starts failing.
    const double eyeRow = s.cam.y0 + v.m_L / cosPhi;
    DBL_POINT sp;
    EXPECT_EQ(v.PlaneToScreen(x, eyeRow, &sp), 0) << n;
    EXPECT_EQ(v.PlaneToScreen(x, eyeRow + u(rng) * 1000, &sp), 0) << n;
    EXPECT_EQ(v.PlaneToScreen(x, eyeRow - 0.02 / cosPhi, &sp), 1) << n;
    double depth;
    EXPECT_FALSE(s.cam.PlaneToScreen({x, eyeRow + 1e-6}, 0, &rp, &depth));
    // The geographic form stands in the farthest ground point for the sky.
    const GEO_POINT sky = s.proj.ScreenToGeo3D(vxlong(x), on - 10);
    EXPECT_TRUE(std::isfinite(sky.lat) && std::fabs(sky.lat) <= 90) << n;
  }
}

}  // namespace
