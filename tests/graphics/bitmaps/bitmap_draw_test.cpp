// Drawing bitmaps into viewports: device colours, clipping to the output
// rectangle, colour keys, alpha masks and global alpha, stretching, raw
// 16-bit copies, and bitmaps taken from a viewport.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/memory/memory_manager.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap_file.h"
#include "graphics/bitmaps/bitmap_test_data.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::BmpPtr;
using vxtest::Quantise;

// Lets VpPtr free a viewport through DeleteViewport when a test leaves its scope, also when an
// ASSERT returns early.
struct VpDeleter {
  void operator()(VIEWPORT* v) const { DeleteViewport(v); }
};
using VpPtr = std::unique_ptr<VIEWPORT, VpDeleter>;

// Grey has some blue while Rgb() pixels have none, so a target pixel that was left alone cannot
// pass for a drawn one.
const uint16_t kGrey = Quantise(64, 64, 64);

VpPtr Viewport(int w, int h) {
  VpPtr vp(CreateViewport(nullptr, w, h));
  // Fills width * height words in one run, whereas At() steps by rowStride: both reach the same
  // pixels as long as the stride equals the width.
  for (int i = 0; i < vp->width * vp->height; ++i) vp->pixels[i] = kGrey;
  return vp;
}
// rowStride counts 16-bit pixels, not bytes. The coordinates are not checked against the viewport
// size.
uint16_t At(const VIEWPORT* vp, int x, int y) { return vp->pixels[y * vp->rowStride + x]; }

// A 24-bit w x h bitmap whose pixel (x, y) has red 8 (x + 1) and green 8 (y + 1).
BmpPtr Rgb(int w, int h) {
  BmpPtr bmp(CreateBmp());
  bmp->width = w, bmp->height = h, bmp->bitCount = 24, bmp->bytesPerLine = BytesPerLine(w, 24);
  // The bitmap takes this buffer over; the tests never free it on their own.
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(size_t(bmp->bytesPerLine * h)));
  std::memset(bmp->pixels, 0, size_t(bmp->bytesPerLine * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = bmp->pixels + y * bmp->bytesPerLine + 3 * x;
      // Bytes run blue, green, red. Steps of 8 survive the cut to five bits, so neighbours stay
      // distinct: pixel (2, 0) holds 0, 8, 24, which is green 1 and red 3. Coordinates must stay
      // at 30 or below, because 8 * 32 wraps to 0 in a byte.
      p[0] = 0, p[1] = uint8_t(8 * (y + 1)), p[2] = uint8_t(8 * (x + 1));
    }
  return bmp;
}
// The device word of an Rgb() pixel; the two formulas have to change together.
uint16_t RgbAt(int x, int y) { return Quantise(8 * (x + 1), 8 * (y + 1), 0); }

// Whether the viewport shows bitmap pixel (x - dx, y - dy) inside the box
// and grey elsewhere.
void ExpectDrawn(const VIEWPORT* vp, int dx, int dy, tagRECT box) {
  for (int y = 0; y < vp->height; ++y)
    for (int x = 0; x < vp->width; ++x) {
      // Right and bottom are exclusive, so the box {0, 0, 0, 0} expects an untouched viewport. The
      // loops cover the whole viewport, so a stray write outside the box fails as well.
      const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      EXPECT_EQ(At(vp, x, y), inside ? RgbAt(x - dx, y - dy) : kGrey) << x << "," << y;
    }
}

TEST(DrawBmp, WritesTheDeviceColourOfEveryPixel) {
  VpPtr vp = Viewport(8, 6);
  BmpPtr bmp = Rgb(3, 2);
  DrawBmp(vp.get(), 2, 1, bmp.get());
  ExpectDrawn(vp.get(), 2, 1, {2, 1, 5, 3});
}

TEST(DrawBmp, ClipsToTheOutputRectangleMovingTheSourceAlong) {
  struct Case {
    const char* what;
    // A w or h of -1 asks for the bitmap's own extent; sx and sy name the source pixel that goes
    // to (x, y). A negative sx draws nothing, whereas a negative x cuts off the bitmap's left
    // columns.
    int x, y, w, h, sx, sy;
    tagRECT out;
    // Where something is drawn this is x - sx, y - sy. In "limited by the bitmap" source column 2
    // goes to 6, so column 0 would land at 4, and the two columns left of the four fill 6 and 7.
    int dx, dy;  // where bitmap pixel (0, 0) lands
    tagRECT drawn;
  } cases[] = {
      {"whole", 1, 1, -1, -1, 0, 0, {0, 0, 8, 6}, 1, 1, {1, 1, 5, 4}},
      {"output rectangle", 0, 0, -1, -1, 0, 0, {2, 1, 3, 3}, 0, 0, {2, 1, 3, 3}},
      {"off the top left", -2, -1, -1, -1, 0, 0, {0, 0, 8, 6}, -2, -1, {0, 0, 2, 2}},
      {"from inside the bitmap", 0, 0, 2, 2, 1, 1, {0, 0, 8, 6}, -1, -1, {0, 0, 2, 2}},
      {"limited by the bitmap", 6, 0, 10, 10, 2, 0, {0, 0, 8, 6}, 4, 0, {6, 0, 8, 3}},
      {"source outside the bitmap", 0, 0, -1, -1, 4, 0, {0, 0, 8, 6}, 0, 0, {0, 0, 0, 0}},
      {"negative source", 0, 0, -1, -1, -1, 0, {0, 0, 8, 6}, 0, 0, {0, 0, 0, 0}},
      {"right of the viewport", 8, 0, -1, -1, 0, 0, {0, 0, 8, 6}, 0, 0, {0, 0, 0, 0}},
      {"above the viewport", 0, -3, -1, -1, 0, 0, {0, 0, 8, 6}, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VpPtr vp = Viewport(8, 6);
    BmpPtr bmp = Rgb(4, 3);
    // Has to precede the draw, which clips to the rectangle in force at that moment.
    SetViewportOutRect(vp.get(), c.out);
    DrawBmp(vp.get(), c.x, c.y, c.w, c.h, bmp.get(), c.sx, c.sy);
    ExpectDrawn(vp.get(), c.dx, c.dy, c.drawn);
  }
}

TEST(DrawBmp, RectangleFormsTakeLeftTopWidthAndHeight) {
  VpPtr a = Viewport(8, 6), b = Viewport(8, 6);
  BmpPtr bmp = Rgb(4, 3);
  // Right and bottom are exclusive: 3 - 1 gives the width and height of 2 passed in the next call.
  DrawBmp(a.get(), tagRECT{1, 1, 3, 3}, bmp.get(), 1, 0);
  DrawBmp(b.get(), 1, 1, 2, 2, bmp.get(), 1, 0);
  // Compares 8 x 6 words of two bytes, so pixels outside the drawn square must match too.
  EXPECT_EQ(std::memcmp(a->pixels, b->pixels, 2 * 8 * 6), 0);
}

TEST(DrawBmp, ColourKeyedPixelsLeaveTheTarget) {
  VpPtr vp = Viewport(4, 2);
  BmpPtr bmp = Rgb(2, 1);
  bmp->pixels[0] = 255, bmp->pixels[1] = 0, bmp->pixels[2] = 255;  // pixel 0 magenta
  SetBmpTransparentColor(bmp.get(), 255, 0, 255);
  DrawBmp(vp.get(), 0, 0, bmp.get());
  EXPECT_EQ(At(vp.get(), 0, 0), kGrey);
  EXPECT_EQ(At(vp.get(), 1, 0), RgbAt(1, 0));
}

TEST(DrawBmp, DevicePixelBitmapsAreKeyedByTheirRawWords) {
  VpPtr vp = Viewport(4, 2);
  BmpPtr bmp(CreateBmp());
  bmp->width = 2, bmp->height = 1, bmp->bitCount = 16, bmp->bytesPerLine = 4;
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(4));
  std::memcpy(bmp->pixels, "\x1F\x7C\xE0\x03", 4);  // 0x7C1F magenta, 0x03E0 green
  // The key is given in 8-bit channels but has to match the stored word: 255, 0, 255 becomes 31 <<
  // 10 | 31, which is 0x7C1F.
  SetBmpTransparentColor(bmp.get(), 255, 0, 255);
  DrawBmp(vp.get(), 0, 0, bmp.get());
  EXPECT_EQ(At(vp.get(), 0, 0), kGrey);
  EXPECT_EQ(At(vp.get(), 1, 0), 0x03E0);
}

// White over black: a channel of 31 weighted t of 256 gives floor(31 t / 256).
TEST(DrawBmp, AlphaMasksWriteSkipOrBlend) {
  VpPtr vp(CreateViewport(nullptr, 4, 1));
  FillViewport(vp.get(), 0);
  BmpPtr bmp = Rgb(4, 1);
  // Four white pixels of three bytes; at this width a row has no padding.
  std::memset(bmp->pixels, 0xFF, 12);
  bmp->transparency = BMP_ALPHA_MASK;
  bmp->alphaMask = static_cast<uint8_t*>(vx_malloc(4));
  // One byte a pixel. 0x80 is weight 128, and 31 * 128 / 256 gives 15; 0x40 is weight 64 and gives
  // 7.
  std::memcpy(bmp->alphaMask, "\x00\xFF\x80\x40", 4);
  DrawBmp(vp.get(), 0, 0, bmp.get());
  EXPECT_EQ(At(vp.get(), 0, 0), 0);
  // A mask byte of 255 is a plain write: blended at 255 of 256, white over black would come out as
  // 30 instead of 31.
  EXPECT_EQ(At(vp.get(), 1, 0), 0x7FFF);
  EXPECT_EQ(At(vp.get(), 2, 0), Quantise(15 << 3, 15 << 3, 15 << 3));
  EXPECT_EQ(At(vp.get(), 3, 0), Quantise(7 << 3, 7 << 3, 7 << 3));
}

TEST(DrawBmpTransparent, AlphaAbove255DrawsAsDrawBmpAndBelowZeroNothing) {
  VpPtr plain = Viewport(8, 6), over = Viewport(8, 6), under = Viewport(8, 6), untouched = Viewport(8, 6);
  BmpPtr bmp = Rgb(4, 3);
  // The same small rectangle for all three: at an alpha above 255 the result must match DrawBmp
  // down to its clipping.
  for (VIEWPORT* vp : {plain.get(), over.get(), under.get()}) SetViewportOutRect(vp, tagRECT{1, 1, 3, 3});
  DrawBmp(plain.get(), 0, 0, bmp.get());
  DrawBmpTransparent(over.get(), 0, 0, bmp.get(), 300);
  DrawBmpTransparent(under.get(), 0, 0, bmp.get(), -1);
  EXPECT_EQ(std::memcmp(plain->pixels, over->pixels, 2 * 8 * 6), 0);
  EXPECT_EQ(std::memcmp(under->pixels, untouched->pixels, 2 * 8 * 6), 0);
}

TEST(DrawBmpTransparent, BlendsAtTheGlobalAlphaTimesThePixelAlphaAndIgnoresTheOutputRectangle) {
  VpPtr vp(CreateViewport(nullptr, 4, 1));
  FillViewport(vp.get(), 0);
  // The rectangle admits pixel 0 alone, yet pixels 1 and 2 are expected to be blended below, which
  // shows that this path does not consult it.
  SetViewportOutRect(vp.get(), tagRECT{0, 0, 1, 1});
  BmpPtr bmp = Rgb(4, 1);
  std::memset(bmp->pixels, 0xFF, 12);
  bmp->transparency = BMP_ALPHA_MASK;
  bmp->alphaMask = static_cast<uint8_t*>(vx_malloc(4));
  std::memcpy(bmp->alphaMask, "\xFF\xFF\x80\x00", 4);
  // White over black at weight 127 gives floor(31 * 127 / 256) = 15 and at weight 64 gives 7; a
  // mask byte of 0 leaves black.
  DrawBmpTransparent(vp.get(), 0, 0, bmp.get(), 128);
  const uint16_t t127 = Quantise(15 << 3, 15 << 3, 15 << 3);  // (128 * 255) >> 8 = 127
  const uint16_t t64 = Quantise(7 << 3, 7 << 3, 7 << 3);      // (128 * 128) >> 8 = 64
  EXPECT_EQ(At(vp.get(), 0, 0), t127);
  EXPECT_EQ(At(vp.get(), 1, 0), t127);
  EXPECT_EQ(At(vp.get(), 2, 0), t64);
  EXPECT_EQ(At(vp.get(), 3, 0), 0);
}

TEST(DrawBmpStretch, DrawsScaledOrAsItIsWhenTheSizeMatches) {
  VpPtr scaled = Viewport(8, 6), direct = Viewport(8, 6), drawn = Viewport(8, 6);
  BmpPtr bmp = Rgb(2, 1);
  DrawBmpStretch(scaled.get(), tagRECT{1, 1, 5, 3}, bmp.get());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 3;
      // Two source columns spread over four: x of 1 and 2 show column 0, 3 and 4 show column 1,
      // and both target rows repeat the one source row.
      EXPECT_EQ(At(scaled.get(), x, y), inside ? RgbAt((x - 1) / 2, 0) : kGrey) << x << "," << y;
    }
  // The target is the bitmap's own 2 x 1, so the result must equal a plain DrawBmp.
  DrawBmpStretch(direct.get(), 3, 2, 2, 1, bmp.get());
  DrawBmp(drawn.get(), 3, 2, bmp.get());
  EXPECT_EQ(std::memcmp(direct->pixels, drawn->pixels, 2 * 8 * 6), 0);
  VpPtr faint(CreateViewport(nullptr, 4, 1));
  FillViewport(faint.get(), 0);
  // Whitens the two pixels of the reused bitmap. This must come after the checks above, which need
  // its Rgb() colours.
  std::memset(bmp->pixels, 0xFF, 6);
  DrawBmpStretchTransparent(faint.get(), tagRECT{0, 0, 4, 1}, bmp.get(), 128);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(faint.get(), x, 0), Quantise(15 << 3, 15 << 3, 15 << 3));
}

BmpPtr Words(int w, int h, uint16_t first) {
  BmpPtr bmp(CreateBmp());
  bmp->width = w, bmp->height = h, bmp->bitCount = 16, bmp->bytesPerLine = BytesPerLine(w, 16);
  bmp->redMask = 0xF800, bmp->greenMask = 0x07E0, bmp->blueMask = 0x001F;
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(size_t(bmp->bytesPerLine * h)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint16_t v = uint16_t(first + x + 100 * y);
      // Low byte first, as the stored words are read back. Words stay distinct for widths up to
      // 100, since a row adds 100.
      bmp->pixels[y * bmp->bytesPerLine + 2 * x] = uint8_t(v), bmp->pixels[y * bmp->bytesPerLine + 2 * x + 1] = uint8_t(v >> 8);
    }
  return bmp;
}

TEST(DrawR5G6B5BmpDirectly, CopiesTheWordsUnchanged) {
  VpPtr vp = Viewport(8, 6);
  BmpPtr bmp = Words(3, 2, 0xF800);
  // The right edge of 7 cuts the three-column bitmap drawn at x = 5 down to columns 5 and 6.
  SetViewportOutRect(vp.get(), tagRECT{0, 0, 7, 6});
  DrawR5G6B5BmpDirectly(vp.get(), 5, 1, bmp.get());
  EXPECT_EQ(At(vp.get(), 5, 1), 0xF800);
  EXPECT_EQ(At(vp.get(), 6, 2), 0xF800 + 1 + 100);
  EXPECT_EQ(At(vp.get(), 7, 1), kGrey);  // outside the output rectangle
  EXPECT_EQ(At(vp.get(), 4, 1), kGrey);
  // Starts at source pixel (1, 0), so the first word is 0xF800 + 1; target (1, 5) shows source (2,
  // 1), which is 0xF800 + 2 + 100.
  DrawR5G6B5BmpDirectly(vp.get(), 0, 4, 2, 2, bmp.get(), 1, 0);
  EXPECT_EQ(At(vp.get(), 0, 4), 0xF801);
  EXPECT_EQ(At(vp.get(), 1, 5), 0xF802 + 100);
}

TEST(DrawR5G6B5BmpDirectly, AWholeViewportBitmapIsCopiedWholeAndOtherDepthsNotAtAll) {
  VpPtr vp = Viewport(4, 3);
  BmpPtr bmp = Words(4, 3, 7);
  DrawR5G6B5BmpDirectly(vp.get(), 0, 0, bmp.get());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(vp.get(), x, y), 7 + x + 100 * y);
  VpPtr grey = Viewport(4, 3);
  BmpPtr rgb = Rgb(2, 2);
  DrawR5G6B5BmpDirectly(grey.get(), 0, 0, rgb.get());
  EXPECT_EQ(At(grey.get(), 0, 0), kGrey);
}

TEST(GetBmp, TakesTheViewportPixelsAsA555Bitmap) {
  VpPtr vp = Viewport(8, 6);
  // Multiplication binds before the mask. The largest product, 47 * 601 = 28247, is below 0x7FFF,
  // so the 48 words are all different and leave the top bit clear.
  for (int i = 0; i < 48; ++i) vp->pixels[i] = uint16_t(i * 601 & 0x7FFF);
  BmpPtr bmp(GetBmp(vp.get(), 2, 1, 3, 2));
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->bitCount, 16);
  // Three pixels take 6 bytes, and rows are rounded up to a multiple of four.
  EXPECT_EQ(bmp->bytesPerLine, 8);
  EXPECT_EQ(bmp->redMask, 0x7C00);
  EXPECT_EQ(bmp->greenMask, 0x03E0);
  EXPECT_EQ(bmp->blueMask, 0x001F);
  EXPECT_EQ(bmp->transparency, 0);
  EXPECT_EQ(bmp->name[0], 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint8_t* p = bmp->pixels + y * 8 + 2 * x;
      EXPECT_EQ(p[0] | p[1] << 8, At(vp.get(), 2 + x, 1 + y));
    }
  // Drawn back, the pixels come out as they were.
  VpPtr back = Viewport(8, 6);
  DrawBmp(back.get(), 2, 1, bmp.get());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(back.get(), 2 + x, 1 + y), At(vp.get(), 2 + x, 1 + y));
}

TEST(GetBmp, RectanglesAreRaisedToTheViewportAndLimitedByIt) {
  VpPtr vp = Viewport(8, 6);
  struct Case {
    tagRECT r;
    // A negative left edge moves to 0 but the width is kept: -2 to 2 still gives 4 columns. The
    // far edges crop, so 6 to 16 gives 8 - 6 = 2. A rectangle wholly outside gives null.
    int w, h;  // 0: null
  } cases[] = {{{-2, 0, 2, 3}, 4, 3}, {{6, 4, 16, 16}, 2, 2}, {{8, 0, 10, 2}, 0, 0}, {{-3, 0, -1, 2}, 0, 0},
               {{0, 6, 2, 8}, 0, 0},  {{0, -3, 2, -1}, 0, 0}};
  for (const Case& c : cases) {
    BmpPtr bmp(GetBmp(vp.get(), c.r));
    if (c.w == 0) {
      EXPECT_EQ(bmp, nullptr) << c.r.left << "," << c.r.top;
      continue;
    }
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width, c.w);
    EXPECT_EQ(bmp->height, c.h);
  }
  EXPECT_EQ(GetBmp(nullptr, 0, 0, 2, 2), nullptr);
}

TEST(DrawBmp, EveryWriterVariantDrawsToItsPixelsCutTo555) {
  vxtest::TempDir dir;
  ASSERT_TRUE(vxtest::RunBmpWriter("variants", dir.str()));
  for (const vxtest::ExpectedImage& img : vxtest::ReadManifest(dir.str() + "/variants.txt", false)) {
    const std::string bytes = vxtest::ReadBytes(dir.str() + "/" + img.name + ".bmp");
    BmpPtr bmp(LoadMemBmp(nullptr, bytes.data(), unsigned(bytes.size())));
    ASSERT_NE(bmp, nullptr) << img.name;
    // Sized to the image, so nothing is clipped and the loop below can compare row by row.
    VpPtr vp = Viewport(img.width, img.height);
    DrawBmp(vp.get(), 0, 0, bmp.get());
    for (int i = 0; i < img.width * img.height; ++i)
      EXPECT_EQ(At(vp.get(), i % img.width, i / img.width), vxtest::QuantiseRgb(img.pixels[size_t(i)])) << img.name << " " << i;
  }
}

}  // namespace
