#include "mapview/draw/band_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/memory/memory_manager.h"
#include "graphics/lines/lines.h"
#include "graphics/viewport/viewport.h"

namespace {

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  const int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// Where an edge's row span starts: the first column whose pixel centre lies
// at or right of the edge at the row's centre, stepped row by row in
// integers (value and remainder of ceil(num / den), num growing by 2 dx).
struct EdgeStep {
  int64_t x, r, q, rs, den;

  EdgeStep(const jXY& a, const jXY& b, int64_t row) {
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    den = 2 * dy;
    const int64_t num = 2 * int64_t(a.x) * dy + (2 * (row - a.y) + 1) * dx - dy;
    const int64_t m = num + den - 1;
    x = FloorDiv(m, den);
    r = m - x * den;
    q = FloorDiv(2 * dx, den);
    rs = 2 * dx - q * den;
  }
  void Next() {
    x += q;
    r += rs;
    if (r >= den) {
      ++x;
      r -= den;
    }
  }
};

struct Clip {
  int64_t left, top, right, bottom;  // right and bottom exclusive
  explicit Clip(const VIEWPORT* vp)
      : left(std::max<int64_t>(vp->outRect.left, 0)),
        top(std::max<int64_t>(vp->outRect.top, 0)),
        right(std::min<int64_t>(vp->outRect.right, vp->width)),
        bottom(std::min<int64_t>(vp->outRect.bottom, vp->height)) {}
};

// One chain of a y-monotone ring from its top vertex to its bottom one,
// walked row by row.
struct Chain {
  const jXY* v;
  int n, step, at, next;
  EdgeStep edge{jXY{0, 0}, jXY{0, 1}, 0};

  Chain(const jXY* ring, int count, int dir, int top) : v(ring), n(count), step(dir), at(top), next((top + dir + count) % count) {}
  // Moves to the edge that covers the row and returns its start column.
  int64_t At(int64_t row, bool fresh) {
    bool moved = fresh;
    while (v[next].y <= row) {
      at = next;
      next = (next + step + n) % n;
      moved = true;
    }
    if (moved) edge = EdgeStep(v[at], v[next], row);
    return edge.x;
  }
};

// Fills a ring of up to four points whose two chains between its top and
// bottom vertices run downwards (a triangle, a segment's convex quad):
// every pixel whose centre lies inside, left and top edges in. False, with
// nothing drawn, for a ring that is not such or breaks the size limits.
bool FillMonotone(VIEWPORT* vp, const Clip& clip, const jXY* v, int n, uint16_t colour) {
  int top = 0, bottom = 0;
  for (int i = 1; i < n; ++i) {
    if (v[i].y < v[top].y) top = i;
    if (v[i].y > v[bottom].y) bottom = i;
  }
  if (int64_t(v[bottom].y) - v[top].y > 4096) return false;
  for (int i = 0; i < n; ++i)
    if (std::llabs(int64_t(v[i].x) - v[(i + 1) % n].x) >= 65536) return false;
  for (int dir : {1, -1})
    for (int i = top; i != bottom; i = (i + dir + n) % n)
      if (v[(i + dir + n) % n].y < v[i].y) return false;
  const int64_t from = std::max<int64_t>(v[top].y, clip.top), to = std::min<int64_t>(v[bottom].y, clip.bottom);
  if (from >= to) return true;
  Chain a(v, n, 1, top), b(v, n, -1, top);
  uint16_t* row = vp->pixels + from * vp->rowStride;
  for (int64_t y = from; y < to; ++y, row += vp->rowStride) {
    const bool fresh = y == from;
    int64_t x0 = a.At(y, fresh), x1 = b.At(y, fresh);
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, clip.left);
    x1 = std::min(x1, clip.right);
    if (x0 < x1) std::fill(row + x0, row + x1, colour);
    a.edge.Next();
    b.edge.Next();
  }
  return true;
}

}  // namespace

VxBandMesh::~VxBandMesh() { vx_free(m_heap); }

bool VxBandMesh::Reserve(int segments) {
  vx_free(m_heap);
  m_heap = nullptr;
  m_corners = m_stackCorners;
  m_tri = m_stackTri;
  m_turns = m_stackTurns;
  if (!m_heapOnly && segments < kStackPoints) return true;
  const size_t corners = sizeof(jXY) * 4 * size_t(segments);
  const size_t tris = sizeof(int) * 9 * size_t(segments);
  m_heap = vx_malloc(corners + tris + size_t(segments) + 1);
  if (!m_heap) return false;
  m_corners = static_cast<jXY*>(m_heap);
  m_tri = reinterpret_cast<int*>(static_cast<char*>(m_heap) + corners);
  m_turns = reinterpret_cast<uint8_t*>(static_cast<char*>(m_heap) + corners + tris);
  return true;
}

bool VxBandMesh::Build(int n, const jXY* p, int width) {
  m_cornerCount = m_triangles = m_segments = 0;
  m_halfWidth = width * 0.5;
  if (n < 2) return true;
  if (!Reserve(n - 1)) return false;
  for (int i = 0; i + 1 < n; ++i) {
    if (p[i].x == p[i + 1].x && p[i].y == p[i + 1].y) continue;
    AddSegment(p[i], p[i + 1], width);
    if (m_segments > 1) Join(m_segments - 1);
  }
  return true;
}

// Corners 0..3: end and start on the (-b, a) side, start and end on the
// (b, -a) side, (a, b) the rounded half-width offsets.
void VxBandMesh::AddSegment(const jXY& s, const jXY& e, int width) {
  const int64_t dx = int64_t(e.x) - s.x, dy = int64_t(e.y) - s.y;
  const int64_t L = std::max<int64_t>(1, std::llround(std::sqrt(double(dx) * dx + double(dy) * dy)));
  const int64_t a = (int64_t(width) * dx * 2 / L + 1) >> 2, b = (int64_t(width) * dy * 2 / L + 1) >> 2;
  m_prevDx = m_dx, m_prevDy = m_dy;
  m_dx = double(dx), m_dy = double(dy);
  jXY* c = m_corners + 4 * m_segments;
  c[0] = {vxlong(e.x - b), vxlong(e.y + a)};
  c[1] = {vxlong(s.x - b), vxlong(s.y + a)};
  c[2] = {vxlong(s.x + b), vxlong(s.y - a)};
  c[3] = {vxlong(e.x + b), vxlong(e.y - a)};
  const int base = 4 * m_segments;
  int* t = m_tri + 3 * m_triangles;
  t[0] = base, t[1] = base + 1, t[2] = base + 2;
  t[3] = base + 2, t[4] = base + 3, t[5] = base;
  m_triangles += 2;
  m_turns[m_segments] = 0;
  m_cornerCount += 4;
  ++m_segments;
}

// The joint between drawn segments s - 1 and s: the inner sides meet at
// their crossing when it lies on both, and a bevel closes the outer gap.
void VxBandMesh::Join(int s) {
  jXY* P = m_corners + 4 * (s - 1);
  jXY* C = m_corners + 4 * s;
  const double cross = m_prevDx * m_dy - m_prevDy * m_dx;
  if (cross == 0) return;
  // Turning towards the (-b, a) side makes it the inner one (code 2).
  const int code = cross > 0 ? 2 : 1;
  jXY& a0 = code == 2 ? P[1] : P[2];
  jXY& a1 = code == 2 ? P[0] : P[3];
  jXY& b0 = code == 2 ? C[1] : C[2];
  jXY& b1 = code == 2 ? C[0] : C[3];
  const double rx = double(a1.x) - a0.x, ry = double(a1.y) - a0.y;
  const double sx = double(b1.x) - b0.x, sy = double(b1.y) - b0.y;
  const double den = rx * sy - ry * sx;
  const double qx = double(b0.x) - a0.x, qy = double(b0.y) - a0.y;
  const double t = den != 0 ? (qx * sy - qy * sx) / den : -1, u = den != 0 ? (qx * ry - qy * rx) / den : -1;
  if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
    const jXY meet = {vxlong(std::lround(a0.x + t * rx)), vxlong(std::lround(a0.y + t * ry))};
    a1 = meet;
    b0 = meet;
  } else if (!IdealSidesMeet(cross)) {
    return;
  }
  // Where only the rounded offsets keep nearly parallel inner sides apart,
  // their overlap stays and the bevel still closes the outer gap.
  m_turns[s] = uint8_t(code);
  int* tri = m_tri + 3 * m_triangles++;
  const int pb = 4 * (s - 1), cb = 4 * s;
  if (code == 1) {
    tri[0] = cb + 1, tri[1] = pb + 0, tri[2] = pb + 3;
  } else {
    tri[0] = pb + 3, tri[1] = cb + 2, tri[2] = pb + 0;
  }
}

// The exact band's inner sides meet h tan(turn / 2) before the joint: within
// both segments unless one is too short.
bool VxBandMesh::IdealSidesMeet(double cross) const {
  const double l0 = std::hypot(m_prevDx, m_prevDy), l1 = std::hypot(m_dx, m_dy);
  const double dot = m_prevDx * m_dx + m_prevDy * m_dy;
  return m_halfWidth * (l0 * l1 - dot) <= std::min(l0, l1) * std::fabs(cross);
}

void VxFillTriangle(VIEWPORT* vp, const jXY& a, const jXY& b, const jXY& c, uint16_t colour) {
  const jXY ring[3] = {a, b, c};
  FillMonotone(vp, Clip(vp), ring, 3, colour);
}

// A segment's two triangles make one convex quad, filled in one pass over
// its rows; the same pixels as the two triangles, which are filled instead
// where the quad is no longer monotone (a met corner rounded off its side)
// or too large.
void VxFillBand(VIEWPORT* vp, const VxBandMesh& mesh, uint16_t colour) {
  const Clip clip(vp);
  for (int i = 0; i < mesh.TriangleCount(); ++i) {
    const int* t = mesh.Triangle(i);
    const bool pair = t[0] % 4 == 0 && t[1] == t[0] + 1 && t[2] == t[0] + 2 && i + 1 < mesh.TriangleCount();
    if (pair && FillMonotone(vp, clip, &mesh.Corner(t[0]), 4, colour)) {
      ++i;
      continue;
    }
    const jXY ring[3] = {mesh.Corner(t[0]), mesh.Corner(t[1]), mesh.Corner(t[2])};
    FillMonotone(vp, clip, ring, 3, colour);
  }
}

void VxOutlineBand(VIEWPORT* vp, const VxBandMesh& mesh, uint16_t colour) {
  for (int i = 0; i < mesh.TriangleCount(); ++i) {
    const int* t = mesh.Triangle(i);
    const jXY &p = mesh.Corner(t[0]), &q = mesh.Corner(t[1]);
    if (std::llabs(int64_t(q.x) - p.x) > 4095 || std::llabs(int64_t(q.y) - p.y) > 4095) continue;
    internal_notAALine(vp, p.x, p.y, q.x, q.y, colour);
  }
}
