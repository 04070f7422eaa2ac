// Line width, the square root, thin lines, wide lines with their caps and
// join cache, circles and polylines.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/frame_picture.h"
#include "graphics/lines/lines.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/viewport/viewport.h"

namespace {

// Checks line drawing at two levels: the points that the internal builders leave in the viewport's
// polygon lists, in quarter pixels, and the pixels that the drawing calls paint over a background.
// The fixture fills the viewport with kBack, so untouched pixels can be recognised and blends have
// a known starting value. Wide-line calls without a width argument use the viewport's, so
// SetLineWidth comes first, and SetFillColor too where the colour is checked.
constexpr uint16_t kBack = 0x0421;

struct Lines : ::testing::Test {
  VIEWPORT* vp = CreateViewport(nullptr, 64, 32);
  Lines() { FillViewport(vp, VxDeviceToColor(kBack)); }
  ~Lines() override {
    vxtest::KeepFrameOnFailure(vp);
    DeleteViewport(vp);
  }
  uint16_t At(int x, int y) const { return vp->pixels[y * vp->rowStride + x]; }
  std::vector<std::pair<int, int>> Points() const {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < vp->polyCount; ++i) v.push_back({vp->polyX[i], vp->polyY[i]});
    return v;
  }
  // Compares with the background, so a pixel painted in exactly that value would not be counted.
  int Changed() const {
    int n = 0;
    for (int i = 0; i < vp->width * vp->height; ++i) n += vp->pixels[i] != kBack;
    return n;
  }
};

TEST_F(Lines, WidthsAsGiven) {
  SetLineWidth(vp, 0);
  EXPECT_EQ(vp->lineWidthQ, 4);
  SetLineWidth(vp, 201);
  EXPECT_EQ(vp->lineWidthQ, 4);
  // Widths are stored in quarter pixels and rounded: 1.2 * 4 = 4.8 becomes 5. Values outside 1 to
  // 200 do not keep the previous width but set 4, which is one pixel.
  SetLineWidth(vp, 1.2);
  EXPECT_EQ(vp->lineWidthQ, 5);
  SetLineWidth(vp, 0.5);
  EXPECT_EQ(vp->lineWidthQ, 4);
  SetLineWidth(vp, 200.5);
  EXPECT_EQ(vp->lineWidthQ, 4);
  SetLineWidth(vp, 7);
  EXPECT_EQ(GetLineWidth(vp), 7.0);
  EXPECT_EQ(GetLineWidth(nullptr), 0.0);
  struct Case { int w; int q; };
  // Here an invalid width gives -1 instead of falling back to one pixel, and -1 as input asks for
  // the viewport's own width, 7 * 4 = 28. As the doubles below show, -1.7 still counts as -1 while
  // -2.5 is refused.
  for (Case c : {Case{-1, 28}, Case{1, 4}, Case{200, 800}, Case{0, -1}, Case{201, -1}, Case{-2, -1}})
    EXPECT_EQ(internal_getWidth(vp, c.w), c.q) << c.w;
  EXPECT_EQ(internal_getWidth(vp, -1.7), 28);
  EXPECT_EQ(internal_getWidth(vp, 2.3), 9);
  EXPECT_EQ(internal_getWidth(vp, 0.0), -1);
  EXPECT_EQ(internal_getWidth(vp, -2.5), -1);
}

TEST(ISqrt, FloorOfTheRoot) {
  EXPECT_EQ(i_sqrt(15), 3u);
  EXPECT_EQ(i_sqrt(16), 4u);
  EXPECT_EQ(i_sqrt(0), 0u);
  // 65536 squared is 4294967296, one more than this input, so the floor is 65535. The next line
  // needs that square itself, which no longer fits 32 bits.
  EXPECT_EQ(i_sqrt(0xFFFFFFFFu), 65535u);
  EXPECT_EQ(i_sqrt64(uint64_t{65536} * 65536), 65536u);
  EXPECT_EQ(i_sqrt64(uint64_t{80000} * 80000 + 1), 80000u);
  EXPECT_EQ(i_sqrt64(~uint64_t{0}), 0xFFFFFFFFu);
}

TEST_F(Lines, PlainLinePixels) {
  NotAALine(vp, 0, 0, 3, 1, 0x00FFFFFF);
  EXPECT_EQ(Changed(), 4);
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}}) EXPECT_EQ(At(x, y), 0x7FFF) << x << "," << y;
  // Reversed and steep, and clipped by the output rectangle.
  NotAALine(vp, 10.2, 9.6, 8.0, 2.0, 0x00FFFFFF);
  EXPECT_EQ(At(10, 10), 0x7FFF);
  EXPECT_EQ(At(8, 2), 0x7FFF);
  // The right edge is exclusive for this line: column 29 is drawn and column 30 keeps the
  // background, although both ends lie far outside.
  SetViewportOutRect(vp, tagRECT{20, 0, 30, 5});
  NotAALine(vp, -1000000, 3, 1000000, 3, 0x00FFFFFF);
  EXPECT_EQ(At(20, 3), 0x7FFF);
  EXPECT_EQ(At(29, 3), 0x7FFF);
  EXPECT_EQ(At(30, 3), kBack);
}

TEST_F(Lines, AntiAliasedLineSplitsCoverageAcrossTwoPixels) {
  AALine(vp, 4, 10, 20, 10, 0x00FFFFFF);  // minor position 10 * 16 + 4: 1/4 below, 3/4 above
  // Blend weights are out of 256. The two rows share one pixel's worth of coverage: 4 * 16 = 64
  // here and 12 * 16 = 192 in the row above, together 256.
  EXPECT_EQ(At(10, 10), internal_alphaBlendValue(kBack, 0x7FFF, 4 * 16));
  EXPECT_EQ(At(10, 9), internal_alphaBlendValue(kBack, 0x7FFF, 12 * 16));
  EXPECT_EQ(At(10, 11), kBack);
  EXPECT_EQ(At(25, 10), kBack);
  int before = Changed();
  AALine(vp, 30, 3, 30, 3, 0x00FFFFFF);  // equal ends: nothing
  EXPECT_EQ(Changed(), before);
  AALine(vp, 40.0, 2.0, 44.0, 30.0, 0x00FFFFFF);  // steep, rows 2..29
  EXPECT_NE(At(40, 3), kBack);
  EXPECT_NE(At(43, 28), kBack);
}

TEST_F(Lines, CircleIsTheTwelveGon) {
  internal_circle3(vp, 40, 40, 8);  // radius 2 px in quarter pixels: k = 6, h = 4
  // Twelve corners around (40, 40) at offsets (8, 0), (6, 4), (4, 6), (0, 8) and their mirror
  // images; the thirteenth point repeats the first so that the outline is closed.
  std::vector<std::pair<int, int>> want = {{48, 40}, {46, 44}, {44, 46}, {40, 48}, {36, 46}, {34, 44}, {32, 40},
                                           {34, 36}, {36, 34}, {40, 32}, {44, 34}, {46, 36}, {48, 40}};
  EXPECT_EQ(Points(), want);
  EXPECT_EQ(vp->polyFlags[0], 1);
  EXPECT_EQ(vp->polyFlags[12], 2);
  Circle3(vp, 20, 16, 5, 0x00FFFFFF);
  EXPECT_EQ(At(20, 16), 0x7FFF);
  EXPECT_EQ(At(20, 23), kBack);
  NotAACircle3(vp, 40.0, 16.0, 0.0, 0x00FFFFFF);  // radius must be above 0
  AACircle3(vp, 50, 16, 4, 0x00FFFFFF, 2);
  // The last argument of 2 comes out as an even blend, weight 128 of 256.
  EXPECT_EQ(At(50, 16), internal_alphaBlendValue(kBack, 0x7FFF, 128));
}

TEST_F(Lines, WideLinePolygonsHaveTheirPointCounts) {
  struct Case { int (*build)(VIEWPORT*, int, int, int, int, int); int points; };
  // The counts include the repeated first point, so the plain four-corner form has 5.
  for (Case c : {Case{internal_wideLine2, 5}, Case{internal_wideLine4, 9}, Case{internal_wideLine5, 11},
                 Case{internal_wideLineEnd4, 7}, Case{internal_wideLineEnd5, 8}}) {
    ASSERT_EQ(c.build(vp, 0, 0, 80, 40, 16), 1);
    EXPECT_EQ(vp->polyCount, c.points);
    EXPECT_EQ(vp->polyX[0], vp->polyX[c.points - 1]);
    EXPECT_EQ(c.build(vp, 5, 5, 5, 5, 16), 0);  // zero length
  }
  // Clearing capValid drops the join measures cached by an earlier segment; otherwise the next
  // builder could use those instead of its own points.
  vp->capValid = 0;
  EXPECT_EQ((internal_wideLineBeg2(vp, 0, 0, 80, 0, 80, 80, 16), vp->polyCount), 6);
  vp->capValid = 0;
  // The third point equals the second, so there is no next segment to join to, and the outline
  // gets one point more than with a real turn.
  EXPECT_EQ((internal_wideLineBeg2(vp, 0, 0, 80, 0, 80, 0, 16), vp->polyCount), 7);
  EXPECT_EQ((internal_wideLineBeg4(vp, 0, 0, 80, 0, 80, 80, 16), vp->polyCount), 8);
  EXPECT_EQ((internal_wideLineBeg4(vp, 0, 0, 80, 0, 80, 0, 16), vp->polyCount), 9);
  EXPECT_EQ((internal_wideLineBeg5(vp, 0, 0, 80, 0, 80, 80, 16), vp->polyCount), 10);
  // The butt rectangle of a horizontal segment: half the width across.
  internal_wideLine2(vp, 0, 40, 80, 40, 16);
  std::vector<std::pair<int, int>> want = {{0, 32}, {0, 48}, {80, 48}, {80, 32}, {0, 32}};
  EXPECT_EQ(Points(), want);
}

// Segment lengths are taken in 64 bits: a 16,384-px or 20,000-px line keeps
// its width.
TEST_F(Lines, LongSegmentsKeepTheirWidth) {
  // A 16384-pixel line is 65536 quarter pixels long, and its square, 4294967296, is the first that
  // does not fit in 32 bits.
  for (int len : {16384, 20000, 100000}) {
    internal_wideLine2(vp, -4 * len / 2, 40, 4 * len / 2, 40, 16);
    ASSERT_EQ(vp->polyCount, 5) << len;
    EXPECT_EQ(vp->polyY[0], 32) << len;
    EXPECT_EQ(vp->polyY[1], 48) << len;
    internal_wideLine2(vp, 0, 0, 3 * len, 4 * len, 20);  // a 3-4-5 diagonal
    // The side offset has length 10, half of 20, and stands at right angles to (3, 4): that gives
    // (8, -6) at the start, whatever the length.
    EXPECT_EQ(vp->polyX[0], 0 + (4 * 20 / 5) / 2) << len;
    EXPECT_EQ(vp->polyY[0], 0 - (3 * 20 / 5) / 2) << len;
  }
  FillViewport(vp, VxDeviceToColor(kBack));
  SetLineWidth(vp, 4);
  SetFillColor(vp, 0x00FFFFFF);
  AAWideLine4(vp, -8192, 10, 8192, 10);
  // Rows 8 to 12 hold the 4-px band: sub-rows (32, 48] in quarter pixels.
  EXPECT_EQ(At(30, 8), internal_alphaBlendValue(kBack, 0x7FFF, 192));
  for (int y = 9; y <= 11; ++y) EXPECT_EQ(At(30, y), 0x7FFF) << y;
  // Pixel row 12 covers quarter rows 48 to 51, of which only 48 is in the band: 1 of 4, weight 64.
  // Row 8 covers 32 to 35 and misses only 32, hence 192.
  EXPECT_EQ(At(30, 12), internal_alphaBlendValue(kBack, 0x7FFF, 64));
  EXPECT_EQ(At(30, 7), kBack);
  EXPECT_EQ(At(30, 13), kBack);
}

// A road begun with any form after one that ended does not reuse the old
// road's measures.
TEST_F(Lines, EveryRoadStartsWithAClearJoinCache) {
  SetLineWidth(vp, 4);
  SetFillColor(vp, 0x00FFFFFF);
  AAWideLineBeg2(vp, 2, 2, 60, 2, 60, 30);  // the first road's join measures are cached
  AAWideLineEnd4(vp, 60, 2, 60, 30);
  AAWideLineBeg2(vp, 10, 20, 14, 24, 20, 24);
  std::vector<std::pair<int, int>> second = Points();
  // This viewport has never drawn a road, so its points show what the second road looks like with
  // no cached measures. The builder still holds the polygon after the call, which makes the
  // comparison possible.
  VIEWPORT* fresh = CreateViewport(nullptr, 64, 32);
  SetLineWidth(fresh, 4);
  AAWideLineBeg2(fresh, 10, 20, 14, 24, 20, 24);
  std::vector<std::pair<int, int>> alone;
  for (int i = 0; i < fresh->polyCount; ++i) alone.push_back({fresh->polyX[i], fresh->polyY[i]});
  EXPECT_EQ(second, alone);
  DeleteViewport(fresh);
}

TEST_F(Lines, OnePixelWidthDrawsTheThinLineAndKeepsTheBuilder) {
  tagPOINT keep[] = {{1, 1}, {5, 1}, {5, 5}};
  AddToPolygon(vp, keep, 3);
  auto before = Points();
  SetLineWidth(vp, 1);
  SetFillColor(vp, 0x00FFFFFF);
  AAWideLine4(vp, 4, 10, 20, 10);
  AAWideLineBeg5(vp, 4, 20, 20, 20, 30, 28);
  AAWideLineEnd5(vp, 4, 25, 20, 25);
  // At one pixel the wide forms take the thin-line path, which needs no polygon, so the caller's
  // three points must still be there.
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(At(10, 10), internal_alphaBlendValue(kBack, 0x7FFF, 4 * 16));
  int drawn = Changed();
  SetLineWidth(vp, 3);
  AAWideLine4(vp, 30, 30, 30, 30);  // zero length
  EXPECT_EQ(Changed(), drawn);
}

TEST_F(Lines, PolylineLeavesTheBuilderAsItWas) {
  tagPOINT pts[] = {{2, 2}, {30, 2}, {30, 20}, {50, 28}};
  AddToPolygon(vp, pts, 4);
  auto before = Points();
  // The contour is still open at this point; its start index has to survive the drawing, or a
  // later CloseContour would work on the wrong points.
  int start = vp->contourStartIndex;
  DrawPolyLine(vp, 3, 0x00FFFFFF);
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(vp->contourStartIndex, start);
  EXPECT_EQ(At(15, 2), 0x7FFF);
  EXPECT_EQ(At(30, 10), 0x7FFF);
  int drawn = Changed();
  NotAADrawPolyLine(vp, -2, 0x00FF0000);  // a negative width other than -1: nothing
  EXPECT_EQ(Changed(), drawn);
  SetLineWidth(vp, 1);
  NotAADrawPolyLine(vp, -1, 0x00FF0000);  // -1: the viewport's width (one pixel: thin lines)
  // The top colour byte lands in the lowest five device bits, so full 0xFF there reads back as
  // 0x001F; 0x000000FF would read 0x7C00.
  EXPECT_EQ(At(15, 2), 0x001F);
  EXPECT_EQ(Points(), before);
}

TEST_F(Lines, WideLinesWithAWidthArgument) {
  NotAAWideLine2(vp, 2, 10, 40, 10, 4, 0x00FFFFFF);
  // Four pixels centred on row 10 reach two rows either way, so rows 9 and 11 are covered and row
  // 13 is not.
  EXPECT_EQ(At(20, 9), 0x7FFF);
  EXPECT_EQ(At(20, 11), 0x7FFF);
  EXPECT_EQ(At(20, 13), kBack);
  AAWideLine5(vp, 2.0, 20.0, 40.0, 20.0, 3.0, 0x000000FF);
  EXPECT_EQ(At(20, 20), 0x7C00);
  WideLine2(vp, 2, 28, 40, 28, 0, 0x000000FF);  // invalid width
  EXPECT_EQ(At(20, 28), kBack);
}

}  // namespace
