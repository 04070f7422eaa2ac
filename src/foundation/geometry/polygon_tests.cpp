#include "foundation/geometry/polygon_tests.h"

#include <cstdlib>

namespace {

// The quadrant on 64-bit offsets: vertex minus point can leave 32 bits.
int Quadrant(int64_t dx, int64_t dy) {
  if (dx < 0) return dy <= 0 ? 0 : 1;
  if (dx > 0) return dy >= 0 ? 2 : 3;
  if (dy < 0) return 0;
  if (dy > 0) return 2;
  return -1;
}

int64_t Cross(int64_t ux, int64_t uy, int64_t vx, int64_t vy) { return ux * vy - uy * vx; }

// Accumulates the quarter-turn winding of a ring around one point, vertex
// by vertex, so the callback and the array forms share one walk.
class WindingWalk {
 public:
  WindingWalk(vxlong px, vxlong py) : px_(px), py_(py) {}

  // Returns a final result (1 or 2) when the point lies on the ring, else 0.
  int Start(vxlong x, vxlong y) {
    if (x == px_ && y == py_) return 1;
    first_x_ = prev_x_ = x;
    first_y_ = prev_y_ = y;
    q_prev_ = Quadrant(int64_t(x) - px_, int64_t(y) - py_);
    return 0;
  }

  int Step(vxlong x, vxlong y) {
    if (x == px_ && y == py_) return 1;
    int q = Quadrant(int64_t(x) - px_, int64_t(y) - py_);
    int d = q - q_prev_;
    if (d == -3) {
      sum_ += 1;
    } else if (d == 3) {
      sum_ -= 1;
    } else if (d == 1 || d == -1) {
      sum_ += d;
    } else if (d == 2 || d == -2) {
      int64_t k = Cross(int64_t(px_) - prev_x_, int64_t(py_) - prev_y_, int64_t(x) - prev_x_,
                        int64_t(y) - prev_y_);
      // k is (V.y-prev.y)(P.x-prev.x) - (V.x-prev.x)(P.y-prev.y).
      if (k == 0) return 2;
      sum_ += k > 0 ? 2 : -2;
    }
    prev_x_ = x;
    prev_y_ = y;
    q_prev_ = q;
    return 0;
  }

  // Closes the ring unless its last vertex already repeats the first.
  int Finish() {
    if (prev_x_ != first_x_ || prev_y_ != first_y_) {
      int r = Step(first_x_, first_y_);
      if (r) return r;
    }
    return 2 * sum_;
  }

 private:
  vxlong px_, py_;
  vxlong first_x_ = 0, first_y_ = 0, prev_x_ = 0, prev_y_ = 0;
  int q_prev_ = 0;
  int sum_ = 0;
};

// True when P lies on the ray from O through A, judged on the dominant axis.
bool OnRay(int64_t px, int64_t py, int64_t ox, int64_t oy, int64_t ax, int64_t ay) {
  bool use_x = std::llabs(ox - ax) >= std::llabs(oy - ay);
  int64_t toward = use_x ? ax - ox : ay - oy;
  int64_t off = use_x ? px - ox : py - oy;
  if (off == 0) return true;
  return toward > 0 ? off > 0 : (toward < 0 ? off < 0 : false);
}

}  // namespace

int GetQuadrant(vxlong dx, vxlong dy) { return Quadrant(dx, dy); }

int CheckPointInPolygon(vxlong x, vxlong y, PolygonVertexFn next, void* ctx) {
  vxlong vx = 0, vy = 0;
  if (!next || !next(&vx, &vy, ctx)) return 0;
  WindingWalk walk(x, y);
  if (int r = walk.Start(vx, vy)) return r;
  while (next(&vx, &vy, ctx)) {
    if (int r = walk.Step(vx, vy)) return r;
  }
  return walk.Finish();
}

int IsInsideContur(const tagPOINT* p, const tagPOINT* pts, unsigned n) {
  if (!pts || n == 0) return 0;
  WindingWalk walk(p->x, p->y);
  if (int r = walk.Start(pts[0].x, pts[0].y)) return r;
  for (unsigned i = 1; i < n; ++i) {
    if (int r = walk.Step(pts[i].x, pts[i].y)) return r;
  }
  return walk.Finish();
}

int CheckPointInSector(vxlong px, vxlong py, vxlong ax, vxlong ay, vxlong ox, vxlong oy,
                       vxlong bx, vxlong by) {
  int64_t c1 = Cross(int64_t(px) - ax, int64_t(py) - ay, int64_t(ox) - ax, int64_t(oy) - ay);
  if (c1 == 0 && OnRay(px, py, ox, oy, ax, ay)) return -2;
  int64_t c2 = Cross(int64_t(px) - ox, int64_t(py) - oy, int64_t(bx) - ox, int64_t(by) - oy);
  if (c2 == 0 && OnRay(px, py, ox, oy, bx, by)) return 2;
  if (c1 <= 0 && c2 <= 0) return -1;
  if (c1 >= 0 && c2 >= 0) return 1;
  int64_t c3 = Cross(int64_t(bx) - ax, int64_t(by) - ay, int64_t(ox) - ax, int64_t(oy) - ay);
  if (c3 < 0) return 1;
  return c3 == 0 ? 0 : -1;
}

vxlong scalar(const tagPOINT& a, const tagPOINT& b) {
  // Formed in 64 bits and kept to the low 32, so an overflow wraps instead of
  // being undefined.
  return static_cast<vxlong>(static_cast<uint32_t>(int64_t(a.x) * b.x + int64_t(a.y) * b.y));
}
