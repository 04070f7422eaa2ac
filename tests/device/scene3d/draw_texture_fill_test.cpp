// The building layer's draw-once fills on a software device record: rows
// and columns of the monotone and even-odd fills, draw-once blending, the
// even-odd notch, the line walk and the closed outline.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "device/record/dev_record.h"
#include "device/scene3d/software_record.h"
#include "device/scene3d/draw_texture.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

namespace {

// Checks which pixels the polygon fills, the line and the outline of the building layer cover and
// how they blend, on black records where a non-zero pixel counts as drawn. The convex fill and the
// even-odd one run on the same rings, in loops where custom picks the second, and must agree. In
// the opaque regime a fill needs no mask; the translucent draws call ResetMask first, and the mask
// then keeps a pixel from being drawn twice.
constexpr uint16_t kWhite = 0x7FFF;

std::unique_ptr<VxDevRecord> BlackRecord(unsigned w, unsigned h) { return PlainRecord(w, h, 0); }

// Rows and columns holding a non-black pixel.
void Covered(VxDevRecord& r, std::set<int>* rows, std::set<int>* cols) {
  // The sets are added to and not cleared, so callers pass empty ones.
  VIEWPORT* vp = r.GetViewport();
  for (int y = 0; y < vp->height; ++y)
    for (int x = 0; x < vp->width; ++x)
      if (Pixel(r, x, y)) rows->insert(y), cols->insert(x);
}

// Only a pointer to the ring's points is stored, so the ring must outlive the result. Despite its
// name, transparency grows with opacity: 255 covers a pixel fully, 128 about half.
VX_SIMPLE_POLYGON_DRAW_PARAMS Polygon(const std::vector<tagPOINT>& ring, uint8_t alpha) {
  VX_SIMPLE_POLYGON_DRAW_PARAMS p;
  p.colour = 0xFFFFFF;
  p.count = int(ring.size());
  p.points = ring.data();
  p.transparency = alpha;
  return p;
}

// Both ends belong to the range, so Range(1, 5) holds five numbers.
std::set<int> Range(int a, int b) {
  std::set<int> s;
  for (int i = a; i <= b; ++i) s.insert(i);
  return s;
}

const std::vector<tagPOINT> kSquare{{0, 0}, {10, 0}, {10, 5}, {0, 5}};

TEST(DrawTextureFill, BothFillsCoverTheSameRowsOfASquare) {
  for (int custom = 0; custom < 2; ++custom) {
    auto rec = BlackRecord(16, 8);
    VxDrawTexture drawer;
    drawer.SetWallDrawParams(0, 2, false);  // opaque regime
    auto params = Polygon(kSquare, 255);
    EXPECT_EQ(custom ? drawer.DrawCustomPolygon(rec.get(), &params) : drawer.DrawConvexPolygon(rec.get(), &params), 1);
    std::set<int> rows, cols;
    Covered(*rec, &rows, &cols);
    // The corners lie on rows 0 and 5, and the top row is left out; of the columns, both 0 and 10
    // are drawn.
    EXPECT_EQ(rows, Range(1, 5)) << custom;
    EXPECT_EQ(cols, Range(0, 10)) << custom;
    EXPECT_EQ(Pixel(*rec, 3, 3), kWhite);
  }
}

TEST(DrawTextureFill, SlopedQuadRowsAgreeBetweenTheFills) {
  const std::vector<tagPOINT> quad{{3, 2}, {17, 5}, {15, 14}, {1, 11}};
  std::set<int> rows[2], cols[2];
  for (int custom = 0; custom < 2; ++custom) {
    auto rec = BlackRecord(24, 20);
    VxDrawTexture drawer;
    drawer.SetWallDrawParams(0, 2, false);
    auto params = Polygon(quad, 255);
    custom ? drawer.DrawCustomPolygon(rec.get(), &params) : drawer.DrawConvexPolygon(rec.get(), &params);
    Covered(*rec, &rows[custom], &cols[custom]);
  }
  // The highest corner is on row 2 and the lowest on row 14, so slanted edges follow the same
  // rule: the top row is left out, the bottom one drawn.
  EXPECT_EQ(rows[0], Range(3, 14));
  EXPECT_EQ(rows[1], rows[0]);
}

TEST(DrawTextureFill, DrawOnceBlendsAPixelOnce) {
  for (int custom = 0; custom < 2; ++custom) {
    auto rec = BlackRecord(16, 8);
    VxDrawTexture drawer;
    drawer.SetWallDrawParams(0, 2, true);
    drawer.ResetMask(rec.get());
    auto params = Polygon(kSquare, 128);
    // If the mask did not stop the second pass, it would lift each channel from 15 to 15 + (31 -
    // 15) * 16 / 32 = 23.
    for (int pass = 0; pass < 2; ++pass)
      custom ? drawer.DrawCustomPolygon(rec.get(), &params) : drawer.DrawConvexPolygon(rec.get(), &params);
    // 128 >> 3 = 16 of 32: each white channel goes from 0 to 15.
    EXPECT_EQ(Pixel(*rec, 4, 3), 0x3DEF) << custom;
    EXPECT_EQ(Pixel(*rec, 4, 0), 0) << custom;
  }
}

TEST(DrawTextureFill, TranslucentFillWithoutAMaskGivesUp) {
  auto rec = BlackRecord(16, 8);
  VxDrawTexture drawer;
  // A new drawer is not in the opaque regime and has had no ResetMask. The refusal shows in the
  // return value, and the record stays black.
  auto params = Polygon(kSquare, 128);
  EXPECT_EQ(drawer.DrawConvexPolygon(rec.get(), &params), 0);
  EXPECT_EQ(drawer.DrawCustomPolygon(rec.get(), &params), 0);
  EXPECT_EQ(Pixel(*rec, 4, 3), 0);
}

TEST(DrawTextureFill, DispatcherFillsTheUNotchByEvenOdd) {
  const std::vector<tagPOINT> u{{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 0}, {30, 0}, {30, 30}, {0, 30}};
  auto rec = BlackRecord(32, 32);
  VxDrawTexture drawer;
  drawer.SetWallDrawParams(0, 2, false);
  auto params = Polygon(u, 255);
  EXPECT_EQ(drawer.DrawPolygon(rec.get(), &params), 1);
  EXPECT_EQ(Pixel(*rec, 5, 10), kWhite);
  EXPECT_EQ(Pixel(*rec, 25, 10), kWhite);
  // Row 10 crosses the ring at 0, 10, 20 and 30, so the notch between the second and third
  // crossing belongs to no pair.
  EXPECT_EQ(Pixel(*rec, 15, 10), 0);
  EXPECT_EQ(Pixel(*rec, 15, 25), kWhite);
}

TEST(DrawTextureFill, HoleOfASecondContourStaysEmpty) {
  // The rings follow each other in one array and run the same way round, so only the even-odd rule
  // keeps the hole: row 10 crosses at 0, 5, 15 and 20, and 5 to 15 falls between the pairs.
  const std::vector<tagPOINT> rings{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
  const uint32_t sizes[] = {4, 4};
  auto rec = BlackRecord(24, 24);
  VxDrawTexture drawer;
  drawer.SetWallDrawParams(0, 2, false);
  auto params = Polygon(rings, 255);
  params.partCount = 2;
  params.partSizes = sizes;
  EXPECT_EQ(drawer.DrawPolygon(rec.get(), &params), 1);
  EXPECT_EQ(Pixel(*rec, 2, 10), kWhite);
  EXPECT_EQ(Pixel(*rec, 10, 10), 0);
  EXPECT_EQ(Pixel(*rec, 18, 10), kWhite);
}

TEST(DrawTextureFill, FillsStayInsideTheOutputRectangle) {
  for (int custom = 0; custom < 2; ++custom) {
    auto rec = BlackRecord(16, 8);
    // The right and bottom of this rectangle are drawn too. The square alone would reach rows 1 to
    // 5 and columns 0 to 10, so it is cut on all four sides.
    SetViewportOutRect(rec->GetViewport(), tagRECT{2, 2, 6, 4});
    VxDrawTexture drawer;
    drawer.SetWallDrawParams(0, 2, false);
    auto params = Polygon(kSquare, 255);
    custom ? drawer.DrawCustomPolygon(rec.get(), &params) : drawer.DrawConvexPolygon(rec.get(), &params);
    std::set<int> rows, cols;
    Covered(*rec, &rows, &cols);
    EXPECT_EQ(rows, Range(2, 4)) << custom;
    EXPECT_EQ(cols, Range(2, 6)) << custom;
  }
}

TEST(DrawTextureFill, LineWalksBresenhamAndMarksTheMask) {
  auto rec = BlackRecord(16, 8);
  VxDrawTexture drawer;
  drawer.ResetMask(rec.get());
  // The colour here is a 16-bit device value, unlike the 24-bit colour in the polygon and outline
  // parameters.
  EXPECT_EQ(drawer.DrawLine(rec.get(), {0, 0}, {5, 2}, kWhite, 255), 1);
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      if (Pixel(*rec, x, y)) lit.insert({x, y});
  // The exact heights 0, 0.4, 0.8, 1.2, 1.6 and 2 round to rows 0, 0, 1, 1, 2 and 2, and both end
  // points are lit.
  EXPECT_EQ(lit, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  // Drawn pixels are not drawn again.
  drawer.DrawLine(rec.get(), {0, 0}, {0, 3}, 0x001F, 255);
  EXPECT_EQ(Pixel(*rec, 0, 0), kWhite);
  EXPECT_EQ(Pixel(*rec, 0, 3), 0x001F);
}

TEST(DrawTextureFill, OutlineBlendsEveryRingPixelOnce) {
  auto rec = BlackRecord(16, 8);
  VxDrawTexture drawer;
  drawer.ResetMask(rec.get());
  VX_LINE_DRAW_PARAMS line;
  line.count = 4;
  line.points = kSquare.data();
  line.colour = 0xFFFFFF;
  EXPECT_EQ(drawer.DrawPolyline(rec.get(), nullptr, &line), 1);
  // Alpha 196 >> 3 = 24 of 32: each channel 31 * 24 / 32 = 23.
  const uint16_t once = 23 << 10 | 23 << 5 | 23;
  EXPECT_EQ(Pixel(*rec, 0, 0), once);
  // A corner belongs to two edges; blending it twice would give 23 + 8 * 24 / 32 = 29.
  EXPECT_EQ(Pixel(*rec, 10, 5), once);
  EXPECT_EQ(Pixel(*rec, 5, 0), once);
  // This pixel lies on the edge from the last point back to the first, which the four points leave
  // to DrawPolyline to close.
  EXPECT_EQ(Pixel(*rec, 0, 3), once);
  EXPECT_EQ(Pixel(*rec, 5, 3), 0);
}

}  // namespace
