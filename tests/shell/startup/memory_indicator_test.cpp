// The memory overlays: the bar of one-megabyte segments along the bottom
// edge (covered part green, the rest red, nothing while memory is
// plentiful) and the two lines of memory figures.
#include "shell/startup/memory_indicator.h"

#include <gtest/gtest.h>

#include "graphics/text/font_library.h"
#include "graphics/viewport/viewport.h"
#include "shell/screen_buffer.h"

namespace {

unsigned g_available = 0;
int g_figuresOk = 1;

int Figures(unsigned* physical, unsigned* virtualSize) {
  *physical = g_available;
  *virtualSize = g_available + 4096;  // the smaller of the two counts
  return g_figuresOk;
}

enum Shade { kBlack, kGreen, kRed, kOther };

class MemoryBar : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetMemoryFigures(Figures);
    g_figuresOk = 1;
    vp_ = CreateViewport(nullptr, 480, 800);
    FillViewport(vp_, 0);
  }
  void TearDown() override {
    DeleteViewport(vp_);
    VxSetMemoryFigures(nullptr);
  }
  Shade At(int x, int y) const {
    const uint16_t p = vp_->pixels[y * vp_->rowStride + x];
    const int r = p >> 10 & 31, g = p >> 5 & 31, b = p & 31;
    if (p == 0) return kBlack;
    if (g > 0 && r == 0 && b == 0) return kGreen;
    if (r > 0 && g == 0 && b == 0) return kRed;
    return kOther;
  }
  bool Untouched() const {
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 480; ++x)
        if (At(x, y) != kBlack) return false;
    return true;
  }
  VIEWPORT* vp_ = nullptr;
};

// Threshold 4 on 480 x 800: 120-pixel segments with 2-pixel margins on rows
// 778 to 798; 1.5 of 4 MiB covered puts the boundary at column 180.
TEST_F(MemoryBar, SegmentsAlongTheBottomEdge) {
  g_available = 3 * 1048576 / 2;
  LIBDrawMemoryIndicator(vp_, 4);
  const struct {
    int x;
    Shade shade;
  } columns[] = {{1, kBlack},   {2, kGreen},  {118, kGreen}, {119, kBlack}, {121, kBlack},
                 {122, kGreen}, {179, kGreen}, {181, kRed},  {238, kRed},  {239, kBlack},
                 {242, kRed},  {358, kRed},  {362, kRed},  {478, kRed},  {479, kBlack}};
  for (const auto& c : columns) {
    EXPECT_EQ(At(c.x, 790), c.shade) << "column " << c.x;
    EXPECT_EQ(At(c.x, 778), c.shade) << "column " << c.x;
    EXPECT_EQ(At(c.x, 798), c.shade) << "column " << c.x;
    EXPECT_EQ(At(c.x, 777), kBlack) << "column " << c.x;
    EXPECT_EQ(At(c.x, 799), kBlack) << "column " << c.x;
  }
}

TEST_F(MemoryBar, NothingWhenMemoryIsPlentifulOrUnknown) {
  g_available = 4 * 1048576 + 1;
  LIBDrawMemoryIndicator(vp_, 4);
  EXPECT_TRUE(Untouched());
  g_available = 1;
  LIBDrawMemoryIndicator(vp_, 0);
  EXPECT_TRUE(Untouched());
  g_figuresOk = 0;
  LIBDrawMemoryIndicator(vp_, 4);
  LIBDrawMemoryState(vp_);
  EXPECT_TRUE(Untouched());
  LIBDrawMemoryIndicator(nullptr, 4);
}

// The screen buffer draws the overlays only while the threshold is set.
TEST_F(MemoryBar, TheScreenBufferDrawsItWhileTheThresholdIsSet) {
  g_available = 1048576;
  VX_SetMemIndicatorMB(0);
  g_screenBuffer.ViewPortChanged(vp_);
  EXPECT_TRUE(Untouched());
  VX_SetMemIndicatorMB(2);
  EXPECT_EQ(VX_GetMemIndicatorMB(), 2u);
  g_screenBuffer.ViewPortChanged(vp_);
  EXPECT_EQ(At(10, 790), kGreen);
  EXPECT_EQ(At(300, 790), kRed);
  VX_SetMemIndicatorMB(0);
}

}  // namespace


namespace {

bool RowsTouched(VIEWPORT* vp, int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < GetViewportWidth(vp); ++x)
      if (vp->pixels[y * vp->rowStride + x] != 0) return true;
  return false;
}

// The two figure lines are drawn from (20, 60) and (20, 100) in black with a
// white halo; nothing else of the frame changes.
TEST(MemoryState, TheFigureLinesAreDrawnAtTheirPlaces) {
#ifndef VX_SYSTEM_VXF
  GTEST_SKIP() << "this build has no sample font library";
#define VX_SYSTEM_VXF ""
#endif
  FONT_LIBRARY* fonts = LoadFontLibrary(u"" VX_SYSTEM_VXF);
  ASSERT_NE(fonts, nullptr);
  VIEWPORT* vp = CreateViewport(fonts, 480, 800);
  FillViewport(vp, 0);
  VxSetMemoryFigures(Figures);
  g_figuresOk = 1;
  g_available = 123456789;
  LIBDrawMemoryState(vp);
  EXPECT_TRUE(RowsTouched(vp, 40, 130));
  EXPECT_FALSE(RowsTouched(vp, 0, 30));
  EXPECT_FALSE(RowsTouched(vp, 150, 800));
  VxSetMemoryFigures(nullptr);
  DeleteViewport(vp);
  DeleteFontLibrary(fonts);
}

}  // namespace
