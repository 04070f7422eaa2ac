// The polygon fill: the general and the fast engine, coverage, levels,
// the mask, and the faults at the viewport's edges.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/frame_picture.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/viewport/viewport.h"

namespace {

// Draws small polygons into a cleared 16-bit viewport and compares single pixels with the colour
// the fill rules give. The point lists hold quarter pixels, so x = 10 is stored as 40; the fast
// engine rewrites them to whole pixels, and tests read polyX afterwards to tell which engine ran.
// A test calls Make first, then adds contours, then fills; contours pile up until ResetPolygon.
// The crossing lists and the coverage row live in the viewport and serve one fill after another,
// so several tests check that they end up empty.
constexpr uint16_t kBack = 0x0421;  // (1, 1, 1): blends are visible against it
constexpr uint32_t kRed = 0x000000FF;
constexpr uint16_t kRedDev = 0x7C00;

struct Fill : ::testing::Test {
  VIEWPORT* vp = nullptr;
  void Make(int w, int h) {
    vp = CreateViewport(nullptr, w, h);
    FillViewport(vp, VxDeviceToColor(kBack));
  }
  ~Fill() override {
    vxtest::KeepFrameOnFailure(vp);
    DeleteViewport(vp);
  }
  uint16_t At(int x, int y) const { return vp->pixels[y * vp->rowStride + x]; }
  void Add(std::initializer_list<tagPOINT> pts) {
    std::vector<tagPOINT> v(pts);
    AddToPolygon(vp, v.data(), int(v.size()));
    CloseContour(vp);
  }
  // The expected mix comes from the engine's own blend function, so a mismatch points to the alpha
  // that was used, not to rounding.
  uint16_t Blend(unsigned alpha) const { return internal_alphaBlendValue(kBack, kRedDev, alpha); }
  bool ListsEmpty() const {
    for (int i = 0; i < vp->scanlineCount; ++i)
      if (vp->scanlines[i].count) return false;
    for (int x = 0; x < vp->width; ++x)
      if (vp->coverageRow[x]) return false;
    return true;
  }
};

TEST_F(Fill, SquareRowsOneToFiveByBothEngines) {
  Make(16, 8);
  EnableAntialiasing(vp, false);
  Add({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
  // The general engine runs first because it leaves the quarter pixels as they are. After the fast
  // engine the list holds 10 where it held 40, and read as quarter pixels that would be 2.5.
  NotAAFillPolygon(vp, kRed, 0);  // general engine
  std::vector<uint16_t> general(vp->pixels, vp->pixels + 16 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(At(x, y), (y >= 1 && y <= 5 && x <= 10) ? kRedDev : kBack) << x << "," << y;
  FillViewport(vp, VxDeviceToColor(kBack));
  FillPolygon(vp, kRed, 0);  // fast engine: the polygon now holds whole pixels
  EXPECT_EQ(vp->polyX[1], 10);
  EXPECT_EQ(std::vector<uint16_t>(vp->pixels, vp->pixels + 16 * 8), general);
}

TEST_F(Fill, AntiAliasedSquareCoverage) {
  Make(16, 8);
  Add({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
  FillPolygon(vp, kRed, 0);
  for (int x = 0; x < 16; ++x) {
    // Coverage counts 16 units to a pixel, four sub-rows of four quarters, and alpha is units *
    // 16. The topmost sub-row is left out, so row 0 keeps three of its four, 12 units or 192, and
    // row 5 gets the one that remains, 4 units or 64.
    for (int y = 0; y < 8; ++y) {
      uint16_t want = kBack;
      if (x < 10 && y == 0) want = Blend(192);
      if (x < 10 && y >= 1 && y <= 4) want = kRedDev;
      if (x < 10 && y == 5) want = Blend(64);
      EXPECT_EQ(At(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(vp->polyX[1], 40);  // the anti-aliased fill keeps quarter pixels
  EXPECT_TRUE(ListsEmpty());
}

// The fill reaches the end of the last column and row: no seam.
TEST_F(Fill, AntiAliasedShapeAcrossTheEdgesCoversTheWholeViewport) {
  Make(16, 8);
  Add({{-2, -2}, {20, -2}, {20, 10}, {-2, 10}});
  FillPolygon(vp, kRed, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(x, y), kRedDev) << x << "," << y;
}

// The same with an output rectangle inside the viewport: its last column
// and row are covered, nothing beyond.
TEST_F(Fill, AntiAliasedFillStopsAtTheOutputRectangle) {
  Make(16, 8);
  SetViewportOutRect(vp, tagRECT{2, 1, 12, 6});
  Add({{-2, -2}, {20, -2}, {20, 10}, {-2, 10}});
  FillPolygon(vp, kRed, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(At(x, y), (x >= 2 && x < 12 && y >= 1 && y < 6) ? kRedDev : kBack) << x << "," << y;
}

// Chain points on one row beyond the right edge: every span is clipped.
TEST_F(Fill, FastEngineClipsTheSpansOfSameRowPoints) {
  Make(16, 8);
  EnableAntialiasing(vp, false);
  Add({{0, 0}, {4, 0}, {4, 3}, {40, 3}, {40, 6}, {0, 6}});
  // The result serves as a yes or no: 1 for a shape the fast engine can walk, 0 for one that turns
  // back in y or for a null viewport.
  ASSERT_EQ(internal_PolygonVertexNumber(vp, 1), 1);
  NotAAFillPolygon(vp, kRed, 0);
  std::vector<uint16_t> general(vp->pixels, vp->pixels + vp->width * (vp->height + 1));
  FillViewport(vp, VxDeviceToColor(kBack));
  FillPolygon(vp, kRed, 0);
  EXPECT_EQ(vp->polyX[3], 40);  // took the fast engine
  EXPECT_EQ(std::vector<uint16_t>(vp->pixels, vp->pixels + vp->width * (vp->height + 1)), general);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(At(x, 4), kRedDev);
  EXPECT_EQ(At(4, 3), kRedDev);
  EXPECT_EQ(At(5, 2), kBack);
}

TEST_F(Fill, AClosePointFirstAndAFlatRunDrawNothingAndEnd) {
  Make(16, 8);
  EnableAntialiasing(vp, false);
  AddToPolygon(vp, 3, 3, VX_POLY_EDGE);  // no contour start before it
  AddToPolygon(vp, 8, 6, VX_POLY_EDGE);
  AddToPolygon(vp, 1, 6, VX_POLY_EDGE);
  AddToPolygon(vp, 3, 3, VX_POLY_EDGE);
  NotAAFillPolygon(vp, kRed, 0);
  AAFillPolygon(vp, kRed, 0);
  EXPECT_TRUE(ListsEmpty());
  ResetPolygon(vp);
  FillViewport(vp, VxDeviceToColor(kBack));
  // Every point lands on row 0 once shifted to whole pixels.
  DBL_POINT flat[] = {{0, 0}, {3, 0.25}, {6, 0.5}, {9, 0.25}, {12, 0.5}};
  // In quarter pixels the y values are 0, 1 and 2, and a shift by two turns them all into 0, so no
  // whole row is left to fill.
  AddToPolygon(vp, flat, 5);
  CloseContour(vp);
  FillPolygon(vp, kRed, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(x, y), kBack);
}

TEST_F(Fill, HoleAndDisjointContours) {
  Make(32, 16);
  EnableAntialiasing(vp, false);
  Add({{0, 0}, {12, 0}, {12, 12}, {0, 12}});
  // The inner square runs the same way round as the outer one, so direction does not make the
  // hole; pairing the crossings does. Row 6 meets x = 0, 4, 8 and 12, which gives the spans 0 to 4
  // and 8 to 12.
  Add({{4, 4}, {8, 4}, {8, 8}, {4, 8}});
  FillPolygon(vp, kRed, 0);
  EXPECT_EQ(At(2, 6), kRedDev);
  EXPECT_EQ(At(6, 6), kBack);
  EXPECT_EQ(At(10, 6), kRedDev);
  ResetPolygon(vp);
  FillViewport(vp, VxDeviceToColor(kBack));
  Add({{0, 0}, {4, 0}, {4, 4}});
  Add({{20, 8}, {28, 8}, {28, 12}});
  FillPolygon(vp, kRed, 0);
  EXPECT_EQ(vp->polyX[1], 16);  // two contours: not the fast engine
  EXPECT_EQ(At(3, 2), kRedDev);
  EXPECT_EQ(At(27, 10), kRedDev);
  EXPECT_EQ(At(12, 6), kBack);  // nothing joins the two
  EXPECT_EQ(At(16, 2), kBack);
}

TEST_F(Fill, OneRowPolygonDrawsNothing) {
  Make(16, 8);
  Add({{1, 3}, {9, 3}, {5, 3}});
  FillPolygon(vp, kRed, 0);
  EnableAntialiasing(vp, false);
  NotAAFillPolygon(vp, kRed, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(x, y), kBack);
}

TEST_F(Fill, SpanInsideOnePixelGivesItsUnits) {
  Make(16, 8);
  vp->scanlines[5].count = 0;
  internal_growScanline(&vp->scanlines[5], 2);
  vp->scanlines[5].x[0] = 9;   // pixel 2, quarter 1
  vp->scanlines[5].x[1] = 10;  // pixel 2, quarter 2
  // The limits start inverted so that the first span sets both. They come back in pixels, 9 >> 2 =
  // 2, though the crossings and the bounds 0 to 63 are quarters.
  int lo = 1 << 30, hi = -1;
  internal_collectScanLine(vp, 5, 0, 63, &lo, &hi);
  EXPECT_EQ(vp->coverageRow[2], 2);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 2);
  EXPECT_EQ(vp->scanlines[5].count, 0);
  // Collecting empties the crossing list but leaves its units in the coverage row; no output step
  // follows here, so the entry is cleared by hand.
  vp->coverageRow[2] = 0;
}

TEST_F(Fill, TransparencyLevels) {
  Make(16, 8);
  EnableAntialiasing(vp, false);
  Add({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
  NotAAFillPolygon(vp, kRed, 2);
  EXPECT_EQ(At(3, 3), Blend(128));
  NotAAFillPolygon(vp, kRed, 16);  // above 15: nothing
  EXPECT_EQ(At(3, 3), Blend(128));
  FillViewport(vp, VxDeviceToColor(kBack));
  FillPolygon(vp, kRed, 1);
  EXPECT_EQ(At(3, 3), Blend(255));  // 31/32 of the colour
  EXPECT_NE(At(3, 3), kRedDev);
  EXPECT_EQ(vp->polyX[1], 40);      // levels never take the fast engine
  FillViewport(vp, VxDeviceToColor(kBack));
  AAFillPolygon(vp, kRed, 2);
  EXPECT_EQ(At(3, 3), Blend(128));  // coverage 16 / 2 = 8
  EXPECT_EQ(At(3, 0), Blend(96));   // 12 / 2 = 6
  FillViewport(vp, VxDeviceToColor(kBack));
  // Coverage 16 / 1 stays at the full 16 units, so the plain colour is stored, where the general
  // engine gives Blend(255) for the same level.
  AAFillPolygon(vp, kRed, 1);
  EXPECT_EQ(At(3, 3), kRedDev);
}

TEST_F(Fill, FillColourArgumentAndCompensation) {
  Make(16, 8);
  SetFillColor(vp, 0x00FF0000);
  Add({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
  SetAlphaCompensation(vp, 2);
  // 0xFFFFFFFF selects the viewport's own fill colour, blue here because red is the low byte.
  // Compensation 2 raises the 12 units of row 0 to 14, and a full pixel stays full.
  FillPolygon(vp, 0xFFFFFFFF, 0);
  EXPECT_EQ(At(3, 3), 0x001F);
  EXPECT_EQ(At(3, 0), internal_alphaBlendValue(kBack, 0x001F, 14 * 16));
}

TEST_F(Fill, MaskLimitsTheFillAndLeavesNoCoverage) {
  Make(16, 8);
  ResetMask(vp, 0);
  Add({{2, 0}, {6, 0}, {6, 8}, {2, 8}});
  FillMask(vp, 1);
  ResetPolygon(vp);
  EXPECT_EQ(vp->mask[1 * vp->maskRowBytes], 0x3E);  // columns 2..6 of row 1 (whole-pixel spans are inclusive)
  EXPECT_EQ(vp->mask[0], 0);                        // row 0: the edge's top row is left out
  UseMask(vp, 1);
  Add({{0, 0}, {16, 0}, {16, 8}, {0, 8}});
  // The unsmoothed pass comes first and names its engine: FillPolygon could take the fast one and
  // leave whole pixels for the anti-aliased pass to misread.
  for (int aa = 0; aa < 2; ++aa) {
    FillViewport(vp, VxDeviceToColor(kBack));
    EnableAntialiasing(vp, aa != 0);
    if (aa)
      FillPolygon(vp, kRed, 0);
    else
      NotAAFillPolygon(vp, kRed, 0);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(At(x, 4), x >= 2 && x <= 6 ? kRedDev : kBack) << x << " aa " << aa;
    EXPECT_TRUE(ListsEmpty());
  }
  UseMask(vp, 0);
  FillPolygon(vp, kRed, 0);
  EXPECT_EQ(At(0, 4), kRedDev);
  // Clearing: a mask fill with set 0 removes the bits again.
  ResetPolygon(vp);
  Add({{0, 0}, {16, 0}, {16, 8}, {0, 8}});
  FillMask(vp, 0);
  EXPECT_EQ(vp->mask[4 * vp->maskRowBytes], 0);
}

TEST_F(Fill, UnclosedContourLeavesNoCrossingBehind) {
  Make(16, 8);
  tagPOINT open[] = {{1, 1}, {8, 6}};
  AddToPolygon(vp, open, 2);
  // A lone edge gives a row one crossing with no partner to form a span. Whichever fill meets it,
  // anti-aliased, whole-pixel or mask, has to drop it.
  FillPolygon(vp, kRed, 0);
  EnableAntialiasing(vp, false);
  FillPolygon(vp, kRed, 0);
  FillMask(vp, 1);
  EXPECT_TRUE(ListsEmpty());
}

TEST_F(Fill, EngineChoiceFollowsPointCountAndShape) {
  Make(64, 32);
  EnableAntialiasing(vp, false);
  Add({{1, 1}, {9, 2}, {4, 7}});
  ASSERT_EQ(vp->polyCount, 4);
  FillPolygon(vp, kRed, 0);
  EXPECT_EQ(vp->polyX[1], 9);  // a triangle takes the fast engine
  ResetPolygon(vp);
  std::vector<tagPOINT> many;
  // y climbs to 10 and then falls, once each way, so the shape itself would suit the fast engine
  // and the point count decides.
  for (int i = 0; i < 20; ++i) many.push_back({i, i < 10 ? i : 20 - i});
  AddToPolygon(vp, many.data(), 20);
  CloseContour(vp);
  ASSERT_EQ(vp->polyCount, 21);
  FillPolygon(vp, kRed, 0);
  EXPECT_EQ(vp->polyX[1], 4);  // 21 points: general engine
  ResetPolygon(vp);
  Add({{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}});  // turns back in y
  EXPECT_EQ(internal_PolygonVertexNumber(vp, 1), 0);
  FillPolygon(vp, kRed, 0);
  EXPECT_EQ(vp->polyX[1], 40);
}

// Many coincident contours: the coverage saturates at full instead of wrapping.
TEST_F(Fill, CoincidentSpansSaturate) {
  Make(16, 8);
  // 131 contours put 131 crossings on each side. One pair spans the square; of the rest, 65 pairs
  // begin and end at x = 10, and with one unit each over four sub-rows they reach 260 in column
  // 10, which a single square leaves bare.
  for (int i = 0; i < 131; ++i) Add({{0, 0}, {10, 0}, {10, 4}, {0, 4}});
  AAFillPolygon(vp, kRed, 2);
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(At(x, 2), Blend(128)) << x;
}

TEST_F(Fill, BadViewportAndEmptyOutputRectangleDrawNothing) {
  Make(16, 8);
  Add({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
  SetViewportOutRect(vp, tagRECT{5, 5, 5, 8});
  FillPolygon(vp, kRed, 0);
  EnableAntialiasing(vp, false);
  FillPolygon(vp, kRed, 0);
  EXPECT_EQ(At(3, 3), kBack);
  int l, r, f, t;
  EXPECT_EQ(internal_prepareScanLines(vp, &l, &r, &f, &t, 0), 0);
  FillPolygon(nullptr, kRed, 0);
  EXPECT_EQ(internal_PolygonVertexNumber(nullptr, 1), 0);
}

}  // namespace
