// The fixed-point cell-to-screen transform the route and POI layers use:
// over random cameras, rotations and cell points it stays within one pixel
// of a double model of its two steps (the unrotated point cut to whole
// pixels, then turned about the pivot and cut again), the model built from
// the independent camera.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "projection/map_projection.h"
#include "projection/projection_reference.h"

namespace {

const double kUnitsPerDeg = 11930464.711111112;

double Snap(double deg) { return std::trunc(deg * kUnitsPerDeg) / kUnitsPerDeg; }
double Eng(double snapped) {
  const double u = std::round(snapped * kUnitsPerDeg);
  return (u + (u >= 0 ? 0.5 : -0.5)) / kUnitsPerDeg;
}

TEST(UnitsToScreenPoint, WithinOnePixelOfTheTwoStepModel) {
  std::mt19937 rng(123);
  std::uniform_real_distribution<double> u(0, 1);
  double worst = 0;
  for (int n = 0; n < 200; ++n) {
    ref::Camera cam;
    cam.scale = std::floor(2000 + u(rng) * 48000);
    cam.lat0 = Snap(43.7 + u(rng) * 0.1);
    cam.lon0 = Snap(7.4 + u(rng) * 0.1);
    cam.rotation = n % 5 == 0 ? 0 : u(rng) * 360;
    cam.x0 = 240, cam.y0 = 400;
    cam.res = 5000;
    VxProjection proj(false);
    const tagPOINT pivot{240, 400};
    proj.SetScreenGeo(&pivot);
    const unsigned scale = unsigned(cam.scale);
    const GEO_POINT centre{Eng(cam.lat0), Eng(cam.lon0)};
    const double pitch = 0;
    proj.SetProjCamera(&scale, &centre, &cam.rotation, &pitch);
    ref::Cell cell;
    cell.lon = Snap(cam.lon0 - 0.01 + 0.02 * u(rng));
    cell.lat = Snap(cam.lat0 - 0.01 + 0.02 * u(rng));
    cell.stdLat = Snap(cam.lat0);
    cell.scale = 1 + std::floor(cam.scale / 1000);
    cell.upm = std::max(1.0, std::round(16 * cam.res / cam.scale * cell.scale));
    proj.SetMapProjection(Eng(cell.lon), Eng(cell.lat), Eng(cell.stdLat), cell.scale, cell.upm);
    ref::Camera flat = cam;
    flat.rotation = 0;
    for (int i = 0; i < 50; ++i) {
      const tagPOINT units{int32_t(u(rng) * 60000 - 30000), int32_t(u(rng) * 60000 - 30000)};
      const ref::Point unrotated = ref::CellToPlane(flat, cell, units.x, units.y);
      const ref::Point cut{std::floor(unrotated.x), std::floor(unrotated.y)};
      const ref::Point turned = cam.Rotate(cut);
      tagPOINT got{0, 0};
      ASSERT_EQ(proj.UnitsToScreenPoint(&units, &got), 1);
      const double dx = std::fabs(got.x - std::floor(turned.x)), dy = std::fabs(got.y - std::floor(turned.y));
      worst = std::max({worst, dx, dy});
      ASSERT_LE(dx, 1.0) << n << " " << i << " rotation " << cam.rotation;
      ASSERT_LE(dy, 1.0) << n << " " << i << " rotation " << cam.rotation;
    }
  }
  RecordProperty("worst", std::to_string(worst));
}

}  // namespace
