// Device text in software: label placement by code and flags, the software
// label, marker symbols and symbol patterns, on the hand-built square font
// ('a' is a square glyph, ascent 192/256 em).
#include <gtest/gtest.h>

#include <memory>

#include "device/record/dev_record.h"
#include "device/record/text_fixture.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/time/tick_clock.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"
#include "support/trace_log.h"

namespace {
constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0;

class DeviceText : public ::testing::Test {
 protected:
  void Open(unsigned w, unsigned h) {
    record = std::make_unique<VxDevRecord>();
    ASSERT_EQ(record->Initialize(nullptr, w, h, 3.0, 0), 1);
    record->SetCoeffFont(2.0 / 3.0);  // 2 pixels per point: size 10 is a 20-pixel font
    record->FillSurface(kWhite);
    text.fontName = u"Square";
  }
  // The extent of the label as the text library measures it at 20 pixels.
  tagSIZE Extent(const vxchar* chars) {
    SetFont(record->GetViewport(), u"Square", 0, 0, 0, 0, 20.0, 0.0, 0);
    tagSIZE size{}, extra{};
    AATextExtentEx(record->GetViewport(), &size, &extra, chars, -1);
    return size;
  }
  uint16_t Pixel(int x, int y) { return GetViewportLine(record->GetViewport(), y)[x]; }
  bool Inked(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (Pixel(x, y) != VxColorToDevice(kWhite)) return true;
    return false;
  }

  vxtest::SquareFontWorkSpace ws;
  std::unique_ptr<VxDevRecord> record;
  VX_TEXT_DRAW_PARAMS text;
};

TEST_F(DeviceText, TheRecordStartsAsItsConstructorSays) {
  const VX_TEXT_DRAW_PARAMS fresh;
  EXPECT_EQ(fresh.kind, 5);
  EXPECT_EQ(fresh.length, -1);
  EXPECT_TRUE(VXString(fresh.fontName) == VXString(u"Tahoma"));
  EXPECT_EQ(fresh.size, 10);
  EXPECT_EQ(fresh.haloColour, 0xFFFFFFFFu);
  EXPECT_EQ(fresh.otherColour, 0xFFFFFFFFu);
  EXPECT_EQ(fresh.placement, -1);
  EXPECT_EQ(fresh.x, 0);
  EXPECT_EQ(fresh.bold, 0);
}

TEST_F(DeviceText, PlacementCodesSetTheAlignmentAnchorAndBounds) {
  Open(200, 100);
  const tagSIZE e = Extent(u"aaa");
  ASSERT_GT(e.cx, 0);
  const int W = int(e.cx), H = int(e.cy), m = 2;
  const tagSIZE object{20, 12};
  const tagPOINT p{100, 50};
  struct Case {
    int placement;
    unsigned flags;
    int offsetX, offsetY;
    unsigned align;
    int anchorX, anchorY;  // the anchor offset expected
    tagRECT bounds;        // around x, y = p + anchor
  };
  auto above = [&](int x, int y) { return tagRECT{x - W / 2 - m, y - H - m, x + W / 2 + m, y + m}; };
  auto left = [&](int x, int y) { return tagRECT{x - W - m, y - H - m, x + m, y + m}; };
  auto right = [&](int x, int y) { return tagRECT{x - m, y - m, x + W + m, y + H + m}; };
  const Case cases[] = {
      {1, 0, 0, 4, 14, 0, 4 + H, above(100, 54 + H)},
      {1, 0, 0, -4, 14, 0, -4 - 12, above(100, 50 - 16)},
      {4, 0, 0, 0, 6, 0, -12, above(100, 38)},
      // A positive x offset and an object 20 wide move
      // the anchor 10 pixels right; the label lies to the left of it.
      {2, 0, 3, 0, 10, 3 + 10, 0, left(113, 50)},
      {2, 0, -3, 0, 10, -3 - 10, 0, left(87, 50)},
      {0, 0, 3, 0, 8, 3 - 10, 0, right(93, 50)},
      {3, 0, -3, 0, 8, -3 + 10, 0, right(107, 50)},
      {-1, 6 | 8, 0, 4, 14, 0, 4 + H, above(100, 54 + H)},
      {-1, 2 | 24, 3, 0, 26, 13, 0, left(113, 50)},
      {-1, 0 | 8, 3, 0, 8, 3 - 10, 0, right(93, 50)},
  };
  for (const Case& c : cases) {
    VX_TEXT_DRAW_PARAMS t = text;
    t.placement = c.placement;
    t.align = c.flags;
    t.offsetX = c.offsetX;
    t.offsetY = c.offsetY;
    t.margin = m;
    record->FillTextParam(&p, nullptr, &t, u"aaa", const_cast<tagSIZE*>(&object));
    const std::string what = "placement " + std::to_string(c.placement) + " flags " + std::to_string(c.flags);
    EXPECT_EQ(t.x, 100) << what;
    EXPECT_EQ(t.align, c.align) << what;
    EXPECT_EQ(t.anchorX, c.anchorX) << what;
    EXPECT_EQ(t.anchorY, c.anchorY) << what;
    EXPECT_EQ(t.bounds.left, c.bounds.left) << what;
    EXPECT_EQ(t.bounds.top, c.bounds.top) << what;
    EXPECT_EQ(t.bounds.right, c.bounds.right) << what;
    EXPECT_EQ(t.bounds.bottom, c.bounds.bottom) << what;
  }
}

TEST_F(DeviceText, FlagsWithoutARowLeaveAnchorAndBoundsAlone) {
  Open(200, 100);
  VX_TEXT_DRAW_PARAMS t = text;
  t.align = 4;
  t.bounds = tagRECT{1, 2, 3, 4};
  const tagPOINT p{10, 10};
  const tagSIZE offset{5, 6};
  tagSIZE object{20, 20};
  record->FillTextParam(&p, &offset, &t, u"aa", &object);
  EXPECT_EQ(t.anchorX, 5);
  EXPECT_EQ(t.anchorY, 6);
  EXPECT_EQ(t.bounds.right, 3);
  EXPECT_EQ(t.align, 4u);
}

TEST_F(DeviceText, TheHaloAllowanceIsKeptForDrawing) {
  Open(200, 100);
  VX_TEXT_DRAW_PARAMS t = text;
  t.halo = 1;
  const tagPOINT p{10, 10};
  record->FillTextParam(&p, nullptr, &t, u"aa", nullptr);
  // 20 pixels high: extra = (trunc(trunc(20 x 0.15) x 0.75), trunc(20 x 0.14) >> 2)
  EXPECT_EQ(t.extraW, 2);
  EXPECT_EQ(t.extraH, 0);
}

TEST_F(DeviceText, ASoftwareLabelIsDrawnAtItsAnchor) {
  Open(120, 60);
  VX_TEXT_DRAW_PARAMS t = text;
  t.placement = 0;  // left, bottom alignment
  t.textColour = kBlack;
  const tagPOINT p{30, 40};
  record->FillTextParam(&p, nullptr, &t, u"a", nullptr);
  record->DrawText(&t, u"a");
  // Bottom alignment puts the label's box above y = 40: the square lies
  // between 20 and 40 pixels down the em, right of x = 30.
  EXPECT_TRUE(Inked(30, 20, 45, 40));
  EXPECT_FALSE(Inked(0, 41, 119, 59));
  EXPECT_FALSE(Inked(0, 0, 29, 59));
  record->FillSurface(kWhite);
  record->DrawText(&t, u"");
  record->DrawText(&t, nullptr);
  EXPECT_FALSE(Inked(0, 0, 119, 59));
}

TEST_F(DeviceText, AMarkerSymbolHasASquareAroundItsPositionAndIsDrawnWithAHalo) {
  Open(120, 60);
  VX_MARKER_DRAW_PARAMS marker;
  marker.fontName = u"Square";
  marker.size = 20;
  marker.offsetX = 4;
  marker.offsetY = -2;
  marker.margin = 3;
  marker.symbol[0] = u'a';
  marker.haloColour = 0x00FF0000;
  marker.textColour = kBlack;
  const tagPOINT p{50, 30};
  record->FillSymbolParam(&p, &marker);
  EXPECT_EQ(marker.x, 50);
  EXPECT_EQ(marker.bounds.left, 54 - 13);
  EXPECT_EQ(marker.bounds.top, 28 - 13);
  EXPECT_EQ(marker.bounds.right, 54 + 13);
  EXPECT_EQ(marker.bounds.bottom, 28 + 13);
  record->DrawSymbol(&marker);
  EXPECT_TRUE(Inked(54, 20, 80, 59));
  EXPECT_FALSE(Inked(0, 0, 50, 59));
}

// A marker is a glyph of the font it names, never another font's letter:
// a font the library lacks or a code without a glyph of its own draws
// nothing, and the first time of each leaves one line in the log.
TEST_F(DeviceText, AMarkerWithoutItsFontOrGlyphIsSkippedWithOneTraceLine) {
  struct Case {
    const char* what;
    const vxchar* font;
    vxchar glyph;
    bool drawn;
  } cases[] = {
      {"the font's own glyph", u"Square", u'a', true},
      {"a font the library lacks", u"VxSymbols", u'a', false},
      {"a code the font has no glyph for", u"Square", u'O', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(120, 60);
    VX_MARKER_DRAW_PARAMS marker;
    marker.fontName = c.font;
    marker.size = 20;
    marker.symbol[0] = c.glyph;
    marker.textColour = kBlack;
    const tagPOINT p{50, 30};
    const std::string log = vxtest::TraceOf([&] {
      for (int frame = 0; frame < 3; ++frame) {
        record->FillSymbolParam(&p, &marker);
        record->DrawSymbol(&marker);
      }
    });
    EXPECT_EQ(Inked(0, 0, 119, 59), c.drawn);
    EXPECT_EQ(vxtest::TagCount(log, "no such glyph in the font library"), c.drawn ? 0u : 1u) << log;
  }
}

TEST_F(DeviceText, APatternFillsOnlyThePolygon) {
  Open(64, 64);
  const tagPOINT triangle[] = {{0, 0}, {63, 0}, {0, 63}};
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.count = 3;
  area.points = triangle;
  VX_PATTERN_POLYGON_DRAW_PARAMS pattern;
  pattern.colour = kBlack;
  pattern.hasStepX = pattern.hasStepY = 1;
  pattern.stepX = pattern.stepY = 8;
  pattern.symbolSize = 6.5;  // an 8-pixel font
  vxwcscpy(pattern.fontName, u"Square");
  pattern.symbol[0] = u'a';
  record->DrawPatternArea(&pattern, &area);
  EXPECT_TRUE(Inked(0, 0, 20, 20));
  EXPECT_FALSE(Inked(40, 40, 63, 63));  // inside the box, outside the triangle
  EXPECT_EQ(record->GetViewport()->useMask, 0);
}

TEST_F(DeviceText, APatternOfTooManyColumnsOrRowsDrawsNothing) {
  struct Case {
    unsigned w, h;
    int stepX, stepY;
    bool drawn;
  };
  const Case cases[] = {{2100, 8, 1, 8, false}, {2100, 8, 2, 8, true}, {8, 1100, 8, 1, false}, {8, 1100, 8, 2, true}};
  for (const Case& c : cases) {
    Open(c.w, c.h);
    const tagPOINT box[] = {{0, 0}, {vxlong(c.w), 0}, {vxlong(c.w), vxlong(c.h)}, {0, vxlong(c.h)}};
    VX_SIMPLE_POLYGON_DRAW_PARAMS area;
    area.count = 4;
    area.points = box;
    VX_PATTERN_POLYGON_DRAW_PARAMS pattern;
    pattern.hasStepX = pattern.hasStepY = 1;
    pattern.stepX = c.stepX;
    pattern.stepY = c.stepY;
    pattern.symbolSize = 6.5;
    vxwcscpy(pattern.fontName, u"Square");
    pattern.symbol[0] = u'a';
    record->DrawPatternArea(&pattern, &area);
    EXPECT_EQ(Inked(0, 0, int(c.w) - 1, int(c.h) - 1), c.drawn) << c.w << "x" << c.h << " steps " << c.stepX << "," << c.stepY;
  }
}

uint32_t g_ticks = 0;

TEST_F(DeviceText, APatternStopsAfterOneHundredMilliseconds) {
  Open(8, 400);
  g_ticks = 0;
  vx_set_tick_source([] { return g_ticks += 60; });  // 60 ms a reading
  const tagPOINT box[] = {{0, 0}, {8, 0}, {8, 400}, {0, 400}};
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.count = 4;
  area.points = box;
  VX_PATTERN_POLYGON_DRAW_PARAMS pattern;
  pattern.hasStepX = pattern.hasStepY = 1;
  pattern.stepX = 8;
  pattern.stepY = 4;
  pattern.symbolSize = 6.5;
  vxwcscpy(pattern.fontName, u"Square");
  pattern.symbol[0] = u'a';
  record->DrawPatternArea(&pattern, &area);
  vx_set_tick_source(nullptr);
  // Read at the start, after row 20 (60 ms) and after row 40 (120 ms): 40 rows.
  EXPECT_TRUE(Inked(0, 140, 7, 160));
  EXPECT_FALSE(Inked(0, 170, 7, 399));
}
}  // namespace
