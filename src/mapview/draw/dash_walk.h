// The walk of a cyclic dash list along a polyline: which pieces are drawn,
// carried from segment to segment across the joints. Map view, private to
// the line rasteriser (and its tests); the drawing of a piece is the
// caller's.
#pragma once

#include <algorithm>
#include <cmath>

#include "foundation/geometry/geo_types.h"

namespace vxdash {

inline DBL_POINT At(const DBL_POINT& p, const DBL_POINT& q, double len, double t) {
  const double k = t / len;
  return {p.x + (q.x - p.x) * k, p.y + (q.y - p.y) * k};
}

// The piece being walked: drawn or gap, its list index, and what is left of
// it (0: not yet started).
struct Walk {
  int count;
  const double* values;
  bool drawn = true;
  int index = 0;
  double remain = 0;

  // A value below zero (a wrapped number of a description) is a piece of
  // no length, so no piece ever reaches back behind its start.
  double Value() const { return std::max(0.0, values[index]); }
  void Advance() {
    index = (index + 1) % count;
    drawn = !drawn;
    remain = 0;
  }

  template <class Piece>
  void Draw(const DBL_POINT& a, const DBL_POINT& b, Piece& piece) const {
    if (drawn && (a.x != b.x || a.y != b.y)) piece(a, b);
  }

  template <class Piece>
  void Segment(const DBL_POINT& p, const DBL_POINT& q, double len, Piece& piece) {
    if (len <= remain) {  // a repeated point ends a fresh piece unused
      Draw(p, q, piece);
      remain -= len;
      if (remain == 0) Advance();
      return;
    }
    if (len < 0.3) return;
    double start = 0, end = remain > 0 ? remain : Value();
    for (int pieces = 1;; ++pieces) {
      if (end >= len) {
        Draw(At(p, q, len, start), q, piece);
        if (end - len > 1.0)
          remain = end - len;
        else
          Advance();
        return;
      }
      Draw(At(p, q, len, start), At(p, q, len, end), piece);
      Advance();
      if (pieces >= 10001) return;  // the rest of the segment is abandoned
      start = end;
      end = start + Value();
    }
  }
};

}  // namespace vxdash

// Calls piece(a, b) for every drawn piece of some length, the list used
// cyclically from a drawn piece of the first value at the first point. A
// segment longer than 1,000,000 ends the line.
template <class Piece>
void VxDashWalk(int n, const DBL_POINT* points, int count, const double* values, Piece piece) {
  if (n < 2 || count <= 0) return;
  vxdash::Walk walk{count, values};
  for (int i = 1; i < n; ++i) {
    const DBL_POINT &p = points[i - 1], &q = points[i];
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    if (!(len <= 1000000)) return;
    walk.Segment(p, q, len, piece);
  }
}
