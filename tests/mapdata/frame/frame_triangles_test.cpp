// The triangles of a cell object on the plane: stored triangles with their
// checked indexes and skip rules, the footprint triangulated wherever none
// are stored, the ring limit, and the triangle-outside-frame test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fake_cell.h"
#include "mapdata/frame/frame_geometry.h"

namespace {

using vxtest::FakeEdge;
using Ring = std::vector<tagPOINT>;

constexpr vxlong S = 4000000;  // the square's side in cell units

double Cross(const FLT_POINT& a, const FLT_POINT& b, const FLT_POINT& c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

class Triangles : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::FlatCamera(proj, 8000, {55.75, 37.62}, {400, 300});
    proj.SetMapProjection(37.5, 55.8, 55.5, 1, 100);
    geo.SetCurrentObject(&cell, 0);
    geo.SetCellView(&proj, cFrame(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    cell.frame = cFrame(0, 0, S, S);
  }
  FLT_POINT Plane(const tagPOINT& u) const {
    FLT_POINT f;
    proj.UnitsToScreenFltPoint(&u, &f);
    return f;
  }
  // Half the shoelace sum of a ring's plane points (holes turn the other way).
  double RingArea(const Ring& r) const {
    double a = 0;
    for (size_t i = 0; i + 1 < r.size(); ++i) {
      const FLT_POINT p = Plane(r[i]), q = Plane(r[i + 1]);
      a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2;
  }
  std::vector<FLT_POINT> Flt(int* ok) {
    vxulong n = 0;
    FLT_POINT* t = nullptr;
    *ok = geo.GetTriangles2DFlt(&n, &t);
    return std::vector<FLT_POINT>(t, t + 3 * n);
  }

  VxProjection proj{false};
  VxFrameGeometry geo{nullptr};
  vxtest::FakePathCell cell;
};

const Ring kSquare{{0, 0}, {S / 2, 0}, {S, 0}, {S, S}, {0, S}, {0, 0}};
const Ring kHole{{S / 4, S / 4}, {S / 4, 3 * S / 4}, {3 * S / 4, 3 * S / 4}, {3 * S / 4, S / 4}, {S / 4, S / 4}};

TEST_F(Triangles, StoredTrianglesSkipDegenerateOnes) {
  ASSERT_GT(std::fabs(Plane({S, 0}).x - Plane({0, 0}).x), 20.0f);  // the fixture is pixels wide
  cell.paths = {{{kSquare, VX_EDGE_FIRST}}};
  cell.triangles = {0, 2, 3,   // kept
                    0, 3, 4,   // kept
                    0, 0, 3,   // two vertices equal
                    0, 5, 3,   // the closing point equals the first
                    0, 1, 2,   // one y
                    4, 0, 0};
  int ok = 0;
  const auto t = Flt(&ok);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(t.size(), 6u);
  const int kept[6] = {0, 2, 3, 0, 3, 4};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(t[i].x, Plane(kSquare[kept[i]]).x) << i;
    EXPECT_EQ(t[i].y, Plane(kSquare[kept[i]]).y) << i;
  }
  double area = 0;
  for (size_t i = 0; i < t.size(); i += 3) area += Cross(t[i], t[i + 1], t[i + 2]) / 2;
  EXPECT_NEAR(std::fabs(area), std::fabs(RingArea(kSquare)), 1e-3 * std::fabs(area));
  // The integer form keeps the same triangles.
  vxulong n = 0;
  tagPOINT* lng = nullptr;
  ASSERT_EQ(geo.GetTriangles2DLng(&n, &lng), 1);
  EXPECT_EQ(n, 2u);
}

TEST_F(Triangles, AnIndexPastTheFootprintFails) {
  cell.paths = {{{kSquare, VX_EDGE_FIRST}}};
  cell.triangles = {0, 2, 3, 0, 3, 6};
  int ok = 1;
  Flt(&ok);
  EXPECT_EQ(ok, 0);
}

TEST_F(Triangles, TrianglesOutsideTheDrawFrameAreLeftOut) {
  cell.paths = {{{kSquare, VX_EDGE_FIRST}}};
  cell.triangles = {0, 2, 3};
  const FLT_POINT far = Plane({S, S});
  geo.SetCellView(&proj, cFrame(vxlong(far.x) + 100, INT32_MIN, INT32_MAX, INT32_MAX));
  int ok = 0;
  EXPECT_TRUE(Flt(&ok).empty());
  EXPECT_EQ(ok, 1);  // nothing to draw is not a failure
}

TEST_F(Triangles, FootprintsWithoutStoredTrianglesAreTriangulatedInEveryCell) {
  // The hole's ring is stored as two edges, the second walked backwards.
  const Ring holeA(kHole.begin(), kHole.begin() + 3), holeB(kHole.rbegin(), kHole.rbegin() + 3);
  cell.paths = {{{kSquare, VX_EDGE_FIRST}}, {{holeA, VX_EDGE_FIRST | VX_EDGE_INNER}, {holeB, VX_EDGE_REVERSED}}};
  const double expected = std::fabs(RingArea(kSquare)) - std::fabs(RingArea(kHole));
  // A classic cell (no header), a block cell that stores triangles for
  // others (version 4) and an early block cell alike.
  for (int version : {-1, 4, 3}) {
    cell.version = version;
    int ok = 0;
    const auto t = Flt(&ok);
    ASSERT_EQ(ok, 1) << version;
    ASSERT_FALSE(t.empty()) << version;
    double area = 0;
    for (size_t i = 0; i < t.size(); i += 3) area += std::fabs(Cross(t[i], t[i + 1], t[i + 2])) / 2;
    EXPECT_NEAR(area, expected, 1e-3 * expected) << version;
    EXPECT_LE(t.size() / 3, 2 * (kSquare.size() + 4) - 1) << version;
  }
}

// Stored outlines and holes may turn either way; the footprint is covered
// whichever way they turn.
TEST_F(Triangles, FootprintsTurningEitherWayAreCovered) {
  const Ring square(kSquare.rbegin(), kSquare.rend()), hole(kHole.rbegin(), kHole.rend());
  const double expected = std::fabs(RingArea(kSquare)) - std::fabs(RingArea(kHole));
  cell.version = 3;
  for (const auto& outer : {kSquare, square})
    for (const auto& inner : {kHole, hole}) {
      cell.paths = {{{outer, VX_EDGE_FIRST}}, {{inner, VX_EDGE_FIRST | VX_EDGE_INNER}}};
      int ok = 0;
      const auto t = Flt(&ok);
      ASSERT_EQ(ok, 1);
      double area = 0;
      for (size_t i = 0; i < t.size(); i += 3) area += std::fabs(Cross(t[i], t[i + 1], t[i + 2])) / 2;
      EXPECT_NEAR(area, expected, 1e-3 * expected);
    }
}

// Footprints are triangulated once and their triangles kept: drawn again
// under another camera they are projected anew, and a footprint that has
// changed is triangulated anew.
TEST_F(Triangles, KeptTrianglesFollowTheCameraAndTheFootprint) {
  cell.version = 3;
  cell.paths = {{{kSquare, VX_EDGE_FIRST}}, {{kHole, VX_EDGE_FIRST | VX_EDGE_INNER}}};
  const auto covered = [&](const std::vector<FLT_POINT>& t, const Ring& outer, const Ring& hole) {
    double area = 0;
    for (size_t i = 0; i < t.size(); i += 3) area += std::fabs(Cross(t[i], t[i + 1], t[i + 2])) / 2;
    const double expected = std::fabs(RingArea(outer)) - std::fabs(RingArea(hole));
    EXPECT_NEAR(area, expected, 1e-3 * expected);
    float x1 = t[0].x, x2 = t[0].x;
    for (const FLT_POINT& p : t) x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
    EXPECT_FLOAT_EQ(x1, std::min(Plane(outer[0]).x, Plane(outer[2]).x));
    EXPECT_FLOAT_EQ(x2, std::max(Plane(outer[0]).x, Plane(outer[2]).x));
  };
  int ok = 0;
  covered(Flt(&ok), kSquare, kHole);
  vxtest::FlatCamera(proj, 3000, {55.75, 37.62}, {300, 200});
  geo.NextTriangulationFrame();
  auto t = Flt(&ok);
  ASSERT_EQ(ok, 1);
  covered(t, kSquare, kHole);
  Ring smaller = kHole;
  smaller[1].y = smaller[2].y = S / 2;
  cell.paths = {{{kSquare, VX_EDGE_FIRST}}, {{smaller, VX_EDGE_FIRST | VX_EDGE_INNER}}};
  t = Flt(&ok);
  ASSERT_EQ(ok, 1);
  covered(t, kSquare, smaller);
}

TEST_F(Triangles, A1025RingFootprintFails) {
  std::vector<FakeEdge> rings;
  for (int i = 0; i < 1025; ++i) {
    const vxlong x = (i % 32) * (S / 32), y = (i / 32) * (S / 40);
    rings.push_back({{{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}}, VX_EDGE_FIRST});
  }
  cell.paths = {rings};
  cell.version = 3;
  int ok = 1;
  Flt(&ok);
  EXPECT_EQ(ok, 0);
  cell.triangles = {0, 1, 2};
  Flt(&ok);
  EXPECT_EQ(ok, 0);
  rings.pop_back();  // 1024 rings are fine
  cell.paths = {rings};
  Flt(&ok);
  EXPECT_EQ(ok, 1);
}

TEST(TriangleOutside, StrictlyToOneSideOfTheFrame) {
  const cFrame f(0, 0, 10, 10);
  const struct {
    tagPOINT t[3];
    bool outside;
  } cases[] = {
      {{{-1, 0}, {-5, 5}, {-1, 20}}, true},    // left of x1
      {{{0, 0}, {-5, 5}, {-1, 20}}, false},    // one on x1
      {{{-5, -1}, {5, -3}, {20, -1}}, true},   // above y1
      {{{11, 0}, {15, 5}, {11, 20}}, true},    // right of x2
      {{{10, 0}, {15, 5}, {11, 20}}, false},
      {{{-5, 11}, {5, 13}, {20, 11}}, true},   // below y2
      {{{-5, -5}, {20, 20}, {-5, 20}}, false},  // spans the frame
      {{{2, 2}, {3, 3}, {2, 4}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.isTriangleOutsideLng(c.t), c.outside) << c.t[0].x << "," << c.t[0].y;
    const FLT_POINT ft[3] = {{float(c.t[0].x), float(c.t[0].y)},
                             {float(c.t[1].x), float(c.t[1].y)},
                             {float(c.t[2].x), float(c.t[2].y)}};
    EXPECT_EQ(f.isTriangleOutsideFlt(ft), c.outside);
  }
  const FLT_POINT near[3] = {{-0.25f, 1}, {-0.5f, 2}, {-0.01f, 3}};
  EXPECT_TRUE(f.isTriangleOutsideFlt(near));
}

}  // namespace

namespace {

struct Shell {
  int ok = 0;
  std::vector<FLT_POINT> roof, points;
  std::vector<vxulong> rings, lengths;
  std::vector<int> directions;
};

class Walls : public Triangles {
 protected:
  Shell Read() {
    vxulong roofN = 0, wallN = 0, ringN = 0, *counts = nullptr, *lengths = nullptr;
    FLT_POINT *roof = nullptr, *pts = nullptr;
    char* dirs = nullptr;
    Shell s;
    s.ok = geo.GetHeightObj2DFlt(&roofN, &roof, &wallN, &ringN, &counts, &pts, &dirs, &lengths);
    if (!s.ok) return s;
    s.roof.assign(roof, roof + 3 * roofN);
    s.points.assign(pts, pts + wallN);
    s.rings.assign(counts, counts + ringN);
    s.lengths.assign(lengths, lengths + wallN);
    s.directions.assign(dirs, dirs + 2 * wallN);
    return s;
  }
};

TEST_F(Walls, WallsCarryTheirDirectionAndLengthInDecimetres) {
  // A point a few units from its neighbour (less than a pixel: no wall), and
  // a ring of three points (no walls).
  const Ring ring{{0, 0}, {S, 0}, {S + 10, 0}, {S, S / 2}, {0, S}, {0, 0}};
  const Ring kept{{0, 0}, {S, 0}, {S, S / 2}, {0, S}, {0, 0}};
  const Ring tiny{{S / 4, S / 4}, {S / 4 + 10, S / 4 + 10}, {S / 4, S / 4}};
  cell.paths = {{{ring, VX_EDGE_FIRST}}, {{tiny, VX_EDGE_FIRST}}};
  cell.frame = cFrame(0, 0, S + 10, S);
  cell.version = 3;
  const Shell s = Read();
  ASSERT_EQ(s.ok, 1);
  EXPECT_EQ(s.rings, (std::vector<vxulong>{5, 0}));
  ASSERT_EQ(s.points.size(), 5u);
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    EXPECT_EQ(s.points[i].x, Plane(kept[i]).x);
    const double dx = double(kept[i + 1].x) - kept[i].x, dy = double(kept[i + 1].y) - kept[i].y;
    const double metres = proj.UnitsToMeters(std::hypot(dx, dy));
    EXPECT_NEAR(s.lengths[i] / 10.0, metres, 1.0) << i;
    // The direction bytes: cosine and sine of the wall's angle from the y
    // axis towards x, in 128ths (1.0 kept at 127).
    const double len = std::hypot(dx, dy);
    EXPECT_NEAR(s.directions[2 * i], std::min(127.0, 128 * dy / len), 1.0) << i;
    EXPECT_NEAR(s.directions[2 * i + 1], std::min(127.0, 128 * dx / len), 1.0) << i;
  }
  EXPECT_EQ(s.lengths[4], 0u);
  EXPECT_EQ(s.directions[8], 0);
  EXPECT_EQ(s.directions[9], 0);
  // The roof covers the footprint.
  double area = 0;
  for (size_t i = 0; i < s.roof.size(); i += 3) area += std::fabs(Cross(s.roof[i], s.roof[i + 1], s.roof[i + 2])) / 2;
  EXPECT_NEAR(area, std::fabs(RingArea(kept)), 1e-3 * area);
}

// A damaged cell's footprint may span the whole 32-bit range: its walls are
// still measured (once their differences overflowed 32 bits).
TEST_F(Walls, WallsAcrossTheWholeUnitRangeAreMeasured) {
  const vxlong lo = INT32_MIN + 1, hi = INT32_MAX;
  const Ring ring{{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
  cell.paths = {{{ring, VX_EDGE_FIRST}}};
  cell.frame = cFrame(lo, lo, hi, hi);
  cell.triangles = {0, 1, 2, 0, 2, 3};
  const Shell s = Read();
  ASSERT_EQ(s.ok, 1);
  ASSERT_EQ(s.rings, (std::vector<vxulong>{5}));
  const double side = proj.UnitsToMeters(double(hi) - lo);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(s.lengths[i] / 10.0, side, 1e-6 * side + 1) << i;
  const int cosines[4] = {0, 127, 0, -128}, sines[4] = {127, 0, -128, 0};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.directions[2 * i], cosines[i], 1) << i;
    EXPECT_NEAR(s.directions[2 * i + 1], sines[i], 1) << i;
  }
}

TEST_F(Walls, AnOpenRingIsClosedOnItsFirstPoint) {
  const Ring open{{0, 0}, {S, 0}, {S, S}, {0, S}};
  cell.paths = {{{open, VX_EDGE_FIRST}}};
  cell.triangles = {0, 1, 2, 0, 2, 3};  // a stored roof
  const Shell s = Read();
  ASSERT_EQ(s.ok, 1);
  EXPECT_EQ(s.roof.size(), 6u);
  ASSERT_EQ(s.rings, (std::vector<vxulong>{5}));
  EXPECT_EQ(s.points[4].x, s.points[0].x);
  EXPECT_EQ(s.points[4].y, s.points[0].y);
  EXPECT_NEAR(s.lengths[3] / 10.0, proj.UnitsToMeters(S), 1.0);  // the closing wall
  EXPECT_EQ(s.lengths[4], 0u);
  // The integer form keeps the same walls.
  vxulong roofN = 0, wallN = 0, ringN = 0, *counts = nullptr, *lengths = nullptr;
  tagPOINT *roof = nullptr, *pts = nullptr;
  char* dirs = nullptr;
  ASSERT_EQ(geo.GetHeightObj2DLng(&roofN, &roof, &wallN, &ringN, &counts, &pts, &dirs, &lengths), 1);
  ASSERT_EQ(wallN, 5u);
  EXPECT_EQ(std::vector<vxulong>(lengths, lengths + 5), s.lengths);
}

TEST_F(Walls, A1025RingFootprintFails) {
  std::vector<FakeEdge> rings(1025, FakeEdge{{{0, 0}, {S, 0}, {S, S}, {0, 0}}, VX_EDGE_FIRST});
  cell.paths = {rings};
  cell.triangles = {0, 1, 2};
  EXPECT_EQ(Read().ok, 0);
  cell.paths[0].pop_back();
  EXPECT_EQ(Read().ok, 1);
}

}  // namespace
