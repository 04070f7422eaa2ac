// Cell units and the plane: the fixed-point forms, their reversed array
// walks, the geographic frame across the 180-degree meridian, and inputs at
// the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "projection/map_projection.h"
#include "projection/projection_reference.h"

namespace {

const double kUnitsPerDeg = 11930464.711111112;
const int64_t kTurn = int64_t(1) << 32;

void SetCamera(VxProjection& p, unsigned scale, double lat, double lon, double rotation) {
  const GEO_POINT c = {lat, lon};
  const double pitch = 0;
  p.SetProjCamera(&scale, &c, &rotation, &pitch);
}

class CellUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCamera(proj, 8000, 55.75, 37.62, 33);
    const tagPOINT pivot = {400, 300};
    proj.SetScreenGeo(&pivot);
    proj.SetMapProjection(37.5, 55.8, 55.5, 1, 100);
  }
  VxProjection proj{false};
};

TEST_F(CellUnits, AccuratePointIsExactlyEightTimesTheDoublePoint) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> d(-3000000, 3000000);
  for (int i = 0; i < 2000; ++i) {
    const tagPOINT u = {d(rng), d(rng)};
    tagPOINT acc;
    DBL_POINT dbl;
    FLT_POINT flt;
    proj.UnitsToScreenAccPoint(&u, &acc);
    proj.UnitsToScreenDblPoint(&u, &dbl);
    proj.UnitsToScreenFltPoint(&u, &flt);
    ASSERT_EQ(double(acc.x), 8 * dbl.x);
    ASSERT_EQ(double(acc.y), 8 * dbl.y);
    ASSERT_EQ(flt.x, float(acc.x) * 0.125f);
  }
}

TEST_F(CellUnits, ArrayFormsWalkBackwardWhenNotForward) {
  const tagPOINT in[3] = {{0, 0}, {5000, -2000}, {-7000, 9000}};
  DBL_POINT d[3], one;
  FLT_POINT f[3];
  tagPOINT p[3], q[3], single;
  proj.UnitsToScreenDblPoints(3, in, d, 0);
  proj.UnitsToScreenFltPoints(3, in, f, 0);
  proj.UnitsToScreenPoints(3, in, p, 0);
  proj.UnitsToScreenPoints(3, in, q, 1);
  for (int i = 0; i < 3; ++i) {
    proj.UnitsToScreenDblPoint(&in[2 - i], &one);
    EXPECT_EQ(d[i].x, one.x);
    EXPECT_EQ(d[i].y, one.y);
    EXPECT_EQ(f[i].x, float(one.x));
    proj.UnitsToScreenPoint(&in[2 - i], &single);
    EXPECT_EQ(p[i].x, single.x);
    EXPECT_EQ(p[i].y, q[2 - i].y);
  }
  tagPOINT acc[3], single3;
  proj.UnitsToScreenAccPoints(3, in, acc);
  proj.UnitsToScreenAccPoint(&in[2], &single3);
  EXPECT_EQ(acc[2].x, single3.x);  // no reverse flag: always forward
  EXPECT_EQ(acc[2].y, single3.y);
}

// The reference cell and camera matching the fixture.
ref::Camera RefCamera(const VxProjection& p) {
  ref::Camera c;
  unsigned scale;
  GEO_POINT centre;
  p.GetProjCamera(&scale, &centre, &c.rotation, &c.pitch);
  c.scale = scale;
  c.lat0 = centre.lat - 0.9 / kUnitsPerDeg;
  c.lon0 = centre.lon - 0.9 / kUnitsPerDeg;
  const tagPOINT pivot = p.GetScreenGeo();
  c.x0 = pivot.x;
  c.y0 = pivot.y;
  return c;
}

ref::Cell RefCell() {
  ref::Cell c;
  c.lon = vxlong(37.5 * kUnitsPerDeg) / kUnitsPerDeg;
  c.lat = vxlong(55.8 * kUnitsPerDeg) / kUnitsPerDeg;
  c.stdLat = vxlong(55.5 * kUnitsPerDeg) / kUnitsPerDeg;
  c.scale = 1;
  c.upm = 100;
  return c;
}

TEST_F(CellUnits, GeoAndCellUnitsAgreeWithTheReference) {
  const ref::Cell cell = RefCell();
  tagPOINT origin;
  proj.GeoToUnits(55.8, 37.5, &origin);
  EXPECT_NEAR(origin.x, 0, 1);
  EXPECT_NEAR(origin.y, 0, 1);
  const struct {
    double lat, lon;
  } points[] = {{55.9, 37.6}, {55.7, 37.3}, {56.4, 38.9}, {55.0, 36.1}};
  for (const auto& g : points) {
    tagPOINT u;
    proj.GeoToUnits(g.lat, g.lon, &u);
    const ref::Point r = cell.FromGeo(vxlong(g.lat * kUnitsPerDeg) / kUnitsPerDeg,
                                      vxlong(g.lon * kUnitsPerDeg) / kUnitsPerDeg);
    // Half a unit per unit of the latitude table, and the truncations.
    EXPECT_NEAR(u.x, r.x, 2.5) << g.lat;
    EXPECT_NEAR(u.y, r.y, 2.5) << g.lat;  // south positive: north of the origin is negative
    double lat, lon;
    proj.UnitsToGeo(&u, &lat, &lon);
    EXPECT_NEAR(lat, g.lat, 3e-7);
    EXPECT_NEAR(lon, g.lon, 3e-7);
    tagPOINT geo;
    proj.UnitsToGeo(&u, &geo);
    EXPECT_NEAR(geo.y, g.lat * kUnitsPerDeg, 3);
  }
}

TEST_F(CellUnits, PlaneToCellUnitsAgreesWithTheReference) {
  const ref::Camera cam = RefCamera(proj);
  const ref::Cell cell = RefCell();
  ref::Camera flat = cam;
  flat.rotation = 0;
  const tagPOINT plane[] = {{0, 0}, {400, 300}, {799, 599}, {-1500, 2200}};
  for (const tagPOINT& p : plane) {
    double lat, lon;
    // Unrotated plane to cell units.
    flat.PlaneToGeo({double(p.x), double(p.y)}, &lat, &lon);
    ref::Point want = cell.FromGeo(lat, lon);
    tagPOINT u;
    proj.ScreenToUnitsNoRotate(&p, &u);
    EXPECT_NEAR(u.x, want.x, 2) << p.x;
    EXPECT_NEAR(u.y, want.y, 2) << p.y;
    // The rotated plane through the eighths-of-a-pixel path.
    cam.PlaneToGeo({p.x + 0.25, p.y + 0.5}, &lat, &lon);
    want = cell.FromGeo(lat, lon);
    const DBL_POINT d = {p.x + 0.25, p.y + 0.5};
    proj.ScreenDblToUnits(&d, &u);
    EXPECT_NEAR(u.x, want.x, 45) << p.x;  // 1/8 px is 20 units here
    EXPECT_NEAR(u.y, want.y, 45) << p.y;
  }
}

TEST_F(CellUnits, FramesAreBoundingBoxesOfTheirCorners) {
  const cFrame units(-40000, -30000, 50000, 20000);
  cFrame acc;
  proj.UnitsToScreenAccFrameRotate(&units, &acc);
  const tagPOINT corners[4] = {{units.x1, units.y1}, {units.x1, units.y2},
                               {units.x2, units.y2}, {units.x2, units.y1}};
  for (const tagPOINT& c : corners) {
    tagPOINT a;
    proj.UnitsToScreenAccPoint(&c, &a);
    EXPECT_GE(a.x, acc.x1);
    EXPECT_LE(a.x, acc.x2);
    EXPECT_GE(a.y, acc.y1);
    EXPECT_LE(a.y, acc.y2);
  }
  // A plane frame in cell units covers every plane point inside it.
  const cFrame plane(100, 50, 700, 550);
  cFrame cellFrame;
  proj.ScreenToUnits(&plane, &cellFrame);
  for (int x = 100; x <= 700; x += 150) {
    for (int y = 50; y <= 550; y += 125) {
      const DBL_POINT d = {double(x), double(y)};
      tagPOINT u;
      proj.ScreenDblToUnits(&d, &u);
      EXPECT_GE(u.x, cellFrame.x1 - 200);
      EXPECT_LE(u.x, cellFrame.x2 + 200);
      EXPECT_GE(u.y, cellFrame.y1 - 200);
      EXPECT_LE(u.y, cellFrame.y2 + 200);
    }
  }
  EXPECT_LT(cellFrame.x1, cellFrame.x2);
  EXPECT_LT(cellFrame.y1, cellFrame.y2);
}

// The frame form is the tight box of the four corners' images, for any
// rotation, a frame given either way round, and magnifications that take
// the wide products.
TEST(CellUnitsFrames, AFrameMapsToTheBoxOfItsCornersExactly) {
  std::mt19937 rng(50);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX), near(-400000, 400000);
  for (int cam = 0; cam < 40; ++cam) {
    VxProjection p(false);
    const unsigned scale = cam % 4 == 3 ? 1u : 1000u + unsigned(unit(rng) * 1e6);
    SetCamera(p, scale, unit(rng) * 120 - 60, unit(rng) * 300 - 150, cam % 5 == 0 ? 0 : unit(rng) * 720 - 360);
    const tagPOINT pivot = {400, 300};
    p.SetScreenGeo(&pivot);
    p.SetMapProjection(unit(rng) * 300 - 150, unit(rng) * 120 - 60, unit(rng) * 120 - 60, 1, 1 + unit(rng) * 1000);
    for (int i = 0; i < 100; ++i) {
      const bool wide = i % 10 == 9;
      const int32_t x1 = wide ? any(rng) : near(rng), y1 = wide ? any(rng) : near(rng);
      const int32_t x2 = wide ? any(rng) : near(rng), y2 = wide ? any(rng) : near(rng);
      const cFrame units(x1, y1, x2, y2);
      const tagPOINT corners[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
      cFrame want(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
      for (const tagPOINT& c : corners) {
        tagPOINT a;
        p.UnitsToScreenAccPoint(&c, &a);
        want = cFrame(std::min(want.x1, a.x), std::min(want.y1, a.y), std::max(want.x2, a.x),
                      std::max(want.y2, a.y));
      }
      cFrame got;
      ASSERT_EQ(p.UnitsToScreenAccFrameRotate(&units, &got), 1);
      EXPECT_EQ(got.x1, want.x1) << cam << " " << i;
      EXPECT_EQ(got.y1, want.y1) << cam << " " << i;
      EXPECT_EQ(got.x2, want.x2) << cam << " " << i;
      EXPECT_EQ(got.y2, want.y2) << cam << " " << i;
    }
  }
}

// A camera at 0 N, 180 E; x of a longitude from the reference.
class Meridian : public ::testing::Test {
 protected:
  void SetUp() override {
    const tagPOINT pivot = {400, 300};
    proj.SetScreenGeo(&pivot);
    SetCamera(proj, 10000000, 0, lon0, 0);
    GEO_POINT c;
    proj.GetProjCamera(nullptr, &c, nullptr, nullptr);
    cam.scale = 10000000;
    cam.lat0 = c.lat;
    cam.lon0 = c.lon;
    cam.x0 = 400;
    cam.y0 = 300;
  }
  vxlong X(double lon) { return vxlong(std::floor(cam.GeoToPlane(0, lon).x)); }
  vxlong Y(double lat) { return vxlong(std::floor(cam.GeoToPlane(lat, 0).y)); }
  double lon0 = 180;
  VxProjection proj{false};
  ref::Camera cam;
};

TEST_F(Meridian, FrameAcrossTheMeridianUnwrapsEastward) {
  // 1 px is 2 km here, about 0.018 degrees.
  const double tol = 0.03 * kUnitsPerDeg;
  const cFrame plane(X(175), Y(10), X(-175), Y(-5));
  cFrame64 g;
  proj.ScreenToGeoRotate64(&plane, &g);
  EXPECT_NEAR(double(g.x1), 175 * kUnitsPerDeg, tol);
  EXPECT_NEAR(double(g.x2), 185 * kUnitsPerDeg, tol);
  EXPECT_GT(g.x2, int64_t(INT32_MAX));
  EXPECT_NEAR(double(g.y1), -5 * kUnitsPerDeg, tol);  // south first
  EXPECT_NEAR(double(g.y2), 10 * kUnitsPerDeg, tol);
}

TEST_F(Meridian, NearlyWholeTurnIsLoweredByATurn) {
  // Centre 170 W: a frame from 179 degrees west of it to 179 east of it
  // runs from 11 E (the long way round) to 9 E.
  lon0 = -170;
  SetUp();
  const double tol = 0.03 * kUnitsPerDeg;
  const double west = cam.x0 - 179 * ref::kDeg * cam.m();
  const double east = cam.x0 + 179 * ref::kDeg * cam.m();
  const cFrame plane(vxlong(west), Y(1), vxlong(east), Y(-1));
  cFrame64 g;
  proj.ScreenToGeoRotate64(&plane, &g);
  EXPECT_NEAR(double(g.x1), 11 * kUnitsPerDeg - double(kTurn), tol);
  EXPECT_NEAR(double(g.x2), 9 * kUnitsPerDeg, tol);
  EXPECT_LT(g.y1, g.y2);
}

TEST_F(Meridian, LatitudesAreCutAt80Degrees) {
  lon0 = 0;
  SetUp();
  const cFrame plane(X(-10), Y(89), X(10), Y(-89));
  cFrame64 g;
  proj.ScreenToGeoRotate64(&plane, &g);
  const double tol = 0.03 * kUnitsPerDeg;
  EXPECT_NEAR(double(g.y1), -80 * kUnitsPerDeg, tol);
  EXPECT_NEAR(double(g.y2), 80 * kUnitsPerDeg, tol);
  EXPECT_NEAR(double(g.x1), -10 * kUnitsPerDeg, tol);
  EXPECT_NEAR(double(g.x2), 10 * kUnitsPerDeg, tol);
}

// Cell and pixel coordinates anywhere in 32 bits, pivots and magnifications
// far beyond any screen: nothing may overflow (the sanitizer build checks),
// and results saturate instead of wrapping.
TEST(CellUnitsExtremes, RandomSweepSaturatesWithoutOverflow) {
  std::mt19937 rng(2027);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_real_distribution<double> unit(0, 1);
  const int32_t ends[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
  for (int cam = 0; cam < 60; ++cam) {
    VxProjection p(false);
    const unsigned scale = 1 + unsigned(unit(rng) * 4e9);
    const GEO_POINT c = {unit(rng) * 170 - 85, unit(rng) * 360 - 180};
    const double rotation = unit(rng) * 800 - 400, pitch = unit(rng) * 80;
    p.SetScreenResolutionMm(unit(rng) * 40);
    p.SetProjCamera(&scale, &c, &rotation, &pitch);
    const tagPOINT pivot = {any(rng), any(rng)};
    p.SetScreenGeo(&pivot);
    p.SetMapProjection(unit(rng) * 360 - 180, unit(rng) * 170 - 85, unit(rng) * 170 - 85,
                       1 + unit(rng) * 2e9, 1 + unit(rng) * 2e9);
    for (int i = 0; i < 200; ++i) {
      const tagPOINT u = i < 49 ? tagPOINT{ends[i % 7], ends[i / 7]} : tagPOINT{any(rng), any(rng)};
      const DBL_POINT d = {double(u.x), double(u.y)};
      const FLT_POINT f = {float(u.x), float(u.y)};
      tagPOINT o;
      DBL_POINT od;
      FLT_POINT of;
      double a, b;
      cFrame fr;
      cFrame64 g64;
      const cFrame box(std::min(u.x, u.y), std::min(u.x, u.y), std::max(u.x, u.y),
                       std::max(u.x, u.y));
      p.UnitsToScreenPoints(1, &u, &o, 1);
      p.UnitsToScreenPointsNoRotate(1, &u, &o);
      p.UnitsToScreenAccPoint(&u, &o);
      p.UnitsToScreenDblPoint(&u, &od);
      p.UnitsToScreenFltPoint(&u, &of);
      p.UnitsToScreenAccFrameRotate(&box, &fr);
      p.ScreenToUnitsNoRotate(&u, &o);
      p.ScreenToUnits(&box, &fr);
      p.ScreenDblToUnits(&d, &o);
      p.GeoToUnits(&u, &o);
      p.UnitsToGeo(&u, &o);
      p.UnitsToGeo(&u, &a, &b);
      p.GeoToPlane(&u, &o);
      p.GeoToPlane(&u, &od);
      p.GeoToPlane(d.y, d.x, &o);
      p.GeoToPlane(box, fr);
      p.GeoToScreen3D(&u, &o);
      p.ScreenToGeo(&u, &o);
      p.ScreenToGeo(&f, &o);
      p.ScreenToGeoNoRotate(&u, &o);
      p.ScreenToGeo3D(u.x, u.y, &o);
      p.ScreenToGeo3D(u.x, u.y);
      p.ScreenToGeoRotate64(&box, &g64);
      p.ScreenPointRotate(&d, &od);
      const VxProjection::VxLean* lean = p.GetLean();
      lean->PlaneToScreen(&u, u.x, &o, &a);
      lean->ScreenToPlane(u.x, u.y, &o);
      lean->PlaneToScreen(&box, &fr);
      lean->PlaneToScreenAccPoint(&box, &fr);
      lean->GetStateInViewField(&u);
      lean->ScalarViewLight(&u, &pivot, &a, &b);
    }
  }
}

// The bounding box of the images of the frame's four corners.
cFrame CornersImage(const vxproj::Affine& m, const cFrame& f) {
  const tagPOINT corners[4] = {{f.x1, f.y1}, {f.x2, f.y1}, {f.x1, f.y2}, {f.x2, f.y2}};
  cFrame out(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (const tagPOINT& c : corners) {
    const tagPOINT s = ref::Exact128(m, c);
    out = cFrame(std::min(out.x1, s.x), std::min(out.y1, s.y), std::max(out.x2, s.x), std::max(out.y2, s.y));
  }
  return out;
}

// The accurate map handed out for inline conversion is the one the array
// form applies: the same eighths for every point as its coefficients give in
// 128-bit products, with the narrow products (where the matrix says they
// suffice) equal to the wide ones, and frames bounding the images of their
// corners; over ordinary and extreme cameras alike.
TEST(CellUnitsExtremes, TheHandedOutAccurateMapIsTheArrayFormsOwn) {
  std::mt19937 rng(50);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX), near(-3000000, 3000000);
  std::uniform_real_distribution<double> unit(0, 1);
  int narrow = 0, wide = 0;
  for (int cam = 0; cam < 90; ++cam) {
    VxProjection p(false);
    // Ordinary cameras, magnifications past the 64-bit products (up to 1:400
    // on metre units), and anything at all.
    const int kind = cam % 3;
    const bool extreme = kind != 0;
    const unsigned scale = kind == 0 ? 2000 + unsigned(unit(rng) * 48000)
                                     : kind == 1 ? 1 + unsigned(unit(rng) * 400) : 1 + unsigned(unit(rng) * 4e9);
    SetCamera(p, scale, unit(rng) * 170 - 85, unit(rng) * 360 - 180, unit(rng) * 360);
    const tagPOINT pivot = {extreme ? any(rng) : 400, extreme ? any(rng) : 300};
    p.SetScreenGeo(&pivot);
    const double cellScale = kind == 2 ? 1 + unit(rng) * 2e9 : 1, upm = kind == 0 ? 100 : kind == 1 ? 1 : 1 + unit(rng) * 2e9;
    p.SetMapProjection(unit(rng) * 360 - 180, unit(rng) * 170 - 85, unit(rng) * 170 - 85, cellScale, upm);
    const vxproj::Affine m = p.UnitsToScreenAccMatrix();
    (m.narrow ? narrow : wide)++;
    for (int i = 0; i < 100; ++i) {
      const tagPOINT u = extreme ? tagPOINT{any(rng), any(rng)} : tagPOINT{near(rng), near(rng)};
      tagPOINT want;
      p.UnitsToScreenAccPoints(1, &u, &want);
      const tagPOINT got = m.narrow ? m.Apply<true>(u) : m.Apply<false>(u), exact = m.Apply<false>(u),
                     peer = ref::Exact128(m, u);
      ASSERT_EQ(got.x, peer.x);
      ASSERT_EQ(got.y, peer.y);
      ASSERT_EQ(exact.x, want.x);
      ASSERT_EQ(exact.y, want.y);
      const int32_t half = int32_t(-int64_t(u.y) / 2);
      const cFrame box(std::min(u.x, half), std::min(u.y, u.x / 3), std::max(u.x, half), std::max(u.y, u.x / 3));
      cFrame f;
      p.UnitsToScreenAccFrameRotate(&box, &f);
      ASSERT_TRUE(CornersImage(m, box) == f);
    }
  }
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, 0);
}

TEST(CellUnitsExtremes, FarPointsSaturateOnTheirOwnSide) {
  // 50 and 2.5 px per cell unit: beyond and within the 64-bit products.
  for (const unsigned scale : {100u, 2000u}) {
    VxProjection p(false);
    SetCamera(p, scale, 0, 0, 0);
    p.SetMapProjection(0, 0, 0, 1, 1);  // one cell unit per metre
    const tagPOINT east = {INT32_MAX, 0}, west = {INT32_MIN, 0};
    tagPOINT o;
    p.UnitsToScreenAccPoint(&east, &o);
    EXPECT_EQ(o.x, INT32_MAX) << scale;
    p.UnitsToScreenAccPoint(&west, &o);
    EXPECT_EQ(o.x, INT32_MIN) << scale;
    p.UnitsToScreenPoint(&east, &o);
    EXPECT_EQ(o.x, INT32_MAX) << scale;
    p.UnitsToScreenPointsNoRotate(1, &west, &o);
    EXPECT_EQ(o.x, INT32_MIN) << scale;
    DBL_POINT d;
    p.UnitsToScreenDblPoint(&east, &d);
    EXPECT_GT(d.x, 2.6e8) << scale;
    // Near the origin both forms agree with the scale: 1000 units east.
    const tagPOINT k = {1000, 0};
    p.UnitsToScreenDblPoint(&k, &d);
    EXPECT_NEAR(d.x, 1000 * 5000.0 / scale, 0.2) << scale;
  }
}

}  // namespace
