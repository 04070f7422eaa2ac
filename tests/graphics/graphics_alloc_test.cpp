// Allocation failures in the graphics library: creation releases what it
// had, a failed polygon growth keeps the points, a failed crossing list
// draws nothing and leaves every list empty.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "support/alloc_sweep.h"

namespace {

TEST(GraphicsAlloc, ViewportCreationFailsCleanlyAtEveryAllocation) {
  auto result = vxtest::AllocSweep([] {
    VIEWPORT* vp = CreateViewport(nullptr, 40, 30);
    if (vp) {
      EXPECT_NE(vp->pixels, nullptr);
      EXPECT_NE(vp->mask, nullptr);
    }
    DeleteViewport(vp);
  });
  EXPECT_GE(result.failing_runs, 5u);  // record, pixels, scanlines, coverage row, mask
}

TEST(GraphicsAlloc, FailedPolygonGrowthDropsTheAppendOnly) {
  VIEWPORT* vp = CreateViewport(nullptr, 16, 8);
  for (int i = 0; i < 32; ++i) AddToPolygon(vp, i, i, i ? VX_POLY_EDGE : VX_POLY_START);
  ASSERT_EQ(vp->polyCapacity, 32);
  vx_fail_allocation_after(1);
  AddToPolygon(vp, 99, 99, VX_POLY_EDGE);
  vx_fail_allocation_after(0);
  EXPECT_EQ(vp->polyCount, 32);
  EXPECT_EQ(vp->polyCapacity, 0);
  EXPECT_EQ(vp->polyX[31], 4 * 31);
  AddToPolygon(vp, 99, 99, VX_POLY_EDGE);  // grows again once memory is there
  EXPECT_EQ(vp->polyCount, 33);
  DeleteViewport(vp);
}

TEST(GraphicsAlloc, FailedCrossingListDrawsNothingAndEmptiesTheLists) {
  VIEWPORT* vp = CreateViewport(nullptr, 16, 8);
  tagPOINT square[] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  for (int aa = 0; aa < 2; ++aa) {
    vxtest::AllocSweep([&] {
      FillViewport(vp, 0);
      ResetPolygon(vp);
      AddToPolygon(vp, square, 4);
      CloseContour(vp);
      aa ? AAFillPolygon(vp, 0x00FFFFFF, 0) : NotAAFillPolygon(vp, 0x00FFFFFF, 0);
      bool injected = vx_allocation_failure_injected();
      for (int i = 0; i < vp->scanlineCount; ++i) EXPECT_EQ(vp->scanlines[i].count, 0);
      if (injected && vp->polyCount == 5) {
        for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(vp->pixels[i], 0) << "drew after a failed list";
      }
    });
    // Released lists grow again: the fill works once memory is there.
    FillViewport(vp, 0);
    aa ? AAFillPolygon(vp, 0x00FFFFFF, 0) : NotAAFillPolygon(vp, 0x00FFFFFF, 0);
    EXPECT_EQ(vp->pixels[3 * vp->rowStride + 3], 0x7FFF);
  }
  DeleteViewport(vp);
}

TEST(GraphicsAlloc, RoundedShapesAndSystemBufferSurviveFailures) {
  VIEWPORT* vp = CreateViewport(nullptr, 16, 8);
  vxtest::AllocSweep([&] {
    RoundRectangle(vp, 1, 1, 12, 6, 3, 0x00FFFFFF);
    HollowAlphaRoundRectangle(vp, 1, 1, 12, 6, 3, 0x00FFFFFF, 100);
    LIBFreeSystemBuffer(LIBCreateSystemBuffer(16, 8));
  });
  DeleteViewport(vp);
}

}  // namespace
