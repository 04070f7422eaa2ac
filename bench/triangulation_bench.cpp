// Polygon triangulation speed and memory: our front end against CGAL's
// constrained Delaunay triangulation on the same polygons with holes (100 to
// 100,000 vertices, map-sized coordinates). CGAL marks the interior in its
// own face records, as its documentation does, with no side table per face.
// Each run also counts the peak heap bytes of one whole triangulation, a
// fresh triangulator or triangulation made and dropped (counter
// "peak_bytes", printed as a ratio after the times). One triangulation runs
// before the count on each side: what an allocator makes once in a process
// (our memory manager's small-block chunks and their address map, some
// 2.5 MB on first use) is not one triangulation's cost, and the count then
// does not depend on which benchmarks ran before.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <random>
#include <vector>

#include "foundation/triangulation/polygon_triangulation.h"
#include "support/peak_bytes.h"
#include "support/peer_ratio.h"

namespace {

struct Pt {
  vxlong x, y;
};
typedef std::vector<Pt> Ring;

const vxlong kRadius = 1000000;

// A star-shaped ring of n points around (cx, cy), closed by repeating its
// first point; clockwise rings serve as holes.
Ring star(std::mt19937& rng, vxlong cx, vxlong cy, double rmin, double rmax, int n, bool ccw) {
  std::uniform_real_distribution<double> radius(rmin, rmax);
  Ring r;
  for (int i = 0; i < n; ++i) {
    double a = (ccw ? 1 : -1) * 2 * M_PI * i / n, d = radius(rng);
    r.push_back({cx + vxlong(std::lround(d * std::cos(a))), cy + vxlong(std::lround(d * std::sin(a)))});
  }
  r.push_back(r.front());
  return r;
}

// About a fifth of the vertices go to 20-point holes on a grid inside the
// outer ring's inner disc.
std::vector<Ring> polygon(int vertices) {
  std::mt19937 rng(vertices);
  int holes = vertices / 100;
  std::vector<Ring> rings = {star(rng, 0, 0, 0.85 * kRadius, kRadius, vertices - 20 * holes, true)};
  int side = int(std::ceil(std::sqrt(double(holes))));
  double step = 1.1 * kRadius / side, hole = 0.3 * step;
  for (int i = 0; i < holes; ++i) {
    vxlong cx = vxlong(-0.55 * kRadius + step * (i % side + 0.5));
    vxlong cy = vxlong(-0.55 * kRadius + step * (i / side + 0.5));
    rings.push_back(star(rng, cx, cy, 0.6 * hole, hole, 20, false));
  }
  return rings;
}

size_t triangulate(cPoliPoligTriang& pt, const std::vector<Ring>& rings) {
  pt.Init(tagPOINT{-2 * kRadius, -2 * kRadius}, tagPOINT{2 * kRadius, 2 * kRadius});
  for (size_t r = 0; r < rings.size(); ++r) {
    if (r) pt.SetNewRing();
    for (const Pt& p : rings[r]) pt.AddPointToRing(tagPOINT{p.x, p.y}, 0.0f, 0);
  }
  _tag_POINT3F tri[3];
  int ids[3];
  size_t triangles = 0;
  for (bool ok = pt.GetFirstTriang(0, tri, ids); ok; ok = pt.GetNextTriang(tri, ids)) ++triangles;
  return triangles;
}

void BM_Ours(benchmark::State& state) {
  std::vector<Ring> rings = polygon(int(state.range(0)));
  cPoliPoligTriang pt;
  benchmark::DoNotOptimize(triangulate(pt, rings));  // warms the allocators
  state.counters["peak_bytes"] = double(vx_bench::PeakBytes([&] {
    cPoliPoligTriang fresh;
    benchmark::DoNotOptimize(triangulate(fresh, rings));
  }));
  size_t triangles = 0;
  for (auto _ : state) {
    triangles = triangulate(pt, rings);
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = double(triangles);
}

typedef CGAL::Exact_predicates_inexact_constructions_kernel K;
typedef CGAL::Triangulation_vertex_base_2<K> Vb;
typedef CGAL::Triangulation_face_base_with_info_2<int, K, CGAL::Constrained_triangulation_face_base_2<K>> Fb;
typedef CGAL::Triangulation_data_structure_2<Vb, Fb> Tds;
typedef CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag> Cdt;

// Faces inside the polygon: those reached from the infinite face across an
// odd number of constraints. The depth lives in each face's info (-1: not
// reached yet).
size_t interior_faces(Cdt& cdt) {
  for (Cdt::Face_handle f : cdt.all_face_handles()) f->info() = -1;
  std::vector<Cdt::Face_handle> todo = {cdt.infinite_face()}, next;
  size_t inside = 0;
  for (int level = 0; !todo.empty(); ++level, todo.swap(next), next.clear()) {
    while (!todo.empty()) {
      Cdt::Face_handle f = todo.back();
      todo.pop_back();
      if (f->info() != -1) continue;
      f->info() = level;
      if (level % 2 && !cdt.is_infinite(f)) ++inside;
      for (int i = 0; i < 3; ++i) {
        Cdt::Face_handle g = f->neighbor(i);
        if (g->info() != -1) continue;
        (cdt.is_constrained(Cdt::Edge(f, i)) ? next : todo).push_back(g);
      }
    }
  }
  return inside;
}

void BM_Cgal(benchmark::State& state) {
  std::vector<Ring> rings = polygon(int(state.range(0)));
  std::vector<std::vector<K::Point_2>> points;
  for (const Ring& r : rings) {
    points.emplace_back();
    for (size_t i = 0; i + 1 < r.size(); ++i) points.back().emplace_back(double(r[i].x), double(r[i].y));
  }
  auto triangulate = [&] {
    Cdt cdt;
    for (const auto& r : points) cdt.insert_constraint(r.begin(), r.end(), true);
    return interior_faces(cdt);
  };
  benchmark::DoNotOptimize(triangulate());  // warms the allocators
  state.counters["peak_bytes"] = double(vx_bench::PeakBytes([&] { benchmark::DoNotOptimize(triangulate()); }));
  size_t triangles = 0;
  for (auto _ : state) {
    triangles = triangulate();
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = double(triangles);
}

}  // namespace

BENCHMARK(BM_Ours)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cgal)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

VX_PEER_RATIO(BM_Ours, BM_Cgal);

VX_BENCHMARK_MAIN_WITH_RATIOS()
