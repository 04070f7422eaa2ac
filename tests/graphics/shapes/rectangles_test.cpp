// Rectangles, rounded rectangles, the corner masks, gradients and lines.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory/memory_manager.h"
#include "graphics/frame_picture.h"
#include "graphics/shapes/gradients.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/viewport/viewport.h"

namespace {

// Draws shapes in white over a dark grey 32 x 24 viewport and checks them by counting pixels of
// one exact value or by reading single ones. Blending a pixel twice gives a different value from
// blending it once, so a count of Mixed(t) also shows that corners and shared rows are visited
// once. The corner tables and the mix function are pinned by numbers first, and the shape tests
// then build on those entries, such as 48 for the outer corner of radius 2. Clear separates the
// steps within a test.
constexpr uint16_t kBack = 0x0421;
constexpr uint32_t kWhite = 0x00FFFFFF;

struct Shapes : ::testing::Test {
  VIEWPORT* vp = CreateViewport(nullptr, 32, 24);
  Shapes() { Clear(); }
  ~Shapes() override {
    vxtest::KeepFrameOnFailure(vp);
    DeleteViewport(vp);
  }
  void Clear() { FillViewport(vp, VxDeviceToColor(kBack)); }
  uint16_t At(int x, int y) const { return vp->pixels[y * vp->rowStride + x]; }
  int Count(uint16_t v) const {
    int n = 0;
    for (int i = 0; i < vp->width * vp->height; ++i) n += vp->pixels[i] == v;
    return n;
  }
  uint16_t Mixed(int t, uint16_t over = kBack) { return internal_gradientBlend(vp, 0x7FFF, over, t); }
};

// The table is allocated for the caller, who releases it with vx_free. It holds r * r weights row
// by row, from 0 to 256, starting at the outermost corner.
std::vector<uint16_t> Mask(int r, int thickness) {
  uint16_t* m = internal_buildCornerMask(r, thickness);
  std::vector<uint16_t> v(m, m + r * r);
  vx_free(m);
  return v;
}

TEST(CornerMask, TablesOfRadiiOneTwoThree) {
  EXPECT_EQ(Mask(1, 0), (std::vector<uint16_t>{176}));
  EXPECT_EQ(Mask(2, 0), (std::vector<uint16_t>{48, 224, 224, 256}));
  EXPECT_EQ(Mask(3, 0), (std::vector<uint16_t>{0, 128, 240, 128, 256, 256, 240, 256, 256}));
  auto ring = Mask(3, 1);
  EXPECT_EQ(ring[0], 0);
  // Entry (2, 2) lies nearest the centre and is 256 in the solid table.
  EXPECT_LT(ring[8], 256);  // the inner disc is cleared
  EXPECT_EQ(internal_buildCornerMask(0, 0), nullptr);
  // Large radii stay inside their bit square.
  auto big = Mask(40, 1);
  EXPECT_EQ(big.size(), 1600u);
}

TEST(GradientBlend, ChannelsFloorTheirMix) {
  VIEWPORT* vp = CreateViewport(nullptr, 2, 2);
  EXPECT_EQ(internal_gradientBlend(vp, 0x7FFF, 0, 128), 0x3DEF);
  EXPECT_EQ(internal_gradientBlend(vp, 0x7FFF, 0, 256), 0x7FFF);
  EXPECT_EQ(internal_gradientBlend(vp, 0x7FFF, 0x1234, 0), 0x1234);
  // Both sides are rounded down on their own: red 31 * 64 / 256 = 7.75 gives 7, blue 31 * 192 /
  // 256 = 23.25 gives 23.
  EXPECT_EQ(internal_gradientBlend(vp, 0x7C00, 0x001F, 64), (7 << 10) | 23);
  DeleteViewport(vp);
}

TEST_F(Shapes, RectangleLeavesOutItsLastRowAlphaRectangleKeepsIt) {
  // Ten columns but rows 0 to 8 only, 90 pixels. The blended form covers 10 * 10, and at alpha 256
  // it again covers what Rectangle does.
  Rectangle(vp, 0, 0, 9, 9, kWhite);
  EXPECT_EQ(Count(0x7FFF), 90);
  EXPECT_EQ(At(9, 8), 0x7FFF);
  EXPECT_EQ(At(9, 9), kBack);
  Clear();
  AlphaRectangle(vp, 0, 0, 9, 9, kWhite, 255);
  EXPECT_EQ(Count(Mixed(255)), 100);
  Clear();
  AlphaRectangle(vp, 0, 0, 9, 9, kWhite, 256);
  EXPECT_EQ(Count(0x7FFF), 90);
  Clear();
  Rectangle(vp, tagRECT{9, 9, 0, 0}, kWhite);  // reversed corners
  EXPECT_EQ(Count(0x7FFF), 90);
  Clear();
  // Rectangle sorts its corners; the blended form takes reversed ones as empty.
  AlphaRectangle(vp, 9, 9, 0, 0, kWhite, 128);
  EXPECT_EQ(Count(kBack), 32 * 24);
}

TEST_F(Shapes, RectangleClipsToTheViewportAndOutputRectangle) {
  Rectangle(vp, -5, -5, 100, 100, kWhite);
  EXPECT_EQ(Count(0x7FFF), 32 * 24);
  Clear();
  SetViewportOutRect(vp, tagRECT{2, 3, 10, 8});
  Rectangle(vp, 0, 0, 31, 23, kWhite);
  EXPECT_EQ(Count(0x7FFF), 9 * 5);  // columns 2..10 (the box is inclusive), rows 3..7
  Clear();
  // The ^ binds tighter than ?:, so the condition is 0x7FFF ^ kBack, which is not zero, and the
  // colour is white.
  XORRectangle(vp, 0, 0, 31, 23, 0x7FFF ^ kBack ? kWhite : 0);
  EXPECT_EQ(Count(kBack ^ 0x7FFF), 9 * 6);  // both corners: rows 3..8
}

TEST_F(Shapes, HollowRectanglesBlendEachPixelOnce) {
  HollowRectangle(vp, 2, 2, 6, 5, kWhite);
  EXPECT_EQ(Count(0x7FFF), 2 * 5 + 2 * 2);
  Clear();
  HollowAlphaRectangle(vp, 2, 2, 6, 5, kWhite, 128);
  EXPECT_EQ(Count(Mixed(128)), 14);
  struct Shape { int x1, y1, x2, y2, pixels; };
  // One column, one row, one pixel and a 2 x 2 box: opposite edges coincide or touch, and a pixel
  // still has to be mixed just once.
  for (Shape s : {Shape{4, 4, 4, 9, 6}, Shape{3, 7, 8, 7, 6}, Shape{5, 5, 5, 5, 1}, Shape{2, 2, 3, 3, 4}}) {
    Clear();
    HollowAlphaRectangle(vp, s.x1, s.y1, s.x2, s.y2, kWhite, 128);
    EXPECT_EQ(Count(Mixed(128)), s.pixels) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    EXPECT_EQ(Count(kBack), 32 * 24 - s.pixels);
  }
}

TEST_F(Shapes, RoundRectangleCorners) {
  // Radius 0 behaves as the plain rectangle and leaves out row 10, which radius 2 keeps.
  RoundRectangle(vp, 1, 1, 10, 10, 0, kWhite);
  std::vector<uint16_t> square(vp->pixels, vp->pixels + 32 * 24);
  Clear();
  Rectangle(vp, 1, 1, 10, 10, kWhite);
  EXPECT_EQ(std::vector<uint16_t>(vp->pixels, vp->pixels + 32 * 24), square);
  Clear();
  RoundRectangle(vp, 1, 1, 10, 10, 2, kWhite);
  for (auto [x, y] : {std::pair{1, 1}, {10, 1}, {1, 10}, {10, 10}}) EXPECT_EQ(At(x, y), Mixed(48));
  EXPECT_EQ(At(2, 1), Mixed(224));
  EXPECT_EQ(At(1, 2), Mixed(224));
  EXPECT_EQ(At(9, 10), Mixed(224));
  EXPECT_EQ(At(2, 2), 0x7FFF);
  EXPECT_EQ(At(5, 10), 0x7FFF);  // the rounded form keeps row y2
  EXPECT_EQ(At(0, 5), kBack);
  Clear();
  AlphaRoundRectangle(vp, 1, 1, 10, 10, 2, kWhite, 128);
  // The mask weight is scaled by the alpha: 48 * 128 / 256 = 24.
  EXPECT_EQ(At(1, 1), Mixed(24));
  EXPECT_EQ(At(5, 5), Mixed(128));
}

TEST_F(Shapes, LowRoundedRectangleUsesAsManyCornerRowsAsItHas) {
  RoundRectangle(vp, 2, 2, 12, 2, 3, kWhite);  // one row, radius 3: one corner row and column
  EXPECT_EQ(At(2, 2), kBack);                  // mask entry (0, 0) of the radius-3 table is 0
  EXPECT_EQ(At(3, 2), 0x7FFF);
  EXPECT_EQ(At(11, 2), 0x7FFF);
  EXPECT_EQ(At(12, 2), kBack);
  Clear();
  RoundRectangle(vp, 2, 2, 12, 2, 2, kWhite);  // radius 2: entry (0, 0) is 48
  EXPECT_EQ(At(2, 2), Mixed(48));
  EXPECT_EQ(At(12, 2), Mixed(48));  // blended once, though rows y1 and y2 are one row
  Clear();
  RoundRectangle(vp, 5, 5, 5, 5, 2, kWhite);  // one pixel: all four corners meet in it
  EXPECT_EQ(At(5, 5), Mixed(48));
  Clear();
  SetViewportOutRect(vp, tagRECT{0, 0, 4, 24});  // clip box column 4 ends the left corner
  RoundRectangle(vp, 3, 3, 20, 12, 3, kWhite);
  // Row 3 takes the table's first row, and column 4 its second entry, 128.
  EXPECT_EQ(At(4, 3), Mixed(128));
}

TEST_F(Shapes, HollowRoundRectangleDrawsEdgesAndRingCorners) {
  HollowRoundRectangle(vp, 1, 1, 12, 10, 3, kWhite);
  EXPECT_EQ(At(6, 1), 0x7FFF);
  EXPECT_EQ(At(6, 10), 0x7FFF);
  EXPECT_EQ(At(1, 5), 0x7FFF);
  EXPECT_EQ(At(12, 5), 0x7FFF);
  EXPECT_EQ(At(6, 5), kBack);
  EXPECT_EQ(At(1, 1), kBack);  // ring entry (0, 0) is 0
  EXPECT_NE(At(2, 2), kBack);
}

TEST_F(Shapes, VertGradientColumnPositions) {
  VertGradient(vp, 0, 0, 10, 3, 0x000000, kWhite);
  // t is x * 256 / 10 rounded up, so 51.2 at x = 2 becomes 52, and the last column reaches exactly
  // 256.
  const int t[] = {0, 26, 52, 77, 103, 128, 154, 180, 205, 231, 256};
  for (int x = 0; x <= 10; ++x) {
    int c = (31 * t[x]) >> 8;
    EXPECT_EQ(At(x, 2), (c << 10) | (c << 5) | c) << x;
  }
  EXPECT_EQ(At(11, 2), kBack);
  EXPECT_EQ(At(5, 4), kBack);
}

TEST_F(Shapes, AlphaGradientsRunTheirLevels) {
  HorizAlphaGradient(vp, 0, 4, 5, 4, 0, kWhite, 0, 256);
  EXPECT_EQ(Count(kBack), 32 * 24);  // y1 = y2: nothing
  // With equal colours only the level changes: row y has y * 256 / 4.
  HorizAlphaGradient(vp, 0, 0, 5, 4, kWhite, kWhite, 0, 256);
  const int level[] = {0, 64, 128, 192, 256};
  for (int y = 0; y <= 4; ++y) EXPECT_EQ(At(3, y), Mixed(level[y])) << y;
  Clear();
  VertAlphaGradient(vp, 0, 0, 4, 1, kWhite, kWhite, 256, 0);
  for (int x = 0; x <= 4; ++x) EXPECT_EQ(At(x, 1), Mixed(level[4 - x])) << x;
}

TEST_F(Shapes, HorizGradientDithersAndStartsAtTheFirstVisibleRow) {
  // The ramp is spread over rows 0 to 23, after clipping. Counted from -10, row 0 would already be
  // 10/33 of the way and not black.
  HorizGradient(vp, 0, -10, 31, 23, 0x000000, kWhite);
  for (int x = 0; x < 32; ++x) {
    EXPECT_EQ(At(x, 0), 0) << x;
    EXPECT_EQ(At(x, 23), 0x7FFF) << x;
  }
  Clear();
  // Row 1 of 0..2 is t = 128: red channel v = 127, then the dither of the pixel.
  HorizGradient(vp, 0, 0, 3, 2, 0x000000, 0x0000FF);
  const int d[4] = {4, 2, 6, 4};  // D[x][1]
  for (int x = 0; x < 4; ++x) {
    // 127 + 2 = 129 is enough to reach the next step of 8, so the four columns come to 128, level
    // 16; undithered, 127 would give 15.
    int v = (127 + d[x]) & ~7;
    EXPECT_EQ(At(x, 1), (v >> 3) << 10) << x;
  }
}

TEST_F(Shapes, RoundedGradients) {
  RoundHorizGradient(vp, 0, -5, 10, 0, 2, 0, kWhite);  // one visible row: nothing
  EXPECT_EQ(Count(kBack), 32 * 24);
  RoundHorizAlphaGradient(vp, 0, -5, 10, 0, 2, kWhite, kWhite, 256, 256);
  EXPECT_EQ(At(5, 0), 0x7FFF);
  EXPECT_EQ(At(0, 0), Mixed(48));  // bottom band, left corner, entry (0, 0)
  Clear();
  RoundVertGradient(vp, 0, 2, 10, 8, 2, kWhite, 0);
  const std::vector<uint16_t> inOrder(vp->pixels, vp->pixels + vp->rowStride * vp->height);
  EXPECT_EQ(At(0, 5), 0x7FFF) << "c1 at the smaller x";
  EXPECT_EQ(At(10, 5), 0);
  EXPECT_EQ(At(10, 2), internal_gradientBlend(vp, 0, kBack, 48));
  // Corners given the other way round: pairs sorted, c1 stays at the smaller x.
  for (const tagRECT& r : {tagRECT{10, 8, 0, 2}, tagRECT{10, 2, 0, 8}, tagRECT{0, 8, 10, 2}}) {
    Clear();
    RoundVertGradient(vp, r.left, r.top, r.right, r.bottom, 2, kWhite, 0);
    EXPECT_EQ(std::vector<uint16_t>(vp->pixels, vp->pixels + vp->rowStride * vp->height), inOrder)
        << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
  }
  Clear();
  RoundHorizGradient(vp, 2, 2, 8, 8, 2, kWhite, kWhite);  // equal colours: the rounded rectangle
  EXPECT_EQ(At(2, 2), Mixed(48));
  EXPECT_EQ(At(5, 8), 0x7FFF);
}

TEST_F(Shapes, LinesClipToTheViewportOnly) {
  SetViewportOutRect(vp, tagRECT{5, 5, 10, 10});
  // The ends may come in either order: 40 to -3 is sorted and cut to columns 0 to 31, 32 pixels,
  // although the output rectangle is far smaller.
  HorizLine(vp, 40, -3, 0, kWhite);
  EXPECT_EQ(Count(0x7FFF), 32);
  VertLine(vp, 31, 30, 20, kWhite);
  EXPECT_EQ(At(31, 23), 0x7FFF);
  EXPECT_EQ(Count(0x7FFF), 32 + 4);
  HorizLine(vp, 0, 5, 24, kWhite);  // below the last row
  EXPECT_EQ(Count(0x7FFF), 36);
  HorizAlphaLine(vp, 0, 3, 5, kWhite, 128);
  EXPECT_EQ(At(2, 5), Mixed(128));
  // An alpha above 256 draws the plain colour.
  VertAlphaLine(vp, 0, 6, 7, kWhite, 300);
  EXPECT_EQ(At(0, 7), 0x7FFF);
}

}  // namespace
