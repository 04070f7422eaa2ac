// Streaming polyline clipping and the segment clipper built on it.
#include "foundation/geometry/line_clipper.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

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

TEST(LineClipPnt, TransitionsEmitTheirEdgeCrossings) {
  // Frame (0,0)-(10,10); one segment per row, from a point in one zone to a
  // point in another, with the crossings worked out by hand.
  struct Case {
    FLT_POINT from, to;
    int result;
    std::vector<FLT_POINT> out;
  } cases[] = {
      {{2, 5}, {-1, -10}, 1, {{1, 0}}},                          // 1 -> 3 leaves at the bottom
      {{-2, 8}, {14, 14}, 1, {{0, 8.75f}, {3.333333f, 10}}},     // 2 -> 7
      {{-2, -1}, {4, 5}, 0, {{0, 1}, {4, 5}}},                   // 3 -> 1
      {{-2, 11}, {11, -12}, 1, {{0, 7.461538f}, {4.217391f, 0}}},  // 4 -> 6 via the bottom
      {{12, -1}, {8, 5}, 0, {{10, 2}, {8, 5}}},                  // 6 -> 1
      {{12, -2}, {5, 5}, 0, {{10, 0}, {10, 0}, {5, 5}}},         // 6 -> 1 through a corner
      {{5, -2}, {12, 5}, 1, {{7, 0}, {10, 3}}},                  // 8 -> 5
      {{5, 12}, {-2, 5}, 1, {{3, 10}, {0, 7}}},                  // 9 -> 2
      {{12, 4}, {-3, -2}, 1, {{10, 3.2f}, {2, 0}}},              // 5 -> 3
      {{12, 12}, {4, -2}, 1, {{10, 8.5f}, {5.142857f, 0}}},      // 7 -> 8
      {{-5, 8}, {2, 20}, 0, {}},                                 // 2 -> 9 passing by
  };
  for (const Case& k : cases) {
    cLineClipPnt c = MakeClipper();
    FLT_POINT out[3];
    unsigned n = 0;
    c.Clip(k.from, &n, out);
    EXPECT_EQ(c.Clip(k.to, &n, out), k.result) << k.from.x << "," << k.from.y;
    ASSERT_EQ(n, k.out.size()) << k.from.x << "," << k.from.y;
    for (unsigned i = 0; i < n; ++i) {
      EXPECT_NEAR(out[i].x, k.out[i].x, 1e-4) << k.from.x << "," << k.from.y << " #" << i;
      EXPECT_NEAR(out[i].y, k.out[i].y, 1e-4) << k.from.x << "," << k.from.y << " #" << i;
    }
  }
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

// A step that stays inside is taken without the full clip: only from an
// inside point (or the first point) to an inside point, border included;
// every other step is left to Clip with the state untouched.
TEST(LineClipPnt, OnlyAStepThatStaysInsideIsTakenWithoutAClip) {
  struct Case {
    const char* name;
    bool fedBefore;
    FLT_POINT before, p;
    bool taken;
  };
  const Case cases[] = {
      {"first point inside", false, {0, 0}, {5, 5}, true},
      {"first point on the border", false, {0, 0}, {0, 10}, true},
      {"inside to inside", true, {5, 5}, {7, 2}, true},
      {"inside to the corner", true, {5, 5}, {10, 10}, true},
      {"inside to outside", true, {5, 5}, {15, 5}, false},
      {"first point outside", false, {0, 0}, {-1, 5}, false},
      {"outside to inside", true, {-5, 5}, {5, 5}, false},
  };
  for (const Case& k : cases) {
    cLineClipPnt c = MakeClipper();
    FLT_POINT out[3];
    unsigned n = 0;
    if (k.fedBefore) c.Clip(k.before, &n, out);
    const unsigned zone = c.zone;
    const FLT_POINT last = c.last;
    EXPECT_EQ(c.TakeInside(k.p, nullptr), k.taken) << k.name;
    EXPECT_EQ(c.zone, k.taken ? unsigned(kClipZoneInside) : zone) << k.name;
    EXPECT_FLOAT_EQ(c.last.x, k.taken ? k.p.x : last.x) << k.name;
    EXPECT_FLOAT_EQ(c.last.y, k.taken ? k.p.y : last.y) << k.name;
  }
  cLineClipPnt empty;
  EXPECT_FALSE(empty.TakeInside({5, 5}, nullptr));
  cLineClipPnt heights = MakeClipper();
  const short z = 40;
  EXPECT_TRUE(heights.TakeInside({5, 5}, &z));
  EXPECT_EQ(heights.lastHeight, 40);
  // The run goes on from the taken point: leaving crosses at y = 10.
  FLT_POINT out[3];
  short zs[3];
  unsigned n = 0;
  EXPECT_EQ(heights.Clip({5, 15}, 140, &n, out, zs), 1);
  ASSERT_EQ(n, 1u);
  EXPECT_FLOAT_EQ(out[0].y, 10);
  EXPECT_EQ(zs[0], 90);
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

// Exact frame coincidences, frame (0,0)-(100,100): each row is one polyline
// and the pieces it must hand out, worked out by hand.
TEST(LineClipCut, ExactFrameCoincidences) {
  const cFrame frame(0, 0, 100, 100);
  struct Piece {
    double x1, y1, x2, y2;
  };
  struct Case {
    const char* what;
    std::vector<DBL_POINT> points;
    std::vector<Piece> pieces;
  } cases[] = {
      {"through two corners", {{-50, -50}, {150, 150}}, {{0, 0, 100, 100}}},
      {"through the other two corners", {{-50, 150}, {150, -50}}, {{0, 100, 100, 0}}},
      {"leaving from a corner across the top",
       {{100, 0}, {-25, 150}},
       {{100, 0, 100.0 - 250.0 / 3.0, 100}}},
      {"leaving from the bottom edge through the top",
       {{20, 0}, {150, 200}},
       {{20, 0, 85, 100}}},
      // Out through the right, round the outside with nothing emitted, then
      // back onto the left edge: no piece joins the old exit to the new entry.
      {"back in after a silent detour",
       {{50, 50}, {150, 50}, {150, -50}, {-10, -50}, {-10, 50}, {0, 50}, {50, 60}},
       {{50, 50, 100, 50}, {0, 50, 50, 60}}},
  };
  for (const Case& c : cases) {
    cLineClipCut cut(frame, 0);
    cut.Reset();
    std::vector<Piece> got;
    for (const DBL_POINT& p : c.points) {
      DBL_POINT seg[2];
      if (cut.GetClipPoints(p, seg)) got.push_back({seg[0].x, seg[0].y, seg[1].x, seg[1].y});
    }
    EXPECT_EQ(got.size(), c.pieces.size()) << c.what;
    for (size_t i = 0; i < got.size() && i < c.pieces.size(); ++i) {
      EXPECT_NEAR(got[i].x1, c.pieces[i].x1, 1e-4) << c.what << " #" << i;
      EXPECT_NEAR(got[i].y1, c.pieces[i].y1, 1e-4) << c.what << " #" << i;
      EXPECT_NEAR(got[i].x2, c.pieces[i].x2, 1e-4) << c.what << " #" << i;
      EXPECT_NEAR(got[i].y2, c.pieces[i].y2, 1e-4) << c.what << " #" << i;
    }
  }
}

// The height form after the same silent detour: the far start is refused
// instead of joining the old exit to the new entry.
TEST(LineClipCut, HeightFormForgetsTheStartOfASilentDetour) {
  cLineClipCut cut(cFrame(0, 0, 100, 100), 0);
  cut.Reset();
  DBL_POINT seg[2];
  int zs[2] = {0, 0};
  const DBL_POINT detour[] = {{50, 50}, {150, 50}, {150, -50}, {-10, -50}, {-10, 50}};
  int handed = 0;
  for (const DBL_POINT& p : detour) handed += cut.GetClipPoints(p, 1, seg, zs);
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(cut.GetClipPoints({0, 50}, 2, seg, zs), 0);
  ASSERT_EQ(cut.GetClipPoints({50, 60}, 3, seg, zs), 1);
  EXPECT_DOUBLE_EQ(seg[0].x, 0);
  EXPECT_DOUBLE_EQ(seg[0].y, 50);
  EXPECT_EQ(zs[0], 2);
  EXPECT_EQ(zs[1], 3);
}

}  // namespace
