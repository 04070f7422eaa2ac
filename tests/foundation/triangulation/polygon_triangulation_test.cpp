// Polygon front end: rings, holes, rejected rings, the counter-clockwise
// hand-out, a seeded property run over random polygons and pool failures.
#include "foundation/triangulation/polygon_triangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "foundation/memory/alloc_fault.h"
#include "support/mesh_checks.h"

namespace {

struct Pt {
  vxlong x, y;
};
typedef std::vector<Pt> Ring;

struct Tri {
  _tag_POINT3F p[3];
  int id[3];
};

int64_t cross2(const _tag_POINT3F* p) {
  return (int64_t(p[1].x) - p[0].x) * (int64_t(p[2].y) - p[0].y) -
         (int64_t(p[1].y) - p[0].y) * (int64_t(p[2].x) - p[0].x);
}

// Twice the signed area of a closed ring (last point repeats the first).
int64_t ring_area2(const Ring& r) {
  int64_t a = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i)
    a += int64_t(r[i].x) * r[i + 1].y - int64_t(r[i + 1].x) * r[i].y;
  return a;
}

void feed(cPoliPoligTriang& pt, const Ring& outer, const std::vector<Ring>& holes,
          const Ring& isolated = Ring()) {
  pt.SetNewFace();
  vxlong id = 1;
  for (const Pt& p : outer) pt.AddPointToRing(tagPOINT{p.x, p.y}, float(id), id), ++id;
  for (const Ring& h : holes) {
    pt.SetNewRing();
    for (const Pt& p : h) pt.AddPointToRing(tagPOINT{p.x, p.y}, float(id), id), ++id;
  }
  for (const Pt& p : isolated) pt.AddIsolatedPoint(tagPOINT{p.x, p.y}, 0.0f, 0);
}

std::vector<Tri> drain(cPoliPoligTriang& pt) {
  std::vector<Tri> out;
  Tri t;
  for (bool ok = pt.GetFirstTriang(0, t.p, t.id); ok; ok = pt.GetNextTriang(t.p, t.id))
    out.push_back(t);
  return out;
}

std::vector<Tri> triangulate(Pt lo, Pt hi, const Ring& outer, const std::vector<Ring>& holes = {},
                             const Ring& isolated = Ring()) {
  cPoliPoligTriang pt;
  EXPECT_TRUE(pt.Init(tagPOINT{lo.x, lo.y}, tagPOINT{hi.x, hi.y}));
  feed(pt, outer, holes, isolated);
  return drain(pt);
}

const Ring kSquareCcw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const Ring kSquareCw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
const Ring kHole = {{3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}};

TEST(PolygonRings, CounterClockwiseSquareGivesTwoCounterClockwiseTriangles) {
  std::vector<Tri> tris = triangulate({-1, -1}, {11, 11}, kSquareCcw);
  ASSERT_EQ(tris.size(), 2u);
  for (const Tri& t : tris) {
    EXPECT_GT(cross2(t.p), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.p[i].z, float(t.id[i]));  // heights follow their ids
  }
  EXPECT_EQ(cross2(tris[0].p) + cross2(tris[1].p), 200);
}

TEST(PolygonRings, NewInitForgetsTheTrianglesNotYetHandedOut) {
  cPoliPoligTriang pt;
  ASSERT_TRUE(pt.Init(tagPOINT{-1, -1}, tagPOINT{11, 11}));
  feed(pt, kSquareCcw, {});
  Tri t;
  ASSERT_TRUE(pt.GetFirstTriang(0, t.p, t.id));
  ASSERT_TRUE(pt.Init(tagPOINT{-1, -1}, tagPOINT{11, 11}));
  EXPECT_FALSE(pt.GetNextTriang(t.p, t.id));
}

// The triangles are handed out from the traced mesh itself: once anything
// changes that mesh, nothing more of it is handed out.
TEST(PolygonRings, AMeshChangedDuringTheHandOutHandsNothingMore) {
  struct Case {
    const char* what;
    void (*change)(cPoliPoligTriang&);
  } cases[] = {
      {"Reset", [](cPoliPoligTriang& pt) { pt.Reset(); }},
      {"clear", [](cPoliPoligTriang& pt) { pt.clear(); }},
      {"init", [](cPoliPoligTriang& pt) { pt.init(-1, -1, 11, 11); }},
      {"a point added inside", [](cPoliPoligTriang& pt) { ASSERT_NE(pt.add_vertex(5, 1, 0.0f, 0, 0, 99), nullptr); }},
      {"a new Init", [](cPoliPoligTriang& pt) { ASSERT_TRUE(pt.Init(tagPOINT{-1, -1}, tagPOINT{11, 11})); }},
  };
  for (const Case& c : cases) {
    cPoliPoligTriang pt;
    ASSERT_TRUE(pt.Init(tagPOINT{-1, -1}, tagPOINT{11, 11}));
    feed(pt, kSquareCcw, {kHole});
    Tri t;
    ASSERT_TRUE(pt.GetFirstTriang(0, t.p, t.id)) << c.what;
    ASSERT_TRUE(pt.GetNextTriang(t.p, t.id)) << c.what;
    c.change(pt);
    EXPECT_FALSE(pt.GetNextTriang(t.p, t.id)) << c.what;
  }
}

// A second GetFirstTriang finds nothing left to trace, and the first one's
// remaining triangles are not handed out by it.
TEST(PolygonRings, ASecondGetFirstTriangGivesNothing) {
  cPoliPoligTriang pt;
  ASSERT_TRUE(pt.Init(tagPOINT{-1, -1}, tagPOINT{11, 11}));
  feed(pt, kSquareCcw, {kHole});
  Tri t;
  ASSERT_TRUE(pt.GetFirstTriang(0, t.p, t.id));
  EXPECT_FALSE(pt.GetFirstTriang(0, t.p, t.id));
  EXPECT_FALSE(pt.GetNextTriang(t.p, t.id));
}

TEST(PolygonRings, ClockwiseSquareGivesNothing) {
  EXPECT_TRUE(triangulate({-1, -1}, {11, 11}, kSquareCw).empty());
}

Ring scaled(const Ring& r, vxlong k) {
  Ring out;
  for (const Pt& p : r) out.push_back({p.x * k, p.y * k});
  return out;
}

TEST(PolygonRings, SquareWithSquareHoleGivesTheEightFrameTriangles) {
  // The same frame in a screen-sized, a map-sized and a wider-than-32-bit box.
  struct Case {
    vxlong scale;
    Pt lo, hi;
  };
  const Case cases[] = {{1, {-1, -1}, {11, 11}},
                        {1000, {-1000, -1000}, {40000, 11000}},
                        {100000000, {-2000000000, -1}, {2000000000, 1100000000}}};
  for (const Case& c : cases) {
    std::vector<Tri> tris = triangulate(c.lo, c.hi, scaled(kSquareCcw, c.scale), {scaled(kHole, c.scale)});
    ASSERT_EQ(tris.size(), 8u) << c.scale;
    int64_t area = 0;
    for (const Tri& t : tris) {
      EXPECT_GT(cross2(t.p), 0);
      area += cross2(t.p);
      double cx = (double(t.p[0].x) + t.p[1].x + t.p[2].x) / 3 / c.scale;
      double cy = (double(t.p[0].y) + t.p[1].y + t.p[2].y) / 3 / c.scale;
      EXPECT_FALSE(cx > 3 && cx < 7 && cy > 3 && cy < 7);
    }
    EXPECT_EQ(area, int64_t(2 * (100 - 16)) * c.scale * c.scale);
  }
}

TEST(PolygonRings, RingAcceptanceAndRejection) {
  struct Case {
    Ring outer;
    size_t triangles;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {0, 10}, {0, 0}}, 1},           // three corners plus the repeat
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0},         // not closed
      {{{0, 0}, {10, 0}, {0, 0}}, 0},                    // too short
      {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 0}}, 2},  // collinear run on the first side
  };
  for (const Case& c : cases) EXPECT_EQ(triangulate({-1, -1}, {11, 11}, c.outer).size(), c.triangles);
}

TEST(PolygonRings, UnclosedRingIsDroppedWhenTheNextRingStarts) {
  cPoliPoligTriang pt;
  ASSERT_TRUE(pt.Init(tagPOINT{-1, -1}, tagPOINT{11, 11}));
  feed(pt, {{0, 0}, {10, 0}, {10, 10}}, {});
  pt.SetNewRing();
  EXPECT_EQ(pt.state(), vxulong(cPoliPoligTriang::kRejected));
  pt.AddPointToRing(tagPOINT{3, 3}, 0, 0);  // ignored until a new face
  EXPECT_TRUE(drain(pt).empty());
}

TEST(PolygonRings, BadBoxAndOutsidePoints) {
  cPoliPoligTriang pt;
  EXPECT_FALSE(pt.Init(tagPOINT{5, 0}, tagPOINT{5, 10}));
  EXPECT_FALSE(pt.Init(tagPOINT{0, 10}, tagPOINT{5, 10}));
  feed(pt, kSquareCcw, {});
  EXPECT_TRUE(drain(pt).empty());
  EXPECT_EQ(pt.getVertsNumber(0), 0u);
  // A point beyond the box is skipped; the ring closes without it.
  Ring with_outside = {{0, 0}, {10, 0}, {50, 50}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_EQ(triangulate({-1, -1}, {11, 11}, with_outside).size(), 2u);
}

TEST(PolygonRings, IsolatedPointsSplitTheInterior) {
  std::vector<Tri> tris = triangulate({-1, -1}, {11, 11}, kSquareCcw, {}, {{5, 5}, {2, 8}});
  EXPECT_EQ(tris.size(), 6u);  // 6 vertices on and inside a convex ring of 4
  int64_t area = 0;
  for (const Tri& t : tris) area += cross2(t.p);
  EXPECT_EQ(area, 200);
}

// Points of later rings on the outer ring's first side split it; the park
// keeps its area less its lakes (areas by hand, doubled).
TEST(PolygonRings, LaterRingOnTheFirstSideKeepsTheFace) {
  const Ring square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const Ring slanted = {{0, 0}, {100, 20}, {100, 100}, {0, 100}, {0, 0}};
  struct Case {
    const char* what;
    Ring outer;
    std::vector<Ring> holes;
    Ring isolated;
    int64_t area2;
  };
  const Case cases[] = {
      {"hole touching the first side", square, {{{40, 0}, {60, 20}, {40, 20}, {40, 0}}}, {}, 19600},
      {"two holes on the first side",
       square,
       {{{20, 0}, {30, 10}, {20, 10}, {20, 0}}, {{60, 0}, {70, 10}, {60, 10}, {60, 0}}},
       {},
       19800},
      {"isolated point on the first side", square, {}, {{50, 0}}, 20000},
      {"hole on a slanted first side", slanted, {{{50, 10}, {60, 40}, {40, 40}, {50, 10}}}, {}, 17400},
  };
  for (const Case& c : cases) {
    std::vector<Tri> tris = triangulate({-1, -1}, {101, 101}, c.outer, c.holes, c.isolated);
    int64_t area = 0;
    for (const Tri& t : tris) {
      EXPECT_GT(cross2(t.p), 0) << c.what;
      area += cross2(t.p);
    }
    EXPECT_EQ(area, c.area2) << c.what;
  }
}

// ---- seeded random polygons ------------------------------------------------

// A star-shaped ring around (cx, cy): angles strictly increasing, some sides
// cut into collinear runs, some points repeated. Radii stay large enough that
// rounding cannot reorder the angles.
Ring star_ring(std::mt19937& rng, vxlong cx, vxlong cy, double rmin, double rmax, int n, bool ccw) {
  std::uniform_real_distribution<double> jitter(0.3, 1.0), radius(rmin, rmax), coin(0, 1);
  std::vector<double> angles;
  double total = 0;
  for (int i = 0; i < n; ++i) angles.push_back(total += jitter(rng));
  Ring r;
  for (int i = 0; i < n; ++i) {
    double a = angles[i] / total * 2 * M_PI * (ccw ? 1 : -1), rad = radius(rng);
    Pt p{cx + vxlong(std::lround(rad * std::cos(a))), cy + vxlong(std::lround(rad * std::sin(a)))};
    if (!r.empty() && coin(rng) < 0.3) {
      // Snap to a step of the previous point and add the run between them.
      Pt q = r.back();
      vxlong m = 2 + vxlong(coin(rng) * 3);
      p.x = q.x + (p.x - q.x) / m * m, p.y = q.y + (p.y - q.y) / m * m;
      for (vxlong k = 1; k < m; ++k) r.push_back({q.x + (p.x - q.x) / m * k, q.y + (p.y - q.y) / m * k});
    }
    r.push_back(p);
    if (coin(rng) < 0.1) r.push_back(p);  // duplicate point
  }
  r.push_back(r.front());
  return r;
}

struct RandomPolygon {
  Ring outer;
  std::vector<Ring> holes;
  Ring isolated;
};

RandomPolygon random_polygon(std::mt19937& rng, vxlong cx, vxlong cy) {
  std::uniform_int_distribution<int> count(6, 24), holes(0, 4), iso(-200, 200);
  RandomPolygon rp;
  rp.outer = star_ring(rng, cx, cy, 400, 1000, count(rng), true);
  // Holes sit in separate quadrants well inside the outer ring's inner disc.
  const int quad[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  int nh = holes(rng);
  for (int h = 0; h < nh; ++h)
    rp.holes.push_back(star_ring(rng, cx + 130 * quad[h][0], cy + 130 * quad[h][1], 25, 70,
                                 count(rng) / 2 + 3, h % 2 == 0));
  for (int i = 0; i < 3; ++i) rp.isolated.push_back({cx + iso(rng), cy + iso(rng)});
  return rp;
}

// The same input fed to the bare triangulator, to look at the mesh itself.
void check_mesh(const RandomPolygon& rp, Pt lo, Pt hi, int seed) {
  triangulator_t tr(lo.x, lo.y, hi.x, hi.y, 1);
  std::vector<const Ring*> rings = {&rp.outer};
  for (const Ring& h : rp.holes) rings.push_back(&h);
  for (const Ring* r : rings) {
    vertex_t* last = tr.add_vertex((*r)[0].x, (*r)[0].y, 0, 0, 0, 0);
    ASSERT_NE(last, nullptr) << seed;
    for (size_t i = 1; i < r->size(); ++i) {
      last = tr.add_edge(last, (*r)[i].x, (*r)[i].y, 0, 0, 0, nullptr, nullptr);
      ASSERT_NE(last, nullptr) << seed;
    }
  }
  for (const Pt& p : rp.isolated) tr.add_vertex(p.x, p.y, 0, 0, 0, 0);
  ASSERT_TRUE(vxtest::mesh_consistent(tr)) << seed;
  ASSERT_TRUE(vxtest::delaunay_holds(tr)) << seed;
  for (const Ring* r : rings)
    for (size_t i = 1; i < r->size(); ++i) {
      vertex_t* a = vxtest::vertex_at(tr, (*r)[i - 1].x, (*r)[i - 1].y);
      vertex_t* b = vxtest::vertex_at(tr, (*r)[i].x, (*r)[i].y);
      if (a != b) {
        ASSERT_TRUE(vxtest::covered(tr, a, b)) << seed << " ring side " << i;
      }
    }
}

TEST(PolygonProperty, RandomPolygonsWithHolesAreTriangulatedExactly) {
  for (int seed = 0; seed < 2000; ++seed) {
    std::mt19937 rng(seed);
    // Odd seeds sit in a map-sized box to run the wider predicate set.
    vxlong off = seed % 2 ? 3000000 : 0, half = seed % 2 ? 60000 : 1500;
    RandomPolygon rp = random_polygon(rng, off, -off);
    Pt lo{off - half, -off - half}, hi{off + half, -off + half};
    std::vector<Tri> tris = triangulate(lo, hi, rp.outer, rp.holes, rp.isolated);
    int64_t expected = ring_area2(rp.outer);
    for (const Ring& h : rp.holes) expected -= std::llabs(ring_area2(h));
    int64_t area = 0;
    for (const Tri& t : tris) {
      ASSERT_GT(cross2(t.p), 0) << seed;
      area += cross2(t.p);
    }
    ASSERT_EQ(area, expected) << seed;
    if (seed % 4 < 2) check_mesh(rp, lo, hi, seed);
  }
}

// Random outer rings with a point placed on the first side (a lattice point
// strictly inside it, where there is one): the area stays the ring's.
TEST(PolygonProperty, PointOnTheFirstSideKeepsTheArea) {
  int tried = 0;
  for (int seed = 0; seed < 400; ++seed) {
    std::mt19937 rng(seed);
    Ring outer = star_ring(rng, 0, 0, 400, 1000, 12, true);
    Pt a = outer[0], b = outer[1];
    vxlong dx = b.x - a.x, dy = b.y - a.y;
    vxlong g = std::gcd(std::llabs(dx), std::llabs(dy));
    if (g < 2) continue;
    ++tried;
    Pt on{a.x + dx / g * (g / 2), a.y + dy / g * (g / 2)};
    std::vector<Tri> tris = triangulate({-1500, -1500}, {1500, 1500}, outer, {}, {on});
    int64_t area = 0;
    for (const Tri& t : tris) area += cross2(t.p);
    ASSERT_EQ(area, ring_area2(outer)) << seed;
  }
  EXPECT_GT(tried, 50);
}

// ---- failures --------------------------------------------------------------

TEST(PolygonFailures, ExhaustedPoolsMakeTheFrontEndReturnFalse) {
  cPoliPoligTriang pt;
  const long limits[] = {0, 5, 9, 14, 20};
  for (long limit : limits) {
    QuickHeap::set_take_limit(limit);
    pt.Init(tagPOINT{-1, -1}, tagPOINT{11, 11});
    feed(pt, kSquareCcw, {kHole});
    Tri t;
    EXPECT_FALSE(pt.GetFirstTriang(0, t.p, t.id)) << limit;
    QuickHeap::set_take_limit(-1);
  }
  // The same object triangulates normally once memory is back.
  ASSERT_TRUE(pt.Init(tagPOINT{-1, -1}, tagPOINT{11, 11}));
  feed(pt, kSquareCcw, {kHole});
  EXPECT_EQ(drain(pt).size(), 8u);
}

// A triangulator made while memory failed has no start grid: it still
// triangulates, walking from its first triangle instead (its first
// allocation is the grid's; it once read through the missing grid).
TEST(PolygonFailures, ATriangulatorWithoutItsGridStillTriangulates) {
  std::optional<cPoliPoligTriang> pt;
  vx_fail_allocation_after(1);
  pt.emplace();
  const bool failed = vx_allocation_failure_injected();
  vx_fail_allocation_after(0);
  EXPECT_TRUE(failed);
  ASSERT_TRUE(pt->Init(tagPOINT{-1, -1}, tagPOINT{11, 11}));
  feed(*pt, kSquareCcw, {kHole});
  EXPECT_EQ(drain(*pt).size(), 8u);
}

}  // namespace
