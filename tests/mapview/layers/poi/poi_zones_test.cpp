// The POI warning zones: which objects make a record and what it reads, the
// form each record is drawn in, the outlines of sectors and rectangles in
// degrees, and the zones drawn on a small viewport, flat and tilted, with
// the detail level and the clip rectangle that stop them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../attribute_values.h"
#include "device/record/dev_record.h"
#include "device/scene3d/view_settings.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/poi/poi_zones.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"

namespace {

// One metre as degrees of latitude, taking a degree as 1 / 9e-6 = 111,111 m. The outline code has
// to use the same factor, because the expected corners below are compared to within 1e-12 degree.
constexpr double kPerMetre = 9e-6;
constexpr double kPi = 3.14159265358979323846;

const auto& Int = vxtest::IntAttribute;

// Metres north and east of a point at the equator (cos = 1).
double North(const DBL_POINT& p) { return p.y / kPerMetre; }
double East(const DBL_POINT& p) { return p.x / kPerMetre; }

// Bit 1 of the mask admits kinds 72 and 76, bit 2 admits kinds 70 and 75. Kinds 71 and 74 get no
// record even with both bits set.
TEST(PoiZoneRecords, TheMaskAndTheKindDecideWhetherARecordIsMade) {
  struct Case {
    uint8_t mask;
    uint16_t kind;
    bool made;
  } cases[] = {{0, 72, false}, {0, 70, false}, {1, 72, true}, {1, 76, true}, {1, 70, false}, {1, 75, false},
               {2, 70, true},  {2, 75, true},  {2, 72, false}, {3, 76, true}, {3, 75, true}, {3, 71, false},
               {3, 74, false}};
  // Direction and length are both present, so a refusal in the table can come from nothing but the
  // mask and the kind.
  const std::vector<VX_ATTRIBUTE> attrs{Int(1705, 90), Int(1706, 200)};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << int(c.mask) << " kind " << c.kind);
    VxPoiZones zones;
    const bool made = zones.AddZoneInfo(c.mask, c.kind, 100, attrs.data(), unsigned(attrs.size()), {5, 6}) != nullptr;
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(zones.Count(), c.made ? 1u : 0u);
  }
}

// Attributes 1705 and 1706 fill the first zone's direction and length, 1707 and 1708 the second's,
// and 1713 the shape: 0x302 & 0xFF = 2. The value 7 of attribute 1709 must not turn up in any
// checked field.
TEST(PoiZoneRecords, ARecordReadsTheZoneAttributesOverItsDefaults) {
  VxPoiZones zones;
  const std::vector<VX_ATTRIBUTE> attrs{Int(1705, 45),  Int(1706, 300), Int(1707, 225),
                                        Int(1708, 150), Int(1713, 0x302), Int(1709, 7)};
  ASSERT_TRUE(zones.AddZoneInfo(1, 76, 18950, attrs.data(), unsigned(attrs.size()), {11, -12}));
  // A null array with a count of zero is valid input and leaves every zone field at its default.
  ASSERT_TRUE(zones.AddZoneInfo(1, 72, 18000, nullptr, 0, {1, 2}));
  // Both records are fetched after the second add, so the test does not depend on a record keeping
  // its address while the list grows.
  const VX_POI_ZONE_INFO& a = *zones.At(0);
  EXPECT_EQ(a.direction1, 45);
  EXPECT_EQ(a.length1, 300);
  EXPECT_EQ(a.direction2, 225);
  EXPECT_EQ(a.length2, 150);
  EXPECT_EQ(a.shape, 2) << "only the low byte of 1713";
  EXPECT_EQ(a.angle1, 30);
  EXPECT_EQ(a.angle2, 30);
  EXPECT_EQ(a.geoPoint.x, 11);
  EXPECT_EQ(a.geoPoint.y, -12);
  EXPECT_EQ(a.typeCode, 18950);
  EXPECT_EQ(a.kind, 76);
  const VX_POI_ZONE_INFO& b = *zones.At(1);
  // -720 stands for "no direction". It cannot be 0, which is a real bearing (north), and the
  // outline functions return no points for it.
  EXPECT_EQ(b.direction1, -720);
  EXPECT_EQ(b.direction2, -720);
  EXPECT_EQ(b.length1, 0);
  EXPECT_EQ(b.length2, 0);
  EXPECT_EQ(b.shape, 0);
  zones.Reset();
  EXPECT_EQ(zones.Count(), 0u);
}

TEST(PoiZoneRecords, AnObjectWithoutARecordOrWithTheMaskOffAddsNothing) {
  VX_VIEW_SETTINGS settings;
  CPoiFrameObject unread;
  VxPoiZones zones;
  EXPECT_EQ(zones.AddTraffSignInfo(&settings, &unread, {0, 0}), nullptr);
  // With both mask bits on, the second null can no longer come from the settings; it comes from
  // the object, which has no record to read.
  settings.showSignZones = 3;
  EXPECT_EQ(zones.AddTraffSignInfo(&settings, &unread, {0, 0}), nullptr);
  EXPECT_EQ(zones.Count(), 0u);
}

// The kind decides first: 70 and 75 give sign sectors whatever the shape and type code say. For 72
// and 76 a shape of 2 means rectangles and 1 means sectors, even against the type code. Any other
// shape leaves the choice to the type code, so 18059 with shape 7 gives rectangles and 100 with
// shape 0 gives sectors.
TEST(PoiZoneForms, ShapeByteTypeCodeAndKindChooseSectorsOrRectangles) {
  struct Case {
    uint16_t kind, typeCode;
    uint8_t shape;
    VX_ZONE_FORM form;
  } cases[] = {
      {72, 100, 2, VX_ZONE_CAMERA_RECTS},     {76, 100, 2, VX_ZONE_CAMERA_RECTS},
      {72, 18950, 0, VX_ZONE_CAMERA_RECTS},   {72, 18952, 0, VX_ZONE_CAMERA_RECTS},
      {72, 18059, 7, VX_ZONE_CAMERA_RECTS},   {72, 18950, 1, VX_ZONE_CAMERA_SECTORS},
      {72, 100, 1, VX_ZONE_CAMERA_SECTORS},   {72, 100, 0, VX_ZONE_CAMERA_SECTORS},
      {70, 18950, 2, VX_ZONE_SIGN_SECTORS},   {75, 100, 1, VX_ZONE_SIGN_SECTORS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " type " << c.typeCode << " shape " << int(c.shape));
    VX_POI_ZONE_INFO z;
    z.kind = c.kind;
    z.typeCode = c.typeCode;
    z.shape = c.shape;
    EXPECT_EQ(VxZoneForm(z), c.form);
  }
}

TEST(PoiZoneOutlines, ASectorOfAngle30AndBase40StartsBehindTheCameraAndGrowsBy74) {
  // Thirteen points is the full sector: two base corners and eleven arc points. Without a base the
  // single apex replaces the corners, which makes twelve.
  DBL_POINT out[13];
  ASSERT_EQ(VxSectorOutline(0, 0, 1.0, 0, 30, 100, 40, out), 13u);
  // The base: 20 m right (east), then 20 m left, of a zone looking north.
  EXPECT_NEAR(East(out[0]), 20, 1e-6);
  EXPECT_NEAR(North(out[0]), 0, 1e-6);
  EXPECT_NEAR(East(out[1]), -20, 1e-6);
  // The apex lies 20 / tan 15° = 74.64 m behind; the radius is 100 + 74.
  const double back = 20 / std::tan(15 * kPi / 180);
  // The arc runs from 15 degrees left of the direction to 15 degrees right in steps of 3, so k =
  // 5, stored in out[7], lies straight ahead.
  for (int k = 0; k <= 10; ++k) {
    const double bearing = (-15 + 3 * k) * kPi / 180;
    EXPECT_NEAR(East(out[2 + k]), 174 * std::sin(bearing), 1e-6) << k;
    EXPECT_NEAR(North(out[2 + k]), -back + 174 * std::cos(bearing), 1e-6) << k;
  }
  // Straight ahead the arc reaches 174 - 74.64 = 99.36 m, not 100, because the radius grows by
  // whole metres while the apex keeps its fraction.
  EXPECT_NEAR(North(out[7]), 99.36, 0.01);
}

TEST(PoiZoneOutlines, WithoutABaseTheSectorStartsAtTheCamera) {
  DBL_POINT out[13];
  ASSERT_EQ(VxSectorOutline(7.0, 0, 1.0, 90, 20, 50, 0, out), 12u);
  EXPECT_EQ(out[0].x, 7.0);
  EXPECT_EQ(out[0].y, 0.0);
  EXPECT_NEAR(North(out[1]), 50 * std::cos(80 * kPi / 180), 1e-6);
  // The camera's 7 degrees come to about 777,778 m in this measure and are taken off before
  // comparing, hence the wider tolerance than for the northward offset.
  EXPECT_NEAR(East(out[11]) - 7.0 / kPerMetre, 50 * std::sin(100 * kPi / 180), 1e-4);
  // A zero angle also keeps the camera as apex, even with a base.
  ASSERT_EQ(VxSectorOutline(0, 0, 1.0, 90, 0, 50, 40, out), 12u);
}

TEST(PoiZoneOutlines, LongitudeOffsetsAreDividedByTheLatitudesCosine) {
  DBL_POINT out[4];
  ASSERT_EQ(VxRectOutline(0, 60, 0.5, 90, 100, 40, out), 4u);
  // Looking east: P0 20 m north, P1 100 m east of it, P2 40 m south, P3 back.
  const double m = kPerMetre;
  // At a cosine of 0.5 the 100 m eastward become 100 / 0.5 = 200 units of longitude, while the 20
  // m north and south stay as they are.
  const double expected[4][2] = {{0, 60 + 20 * m}, {200 * m, 60 + 20 * m}, {200 * m, 60 - 20 * m}, {0, 60 - 20 * m}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[i].x, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(out[i].y, expected[i][1], 1e-12) << i;
  }
}

// Each call lacks just one of the two, the direction or the length, so each condition is shown to
// be enough by itself for both shapes.
TEST(PoiZoneOutlines, NoDirectionOrNoLengthGivesNothing) {
  DBL_POINT out[13];
  EXPECT_EQ(VxSectorOutline(0, 0, 1.0, -720, 30, 100, 40, out), 0u);
  EXPECT_EQ(VxSectorOutline(0, 0, 1.0, 10, 30, 0, 40, out), 0u);
  EXPECT_EQ(VxRectOutline(0, 0, 1.0, -720, 100, 40, out), 0u);
  EXPECT_EQ(VxRectOutline(0, 0, 1.0, 10, 0, 40, out), 0u);
}

// A 200 x 240 viewport at 1:2000 (1.5 pixels a metre), the camera at the
// pivot (100, 160), flat or tilted.
class ZoneView : public ::testing::Test {
 protected:
  static constexpr int kW = 200, kH = 240;
  static constexpr uint32_t kBackground = 0x00FFFFFF;
  // Sets up device, camera and clip rectangle for one view. It turns the tilted setting on but
  // does not turn it off, so a test that covers both views must open the flat one first, as the
  // loops below do. A failing ASSERT leaves this helper alone; the calling test runs on.
  void Open(double pitch, int detail = VX_DRAW_FULL) {
    ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
    device.FillSurface(kBackground);
    const tagPOINT pivot{kW / 2, 160};
    projection.SetScreenGeo(&pivot);
    // Three pixels a millimetre at 1:2000, where a millimetre is 2 m of ground, give the 1.5
    // pixels a metre that the probe distances rely on.
    projection.SetScreenResolutionMm(3.0);
    unsigned scale = 2000;
    double rotation = 0;
    projection.SetProjCamera(&scale, &kCentre, &rotation, &pitch);
    projection.ApplyParams();
    const cFrame screen{0, 0, kW, kH}, clip{0, 0, kW, kH};
    if (pitch > 0) {
      ASSERT_TRUE(projection.GetLean()->SetClipWindow(&screen, &clip, &settings.planeFrame));
      settings.tilted = 1;
    } else {
      // In the flat view the screen is the plane, so the clip rectangle serves unchanged; the
      // tilted view gets its frame from SetClipWindow.
      settings.planeFrame = clip;
    }
    settings.detailLevel = VX_DRAW_DETAILES(detail);
  }
  // A camera at the centre with one zone looking north.
  void Camera(uint16_t typeCode, uint8_t shape, int length) {
    // Attributes 1707 and 1708 are left out, so the second zone keeps direction -720 and one zone
    // is drawn.
    const std::vector<VX_ATTRIBUTE> attrs{Int(1705, 0), Int(1706, length), Int(1713, shape)};
    ASSERT_TRUE(zones.AddZoneInfo(1, 72, typeCode, attrs.data(), unsigned(attrs.size()), Geo()));
  }
  // No shape attribute is given, so type code 18950 makes both zones rectangles, each 40 m long.
  void Zones(int direction1, int direction2) {
    const std::vector<VX_ATTRIBUTE> attrs{Int(1705, direction1), Int(1706, 40), Int(1707, direction2),
                                          Int(1708, 40)};
    ASSERT_TRUE(zones.AddZoneInfo(1, 72, 18950, attrs.data(), unsigned(attrs.size()), Geo()));
  }
  // Map units divide the full circle into 2^32 steps: latitude 43.73 becomes about 521.7 million.
  // One step is roughly 9 mm of latitude, far below a pixel, so the rounding cannot move a probe.
  static tagPOINT Geo() {
    return {int32_t(std::lround(kCentre.lon / 360.0 * 4294967296.0)),
            int32_t(std::lround(kCentre.lat / 360.0 * 4294967296.0))};
  }
  void Draw() { zones.DrawSpeedCamsInfo(&device, &settings, &projection); }
  // The pixel showing the ground east and north of the camera, in metres.
  bool Painted(double east, double north) { return Shown(east, north) != VxColorToDevice(kBackground); }
  // Projects a ground offset the way the view does, so the same probes serve flat and tilted. East
  // is divided by the latitude's cosine, about 0.72 here. Choose probes inside the viewport:
  // EXPECT reports a point outside but does not stop the read that follows.
  uint16_t Shown(double east, double north) {
    const double c = std::cos(kCentre.lat * kPi / 180);
    tagPOINT s{0, 0};
    EXPECT_TRUE(projection.GeoToScreen3D(kCentre.lat + north * kPerMetre, kCentre.lon + east * kPerMetre / c, &s));
    EXPECT_TRUE(s.x >= 0 && s.x < kW && s.y >= 0 && s.y < kH) << s.x << "," << s.y;
    return At(int(s.x), int(s.y));
  }
  uint16_t At(int x, int y) {
    VIEWPORT* vp = device.GetViewport();
    // The stride counts pixels, not bytes, and need not equal the width.
    return vp->pixels[ptrdiff_t(y) * vp->rowStride + x];
  }
  int PaintedPixels() {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += At(x, y) != VxColorToDevice(kBackground);
    return n;
  }

  static constexpr GEO_POINT kCentre{43.73, 7.42};
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  // Records pile up until Reset, so a test that opens several views in a loop clears them first.
  VxPoiZones zones;
};

TEST_F(ZoneView, ARectangleCoversItsGroundAndNothingBesideIt) {
  for (double pitch : {0.0, 40.0}) {
    SCOPED_TRACE(testing::Message() << "pitch " << pitch);
    zones.Reset();
    Open(pitch);
    Camera(18950, 0, 60);
    Draw();
    EXPECT_TRUE(Painted(0, 30));
    EXPECT_TRUE(Painted(15, 5));
    EXPECT_TRUE(Painted(-15, 55));
    // 26 m is 6 m past the edge, 9 pixels in the flat view, so rounding at the border cannot
    // decide the result.
    EXPECT_FALSE(Painted(26, 30)) << "beyond the 20 m half width";
    EXPECT_FALSE(Painted(0, -6)) << "behind the camera";
    EXPECT_FALSE(Painted(0, 66)) << "past the length";
  }
}

TEST_F(ZoneView, ASectorFansOutFromBehindTheCamera) {
  for (double pitch : {0.0, 40.0}) {
    SCOPED_TRACE(testing::Message() << "pitch " << pitch);
    zones.Reset();
    Open(pitch);
    Camera(100, 1, 40);
    Draw();
    // Base 40 m wide at the camera, reaching 40 m ahead, the sides at 15°
    // from the apex 74.6 m behind.
    EXPECT_TRUE(Painted(0, 20));
    // Two metres ahead the sector is already about 20.5 m wide to each side. A sector with its
    // apex at the camera would be barely half a metre wide there and would miss this probe.
    EXPECT_TRUE(Painted(17, 2));
    // 109.64 * tan 15° = 29.4 m. The inner probe at 26.4 m lies 112.8 m from the apex, inside the
    // 114 m radius, so the side decides both probes and not the arc.
    const double side = (74.64 + 35) * std::tan(15 * kPi / 180);  // the half width 35 m ahead
    EXPECT_TRUE(Painted(side - 3, 35));
    EXPECT_FALSE(Painted(side + 3, 35));
    EXPECT_FALSE(Painted(0, -5)) << "behind the base";
    EXPECT_FALSE(Painted(0, 45)) << "past the arc";
  }
}

// The zones run north and south from the camera, so each probe meets one colour. The exact blend
// is left open: each must differ from the ground, from its pure colour and from the other.
TEST_F(ZoneView, TheTwoZonesTakeTheirOwnColoursOverTheGround) {
  Open(0);
  Zones(0, 180);
  Draw();
  // Each quarter of the ground shows through the translucent fill.
  const uint16_t first = Shown(0, 20), second = Shown(0, -20);
  const uint16_t red = VxColorToDevice(0x0000FF), green = VxColorToDevice(0x00FF00);
  const uint16_t white = VxColorToDevice(kBackground);
  EXPECT_NE(first, white);
  EXPECT_NE(first, red) << "not opaque";
  EXPECT_NE(second, white);
  EXPECT_NE(second, green) << "not opaque";
  EXPECT_NE(first, second);
}

TEST_F(ZoneView, NoDirectionOrNoLengthDrawsNothing) {
  Open(0);
  Zones(-720, -720);
  // With the rectangles added above, the next two records, camera sectors and sign sectors, give
  // every drawing form an empty zone.
  const std::vector<VX_ATTRIBUTE> noLength{Int(1705, 90), Int(1706, 0), Int(1713, 1)};
  ASSERT_TRUE(zones.AddZoneInfo(1, 76, 1, noLength.data(), unsigned(noLength.size()), Geo()));
  ASSERT_TRUE(zones.AddZoneInfo(2, 70, 1, noLength.data(), unsigned(noLength.size()), Geo()));
  Draw();
  EXPECT_EQ(PaintedPixels(), 0);
}

// Lengths and directions come from the map's attributes: absurd ones must
// still be clipped, never overflow the fill.
TEST_F(ZoneView, AbsurdZoneValuesAreClippedToTheView) {
  for (double pitch : {0.0, 40.0}) {
    SCOPED_TRACE(testing::Message() << "pitch " << pitch);
    zones.Reset();
    Open(pitch);
    // The last length is the smallest int, written as a subtraction because 2147483648 does not
    // fit an int literal.
    const std::vector<VX_ATTRIBUTE> attrs{Int(1705, 2000000000), Int(1706, 2147483647), Int(1707, -7),
                                          Int(1708, -2147483647 - 1), Int(1713, 2)};
    ASSERT_TRUE(zones.AddZoneInfo(1, 72, 1, attrs.data(), unsigned(attrs.size()), Geo()));
    // A count of 4 cuts off the shape attribute, so this record is drawn as sectors and the one
    // before it as rectangles.
    ASSERT_TRUE(zones.AddZoneInfo(1, 72, 1, attrs.data(), 4, Geo()));
    Draw();
    EXPECT_LE(PaintedPixels(), kW * kH);
  }
}

TEST_F(ZoneView, NothingIsDrawnBelowFullDetail) {
  for (int detail : {0, 1, 2}) {
    SCOPED_TRACE(detail);
    zones.Reset();
    Open(0, detail);
    // The clip test below paints with this same zone at full detail, so the blank view here is due
    // to the detail level.
    Camera(18950, 2, 60);
    Draw();
    EXPECT_EQ(PaintedPixels(), 0);
  }
}

TEST_F(ZoneView, AZoneAcrossTheClipRectangleIsClippedToIt) {
  Open(0);
  settings.planeFrame.y1 = 120;  // the clip rectangle ends 40 pixels (26.7 m) ahead of the camera
  Camera(18950, 2, 60);
  Draw();
  EXPECT_TRUE(Painted(0, 10));
  EXPECT_FALSE(Painted(0, 35));
  // Unclipped, the 60 m zone would reach up to row 160 - 90 = 70. Row 119, next to the clip edge,
  // is left unchecked.
  for (int y = 0; y < 119; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(At(x, y), VxColorToDevice(kBackground)) << x << "," << y;
  // Wholly outside it, nothing at all.
  device.FillSurface(kBackground);
  // This frame ends at row 40, above the zone's far end at row 70, so the two do not meet.
  settings.planeFrame = cFrame(0, 0, kW, 40);
  Draw();
  EXPECT_EQ(PaintedPixels(), 0);
}

}  // namespace
