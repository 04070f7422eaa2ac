// The band rasteriser: the triangulation's joints (met inner corners, outer
// bevels, dropped turns), the stack and heap paths, the fill against an
// ideal band computed here in doubles, outlines, the limits that skip huge
// triangles, the cut to the viewport, and the band on the tilted plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/frame_picture.h"
#include "mapview/draw/band_mesh.h"
#include "mapview/draw/line_raster.h"
#include "mapview/draw/raster_fixture.h"

namespace {

using vxtest::RasterCanvas;

double TwiceArea(const jXY& a, const jXY& b, const jXY& c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

TEST(BandMesh, RightAngleMeetsInsideAndBevelsOutside) {
  // (0,0) -> (100,0) -> (100,100), width 20: half-width offsets 10.
  const jXY pts[] = {{0, 0}, {100, 0}, {100, 100}};
  VxBandMesh mesh;
  ASSERT_TRUE(mesh.Build(3, pts, 20));
  ASSERT_EQ(mesh.TriangleCount(), 5);
  EXPECT_NE(mesh.Turn(1), 0);
  // The inner sides y = 10 and x = 90 meet at (90, 10), for both segments.
  const jXY &end = mesh.Corner(0), &start = mesh.Corner(5);
  EXPECT_EQ(end.x, 90);
  EXPECT_EQ(end.y, 10);
  EXPECT_EQ(start.x, 90);
  EXPECT_EQ(start.y, 10);
  // The bevel joins the two outer corners (100,-10) and (110,0).
  const int* bevel = mesh.Triangle(4);
  std::vector<std::pair<int, int>> corners;
  for (int i = 0; i < 3; ++i) corners.push_back({mesh.Corner(bevel[i]).x, mesh.Corner(bevel[i]).y});
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{{90, 10}, {100, -10}, {110, 0}}));
  // No overlap: the triangles add up to the ideal area, two 100 x 20 bands
  // less their 10 x 10 inner overlap plus the 50 of the outer bevel.
  double area = 0;
  for (int i = 0; i < mesh.TriangleCount(); ++i) {
    const int* t = mesh.Triangle(i);
    area += std::fabs(TwiceArea(mesh.Corner(t[0]), mesh.Corner(t[1]), mesh.Corner(t[2]))) / 2;
  }
  EXPECT_DOUBLE_EQ(area, 2000 + 2000 - 100 + 50);
}

TEST(BandMesh, TurnsOfBothSidesAndRepeatedPoints) {
  // The same corner turned the other way, with a repeated point between.
  const jXY pts[] = {{0, 100}, {100, 100}, {100, 100}, {100, 0}};
  VxBandMesh mesh;
  ASSERT_TRUE(mesh.Build(4, pts, 20));
  ASSERT_EQ(mesh.TriangleCount(), 5);
  EXPECT_NE(mesh.Turn(1), 0);
  EXPECT_EQ(mesh.CornerCount(), 8);  // the zero-length segment adds nothing
  // Inner sides y = 90 and x = 90.
  EXPECT_EQ(mesh.Corner(3).x, 90);
  EXPECT_EQ(mesh.Corner(3).y, 90);
  // A straight joint needs nothing.
  const jXY line[] = {{0, 0}, {50, 0}, {100, 0}};
  ASSERT_TRUE(mesh.Build(3, line, 20));
  EXPECT_EQ(mesh.TriangleCount(), 4);
  EXPECT_EQ(mesh.Turn(1), 0);
}

TEST(BandMesh, TinySegmentsGetNoJointTriangle) {
  // Steps of 3 pixels under a band 20 wide: the inner sides cannot meet.
  const jXY pts[] = {{50, 50}, {53, 50}, {53, 53}, {56, 53}};
  VxBandMesh mesh;
  ASSERT_TRUE(mesh.Build(4, pts, 20));
  EXPECT_EQ(mesh.TriangleCount(), 6);
  EXPECT_EQ(mesh.Turn(1), 0);
  EXPECT_EQ(mesh.Turn(2), 0);
}

TEST(BandRaster, SixtyOnePointsDrawTheBandOfSixty) {
  std::vector<jXY> pts;
  for (int i = 0; i < 60; ++i) pts.push_back({vxlong(20 + 6 * i), vxlong(100 + ((i % 2) ? 15 : -15))});
  RasterCanvas sixty(400, 200), sixtyOne(400, 200);
  VxBandMesh small;
  ASSERT_TRUE(small.Build(60, pts.data(), 8));
  EXPECT_FALSE(small.UsesHeap());
  VXDrawTriLine(sixty.vp(), 60, pts.data(), 8, 0x0000FF);
  pts.push_back(pts.back());  // the 61st point repeats the last
  VxBandMesh large;
  ASSERT_TRUE(large.Build(61, pts.data(), 8));
  EXPECT_TRUE(large.UsesHeap());
  VXDrawTriLine(sixtyOne.vp(), 61, pts.data(), 8, 0x0000FF);
  EXPECT_GT(sixty.CoveredCount(), 1000);
  EXPECT_EQ(0, std::memcmp(sixty.vp()->pixels, sixtyOne.vp()->pixels,
                           sizeof(uint16_t) * size_t(sixty.vp()->rowStride) * sixty.vp()->height));
}

// The ideal band: each segment's rectangle of half the width, and at each
// joint the triangle of the joint point and the two outer corners.
struct IdealBand {
  struct Piece {
    std::vector<DBL_POINT> ring;  // convex, counter-clockwise or clockwise
  };
  std::vector<Piece> pieces;

  IdealBand(const std::vector<jXY>& p, double w) {
    const double h = w / 2;
    std::vector<DBL_POINT> normals;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, L = std::hypot(dx, dy);
      const DBL_POINT n = {-dy / L * h, dx / L * h};
      normals.push_back(n);
      pieces.push_back({{{p[i].x + n.x, p[i].y + n.y},
                         {p[i + 1].x + n.x, p[i + 1].y + n.y},
                         {p[i + 1].x - n.x, p[i + 1].y - n.y},
                         {p[i].x - n.x, p[i].y - n.y}}});
    }
    for (size_t i = 1; i < normals.size(); ++i) {
      const DBL_POINT J = {double(p[i].x), double(p[i].y)};
      const DBL_POINT &a = normals[i - 1], &b = normals[i];
      const double cross = a.x * b.y - a.y * b.x;
      const double s = cross > 0 ? -1 : 1;  // the outer side
      pieces.push_back({{J, {J.x + s * a.x, J.y + s * a.y}, {J.x + s * b.x, J.y + s * b.y}}});
    }
  }
  static bool Inside(const std::vector<DBL_POINT>& r, double x, double y) {
    int pos = 0, neg = 0;
    for (size_t i = 0; i < r.size(); ++i) {
      const DBL_POINT &a = r[i], &b = r[(i + 1) % r.size()];
      const double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
      pos += c > 0;
      neg += c < 0;
    }
    return pos == 0 || neg == 0;
  }
  static double Distance(const std::vector<DBL_POINT>& r, double x, double y) {
    if (Inside(r, x, y)) return 0;
    double best = 1e300;
    for (size_t i = 0; i < r.size(); ++i) {
      const DBL_POINT &a = r[i], &b = r[(i + 1) % r.size()];
      const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
      const double t = len2 > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / len2, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(x - a.x - t * vx, y - a.y - t * vy));
    }
    return best;
  }
  bool InUnion(double x, double y) const {
    for (const Piece& p : pieces)
      if (Inside(p.ring, x, y)) return true;
    return false;
  }
  // Deeper than the margin: the point and a circle of that radius around it.
  bool DeepInside(double x, double y, double margin) const {
    if (!InUnion(x, y)) return false;
    for (int k = 0; k < 16; ++k) {
      const double a = k * 3.14159265358979 / 8;
      if (!InUnion(x + margin * std::cos(a), y + margin * std::sin(a))) return false;
    }
    return true;
  }
  bool FarOutside(double x, double y, double margin) const {
    for (const Piece& p : pieces)
      if (Distance(p.ring, x, y) <= margin) return false;
    return true;
  }
};

std::vector<jXY> AnyPolyline(std::mt19937& gen, int width) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<jXY> p;
  double x = 60 + unit(gen) * 200, y = 60 + unit(gen) * 200, dir = unit(gen) * 6.283;
  p.push_back({vxlong(x), vxlong(y)});
  for (int i = 0; i < 5; ++i) {
    const double len = 4.0 * width + 20 + unit(gen) * 60;
    x += len * std::cos(dir);
    y += len * std::sin(dir);
    p.push_back({vxlong(std::lround(x)), vxlong(std::lround(y))});
    dir += (unit(gen) - 0.5) * 2 * 2.6;  // within +-149 degrees
  }
  return p;
}

double PointSegment(const jXY& q, const jXY& a, const jXY& b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double t = std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(q.x - a.x - t * vx, q.y - a.y - t * vy);
}

// Whether segments that do not share a joint come near each other: where
// two bands cross, the union has corners whose depth is the rounding of both.
bool Crowded(const std::vector<jXY>& p, double gap) {
  auto side = [](const jXY& a, const jXY& b, const jXY& c) {
    const double v = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    return (v > 0) - (v < 0);
  };
  for (size_t i = 0; i + 1 < p.size(); ++i)
    for (size_t j = i + 2; j + 1 < p.size(); ++j) {
      const jXY &a = p[i], &b = p[i + 1], &c = p[j], &d = p[j + 1];
      if (side(a, b, c) != side(a, b, d) && side(c, d, a) != side(c, d, b)) return true;
      if (std::min({PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b), PointSegment(d, a, b)}) < gap)
        return true;
    }
  return false;
}

// Random polylines of long segments and turns below 150 degrees, so every
// joint's inner sides meet, that do not run into themselves; widths 2 to 30
// pixels.
std::vector<jXY> RandomPolyline(std::mt19937& gen, int width) {
  for (;;) {
    std::vector<jXY> p = AnyPolyline(gen, width);
    if (!Crowded(p, width + 4)) return p;
  }
}

// The band's half-width offsets are rounded (down by up to 3/4 pixel in x
// and in y), so its edges may lie up to 1.06 pixels inside the exact ones;
// near a joint the met inner corner also moves with that rounding,
// magnified by the turn.
double InsideMargin(const std::vector<jXY>& p, int width, double x, double y) {
  for (size_t i = 1; i + 1 < p.size(); ++i)
    if (std::hypot(x - p[i].x, y - p[i].y) < width / 2.0 + 3) return 3.0;
  return 1.5;
}

TEST(BandRaster, CoversTheIdealBandWithinOnePixel) {
  std::mt19937 gen(4112);
  RasterCanvas canvas(640, 640);
  for (int trial = 0; trial < 16; ++trial) {
    const int width = 2 + int(gen() % 29);
    std::vector<jXY> p = RandomPolyline(gen, width);
    for (jXY& q : p) q = {q.x + 100, q.y + 100};
    canvas.Clear();
    VXDrawTriLine(canvas.vp(), int(p.size()), p.data(), width, 0x000000);
    const IdealBand band(p, width);
    int missing = 0, stray = 0;
    int x0 = 640, y0 = 640, x1 = 0, y1 = 0;
    for (const jXY& q : p) {
      x0 = std::max(0, std::min<int>(x0, q.x - width - 3));
      y0 = std::max(0, std::min<int>(y0, q.y - width - 3));
      x1 = std::min(640, std::max<int>(x1, q.x + width + 3));
      y1 = std::min(640, std::max<int>(y1, q.y + width + 3));
    }
    EXPECT_EQ(canvas.CoveredCount(), [&] {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += canvas.Covered(x, y);
      return n;
    }());
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        const bool on = canvas.Covered(x, y);
        if (!on && band.DeepInside(cx, cy, InsideMargin(p, width, cx, cy))) ++missing;
        if (on && band.FarOutside(cx, cy, 1.0)) ++stray;
      }
    EXPECT_EQ(missing, 0) << "trial " << trial << " width " << width;
    EXPECT_EQ(stray, 0) << "trial " << trial << " width " << width;
    if (missing || stray) vxtest::SaveFrame(canvas.vp(), vxtest::PicturePath(vxtest::CurrentTestName(std::to_string(trial))));
  }
}

// Short segments and sharp turns, joints dropped or not: nothing is drawn
// more than a pixel outside the ideal band. Segments are at least as long as
// the band is wide: the offsets come from the length rounded to whole
// pixels, which widens the band of a segment of a pixel or two.
TEST(BandRaster, NeverDrawsOutsideTheIdealBand) {
  std::mt19937 gen(4113);
  std::uniform_real_distribution<double> unit(0, 1);
  RasterCanvas canvas(400, 400);
  for (int trial = 0; trial < 30; ++trial) {
    const int width = 2 + int(gen() % 29);
    std::vector<jXY> p = {{200, 200}};
    double dir = unit(gen) * 6.283;
    for (int i = 0; i < 6; ++i) {
      const double len = width + unit(gen) * 2 * width;
      p.push_back({vxlong(std::lround(p.back().x + len * std::cos(dir))),
                   vxlong(std::lround(p.back().y + len * std::sin(dir)))});
      dir += (unit(gen) - 0.5) * 2 * 3.1;
    }
    canvas.Clear();
    VXDrawTriLine(canvas.vp(), int(p.size()), p.data(), width, 0x000000);
    const IdealBand band(p, width);
    int stray = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x)
        if (canvas.Covered(x, y) && band.FarOutside(x + 0.5, y + 0.5, 1.0)) ++stray;
    EXPECT_EQ(stray, 0) << "trial " << trial << " width " << width;
  }
}

TEST(BandRaster, CutToTheOutputRectangle) {
  RasterCanvas canvas(100, 80);
  // Reaching far past every side, and into the spare row below the last.
  const jXY pts[] = {{-3000, -2000}, {50, 40}, {3000, 4000}};
  const tagRECT r = {10, 10, 90, 70};
  SetViewportOutRect(canvas.vp(), r);
  const int stride = canvas.vp()->rowStride;
  canvas.vp()->pixels[80 * stride] = 0x1234;  // the spare row stays as it is
  VXDrawTriLine(canvas.vp(), 3, pts, 30, 0x000000);
  VXDrawTriBorder(canvas.vp(), 3, pts, 50, 0x0000FF);
  EXPECT_EQ(canvas.vp()->pixels[80 * stride], 0x1234);
  int inside = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool in = x >= 10 && x < 90 && y >= 10 && y < 70;
      if (!in) {
        EXPECT_FALSE(canvas.Covered(x, y)) << x << "," << y;
      }
      inside += in && canvas.Covered(x, y);
    }
  EXPECT_GT(inside, 500);
}

TEST(BandRaster, HugePiecesAreSkipped) {
  RasterCanvas canvas(200, 200);
  // A segment spanning 70000 columns: its triangles are skipped.
  const jXY wide[] = {{-35000, 100}, {35000, 100}};
  VXDrawTriLine(canvas.vp(), 2, wide, 10, 0x000000);
  EXPECT_EQ(canvas.CoveredCount(), 0);
  // More than 4096 rows tall.
  const jXY tall[] = {{100, -3000}, {100, 3000}};
  VXDrawTriLine(canvas.vp(), 2, tall, 10, 0x000000);
  EXPECT_EQ(canvas.CoveredCount(), 0);
  // Outline sides longer than 4095 pixels.
  VXDrawTriBorder(canvas.vp(), 2, tall, 10, 0x000000);
  EXPECT_EQ(canvas.CoveredCount(), 0);
  // Within the limits the same band is drawn.
  const jXY fits[] = {{100, -1000}, {100, 1000}};
  VXDrawTriLine(canvas.vp(), 2, fits, 10, 0x000000);
  EXPECT_EQ(canvas.CoveredCount(), 10 * 200);
}

TEST(BandRaster, OutlineDrawsTheLongSidesAndTheOuterBevel) {
  RasterCanvas canvas(200, 200);
  const jXY pts[] = {{20, 50}, {120, 50}, {120, 150}};
  VXDrawTriBorder(canvas.vp(), 3, pts, 20, 0x000000);
  EXPECT_TRUE(canvas.Covered(60, 40));   // outer long side of the first segment
  EXPECT_TRUE(canvas.Covered(60, 60));   // inner long side
  EXPECT_TRUE(canvas.Covered(130, 100)); // outer side of the second
  EXPECT_TRUE(canvas.Covered(110, 100));
  EXPECT_TRUE(canvas.Covered(125, 45));  // the bevel from (120,40) to (130,50)
  EXPECT_FALSE(canvas.Covered(60, 50));  // inside stays empty
  EXPECT_FALSE(canvas.Covered(20, 50));  // no caps
  EXPECT_FALSE(canvas.Covered(120, 150));
  vxtest::KeepFrameOnFailure(canvas.vp());
}

TEST(BandRaster, TiltedBandIsTheProjectedTriangulation) {
  RasterCanvas flat(320, 240), tilted(320, 240, 60);
  const DBL_POINT pts[] = {{60.25, 150.5}, {160.5, 130.25}, {260.75, 180.5}};
  // Untilted, the band in hundredths is the flat band.
  VXDrawTriLinePersp(flat.set, 3, pts, 12.0, 0x0000FF, false);
  RasterCanvas reference(320, 240);
  const jXY whole[] = {{60, 150}, {160, 130}, {260, 180}};
  VXDrawTriLine(reference.vp(), 3, whole, 12, 0x0000FF);
  // Sub-pixel positions move the edges by at most a pixel.
  auto near = [](const RasterCanvas& c, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (c.Covered(std::clamp(x + dx, 0, 319), std::clamp(y + dy, 0, 239))) return true;
    return false;
  };
  int far = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      far += (flat.Covered(x, y) && !near(reference, x, y)) || (reference.Covered(x, y) && !near(flat, x, y));
  EXPECT_EQ(far, 0);
  EXPECT_GT(flat.CoveredCount(), 2000);
  // Tilted: the middle of the first segment is drawn where it projects.
  VXDrawTriLinePersp(tilted.set, 3, pts, 12.0, 0x0000FF, false);
  DBL_POINT s;
  ASSERT_EQ(tilted.projection.GetLean()->PlaneToScreen(110.375, 140.375, &s), 1);
  EXPECT_TRUE(tilted.Covered(int(s.x), int(s.y)));
  RasterCanvas outline(320, 240, 60);
  VXDrawTriLinePersp(outline.set, 3, pts, 12.0, 0x0000FF, true);
  EXPECT_FALSE(outline.Covered(int(s.x), int(s.y)));
  EXPECT_GT(outline.CoveredCount(), 100);
  vxtest::SaveFrame(tilted.vp(), vxtest::PicturePath("band_tilted"));
}

}  // namespace
