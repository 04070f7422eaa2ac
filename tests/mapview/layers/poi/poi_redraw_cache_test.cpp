// The POI cache's camera key: what a redraw tolerates (70 pixels of pan,
// 5 degrees of turn or tilt, the same scale and view rectangle), when a
// miss lets the clutter marks stay (a pan in the flat view), and that a
// palette change empties it.
#include <gtest/gtest.h>

#include "mapview/layers/poi/poi_fixture.h"

namespace {

class PoiCache : public ::testing::Test, public vxtest::PoiBench {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loaded);
    view = cFrame(0, 0, vxtest::kPoiW, vxtest::kPoiH);
  }
  // The centre seen dx pixels right of the pivot.
  GEO_POINT Panned(double dx) {
    const DBL_POINT at{vxtest::kPoiW / 2 + dx, vxtest::kPoiH / 2};
    double lon = 0, lat = 0;
    projection.ScreenToGeo(&at, &lon, &lat);
    return GEO_POINT{lat, lon};
  }
  bool Ask(bool* reset) {
    *reset = false;
    return cache.DrawCahe(&device, &projection, reset, &view);
  }
  VxDrawPoi::VxPoiCacheDraw cache;
  cFrame view;
};

TEST_F(PoiCache, KeyTolerancesAndTheClutterMarks) {
  struct Case {
    const char* what;
    unsigned scale;
    double pan, rotation, pitch;
    cFrame rect;
    bool hit, keepMarks;
  } cases[] = {
      {"same", 20000, 0, 0, 0, {0, 0, 400, 300}, true, false},
      {"pan 60 px", 20000, 60, 0, 0, {0, 0, 400, 300}, true, false},
      {"pan 80 px", 20000, 80, 0, 0, {0, 0, 400, 300}, false, true},
      {"turn 5", 20000, 0, 5, 0, {0, 0, 400, 300}, true, false},
      {"turn 5.5", 20000, 0, 5.5, 0, {0, 0, 400, 300}, false, false},
      {"turn -5.5 and pan 80", 20000, 80, -5.5, 0, {0, 0, 400, 300}, false, false},
      {"tilt 5", 20000, 0, 0, 5, {0, 0, 400, 300}, true, false},
      {"tilt 6", 20000, 0, 0, 6, {0, 0, 400, 300}, false, false},
      {"zoom", 20001, 0, 0, 0, {0, 0, 400, 300}, false, false},
      {"new view rectangle", 20000, 0, 0, 0, {0, 0, 400, 299}, false, false},
      {"new view rectangle and pan 80", 20000, 80, 0, 0, {0, 0, 400, 299}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cache.Reset();
    Camera(20000, 0, 0);
    view = cFrame(0, 0, 400, 300);
    bool reset = false;
    EXPECT_FALSE(Ask(&reset)) << "an empty cache misses";
    EXPECT_TRUE(reset);
    const GEO_POINT centre = Panned(c.pan);
    Camera(c.scale, c.rotation, c.pitch, centre);
    view = c.rect;
    EXPECT_EQ(Ask(&reset), c.hit);
    if (!c.hit) { EXPECT_EQ(reset, !c.keepMarks); }
    EXPECT_TRUE(Ask(&reset)) << "a miss stores the camera as the new key";
  }
}

// In the tilted view a pan lets every mark be tested again.
TEST_F(PoiCache, APanInTheTiltedViewResetsTheMarks) {
  Camera(20000, 0, 30);
  bool reset = false;
  EXPECT_FALSE(Ask(&reset));
  Camera(20000, 0, 30, Panned(80));
  EXPECT_FALSE(Ask(&reset));
  EXPECT_TRUE(reset);
}

TEST_F(PoiCache, APaletteChangeOrAResetEmptiesIt) {
  bool reset = false;
  cache.ChangePallete(VX_PALETTE_DAY);
  EXPECT_FALSE(Ask(&reset));
  VX_TEXT_DRAW_PARAMS text;
  ASSERT_TRUE(cache.AddDrawText(&projection, &text, u"aa"));
  EXPECT_TRUE(Ask(&reset));
  cache.ChangePallete(VX_PALETTE_DAY);
  EXPECT_TRUE(Ask(&reset)) << "the same palette keeps it";
  EXPECT_EQ(cache.TextCount(), 1u);
  cache.ChangePallete(VX_PALETTE_NIGHT);
  EXPECT_EQ(cache.TextCount(), 0u);
  EXPECT_FALSE(Ask(&reset));
  EXPECT_TRUE(Ask(&reset));
  cache.Reset();
  EXPECT_FALSE(Ask(&reset));
}

// A hit draws the kept pictures and texts again where their objects now
// are: a pan of 40 pixels moves the pin 40 pixels.
TEST_F(PoiCache, AHitDrawsThePinWhereItsObjectNowIs) {
  bool reset = false;
  EXPECT_FALSE(Ask(&reset));
  const tagPOINT at{200, 150};
  VX_PICTURE_DRAW_PARAMS pin;
  pin.name = u"pin";
  device.FillPoiPictureParam(&at, &pin);
  tagPOINT geo{0, 0};
  projection.ScreenToGeo(&at, &geo);
  pin.x = geo.x, pin.y = geo.y;
  ASSERT_TRUE(cache.AddDrawPicture(&projection, &pin));
  Camera(20000, 0, 0, Panned(40));
  device.FillSurface(0x00FFFFFF);
  ASSERT_TRUE(Ask(&reset));
  const uint16_t white = VxColorToDevice(0x00FFFFFF);
  EXPECT_NE(At(160, 140), white) << "the pin's body, 40 pixels left";
  EXPECT_EQ(At(200, 140), white);
}

}  // namespace

namespace {

// Far up a tilted view the size factor falls: a text is redrawn only while
// its vertical factor exceeds 0.2, a picture while it exceeds 0.1.
TEST_F(PoiCache, FarObjectsLoseTheirTextsBeforeTheirPictures) {
  Camera(20000, 0, 60);
  device.SetCoeffFont(2.0 / 3.0);  // a 20-pixel font
  struct Found {
    tagPOINT geo{0, 0};
    bool ok = false;
  } text, picture, both;
  for (int y = vxtest::kPoiH - 60; y > 0; --y) {
    tagPOINT geo{0, 0}, s{0, 0};
    projection.ScreenToGeo3D(vxtest::kPoiW / 2, y, &geo);
    DBL_SIZE f{0, 0};
    if (!projection.GeoToScreen3D(&geo, &s, nullptr, &f)) continue;
    if (f.cy > 0.25 && !both.ok) both = {geo, true};
    if (f.cy > 0.12 && f.cy < 0.18 && !text.ok) text = {geo, true};
  }
  ASSERT_TRUE(text.ok && both.ok) << "the view reaches factors between 0.1 and 0.2";
  struct Case {
    tagPOINT geo;
    bool textShown;
  } cases[] = {{both.geo, true}, {text.geo, false}};
  for (const Case& c : cases) {
    cache.Reset();
    bool reset = false;
    EXPECT_FALSE(Ask(&reset));
    VX_TEXT_DRAW_PARAMS t;
    t.fontName = u"Square";
    t.textColour = 0x0000FF;
    t.haloColour = 0xFFFFFFFF;
    t.x = c.geo.x, t.y = c.geo.y;
    VX_PICTURE_DRAW_PARAMS pin;
    pin.name = u"pin";
    const tagPOINT origin{0, 0};
    device.FillPoiPictureParam(&origin, &pin);
    pin.x = c.geo.x, pin.y = c.geo.y;
    ASSERT_TRUE(cache.AddDrawText(&projection, &t, u"aaaa"));
    ASSERT_TRUE(cache.AddDrawPicture(&projection, &pin));
    device.FillSurface(0x00FFFFFF);
    ASSERT_TRUE(Ask(&reset));
    int red = 0, black = 0;
    for (int y = 0; y < vxtest::kPoiH; ++y)
      for (int x = 0; x < vxtest::kPoiW; ++x) {
        red += At(x, y) == VxColorToDevice(0x0000FF);
        black += At(x, y) == VxColorToDevice(0);
      }
    EXPECT_EQ(red > 0, c.textShown);
    EXPECT_GT(black, 50) << "the pin is drawn";
  }
}

}  // namespace
