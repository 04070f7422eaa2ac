// The tilted view: the identity at pitch 0, the perspective at pitch 60,
// its failures at the eye and the horizon, the clip window and view field,
// and the width, light and box queries.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "projection/map_projection.h"
#include "projection/projection_reference.h"

namespace {

const double kD2R = 0.01745329252;

using Lean = VxProjection::VxLean;

// Pivot (240, 400), pitch as given, the default eye distance 500.
void Tilt(VxProjection& p, double pitch) {
  const tagPOINT pivot = {240, 400};
  p.SetScreenGeo(&pivot);
  const unsigned scale = 1000000;
  p.SetProjCamera(&scale, nullptr, nullptr, &pitch);
}

TEST(TiltedView, AtPitchZeroEveryMappingIsTheIdentity) {
  VxProjection p(false);
  Tilt(p, 0);
  const Lean& v = *p.GetLean();
  EXPECT_EQ(v.m_tilted, 0);
  DBL_POINT s;
  double depth = -1;
  DBL_SIZE k = {0, 0};
  EXPECT_EQ(v.PlaneToScreen(12.5, -7.25, &s, &depth, &k), 1);
  EXPECT_EQ(s.x, 12.5);
  EXPECT_EQ(s.y, -7.25);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(k.cx, 1);
  EXPECT_EQ(k.cy, 1);
  EXPECT_EQ(v.PlaneToScreen(12.5, -7.25, 1000.0, &s), 1);  // heights are ignored
  EXPECT_EQ(s.y, -7.25);
  const tagPOINT ip = {-300, 9000};
  tagPOINT o;
  EXPECT_EQ(v.PlaneToScreen(&ip, 77, &o, &depth), 1);
  EXPECT_EQ(o.x, -300);
  EXPECT_EQ(o.y, 9000);
  EXPECT_EQ(v.PlaneToScreenFast(3.9, -3.9, &o), 1);
  EXPECT_EQ(o.x, 3);
  EXPECT_EQ(o.y, -3);
  EXPECT_EQ(v.ScreenToPlane(5.5, 6.5, &s, &depth), 1);
  EXPECT_EQ(s.x, 5.5);
  EXPECT_EQ(depth, DBL_MAX);
  EXPECT_EQ(v.ScreenToPlane(vxlong(-3), vxlong(-7), &o), 1);  // no +0.5 shift of negatives
  EXPECT_EQ(o.x, -3);
  EXPECT_EQ(o.y, -7);
  EXPECT_EQ(v.GetScreenHorizont(), 0);
  EXPECT_EQ(v.GetPlaneHorizont(), 0);
  EXPECT_EQ(v.GetPlaneMaxY(), 0);
  EXPECT_EQ(v.GetStateInViewField(&ip), 0);
  EXPECT_EQ(v.GetExpandedClipPics(100), 0);
  unsigned count = 9;
  EXPECT_EQ(p.GetLean()->GetPlaneViewField(0xFFFFFFFF, &count), nullptr);
  EXPECT_EQ(count, 0u);
  v.GetHorVerCoeffOnPlane(123, &k);
  EXPECT_EQ(k.cx, 1);
  v.GetHorVerCoeffOnScreen(-50, &k);
  EXPECT_EQ(k.cy, 1);
}

TEST(TiltedView, PitchSixtyPointDepthAndHorizon) {
  VxProjection p(false);
  Tilt(p, 60);
  const Lean& v = *p.GetLean();
  EXPECT_EQ(v.m_tilted, 1);
  // phi = 30: depth = 500 + 100 cos 30, y = 400 - 100 * 500 sin 30 / depth.
  DBL_POINT s;
  double depth;
  DBL_SIZE k;
  ASSERT_EQ(v.PlaneToScreen(240.0, 300.0, &s, &depth, &k), 1);
  EXPECT_NEAR(depth, 586.6025403784, 1e-6);
  EXPECT_NEAR(s.x, 240, 1e-9);
  EXPECT_NEAR(s.y, 357.3817052, 1e-6);
  EXPECT_NEAR(k.cx, 500 / 586.6025403784, 1e-9);
  EXPECT_NEAR(k.cy, 250 / 586.6025403784, 1e-9);
  // The horizon row 400 - 500 tan 30 = 111.32...: rows on or above fail.
  const double horizon = 400 - 500 * std::sin(30 * kD2R) / std::cos(30 * kD2R);
  EXPECT_NEAR(horizon, 111.3248654, 1e-6);
  tagPOINT o;
  EXPECT_EQ(v.ScreenToPlane(vxlong(240), vxlong(111), &o), 0);
  EXPECT_EQ(o.y, INT32_MIN);
  EXPECT_EQ(v.ScreenToPlane(240.0, horizon, &s), 0);
  EXPECT_EQ(s.y, -2147483648.0);
  EXPECT_EQ(v.ScreenToPlane(240.0, -5000.0, &s), 0);
  EXPECT_EQ(v.ScreenToPlane(vxlong(240), vxlong(112), &o), 1);
  // Back from the screen to the plane, rounded.
  EXPECT_EQ(v.ScreenToPlane(240.0, 357.3817052, &s, &depth), 1);
  EXPECT_NEAR(s.y, 300, 1e-5);
  EXPECT_NEAR(depth, 250 * 500 / (250 + (357.3817052 - 400) * std::cos(30 * kD2R)), 1e-6);
  tagPOINT back;
  EXPECT_EQ(v.ScreenToPlane(vxlong(240), vxlong(357), &back), 1);
  EXPECT_EQ(back.y, 299);
}

TEST(TiltedView, PointsAtOrBehindTheEyeFail) {
  VxProjection p(false);
  Tilt(p, 60);
  const Lean& v = *p.GetLean();
  const double atEye = 400 + 500 / std::cos(30 * kD2R);  // 977.35
  DBL_POINT s;
  DBL_SIZE k = {5, 5};
  EXPECT_EQ(v.PlaneToScreen(100.0, atEye, &s, nullptr, &k), 0);
  EXPECT_EQ(s.y, 2147483647.0);
  EXPECT_EQ(k.cx, 0);
  EXPECT_EQ(k.cy, 0);
  EXPECT_EQ(v.PlaneToScreen(100.0, atEye + 50, &s), 0);
  EXPECT_EQ(v.PlaneToScreen(100.0, atEye - 1, &s), 1);
  const tagPOINT behind = {100, 1000};
  tagPOINT o;
  double depth = 123;
  EXPECT_EQ(v.PlaneToScreen(&behind, &o, &depth), 0);
  EXPECT_EQ(o.y, INT32_MAX);
  EXPECT_EQ(depth, 123);  // not written
  EXPECT_EQ(v.PlaneToScreen(&behind, 0, &o, &depth), 0);
  EXPECT_EQ(o.y, INT32_MAX);
  EXPECT_EQ(v.PlaneToScreenFast(100, 1000, &o), 0);
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(o.y, INT32_MAX);
  const cFrame across(0, 500, 300, 1000);
  cFrame out;
  EXPECT_EQ(v.PlaneToScreen(&across, &out), 0);
  EXPECT_EQ(out.y2, INT32_MAX);  // written all the same
}

TEST(TiltedView, RaisedPointsAndTheHeightDivisor) {
  VxProjection p(false);
  Tilt(p, 60);
  Lean& v = *p.GetLean();
  const tagPOINT foot = {300, 350};
  tagPOINT a, b;
  DBL_POINT3 cam;
  ASSERT_EQ(v.PlaneToScreen(&foot, 40, &a, &cam), 1);
  // Camera space (dx, dy sin phi - h cos phi, L - dy cos phi - h sin phi).
  const double c = std::cos(30 * kD2R), s = std::sin(30 * kD2R);
  EXPECT_NEAR(cam.x, 60, 1e-9);
  EXPECT_NEAR(cam.y, -50 * s - 40 * c, 1e-9);
  EXPECT_NEAR(cam.z, 500 + 50 * c - 40 * s, 1e-9);
  EXPECT_EQ(a.x, vxlong(240 + 60 * 500 / cam.z + 0.5));
  EXPECT_EQ(a.y, vxlong(400 + cam.y * 500 / cam.z + 0.5));
  v.m_heightDivisor = 10;
  ASSERT_EQ(v.PlaneToScreen(&foot, 400, &b, &cam), 1);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  _tag_POINT3 icam;
  ASSERT_EQ(v.PlaneToScreen(&foot, 400, &b, &icam), 1);
  EXPECT_EQ(icam.y, vxlong(-50 * s - 40 * c));
  v.m_heightDivisor = 1;
  // A raised point lies above its foot on the screen.
  tagPOINT ground;
  v.PlaneToScreen(&foot, 0, &ground, static_cast<double*>(nullptr));
  EXPECT_LT(a.y, ground.y);
}

// Screen 480 x 800 with the pivot at (240, 400), pitch 60, field of view 70.
class ClipWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Tilt(proj, 60);
    cam.x0 = 240;
    cam.y0 = 400;
    cam.pitch = 60;
  }
  VxProjection proj{false};
  ref::Camera cam;
};

TEST_F(ClipWindow, EyeDistanceComesFromTheScreenWidth) {
  Lean& v = *proj.GetLean();
  const cFrame screen(0, 0, 480, 800);
  cFrame plane;
  ASSERT_EQ(v.SetClipWindow(&screen, &screen, &plane), 1);
  EXPECT_NEAR(v.m_L, 342.7555, 1e-4);  // 240 / tan 35
  EXPECT_NEAR(v.m_L, 240 / std::tan(35 * ref::kDeg), 1e-6);
}

TEST_F(ClipWindow, ViewFieldIsCutAtTheArtificialHorizon) {
  Lean& v = *proj.GetLean();
  const cFrame screen(0, 0, 480, 800);
  cFrame plane;
  ASSERT_EQ(v.SetClipWindow(&screen, &screen, &plane), 1);
  cam.L = 240 / std::tan(35 * kD2R);
  // The reference's own walk: the bottom corners under the bottom screen
  // row, the top edge at the nearer of plane row -H and H ahead of the bottom.
  const double H = 2000;  // 3000 m is 15 px at 1:1 000 000, the pixel horizon wins
  ref::Point bl, br, top, tl, tr, q;
  double depth;
  ASSERT_TRUE(cam.ScreenToPlane({0, 800}, &bl));
  ASSERT_TRUE(cam.ScreenToPlane({480, 800}, &br));
  ASSERT_TRUE(cam.PlaneToScreen({0, -H}, 0, &top, &depth));
  const double topRow = std::max(std::trunc(top.y), 0.0);
  ASSERT_TRUE(cam.ScreenToPlane({0, topRow}, &tl));
  ASSERT_TRUE(cam.ScreenToPlane({480, topRow}, &tr));
  const double h = std::min(bl.y - tl.y, H);
  ASSERT_TRUE(cam.PlaneToScreen({(tl.x + tr.x) / 2, bl.y - h}, 0, &q, &depth));
  ASSERT_TRUE(cam.ScreenToPlane({0, q.y}, &tl));
  ASSERT_TRUE(cam.ScreenToPlane({480, q.y}, &tr));
  unsigned count = 0;
  const tagPOINT* f = v.GetPlaneViewField(0xFFFFFFFF, &count);
  ASSERT_EQ(count, 4u);
  const ref::Point want[4] = {tl, bl, br, tr};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(f[i].x, want[i].x, 1) << i;
    EXPECT_NEAR(f[i].y, want[i].y, 1) << i;
  }
  EXPECT_EQ(plane.x1, f[0].x);
  EXPECT_EQ(plane.y1, f[0].y);
  EXPECT_EQ(plane.x2, f[3].x);
  EXPECT_EQ(plane.y2, f[2].y);
  EXPECT_EQ(v.GetPlaneHorizont(), f[0].y);
  EXPECT_EQ(v.GetPlaneMaxY(), f[1].y);
  ref::Point hz;
  ASSERT_TRUE(cam.PlaneToScreen({240, double(f[0].y)}, 0, &hz, &depth));
  EXPECT_NEAR(v.GetScreenHorizont(), hz.y, 1);
  EXPECT_GT(v.GetScreenHorizont(), cam.HorizonRow());
  // A cut deeper than the field gives the whole field back.
  const tagPOINT* whole = v.GetPlaneViewField(unsigned(f[1].y - f[0].y) + 10, &count);
  EXPECT_EQ(whole[0].y, f[0].y);
  EXPECT_EQ(whole[3].x, f[3].x);
}

TEST_F(ClipWindow, CutFieldAndFieldStates) {
  Lean& v = *proj.GetLean();
  const cFrame screen(0, 0, 480, 800);
  cFrame plane;
  ASSERT_EQ(v.SetClipWindow(&screen, &screen, &plane), 1);
  unsigned count = 0;
  const tagPOINT f[4] = {v.m_field[0], v.m_field[1], v.m_field[2], v.m_field[3]};
  const tagPOINT* cut = v.GetPlaneViewField(100, &count);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(cut[0].y, f[1].y - 100);
  EXPECT_EQ(cut[3].y, f[1].y - 100);
  EXPECT_EQ(cut[1].x, f[1].x);
  EXPECT_EQ(cut[2].x, f[2].x);
  // The field widens away from the eye: the cut corners lie between.
  EXPECT_LT(cut[0].x, f[1].x);
  EXPECT_GT(cut[0].x, f[0].x);
  const vxlong mid = (f[0].y + f[1].y) / 2;
  const struct {
    tagPOINT p;
    int state;
  } cases[] = {{{240, mid}, 0}, {{f[0].x - 5000, mid}, 1}, {{f[3].x + 5000, mid}, 2},
               {f[3], 0}, {{f[3].x + 1, f[3].y}, 2}, {{f[0].x - 1, f[0].y}, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(v.GetStateInViewField(&c.p), c.state) << c.p.x << "," << c.p.y;
    const FLT_POINT fp = {float(c.p.x), float(c.p.y)};
    EXPECT_EQ(v.GetStateInViewFieldFlt(&fp), c.state) << c.p.x << "," << c.p.y;
  }
  // Boxes: beyond the top edge, right of the field, inside, and below the
  // bottom edge (visible only when tall enough).
  EXPECT_EQ(v.IsBoxVizible(cFrame(200, f[0].y - 50, 260, f[0].y), 0), 0);
  EXPECT_EQ(v.IsBoxVizible(cFrame(f[3].x + 10, f[0].y + 5, f[3].x + 90, f[0].y + 50), 0), 0);
  EXPECT_EQ(v.IsBoxVizible(cFrame(f[0].x - 90, f[0].y + 5, f[0].x - 10, f[0].y + 50), 0), 0);
  EXPECT_EQ(v.IsBoxVizible(cFrame(200, mid, 260, mid + 10), 0), 1);
  // With the pivot this low on the screen the eye's ground point lies above
  // the top row, and every box nearer than the bottom edge counts.
  EXPECT_EQ(v.m_viewSlope, DBL_MAX);
  EXPECT_EQ(v.IsBoxVizible(cFrame(200, f[2].y + 100, 260, f[2].y + 120), 0), 1);
}

TEST_F(ClipWindow, BoxesNearerThanTheBottomNeedHeight) {
  const tagPOINT pivot = {240, 100};
  proj.SetScreenGeo(&pivot);
  Lean& v = *proj.GetLean();
  const cFrame screen(0, 0, 480, 800);
  cFrame plane;
  ASSERT_EQ(v.SetClipWindow(&screen, &screen, &plane), 1);
  const double L = 240 / std::tan(35 * kD2R), c = std::cos(30 * kD2R), s = std::sin(30 * kD2R);
  const double slope = L * s / (L * c - 100);
  ASSERT_NEAR(v.m_viewSlope, slope, 1e-9);
  const vxlong bottom = v.m_field[2].y;
  const cFrame near(200, bottom + 100, 260, bottom + 120);
  EXPECT_EQ(v.IsBoxVizible(near, vxlong(slope * 100) + 1), 1);
  EXPECT_EQ(v.IsBoxVizible(near, vxlong(slope * 100) - 1), 0);
}

TEST_F(ClipWindow, ShallowFieldIsRefused) {
  Lean& v = *proj.GetLean();
  const cFrame screen(0, 0, 480, 800);
  const cFrame clip(0, 797, 480, 800);  // three rows near the eye: a few plane pixels
  cFrame plane;
  EXPECT_EQ(v.SetClipWindow(&screen, &clip, &plane), 0);
  EXPECT_LE(plane.y2 - plane.y1, 9);  // written all the same
  EXPECT_GE(plane.y2, plane.y1);
  // A clip reaching above the horizon is cut by it, not refused.
  const cFrame high(0, -400, 480, 800);
  EXPECT_EQ(v.SetClipWindow(&screen, &high, &plane), 1);
}

TEST_F(ClipWindow, WidthAndScaleFactors) {
  Lean& v = *proj.GetLean();
  const cFrame screen(0, 0, 480, 800);
  cFrame plane;
  ASSERT_EQ(v.SetClipWindow(&screen, &screen, &plane), 1);
  const double L = 240 / std::tan(35 * kD2R), c = std::cos(30 * kD2R), s = std::sin(30 * kD2R);
  DBL_SIZE k;
  v.GetHorVerCoeffOnPlane(400, &k);  // the pivot's row: 1 across, sin phi along
  EXPECT_NEAR(k.cx, 1, 1e-12);
  EXPECT_NEAR(k.cy, s, 1e-12);
  v.GetHorVerCoeffOnPlane(vxlong(400 + L / c + 5), &k);  // behind the eye
  EXPECT_EQ(k.cx, 1);
  EXPECT_EQ(k.cy, 1);
  v.GetHorVerCoeffOnScreen(300, &k);
  const double d = L + (300 - 400) * c;
  EXPECT_NEAR(k.cx, L / d, 1e-12);
  EXPECT_NEAR(k.cy, L * s / d, 1e-12);
  v.GetHorVerCoeffOnScreen(-100000, &k);
  EXPECT_EQ(k.cx, 0);
  // Width: w0 = 1 / (1 - 0.3 cos phi), grown by w^2 * 0.9 * the drop of the
  // across-factor from the bottom row.
  const double w0 = 1 / (1 - 0.3 * c);
  DBL_SIZE kb;
  v.GetHorVerCoeffOnPlane(v.m_field[1].y, &kb);
  const DBL_SIZE far = {kb.cx - 0.5, 0.2};
  EXPECT_NEAR(v.GetAdjustWidthCoeff(&far, 0.5), w0 + 0.25 * 0.9 * 0.5, 1e-12);
  EXPECT_EQ(v.AdjustWidth(&far, 0.5, 10), unsigned((w0 + 0.25 * 0.9 * 0.5) * 10));
  const DBL_SIZE nearer = {kb.cx + 0.5, 1};
  EXPECT_NEAR(v.GetAdjustWidthCoeff(&nearer, 0.5), w0, 1e-12);
  double sp, cp;
  v.GetSinCos(&sp, &cp);
  EXPECT_NEAR(sp, s, 1e-15);
  EXPECT_NEAR(cp, c, 1e-15);
  // 1000 m at 1:1 000 000 and 5000 px/m is 5 px, reaching 5 cos / sin beyond.
  EXPECT_NEAR(v.GetExpandedClipPics(1000), 5 * c / s, 1e-12);
  const tagPOINT at = {240, 400};
  const tagSIZE size = {30, 12};
  tagSIZE planeSize;
  v.GetEvaluatedSize(&at, &size, &planeSize);
  EXPECT_EQ(planeSize.cx, 30);
  EXPECT_EQ(planeSize.cy, vxlong(12 / s));
}

TEST_F(ClipWindow, AccurateFramesScaleByEight) {
  Lean& v = *proj.GetLean();
  const cFrame planeAcc(8 * 200, 8 * 300, 8 * 280, 8 * 380);
  cFrame acc;
  v.PlaneToScreenAccPoint(&planeAcc, &acc);
  DBL_POINT a, b;
  v.PlaneToScreen(200.0, 300.0, &a);
  v.PlaneToScreen(280.0, 380.0, &b);
  EXPECT_EQ(acc.x1, vxlong(8 * a.x));
  EXPECT_EQ(acc.y1, vxlong(8 * a.y));
  EXPECT_EQ(acc.x2, vxlong(8 * b.x));
  EXPECT_EQ(acc.y2, vxlong(8 * b.y));
}

TEST(TiltedViewLight, WallsFaceTheEyeAndTakeTheLight) {
  VxProjection p(false);
  Tilt(p, 60);
  const Lean& v = *p.GetLean();
  const tagPOINT a = {100, 300}, same = {100, 300};
  double view = 7, light = 7;
  EXPECT_EQ(v.ScalarViewLight(&a, &same, &view, &light), 0);
  EXPECT_EQ(view, 7);
  // A wall running west to east ahead of the pivot: its normal (0, -dx)
  // points away from the eye for a -> b eastward, toward it reversed.
  const tagPOINT b = {200, 300};
  ASSERT_EQ(v.ScalarViewLight(&a, &b, &view, &light), 1);
  const double L = 500, c = std::cos(30 * kD2R);
  EXPECT_NEAR(view, -100 * ((300 - 400) - L * c), 1e-9);
  EXPECT_GT(view, 0);
  ASSERT_EQ(v.ScalarViewLight(&b, &a, &view, nullptr), 1);
  EXPECT_LT(view, 0);
  // Light from rotation - 135 degrees: the normal (0, -100) gives -cos psi.
  ASSERT_EQ(v.ScalarViewLight(&a, &b, &view, &light), 1);
  EXPECT_NEAR(light, -std::cos(-135 * kD2R), 1e-9);
  // A wall thousands of pixels long has the same unit light factor.
  const tagPOINT far = {100 + 1000000, 300};
  double lightLong;
  ASSERT_EQ(v.ScalarViewLight(&a, &far, &view, &lightLong), 1);
  EXPECT_NEAR(lightLong, light, 1e-9);
}

}  // namespace
