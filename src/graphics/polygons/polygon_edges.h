// Where an edge of the polygon crosses a scanline, and how spans reach the
// pixels: shared by the general and the fast fill so both give the same
// pixels. Graphics layer, internal to the polygon fill.
#pragma once

#include <cstdint>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

namespace vxfill {

// An edge between two stored points in the units of the fill (quarter or
// whole pixels). Rows in (top y, bottom y] receive its crossing.
struct Edge {
  int64_t x0, y0, x1, y1;  // as stored, unordered
  bool Horizontal() const { return y0 == y1; }
  int64_t TopY() const { return y0 < y1 ? y0 : y1; }
  int64_t BottomY() const { return y0 < y1 ? y1 : y0; }
  // The Bresenham crossing of row y, for TopY() < y <= BottomY().
  int32_t CrossingAt(int64_t y) const;
  // f(row, crossing) for every row of [lo, hi] (inside the edge's rows), in
  // no particular order, stepping from one row to the next: the same values
  // as CrossingAt.
  template <class F>
  void ForEachCrossing(int64_t lo, int64_t hi, F f) const;
};

// floor((a * k + b) / c) for non-negative terms, with its remainder; 128
// bits where the coordinates are far (they may reach 2e9 quarter pixels).
inline int64_t FloorDiv(int64_t a, int64_t k, int64_t b, int64_t c, int64_t* rem = nullptr) {
  if (a < (int64_t{1} << 31) && k < (int64_t{1} << 31)) {
    int64_t n = a * k + b;
    if (rem) *rem = n % c;
    return n / c;
  }
  __int128 n = static_cast<__int128>(a) * k + b;
  if (rem) *rem = static_cast<int64_t>(n % c);
  return static_cast<int64_t>(n / c);
}

// A sequence floor((a * k + b) / c) for k = k0, k0 + 1, ... without division.
struct FloorSteps {
  int64_t q, r, dq, dr, c;
  FloorSteps(int64_t a, int64_t k0, int64_t b, int64_t cc) : c(cc) {
    q = FloorDiv(a, k0, b, c, &r);
    dq = a / c;
    dr = a % c;
  }
  void Step() {
    q += dq;
    r += dr;
    if (r >= c) {
      r -= c;
      ++q;
    }
  }
};

template <class F>
void Edge::ForEachCrossing(int64_t lo, int64_t hi, F f) const {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (ady > adx) {
    bool down = dy > 0;
    int64_t xs = down ? x0 : x1, ys = down ? y0 : y1;
    int64_t sx = (down ? dx : -dx) < 0 ? -1 : 1;
    FloorSteps s(2 * adx, lo - ys, ady, 2 * ady);
    for (int64_t y = lo; y <= hi; ++y, s.Step()) f(y, static_cast<int32_t>(xs + sx * s.q));
    return;
  }
  bool right = dx > 0;
  int64_t xs = right ? x0 : x1, ys = right ? y0 : y1, ye = right ? y1 : y0;
  int64_t sy = ye > ys ? 1 : -1;
  // Row ys + sy * h ends its run at column xs + end(h).
  int64_t hlo = sy > 0 ? lo - ys : ys - hi, hhi = sy > 0 ? hi - ys : ys - lo;
  FloorSteps e(2 * adx, hlo, adx + 2 * ady - 1, 2 * ady);
  int64_t prev = hlo == 0 ? 0 : FloorDiv(2 * adx, hlo - 1, adx + 2 * ady - 1, 2 * ady) - 1;
  for (int64_t h = hlo; h <= hhi; ++h, e.Step()) {
    int64_t end = h == ady ? adx : e.q - 1;
    f(ys + sy * h, static_cast<int32_t>((2 * xs + prev + end + 2) >> 1));
    prev = end;
  }
}

inline bool MaskBit(const VIEWPORT* vp, int x, int y) {
  return (vp->mask[ptrdiff_t(y) * vp->maskRowBytes + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

// Pixels x0..x1 of a row, two per 32-bit store where aligned.
void WriteRun(uint16_t* row, int x0, int x1, uint16_t colour);
// The same honouring the mask when the viewport uses it.
void WriteSpan(VIEWPORT* vp, int y, int x0, int x1, uint16_t colour);

// The whole-pixel general fill, for the fast engine's hand-over: coordinates
// already shifted (shift 0) or still in quarter pixels (shift 2).
void FillWholePixels(VIEWPORT* vp, uint16_t colour, unsigned level, int shift);

}  // namespace vxfill
