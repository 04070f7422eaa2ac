// The projection's camera: rotation rules, the stored centre, resolution and
// scale, the pivot, copies and the synchronised projections.
#include <gtest/gtest.h>

#include "projection/map_projection.h"

namespace {

const double kDegPerUnit = 8.381903171539307e-08;

void SetCamera(VxProjection& p, unsigned scale, double lat, double lon, double rotation = 0,
               double pitch = 0) {
  const GEO_POINT c = {lat, lon};
  p.SetProjCamera(&scale, &c, &rotation, &pitch);
}

TEST(ProjectionCamera, RotationIsKeptWithinZeroTo360) {
  const struct {
    double in, stored;
  } cases[] = {{370, 10}, {-30, 330}, {360, 360}, {720, 360}, {36001, 0}, {-36001, 0},
               {36000, 360}, {-36000, 0}, {0, 0}, {-360, 0}, {359.5, 359.5}};
  for (const auto& c : cases) {
    VxProjection p(false);
    p.SetProjCamera(nullptr, nullptr, &c.in, nullptr);
    double r = -1;
    p.GetProjCamera(nullptr, nullptr, &r, nullptr);
    EXPECT_EQ(r, c.stored) << c.in;
  }
}

TEST(ProjectionCamera, CentreComesBackNineTenthsOfAUnitAbove) {
  VxProjection p(false);
  SetCamera(p, 1000000, 0, 0);
  GEO_POINT c = {1, 1};
  unsigned scale = 0;
  p.GetProjCamera(&scale, &c, nullptr, nullptr);
  EXPECT_EQ(c.lat, 0.9 * kDegPerUnit);
  EXPECT_EQ(c.lon, 0.9 * kDegPerUnit);
  EXPECT_NEAR(c.lat, 7.54e-08, 1e-10);
  EXPECT_EQ(scale, 1000000u);
  // Degrees become units by truncation toward zero, south and west alike.
  SetCamera(p, 25000, -33.5, -70.25);
  p.GetProjCamera(&scale, &c, nullptr, nullptr);
  EXPECT_EQ(c.lat, (-399670567 + 0.9) * kDegPerUnit);  // trunc(-33.5 * 2^32 / 360)
  EXPECT_EQ(c.lon, (-838115145 + 0.9) * kDegPerUnit);  // trunc(-70.25 * 2^32 / 360)
  EXPECT_EQ(scale, 25000u);
}

TEST(ProjectionCamera, PitchEnlargesTheResolutionOnlyWithAScreenResolution) {
  VxProjection p(false);
  SetCamera(p, 1000000, 0, 0, 0, 60);
  EXPECT_DOUBLE_EQ(p.MetersToScreen(1), 0.005);  // 5000 px/m without a screen resolution
  p.SetScreenResolutionMm(5);
  SetCamera(p, 1000000, 0, 0, 0, 60);
  EXPECT_DOUBLE_EQ(p.MetersToScreen(1), 0.007);  // 7000 px/m at pitch 60
  SetCamera(p, 1000000, 0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(p.MetersToScreen(1), 0.005);
  EXPECT_DOUBLE_EQ(p.ScreenToMeters(0.005), 1);
  // A rotation alone leaves the camera, and so the resolution, as it was.
  const double pitch = 30;
  p.SetProjCamera(nullptr, nullptr, nullptr, &pitch);
  EXPECT_DOUBLE_EQ(p.MetersToScreen(1), 0.006);
  const double rotation = 45;
  p.SetScreenResolutionMm(10);
  p.SetProjCamera(nullptr, nullptr, &rotation, nullptr);
  EXPECT_DOUBLE_EQ(p.MetersToScreen(1), 0.010);  // the screen-resolution setter's own value
}

TEST(ProjectionCamera, MetresAndCellUnits) {
  VxProjection p(false);
  EXPECT_DOUBLE_EQ(p.MetersToScreen(1), 0.005);  // scale 1 000 000 at 5000 px/m
  EXPECT_EQ(p.MetersToUnits(12.5), 12.5);        // no map projection yet
  EXPECT_EQ(p.UnitsToMeters(12.5), 12.5);
  p.SetMapProjection(37.5, 55.5, 55.5, 2, 1000);
  EXPECT_DOUBLE_EQ(p.MetersToUnits(3), 1500);
  EXPECT_DOUBLE_EQ(p.UnitsToMeters(1500), 3);
}

TEST(ProjectionCamera, ScaleByFrameFitsTheLargerSide) {
  VxProjection p(false);
  // 1000 x 500 px at 5000 px/m and 1:1 000 000 are 200 km x 100 km; one
  // degree is 111111.1 m, so the 1-degree-high frame sets the scale.
  const GEO_POINT nw = {0.5, 0}, se = {-0.5, 1};
  EXPECT_EQ(p.ComputeScaleByFrame(nw, se, cFrame(0, 0, 1000, 500)), 1111111u);
  // At 60 degrees a degree of longitude is half as long as at the equator.
  const GEO_POINT nw2 = {60.1, 10}, se2 = {59.9, 14};
  EXPECT_EQ(p.ComputeScaleByFrame(nw2, se2, cFrame(0, 0, 1000, 500)), 1111111u);
  // With the equator flag the width is taken at the equator's scale.
  VxProjection eq(true);
  EXPECT_EQ(eq.ComputeScaleByFrame(nw2, se2, cFrame(0, 0, 1000, 500)), 2222222u);
}

TEST(ProjectionCamera, ScreenGeoKeepsThePointUnderItAndBecomesThePivot) {
  VxProjection p(false);
  SetCamera(p, 20000, 55.75, 37.6, 30);
  const tagPOINT at = {300, 200};
  tagPOINT before;
  p.ScreenToGeo(&at, &before);
  p.SetScreenGeo(&at);
  tagPOINT pivot = {0, 0};
  const tagPOINT r = p.GetScreenGeo(&pivot);
  EXPECT_EQ(r.x, 300);
  EXPECT_EQ(pivot.y, 200);
  tagPOINT after;
  p.ScreenToGeo(&at, &after);
  EXPECT_NEAR(after.x, before.x, 2);
  EXPECT_NEAR(after.y, before.y, 2);
  DBL_POINT back;
  p.GeoToPlane(&before, &back);
  EXPECT_NEAR(back.x, 300, 0.01);
  EXPECT_NEAR(back.y, 200, 0.01);
}

TEST(ProjectionCamera, NinetyDegreesPutsTheEastAboveThePivot) {
  VxProjection p(false);
  SetCamera(p, 100000, 48.0, 11.0);
  const tagPOINT pivot = {240, 400};
  p.SetScreenGeo(&pivot);
  const double r = 90;
  p.SetProjCamera(nullptr, nullptr, &r, nullptr);
  GEO_POINT c;
  p.GetProjCamera(nullptr, &c, nullptr, nullptr);
  DBL_POINT east;
  p.GeoToPlane(c.lat, c.lon + 0.01, &east);
  EXPECT_NEAR(east.x, 240, 0.5);
  EXPECT_LT(east.y, 400 - 30);
  tagPOINT eastInt;
  p.GeoToPlane(c.lat, c.lon + 0.01, &eastInt);
  EXPECT_NEAR(eastInt.y, east.y, 1);
}

struct Cell {
  double lon, lat, stdLat, scale, upm;
};
const Cell kCell = {37.0, 56.0, 55.0, 1, 100};

TEST(ProjectionSynchronised, FollowTheCameraAndKeepTheirCells) {
  VxProjection view(false), follower(false);
  follower.SetMapProjection(kCell.lon, kCell.lat, kCell.stdLat, kCell.scale, kCell.upm);
  ASSERT_NE(view.AddSynchrProj(&follower), nullptr);
  SetCamera(view, 5000, 55.9, 37.2, 25);
  unsigned scale = 0;
  follower.GetProjCamera(&scale, nullptr, nullptr, nullptr);
  EXPECT_EQ(scale, 5000u);
  VxProjection expect(view);
  expect.SetMapProjection(kCell.lon, kCell.lat, kCell.stdLat, kCell.scale, kCell.upm);
  const tagPOINT u = {123456, -65432};
  tagPOINT a, b;
  follower.UnitsToScreenAccPoint(&u, &a);
  expect.UnitsToScreenAccPoint(&u, &b);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(view.RemoveSynchrProj(&follower), 1);
  EXPECT_EQ(view.RemoveSynchrProj(&follower), 0);
  SetCamera(view, 7000, 55.9, 37.2, 25);
  follower.GetProjCamera(&scale, nullptr, nullptr, nullptr);
  EXPECT_EQ(scale, 5000u);
}

TEST(ProjectionCopy, KeepsItsOwnListAndTiltedView) {
  VxProjection a(false), follower(false);
  a.AddSynchrProj(&follower);
  SetCamera(a, 5000, 50, 8, 0, 45);
  VxProjection b(false);
  b = a;
  EXPECT_EQ(b.RemoveSynchrProj(&follower), 0);  // the list was not copied
  EXPECT_EQ(b.GetLean()->m_proj, &b);
  EXPECT_EQ(b.GetLean()->m_tilted, 1);
  const tagPOINT pivot = {100, 700};
  b.SetScreenGeo(&pivot);
  // b's view now tilts about b's pivot, a's about its own.
  DBL_POINT s;
  b.GetLean()->PlaneToScreen(100.0, 700.0, &s);
  EXPECT_DOUBLE_EQ(s.y, 700);
  a.GetLean()->PlaneToScreen(100.0, 700.0, &s);
  EXPECT_NE(s.y, 700);
  const VxProjection c(&a);
  EXPECT_EQ(c.GetLean()->m_proj, &c);
  EXPECT_EQ(c.GetPitch(), 45);
}

}  // namespace
