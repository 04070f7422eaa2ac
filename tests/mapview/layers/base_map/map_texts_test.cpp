// The map texts on the square font ('a' a square glyph): lines exactly as
// long as their text, boxes on the view's edges, shields, suppressed names,
// scale limits, keys of distinct objects, the mask, reuse across frames
// (turns and tilts of exactly 5 degrees, palette, scale, pans up to 1000
// pixels, frames without texts), painting once, and the POI sort orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../attribute_values.h"
#include "device/record/dev_record.h"
#include "device/record/text_fixture.h"
#include "foundation/geometry/mask_map.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/base_map/map_texts.h"
#include "mapview/layers/base_map/monaco_names.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"

namespace {

constexpr int kW = 400, kH = 300, kMargin = 8;

const auto& Int = vxtest::IntAttribute;
VX_ATTRIBUTE Str(uint16_t code, const vxchar* s) {
  VX_ATTRIBUTE a{};
  a.code = code;
  a.value.type = VX_ATTR_TEXT;
  a.value.v.s = s;
  return a;
}

class MapTexts : public ::testing::Test {
 protected:
  MapTexts() {
    EXPECT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
    device.SetCoeffFont(2.0 / 3.0);  // size 10: a 20-pixel font
    const tagPOINT pivot{kW / 2, kH / 2};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    Camera(5000, {43.73, 7.42}, 0, 0);
    settings.windowRight = kW;
    settings.windowBottom = kH;
    settings.detailLevel = VX_DRAW_FULL;
    settings.effectiveScale = 5000;
    settings.textMargin = kMargin;
    settings.textBackgroundColour = 0x00FFFFFF;
    settings.drawnMapFrame = cFrame(-2147483647, -2147483647, 2147483647, 2147483647);
    set.device = &device;
    set.settings = &settings;
    set.projection = &projection;
    set.mask = &mask;
    NewFrame();
  }
  void Camera(unsigned scale, GEO_POINT centre, double rotation, double pitch) {
    projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
    projection.ApplyParams();
  }
  void NewFrame() {
    cFrame f(0, 0, kW, kH);
    mask.setMapFrame(&f);
  }
  // The text's extent as the text library measures it at 20 pixels.
  tagSIZE Extent(const vxchar* chars) {
    SetFont(device.GetViewport(), u"Square", 0, 0, 0, 0, 20.0, 0.0, 0);
    tagSIZE size{}, extra{};
    AATextExtentEx(device.GetViewport(), &size, &extra, chars, -1);
    return size;
  }
  int Width(const vxchar* chars) { return int(Extent(chars).cx); }
  std::vector<VX_ATTRIBUTE> Named(const vxchar* text) {
    return {Str(VX_TEXT_ATTR_TEXT, text), Str(VX_TEXT_ATTR_FONT, u"Square")};
  }
  bool Point(const vxchar* text, tagPOINT at, uint64_t key, std::vector<VX_ATTRIBUTE> extra = {}) {
    std::vector<VX_ATTRIBUTE> attrs = Named(text);
    attrs.insert(attrs.end(), extra.begin(), extra.end());
    const size_t before = texts.Records().size();
    texts.PlaceText(set, &at, nullptr, 0, attrs.data(), unsigned(attrs.size()), key);
    return texts.Records().size() > before;
  }
  bool Line(const vxchar* text, tagPOINT at, unsigned length, uint64_t key) {
    std::vector<VX_ATTRIBUTE> attrs = Named(text);
    cDirectTool dir;
    dir.setDir(0, 100);
    dir.setDirFix(0, 100);
    const size_t before = texts.Records().size();
    texts.PlaceText(set, &at, &dir, length, attrs.data(), unsigned(attrs.size()), key);
    return texts.Records().size() > before;
  }

  vxtest::SquareFontWorkSpace fonts;
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  cMaskMap mask{3};
  VX_VIEW_OBJ_SET set;
  VxTextsDraw texts{nullptr};
};

TEST_F(MapTexts, ALineTextAsLongAsItsLineIsPlacedOnePixelLongerDropped) {
  const int box = Width(u"aaa") + 2 * kMargin;
  ASSERT_GT(box, 2 * kMargin);
  EXPECT_FALSE(Line(u"aaa", {200, 150}, unsigned(box - 1), 1));
  EXPECT_TRUE(Line(u"aaa", {200, 150}, unsigned(box), 2));
}

TEST_F(MapTexts, ABoxOnTheViewsEdgeIsPlacedOnePixelOutsideDropped) {
  // Bottom-aligned point texts span [x - m, x + W + m] across and stand
  // on their anchor: [y - H - m, y + m].
  const int w = Width(u"aa"), h = int(Extent(u"aa").cy);
  struct Case {
    tagPOINT at;
    bool placed;
  } cases[] = {{{kMargin, 100}, true}, {{kMargin - 1, 100}, false}, {{kW - w - kMargin, 200}, true},
               {{kW - w - kMargin + 1, 200}, false}, {{200, h + kMargin}, true}, {{200, h + kMargin - 1}, false},
               {{300, kH - kMargin}, true}, {{300, kH - kMargin + 1}, false}};
  uint64_t key = 0;
  for (const Case& c : cases) {
    NewFrame();
    EXPECT_EQ(Point(u"aa", c.at, ++key), c.placed) << c.at.x << ',' << c.at.y;
  }
}

TEST_F(MapTexts, ShieldsTakeTheirColourAndLabel) {
  struct Case {
    const vxchar* text;
    std::u16string label;
    uint32_t colour;  // 0x00BBGGRR
  } cases[] = {{u"~rFF8000", u"rFF8000", 0x000080FF}, {u"~r00FF40~aa", u"aa", 0x0040FF00},
               {u"~r102030~", u"", 0x00302010}};
  const int x = 60, m = kMargin;
  int y = 40;
  for (const Case& c : cases) {
    ASSERT_TRUE(Point(c.text, {x, y}, uint64_t(y))) << std::string(c.label.begin(), c.label.end());
    const VX_MAP_TEXT_RECORD& r = texts.Records().back();
    EXPECT_EQ(std::u16string(texts.Text(r)), c.label);
    EXPECT_EQ(r.shapes[0].kind, 7);
    EXPECT_EQ(r.shapes[1].kind, 0);
    EXPECT_EQ(r.shapes[0].colour1, c.colour);
    EXPECT_EQ(r.params.haloColour, 0xFFFFFFFFu);
    // Left- and bottom-aligned: the label of W x H stands on its anchor,
    // [x - m, y - H - m] to [x + W + m, y + m]; the plate, anchored there
    // too, spans [0, W + 2 (H / 2)] x [-H, 0].
    const tagSIZE e = Extent(c.label.c_str());
    const int w = int(e.cx), h = int(e.cy);
    const tagRECT& b = r.params.bounds;
    EXPECT_EQ(std::vector<vxlong>({b.left, b.top, b.right, b.bottom}),
              std::vector<vxlong>({x - m, y - h - m, x + w + m, y + m}));
    const VX_RECTANGLE_DRAW_PARAMS& s = r.shapes[0];
    EXPECT_EQ(std::vector<vxlong>({s.x, s.y, s.rect.left, s.rect.top, s.rect.right, s.rect.bottom}),
              std::vector<vxlong>({x, y, 0, -h, w + 2 * (h / 2), 0}));
    y += 60;
  }
}

TEST_F(MapTexts, AShieldsPlateIsKeptFreeOfLaterTextsAsItsLabelIs) {
  // The plate of a left-aligned shield runs its label's height past the
  // label's end: a text starting two pixels inside the plate, more than a
  // mask cell past the label's box, is dropped; one a cell past the plate
  // is placed; without a plate the first stands as well.
  texts.Start(set);
  const tagSIZE e = Extent(u"aa");
  const vxlong plateRight = 40 + e.cx + 2 * (e.cy / 2);
  ASSERT_GT(plateRight - 2 - (40 + e.cx + kMargin), 8);
  ASSERT_TRUE(Point(u"~r102030~aa", {40, 100}, 1));
  EXPECT_FALSE(Point(u"aa", {plateRight - 2 + kMargin, 100}, 2));
  EXPECT_TRUE(Point(u"aa", {plateRight + 9 + kMargin, 100}, 3));
  NewFrame();
  ASSERT_TRUE(Point(u"aa", {40, 200}, 4));
  EXPECT_TRUE(Point(u"aa", {plateRight - 2 + kMargin, 200}, 5));
  // Kept into the next frame, the plate is marked again before new texts.
  NewFrame();
  texts.Start(set);
  ASSERT_EQ(texts.Records().size(), 4u);
  tagPOINT inPlate{plateRight - 2, 100 - 4};
  EXPECT_EQ(mask.isMasked(&inPlate), 1);
}

TEST_F(MapTexts, AKeptShieldWithAnAngleHoldsItsPlateAsWhenPlaced) {
  // An object's angle turns no shield's plate: the shield is placed
  // upright with its plate, and kept into the next frame it is marked so
  // again, before any new text (a text two pixels inside the plate, more
  // than a cell past the label, is dropped).
  const tagSIZE e = Extent(u"aa");
  const vxlong plateRight = 40 + e.cx + 2 * (e.cy / 2);
  for (int tenths : {0, 300, -450}) {
    texts.Reset();
    NewFrame();
    texts.Start(set);
    ASSERT_TRUE(Point(u"~r102030~aa", {40, 100}, 1, {Int(VX_TEXT_ATTR_ANGLE, tenths)})) << tenths;
    EXPECT_FALSE(Point(u"aa", {plateRight - 2 + kMargin, 100}, 2)) << tenths;
    texts.Draw(set);
    NewFrame();
    texts.Start(set);
    ASSERT_EQ(texts.Records().size(), 1u) << tenths;
    EXPECT_FALSE(Point(u"aa", {plateRight - 2 + kMargin, 100}, 3)) << tenths;
    EXPECT_TRUE(Point(u"aa", {plateRight + 9 + kMargin, 100}, 4)) << tenths;
  }
}

TEST_F(MapTexts, EveryAlignmentsBoxHoldsTheInkTheDeviceDraws) {
  // A W x H text at (x, y): left-aligned it spans [x, x + W], right-aligned
  // [x - W, x], centred [x - W / 2, x + W / 2]; top-aligned [y, y + H],
  // bottom-aligned [y - H, y]; its box takes the margin on every side. A
  // text with no flags (left-aligned, no vertical placement) stands on its
  // anchor.
  const tagSIZE e = Extent(u"aaa");
  const int w = int(e.cx), h = int(e.cy), m = kMargin, x = 200, y = 150;
  struct Case {
    int horizontal, vertical;  // attribute values, 0: none
    int left, top;             // the ink's corner
  } cases[] = {{0, 0, x, y - h},         {1, 3, x, y - h},     {1, 0, x, y - h},     {2, 0, x - w, y},
               {2, 3, x - w, y - h},     {5, 0, x - w / 2, y}, {5, 3, x - w / 2, y - h}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.horizontal << ' ' << c.vertical);
    texts.Reset();
    NewFrame();
    texts.Start(set);
    std::vector<VX_ATTRIBUTE> align;
    if (c.horizontal) align.push_back(Int(VX_TEXT_ATTR_HORIZONTAL, c.horizontal));
    if (c.vertical) align.push_back(Int(VX_TEXT_ATTR_VERTICAL, c.vertical));
    ASSERT_TRUE(Point(u"aaa", {x, y}, 1, align));
    const tagRECT& b = texts.Records().back().params.bounds;
    EXPECT_EQ(std::vector<vxlong>({b.left, b.top, b.right, b.bottom}),
              std::vector<vxlong>({c.left - m, c.top - m, c.left + w + m, c.top + h + m}));
    // The device draws the ink there.
    device.FillSurface(0x00FFFFFF);
    texts.Draw(set);
    const uint16_t paper = GetViewportLine(device.GetViewport(), 0)[0];
    int inside = 0, outside = 0;
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        if (GetViewportLine(device.GetViewport(), py)[px] == paper) continue;
        const bool in = px >= c.left && px < c.left + w && py >= c.top && py < c.top + h;
        (in ? inside : outside) += 1;
      }
    EXPECT_GT(inside, w * h / 4);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(MapTexts, SuppressedPrefixesAndScaleLimits) {
  texts.SetSuppressedNames(u"aab", u"ba");
  EXPECT_FALSE(Point(u"aabaa", {50, 50}, 1));
  EXPECT_FALSE(Point(u"baa", {50, 100}, 2));
  EXPECT_TRUE(Point(u"Aab", {50, 150}, 3));  // letter case counts
  EXPECT_TRUE(Point(u"aa", {50, 200}, 4));
  struct Case {
    uint16_t code;
    int32_t limit;
    bool shown;
  } cases[] = {{VX_TEXT_ATTR_SCALE_MIN, 5000, false}, {VX_TEXT_ATTR_SCALE_MIN, 4999, true},
               {VX_TEXT_ATTR_SCALE_MAX, 4999, false}, {VX_TEXT_ATTR_SCALE_MAX, 5000, true}};
  int x = 150;
  for (const Case& c : cases) {
    EXPECT_EQ(Point(u"a", {x, 100}, uint64_t(x), {Int(c.code, c.limit)}), c.shown) << c.code << ' ' << c.limit;
    x += 50;
  }
}

TEST_F(MapTexts, AnglesThatAreNoNumberAndSegmentsOfNoLengthLeaveTextsLevel) {
  VX_ATTRIBUTE nan = Int(VX_TEXT_ATTR_ANGLE, 0);
  nan.value.type = VX_ATTR_REAL;
  nan.value.v.d = std::nan("");
  ASSERT_TRUE(Point(u"aa", {100, 100}, 1, {nan}));
  EXPECT_EQ(texts.Records().back().params.angle, 0.0);
  std::vector<VX_ATTRIBUTE> attrs = Named(u"aa");
  const tagPOINT still[] = {{200, 200}, {200, 200}, {200, 200}};
  texts.PlaceLineText(set, still, 3, attrs.data(), unsigned(attrs.size()), 2);
  tagPOINT at{250, 150};
  cDirectTool none;
  none.setDir(0, 0);
  texts.PlaceText(set, &at, &none, 400, attrs.data(), unsigned(attrs.size()), 3);
  ASSERT_EQ(texts.Records().size(), 2u);
  EXPECT_EQ(texts.Records().back().params.angle, 0.0);
}

TEST_F(MapTexts, LineTextsSitHalfwayAndRunLeftToRight) {
  std::vector<VX_ATTRIBUTE> attrs = Named(u"aa");
  // Drawn right to left: the text still reads left to right, level.
  const tagPOINT line[] = {{300, 100}, {200, 100}, {100, 100}};
  texts.PlaceLineText(set, line, 3, attrs.data(), unsigned(attrs.size()), 1);
  ASSERT_EQ(texts.Records().size(), 1u);
  EXPECT_EQ(texts.Records()[0].params.x, 200);
  EXPECT_EQ(texts.Records()[0].params.angle, 0.0);
  settings.horizontalTexts = 1;
  const tagPOINT slope[] = {{100, 280}, {300, 180}};
  texts.PlaceLineText(set, slope, 2, attrs.data(), unsigned(attrs.size()), 2);
  ASSERT_EQ(texts.Records().size(), 2u);
  EXPECT_EQ(texts.Records()[1].params.angle, 0.0);
  settings.horizontalTexts = 0;
  const tagPOINT slope2[] = {{100, 60}, {300, 20}};
  texts.PlaceLineText(set, slope2, 2, attrs.data(), unsigned(attrs.size()), 3);
  ASSERT_EQ(texts.Records().size(), 3u);
  EXPECT_NE(texts.Records()[2].params.angle, 0.0);
}

TEST_F(MapTexts, DistinctObjectsNeverShareAKey) {
  // Object 5 of cell 0 and object 2 of cell 1 of one map: both products are 6.
  EXPECT_NE(VxMapTextKey(0, 0, 5), VxMapTextKey(0, 1, 2));
  EXPECT_NE(VxMapTextKey(1, 0, 7), VxMapTextKey(0, 1, 7));
  EXPECT_NE(VxMapTextKey(0, 70000, 1), VxMapTextKey(0, 4464, 1));  // products past 32 bits
  EXPECT_TRUE(Point(u"a", {50, 50}, VxMapTextKey(0, 0, 5)));
  EXPECT_TRUE(Point(u"a", {150, 50}, VxMapTextKey(0, 1, 2)));
  // The same object offered again is placed once.
  EXPECT_FALSE(Point(u"a", {250, 50}, VxMapTextKey(0, 1, 2)));
  EXPECT_EQ(texts.Records().size(), 2u);
}

TEST_F(MapTexts, TheMaskKeepsTextsApart) {
  EXPECT_TRUE(Point(u"aaa", {100, 100}, 1));
  EXPECT_FALSE(Point(u"aaa", {110, 104}, 2));  // its box shares cells with the first
  EXPECT_FALSE(Point(u"a", {100, 100}, 3));    // an anchor under a placed box
  EXPECT_TRUE(Point(u"aaa", {100, 200}, 4));
  EXPECT_TRUE(Line(u"aaa", {250, 100}, 400, 5));
  EXPECT_FALSE(Line(u"aaa", {252, 102}, 400, 6));
}

TEST_F(MapTexts, KeptTextsFollowSmallCameraChangesAndGoWithLargeOnes) {
  struct Case {
    const char* what;
    unsigned scale;
    double dLon, rotation, pitch;
    VX_PALETTE_TYPE palette;
    VX_DRAW_DETAILES level;
    bool kept;
  } cases[] = {
      {"same camera", 5000, 0, 0, 0, VX_PALETTE_DAY, VX_DRAW_FULL, true},
      {"turned by 5", 5000, 0, 5.0, 0, VX_PALETTE_DAY, VX_DRAW_FULL, true},
      {"tilted by 5", 5000, 0, 0, 5.0, VX_PALETTE_DAY, VX_DRAW_FULL, true},
      {"turned by more than 5", 5000, 0, 5.001, 0, VX_PALETTE_DAY, VX_DRAW_FULL, false},
      {"tilted by more than 5", 5000, 0, 0, 5.001, VX_PALETTE_DAY, VX_DRAW_FULL, false},
      {"other scale", 4000, 0, 0, 0, VX_PALETTE_DAY, VX_DRAW_FULL, false},
      {"night", 5000, 0, 0, 0, VX_PALETTE_NIGHT, VX_DRAW_FULL, false},
      {"level 2", 5000, 0, 0, 0, VX_PALETTE_DAY, VX_DRAW_FAST_3D, true},
      {"level 1", 5000, 0, 0, 0, VX_PALETTE_DAY, VX_DRAW_FAST, false},
  };
  for (const Case& c : cases) {
    texts.Reset();
    NewFrame();
    Camera(5000, {43.73, 7.42}, 0, 0);
    settings.paletteType = VX_PALETTE_DAY;
    settings.detailLevel = VX_DRAW_FULL;
    texts.Start(set);
    ASSERT_TRUE(Point(u"aa", {200, 150}, 1)) << c.what;
    texts.Draw(set);
    Camera(c.scale, {43.73, 7.42 + c.dLon}, c.rotation, c.pitch);
    settings.paletteType = c.palette;
    settings.detailLevel = c.level;
    NewFrame();
    texts.Start(set);
    EXPECT_EQ(texts.Records().size(), c.kept ? 1u : 0u) << c.what;
  }
  // A frame without texts, then one at level 2: none of the old ones.
  settings.detailLevel = VX_DRAW_FULL;
  texts.Start(set);
  EXPECT_TRUE(texts.Records().empty());
}

TEST_F(MapTexts, SmallPansKeepLabelsOnTheirAnchorsUntilTheWholeWayPasses1000Pixels) {
  settings.paletteType = VX_PALETTE_DAY;
  texts.Start(set);
  const tagPOINT at{200, 150};
  ASSERT_TRUE(Point(u"aa", at, 1));
  tagPOINT geo{0, 0};
  ASSERT_TRUE(projection.ScreenToGeo3D(&at, &geo));
  texts.Draw(set);
  // Pans of 100 metres east at a time: 3 px/mm at 1:5000 is 0.6 px a metre.
  const double perPan = 100 / (111320.0 * std::cos(43.73 * M_PI / 180));
  const double pixelsPerPan = projection.MetersToScreen(100);
  int kept = 0;
  for (int pan = 1; pan <= 30; ++pan) {
    Camera(5000, {43.73, 7.42 + pan * perPan}, 0, 0);
    NewFrame();
    texts.Start(set);
    if (texts.Records().empty()) break;
    ++kept;
    tagPOINT expected{0, 0};
    ASSERT_TRUE(projection.GeoToScreen3D(&geo, &expected));
    EXPECT_EQ(texts.Records()[0].params.x, expected.x) << pan;
    EXPECT_EQ(texts.Records()[0].params.y, expected.y) << pan;
    // And the mask holds the moved box before any new text.
    tagPOINT inside{expected.x + 1, expected.y + 1};
    EXPECT_EQ(mask.isMasked(&inside), expected.x >= 0 && expected.x < kW - 1 ? 1 : 0) << pan;
    texts.Draw(set);
  }
  EXPECT_EQ(kept, int(1000 / pixelsPerPan)) << pixelsPerPan;
}

TEST_F(MapTexts, TextsArePaintedOnceAFrameAndNoneAreAddedAfter) {
  texts.Start(set);
  ASSERT_TRUE(Point(u"aaa", {100, 100}, 1));
  device.FillSurface(0x00FFFFFF);
  texts.Draw(set);
  uint16_t* row = GetViewportLine(device.GetViewport(), 0);
  const std::vector<uint16_t> once(row, row + size_t(kW) * kH);
  texts.Draw(set);
  EXPECT_TRUE(std::equal(once.begin(), once.end(), row));
  EXPECT_NE(std::count(once.begin(), once.end(), once[0]), long(once.size()));
  EXPECT_FALSE(Point(u"aaa", {100, 200}, 2));
  EXPECT_TRUE(texts.IsDrawn());
}

// The cells of an 8-pixel grid over w x h that a turned box touches: the
// rows that hold a point of it (row r holds y from 8r up to 8r + 8), and
// in each, clipping the box to the row's band [8r, 8r + 8], the columns
// from its least x rounded down to its greatest rounded up (one pixel at
// least), cut to the grid.
std::set<std::pair<int, int>> TouchedCells(const std::vector<DBL_POINT>& quad, int w, int h) {
  std::set<std::pair<int, int>> cells;
  double top = 1e300;
  for (const DBL_POINT& p : quad) top = std::min(top, p.y);
  for (int row = 0; row * 8 < h; ++row) {
    if (top >= row * 8 + 8) continue;
    std::vector<DBL_POINT> poly = quad;
    for (int side = 0; side < 2 && !poly.empty(); ++side) {
      const double limit = row * 8.0 + (side ? 8.0 : 0.0);
      auto in = [&](const DBL_POINT& p) { return side ? p.y <= limit : p.y >= limit; };
      std::vector<DBL_POINT> out;
      for (size_t i = 0; i < poly.size(); ++i) {
        const DBL_POINT &p = poly[i], &r = poly[(i + 1) % poly.size()];
        if (in(p)) out.push_back(p);
        if (in(p) != in(r)) out.push_back({p.x + (r.x - p.x) * (limit - p.y) / (r.y - p.y), limit});
      }
      poly = out;
    }
    if (poly.empty()) continue;
    double lo = 1e300, hi = -1e300;
    for (const DBL_POINT& p : poly) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    const int x1 = std::max(0, int(std::floor(lo))), x2 = std::min(w, std::max(int(std::ceil(hi)), int(std::floor(lo)) + 1));
    if (x1 >= x2) continue;
    for (int col = x1 >> 3; col <= x2 >> 3; ++col) cells.emplace(col, row);
  }
  return cells;
}

// The taken cells, read straight from the grid's bytes.
std::set<std::pair<int, int>> Marked(const cMaskMap& mask) {
  std::set<std::pair<int, int>> cells;
  const unsigned char* bytes = mask.bits.getAll(nullptr);
  for (unsigned row = 0; bytes && row < mask.rows; ++row)
    for (unsigned col = 0; col < mask.columns; ++col)
      if (bytes[(col >> 3) + mask.stride * row] & (1u << (col & 7))) cells.emplace(int(col), int(row));
  return cells;
}

TEST(TurnedBoxCells, EveryCellATurnedBoxTouchesAndNoOther) {
  constexpr int w = 200, h = 120;
  std::mt19937 random(55);
  std::uniform_int_distribution<int> coord(-40, 240), size(0, 90), turn(-100, 100);
  for (int n = 0; n < 3000; ++n) {
    const int x = coord(random), y = coord(random) / 2;
    const tagRECT box{x, y, x + size(random), y + size(random) / 3};
    const tagPOINT origin{coord(random), coord(random) / 2};
    cDirectTool dir;
    const int dx = n % 7 == 0 ? 0 : turn(random), dy = n % 5 == 0 ? 0 : turn(random);
    dir.setDir(dx, dy == 0 && dx == 0 ? 1 : dy);
    // The corners turned back about the origin: (x cos + y sin, y cos - x sin).
    const vxtest::Quad quad = vxtest::TurnedQuad(box, origin, &dir);
    const std::set<std::pair<int, int>> expected = TouchedCells({quad.p, quad.p + 4}, w, h);
    cMaskMap mask(3);
    cFrame frame(0, 0, w, h);
    mask.setMapFrame(&frame);
    VxTurnedBoxCells(&mask, box, origin, dir, true, nullptr);
    ASSERT_EQ(Marked(mask), expected) << n << ": box " << box.left << "," << box.top << " " << box.right << ","
                                << box.bottom << " about " << origin.x << "," << origin.y << " by " << dx << ":" << dy;
    // Tested, the box meets one taken cell exactly when it would mark it.
    const std::pair<int, int> probe{(n * 7) % 25, (n * 3) % 15};
    mask.clean();
    cFrame one(probe.first * 8 + 1, probe.second * 8 + 1, probe.first * 8 + 2, probe.second * 8 + 2);
    mask.setMask(&one);
    bool hit = false;
    VxTurnedBoxCells(&mask, box, origin, dir, false, &hit);
    EXPECT_EQ(hit, expected.count(probe) == 1) << n;
    // Taken, it is placed and marked only where no cell is taken.
    const bool free = expected.count(probe) == 0;
    EXPECT_EQ(VxTakeTurnedBox(&mask, box, origin, dir), free) << n;
    std::set<std::pair<int, int>> after = free ? expected : std::set<std::pair<int, int>>{};
    after.insert(probe);
    EXPECT_EQ(Marked(mask), after) << n;
  }
}

TEST(TurnedBoxCells, ABoxOfMoreRowsThanAreKeptIsTakenWhole) {
  // A street name turned to stand up the screen, 700 pixels: 88 rows.
  constexpr int w = 200, h = 800;
  cMaskMap mask(3);
  cFrame frame(0, 0, w, h);
  mask.setMapFrame(&frame);
  const tagRECT box{-250, 400, 450, 412};
  const tagPOINT origin{100, 406};
  cDirectTool dir;
  dir.setDir(100, 0);  // a street running straight up the screen
  ASSERT_NEAR(std::fabs(dir.sine), 1.0, 1e-6);
  const vxtest::Quad quad = vxtest::TurnedQuad(box, origin, &dir);
  const std::set<std::pair<int, int>> expected = TouchedCells({quad.p, quad.p + 4}, w, h);
  std::set<int> rows;
  for (const auto& c : expected) rows.insert(c.second);
  ASSERT_GT(rows.size(), 80u);
  EXPECT_TRUE(VxTakeTurnedBox(&mask, box, origin, dir));
  EXPECT_EQ(Marked(mask), expected);
  EXPECT_FALSE(VxTakeTurnedBox(&mask, box, origin, dir));
}

TEST(PoiSortOrders, PriorityThenBonusThenIdentityAndDepthAndCodes) {
  auto item = [](uint32_t scale, uint32_t bonus, uint64_t id, double depth) {
    VX_POI_DRAW_ITEM i;
    i.maxScale = scale;
    i.kindBonus = bonus;
    i.objectId = id;
    i.depth = depth;
    return i;
  };
  struct Case {
    VX_POI_DRAW_ITEM a, b;
    int prior, z;
  } cases[] = {
      {item(20000, 0, 1, 5), item(10000, 20, 9, 3), -1, 1},
      {item(10000, 10, 1, 3), item(10000, 20, 1, 3), 1, 0},
      {item(10000, 20, 0x100000000ull, 1), item(10000, 20, 0xFFFFFFFFull, 2), -1, -1},  // high word first
      {item(10000, 20, 7, 2), item(10000, 20, 7, 2), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CmpPoiDrawPrior(&c.a, &c.b), c.prior);
    EXPECT_EQ(CmpPoiDrawPrior(&c.b, &c.a), -c.prior);
    EXPECT_EQ(CmpPoiDrawZ(&c.a, &c.b), c.z);
  }
  uint16_t codes[] = {3, 900, 12, 900, 0};
  std::qsort(codes, 5, sizeof(uint16_t), CmpCodes);
  EXPECT_EQ(std::vector<uint16_t>(codes, codes + 5), (std::vector<uint16_t>{900, 900, 12, 3, 0}));
}

}  // namespace
