// Viewport creation, the pixel format, the blends, copies and fills.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

namespace {

// Exercises viewports as arrays of 15-bit pixels: creation, colour conversion, blending, copying,
// shifting and masks. Vp creates a viewport and deletes it at the end of the scope, so a test that
// fails early still releases it. Its at() steps by rowStride, which follows the rounded width and
// not the requested one. The copy tests fill a source with Number, so that a pixel's value tells
// where it came from, and then look at chosen destination pixels, including ones that must stay
// untouched.
struct Vp {
  VIEWPORT* vp;
  Vp(int w, int h) : vp(CreateViewport(nullptr, w, h)) {}
  ~Vp() { DeleteViewport(vp); }
  uint16_t& at(int x, int y) { return vp->pixels[y * vp->rowStride + x]; }
};

TEST(Viewport, CreationRoundsTheWidthUpAndSetsTheDefaults) {
  Vp v(101, 7);
  ASSERT_NE(v.vp, nullptr);
  EXPECT_EQ(v.vp->sizeTag, 424u);
  EXPECT_EQ(GetViewportWidth(v.vp), 102);
  EXPECT_EQ(GetViewportHeight(v.vp), 7);
  EXPECT_EQ(GetViewportOutRect(v.vp)->right, 102);
  EXPECT_EQ(GetViewportOutRect(v.vp)->bottom, 7);
  EXPECT_EQ(v.vp->scanlineCount, 28);
  EXPECT_EQ(v.vp->maskRowBytes, 13);
  EXPECT_EQ(v.vp->lineWidthQ, 8);
  EXPECT_TRUE(IsAntialiasing(v.vp));
  // Shifts from a 0x00BBGGRR colour to the pixel; a negative one goes left. Red bits 3..7 move up
  // 7 to bits 10..14, green bits 11..15 move down 6 to 5..9, and blue bits 19..23 move down 19 to
  // 0..4.
  EXPECT_EQ(v.vp->redShift, -7);
  EXPECT_EQ(v.vp->greenShift, 6);
  EXPECT_EQ(v.vp->blueShift, 19);
  EXPECT_EQ(v.vp->contourStartIndex, -1);
  EXPECT_EQ(v.vp->fontLib, nullptr);
  EXPECT_EQ(v.vp->curFont, nullptr);
}

TEST(Viewport, BadSizesAndRecordsAreRefused) {
  EXPECT_EQ(CreateViewport(nullptr, 0, 5), nullptr);
  EXPECT_EQ(CreateViewport(nullptr, 5, 0), nullptr);
  EXPECT_EQ(CreateViewport(nullptr, -4, 5), nullptr);
  // 100000 x 100000 is 10,000,000,000 pixels, beyond 32 bits, so the size check must not work on a
  // wrapped product.
  EXPECT_EQ(CreateViewport(nullptr, 100000, 100000), nullptr);
  EXPECT_EQ(CreateCustomViewport(nullptr, 4, 4, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateViewport(static_cast<VIEWPORT*>(nullptr)), nullptr);
  EXPECT_EQ(GetViewportWidth(nullptr), -1);
  VIEWPORT fake{};
  // One less than the 424 that CreateViewport writes, so the record must be taken for something
  // else.
  fake.sizeTag = 423;
  EXPECT_EQ(GetViewportHeight(&fake), -1);
  FillViewport(&fake, 0);  // ignored, no pixels to write
  // The record lies on the stack; the tag check has to stop the delete before it frees anything.
  DeleteViewport(&fake);
}

TEST(Viewport, ModelCopiesSizeAndTheLibraryNeedsItsTag) {
  // The first word is the tag, and 13 is not a font library's. The viewport is still made, but
  // without a library.
  uint32_t notALibrary[4] = {13, 0, 0, 0};
  VIEWPORT* vp = CreateViewport(reinterpret_cast<FONT_LIBRARY*>(notALibrary), 9, 3);
  ASSERT_NE(vp, nullptr);
  EXPECT_EQ(GetViewportFontLib(vp), nullptr);
  VIEWPORT* twin = CreateViewport(vp);
  // The model was asked for 9 columns and has 10, and the twin takes the rounded width.
  EXPECT_EQ(GetViewportWidth(twin), 10);
  EXPECT_EQ(GetViewportHeight(twin), 3);
  DeleteViewport(twin);
  DeleteViewport(vp);
}

TEST(PixelFormat, ConversionsOfThePart) {
  Vp v(2, 2);
  EXPECT_EQ(internal_colorToDevice(v.vp, 0x00FFFFFF), 0x7FFF);
  // Widening shifts a channel left by 3 and leaves the low bits clear: 31 << 3 = 0xF8, so white
  // does not come back as 0xFF.
  EXPECT_EQ(internal_deviceToColor(v.vp, 0x7FFF), 0x00F8F8F8u);
  EXPECT_EQ(VxDeviceToHost(0x7C00), 0x00F80000u);
  EXPECT_EQ(VxDeviceToHost(0x03E0), 0x0000F800u);
  EXPECT_EQ(VxDeviceToHost(0x001F), 0x000000F8u);
  EXPECT_EQ(internal_colorToDevice(v.vp, 0x000000FF), 0x7C00);  // red is the low byte
  EXPECT_EQ(internal_colorToDevice(v.vp, 0x00FF0000), 0x001F);
  EXPECT_EQ(internal_colorToDevice(v.vp, 0xAB00FF00), 0x03E0);  // top byte ignored
  EXPECT_EQ(VxColorToDevice(0x00123456), internal_colorToDevice(v.vp, 0x00123456));
  // Texture bytes in memory: R, G, B, A.
  uint32_t t = VxDeviceToTexture(0x7C1F);
  // Read byte by byte, because the rule is about the order in memory and not about the value of
  // the word.
  const auto* b = reinterpret_cast<const uint8_t*>(&t);
  EXPECT_EQ(b[0], 0xF8);
  EXPECT_EQ(b[1], 0x00);
  EXPECT_EQ(b[2], 0xF8);
  EXPECT_EQ(b[3], 0xFF);
}

TEST(PixelFormat, BlendExamples) {
  // Alpha drops to a five-bit weight, 255 >> 3 = 31, and the result is 31 * 31 / 32 = 30. Even
  // full alpha therefore stops one step short of the source.
  EXPECT_EQ(internal_alphaBlendValue(0, 0x001F, 255), 30);
  EXPECT_EQ(internal_alphaBlendValue(0, 0x001F, 1000), 30);  // above 255 counts as 255
  EXPECT_EQ(internal_alphaBlendValue(0x7FFF, 0, 7), 0x7FFF);  // weight 0
  uint16_t p = 0x7FFF;
  EXPECT_EQ(internal_alphaBlend(&p, 0, 128), p);
  // Weight 128 >> 3 = 16 for each channel: 16 * (0 - 31) / 32 = -15.5, floored to -16, and 31 - 16
  // = 15.
  EXPECT_EQ(p, (15 << 10) | (15 << 5) | 15);
}

// The reference formula for one five-bit channel. C++ division rounds toward zero, so a negative
// difference is negated, rounded up and negated back to get a floor: -496 gives -(527 / 32) = -16,
// where plain division would give -15.
int ChannelBlend(int d, int s, int w) {
  int diff = w * (s - d);
  return d + (diff >= 0 ? diff / 32 : -((-diff + 31) / 32));  // floor
}

// Every pair of red-blue lanes and every weight: the packed lane must equal
// the per-channel floor formula (green is its own lane, swept the same way).
TEST(PixelFormat, TwoLaneBlendIsExactForAllPairsAndAlphas) {
  // Mismatches are counted and checked once at the end, since the loops run through more than 33
  // million combinations.
  int bad = 0;
  for (unsigned w = 0; w < 32; ++w) {
    for (unsigned d = 0; d < 1024; ++d) {
      // Splits a ten-bit counter into two lanes: the upper five bits become red, the lower five
      // blue. For example 0x3FF becomes 0x7C1F, with green left at 0.
      uint16_t dp = static_cast<uint16_t>(((d >> 5) << 10) | (d & 31));
      for (unsigned s = 0; s < 1024; ++s) {
        uint16_t sp = static_cast<uint16_t>(((s >> 5) << 10) | (s & 31));
        // w << 3 is the smallest alpha that gives weight w. The whole pixel is compared below, so
        // a carry from blue into the empty green lane counts as a mismatch too.
        uint16_t got = internal_alphaBlendValue(dp, sp, w << 3);
        int r = ChannelBlend(d >> 5, s >> 5, w), bl = ChannelBlend(d & 31, s & 31, w);
        bad += got != ((r << 10) | bl);
      }
    }
    for (unsigned d = 0; d < 32; ++d)
      for (unsigned s = 0; s < 32; ++s)
        bad += internal_alphaBlendValue(d << 5, s << 5, w << 3) != (ChannelBlend(d, s, w) << 5);
  }
  EXPECT_EQ(bad, 0);
}

TEST(PixelFormat, BufferBlendKeepsCoverage) {
  Vp v(4, 1);
  std::vector<uint8_t> cover(4 * 2, 0);
  // The viewport borrows the vector's memory. The vector is destroyed before v, so the pointer is
  // cleared at the end of the test and DeleteViewport does not see a dangling one.
  v.vp->alphaBuf = cover.data();
  v.at(1, 0) = 0;
  internal_bufferBlend(v.vp, &v.at(1, 0), 0x001F, 255);
  // With alpha 255 this blend stores the source whole, 31 and not the 30 that
  // internal_alphaBlendValue gives.
  EXPECT_EQ(v.at(1, 0), 0x001F);
  EXPECT_EQ(cover[1], 255);
  v.at(2, 0) = 0;
  internal_bufferBlend(v.vp, &v.at(2, 0), 0x001F, 128);
  EXPECT_EQ(v.at(2, 0), 15);  // 16 x 31 / 32, floored
  EXPECT_EQ(cover[2], (128 * 255) >> 8);
  internal_bufferBlend(v.vp, &v.at(2, 0), 0x001F, 128);
  // Coverage closes part of the remaining gap: 128 * 255 >> 8 = 127 after the first blend, then
  // 127 + (128 * 128 >> 8) = 191. It approaches 255 without passing it.
  EXPECT_EQ(cover[2], 127 + ((128 * (255 - 127)) >> 8));
  v.vp->alphaBuf = nullptr;
}

TEST(Viewport, FillWritesEveryPixelAndTheAccessors) {
  Vp v(5, 3);
  FillViewport(v.vp, 0x000000FF);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(v.at(x, y), 0x7C00);
  EXPECT_EQ(GetViewportLine(v.vp, 2), &v.at(0, 2));
  EXPECT_EQ(GetViewportLine(v.vp, 3), nullptr);
  SetFillColor(v.vp, 0x00FF0000);
  EXPECT_EQ(GetFillColor(v.vp), 0x00FF0000u);
  EXPECT_EQ(v.vp->fillDevColor, 0x001F);
  // The rectangle is cut to the 6 x 3 viewport: left -3 and top -1 become 0, right 50 becomes 6,
  // and bottom 2 already fits.
  SetViewportOutRect(v.vp, tagRECT{-3, -1, 50, 2});
  EXPECT_EQ(GetViewportOutRect(v.vp)->left, 0);
  EXPECT_EQ(GetViewportOutRect(v.vp)->top, 0);
  EXPECT_EQ(GetViewportOutRect(v.vp)->right, 6);
  EXPECT_EQ(GetViewportOutRect(v.vp)->bottom, 2);
}

// Gives a pixel the value y * 100 + x, so a copied pixel names its source: 809 is column 9 of row
// 8. This is unambiguous while the width stays below 100. Pixel (0, 0) is 0, the same as a cleared
// destination.
void Number(Vp& v) {
  for (int y = 0; y < v.vp->height; ++y)
    for (int x = 0; x < v.vp->width; ++x) v.at(x, y) = static_cast<uint16_t>(y * 100 + x);
}

TEST(Viewport, RectangleCopyLeavesOutTheLastRow) {
  Vp src(12, 12), dst(20, 20);
  Number(src);
  FillViewport(dst.vp, 0);
  EXPECT_EQ(CopyViewport(dst.vp, src.vp, tagRECT{0, 0, 10, 10}, 2, 3, nullptr), 1);
  int copied = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (dst.at(x, y)) {
        ++copied;
        EXPECT_EQ(dst.at(x, y), (y - 3) * 100 + (x - 2));
      }
  EXPECT_EQ(copied, 10 * 9 - 1);  // source (0,0) is 0 itself
  // Source row 8 is the last one copied and lands on row 3 + 8 = 11. Row 9 would land on row 12,
  // which is still clear.
  EXPECT_EQ(dst.at(11, 11), 809);
  EXPECT_EQ(dst.at(2, 12), 0);
}

TEST(Viewport, RectangleCopyClipsAndRefuses) {
  Vp src(12, 12), dst(10, 10);
  Number(src);
  FillViewport(dst.vp, 0x00FFFFFF);
  // Columns 8 to 11 would be needed in a destination 10 wide. Overrunning the right edge refuses
  // the whole copy, unlike a negative x, which is cut.
  EXPECT_EQ(CopyViewport(dst.vp, src.vp, tagRECT{0, 0, 4, 4}, 8, 0, nullptr), 0);  // past the row end
  EXPECT_EQ(CopyViewport(dst.vp, src.vp, tagRECT{5, 5, 5, 9}, 0, 0, nullptr), 0);  // no column
  // Negative x and y are cut, not written before the buffer.
  EXPECT_EQ(CopyViewport(dst.vp, src.vp, tagRECT{0, 0, 4, 5}, tagPOINT{-2, -1}, nullptr), 1);
  // The offset (-2, -1) puts source (2, 1) at the origin, hence 102. Source row 3 lands on row 2;
  // row 4 is the last of the rectangle and is left out, so row 3 keeps the white fill.
  EXPECT_EQ(dst.at(0, 0), 102);
  EXPECT_EQ(dst.at(1, 2), 303);
  EXPECT_EQ(dst.at(2, 0), 0x7FFF);
  EXPECT_EQ(dst.at(0, 3), 0x7FFF);
  // Rows past the destination's bottom are cut.
  EXPECT_EQ(CopyViewport(dst.vp, src.vp, tagRECT{0, 0, 2, 12}, 0, 8, nullptr), 1);
  // From y = 8 there is room for rows 8 and 9, which take source rows 0 and 1.
  EXPECT_EQ(dst.at(1, 9), 101);
}

TEST(Viewport, TransparentColourIsNotCopied) {
  Vp src(4, 3), dst(4, 3);
  FillViewport(src.vp, 0x000000FF);
  src.at(1, 0) = 0x001F;
  FillViewport(dst.vp, 0);
  // The key is given as a colour and not as a pixel value: 0x000000FF matches the red pixels
  // stored as 0x7C00.
  unsigned long key = 0x000000FF;
  CopyViewport(dst.vp, src.vp, tagRECT{0, 0, 4, 3}, 0, 0, &key);
  EXPECT_EQ(dst.at(0, 0), 0);
  EXPECT_EQ(dst.at(1, 0), 0x001F);
}

TEST(Viewport, WholeCopyAndStretch) {
  Vp a(4, 4), b(6, 2), c(8, 8);
  Number(a);
  FillViewport(b.vp, 0);
  EXPECT_EQ(CopyViewport(b.vp, a.vp), 1);
  // The smaller size counts in each direction: four columns of a and two rows of b. Column 4 of b
  // keeps its fill.
  EXPECT_EQ(b.at(3, 1), 103);
  EXPECT_EQ(b.at(4, 1), 0);
  EXPECT_EQ(CopyStretchViewport(c.vp, nullptr, a.vp, nullptr), 1);  // 2x nearest
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.at(x, y), (y / 2) * 100 + x / 2);
  tagRECT empty{1, 1, 1, 3};
  EXPECT_EQ(CopyStretchViewport(c.vp, &empty, a.vp, nullptr), 0);
  tagRECT left{-4, 0, 4, 8};  // half of it off the left edge
  FillViewport(c.vp, 0);
  EXPECT_EQ(CopyStretchViewport(c.vp, &left, a.vp, nullptr), 1);
  // Clipping must not change the scale. The target is 8 wide and starts at -4, so column 0 is its
  // fifth column and shows source column 4 / 2 = 2.
  EXPECT_EQ(c.at(0, 0), 2);
  EXPECT_EQ(c.at(3, 7), 303);
  EXPECT_EQ(c.at(4, 0), 0);
}

TEST(Viewport, ShiftRowsInsideTheRectangle) {
  Vp v(4, 6);
  Number(v);
  // Right and bottom are inclusive here: rows 1 to 3, columns 1 to 2, move to rows 3 to 5. Row 3
  // is both source and target, so it must be read before it is overwritten; (2, 5) shows 302 and
  // not 102.
  EXPECT_EQ(ShiftViewPortRectY(v.vp, tagRECT{1, 1, 2, 3}, 2), 1);
  EXPECT_EQ(v.at(1, 3), 101);
  EXPECT_EQ(v.at(2, 5), 302);
  EXPECT_EQ(v.at(0, 3), 300);  // outside the rectangle
  // The first shift overwrote some rows, so the pixels are numbered again before moving the other
  // way.
  Number(v);
  EXPECT_EQ(ShiftViewPortRectY(v.vp, tagRECT{0, 2, 3, 5}, -3), 1);
  EXPECT_EQ(v.at(0, 0), 300);   // row 2 would land on -1: skipped
  EXPECT_EQ(v.at(2, 2), 502);
  EXPECT_EQ(ShiftViewPortRectY(v.vp, tagRECT{3, 0, 2, 5}, 1), 0);
}

TEST(Viewport, MaskResetCoversEveryByte) {
  Vp v(9, 2);
  ResetMask(v.vp, 1);
  // Six bytes hold 48 bits for the 10 x 2 pixels, so the comparison of whole bytes also covers the
  // spare bits.
  for (int i = 0; i < 2 * 3; ++i) EXPECT_EQ(v.vp->mask[i], 0xFF);
  ResetMask(v.vp, 0);
  for (int i = 0; i < 2 * 3; ++i) EXPECT_EQ(v.vp->mask[i], 0);
  UseMask(v.vp, 1);
  EXPECT_EQ(v.vp->useMask, 1);
}

}  // namespace
