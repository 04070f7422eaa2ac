// Wide lines as polygons (butt, four-point and five-point caps, the join
// cache of a road), circles as 12-gons, and polylines.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "graphics/lines/lines.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/viewport/viewport.h"

namespace {

// The measures of a segment in quarter pixels: length d (in 64 bits, so
// segments of any length the coordinates allow keep their width) and the
// half-width vector (a, b).
struct Seg {
  // (a, b) points along the segment and is half the width long; turned by a right angle to (b, -a)
  // it leads from the centre line to one side, and its negative to the other. All corner formulas
  // below are built from these two.
  int64_t x1, y1, x2, y2, dx, dy, d, a, b;
};

// Halves both deltas until each is below 2^31, takes the root and scales it back. A delta of 2^32
// is halved twice, giving 2^30, and shifted back to 2^32; for such lengths the lowest bits are
// lost.
int64_t Length(int64_t dx, int64_t dy) {
  uint64_t ax = uint64_t(dx < 0 ? -dx : dx), ay = uint64_t(dy < 0 ? -dy : dy);
  int shift = 0;
  for (; (ax | ay) >> 31; ax >>= 1, ay >>= 1) ++shift;  // keeps the squares' sum in 64 bits
  return int64_t(i_sqrt64(ax * ax + ay * ay)) << shift;
}

Seg Measure(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int w) {
  Seg s{x1, y1, x2, y2, x2 - x1, y2 - y1, 0, 0, 0};
  s.d = Length(s.dx, s.dy);
  // d is 0 only when the two points coincide. a and b then stay 0, and the builders below test d
  // before they divide by it or add a point.
  if (s.d >= 1) {
    // A horizontal segment 40 long with w = 8 gives a = 4 and b = 0, so its sides lie 4 quarters
    // above and below the centre line.
    s.a = (s.dx * w / s.d) >> 1;
    s.b = (s.dy * w / s.d) >> 1;
  }
  return s;
}

// Writes the points from index 0 and closes the ring.
struct Builder {
  VIEWPORT* vp;
  bool first = true;
  // Creating a Builder empties the viewport's polygon. The functions below therefore create it
  // only after their zero-length test, which leaves the old points alone when nothing is built.
  explicit Builder(VIEWPORT* v) : vp(v) { ResetPolygon(vp); }
  Builder& operator()(int64_t x, int64_t y) {
    // The corner sums are made in 64 bits and must be brought back into the 32-bit range before
    // the cast. The first point opens the contour and the later ones are edges.
    internal_addQuarterPoint(vp, int32_t(std::clamp<int64_t>(x, -2000000000, 2000000000)),
                             int32_t(std::clamp<int64_t>(y, -2000000000, 2000000000)),
                             first ? VX_POLY_START : VX_POLY_EDGE);
    first = false;
    return *this;
  }
  // Repeats point 0 as a last edge, so a rectangle is stored as five points. This relies on the
  // contour starting at index 0, as it does after the constructor's reset.
  void Close() {
    if (vp->polyCount > 0) (*this)(vp->polyX[0], vp->polyY[0]);
  }
};

// The 45-degree corners of the four-point caps (362 / 512 is about 1 / sqrt 2).
struct Corners {
  int64_t c, e;
};
// Turns (a, b) by 45 degrees while keeping its length. For a = 100, b = 0 both results are 36200
// >> 9 = 70, a vector about 99 long.
Corners FortyFive(const Seg& s) { return {(362 * (s.a - s.b)) >> 9, (362 * (s.a + s.b)) >> 9}; }
// The 45-degree points of the five-point caps.
struct Diagonals {
  int64_t p, q;
};
// Works from the full width and the raw deltas instead of a and b; 100 / 283 is about half of 1 /
// sqrt 2. With dx = 40, dy = 0, w = 8 and d = 40 both values are 32000 / 11320 = 2. Needs d of at
// least 1.
Diagonals FivePoint(const Seg& s, int w) {
  return {(s.dx + s.dy) * w * 100 / (283 * s.d), (s.dx - s.dy) * w * 100 / (283 * s.d)};
}

// Only the flag is dropped; the three measures stay in the viewport but are not read while it is
// 0.
void ClearCache(VIEWPORT* vp) { vp->capValid = 0; }
// Despite their names, capDx and capDy take the half-width vector (a, b), not the deltas. The
// cache lives in the viewport, so it carries over from one call to the next.
void SetCache(VIEWPORT* vp, const Seg& s) {
  vp->capLength = int32_t(s.d);
  vp->capDx = int32_t(s.a);
  vp->capDy = int32_t(s.b);
  vp->capValid = 1;
}

// The start: butt (P1 + (b, -a), P1 - (b, -a)).
void ButtStart(Builder& p, const Seg& s) { p(s.x1 + s.b, s.y1 - s.a)(s.x1 - s.b, s.y1 + s.a); }
// Goes round the back of P1 from one side to the other. With a = 100 and b = 0 the offsets are (0,
// -100), (-70, -70), (-70, 70) and (0, 100).
void FourStart(Builder& p, const Seg& s) {
  Corners k = FortyFive(s);
  p(s.x1 + s.b, s.y1 - s.a)(s.x1 - k.c, s.y1 - k.e)(s.x1 - k.e, s.y1 + k.c)(s.x1 - s.b, s.y1 + s.a);
}
// The four-point end cap from P2 - (b, -a) round to P2 + (b, -a).
void FourEnd(Builder& p, const Seg& s) {
  // Begins on the side where the start shapes finish, so that start and end together run once
  // round the outline without crossing.
  Corners k = FortyFive(s);
  p(s.x2 - s.b, s.y2 + s.a)(s.x2 + k.c, s.y2 + k.e)(s.x2 + k.e, s.y2 - k.c)(s.x2 + s.b, s.y2 - s.a);
}
// The one-point join toward the next segment, on the outer side of the turn.
void Join(Builder& p, const Seg& s, const Seg& n) {
  // The sign of the cross product tells which way the road turns. Going right and then down the
  // screen it is positive, and the added point is the next segment's upper right start corner,
  // which fills the wedge on the outside. Straight on, the added point repeats the first one and
  // adds no area.
  bool left = s.dx * n.dy - s.dy * n.dx > 0;
  p(s.x2 - s.b, s.y2 + s.a);
  left ? p(s.x2 + n.b, s.y2 - n.a) : p(s.x2 - n.b, s.y2 + n.a);
  p(s.x2 + s.b, s.y2 - s.a);
}

}  // namespace

// For (0, 0) to (40, 0) with w = 8 the ring is (0, -4), (0, 4), (40, 4), (40, -4) and (0, -4)
// again.
int internal_wideLine2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w) {
  Seg s = Measure(x1, y1, x2, y2, w);
  if (s.d < 1) return 0;
  Builder p(vp);
  ButtStart(p, s);
  p(s.x2 - s.b, s.y2 + s.a)(s.x2 + s.b, s.y2 - s.a).Close();
  return 1;
}

int internal_wideLine4(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w) {
  Seg s = Measure(x1, y1, x2, y2, w);
  if (s.d < 1) return 0;
  Builder p(vp);
  FourStart(p, s);
  FourEnd(p, s);
  p.Close();
  return 1;
}

int internal_wideLine5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w) {
  Seg s = Measure(x1, y1, x2, y2, w);
  if (s.d < 1) return 0;
  // Must follow the length test, because FivePoint divides by the length.
  Diagonals k = FivePoint(s, w);
  int64_t pp = k.p, q = k.q;
  Builder p(vp);
  // Side, diagonal, tip, diagonal, side: the tip lies half a width behind P1, and the next
  // statement mirrors this beyond P2. The ring has ten corners before it is closed.
  p(s.x1 + s.b, s.y1 - s.a)(s.x1 - q, s.y1 - pp)(s.x1 - s.a, s.y1 - s.b)(s.x1 - pp, s.y1 + q)(s.x1 - s.b, s.y1 + s.a);
  p(s.x2 - s.b, s.y2 + s.a)(s.x2 + q, s.y2 + pp)(s.x2 + s.a, s.y2 + s.b)(s.x2 + pp, s.y2 - q)(s.x2 + s.b, s.y2 - s.a);
  p.Close();
  return 1;
}

namespace {
// A butt start with a rounded end. Both variants take their diagonals from FivePoint, so the
// four-point end differs from the five-point one only by the missing tip.
int WideLineEnd(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w, bool tip) {
  Seg s = Measure(x1, y1, x2, y2, w);
  if (s.d < 1) return 0;
  Diagonals k = FivePoint(s, w);
  Builder p(vp);
  ButtStart(p, s);
  p(s.x2 - s.b, s.y2 + s.a)(s.x2 + k.q, s.y2 + k.p);
  if (tip) p(s.x2 + s.a, s.y2 + s.b);
  p(s.x2 + k.p, s.y2 - k.q)(s.x2 + s.b, s.y2 - s.a).Close();
  return 1;
}
}  // namespace

int internal_wideLineEnd4(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w) {
  return WideLineEnd(vp, x1, y1, x2, y2, w, false);
}
int internal_wideLineEnd5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w) {
  return WideLineEnd(vp, x1, y1, x2, y2, w, true);
}

// A butt start continuing a road: the measures of this segment come from
// the join cache the previous begin call left.
int internal_wideLineBeg2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3, int w) {
  Seg s = Measure(x1, y1, x2, y2, w);
  // Taking over the vector the previous call used for its join makes this start edge meet that
  // join exactly. dx and dy stay this segment's own, and Join needs them for the direction of the
  // turn.
  if (vp->capValid) {
    s.d = vp->capLength;
    s.a = vp->capDx;
    s.b = vp->capDy;
  }
  if (s.d < 1) return 0;
  Seg n = Measure(x2, y2, x3, y3, w);
  Builder p(vp);
  ButtStart(p, s);
  // A third point equal to the second means there is no next segment: the road is capped here, and
  // the cache is cleared so that nothing continues it.
  if (n.d < 1) {
    ClearCache(vp);
    FourEnd(p, s);
  } else {
    // Overwrites the measures read above with those of the next segment, so the cache must be read
    // before this point.
    SetCache(vp, n);
    Join(p, s, n);
  }
  p.Close();
  return 1;
}

// Opens a road with a four-point cap. It does not read the cache but fills it for a following
// internal_wideLineBeg2.
int internal_wideLineBeg4(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3, int w) {
  Seg s = Measure(x1, y1, x2, y2, w);
  if (s.d < 1) return 0;
  Seg n = Measure(x2, y2, x3, y3, w);
  Builder p(vp);
  FourStart(p, s);
  // The cache is left as it was on this path; AAWideLineBeg4 has already cleared it before coming
  // here.
  if (n.d < 1) {
    FourEnd(p, s);
  } else {
    SetCache(vp, n);
    Join(p, s, n);
  }
  p.Close();
  return 1;
}

int internal_wideLineBeg5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3, int w) {
  Seg s = Measure(x1, y1, x2, y2, w);
  if (s.d < 1) return 0;
  // The same formula as in Measure, so a and b keep their values.
  s.a = (w * s.dx / s.d) >> 1;
  s.b = (w * s.dy / s.d) >> 1;
  Seg n = Measure(x2, y2, x3, y3, w);
  Corners k = FortyFive(s);
  Builder p(vp);
  // The rounded start: side, diagonal, tip, diagonal, with the other side on the next line. The
  // diagonals come from FortyFive here, not from FivePoint as in internal_wideLine5.
  p(s.x1 + s.b, s.y1 - s.a)(s.x1 - k.c, s.y1 - k.e)(s.x1 - s.a, s.y1 - s.b)(s.x1 - k.e, s.y1 + k.c);
  p(s.x1 - s.b, s.y1 + s.a)(s.x2 - s.b, s.y2 + s.a);
  // With no next segment the end gets the two diagonals but no tip.
  if (n.d < 1) {
    p(s.x2 + k.c, s.y2 + k.e)(s.x2 + k.e, s.y2 - k.c);
  } else {
    // Halves before dividing, unlike Measure, which matters for negative deltas: dx = -40, w = 9,
    // d = 40 gives -180 / 40 = -4, while Measure gives -9 >> 1 = -5. The cache must get these
    // values, since the next start edge has to match the points added below.
    n.a = ((n.dx * w) >> 1) / n.d;
    n.b = ((n.dy * w) >> 1) / n.d;
    SetCache(vp, n);
    // Both start corners of the next segment are added, so no test of the turn direction is needed
    // as in Join.
    p(s.x2 - n.b, s.y2 + n.a)(s.x2 + n.b, s.y2 - n.a);
  }
  p(s.x2 + s.b, s.y2 - s.a).Close();
  return 1;
}

namespace {

int Quarter(double v) { return int(std::clamp(std::trunc(0.5 + 4 * v), -2e9, 2e9)); }
// The int and double overloads let the templates below serve both kinds of coordinate with the
// same code.
int Quarter(int v) { return int(std::clamp<int64_t>(4 * int64_t{v}, -2000000000, 2000000000)); }
// The thin line's units: 1/16 pixel and whole pixels.
int Sixteenth(double v) { return int(std::clamp(std::trunc(0.5 + 16 * v), -2e9, 2e9)); }
int Sixteenth(int v) { return int(std::clamp<int64_t>(16 * int64_t{v}, -2000000000, 2000000000)); }
int Whole(double v) { return int(std::clamp(std::trunc(v + 0.5), -2e9, 2e9)); }
int Whole(int v) { return v; }

uint16_t Device(VIEWPORT* vp, unsigned long colour) { return internal_argToDevice(vp, uint32_t(colour)); }

// How a shape is filled: by the viewport's anti-aliasing switch, or always
// one way.
enum class Fill { kBySwitch, kAA, kPlain };

void FillAA(VIEWPORT* vp, uint16_t dev) { internal_AAFillPolygon(vp, dev); }
void FillPlain(VIEWPORT* vp, uint16_t dev) { internal_NotAAFillPolygon(vp, dev); }

// A wide line of the viewport's width and fill colour: the thin line at
// one pixel, else the polygon the builder makes, anti-aliased.
template <class Build, class T>
void ViewportWide(VIEWPORT* vp, T x1, T y1, T x2, T y2, Build build) {
  if (!IsValidViewport(vp)) return;
  // Four quarters are one pixel. This path never calls build, so it neither reads nor fills the
  // join cache.
  if (vp->lineWidthQ == 4) {
    internal_aaLine(vp, Sixteenth(x1), Sixteenth(y1), Sixteenth(x2), Sixteenth(y2), vp->fillDevColor);
    return;
  }
  // build returns 0 for a zero-length segment, and the fill is skipped so that points left from an
  // earlier shape are not painted.
  if (build(vp->lineWidthQ)) FillAA(vp, vp->fillDevColor);
}

}  // namespace

// Lines that are not the middle of a road clear the join cache, so a road
// begun afterwards never reuses the measures of one that ended.
void AAWideLine4(VIEWPORT* vp, int x1, int y1, int x2, int y2) {
  if (IsValidViewport(vp)) ClearCache(vp);
  ViewportWide(vp, x1, y1, x2, y2, [&](int w) { return internal_wideLine4(vp, Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), w); });
}
void AAWideLine4(VIEWPORT* vp, double x1, double y1, double x2, double y2) {
  if (IsValidViewport(vp)) ClearCache(vp);
  ViewportWide(vp, x1, y1, x2, y2, [&](int w) { return internal_wideLine4(vp, Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), w); });
}

namespace {
// Only the openers, Beg4 and Beg5, clear the cache first; Beg2 passes false because it lives on
// what the previous call stored. The third point matters only on the polygon path.
template <class T, class Beg>
void Begin(VIEWPORT* vp, T x1, T y1, T x2, T y2, T x3, T y3, bool startsRoad, Beg beg) {
  if (IsValidViewport(vp) && startsRoad) ClearCache(vp);
  ViewportWide(vp, x1, y1, x2, y2, [&](int w) {
    return beg(vp, Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), Quarter(x3), Quarter(y3), w);
  });
}
template <class T, class End>
void Finish(VIEWPORT* vp, T x1, T y1, T x2, T y2, End end) {
  // The end builders measure their segment themselves and do not use the cache. Clearing it
  // afterwards closes the road, also when the thin line was drawn.
  ViewportWide(vp, x1, y1, x2, y2, [&](int w) { return end(vp, Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), w); });
  if (IsValidViewport(vp)) ClearCache(vp);
}
}  // namespace

// The middle piece of a road. A road A, B, C, D is drawn as Beg4(A, B, C), Beg2(B, C, D), End4(C,
// D): the first call stores the measures of BC, the second uses them and stores those of CD, and
// the last clears the cache.
void AAWideLineBeg2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3) {
  Begin(vp, x1, y1, x2, y2, x3, y3, false, internal_wideLineBeg2);
}
void AAWideLineBeg2(VIEWPORT* vp, double x1, double y1, double x2, double y2, double x3, double y3) {
  Begin(vp, x1, y1, x2, y2, x3, y3, false, internal_wideLineBeg2);
}
void AAWideLineBeg4(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3) {
  Begin(vp, x1, y1, x2, y2, x3, y3, true, internal_wideLineBeg4);
}
void AAWideLineBeg4(VIEWPORT* vp, double x1, double y1, double x2, double y2, double x3, double y3) {
  Begin(vp, x1, y1, x2, y2, x3, y3, true, internal_wideLineBeg4);
}
void AAWideLineBeg5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3) {
  Begin(vp, x1, y1, x2, y2, x3, y3, true, internal_wideLineBeg5);
}
void AAWideLineBeg5(VIEWPORT* vp, double x1, double y1, double x2, double y2, double x3, double y3) {
  Begin(vp, x1, y1, x2, y2, x3, y3, true, internal_wideLineBeg5);
}
void AAWideLineEnd4(VIEWPORT* vp, int x1, int y1, int x2, int y2) { Finish(vp, x1, y1, x2, y2, internal_wideLineEnd4); }
void AAWideLineEnd4(VIEWPORT* vp, double x1, double y1, double x2, double y2) {
  Finish(vp, x1, y1, x2, y2, internal_wideLineEnd4);
}
void AAWideLineEnd5(VIEWPORT* vp, int x1, int y1, int x2, int y2) { Finish(vp, x1, y1, x2, y2, internal_wideLineEnd5); }
void AAWideLineEnd5(VIEWPORT* vp, double x1, double y1, double x2, double y2) {
  Finish(vp, x1, y1, x2, y2, internal_wideLineEnd5);
}

namespace {
// A wide line with a width argument: nothing for an invalid width, the
// thin line at one pixel (anti-aliased or plain as the fill), else the
// polygon, filled.
template <class T, class Build>
void Wide(VIEWPORT* vp, T x1, T y1, T x2, T y2, T width, unsigned long colour, Fill fill, Build build) {
  if (!IsValidViewport(vp)) return;
  bool aa = fill == Fill::kAA || (fill == Fill::kBySwitch && vp->antialias);
  // Comes before the width test, so even a call that draws nothing for its width ends a road in
  // progress.
  ClearCache(vp);
  // The type of width selects the overload: whole pixels for int, rounding to quarters for double.
  int w = internal_getWidth(vp, width);
  if (w < 0) return;
  uint16_t dev = Device(vp, colour);
  if (w == 4) {
    // The two thin lines expect different units, sixteenths for the anti-aliased one and whole
    // pixels for the plain one.
    aa ? internal_aaLine(vp, Sixteenth(x1), Sixteenth(y1), Sixteenth(x2), Sixteenth(y2), dev)
       : internal_notAALine(vp, Whole(x1), Whole(y1), Whole(x2), Whole(y2), dev);
    return;
  }
  if (build(vp, Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), w)) aa ? FillAA(vp, dev) : FillPlain(vp, dev);
}
}  // namespace

void WideLine5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kBySwitch, internal_wideLine5);
}
void WideLine5(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kBySwitch, internal_wideLine5);
}
void AAWideLine5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kAA, internal_wideLine5);
}
void AAWideLine5(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kAA, internal_wideLine5);
}
void NotAAWideLine5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kPlain, internal_wideLine5);
}
void NotAAWideLine5(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kPlain, internal_wideLine5);
}
void WideLine2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kBySwitch, internal_wideLine2);
}
void WideLine2(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kBySwitch, internal_wideLine2);
}
void AAWideLine2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kAA, internal_wideLine2);
}
void AAWideLine2(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kAA, internal_wideLine2);
}
void NotAAWideLine2(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour) {
  Wide(vp, x1, y1, x2, y2, width, colour, Fill::kPlain, internal_wideLine2);
}

// The integer plain form builds the rectangle in whole pixels and takes the
// fast fill.
void NotAAWideLine2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  ClearCache(vp);
  int w = internal_getWidth(vp, width);
  if (w < 0) return;
  uint16_t dev = Device(vp, colour);
  if (w == 4) return internal_notAALine(vp, x1, y1, x2, y2, dev);
  if (!internal_wideLine2(vp, Quarter(x1), Quarter(y1), Quarter(x2), Quarter(y2), w)) return;
  // Drops the quarter fraction in place, rounding down: 7 becomes 1 and -3 becomes -1. The closing
  // point is shifted like point 0, so the ring stays closed. The builder holds whole pixels from
  // here on.
  for (int i = 0; i < vp->polyCount; ++i) {
    vp->polyX[i] >>= 2;
    vp->polyY[i] >>= 2;
  }
  internal_PolygonVertexNumber(vp, 0);
  internal_NotAAFillPolygon_Fast(vp, dev);
}

void internal_circle3(VIEWPORT* vp, int x, int y, int r) {
  // The corners lie every 30 degrees: h is r times sin 30, and 100 / 115 approximates cos 30. For
  // r = 40 that gives k = 34 and h = 20, so the first quadrant runs (40, 0), (34, 20), (20, 34),
  // (0, 40).
  int64_t k = 100 * int64_t{r} / 115, h = r / 2;
  Builder p(vp);
  p(x + r, y)(x + k, y + h)(x + h, y + k)(x, y + r)(x - h, y + k)(x - k, y + h)(x - r, y);
  p(x - k, y - h)(x - h, y - k)(x, y - r)(x + h, y - k)(x + k, y - h).Close();
}

namespace {
// Centre and radius arrive in quarter pixels. The circle replaces whatever points the builder
// held.
void Circle(VIEWPORT* vp, int qx, int qy, int qr, unsigned long colour, Fill how, unsigned char t) {
  if (!IsValidViewport(vp)) return;
  internal_circle3(vp, qx, qy, qr);
  uint16_t dev = Device(vp, colour);
  bool aa = how == Fill::kAA || (how == Fill::kBySwitch && vp->antialias);
  // The plain fill ignores t; with anti-aliasing, a t of 0 means the ordinary fill and any other
  // value goes to the alpha one.
  if (!aa) return FillPlain(vp, dev);
  t ? internal_AAFillPolygonAlpha(vp, dev, t) : FillAA(vp, dev);
}
}  // namespace

void Circle3(VIEWPORT* vp, double x, double y, double r, unsigned long colour) {
  // A radius that is zero, negative or NaN draws nothing and leaves the builder's points
  // untouched.
  if (r > 0) Circle(vp, Quarter(x), Quarter(y), Quarter(r), colour, Fill::kBySwitch, 0);
}
void Circle3(VIEWPORT* vp, int x, int y, int r, unsigned long colour) {
  if (r >= 1) Circle(vp, Quarter(x), Quarter(y), Quarter(r), colour, Fill::kBySwitch, 0);
}
void NotAACircle3(VIEWPORT* vp, double x, double y, double r, unsigned long colour) {
  if (r > 0) Circle(vp, Quarter(x), Quarter(y), Quarter(r), colour, Fill::kPlain, 0);
}
void NotAACircle3(VIEWPORT* vp, int x, int y, int r, unsigned long colour) {
  if (r >= 1) Circle(vp, Quarter(x), Quarter(y), Quarter(r), colour, Fill::kPlain, 0);
}
void AACircle3(VIEWPORT* vp, int x, int y, int r, unsigned long colour) { AACircle3(vp, x, y, r, colour, 0); }
void AACircle3(VIEWPORT* vp, int x, int y, int r, unsigned long colour, unsigned char t) {
  if (r >= 1) Circle(vp, Quarter(x), Quarter(y), Quarter(r), colour, Fill::kAA, t);
}

namespace {
// Each edge of the builder drawn as its own butt rectangle (or thin line at
// one pixel); the builder's points are put back afterwards.
void PolyLine(VIEWPORT* vp, int w, unsigned long colour, bool aa) {
  // A negative w is how internal_getWidth reports an invalid width. One point alone makes no edge.
  if (!IsValidViewport(vp) || w < 0 || vp->polyCount < 2) return;
  ClearCache(vp);
  uint16_t dev = Device(vp, colour);
  // Kept in a local because building the rectangles below changes polyCount.
  int n = vp->polyCount;
  if (w == 4) {
    for (int i = 1; i < n; ++i) {
      // A point that is not an edge begins another contour, so no line is drawn to it from the
      // point before.
      if (vp->polyFlags[i] != VX_POLY_EDGE) continue;
      const int32_t *x = vp->polyX, *y = vp->polyY;
      // Four times a quarter-pixel value is the sixteenths the anti-aliased line takes; the plain
      // one drops the fraction. Neither touches the builder, so this path needs no saved copy.
      aa ? internal_aaLine(vp, 4 * x[i - 1], 4 * y[i - 1], 4 * x[i], 4 * y[i], dev)
         : internal_notAALine(vp, x[i - 1] >> 2, y[i - 1] >> 2, x[i] >> 2, y[i] >> 2, dev);
    }
    return;
  }
  // Nine bytes a point: four for x, four for y and one for the flag, in one block. The integers
  // come first so that they stay aligned; for 5 points y starts at byte 20 and the flags at 40.
  auto* saved = static_cast<uint8_t*>(vx_malloc(size_t(n) * 9));
  // Without memory nothing is drawn, and the points are still as they were.
  if (!saved) return;
  auto* sx = reinterpret_cast<int32_t*>(saved);
  int32_t* sy = sx + n;
  uint8_t* sf = reinterpret_cast<uint8_t*>(sy + n);
  std::memcpy(sx, vp->polyX, size_t(n) * 4);
  std::memcpy(sy, vp->polyY, size_t(n) * 4);
  std::memcpy(sf, vp->polyFlags, size_t(n));
  int start = vp->contourStartIndex, startX = vp->contourStartX, startY = vp->contourStartY;
  for (int i = 1; i < n; ++i) {
    // Reads the saved copy, since each rectangle overwrites the builder. A zero-length edge builds
    // nothing and is skipped before the fill.
    if (sf[i] != VX_POLY_EDGE || !internal_wideLine2(vp, sx[i - 1], sy[i - 1], sx[i], sy[i], w)) continue;
    aa ? FillAA(vp, dev) : FillPlain(vp, dev);
  }
  // The builder still holds the last rectangle, so it is emptied before the saved points go back
  // in.
  ResetPolygon(vp);
  for (int i = 0; i < n; ++i) internal_addQuarterPoint(vp, sx[i], sy[i], sf[i]);
  // Written after the points are added again, so that whatever the rebuilding left in these fields
  // is replaced by the saved values.
  vp->contourStartIndex = start;
  vp->contourStartX = startX;
  vp->contourStartY = startY;
  vx_free(saved);
}
}  // namespace

void DrawPolyLine(VIEWPORT* vp, int width, unsigned long colour) {
  // The check comes before internal_getWidth, which reads the viewport when the width is -1.
  if (IsValidViewport(vp)) PolyLine(vp, internal_getWidth(vp, width), colour, vp->antialias != 0);
}
void DrawPolyLine(VIEWPORT* vp, double width, unsigned long colour) {
  if (IsValidViewport(vp)) PolyLine(vp, internal_getWidth(vp, width), colour, vp->antialias != 0);
}
void AADrawPolyLine(VIEWPORT* vp, int width, unsigned long colour) {
  if (IsValidViewport(vp)) PolyLine(vp, internal_getWidth(vp, width), colour, true);
}
void AADrawPolyLine(VIEWPORT* vp, double width, unsigned long colour) {
  if (IsValidViewport(vp)) PolyLine(vp, internal_getWidth(vp, width), colour, true);
}
void NotAADrawPolyLine(VIEWPORT* vp, int width, unsigned long colour) {
  if (IsValidViewport(vp)) PolyLine(vp, internal_getWidth(vp, width), colour, false);
}
void NotAADrawPolyLine(VIEWPORT* vp, double width, unsigned long colour) {
  if (IsValidViewport(vp)) PolyLine(vp, internal_getWidth(vp, width), colour, false);
}
