// The car layer: colours by palette and location kind, the arrowhead's
// place, turn and size (flat and tilted, with the depth ratio's cap), the
// rectangles that stop it, the GPS dot and the warning zone by speed band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "device/record/dev_record.h"
#include "device/scene3d/view_settings.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/route/draw_car.h"
#include "projection/map_projection.h"

namespace {

constexpr double kPerMetre = 9e-6;
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kBlack = 0;

TEST(CarColours, DayAndNightSetsForCurrentAndOtherKinds) {
  struct Case {
    int day, current;
    uint32_t outline;
    uint8_t shadow;
    uint32_t ring;
  } cases[] = {{1, 1, 0xFFFFFF, 4, 0xFFFFFF},
               {1, 0, 0xFFFFFF, 4, 0xFFFFFF},
               {0, 1, 0x000080, 0, 0x000080},
               {0, 0, 0x808080, 0, 0x000080}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.day << " current " << c.current);
    VxDrawCar car(nullptr);
    car.SetColors(c.day, c.current);
    EXPECT_EQ(car.OutlineColour(), c.outline);
    EXPECT_EQ(car.ShadowLevel(), c.shadow);
    EXPECT_EQ(car.RingColour(), c.ring);
  }
}

TEST(CarColours, TheBodyAndInnerColourFollowTheKindAndPalette) {
  struct Case {
    VX_LOCATION_TYPE kind;
    VX_PALETTE_TYPE palette;
    int day;
    uint32_t body[4];
    uint32_t inner;
  } cases[] = {
      {VX_LOCATION_CURRENT, VX_PALETTE_DAY, 1, {0x0000FF, 0x030389, 0x4444F2, 0x0000A7}, 0x0000C0},
      {VX_LOCATION_CURRENT_FLAGGED, VX_PALETTE_DAY, 1, {0x286FFF, 0x286FFF, 0x286FFF, 0x286FFF}, 0x286FFF},
      {VX_LOCATION_CURRENT_FLAGGED, VX_PALETTE_NIGHT, 0, {0x003DB9, 0x003DB9, 0x003DB9, 0x003DB9}, 0x003DB9},
      {VX_LOCATION_CURRENT_FLAGGED, VX_PALETTE_NONE, 0, {0x286FFF, 0x286FFF, 0x286FFF, 0x286FFF}, 0x003DB9},
      {VX_LOCATION_CURRENT_FLAGGED, VX_PALETTE_TYPE(7), 0, {0x286FFF, 0x286FFF, 0x286FFF, 0x286FFF}, 0x003DB9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " palette " << c.palette);
    VxDrawCar car(nullptr);
    VX_VIEW_SETTINGS settings;
    settings.carKind = c.kind;
    settings.paletteType = c.palette;
    car.SetColors(c.day, 1);
    car.SetCarColors(&settings);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(car.BodyColours()[i], c.body[i]) << i;
    EXPECT_EQ(car.GetInnerColor(&settings), c.inner);
  }
}

// A 240 x 240 viewport at 1:4000 (0.75 pixels a metre) with the camera on
// the pivot (120, 160), flat or tilted; the car arrow 0.3 pixels per shape
// unit (a resize coefficient of 3.6).
class CarView : public ::testing::Test {
 protected:
  static constexpr int kW = 240, kH = 240;
  void Open(double pitch, double rotation = 0, int w = kW, int h = kH, int pivotY = 160) {
    width = w;
    height = h;
    ASSERT_EQ(device.Initialize(nullptr, unsigned(w), unsigned(h), 3.0, 0), 1);
    device.FillSurface(kBlack);
    const tagPOINT pivot{w / 2, pivotY};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    unsigned scale = 4000;
    projection.SetProjCamera(&scale, &kCentre, &rotation, &pitch);
    projection.ApplyParams();
    const cFrame screen{0, 0, w, h};
    settings.widenedRect = cFrame(-30, -30, w + 30, h + 30);
    if (pitch > 0) {
      ASSERT_TRUE(projection.GetLean()->SetClipWindow(&screen, &settings.widenedRect, &settings.planeFrame));
      settings.tilted = 1;
    } else {
      settings.planeFrame = settings.widenedRect;
    }
    settings.clipRectCopy = settings.planeFrame;
    settings.windowRight = w;
    settings.windowBottom = h;
    settings.clutterMargin = 5.0;
    settings.carKind = VX_LOCATION_CURRENT;
    settings.carRoutePoint = settings.carPoint = kCentre;
  }
  // The ground east and north of the centre, in metres.
  static GEO_POINT Ground(double east, double north) {
    const double c = std::cos(kCentre.lat * kPi / 180);
    return {kCentre.lat + north * kPerMetre, kCentre.lon + east * kPerMetre / c};
  }
  tagPOINT Screen(const GEO_POINT& g) {
    tagPOINT s{0, 0};
    EXPECT_TRUE(projection.GeoToScreen3D(g, &s));
    return s;
  }
  uint16_t At(int x, int y) { return GetViewportLine(device.GetViewport(), y)[x]; }
  uint16_t Shown(double east, double north) {
    const tagPOINT s = Screen(Ground(east, north));
    EXPECT_TRUE(s.x >= 0 && s.x < width && s.y >= 0 && s.y < height) << s.x << "," << s.y;
    return At(int(s.x), int(s.y));
  }
  bool Painted(double east, double north) { return Shown(east, north) != VxColorToDevice(kBlack); }
  int Count(uint32_t colour) {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += At(x, y) == VxColorToDevice(colour);
    return n;
  }
  int PaintedPixels() { return width * height - Count(kBlack); }

  static constexpr GEO_POINT kCentre{43.73, 7.42};
  int width = kW, height = kH;
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  VxDrawCar car{nullptr};
};

TEST_F(CarView, KindZeroDrawsNothingAtAll) {
  Open(0);
  settings.carKind = VX_NO_LOCATION;
  settings.gpsPoint = kCentre;
  settings.showCarZone = 1;
  car.SetViewZone(100, 30);
  car.Draw(&device, &settings, &projection, nullptr);
  EXPECT_EQ(PaintedPixels(), 0);
}

TEST_F(CarView, ALostPositionByNightKeepsTheLastBodyColours) {
  Open(0);
  settings.paletteType = VX_PALETTE_NIGHT;
  settings.carKind = VX_LOCATION_CURRENT_FLAGGED;
  car.Draw(&device, &settings, &projection, nullptr);
  device.FillSurface(kBlack);
  settings.carKind = VX_LOCATION_LOST;
  car.Draw(&device, &settings, &projection, nullptr);
  EXPECT_EQ(car.OutlineColour(), 0x808080u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(car.BodyColours()[i], 0x003DB9u) << i;
  // On screen: the facets in the flagged night body, the rim in grey.
  EXPECT_EQ(Shown(0, 0), VxColorToDevice(0x003DB9));
  EXPECT_GT(Count(0x808080), 20);
  EXPECT_GT(Count(0x003DB9), 100);
}

TEST_F(CarView, TheArrowPointsAlongTheCourseRelativeToTheMapsTurn) {
  struct Case {
    double rotation, course;
  } cases[] = {{0, 0}, {0, 90}, {0, 180}, {30, 120}, {90, 90}, {-45, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " course " << c.course);
    // However the map is turned, the nose points along the course on the ground.
    const double east = std::sin(c.course * kPi / 180), north = std::cos(c.course * kPi / 180);
    Open(0, c.rotation);
    settings.carCourse = c.course;
    car.Draw(&device, &settings, &projection, nullptr);
    // The nose lies 70 units (21 px, 28 m) ahead of the car, the notch 40
    // units (12 px, 16 m) behind it; the sides are 18 px off the axis.
    const double ahead = 24, behind = 20;
    EXPECT_TRUE(Painted(east * ahead, north * ahead));
    EXPECT_FALSE(Painted(-east * behind, -north * behind)) << "inside the notch";
    EXPECT_FALSE(Painted(east * 32, north * 32)) << "past the nose";
  }
}

TEST_F(CarView, ACarOnTheWidenedRectanglesEdgeIsNotDrawn) {
  Open(0);
  const tagPOINT s = Screen(kCentre);
  struct Side {
    const char* name;
    vxlong cFrame::*edge;
    int outward;
  } sides[] = {{"left", &cFrame::x1, -1}, {"top", &cFrame::y1, -1}, {"right", &cFrame::x2, 1},
               {"bottom", &cFrame::y2, 1}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    for (int inside : {0, 1}) {
      device.FillSurface(kBlack);
      settings.widenedRect = cFrame(-30, -30, kW + 30, kH + 30);
      const bool horizontal = side.edge == &cFrame::x1 || side.edge == &cFrame::x2;
      settings.widenedRect.*side.edge = (horizontal ? s.x : s.y) + side.outward * inside;
      car.DrawActiveCarAsPlane(&device, &settings, &projection);
      EXPECT_EQ(PaintedPixels() > 0, inside == 1);
    }
  }
}

TEST_F(CarView, TheTiltedArrowIsRaisedWithItsShadowTenPixelsBelow) {
  Open(60);
  settings.paletteType = VX_PALETTE_DAY;
  car.Draw(&device, &settings, &projection, nullptr);
  const tagPOINT s = Screen(kCentre);
  EXPECT_EQ(Shown(-2.5, 6.5), VxColorToDevice(0x0000FF)) << "the first facet, left of the nose";
  // The shadow is the outline moved 10 rows down: grey light over black.
  int shadowRows = 0;
  for (int y = int(s.y); y < kH; ++y) {
    const uint16_t p = At(int(s.x), y);
    if (p != VxColorToDevice(kBlack) && p != VxColorToDevice(0xFFFFFF) && (p & 0x1F) == (p >> 10 & 0x1F)) ++shadowRows;
  }
  EXPECT_GE(shadowRows, 8);
  EXPECT_LE(shadowRows, 12);
  EXPECT_EQ(projection.GetLean()->m_heightDivisor, 1.0);
}

TEST_F(CarView, ARaisedCarKeepsItsSizeWithDepthUntilTheRatioFive) {
  // A tall view: the pivot low on the screen, so points of depth ratio up
  // to eight lie below the horizon.
  Open(70, 0, 240, 1200, 1150);
  const VxProjection::VxLean* lean = projection.GetLean();
  settings.widenedRect = cFrame(-30, -30, 270, 1230);
  car.SetColors(1, 1);
  auto depthRatioAt = [&](double north) {
    DBL_POINT plane{0, 0}, screen{0, 0};
    double depth = 0;
    projection.GeoToPlane(Ground(0, north), &plane);
    lean->PlaneToScreen(plane.x, plane.y, &screen, &depth, nullptr);
    return depth / lean->m_L;
  };
  auto northForRatio = [&](double ratio) {
    double lo = 0, hi = 1e6;
    for (int i = 0; i < 100; ++i) {
      const double mid = (lo + hi) / 2;
      (depthRatioAt(mid) < ratio ? lo : hi) = mid;
    }
    return lo;
  };
  // Columns spanned by the rim: the rear corners, 120 units apart.
  auto spanAt = [&](double ratio) {
    device.FillSurface(kBlack);
    settings.carRoutePoint = Ground(0, northForRatio(ratio));
    car.DrawActiveCarAsPlane(&device, &settings, &projection);
    int lo = width, hi = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) == VxColorToDevice(0xFFFFFF)) lo = std::min(lo, x), hi = std::max(hi, x);
    return hi < lo ? 0.0 : double(hi - lo + 1);
  };
  // 36 pixels on screen (a little more: the rear lies nearer than the car
  // point) while the ratio is at most 5: the plane size grows as the screen
  // scale falls.
  const double base = spanAt(1.0);
  EXPECT_NEAR(base, 38, 3);
  for (double ratio : {2.0, 4.0, 5.0}) EXPECT_NEAR(spanAt(ratio) / base, 1.0, 0.1) << ratio;
  // Beyond it the plane size stays and the arrow shrinks, to 5/8 at a ratio
  // of 8 (less on the screen, whose far corners are thinner than a pixel).
  const double far = spanAt(8.0) / base;
  EXPECT_LT(far, 0.7);
  EXPECT_GT(far, 0.4);
}

TEST_F(CarView, AHigherCarIsDrawnHigherOnTheTiltedScreen) {
  Open(60);
  settings.paletteType = VX_PALETTE_DAY;
  auto rowsOf = [&](double carValue) {
    device.FillSurface(kBlack);
    settings.carValue = carValue;
    car.Draw(&device, &settings, &projection, nullptr);
    int top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y) == VxColorToDevice(0x0000FF)) top = std::min(top, y), bottom = std::max(bottom, y);
    return std::make_pair(top, bottom);
  };
  const auto ground = rowsOf(0);
  // 100 decimetres: 10 m, 7.5 plane pixels at 1:4000, raised on the screen.
  const auto raised = rowsOf(100);
  ASSERT_LE(ground.first, ground.second);
  ASSERT_LE(raised.first, raised.second);
  EXPECT_LT(raised.first, ground.first - 3);
  EXPECT_LT(raised.second, ground.second - 3);
  EXPECT_EQ(projection.GetLean()->m_heightDivisor, 1.0);
}

TEST_F(CarView, TheMeasuredPositionIsTwoSquaresAtTheCarPoint) {
  Open(0);
  settings.paletteType = VX_PALETTE_DAY;
  car.SetColors(1, 1);
  car.DrawMeasePosition(&device, &settings, &projection);
  const tagPOINT p = Screen(kCentre);
  // Drawn at level 255: each 5-bit channel within one of the colour.
  auto near = [](uint16_t got, uint32_t colour) {
    const uint16_t want = VxColorToDevice(colour);
    for (int shift : {0, 5, 10})
      if (std::abs(int(got >> shift & 31) - int(want >> shift & 31)) > 1) return false;
    return true;
  };
  EXPECT_TRUE(near(At(int(p.x), int(p.y)), 0x0000C0)) << "the inner square";
  EXPECT_TRUE(near(At(int(p.x) + 6, int(p.y)), 0xFFFFFF)) << "the ring square";
  EXPECT_EQ(At(int(p.x) + 9, int(p.y)), VxColorToDevice(kBlack));
  // Off the view rectangle, or with no location: nothing.
  device.FillSurface(kBlack);
  settings.windowRight = p.x;
  car.DrawMeasePosition(&device, &settings, &projection);
  settings.windowRight = kW;
  settings.carKind = VX_NO_LOCATION;
  car.DrawMeasePosition(&device, &settings, &projection);
  EXPECT_EQ(PaintedPixels(), 0);
}

TEST_F(CarView, TheGpsDotIsARingAroundAnInnerDot) {
  Open(0);
  settings.gpsPoint = Ground(40, 40);
  settings.carRoutePoint = Ground(-60, -60);
  settings.paletteType = VX_PALETTE_NIGHT;
  car.Draw(&device, &settings, &projection, nullptr);
  const tagPOINT g = Screen(settings.gpsPoint);
  EXPECT_EQ(At(int(g.x), int(g.y)), VxColorToDevice(0x0000C0));
  // The night ring (0x000080), its rim blended over the ground.
  const uint16_t ring = At(int(g.x) + 4, int(g.y));
  EXPECT_EQ(ring & 0x3FF, 0) << "red only";
  EXPECT_GE(ring >> 10, 12);
  EXPECT_LE(ring >> 10, 16);
  EXPECT_EQ(At(int(g.x) + 7, int(g.y)), VxColorToDevice(kBlack));
  // Outside the clip rectangle copy: no dot.
  device.FillSurface(kBlack);
  settings.carKind = VX_LOCATION_CURRENT;
  settings.clipRectCopy.x2 = g.x;
  car.DrawOriginGeoPosition(&device, &settings, &projection);
  EXPECT_EQ(PaintedPixels(), 0);
}

// The zone: D = 100 m ahead of a car heading north; by speed band its half
// width at the far end is 100, 50 or 25 m, and at 90 m ahead it is
// sqrt(0.9) of that.
TEST_F(CarView, TheZoneWidthFollowsTheSpeedBand) {
  struct Case {
    double speed, halfWidth;
  } cases[] = {{0, 100}, {60, 100}, {60.01, 50}, {90, 50}, {90.01, 25}, {200, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed);
    Open(0, 0, 240, 240, 200);
    settings.showCarZone = 1;
    settings.carSpeed = c.speed;
    car.SetViewZone(100, 30);
    car.DrawViewZone(&device, &settings, &projection);
    EXPECT_TRUE(Painted(0.8 * c.halfWidth, 90));
    EXPECT_TRUE(Painted(-0.8 * c.halfWidth, 90));
    EXPECT_FALSE(Painted(1.15 * c.halfWidth, 90));
    EXPECT_FALSE(Painted(-1.15 * c.halfWidth, 90));
    EXPECT_TRUE(Painted(0, 96)) << "the zone reaches D ahead";
    EXPECT_FALSE(Painted(0, 106));
    EXPECT_FALSE(Painted(0, -6)) << "nothing behind the car";
    // Translucent: the zone colour lightens the ground, never replaces it.
    EXPECT_NE(Shown(0, 50), VxColorToDevice(0xFF0000));
  }
}

TEST_F(CarView, TheZoneTurnsWithTheCourse) {
  Open(0, 0, 240, 240, 120);
  settings.showCarZone = 1;
  settings.carCourse = 90;
  car.SetViewZone(100, 30);
  car.DrawViewZone(&device, &settings, &projection);
  EXPECT_TRUE(Painted(90, 60));
  EXPECT_TRUE(Painted(90, -60));
  EXPECT_FALSE(Painted(-10, 0));
  EXPECT_FALSE(Painted(90, 110));
}

TEST_F(CarView, NoZoneWithoutTheSwitchOrADistance) {
  for (int sw : {0, 1}) {
    Open(0, 0, 240, 240, 200);
    settings.showCarZone = sw;
    car.SetViewZone(sw ? 0 : 100, 30);
    car.DrawViewZone(&device, &settings, &projection);
    EXPECT_EQ(PaintedPixels(), 0) << sw;
  }
}

TEST_F(CarView, TheTiltedZoneIsClippedAndProjected) {
  Open(50, 0, 240, 240, 200);
  settings.showCarZone = 1;
  car.SetViewZone(100, 30);
  car.DrawViewZone(&device, &settings, &projection);
  EXPECT_TRUE(Painted(0, 60));
  EXPECT_TRUE(Painted(70, 90));
  EXPECT_FALSE(Painted(0, 110));
  EXPECT_EQ(projection.GetLean()->m_heightDivisor, 1.0);
}

}  // namespace
