// The row walk of a y-monotone screen ring shared by the 3-D layers' fills:
// two chains from the top vertex stepped with integer steppers, one span per
// row below the top row down to the bottom vertex's row. Device layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/geometry/geo_types.h"

namespace vxscene {

// One chain's current edge; on row y0 + k its x is x0 + trunc(k * dx / dy).
struct ChainStepper {
  const tagPOINT* p;
  unsigned n, step, at;
  int64_t x = 0, q = 0, rem = 0, err = 0, dy = 0, sign = 1, endRow = 0;
  bool live = false;

  unsigned Next() const { return (at + step) % n; }
  // False when the edge from `at` does not go down (the chain is spent).
  bool Start() {
    const tagPOINT &a = p[at], &c = p[Next()];
    x = a.x;
    dy = int64_t{c.y} - a.y;
    live = dy > 0;
    if (!live) return false;
    int64_t dx = int64_t{c.x} - a.x;
    q = dx / dy;
    rem = std::llabs(dx % dy);
    err = 0;
    sign = dx < 0 ? -1 : 1;
    endRow = c.y;
    return true;
  }
  void Step() {
    if (!live) return;
    x += q;
    err += rem;
    if (err >= dy) {
      err -= dy;
      x += sign;
    }
  }
};

// Calls span(y, xLeft, xRight, xA) (xLeft <= xRight; xA is chain A's x) for the rows in
// [firstRow, lastRow]; horizontal edges that the second chain meets below
// the top row are spans of their own. `left` receives chain A, the chain the
// first span's left end normally follows. Returns 0 when every point lies on
// the top row, else 1.
template <class Span>
int WalkMonotoneRing(const tagPOINT* p, unsigned n, unsigned t, unsigned b, int64_t firstRow, int64_t lastRow,
                     Span&& span) {
  if (n < 3 || t >= n || b >= n || p[t].y == p[b].y) return 0;
  const tagPOINT &top = p[t], &nx = p[(t + 1) % n], &pv = p[(t + n - 1) % n];
  int64_t c = (int64_t{nx.x} - top.x) * (int64_t{pv.y} - top.y) - (int64_t{nx.y} - top.y) * (int64_t{pv.x} - top.x);
  ChainStepper a{p, n, c > 0 ? n - 1 : 1u, t}, bc{p, n, c > 0 ? 1u : n - 1, t};
  for (ChainStepper* ch : {&a, &bc})
    while (p[ch->Next()].y == top.y) {
      ch->at = ch->Next();
      if (ch->at == t) return 0;
    }
  if (!a.Start() || !bc.Start()) return 1;
  for (int64_t y = int64_t{top.y} + 1; y <= lastRow; ++y) {
    a.Step();
    bc.Step();
    if (bc.live && y == bc.endRow) {
      bc.at = bc.Next();
      bc.x = p[bc.at].x;
      while (p[bc.Next()].y == y && bc.Next() != t) {
        int64_t to = p[bc.Next()].x;
        if (y >= firstRow) span(y, std::min(bc.x, to), std::max(bc.x, to), a.x);
        bc.x = to;
        bc.at = bc.Next();
      }
      int64_t keep = bc.x;
      if (!bc.Start()) bc.x = keep;
    }
    if (y >= firstRow) span(y, std::min(a.x, bc.x), std::max(a.x, bc.x), a.x);
    if (y == a.endRow) {
      a.at = a.Next();
      if (a.at == b) break;
      while (p[a.Next()].y == y) {
        a.at = a.Next();
        if (a.at == b) return 1;
      }
      if (!a.Start()) break;
    }
  }
  return 1;
}

}  // namespace vxscene
