// Triangulator core: predicate widths, point insertion, splits, Delaunay
// restoration and constrained edges.
#include "foundation/triangulation/triangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "foundation/triangulation/exact_predicates.h"
#include "support/mesh_checks.h"

namespace {

using vxtest::constrained;
using vxtest::vertex_at;

struct BoxCase {
  vxlong x1, y1, x2, y2;
  triangulator_t::position_fn expected;
};

TEST(TriangulatorInit, BoxGivesFourCornersTwoTrianglesAndItsPredicateWidth) {
  const BoxCase cases[] = {
      {0, 0, 100, 100, &triangle_t::position_16},
      {0, 0, 40000, 10, &triangle_t::position_32},
      {-2000000000, 0, 2000000000, 10, &triangle_t::position_64},
  };
  for (const BoxCase& c : cases) {
    triangulator_t tr(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(tr.vertex_count(), 4u);
    EXPECT_EQ(tr.triangle_count(), 2u);
    EXPECT_TRUE(tr.position_test() == c.expected) << c.x2;
    EXPECT_TRUE(vxtest::mesh_consistent(tr));
  }
}

TEST(ExactPredicates, WidestProductsCompareExactly) {
  // 2^100 * 3 against (2^100 + 1) * 3 - 1 and mixed signs, beyond 128 bits.
  typedef __int128 w;
  const w big = w(1) << 100, three = 3, one = 1;
  EXPECT_EQ(vx_exact::compare_products(big, three, big + 1, three), -1);
  EXPECT_EQ(vx_exact::compare_products(big, big, big, big), 0);
  EXPECT_EQ(vx_exact::compare_products(-big, big, big, -big), 0);
  EXPECT_EQ(vx_exact::compare_products(-big, big, one, one), -1);
  EXPECT_EQ(vx_exact::compare_products(big + 1, big, big, big), 1);
}

TEST(ExactPredicates, OrientationAcrossTheWholeCoordinateRange) {
  // (-2e9,-2e9) -> (2e9, 2e9 - 1): the point (2e9 - 1, 2e9 - 1) lies just left.
  const int32_t lo = -2000000000, hi = 2000000000;
  EXPECT_EQ(vx_exact::orient<vx_exact::width_64>(lo, lo, hi, hi - 1, hi - 1, hi - 1), 1);
  EXPECT_EQ(vx_exact::orient<vx_exact::width_64>(lo, lo, hi, hi, 0, 0), 0);
  EXPECT_EQ(vx_exact::orient<vx_exact::width_64>(lo, lo, hi, hi - 1, hi, hi - 2), -1);
}

TEST(ExactPredicates, AngleSumTestAtEveryWidth) {
  // Square corners are cocircular: the diagonal stays. A point pulled inside
  // the circle of A, B, D makes the edge B-D flip.
  struct Case {
    int32_t ax, ay, bx, by, dx, dy, gx, gy;
    int stays;
  };
  const Case cases[] = {
      {0, 0, 0, 10, 10, 0, 10, 10, 1},
      {0, 0, 0, 10, 10, 0, 6, 6, 0},
      {0, 0, 0, 10, 10, 0, 20, 20, 1},
      {0, 5, 5, 10, 5, 0, 10, 5, 1},  // both right angles
      {0, 5, 5, 10, 5, 0, 9, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vx_exact::skvortsov<vx_exact::width_16>(c.ax, c.ay, c.bx, c.by, c.dx, c.dy, c.gx, c.gy), c.stays);
    EXPECT_EQ(vx_exact::skvortsov<vx_exact::width_32>(c.ax, c.ay, c.bx, c.by, c.dx, c.dy, c.gx, c.gy), c.stays);
    EXPECT_EQ(vx_exact::skvortsov<vx_exact::width_64>(c.ax, c.ay, c.bx, c.by, c.dx, c.dy, c.gx, c.gy), c.stays);
  }
  // Scaled far beyond 32-bit products: same answers in the wide set.
  const int32_t k = 200000000;
  EXPECT_EQ(vx_exact::skvortsov<vx_exact::width_64>(-10 * k, 0, 0, 10 * k, 0, -10 * k, 10 * k, 0), 1);
  EXPECT_EQ(vx_exact::skvortsov<vx_exact::width_64>(-10 * k, 0, 0, 10 * k, 0, -10 * k, 9 * k, 0), 0);
}

TEST(TriangulatorInsert, RepeatedPointReturnsSameVertexWithNewHeightAndId) {
  triangulator_t tr(0, 0, 100, 100, 1);
  vertex_t* a = tr.add_vertex(30, 40, 1.5f, 0, 0, 7);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(tr.add_vertex(30, 40, 2.5f, 0, 0, 9), a);
  EXPECT_EQ(a->z, 2.5f);
  EXPECT_EQ(a->id, 9);
  EXPECT_EQ(tr.vertex_count(), 5u);
  EXPECT_EQ(tr.triangle_count(), 4u);
}

TEST(TriangulatorInsert, OutsideBoxAndShortEdgesAreRefused) {
  triangulator_t tr(0, 0, 100, 100, 1);
  EXPECT_EQ(tr.add_vertex(101, 5, 0, 0, 0, 1), nullptr);
  EXPECT_EQ(tr.add_vertex(5, -1, 0, 0, 0, 1), nullptr);
  // Triangle (0,0), (0,5), (5,0) of a 5-unit box: every edge is 5 long.
  triangulator_t small(0, 0, 5, 5, 1);
  EXPECT_EQ(small.add_vertex(1, 1, 0, 5, 0, 1), nullptr);
  EXPECT_EQ(small.vertex_count(), 4u);
  EXPECT_NE(small.add_vertex(1, 1, 0, 4, 0, 1), nullptr);
}

TEST(TriangulatorInsert, PointOnEdgeSplitsInFourOrTwoAndHalvesKeepTheConstraint) {
  triangulator_t tr(0, 0, 100, 100, 1);
  vertex_t* a = tr.add_vertex(20, 50, 0, 0, 0, 1);
  ASSERT_NE(tr.add_edge(a, 80, 50, 0, 0, 2, nullptr, nullptr), nullptr);
  ASSERT_TRUE(constrained(tr, 20, 50, 80, 50));
  vxulong before = tr.triangle_count();
  ASSERT_NE(tr.add_vertex(50, 50, 0, 0, 0, 3), nullptr);
  EXPECT_EQ(tr.triangle_count(), before + 2);
  EXPECT_TRUE(constrained(tr, 20, 50, 50, 50));
  EXPECT_TRUE(constrained(tr, 50, 50, 80, 50));
  EXPECT_FALSE(constrained(tr, 20, 50, 80, 50));
  // On the border of the box there is one triangle beside the edge.
  before = tr.triangle_count();
  ASSERT_NE(tr.add_vertex(50, 0, 0, 0, 0, 4), nullptr);
  EXPECT_EQ(tr.triangle_count(), before + 1);
  EXPECT_TRUE(vxtest::mesh_consistent(tr));
  EXPECT_TRUE(vxtest::delaunay_holds(tr));
}

TEST(TriangulatorDelaunay, HighDegreeVertexNeedsNestedRestorationAndStaysDelaunay) {
  // Points on a circle, then its centre: the centre's star is far wider than
  // the 16-entry work stack.
  triangulator_t tr(-2000, -2000, 2000, 2000, 1);
  for (int i = 0; i < 200; ++i) {
    double a = i * 2 * M_PI / 200;
    ASSERT_NE(tr.add_vertex(vxlong(std::lround(1500 * std::cos(a))),
                            vxlong(std::lround(1500 * std::sin(a))), 0, 0, 0, i),
              nullptr);
  }
  vertex_t* c = tr.add_vertex(0, 0, 0, 0, 0, 999);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(vxtest::mesh_consistent(tr));
  EXPECT_TRUE(vxtest::delaunay_holds(tr));
  EXPECT_GE(c->uses, 100u);
}

// 60,000 points refine the start grid to 256 x 256 cells, past its first
// block of 0x40000 bytes (32,768 cells of 8-byte pointers): the bigger block
// must keep every start. All points lie strictly inside the box, so the mesh
// holds 2 (n + 4) - 2 - 4 triangles whatever their order, and a point given
// again finds its own vertex.
TEST(TriangulatorGrid, PastItsFirstBlockEveryStartStillLeadsToItsPoint) {
  const int side = 245;  // 60,025 lattice points, shuffled
  std::vector<std::pair<vxlong, vxlong>> points;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) points.push_back({1 + 4 * x + (y % 3), 1 + 4 * y});
  std::shuffle(points.begin(), points.end(), std::mt19937(46));
  triangulator_t tr(0, 0, 4 * side + 4, 4 * side + 4, 1);
  std::vector<vertex_t*> made;
  for (size_t i = 0; i < points.size(); ++i) {
    made.push_back(tr.add_vertex(points[i].first, points[i].second, 0, 0, 0, vxlong(i)));
    ASSERT_NE(made.back(), nullptr) << i;
  }
  const vxulong n = vxulong(points.size());
  EXPECT_EQ(tr.vertex_count(), n + 4);
  EXPECT_EQ(tr.triangle_count(), 2 * n + 2);
  EXPECT_TRUE(vxtest::mesh_consistent(tr));
  EXPECT_TRUE(vxtest::delaunay_holds(tr));
  for (size_t i = 0; i < points.size(); i += 997)
    EXPECT_EQ(tr.add_vertex(points[i].first, points[i].second, 0, 0, 0, vxlong(i)), made[i]) << i;
  EXPECT_EQ(tr.vertex_count(), n + 4);
}

TEST(TriangulatorEdges, CrossingConstraintIsCutAtTheCrossingPoint) {
  // Box corners (0,0), (0,10), (10,0), (10,10); the diagonal (0,10)-(10,0)
  // is the side opposite (0,0) of the triangle (0,0), (0,10), (10,0).
  triangulator_t tr(0, 0, 10, 10, 1);
  vertex_t* k1 = vertex_at(tr, 0, 10);
  ASSERT_NE(tr.add_edge(k1, 10, 0, 0, 0, 1, nullptr, nullptr), nullptr);
  ASSERT_TRUE(constrained(tr, 0, 10, 10, 0));
  int pieces = 0;
  auto count = [](void* ctx, triangle_t*, unsigned) {
    ++*static_cast<int*>(ctx);
    return 1;
  };
  vertex_t* end = tr.add_edge(vertex_at(tr, 0, 0), 10, 10, 4.0f, 0, 42, count, &pieces);
  ASSERT_NE(end, nullptr);
  vertex_t* w = vertex_at(tr, 5, 5);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->z, 4.0f);
  EXPECT_EQ(w->id, 42);
  EXPECT_EQ(w->side, 3u);
  EXPECT_TRUE(constrained(tr, 0, 0, 5, 5));
  EXPECT_TRUE(constrained(tr, 0, 10, 5, 5));
  EXPECT_TRUE(constrained(tr, 5, 5, 10, 0));
  EXPECT_TRUE(constrained(tr, 5, 5, 10, 10));
  EXPECT_EQ(pieces, 1);  // the last piece is not reported
  EXPECT_TRUE(vxtest::mesh_consistent(tr));
}

TEST(TriangulatorEdges, EdgeThroughCollinearVerticesAndAcrossFreeEdges) {
  triangulator_t tr(0, 0, 100, 100, 1);
  // Free points on both sides of and on the line y = 50.
  const vxlong pts[][2] = {{30, 60}, {40, 40}, {50, 50}, {60, 58}, {70, 45}, {45, 52}};
  for (auto& p : pts) ASSERT_NE(tr.add_vertex(p[0], p[1], 0, 0, 0, 0), nullptr);
  vertex_t* a = tr.add_vertex(10, 50, 0, 0, 0, 1);
  vertex_t* b = tr.add_edge(a, 90, 50, 0, 0, 2, nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(constrained(tr, 10, 50, 50, 50));
  EXPECT_TRUE(constrained(tr, 50, 50, 90, 50));
  EXPECT_TRUE(vxtest::mesh_consistent(tr));
  EXPECT_TRUE(vxtest::delaunay_holds(tr));
  // The edge's left side (y above) carries bit 6 and apex side marker 1.
  for (triangle_t* t = tr.first_triangle(); t; t = t->next)
    for (int e = 0; e < 3; ++e)
      if ((t->edge[e] & triangle_t::kConstrained) && t->v[e]->side != 3) {
        EXPECT_EQ(bool(t->edge[e] & triangle_t::kLeft), t->v[e]->y > 50);
      }
}

TEST(TriangulatorTrace, RejectsMissingOrFreeEdges) {
  triangulator_t tr(0, 0, 100, 100, 1);
  vertex_t* a = tr.add_vertex(20, 20, 0, 0, 0, 1);
  vertex_t* b = tr.add_vertex(80, 70, 0, 0, 0, 1);
  auto cb = [](void*, triangle_t*, unsigned) { return true; };
  EXPECT_EQ(tr.trace_edge(nullptr, b, cb, nullptr), -1);
  EXPECT_EQ(tr.trace_edge(a, b, nullptr, nullptr), -1);
  vertex_t* far = vertex_at(tr, 0, 0);
  // a and (0,0) are joined by a free edge; a and b may not be joined at all.
  int r = tr.trace_edge(a, b, cb, nullptr);
  EXPECT_TRUE(r == -2 || r == -3);
  EXPECT_EQ(tr.trace_edge(far, vertex_at(tr, 0, 100), cb, nullptr), -4);  // border edge
}

}  // namespace

namespace {

TEST(TriangulatorLocate, WhereCodesForVertexEdgeInsideAndOutside) {
  // Box (0,0)-(100,100): triangle (0,0), (0,100), (100,0) is the first one.
  triangulator_t tr(0, 0, 100, 100, 1);
  struct Case {
    double x, y;
    unsigned where;  // in the triangle that holds (0,0)
  };
  const Case cases[] = {{0, 0, 0}, {0, 100, 1}, {100, 0, 2}, {50, 50, 3}, {50, 0, 4}, {0, 50, 5},
                        {10, 10, 6}, {10.5, 0.25, 6}};
  triangle_t* first = tr.first_triangle();
  for (const Case& c : cases) {
    unsigned where = 99;
    triangle_t* t = tr.find_triangle(first, 0, c.x, c.y, where);
    ASSERT_EQ(t, first) << c.x << "," << c.y;
    EXPECT_EQ(where, c.where) << c.x << "," << c.y;
    // Points on the shared diagonal may be found from the other triangle.
    bool shared = c.where == 1 || c.where == 2 || c.where == 3;
    if (c.x == std::floor(c.x) && c.y == std::floor(c.y) && !shared) {
      EXPECT_EQ(tr.find_triangle(vxlong(c.x), vxlong(c.y), where), first);
      EXPECT_EQ(where, c.where);
    }
  }
  unsigned where;
  EXPECT_EQ(tr.find_triangle(101, 50, where), nullptr);
  EXPECT_NE(tr.find_triangle(first, 0, 90.0, 90.0, where), first);  // walks over to the other one
}

}  // namespace

namespace {

TEST(TriangulatorEdges, RandomCrossingConstraintsKeepTheMeshWhole) {
  // Constraints that cross each other are cut at rounded crossing points;
  // whatever the rounding, the mesh stays consistent and Delaunay elsewhere.
  for (int seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(0, seed % 2 ? 1000 : 60);
    triangulator_t tr(0, 0, 1000, 1000, 1);
    int made = 0;
    for (int i = 0; i < 30; ++i) {
      vertex_t* a = tr.add_vertex(coord(rng), coord(rng), 0, 0, 0, i);
      ASSERT_NE(a, nullptr);
      made += tr.add_edge(a, coord(rng), coord(rng), 0, 0, i, nullptr, nullptr) != nullptr;
    }
    ASSERT_TRUE(vxtest::mesh_consistent(tr)) << seed;
    ASSERT_TRUE(vxtest::delaunay_holds(tr)) << seed;
    EXPECT_GE(made, 25) << seed;
  }
}

}  // namespace

namespace {

TEST(TriangulatorMarks, RibBytesOnBothSidesAndApexSides) {
  // Edge 0 of the first triangle is the box diagonal, edge 0 of the second.
  struct Case {
    bool fwd;
    unsigned flags;
    uint8_t mine, theirs;
  };
  const Case cases[] = {{false, 0x14, 0x94, 0xD4}, {false, 0x44, 0xC4, 0x84},
                        {true, 0x14, 0x94, 0xD4}, {true, 0x44, 0x84, 0xC4}};
  for (const Case& c : cases) {
    triangulator_t tr(0, 0, 100, 100, 1);
    triangle_t* t = tr.first_triangle();
    triangle_t* o = t->n[0];
    if (c.fwd) t->mark_rib_fwd(0, c.flags);
    else t->mark_rib(0, c.flags);
    EXPECT_EQ(t->edge[0], c.mine) << c.flags;
    EXPECT_EQ(o->edge[0], c.theirs) << c.flags;
    EXPECT_EQ(t->v[0]->side, c.fwd ? 2u : 0u);
    EXPECT_EQ(o->v[0]->side, c.fwd ? 1u : 0u);
  }
}

}  // namespace
