// The polygon builder: quarter-pixel storage, contours, closing, bounds.
#include <gtest/gtest.h>

#include "foundation/memory/memory_manager.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/viewport/viewport.h"

namespace {

// Adds points to the polygon lists of a small viewport and checks what is stored: quarter-pixel
// coordinates, flag 1 for a contour's start and 2 for an edge, and the index of the open contour.
// Within a test, later steps build on the points left by earlier ones, while the fixture gives
// each test a new viewport. The last test works without it and grows a row's crossing list
// directly.
struct Poly : ::testing::Test {
  VIEWPORT* vp = CreateViewport(nullptr, 16, 8);
  ~Poly() override { DeleteViewport(vp); }
  void Expect(int i, int x, int y, int flag) {
    EXPECT_EQ(vp->polyX[i], x) << i;
    EXPECT_EQ(vp->polyY[i], y) << i;
    EXPECT_EQ(vp->polyFlags[i], flag) << i;
  }
};

TEST_F(Poly, QuarterPixelsFromDoublesAndIntegers) {
  AddToPolygon(vp, -0.3, 0.3, VX_POLY_START);
  AddToPolygon(vp, 2, -3, VX_POLY_EDGE);
  AddToPolygon(vp, 1.124, -1.126, VX_POLY_EDGE);
  AddToPolygonLL(vp, 4000000000L, -4000000000L, VX_POLY_EDGE);
  AddToPolygon(vp, -1e300, 1e300, VX_POLY_EDGE);
  ASSERT_EQ(vp->polyCount, 5);
  // Doubles become 4v + 0.5 cut toward zero: -0.3 gives -0.7 and so 0, and 0.3 gives 1.7 and so 1.
  // Whole numbers are simply multiplied, so -3 is -12. Values too large are held at plus or minus
  // 2000000000.
  Expect(0, 0, 1, 1);
  Expect(1, 8, -12, 2);
  Expect(2, 4, -4, 2);
  Expect(3, 2000000000, -2000000000, 2);
  Expect(4, -2000000000, 2000000000, 2);
}

TEST_F(Poly, OnePointAppendsDropOnlyExactRepeats) {
  AddToPolygon(vp, 1, 1, VX_POLY_START);
  AddToPolygon(vp, 1, 1, VX_POLY_START);
  // Same place but another flag, so this is not a repeat and is kept.
  AddToPolygon(vp, 1, 1, VX_POLY_EDGE);
  EXPECT_EQ(vp->polyCount, 2);
  EXPECT_EQ(vp->contourStartIndex, 0);
}

TEST_F(Poly, ArrayAppendSkipsRepeatsAndCloseContourAddsTheStart) {
  tagPOINT pts[] = {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 5}, {0, 5}};
  AddToPolygon(vp, pts, 6);
  ASSERT_EQ(vp->polyCount, 4);
  EXPECT_EQ(vp->contourStartIndex, 0);
  CloseContour(vp);
  ASSERT_EQ(vp->polyCount, 5);
  Expect(4, 0, 0, 2);
  // -1 means that no contour is open, which is why the second CloseContour adds nothing.
  EXPECT_EQ(vp->contourStartIndex, -1);
  CloseContour(vp);  // none open
  EXPECT_EQ(vp->polyCount, 5);
  AddToPolygon(vp, pts, 0);
  AddToPolygon(vp, pts, -3);
  EXPECT_EQ(vp->polyCount, 5);
}

TEST_F(Poly, ShortContoursAreRemovedAndClosedOnesStay) {
  tagPOINT tri[] = {{0, 0}, {4, 0}, {0, 4}, {0, 0}};
  AddToPolygon(vp, tri, 4);
  CloseContour(vp);
  EXPECT_EQ(vp->polyCount, 4);  // already closed: nothing appended
  DBL_POINT two[] = {{1, 1}, {2, 2}};
  AddToPolygon(vp, two, 2);
  // Two points enclose no area, so closing takes them out again and the count returns to the
  // triangle's 4.
  CloseContour(vp);
  EXPECT_EQ(vp->polyCount, 4);
}

TEST_F(Poly, ClosePolygonCopiesTheFirstPointAndShiftMoves) {
  tagPOINT pts[] = {{1, 2}, {5, 2}, {5, 6}};
  AddToPolygon(vp, pts, 3);
  ClosePolygon(vp);
  ASSERT_EQ(vp->polyCount, 4);
  Expect(3, 4, 8, 2);
  EXPECT_EQ(vp->contourStartIndex, 0);  // the open contour is not touched
  // The shift is in pixels: -1 and 3 become -4 and 12 quarters, moving (4, 8) to (0, 20).
  ShiftPolygon(vp, -1, 3);
  Expect(0, 0, 20, 1);
  Expect(2, 16, 36, 2);
  ResetPolygon(vp);
  EXPECT_EQ(vp->polyCount, 0);
  ClosePolygon(vp);
  EXPECT_EQ(vp->polyCount, 0);
}

TEST_F(Poly, GrowthKeepsEveryPoint) {
  for (int i = 0; i < 1000; ++i) AddToPolygon(vp, i, i % 7, i ? VX_POLY_EDGE : VX_POLY_START);
  ASSERT_EQ(vp->polyCount, 1000);
  EXPECT_EQ(vp->polyCapacity, 1024);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(vp->polyX[i], 4 * i);
}

TEST_F(Poly, BoundaryOfFarAndNearPoints) {
  double l, t, r, b;
  EXPECT_EQ(GetPolygonBoundary(vp, &l, &t, &r, &b), 0);
  // With no point near zero, bounds that started from 0 would give a wrong left and top.
  DBL_POINT far[] = {{5e6, 6e6}, {5.5e6, 7e6}, {5.25e6, 6.5e6}};
  AddToPolygon(vp, far, 3);
  ASSERT_EQ(GetPolygonBoundary(vp, &l, &t, &r, &b), 1);
  EXPECT_EQ(l, 5e6);
  EXPECT_EQ(t, 6e6);
  EXPECT_EQ(r, 5.5e6);
  EXPECT_EQ(b, 7e6);
  EXPECT_EQ(GetPolygonBoundary(vp, &l, nullptr, &r, &b), 0);
  ResetPolygon(vp);
  DBL_POINT near[] = {{-1.75, 2.25}, {3, -4.125}};  // 4v + 0.5 truncated toward 0: -1.5 and -4
  AddToPolygon(vp, near, 2);
  ASSERT_EQ(GetPolygonBoundary(vp, &l, &t, &r, &b), 1);
  EXPECT_EQ(l, -1.5);
  EXPECT_EQ(t, -4);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(b, 2.25);
}

TEST(Scanline, GrowthRoundsToThirtyTwoAndFailsBeyondSixteenBits) {
  SCANLINE line{nullptr, 0, 0};
  ASSERT_EQ(internal_growScanline(&line, 1), 1);
  EXPECT_EQ(line.capacity, 32);
  EXPECT_EQ(line.count, 1);
  ASSERT_EQ(internal_growScanline(&line, 33), 1);
  EXPECT_EQ(line.capacity, 64);
  // A refused request also sets count and capacity to 0, so the list reads as empty instead of
  // keeping its old size.
  EXPECT_EQ(internal_growScanline(&line, 40000), 0);
  EXPECT_EQ(line.count, 0);
  EXPECT_EQ(line.capacity, 0);
  jMemFree(line.x);
}

}  // namespace
