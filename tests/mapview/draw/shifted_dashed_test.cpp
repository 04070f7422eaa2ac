// Shifted polylines, the dash walk and strike bands: the joints of the
// shift against the moved segments' lines, the cyclic dash list across
// joints with its 1.0 and repeated-point rules, dashes drawn flat and
// tilted, and the strike's chamfered octagon and its halving.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "graphics/frame_picture.h"
#include "graphics/lines/lines.h"
#include "mapview/draw/dash_walk.h"
#include "mapview/draw/line_raster.h"
#include "mapview/draw/raster_fixture.h"

namespace {

using vxtest::RasterCanvas;

constexpr double kPi = 3.14159265358979323846;

std::vector<DBL_POINT> Shift(const std::vector<DBL_POINT>& in, double d) {
  std::vector<DBL_POINT> out(2 * in.size());
  out.resize(size_t(VXshiftYline(int(in.size()), in.data(), d, out.data())));
  return out;
}

void ExpectPoint(const DBL_POINT& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-4);
  EXPECT_NEAR(p.y, y, 1e-4);
}

TEST(ShiftLine, RightAngleMeetsInsideAndMitresOutside) {
  const std::vector<DBL_POINT> corner = {{0, 0}, {100, 0}, {100, 100}};
  // To the right of travel (screen y down): the inside of this turn.
  std::vector<DBL_POINT> in = Shift(corner, 10);
  ASSERT_EQ(in.size(), 3u);
  ExpectPoint(in[0], 0, 10);
  ExpectPoint(in[1], 90, 10);
  ExpectPoint(in[2], 90, 100);
  std::vector<DBL_POINT> out = Shift(corner, -10);
  ASSERT_EQ(out.size(), 3u);
  ExpectPoint(out[1], 110, -10);
  ExpectPoint(out[2], 110, 100);
}

TEST(ShiftLine, SharpTurnsAreBevelledOnTheirOuterSide) {
  // Back almost the way it came, turning right (screen): the left side
  // (negative shift) is outside, the turn between 90 and 180 degrees.
  const std::vector<DBL_POINT> right = {{0, 0}, {100, 0}, {0, 40}};
  std::vector<DBL_POINT> bevel = Shift(right, -10);
  ASSERT_EQ(bevel.size(), 4u);
  ExpectPoint(bevel[1], 100, -10);  // the end of the first moved segment
  // and the start of the second, moved by its own whole-degree normal
  const int deg = int(std::round(std::atan2(40.0, -100.0) * 180 / kPi));
  ExpectPoint(bevel[2], 100 + 10 * std::sin(deg * kPi / 180), -10 * std::cos(deg * kPi / 180));
  // Turning left as sharply, the right side is outside.
  const std::vector<DBL_POINT> left = {{0, 0}, {100, 0}, {0, -40}};
  EXPECT_EQ(Shift(left, 10).size(), 4u);
  // Parallel continuations bevel too; a straight line keeps its points.
  const std::vector<DBL_POINT> straight = {{0, 0}, {50, 0}, {100, 0}};
  std::vector<DBL_POINT> s = Shift(straight, 5);
  ASSERT_EQ(s.size(), 4u);
  ExpectPoint(s[1], 50, 5);
  ExpectPoint(s[2], 50, 5);
}

TEST(ShiftLine, ShortInnerSegmentsFallBackToTheMovedEnds) {
  // A short first segment on the inside of a turn: the crossing lies behind
  // its moved start, which is emitted instead.
  const std::vector<DBL_POINT> p = {{0, 0}, {4, 0}, {4, 100}};
  std::vector<DBL_POINT> s = Shift(p, 10);
  ASSERT_GE(s.size(), 3u);
  ExpectPoint(s[0], 0, 10);
  ExpectPoint(s[1], 0, 10);
  // A short second segment: the crossing lies past its moved end, which follows it.
  const std::vector<DBL_POINT> q = {{0, 0}, {100, 0}, {100, 4}};
  std::vector<DBL_POINT> t = Shift(q, 10);
  ASSERT_EQ(t.size(), 4u);
  ExpectPoint(t[1], 90, 10);
  ExpectPoint(t[2], 90, 4);
  ExpectPoint(t[3], 90, 4);
}

TEST(ShiftLine, ZeroLengthSegmentsAreSkipped) {
  const std::vector<DBL_POINT> same = {{5, 5}, {5, 5}, {5, 5}};
  EXPECT_EQ(Shift(same, 3).size(), 0u);
  const std::vector<DBL_POINT> repeated = {{0, 0}, {0, 0}, {100, 0}, {100, 0}};
  std::vector<DBL_POINT> s = Shift(repeated, -4);
  ASSERT_EQ(s.size(), 2u);
  ExpectPoint(s[0], 0, -4);
  ExpectPoint(s[1], 100, -4);
}

// Every point of the shifted line lies on one of the moved segments' lines:
// at the signed distance d from its original, up to the whole-degree
// direction of the move (cos of at most half a degree) and the tables'
// single precision.
TEST(ShiftLine, MovedSegmentsKeepTheirDistance) {
  std::mt19937 gen(4128);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<DBL_POINT> p = {{unit(gen) * 500, unit(gen) * 500}};
    for (int i = 0; i < 6; ++i) p.push_back({p.back().x + (unit(gen) - 0.5) * 200, p.back().y + (unit(gen) - 0.5) * 200});
    const double d = (unit(gen) - 0.5) * 60;
    std::vector<DBL_POINT> s = Shift(p, d);
    ASSERT_GE(s.size(), 2u);
    std::vector<bool> touched(p.size() - 1, false);
    for (const DBL_POINT& q : s) {
      bool onSome = false;
      for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, L = std::hypot(dx, dy);
        const double signedDistance = (dx * (q.y - p[i].y) - dy * (q.x - p[i].x)) / L;
        const double lo = std::fabs(d) * std::cos(0.5 * kPi / 180) - 1e-4, hi = std::fabs(d) + 1e-4;
        if (std::fabs(signedDistance) >= lo && std::fabs(signedDistance) <= hi && signedDistance * d >= 0) {
          onSome = true;
          touched[i] = true;
        }
      }
      EXPECT_TRUE(onSome) << "trial " << trial;
    }
    for (size_t i = 0; i < touched.size(); ++i) EXPECT_TRUE(touched[i]) << "trial " << trial << " segment " << i;
  }
}

struct Piece {
  double x0, y0, x1, y1;
};

std::vector<Piece> Walk(const std::vector<DBL_POINT>& p, const std::vector<double>& dashes) {
  std::vector<Piece> out;
  VxDashWalk(int(p.size()), p.data(), int(dashes.size()), dashes.data(),
             [&](const DBL_POINT& a, const DBL_POINT& b) { out.push_back({a.x, a.y, b.x, b.y}); });
  return out;
}

void ExpectPieces(const std::vector<Piece>& got, const std::vector<Piece>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x0, want[i].x0, 1e-9) << i;
    EXPECT_NEAR(got[i].y0, want[i].y0, 1e-9) << i;
    EXPECT_NEAR(got[i].x1, want[i].x1, 1e-9) << i;
    EXPECT_NEAR(got[i].y1, want[i].y1, 1e-9) << i;
  }
}

TEST(DashWalk, TwoValuesCycleFromTheFirstPoint) {
  // A = 10 drawn, B = 5 gap, from x = 0.
  ExpectPieces(Walk({{0, 0}, {42, 0}}, {10, 5}), {{0, 0, 10, 0}, {15, 0, 25, 0}, {30, 0, 40, 0}});
  // Four values: drawn 6, gap 2, drawn 1, gap 2.
  ExpectPieces(Walk({{0, 0}, {0, 22}}, {6, 2, 1, 2}), {{0, 0, 0, 6}, {0, 8, 0, 9}, {0, 11, 0, 17}, {0, 19, 0, 20}});
}

TEST(DashWalk, PiecesCarryAcrossJoints) {
  // The second drawn piece starts 5 before the joint and goes on 5 after it,
  // drawn from the joint; a segment shorter than the rest is covered whole.
  ExpectPieces(Walk({{0, 0}, {20, 0}, {20, 3}, {20, 30}}, {10, 5}),
               {{0, 0, 10, 0}, {15, 0, 20, 0}, {20, 0, 20, 3}, {20, 3, 20, 5}, {20, 10, 20, 20}, {20, 25, 20, 30}});
}

TEST(DashWalk, APieceReachingAtMostOnePastAJointEndsThere) {
  // 10.5 - 9.5 leaves 1.0: the piece ends at the joint and the gap of 5
  // starts at the next segment's start.
  ExpectPieces(Walk({{0, 0}, {9.5, 0}, {9.5, 20}}, {10.5, 5}), {{0, 0, 9.5, 0}, {9.5, 5, 9.5, 15.5}});
  // 1.5 left carries on into the next segment.
  ExpectPieces(Walk({{0, 0}, {9, 0}, {9, 20}}, {10.5, 5}),
               {{0, 0, 9, 0}, {9, 0, 9, 1.5}, {9, 6.5, 9, 17}});
}

TEST(DashWalk, ARepeatedPointEndsAFreshPieceUnused) {
  // At the repeated point the drawn piece of 6 is due: it ends unused and
  // the gap of 4 follows from the next segment's start.
  ExpectPieces(Walk({{0, 0}, {10, 0}, {10, 0}, {30, 0}}, {5, 5, 6, 4}),
               {{0, 0, 5, 0}, {14, 0, 19, 0}, {24, 0, 30, 0}});
}

TEST(DashWalk, ShortLongAndEndlessSegments) {
  // A segment under 0.3 with a fresh piece due is skipped, its length lost.
  ExpectPieces(Walk({{0, 0}, {10, 0}, {10.2, 0}, {20.2, 0}}, {10, 5}), {{0, 0, 10, 0}, {15.2, 0, 20.2, 0}});
  // A segment longer than 1,000,000 ends the line.
  ExpectPieces(Walk({{0, 0}, {4, 0}, {2000000, 0}, {0, 0}}, {10, 5}), {{0, 0, 4, 0}});
  // After 10001 pieces the rest of the segment is abandoned: 5001 drawn.
  const std::vector<Piece> tiny = Walk({{0, 0}, {100, 0}}, {0.001, 0.001});
  ASSERT_EQ(tiny.size(), 5001u);
  EXPECT_NEAR(tiny.back().x1, 10.001, 1e-6);
  EXPECT_TRUE(Walk({{0, 0}, {100, 0}}, {0, 0}).empty());  // pieces of no length draw nothing
  // Negative values (wrapped numbers of a description) draw no piece backwards.
  for (const Piece& piece : Walk({{0, 0}, {30, 0}}, {-5, 10, 4, -7}))
    EXPECT_LE(piece.x0, piece.x1);
}

TEST(DashLine, FlatPiecesAreWideLinesOfTheWidth) {
  RasterCanvas canvas(200, 100);
  SetFillColor(canvas.vp(), 0x000000);
  const DBL_POINT p[] = {{20, 50}, {180, 50}};
  double dashes[] = {20, 10};
  VXDrawDashLine(&canvas.set, 2, p, 2, dashes, 6);
  EXPECT_TRUE(canvas.Covered(30, 50));   // inside the first piece
  EXPECT_TRUE(canvas.Covered(30, 52));   // within the width
  EXPECT_FALSE(canvas.Covered(30, 56));
  EXPECT_FALSE(canvas.Covered(45, 50));  // the first gap
  EXPECT_TRUE(canvas.Covered(60, 50));
  EXPECT_FALSE(canvas.Covered(10, 50));
  vxtest::KeepFrameOnFailure(canvas.vp());
}

TEST(DashLine, PiecesWiderThanTheLibrarysLinesAreDrawnAtItsWidest) {
  RasterCanvas canvas(300, 300);
  SetFillColor(canvas.vp(), 0x000000);
  SetLineWidth(canvas.vp(), 2);  // an earlier line's width must not stay
  const DBL_POINT p[] = {{150, 10}, {150, 290}};
  double dashes[] = {100, 10};
  VXDrawDashLine(&canvas.set, 2, p, 2, dashes, 300);
  int across = 0;
  for (int x = 0; x < 300; ++x) across += canvas.Covered(x, 50);
  EXPECT_NEAR(across, 200, 2);
}

TEST(DashLine, PointsAreClampedNearTheViewport) {
  RasterCanvas canvas(200, 100);
  SetFillColor(canvas.vp(), 0x000000);
  // Far off to the left: clamped to -1000, so the pieces start there.
  const DBL_POINT p[] = {{-1e9, 50}, {190, 50}};
  double dashes[] = {30, 20};
  VXDrawDashLine(&canvas.set, 2, p, 2, dashes, 4);
  // -1000 + 50k starts a drawn piece: 0..30 drawn from -1000 + 1000.
  EXPECT_TRUE(canvas.Covered(15, 50));
  EXPECT_FALSE(canvas.Covered(40, 50));
  EXPECT_TRUE(canvas.Covered(65, 50));
  // A NaN point ends up clamped too, never drawn from.
  const DBL_POINT bad[] = {{std::nan(""), 50}, {100, 50}};
  VXDrawDashLine(&canvas.set, 2, bad, 2, dashes, 4);
}

// Pieces, strikes and tilted quadrilaterals write only inside the output
// rectangle, the spare row below the last included.
TEST(DashLine, EverythingIsCutToTheOutputRectangle) {
  for (double pitch : {0.0, 60.0}) {
    RasterCanvas canvas(120, 90, pitch);
    const tagRECT r = {10, 10, 110, 80};
    SetViewportOutRect(canvas.vp(), r);
    const int stride = canvas.vp()->rowStride;
    canvas.vp()->pixels[90 * stride + 5] = 0x1234;
    SetFillColor(canvas.vp(), 0x000000);
    const DBL_POINT p[] = {{-500, 20}, {60, 95}, {700, -40}, {60, 200}};
    double dashes[] = {25, 5};
    VXDrawDashLine(&canvas.set, 4, p, 2, dashes, 12);
    for (int i = 0; i < 3; ++i) VXDrawStrike2Persp(canvas.set, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, 15, 0);
    VXDrawTriLinePersp(canvas.set, 4, p, 20, 0x0000FF, false);
    VXDrawTriLinePersp(canvas.set, 4, p, 20, 0x0000FF, true);
    EXPECT_EQ(canvas.vp()->pixels[90 * stride + 5], 0x1234);
    int inside = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) {
        const bool in = x >= 10 && x < 110 && y >= 10 && y < 80;
        if (!in) {
          EXPECT_FALSE(canvas.Covered(x, y)) << x << "," << y << " pitch " << pitch;
        }
        inside += in && canvas.Covered(x, y);
      }
    EXPECT_GT(inside, 300) << pitch;
  }
}

TEST(DashLine, TiltedPiecesAreProjectedQuadrilaterals) {
  RasterCanvas canvas(320, 240, 60);
  SetFillColor(canvas.vp(), 0x0000FF);
  const DBL_POINT p[] = {{100, 180}, {220, 180}};
  double dashes[] = {20, 20};
  VXDrawDashLine(&canvas.set, 2, p, 2, dashes, 3);
  const VxProjection::VxLean* lean = canvas.projection.GetLean();
  DBL_POINT on, off;
  lean->PlaneToScreen(110, 180, &on);
  lean->PlaneToScreen(130, 180, &off);
  EXPECT_TRUE(canvas.Covered(int(on.x), int(on.y)));
  EXPECT_FALSE(canvas.Covered(int(off.x), int(off.y)));
  // A piece with a corner above row 20 is dropped.
  RasterCanvas high(320, 240, 60);
  SetFillColor(high.vp(), 0x0000FF);
  DBL_POINT far;
  ASSERT_EQ(lean->ScreenToPlane(160.0, 10.0, &far), 1);
  const DBL_POINT q[] = {{far.x - 10, far.y}, {far.x + 10, far.y}};
  double one[] = {40, 1};
  VXDrawDashLine(&high.set, 2, q, 2, one, 3);
  EXPECT_EQ(high.CoveredCount(), 0);
  vxtest::SaveFrame(canvas.vp(), vxtest::PicturePath("dashes_tilted"));
}

TEST(Strike, ChamferedOctagonReachesHalfTheWidthPastItsEnds) {
  RasterCanvas canvas(300, 200);
  SetFillColor(canvas.vp(), 0x000000);
  VXDrawStrike2Persp(canvas.set, 100, 100, 200, 100, 10, 0);
  EXPECT_TRUE(canvas.Covered(150, 91));
  EXPECT_TRUE(canvas.Covered(150, 108));
  EXPECT_FALSE(canvas.Covered(150, 112));
  EXPECT_TRUE(canvas.Covered(96, 100));   // the cap reaches 5 before the start
  EXPECT_FALSE(canvas.Covered(93, 100));
  EXPECT_FALSE(canvas.Covered(97, 108));  // chamfered corner
  EXPECT_TRUE(canvas.Covered(203, 100));
  EXPECT_FALSE(canvas.Covered(207, 100));
  // Shorter than 0.05: nothing.
  canvas.Clear();
  VXDrawStrike2Persp(canvas.set, 100, 100, 100.04, 100, 10, 0);
  EXPECT_EQ(canvas.CoveredCount(), 0);
  vxtest::KeepFrameOnFailure(canvas.vp());
}

TEST(Strike, TooLargeBandsSplitIntoAtMostSixteenPieces) {
  RasterCanvas canvas(800, 480);
  SetFillColor(canvas.vp(), 0x000000);
  // 6400 long: four halvings give pieces of 400; the last two fit within
  // 500 pixels of the screen, the one before does not and lies off screen.
  VXDrawStrike2Persp(canvas.set, -6000, 240, 400, 240, 10, 0);
  EXPECT_TRUE(canvas.Covered(2, 240));
  EXPECT_TRUE(canvas.Covered(200, 240));
  EXPECT_TRUE(canvas.Covered(403, 240));
  EXPECT_FALSE(canvas.Covered(410, 240));
  // 20400 long: its last piece of 1275 still reaches past -500 after four
  // halvings and is left out, although it would show.
  canvas.Clear();
  VXDrawStrike2Persp(canvas.set, -20000, 240, 400, 240, 10, 0);
  EXPECT_EQ(canvas.CoveredCount(), 0);
  // Both extended ends off one side of the screen: nothing is tried.
  VXDrawStrike2Persp(canvas.set, 900, 100, 1200, 300, 10, 0);
  VXDrawStrike2Persp(canvas.set, 100, 600, 300, 900, 10, 0);
  EXPECT_EQ(canvas.CoveredCount(), 0);
}

TEST(Strike, TiltedBandFollowsTheProjection) {
  RasterCanvas canvas(320, 240, 60);
  SetFillColor(canvas.vp(), 0x0000FF);
  VXDrawStrike2Persp(canvas.set, 80, 170, 240, 170, 6, 0);
  DBL_POINT mid;
  canvas.projection.GetLean()->PlaneToScreen(160, 170, &mid);
  EXPECT_TRUE(canvas.Covered(int(mid.x), int(mid.y)));
  EXPECT_GT(canvas.CoveredCount(), 500);
  vxtest::SaveFrame(canvas.vp(), vxtest::PicturePath("strike_tilted"));
}

}  // namespace
