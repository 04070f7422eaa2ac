// Streaming polyline clipping and the segment clipper built on it.
#include "foundation/line_clipper.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

const cFrame kFrame(0, 0, 10, 10);

cLineClipPnt MakeClipper() {
  cLineClipPnt c;
  c.SetFrame(kFrame);
  return c;
}

TEST(LineClipPnt, ZoneCodes) {
  const cLineClipPnt c = MakeClipper();
  struct Case {
    float x, y;
    unsigned zone;
  } cases[] = {
      {5, 5, 1},  {-1, 5, 2}, {-1, -1, 3}, {-1, 11, 4}, {11, 5, 5},
      {11, -1, 6}, {11, 11, 7}, {5, -1, 8}, {5, 11, 9}, {0, 10, 1},
  };
  for (const Case& k : cases) EXPECT_EQ(c.getZone({k.x, k.y}), k.zone) << k.x << "," << k.y;
}

TEST(LineClipPnt, CrossingTheFrameEmitsBothCrossings) {
  cLineClipPnt c = MakeClipper();
  FLT_POINT out[3];
  unsigned n = 99;
  EXPECT_EQ(c.Clip({-5, 5}, &n, out), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(c.Clip({15, 5}, &n, out), 1);
  ASSERT_EQ(n, 2u);
  EXPECT_FLOAT_EQ(out[0].x, 0);
  EXPECT_FLOAT_EQ(out[0].y, 5);
  EXPECT_FLOAT_EQ(out[1].x, 10);
  EXPECT_FLOAT_EQ(out[1].y, 5);
  EXPECT_EQ(c.zone, 5u);
}

TEST(LineClipPnt, PointsAlongTheEdgeAreAddedAsTheyCome) {
  cLineClipPnt c = MakeClipper();
  FLT_POINT out[3];
  unsigned n = 0;
  const FLT_POINT edge[] = {{0, 0}, {0, 5}, {0, 10}, {6, 10}};
  for (const FLT_POINT& p : edge) {
    EXPECT_EQ(c.Clip(p, &n, out), 0);
    ASSERT_EQ(n, 1u);
    EXPECT_FLOAT_EQ(out[0].x, p.x);
    EXPECT_FLOAT_EQ(out[0].y, p.y);
  }
}

TEST(LineClipPnt, LeavingTheFrameEndsTheRun) {
  cLineClipPnt c = MakeClipper();
  FLT_POINT out[3];
  unsigned n = 0;
  c.Clip({5, 5}, &n, out);
  EXPECT_EQ(c.Clip({5, 20}, &n, out), 1);
  ASSERT_EQ(n, 1u);
  EXPECT_FLOAT_EQ(out[0].x, 5);
  EXPECT_FLOAT_EQ(out[0].y, 10);
  // Staying outside emits nothing.
  EXPECT_EQ(c.Clip({5, 30}, &n, out), 0);
  EXPECT_EQ(n, 0u);
}

TEST(LineClipPnt, EmptyFrameEmitsNothing) {
  cLineClipPnt c;
  FLT_POINT out[3];
  unsigned n = 7;
  EXPECT_EQ(c.Clip({5, 5}, &n, out), 1);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(c.zone, 0u);
}

TEST(LineClipPnt, HeightsAreInterpolatedAtCrossings) {
  cLineClipPnt c = MakeClipper();
  FLT_POINT out[3];
  short zs[3];
  unsigned n = 0;
  c.Clip({-10, 5}, 0, &n, out, zs);
  EXPECT_EQ(c.Clip({10, 5}, 100, &n, out, zs), 0);
  ASSERT_EQ(n, 2u);
  EXPECT_FLOAT_EQ(out[0].x, 0);
  EXPECT_EQ(zs[0], 50);
  EXPECT_EQ(zs[1], 100);
  EXPECT_EQ(c.lastHeight, 100);
}

TEST(LineClipCut, CornerEntryGivesOneSegmentWithoutRepeat) {
  cLineClipCut cut(kFrame, 0);
  cut.Reset();
  DBL_POINT seg[2];
  EXPECT_EQ(cut.GetClipPoints({-5, -5}, seg), 0);
  // Entering exactly through the corner (0, 0): both edges report it.
  ASSERT_EQ(cut.GetClipPoints({5, 5}, seg), 1);
  EXPECT_DOUBLE_EQ(seg[0].x, 0);
  EXPECT_DOUBLE_EQ(seg[0].y, 0);
  EXPECT_DOUBLE_EQ(seg[1].x, 5);
  EXPECT_DOUBLE_EQ(seg[1].y, 5);
  // The next inside point continues from the last one.
  ASSERT_EQ(cut.GetClipPoints({8, 5}, seg), 1);
  EXPECT_DOUBLE_EQ(seg[0].x, 5);
  EXPECT_DOUBLE_EQ(seg[1].x, 8);
}

TEST(LineClipCut, TouchAfterResetIsHeldAsStart) {
  // (-5, 5) -> (0, 5) touches the left edge: one point after the repeat is
  // dropped, with no start held yet.
  cLineClipCut cut;
  cut.SetFrame(kFrame);
  cut.Reset();
  DBL_POINT seg[2];
  EXPECT_EQ(cut.GetClipPoints({-5, 5}, seg), 0);
  EXPECT_EQ(cut.GetClipPoints({0, 5}, seg), 0);
  EXPECT_EQ(cut.hasStart, 1);
  ASSERT_EQ(cut.GetClipPoints({5, 5}, seg), 1);
  EXPECT_DOUBLE_EQ(seg[0].x, 0);
  EXPECT_DOUBLE_EQ(seg[1].x, 5);
}

TEST(LineClipCut, HeightFormRefusesAFarStart) {
  cLineClipCut cut(kFrame, 0);
  cut.Reset();
  DBL_POINT seg[2];
  int zs[2] = {0, 0};
  EXPECT_EQ(cut.GetClipPoints({-5, 5}, 1, seg, zs), 0);
  // The height form hands out start -> point without asking for a start:
  // the start left by Reset lies far outside and the piece is refused.
  EXPECT_EQ(cut.GetClipPoints({0, 5}, 2, seg, zs), 0);
  EXPECT_EQ(seg[0].x, DBL_MAX);
  ASSERT_EQ(cut.GetClipPoints({5, 5}, 3, seg, zs), 1);
  EXPECT_DOUBLE_EQ(seg[0].x, 0);
  EXPECT_DOUBLE_EQ(seg[1].x, 5);
  EXPECT_EQ(zs[0], 2);
  EXPECT_EQ(zs[1], 3);
}

}  // namespace
