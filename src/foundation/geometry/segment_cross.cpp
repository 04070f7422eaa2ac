/*
 * Classifies contacts between two segments and clips convex polygons, deciding by the signs of
 * integer cross products. CrossSegments takes the sides of P1 and P2 against the line P3-P4 and
 * branches on them: equal signs end at once, opposite ones go to ProperCrossing, two zeros to
 * CollinearCode and a single zero to TouchCode. The clippers run ClipByLine, once for a line and
 * four times for a rectangle, where each pass feeds the next. Nothing is kept between calls.
 */
#include "foundation/geometry/segment_cross.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/memory/memory_manager.h"

namespace {

// Position codes of an end lying on the line of the second segment.
enum {
  kBeyondP4 = 3,
  kBeforeP3 = 4,
  kBetween = 5,
  kAtP3 = 6,
  kAtP4 = 7,
  kPointElsewhere = 8
};

// Collinear results by the position codes of P1 (rows) and P2 (columns),
// both in 3..7.
const int kCollinear[5][5] = {
    {0, 26, 32, 29, 14},   // P1 beyond P4
    {17, 0, 15, 12, 16},   // P1 before P3
    {23, 24, 21, 27, 22},  // P1 between (21 or 31)
    {20, 11, 18, 12, 19},  // P1 at P3
    {13, 25, 30, 28, 14},  // P1 at P4
};

struct Seg2 {
  int64_t x3, y3, x4, y4;

  // With P3 = (0, 0) and P4 = (10, 0), the point (5, 3) gives 5 * 0 - 3 * 10 = -30, which is side
  // 1.
  int64_t Side(int64_t px, int64_t py) const {
    return (px - x3) * (y4 - y3) - (py - y3) * (x4 - x3);
  }

  static int Position(int64_t v, int64_t a, int64_t b) {
    if (v == a) return kAtP3;
    if (v == b) return kAtP4;
    if (a < b) return v > b ? kBeyondP4 : (v < a ? kBeforeP3 : kBetween);
    // Mirrored for a falling coordinate, so the codes follow the segment's direction: from 10 to
    // 4, v = 2 is beyond P4.
    return v < b ? kBeyondP4 : (v > a ? kBeforeP3 : kBetween);
  }

  // Position of a collinear end; isFirst settles which code an end on a
  // point-like second segment takes.
  int PositionOf(int64_t px, int64_t py, bool isFirst) const {
    // The end already lies on the line, so one coordinate that varies is enough.
    if (x4 != x3) return Position(px, x3, x4);
    if (y4 != y3) return Position(py, y3, y4);
    // Side is 0 for every point when P3 equals P4, so ends elsewhere arrive here too. Two ends on
    // the point take codes 6 and 7, which the table maps to 19.
    if (px == x3 && py == y3) return isFirst ? kAtP3 : kAtP4;
    return kPointElsewhere;
  }
};

void Put(vxlong* ox, vxlong* oy, int64_t x, int64_t y) {
  if (ox) *ox = static_cast<vxlong>(x);
  if (oy) *oy = static_cast<vxlong>(y);
}

void PutReal(double* rx, double* ry, double x, double y) {
  if (rx) *rx = x;
  if (ry) *ry = y;
}

int CollinearCode(const Seg2& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int c1 = s.PositionOf(x1, y1, true);
  int c2 = s.PositionOf(x2, y2, false);
  if (c1 == kPointElsewhere || c2 == kPointElsewhere) return 0;
  if (c1 == kBetween && c2 == kBetween) {
    bool on_x = std::llabs(s.x4 - s.x3) >= std::llabs(s.y4 - s.y3);
    int64_t d1 = on_x ? std::llabs(x1 - s.x3) : std::llabs(y1 - s.y3);
    int64_t d2 = on_x ? std::llabs(x2 - s.x3) : std::llabs(y2 - s.y3);
    // P1 farther from P3 than P2 means opposite directions: against 0..10, a segment from 7 to 2
    // gives 31.
    return d1 > d2 ? 31 : 21;
  }
  // Against 0..10, P1 at -5 and P2 at 5 have codes 4 and 5, so row 1 and column 2 give 15.
  return kCollinear[c1 - kBeyondP4][c2 - kBeyondP4];
}

int TouchCode(int position, bool touchingEndIsP2, int otherSide) {
  switch (position) {
    case kBetween:
      if (touchingEndIsP2) return otherSide == 1 ? 9 : 10;
      return otherSide == 1 ? 8 : 7;
    case kAtP3:
      return touchingEndIsP2 ? 12 : 11;
    case kAtP4:
      return touchingEndIsP2 ? 14 : 13;
    default:
      return 0;
  }
}

int ProperCrossing(const Seg2& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t s1,
                   int64_t s2, vxlong* ox, vxlong* oy, double* rx, double* ry) {
  // Must be read before s1 may be negated below.
  bool p1_side1 = s1 < 0;
  int64_t d = s1 - s2;
  // t / d is the crossing's place along P3->P4, s1 / d its place along P1->P2. For (4, 3)->(4, -1)
  // against (0, 0)->(10, 0), t, d and s1 are -16, -40 and -30, negated to 16, 40 and 30: 0.4 and
  // 0.75, the point (4, 0).
  int64_t t = (x1 - s.x3) * (y2 - s.y3) - (y1 - s.y3) * (x2 - s.x3);
  if (d < 0) {
    d = -d;
    t = -t;
    s1 = -s1;
  }
  if (t < 0 || s1 < 0 || t > d || s1 > d) return 0;
  if (t == 0) {
    Put(ox, oy, s.x3, s.y3);
    PutReal(rx, ry, double(s.x3), double(s.y3));
    return p1_side1 ? 3 : 4;
  }
  if (t == d) {
    Put(ox, oy, s.x4, s.y4);
    return p1_side1 ? 5 : 6;
  }
  double k = double(s1) / double(d);
  double x = double(x1) + double(x2 - x1) * k;
  double y = double(y1) + double(y2 - y1) * k;
  Put(ox, oy, std::llround(x), std::llround(y));
  PutReal(rx, ry, x, y);
  return p1_side1 ? 1 : 2;
}

// Crossing of a->b with the line v = c (v the second coordinate), the other
// coordinate accepted in [lo, hi]. Shared by the horizontal and vertical form.
int IntersectAxis(int64_t au, int64_t av, int64_t bu, int64_t bv, int64_t c, int64_t lo,
                  int64_t hi, int64_t* out_u) {
  if (av == bv) return 0;
  if (au == bu) {
    *out_u = au;
  } else {
    double u = double(au) + double(c - av) * (double(bu - au) / double(bv - av));
    // A nearly parallel segment can put the crossing beyond any integer;
    // held within 2^62 the cast stays defined and the range test fails.
    *out_u = static_cast<int64_t>(std::max(-0x1p62, std::min(u, 0x1p62)));
  }
  bool within = std::min(av, bv) <= c && c <= std::max(av, bv);
  // The cast cuts towards zero, so a crossing at 2.5 is tested and returned as 2.
  return within && lo <= *out_u && *out_u <= hi ? 1 : 0;
}

// One half-plane pass; writes at most `room` points.
unsigned ClipByLine(const tagPOINT* poly, unsigned n, const _TLine& line, tagPOINT* out,
                    unsigned room) {
  unsigned count = 0;
  if (n == 0) return 0;
  auto side = [&](const tagPOINT& v) {
    return int64_t(line.dy) * (int64_t(v.x) - line.x) - int64_t(line.dx) * (int64_t(v.y) - line.y);
  };
  auto append = [&](int64_t x, int64_t y) {
    if (count < room) out[count++] = tagPOINT{static_cast<vxlong>(x), static_cast<vxlong>(y)};
  };
  int64_t d_prev = side(poly[0]);
  // Index n wraps to vertex 0, which closes the ring and puts that vertex, if kept, last in the
  // output.
  for (unsigned i = 1; i <= n; ++i) {
    const tagPOINT& cur = poly[i % n];
    const tagPOINT& prev = poly[i - 1];
    if (cur.x == prev.x && cur.y == prev.y) continue;
    int64_t d = side(cur);
    int64_t ex = int64_t(cur.x) - prev.x, ey = int64_t(cur.y) - prev.y;
    if (d < 0) {
      // Multiplying before dividing keeps the fraction: from (6, 0) to (-3, 3) with sides 6 and
      // -3, the cut is 6 - 9 * 6 / 9 = 0 and 3 * 6 / 9 = 2. A d_prev of 0 needs no cut, as that
      // vertex is itself kept.
      if (d_prev > 0) append(prev.x + ex * d_prev / (d_prev - d), prev.y + ey * d_prev / (d_prev - d));
    } else if (d == 0) {
      append(cur.x, cur.y);
    } else {
      if (d_prev < 0) append(prev.x - ex * d_prev / (d - d_prev), prev.y - ey * d_prev / (d - d_prev));
      append(cur.x, cur.y);
    }
    d_prev = d;
  }
  return count;
}

}  // namespace

int CrossSegments(vxlong x1, vxlong y1, vxlong x2, vxlong y2, vxlong x3, vxlong y3, vxlong x4,
                  vxlong y4, vxlong* ox, vxlong* oy, double* rx, double* ry) {
  // Differences and products are formed in 64 bits, exact for any 32-bit input.
  const Seg2 s{x3, y3, x4, y4};
  int64_t s1 = s.Side(x1, y1);
  int64_t s2 = s.Side(x2, y2);
  if ((s1 < 0 && s2 < 0) || (s1 > 0 && s2 > 0)) return 0;
  if (s1 != 0 && s2 != 0) return ProperCrossing(s, x1, y1, x2, y2, s1, s2, ox, oy, rx, ry);
  if (s1 == 0 && s2 == 0) return CollinearCode(s, x1, y1, x2, y2);
  if (s2 == 0) {
    // Written before the position is known, so ox and oy change even when TouchCode returns 0.
    Put(ox, oy, x2, y2);
    return TouchCode(s.PositionOf(x2, y2, false), true, s1 < 0 ? 1 : 2);
  }
  Put(ox, oy, x1, y1);
  return TouchCode(s.PositionOf(x1, y1, true), false, s2 < 0 ? 1 : 2);
}

int CrossSegmentsDbl(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4, double* rx, double* ry) {
  auto t = [](double v) { return static_cast<vxlong>(std::trunc(v)); };
  return CrossSegments(t(x1), t(y1), t(x2), t(y2), t(x3), t(y3), t(x4), t(y4), nullptr, nullptr,
                       rx, ry);
}

int IntersectHor(const tagPOINT& a, const tagPOINT& b, vxlong y, vxlong x0, vxlong x1,
                 tagPOINT* out) {
  int64_t x = 0;
  // A horizontal a->b leaves out untouched; past this test it is written whatever the result.
  if (a.y == b.y) return 0;
  int r = IntersectAxis(a.x, a.y, b.x, b.y, y, x0, x1, &x);
  *out = tagPOINT{static_cast<vxlong>(x), y};
  return r;
}

int IntersectVer(const tagPOINT& a, const tagPOINT& b, vxlong x, vxlong y0, vxlong y1,
                 tagPOINT* out) {
  int64_t y = 0;
  if (a.x == b.x) return 0;
  // The coordinates trade places, so the value returned through the pointer is y.
  int r = IntersectAxis(a.y, a.x, b.y, b.x, x, y0, y1, &y);
  *out = tagPOINT{x, static_cast<vxlong>(y)};
  return r;
}

void ConvexPolygonCrossLine(const tagPOINT* poly, unsigned n, const _TLine& line, tagPOINT* out,
                            unsigned& outCount) {
  outCount = ClipByLine(poly, n, line, out, 2 * n);
}

bool ConvexPolygonCrossRect(const tagPOINT* poly, unsigned n, const tagRECT& rect, tagPOINT* out,
                            unsigned& outCount) {
  const _TLine lines[4] = {{rect.left, rect.top, 0, 1},
                           {rect.left, rect.top, -1, 0},
                           {rect.right, rect.bottom, 0, -1},
                           {rect.right, rect.bottom, 1, 0}};
  // Each pass at most doubles its input, so every pass gets room for that.
  vx_vector<tagPOINT> cur(poly, poly + n);
  for (const _TLine& line : lines) {
    // ClipByLine writes through the raw pointer, so the vector needs its full size first and is
    // cut to m points afterwards.
    vx_vector<tagPOINT> next(2 * cur.size());
    unsigned m = ClipByLine(cur.p_arr(), unsigned(cur.size()), line, next.p_arr(),
                            unsigned(next.size()));
    next.resize(m);
    cur.swap(next);
  }
  unsigned room = std::max(2 * n, n + 4);
  outCount = std::min(unsigned(cur.size()), room);
  std::copy(cur.begin(), cur.begin() + outCount, out);
  // out and outCount are filled even when this is false.
  return outCount > 2;
}
