// Text output on the square font: exact pixel rows and columns for every
// alignment, underline, wrapping, clipping to a rectangle, backgrounds and
// single characters; and a sample line of the DejaVu-built library saved as
// a picture for review. Black text on white; the blend keeps 5 bits of
// alpha, so coverage 4 of 16 leaves channels at 23, 8 at 15, 12 at 7.
#include "graphics/text/text_draw.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "graphics/shapes/rectangles.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/text/view_port.h"
#include "graphics/viewport/viewport.h"
#include "graphics/frame_picture.h"
#include "support/alloc_sweep.h"
#include "support/png_file.h"
#include "graphics/text/font_fixture.h"

namespace {

uint16_t Grey(int c) { return uint16_t(c << 10 | c << 5 | c); }
const uint16_t kWhite = 0x7FFF, kBlack = 0;

class TextDraw : public vxtest::FontTest {
 protected:
  void TearDown() override {
    if (vp) vxtest::KeepFrameOnFailure(vp);
    FontTest::TearDown();
  }
  uint16_t At(int x, int y) { return vp->pixels[y * vp->width + x]; }

  // The square seen down column x: its top edge row r0 (a quarter pixel of
  // coverage), seven black rows, its bottom edge row (three quarters).
  void ExpectSquareRows(int x, int r0) {
    EXPECT_EQ(At(x, r0 - 1), kWhite) << "row " << r0 - 1;
    EXPECT_EQ(At(x, r0), Grey(23)) << "row " << r0;
    for (int y = r0 + 1; y <= r0 + 7; ++y) EXPECT_EQ(At(x, y), kBlack) << "row " << y;
    EXPECT_EQ(At(x, r0 + 8), Grey(7)) << "row " << r0 + 8;
    EXPECT_EQ(At(x, r0 + 9), kWhite) << "row " << r0 + 9;
  }
  // And across row y: black from column c0 to c0 + 7.
  void ExpectSquareColumns(int y, int c0) {
    EXPECT_EQ(At(c0 - 1, y), kWhite) << "column " << c0 - 1;
    for (int x = c0; x <= c0 + 7; ++x) EXPECT_EQ(At(x, y), kBlack) << "column " << x;
    EXPECT_EQ(At(c0 + 8, y), kWhite) << "column " << c0 + 8;
  }
};

TEST_F(TextDraw, TheSquareAtTopAlignmentFillsItsExactRows) {
  UseSquare();
  ASSERT_EQ(AATextOut(vp, 0, 0, u"a", -1), 1);
  // The square spans 2.5 .. 10.5 pixels down and 2 .. 10 across.
  for (int y = 0; y < 24; ++y) {
    const uint16_t expect = y == 2 ? Grey(23) : y >= 3 && y <= 9 ? kBlack : y == 10 ? Grey(7) : kWhite;
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(At(x, y), x >= 2 && x <= 9 ? expect : kWhite) << "x " << x << " y " << y;
  }
}

// A viewport that keeps coverage (the OpenGL frame's) gets the same pixels,
// and each pixel's coverage grows by its share of what was left uncovered.
TEST_F(TextDraw, AViewportKeepingCoverageGetsTheSamePixelsAndTheirCover) {
  UseSquare();
  std::vector<uint8_t> cover(size_t(vp->width) * vp->height, 0);
  vp->alphaBuf = cover.data();
  ASSERT_EQ(AATextOut(vp, 0, 0, u"a", -1), 1);
  vp->alphaBuf = nullptr;
  const unsigned comp = vp->alphaCompensation;
  const auto share = [comp](unsigned sixteenths) { return uint8_t(((sixteenths + comp) * 16 * 255) >> 8); };
  for (int y = 0; y < 24; ++y) {
    const uint16_t expect = y == 2 ? Grey(23) : y >= 3 && y <= 9 ? kBlack : y == 10 ? Grey(7) : kWhite;
    const uint8_t covered = y == 2 ? share(4) : y >= 3 && y <= 9 ? 255 : y == 10 ? share(12) : 0;
    for (int x = 0; x < 40; ++x) {
      const bool in = x >= 2 && x <= 9;
      ASSERT_EQ(At(x, y), in ? expect : kWhite) << "x " << x << " y " << y;
      ASSERT_EQ(cover[size_t(y) * vp->width + x], in ? covered : 0) << "x " << x << " y " << y;
    }
  }
}

TEST_F(TextDraw, VerticalReferencesOfEachAlignment) {
  struct Case {
    unsigned align;
    const char16_t* text;
    long y;
    std::vector<int> rows;
  } cases[] = {
      {VX_TA_TOP, u"a", 8, {10}},
      {VX_TA_BASELINE, u"a", 20, {10}},             // reference 192 + 128
      {VX_TA_BOTTOM, u"a", 24, {10}},               // 256 x 2 - 128
      {VX_TA_BOTTOM, u"a\na", 40, {10, 26}},        // 256 x 3 - 128 = 640
  };
  UseSquare(40, 48);
  for (const Case& c : cases) {
    FillViewport(vp, 0xFFFFFF);
    ASSERT_EQ(SetTextAlign(vp, c.align), 1);
    ASSERT_EQ(AATextOut(vp, 0, c.y, c.text, -1), 1);
    for (int r0 : c.rows) ExpectSquareRows(5, r0);
  }
}

TEST_F(TextDraw, HorizontalAlignmentMovesByTheWidestLine) {
  struct Case {
    unsigned align;
    long x;
    int c0;
  } cases[] = {{VX_TA_LEFT, 0, 2}, {VX_TA_CENTER, 20, 16}, {VX_TA_RIGHT, 20, 10}};
  UseSquare();
  for (const Case& c : cases) {
    FillViewport(vp, 0xFFFFFF);
    SetTextAlign(vp, c.align);
    ASSERT_EQ(AATextOut(vp, c.x, 0, u"a", -1), 1);
    ExpectSquareColumns(5, c.c0);
  }
  // A shorter second line is centred under the first.
  FillViewport(vp, 0xFFFFFF);
  SetTextAlign(vp, VX_TA_CENTER);
  ASSERT_EQ(AATextOut(vp, 20, 0, u"aa\na", -1), 1);
  ExpectSquareColumns(21, 16);
}

TEST_F(TextDraw, UnderlineIsABarBelowTheBaseline) {
  UseSquare();
  ASSERT_EQ(AAStringOut(vp, 0, 0, u"a", -1, 0, 0, 0, 0, 1, 0), 1);
  // From (192 + 148) / 256 to (192 + 163) / 256 em below the line's top at
  // -2 pixels: 13.25 .. 14.0 pixels, twelve columns (the advance).
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(At(x, 12), x >= 2 && x <= 9 ? kWhite : kWhite);
    EXPECT_EQ(At(x, 13), Grey(15)) << x;
    EXPECT_EQ(At(x, 14), Grey(23)) << x;
    EXPECT_EQ(At(x, 15), kWhite) << x;
  }
  EXPECT_EQ(At(12, 13), kWhite);
}

TEST_F(TextDraw, TagsDrawTheBoldFaceAndShiftSubscripts) {
  UseSquare();
  // The bold square is the same outline with a wider advance: the third
  // character starts 12 + 16 pixels along.
  ASSERT_EQ(AATextOut(vp, 0, 0, u"a<b>a</b>a", -1), 1);
  ExpectSquareColumns(5, 2);
  EXPECT_EQ(At(30, 5), kBlack);
  EXPECT_EQ(At(29, 5), kWhite);
  FillViewport(vp, 0xFFFFFF);
  ASSERT_EQ(AATextOut(vp, 0, 0, u"<sub>a</sub>", -1), 1);
  ExpectSquareRows(5, 10);  // half an em lower
}

TEST_F(TextDraw, WrappedTextTakesOneSliceOfTheRectanglePerLine) {
  UseSquare(40, 48);
  ASSERT_EQ(AATextOutRect(vp, tagRECT{0, 0, 40, 48}, u"aa aa aa", -1, 0, 0, 0, 0, 0, 0, 0), 1);
  for (int r0 : {2, 18, 34}) {
    ExpectSquareRows(5, r0);
    ExpectSquareColumns(r0 + 3, 2);
    EXPECT_EQ(At(14, r0 + 3), kBlack);
  }
  EXPECT_EQ(At(30, 5), kWhite) << "the third word went to the next line";
}

TEST_F(TextDraw, InsideRectClipsThroughTheMask) {
  UseSquare();
  ASSERT_EQ(AAStringOutInsideRect(vp, tagRECT{0, 0, 6, 24}, u"a", -1, 0, 0, 0, 0, 0, 0, 0), 1);
  for (int x = 2; x <= 6; ++x) EXPECT_EQ(At(x, 5), kBlack) << x;
  for (int x = 7; x <= 9; ++x) EXPECT_EQ(At(x, 5), kWhite) << x;
  EXPECT_EQ(vp->useMask, 0);
}

TEST_F(TextDraw, BackgroundFillsTheRectangleFirst) {
  UseSquare();
  ASSERT_EQ(AAStringOutRectBG(vp, tagRECT{0, 0, 20, 20}, u"a", -1, 0, 0, 0, 0xFF0000, 0, 0, 0, 0), 1);
  EXPECT_EQ(At(0, 0), 0x001F);  // blue
  EXPECT_EQ(At(5, 5), kBlack);
  EXPECT_EQ(At(21, 0), kWhite);
}

TEST_F(TextDraw, DrawCharPutsTheUpperHalfEmAboveThePoint) {
  UseSquare();
  ASSERT_EQ(DrawChar(vp, 0, 8, u'a'), 1);
  ExpectSquareRows(5, 10);
  FillViewport(vp, 0xFFFFFF);
  ASSERT_EQ(DrawChar(vp, 0.0, 8.0, 'a'), 1);
  ExpectSquareRows(5, 10);
}

TEST_F(TextDraw, TextOutsideItsLimitsIsNotDrawn) {
  UseSquare();
  EXPECT_EQ(AATextOut(vp, 0, 0, static_cast<const char16_t*>(nullptr), -1), 0);
  EXPECT_EQ(AATextOut(vp, 0x20000000, 0, u"a", -1), 0);
  EXPECT_EQ(DrawChar(vp, 0, -0x20000000, u'a'), 0);
  EXPECT_EQ(AATextOut(vp, -200, 0, u"aaaa", -1), 1);  // prepared, but too far left to draw
  EXPECT_EQ(AATextOut(vp, 0, 60, u"a", -1), 1);
  for (int i = 0; i < vp->width * vp->height; ++i) ASSERT_EQ(vp->pixels[i], kWhite) << i;
}

TEST_F(TextDraw, ExtFontWrappersSetTheHeightFromTheSize) {
  UseSquare(40, 48);
  CViewPort wrapper(vp);
  double widths[3] = {0, 0, 0};
  ASSERT_EQ(wrapper.AAStringOutRectExtFont(tagRECT{0, 0, 40, 48}, u"a", 10, 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_DOUBLE_EQ(GetFontHeight(vp), 16.0);
  ExpectSquareRows(5, 2);
  const tagSIZE size = wrapper.GetTextExtent(u"ab", -1, widths);
  EXPECT_DOUBLE_EQ(widths[0], 12.0);
  EXPECT_DOUBLE_EQ(widths[1], 128.0);
  EXPECT_EQ(size.cx, 140);
  EXPECT_EQ(size.cy, 16);
}

TEST_F(TextDraw, AllocationFailuresWhileDrawingEndTheDrawingCleanly) {
  UseSquare();
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"a<u>a</u>\n";
  VIEWPORT* fresh = nullptr;
  int drawn = -1;
  vxtest::AllocSweep(
      [&] {
        DeleteViewport(fresh);
        fresh = CreateViewport(lib, 40, 24);
        SetFont(fresh, u"Square", 0, 0, 0, 0, 16.0, 100.0, 0.0, 0.0, 0);
      },
      [&] { drawn = AATextOutRect(fresh, tagRECT{0, 0, 40, 24}, text.c_str(), -1, 0, 0, 0, 0, 0, 0, 1); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        if (!run.injected) {
          EXPECT_EQ(drawn, 1);
        }
      });
  DeleteViewport(fresh);
}

TEST(TextDrawHelpers, PointByRectAndStyleByParams) {
  const tagRECT r{10, 20, 30, 60};
  struct Case {
    unsigned long align;
    long x, y;
  } cases[] = {{0, 10, 20}, {6, 20, 20}, {2, 30, 20}, {16, 10, 20}, {8, 10, 60}, {24, 10, 45}};
  for (const Case& c : cases) {
    const tagPOINT p = GetPointByRect(r, c.align, 10);
    EXPECT_EQ(p.x, c.x) << c.align;
    EXPECT_EQ(p.y, c.y) << c.align;
  }
  EXPECT_EQ(GetStyleByParams(1, 1, 1, 1), 27);
  EXPECT_EQ(GetStyleByParams(0, 5, 0, 0), 2);
}

TEST_F(TextDraw, ASampleOfTheDejaVuLibraryIsSavedForReview) {
  UseSystem(480, 132);
  const char16_t* line = u"Trevalo 0123 \u041f\u0440\u0438\u0432\u0435\u0442 <b>bold</b> <i>x</i><super>2</super> <sub>i</sub>";
  ASSERT_EQ(SetFont(vp, u"Arial", 0, 0, 0, 0, 22.0, 0.0, 0), 1);
  tagSIZE size{0, 0};
  ASSERT_EQ(AATextExtent(vp, &size, line, -1), 1);
  ASSERT_EQ(AATextOut(vp, 8, 6, line, -1), 1);
  Rectangle(vp, 0, 40, 480, 84, 0x808080);
  ASSERT_EQ(SetFont(vp, u"Tahoma", 0, 0, 0, 0, 26.0, 0.0, 0), 1);
  ASSERT_EQ(AAStringOut(vp, 8, 48, u"Tahoma with a white halo", -1, 0x000080, 0xFFFFFF, 1, 0, 0, 1), 1);
  ASSERT_EQ(SetFont(vp, u"Arial", 0, 0, 0, 0, 18.0, 4.0, 0x008000), 1);
  ASSERT_EQ(AATextOut(vp, 8, 108, u"turned four degrees \u2026", -1), 1);
  ASSERT_EQ(SetTextAngle(vp, 0.0), 1);
  ASSERT_EQ(AAStringOut(vp, 300, 100, u"underlined", -1, 0x800000, 0, 0, 0, 1, 0), 1);
  const std::string path = vxtest::PicturePath("text_sample_dejavu");
  vxtest::SaveFrame(vp, path);
  std::cout << "sample text picture: " << path << std::endl;
  // The first line's ink ends where its measured extent says.
  int right = -1;
  for (int y = 6; y < 32; ++y)
    for (int x = 0; x < 480; ++x)
      if (At(x, y) != kWhite && x > right) right = x;
  EXPECT_GT(right, 8 + size.cx - 16);
  EXPECT_LE(right, 8 + size.cx + 2);
}

}  // namespace
