// The view settings record: the start values of a constructed record, every
// catalog key with its default and range, the codes and factors derived
// from the user values, the per-frame coefficients, and the road width of a
// class.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>

#include "device/record/dev_record.h"
#include "mapview/layers/layer_fixtures.h"
#include "mapview/view/frame_settings.h"
#include "mapview/view/road_class_view_params.h"
#include "mapview/view/view_settings_setup.h"
#include "projection/map_projection.h"

namespace {

TEST(ViewSettings, AConstructedRecordHasTheStartValues) {
  VX_VIEW_SETTINGS s;
  // The three fields are dirtied first, so a start value that VxInitViewSettings merely left alone
  // would show up as 0x5A bytes, 77 or 5.
  std::memset(&s.tilted, 0x5A, sizeof s.tilted);
  s.buildingHeight = 77;
  s.mainMapIndex = 5;
  VxInitViewSettings(&s, nullptr);
  EXPECT_EQ(s.tilted, 0) << "zeroed before the start values";
  EXPECT_EQ(s.buildingHeight, 0u);
  EXPECT_EQ(s.mainMapIndex, 0);
  EXPECT_EQ(s.detailLevel, VX_DRAW_FULL);
  EXPECT_EQ(s.paletteType, VX_PALETTE_DAY);
  EXPECT_EQ(s.perspective4, 1);
  EXPECT_EQ(s.perspective1, 1);
  EXPECT_EQ(s.perspective2, 1);
  EXPECT_EQ(s.openGlDrawing, 0);
  EXPECT_EQ(s.max3dBuildingScale, 30000u);
  EXPECT_EQ(s.min3dBuildingScale, 10000u);
  EXPECT_EQ(s.zoomSettled, 1);
  EXPECT_EQ(s.routeManagerDrawing, 1);
  EXPECT_EQ(s.routeManeuverScale, 100000u);
  EXPECT_EQ(s.fogColour, 0x00FFFFFFu) << "the horizon bottom colour";
  EXPECT_EQ(s.markerScale, 0.5);
  EXPECT_EQ(s.textMargin, 8.0);
  EXPECT_EQ(s.textSizeFactor, 1.0);
  EXPECT_EQ(s.baseDetailCoeff, 1.0);
  EXPECT_EQ(s.detailCoeff, 1.0);
  for (double c : s.effSizeCoeffs) EXPECT_EQ(c, 1.0);
  // DBL_MAX lies outside the range of degrees, so a start value cannot be mistaken for a real
  // place, as 0, 0 could be.
  EXPECT_EQ(s.carPoint.lat, DBL_MAX);
  EXPECT_EQ(s.carPoint.lon, DBL_MAX);
  EXPECT_EQ(s.carRoutePoint.lat, DBL_MAX);
  EXPECT_EQ(s.gpsPoint.lon, DBL_MAX);
  EXPECT_EQ(s.roadWidthFactor, 0.0);
  EXPECT_EQ(s.clutterMargin, 6.0) << "the resolution factor";
  // With no resources the margin equals the resolution factor, so this value alone does not tell
  // which of the two the font coefficient comes from. The key test below does.
  EXPECT_DOUBLE_EQ(s.fontCoeff, 6.0 * 0.15);
}

// The catalog keys of the record, written out here from the settings'
// description: field, default, range (no clamp for the margin).
struct Key {
  const char* name;
  // A function and not a member pointer, because many of the fields sit inside arrays or nested
  // records and the road shift scale has to be converted to double.
  std::function<double(const VX_VIEW_SETTINGS&)> field;
  // The default applies when the key is absent, and min and max limit a value that was read. The
  // default itself is not clamped.
  double def, min, max;
};

// A key added to the settings record needs a row here too, otherwise the count check in the test
// below fails. The clutter margin has no row, since it has no fixed default or range, and is
// checked separately.
const Key kKeys[] = {
    {"projection/ResFactor", [](auto& s) { return s.resFactor; }, 6.0, 0.5, 20.0},
    {"drawSizeCoeffs/texts", [](auto& s) { return s.sizeCoeffs[VX_SIZE_TEXTS]; }, 1.0, 0.5, 2.0},
    {"drawSizeCoeffs/route", [](auto& s) { return s.sizeCoeffs[VX_SIZE_ROUTE]; }, 1.0, 0.5, 2.0},
    {"drawSizeCoeffs/car", [](auto& s) { return s.sizeCoeffs[VX_SIZE_CAR]; }, 1.0, 0.5, 2.0},
    {"drawSizeCoeffs/roads", [](auto& s) { return s.sizeCoeffs[VX_SIZE_ROADS]; }, 1.0, 0.5, 2.0},
    {"drawSizeCoeffs/poi", [](auto& s) { return s.sizeCoeffs[VX_SIZE_POI]; }, 1.0, 0.5, 2.0},
    {"view_roads_scales/CoeffOgl", [](auto& s) { return s.oglRoadWidthCoeff; }, 1.1, 1.0, 2.0},
    {"view_roads_scales/CoeffMetersOgl", [](auto& s) { return s.oglRoadMetreCoeff; }, 0.4, 0.1, 2.0},
    // The default lies below the range and stays when the key is absent.
    {"view_roads_coeffs/ScaleToRoadShift", [](auto& s) { return double(s.roadShiftScale); }, 50000, 100000, 500000},
    {"horizont3dHighObjs/HorizMeters", [](auto& s) { return s.highObjects[VX_HIGH_PLAIN].metres; }, 1000, 200, 5000},
    {"horizont3dHighObjs3D/HorizMeters", [](auto& s) { return s.highObjects[VX_HIGH_3D].metres; }, 700, 200, 10000},
    {"horizont3dHighObjsOGL/HorizMeters", [](auto& s) { return s.highObjects[VX_HIGH_OGL].metres; }, 2500, 700,
     15000},
    {"horizont3dHighObjs3DOGL/HorizMeters", [](auto& s) { return s.highObjects[VX_HIGH_3D_OGL].metres; }, 1500, 700,
     15000},
    {"horizont3dHighObjsModel/HorizMeters", [](auto& s) { return s.highObjects[VX_HIGH_MODELS].metres; }, 1500, 200,
     3000},
    {"horizont3dLines/ScreenPart", [](auto& s) { return s.lineHorizon.screenPart; }, 0.8, 0.3, 2.0},
    {"horizont3dLines/HorizMeters", [](auto& s) { return s.lineHorizon.metres; }, 2000, 800, 5000},
    {"horizont3dLines/MinYCoeff", [](auto& s) { return s.lineHorizon.minYCoeff; }, 0.2, 0.05, 0.8},
    {"horizont3dRoute/ScreenPart", [](auto& s) { return s.routeHorizon.screenPart; }, 0.95, 0.3, 2.0},
    {"horizont3dRoute/HorizMeters", [](auto& s) { return s.routeHorizon.metres; }, 2000, 800, 10000},
    {"horizont3dTexts/ScreenPart", [](auto& s) { return s.textHorizon.screenPart; }, 0.6, 0.2, 0.95},
    {"horizont3dTexts/HorizMeters", [](auto& s) { return s.textHorizon.metres; }, 1000, 500, 5000},
    {"horizontPois/ScreenPart", [](auto& s) { return s.poiHorizon.screenPart; }, 0.5, 0.2, 0.95},
    {"horizontPois/HorizMeters", [](auto& s) { return s.poiHorizon.metres; }, 400, 200, 1000},
    {"horizontJams/ScreenPart", [](auto& s) { return s.jamHorizon.screenPart; }, 0.3, 0.1, 0.7},
    {"horizontJams/HorizMeters", [](auto& s) { return s.jamHorizon.metres; }, 200, 100, 800},
    {"horizontJams/MinYCoeff", [](auto& s) { return s.jamHorizon.minYCoeff; }, 0.2, 0.05, 0.8},
    {"colors/CoeffNightLum", [](auto& s) { return s.nightLum; }, 0.5, 0.2, 0.9},
    {"colors/CoeffNightSat", [](auto& s) { return s.nightSat; }, 0.7, 0.2, 0.9},
};

TEST(ViewSettings, EveryCatalogKeyTakesItsDefaultOrItsClampedValue) {
  size_t count = 0;
  VxViewSettingsKeys(&count);
  // Without this check a key missing from the table would go untested unnoticed, because the loop
  // below walks the table and not the record's own list.
  EXPECT_EQ(count, sizeof kKeys / sizeof kKeys[0]) << "the record reads the keys listed here";
  // An empty catalogue and none at all: every default; one above and one
  // below every range: the ends of the ranges.
  vxtest::PackResources empty(VX_KEYS_MARGIN_PACK), high(VX_KEYS_HIGH_PACK), low(VX_KEYS_LOW_PACK);
  ASSERT_TRUE(empty.ok() && high.ok() && low.ok());
  VX_VIEW_SETTINGS none, above, below;
  VxInitViewSettings(&none, nullptr);
  VxInitViewSettings(&above, high.get());
  VxInitViewSettings(&below, low.get());
  for (const Key& k : kKeys) {
    // A null catalogue must behave as one with no keys: the value is the default even where that
    // lies outside the range, as 50000 does for the road shift scale.
    EXPECT_DOUBLE_EQ(k.field(none), k.def) << k.name;
    EXPECT_DOUBLE_EQ(k.field(above), k.max) << k.name;
    EXPECT_DOUBLE_EQ(k.field(below), k.min) << k.name;
  }
  EXPECT_EQ(above.clutterMargin, 1e9) << "the margin has no range";
  EXPECT_EQ(below.clutterMargin, -1e9);
  // The font coefficient follows the margin and not the resolution factor, which is clamped to 20
  // in this pack and would give 3 here.
  EXPECT_DOUBLE_EQ(above.fontCoeff, 1e9 * 0.15);
  VX_VIEW_SETTINGS margin;
  VxInitViewSettings(&margin, empty.get());
  EXPECT_EQ(margin.roadShiftScale, 50000u);
  // This pack does hold a resolution factor. 3.5 lies within 0.5 to 20 and so is taken unchanged,
  // and the margin and the font coefficient (3.5 x 0.15 = 0.525) both follow from it.
  EXPECT_EQ(margin.resFactor, 3.5);
  EXPECT_EQ(margin.clutterMargin, 3.5) << "an absent margin takes the resolution factor";
  EXPECT_DOUBLE_EQ(margin.fontCoeff, 3.5 * 0.15);
}

TEST(ViewSettings, TheTextBackgroundFollowsThePalette) {
  vxtest::PackResources high(VX_KEYS_HIGH_PACK), low(VX_KEYS_LOW_PACK);
  ASSERT_TRUE(high.ok() && low.ok());
  // Day and night differ in the first row alone, so that is the row that proves the palette makes
  // the choice. The other two test how extreme numbers are read.
  const struct {
    VxResources* resources;
    uint32_t day, night;
  } cases[] = {
      {nullptr, 0xE0E0E0, 0xA0A0A0},
      {high.get(), 1000000000, 1000000000},  // the range is every 32-bit colour
      {low.get(), 0, 0},                     // a negative number reads as 0
  };
  for (const auto& c : cases) {
    // The pair of colours is read once from the resources. The frame step then needs just the pair
    // and the record's palette.
    const VxTextBackgrounds colours = VxReadTextBackgrounds(c.resources);
    EXPECT_EQ(colours.day, c.day);
    EXPECT_EQ(colours.night, c.night);
    VX_VIEW_SETTINGS s;
    VxFrameTextBackground(&s, colours);
    EXPECT_EQ(s.textBackgroundColour, c.day);
    // Only the palette changes between the two calls, so the second one shows that the colour is
    // chosen anew per frame and not kept from the first.
    s.paletteType = VX_PALETTE_NIGHT;
    VxFrameTextBackground(&s, colours);
    EXPECT_EQ(s.textBackgroundColour, c.night);
  }
}

TEST(ViewSettings, UserTextSizesAndDetailLevelsAreStoredAsCodes) {
  const struct {
    int user, code;
  } cases[] = {{0, 3}, {1, 1}, {2, 0}, {3, 2}, {4, 4}, {5, 0}, {-1, 0}, {1000, 0}};
  for (const auto& c : cases) {
    VX_VIEW_SETTINGS s;
    VxSetMapTextSize(&s, c.user);
    VxSetMapDetail(&s, c.user);
    EXPECT_EQ(s.textSizeCode, c.code) << c.user;
    EXPECT_EQ(s.detailCode, c.code) << c.user;
  }
}

TEST(ViewSettings, TheTextSizeFactorIsSmallerAtLargeScales) {
  const struct {
    int code;
    // Here small and large mean the scale number: up to 150000 the first factor holds, above it
    // the second. A code outside 0 to 4 gives 1.0 on both sides.
    double small, large;
  } cases[] = {{0, 1.0, 0.7}, {1, 0.8, 0.6}, {2, 1.6, 1.3}, {3, 0.6, 0.4}, {4, 2.0, 1.5}, {5, 1.0, 1.0}, {-2, 1.0, 1.0}};
  for (const auto& c : cases) {
    VX_VIEW_SETTINGS s;
    s.textSizeCode = c.code;
    // 150000 is the last scale that still counts as small. The drawing scale 0xFFFFFFFF stands for
    // none given, in which case the camera's scale is used, as the detail test below shows.
    VxFrameScales(&s, 150000, 0xFFFFFFFFu, VX_VIEW_SIZE_MASK);
    EXPECT_EQ(s.largeScale, 0);
    EXPECT_EQ(s.textSizeFactor, c.small) << c.code;
    VxFrameScales(&s, 150001, 0xFFFFFFFFu, VX_VIEW_SIZE_MASK);
    EXPECT_EQ(s.largeScale, 1);
    EXPECT_EQ(s.textSizeFactor, c.large) << c.code;
  }
}

TEST(ViewSettings, OnlyTextsAndPoiGrowWithTheTextSize) {
  VX_VIEW_SETTINGS s;
  const double coeffs[VX_SIZE_KINDS] = {1.5, 0.5, 2.0, 1.25, 0.8};
  std::memcpy(s.sizeCoeffs, coeffs, sizeof coeffs);
  s.textSizeCode = 2;
  VxFrameScales(&s, 20000, 0xFFFFFFFFu, VX_VIEW_SIZE_MASK);
  // 17 is binary 10001, bits 0 and 4, so the first and the last coefficient of the array are the
  // ones the mask selects.
  EXPECT_EQ(VX_VIEW_SIZE_MASK, 17u);
  // A selected kind gets its own coefficient times the text size factor, 1.5 x 1.6 = 2.4 and 0.8 x
  // 1.6 = 1.28. The others become 1.0, and their own 0.5, 2.0 and 1.25 are not used at all.
  const double expected[VX_SIZE_KINDS] = {1.5 * 1.6, 1.0, 1.0, 1.0, 0.8 * 1.6};
  for (int k = 0; k < VX_SIZE_KINDS; ++k) EXPECT_DOUBLE_EQ(s.effSizeCoeffs[k], expected[k]) << k;
  // The same record with another mask: roads now give 1.25 x 1.6 = 2.0 and texts drop back to 1.0,
  // so nothing of the previous call's selection may linger.
  VxFrameScales(&s, 20000, 0xFFFFFFFFu, 1u << VX_SIZE_ROADS);
  EXPECT_DOUBLE_EQ(s.effSizeCoeffs[VX_SIZE_ROADS], 1.25 * 1.6);
  EXPECT_EQ(s.effSizeCoeffs[VX_SIZE_TEXTS], 1.0);
}

TEST(ViewSettings, TheDetailCoefficientScalesThePresentationScale) {
  const struct {
    int code;
    double coeff;
    unsigned effective;  // of drawing scale 10001 with base 2
  } cases[] = {{0, 2.0, 20002}, {1, 4.0, 40004}, {2, 1.2, 12001}, {3, 6.0, 60006}, {4, 0.6, 6000}};
  for (const auto& c : cases) {
    VX_VIEW_SETTINGS s;
    s.baseDetailCoeff = 2.0;
    s.detailCode = c.code;
    // The two scales differ on purpose: the camera's 500 must end up in currentScale, while the
    // effective scale is worked out from the drawing scale 10001.
    VxFrameScales(&s, 500, 10001, VX_VIEW_SIZE_MASK);
    EXPECT_DOUBLE_EQ(s.detailCoeff, c.coeff) << c.code;
    EXPECT_EQ(s.effectiveScale, c.effective) << c.code;
    EXPECT_EQ(s.currentScale, 500u);
    // This depends on the call before it: an unknown code leaves detailCoeff as that call set it.
    // For code 2 the camera's scale then gives 500 x 1.2 = 600.
    s.detailCode = 9;
    VxFrameScales(&s, 500, 0xFFFFFFFFu, VX_VIEW_SIZE_MASK);
    EXPECT_DOUBLE_EQ(s.detailCoeff, c.coeff) << "a code above 4 keeps the coefficient";
    EXPECT_EQ(s.effectiveScale, unsigned(500 * c.coeff)) << "the camera's scale";
  }
  VX_VIEW_SETTINGS s;
  s.detailCode = 3;
  // Code 3 triples the base coefficient. With a base of 1 the product is 12000000000, well past
  // 4294967295, and a plain 32-bit conversion would not keep it.
  VxFrameScales(&s, 4000000000u, 0xFFFFFFFFu, 0);
  EXPECT_EQ(s.effectiveScale, 0xFFFFFFFFu) << "a product past 32 bits stops at the largest scale";
}

TEST(ViewSettings, FontCoefficientAndRoadPixelUnit) {
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, 64, 64, 4.0, 0), 1);
  VX_VIEW_SETTINGS s;
  VxInitViewSettings(&s, nullptr);
  s.sizeCoeffs[VX_SIZE_TEXTS] = 1.5;
  s.sizeCoeffs[VX_SIZE_ROADS] = 2.0;
  s.textSizeCode = 4;
  // The roads bit is added to the usual mask, so roads grow with the text size as well.
  // VxFrameScales has to come before VxFrameSizes, which builds on the effective coefficients it
  // leaves: texts 1.5 x 2.0 = 3, roads 2.0 x 2.0 = 4.
  VxFrameScales(&s, 10000, 0xFFFFFFFFu, VX_VIEW_SIZE_MASK | 1u << VX_SIZE_ROADS);
  VxFrameSizes(&s, &device);
  // 6.0 x 3 x 0.15 = 2.7, which the device multiplies by its own 4.0 to get 10.8. The road unit
  // below comes to 0.288.
  EXPECT_DOUBLE_EQ(s.fontCoeff, 6.0 * (1.5 * 2.0) * 0.15);
  EXPECT_DOUBLE_EQ(device.GetCoeffFont(), 4.0 * s.fontCoeff) << "handed to the device";
  EXPECT_DOUBLE_EQ(s.roadPixelUnit, 0.03 * 4.0 * (2.0 * 2.0) * 6.0 * 0.1);
}

// A projection on its own, without a view or a device, at a fixed place and at the same resolution
// of 4.0 the devices here are given, so that metres can be turned into pixels.
struct Camera {
  VxProjection projection{false};
  explicit Camera(double pitch, unsigned scale = 5000) {
    const GEO_POINT centre = {48.0, 11.0};
    projection.SetScreenResolutionMm(4.0);
    projection.SetProjCamera(&scale, &centre, nullptr, &pitch);
  }
};

TEST(ViewSettings, HighObjectsReachTheirMetresOnlyInATiltedView) {
  VX_VIEW_SETTINGS s;
  VxInitViewSettings(&s, nullptr);
  s.detailCode = 2;  // coefficient 0.6
  Camera flat(0.0), tilted(40.0);
  // This sets the detail coefficient that the reach is divided by below, so it has to run before
  // VxFrameHighObjects.
  VxFrameScales(&s, 5000, 0xFFFFFFFFu, VX_VIEW_SIZE_MASK);
  VxFrameHighObjects(&s, &flat.projection);
  for (const VX_HIGH_OBJECTS_HORIZON& h : s.highObjects) EXPECT_EQ(h.pixels, VX_NO_HORIZON);
  EXPECT_EQ(s.lineHorizon.limit, VX_NO_HORIZON);
  EXPECT_EQ(s.jamHorizon.limit, VX_NO_HORIZON);
  VxFrameHighObjects(&s, &tilted.projection);
  const double metres[VX_HIGH_KINDS] = {1000, 700, 2500, 1500, 1500};
  for (int k = 0; k < VX_HIGH_KINDS; ++k) {
    // A coefficient below 1 pushes the horizon out: 1000 m divided by 0.6 reaches as far as about
    // 1667 m would.
    const double px = tilted.projection.MetersToScreen(metres[k]) / 0.6;
    // Guards the comparison that follows, which would also hold if the conversion gave 0 on both
    // sides.
    EXPECT_GT(px, 1.0);
    EXPECT_EQ(s.highObjects[k].pixels, int(px)) << k;
  }
}

TEST(ViewSettings, RoadWidthsOfTheTableAndBeyondIt) {
  VX_LINE_DRAW_PARAMS rows[3] = {};
  rows[1].width = 20;
  VxRoadClassViewParams table;
  table.count = 3;
  table.rows = rows;
  Camera camera(0.0, 1000);
  VX_VIEW_SETTINGS s;
  VxInitViewSettings(&s, nullptr);
  s.roadPixelUnit = 0.5;
  s.roadWidthFactor = 1.5;
  // Width times pixel unit times width factor: 20 x 0.5 x 1.5 = 15.
  EXPECT_EQ(table.GetRoadWidth(1, &s, &camera.projection), 15);
  EXPECT_EQ(table.GetRoadWidth(0, &s, &camera.projection), 0) << "a zero-filled row";
  // The table has rows 0 to 2, so class 3 is the first one beyond it and gets the fixed width of
  // 60, untouched by the unit and the factor set above.
  EXPECT_EQ(table.GetRoadWidth(3, &s, &camera.projection), 60) << "no class width and no factors";
  s.openGlDrawing = 1;
  s.perspective4 = 0;
  EXPECT_EQ(table.GetRoadWidth(3, &s, &camera.projection), 60) << "OpenGL drawing alone does not widen";
  s.perspective4 = 1;
  EXPECT_EQ(table.GetRoadWidth(3, &s, &camera.projection), 66) << "60 x 1.1";
  // In OpenGL drawing the wider of two widths wins: the normal one widened, 15 x 1.1 = 16.5, or
  // the class width read as metres, 0.4 x 20 = 8 m on the ground.
  const double metres = camera.projection.MetersToScreen(0.4 * 20);
  ASSERT_GT(metres, 16.5);
  EXPECT_EQ(table.GetRoadWidth(1, &s, &camera.projection), int(metres)) << "the class width in metres is wider";
  // A smaller metre coefficient shrinks the ground width to 2 m, so the widened 16.5 can win
  // instead, and is then cut to 16.
  s.oglRoadMetreCoeff = 0.1;
  const double narrow = camera.projection.MetersToScreen(0.1 * 20);
  EXPECT_EQ(table.GetRoadWidth(1, &s, &camera.projection), int(std::max(16.5, narrow)));
}

}  // namespace

namespace {

// A 480 x 800 view at a pitch, its clip rectangle cut to the tilted plane.
struct Frame {
  explicit Frame(double pitch) : camera(pitch, 10000) {
    VxInitViewSettings(&s, nullptr);
    s.windowRight = 480, s.windowBottom = 800;
    s.widenedRect = cFrame(-30, -30, 510, 830);
    // A flat view keeps the widened screen rectangle as its plane frame. In a tilted one
    // SetClipWindow replaces it with the visible part of the plane.
    s.planeFrame = s.widenedRect;
    const cFrame screen(0, 0, 480, 800);
    if (pitch > 0) ok = camera.projection.GetLean()->SetClipWindow(&screen, &s.widenedRect, &s.planeFrame) == 1;
    VxFrameScales(&s, 10000, 0xFFFFFFFFu, VX_VIEW_SIZE_MASK);
  }
  VX_VIEW_SETTINGS s;
  Camera camera;
  // Stays true for a flat view, which needs no clip window. Tests with a tilted frame have to
  // check it before using the plane frame.
  bool ok = true;
};

}  // namespace

TEST(ViewSettings, HorizonLimitsAreTheClipDepthUpTo45DegreesAndReachFartherAbove) {
  for (double pitch : {0.0, 30.0, 45.0}) {
    Frame f(pitch);
    ASSERT_TRUE(f.ok) << pitch;
    VxFrameHorizonLimits(&f.s, &f.camera.projection);
    // In the flat case this is the screen height with its 30 pixel margins, 830 + 30 = 860.
    const int32_t depth = int32_t(f.s.planeFrame.y2 - f.s.planeFrame.y1);
    for (int32_t limit : {f.s.lineHorizon.limit, f.s.routeHorizon.limit, f.s.textHorizon.limit, f.s.poiHorizon.limit,
                          f.s.jamHorizon.limit})
      EXPECT_EQ(limit, depth) << pitch;
  }
  Frame f(60.0);
  ASSERT_TRUE(f.ok);
  VxFrameHorizonLimits(&f.s, &f.camera.projection);
  const VxProjection::VxLean* lean = f.camera.projection.GetLean();
  // The row of the horizon on the screen, and the number of rows from there down to the bottom
  // edge at 800.
  const double hz = double(lean->GetScreenHorizont()), rows = 800 - hz;
  // Each kind: the plane distance up to the row its screen part below the
  // horizon gives, unless its metres reach farther.
  auto expected = [&](double part, double metres) {
    DBL_POINT plane;
    // A larger part means a row nearer the horizon, hence a farther reach. With a horizon at row
    // 200, part 0.6 gives int(600 x 0.4) + 200 = row 440. The cut to int comes before the horizon
    // is added, and 240 is the middle column.
    EXPECT_TRUE(lean->ScreenToPlane(240.0, double(int(rows * (1 - part))) + hz, &plane));
    const double dist = double(lean->GetPlaneMaxY()) - plane.y;
    const int least = int(f.camera.projection.MetersToScreen(metres));
    return dist >= least ? int(dist) : least;
  };
  const VX_VIEW_SETTINGS& s = f.s;
  EXPECT_EQ(s.lineHorizon.limit, expected(s.lineHorizon.screenPart, s.lineHorizon.metres));
  EXPECT_EQ(s.routeHorizon.limit, expected(s.routeHorizon.screenPart, s.routeHorizon.metres));
  EXPECT_EQ(s.textHorizon.limit, expected(s.textHorizon.screenPart, s.textHorizon.metres));
  EXPECT_EQ(s.poiHorizon.limit, expected(s.poiHorizon.screenPart, s.poiHorizon.metres));
  EXPECT_EQ(s.jamHorizon.limit, expected(s.jamHorizon.screenPart, s.jamHorizon.metres));
  // Without this, one common limit given to all the kinds by the code and the helper alike could
  // go unnoticed.
  EXPECT_NE(s.textHorizon.limit, s.routeHorizon.limit) << "the kinds reach apart";
  // Taken while the text limit is still reset, the far row is that of the
  // plane's vanishing line: at or above the horizon, so it cuts no text.
  EXPECT_LE(s.textHorizon.farHorizonY, hz);
  // The row must have been worked out for this frame and not left at the value that means no
  // horizon.
  EXPECT_GT(s.textHorizon.farHorizonY, VX_NO_HORIZON);
}

TEST(ViewSettings, TheZoneFilterThinsHarderUpTheTiltedPlane) {
  Frame flat(0.0), tilted(60.0);
  ASSERT_TRUE(tilted.ok);
  VxFrameZoneFilter(&flat.s, &flat.camera.projection);
  for (int i = 0; i < cFilter::kZones; ++i) {
    // A flat view has the same scale everywhere, so all zones share the plain tolerances of 3 and
    // 8.
    EXPECT_EQ(flat.s.zoneFilter.minTol[i], 3.0f);
    EXPECT_EQ(flat.s.zoneFilter.maxTol[i], 8.0f);
  }
  VxFrameZoneFilter(&tilted.s, &tilted.camera.projection);
  const VxProjection::VxLean* lean = tilted.camera.projection.GetLean();
  // One band is an eighth of the plane between its near edge and its horizon, in whole plane
  // units.
  const vxlong step = (lean->GetPlaneMaxY() - lean->GetPlaneHorizont()) / 8;
  const cFilter& z = tilted.s.zoneFilter;
  EXPECT_EQ(z.zoneStart, float(tilted.s.planeFrame.y2));
  // Stored as a reciprocal, so a distance from zoneStart times zoneScale gives a position counted
  // in bands.
  EXPECT_FLOAT_EQ(z.zoneScale, float(1.0 / double(step)));
  for (int i = 0; i < cFilter::kZones; ++i) {
    DBL_SIZE k;
    // The coefficient is sampled at the edge of the band nearest the viewer, starting with the
    // near edge of the plane frame for band 0.
    lean->GetHorVerCoeffOnPlane(tilted.s.planeFrame.y2 - i * step, &k);
    // Dividing by the vertical coefficient turns a screen tolerance into a plane one: where the
    // plane is squeezed to half its height, 3 becomes 6 and 8 becomes 16.
    EXPECT_FLOAT_EQ(z.minTol[i], float(3.0 / k.cy)) << i;
    EXPECT_FLOAT_EQ(z.maxTol[i], float(8.0 / k.cy)) << i;
    if (i) { EXPECT_GT(z.minTol[i], z.minTol[i - 1]) << "a farther band is thinned harder"; }
  }
}
