// The line width, the integer square root and the one-pixel lines.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "graphics/lines/lines.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_edges.h"

// A width above 200 is ignored and the old one stays, while anything below 1 is raised to 1. The
// field holds quarter pixels, so it runs from 4 to 800 and fits 16 bits.
void SetLineWidth(VIEWPORT* vp, int w) {
  if (!IsValidViewport(vp) || w > 200) return;
  vp->lineWidthQ = static_cast<uint16_t>(std::max(w, 1) * 4);
}

void SetLineWidth(VIEWPORT* vp, double w) {
  // Written as a negated comparison so that NaN, which fails every comparison, is rejected along
  // with widths above 200.
  if (!IsValidViewport(vp) || !(w <= 200.0)) return;
  // Rounds to the nearest quarter pixel: 2.3 gives trunc(9.7) = 9 quarters, read back as 2.25.
  vp->lineWidthQ = static_cast<uint16_t>(w <= 1.0 ? 4 : std::trunc(0.5 + 4 * w));
}

double GetLineWidth(VIEWPORT* vp) { return IsValidViewport(vp) ? vp->lineWidthQ * 0.25 : 0; }

int internal_getWidth(VIEWPORT* vp, int w) {
  if (w == -1) return vp->lineWidthQ;
  return w >= 1 && w <= 200 ? 4 * w : -1;
}

int internal_getWidth(VIEWPORT* vp, double w) {
  // The fraction is cut before the comparison, so -1.5 also selects the viewport's width. A valid
  // width is not raised to one pixel here: 0.5 gives 2 quarters.
  if (std::trunc(w) == -1.0) return vp->lineWidthQ;
  return w > 0 && w <= 200 ? int(std::trunc(0.5 + 4 * w)) : -1;
}

// Finds the floor of the root bit by bit: r is the root so far, n what remains after taking r
// squared away, and t what setting bit b would add to the square. For 10, bit 1 takes 4 and leaves
// 6, bit 0 takes 5 and leaves 1, giving 3.
unsigned i_sqrt(unsigned n) {
  unsigned r = 0;
  for (int b = 15; b >= 0; --b) {
    unsigned t = ((2 * r) + (1u << b)) << b;
    if (n >= t) {
      n -= t;
      r += 1u << b;
    }
  }
  return r;
}

uint32_t i_sqrt64(uint64_t n) {
  uint64_t r = 0;
  for (int b = 31; b >= 0; --b) {
    uint64_t t = ((2 * r) + (uint64_t{1} << b)) << b;
    if (n >= t) {
      n -= t;
      r += uint64_t{1} << b;
    }
  }
  return static_cast<uint32_t>(r);
}

namespace {

// A Bresenham walk along a major axis: after k steps the minor coordinate
// has moved floor((2 |minor| k + |major|) / (2 |major|)) times (error from
// 0, growing by 2 |minor|, one step each time it reaches |major|). Solved in
// closed form where a walk starts outside the viewport.
struct Walk {
  // Both deltas are stored without sign; sMinor, -1 or 1, carries the direction of the minor axis.
  // The unit is the caller's: pixels in the plain line, sixteenths in the anti-aliased one.
  int64_t major0, minor0, dMajor, dMinor, sMinor;
  int64_t MinorAt(int64_t major) const {
    // Both coordinates are equal at the two ends here, since the callers make the longer delta the
    // major one; the division below would have a zero divisor.
    if (dMajor == 0) return minor0;
    return minor0 + sMinor * vxfill::FloorDiv(2 * dMinor, major - major0, dMajor, 2 * dMajor);
  }
};

// Endpoints ordered so the major coordinate grows; `steep` makes y major.
Walk MakeWalk(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool steep) {
  int64_t a1 = steep ? y1 : x1, b1 = steep ? x1 : y1, a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
  // Swapping whole endpoints makes a line drawn from A to B cover the same pixels as one from B to
  // A.
  if (a1 > a2) std::swap(a1, a2), std::swap(b1, b2);
  return Walk{a1, b1, a2 - a1, std::llabs(b2 - b1), b2 < b1 ? -1 : 1};
}

uint16_t Device(VIEWPORT* vp, unsigned long colour) { return internal_argToDevice(vp, uint32_t(colour)); }
int Pixel(double v) { return int(std::trunc(v + 0.5)); }
int Sixteenth(double v) { return int(std::trunc(0.5 + 16 * v)); }

}  // namespace

void internal_notAALine(VIEWPORT* vp, int x1, int y1, int x2, int y2, uint16_t colour) {
  const tagRECT& o = vp->outRect;
  // Widened before subtracting, so far-apart coordinates cannot overflow. Equal deltas count as
  // not steep.
  bool steep = std::abs(int64_t{y2} - y1) > std::abs(int64_t{x2} - x1);
  Walk w = MakeWalk(x1, y1, x2, y2, steep);
  // Only the major axis is clipped ahead, which bounds the loop by the viewport's size however
  // long the line is; MinorAt then gives the position an unclipped walk would have had.
  int64_t lo = std::max<int64_t>(w.major0, steep ? o.top : o.left);
  int64_t hi = std::min<int64_t>(w.major0 + w.dMajor, (steep ? o.bottom : o.right) - 1);
  for (int64_t a = lo; a <= hi; ++a) {
    int64_t b = w.MinorAt(a);
    int64_t x = steep ? b : a, y = steep ? a : b;
    // The minor coordinate can enter and leave the rectangle along the way, so it is tested at
    // each pixel.
    if (x >= o.left && x < o.right && y >= o.top && y < o.bottom) vp->pixels[y * vp->rowStride + x] = colour;
  }
}

// The minor position runs a quarter pixel inside the line's side it grows
// towards; the coverage of each major row is split between the two pixels
// across it by the position's fraction.
void internal_aaLine(VIEWPORT* vp, int x1, int y1, int x2, int y2, uint16_t colour) {
  // A zero-length line draws nothing here, while internal_notAALine sets one pixel for it.
  if (x1 == x2 && y1 == y2) return;
  const tagRECT& o = vp->outRect;
  bool steep = std::abs(int64_t{y2} - y1) > std::abs(int64_t{x2} - x1);
  Walk w = MakeWalk(x1, y1, x2, y2, steep);
  w.minor0 += w.sMinor > 0 || w.dMinor == 0 ? 4 : 12;
  int64_t minorLimit = 16 * int64_t(std::min<int>(steep ? o.right : o.bottom, (steep ? vp->width : vp->height) - 1));
  int64_t end = w.major0 + w.dMajor;
  int64_t first = std::max<int64_t>(w.major0 >> 4, steep ? o.top : o.left);
  // The end is exclusive: a line ending at 32 sixteenths last touches pixel 1, not pixel 2.
  int64_t last = std::min<int64_t>((end - 1) >> 4, (steep ? o.bottom : o.right) - 1);
  int lo = steep ? o.left : o.top, hi = (steep ? o.right : o.bottom) - 1;
  unsigned comp = vp->alphaCompensation;
  for (int64_t r = first; r <= last; ++r) {
    // The sixteenths of this pixel the line covers along the major axis. From 8 to 40 the three
    // pixels get 8, 16 and 8, so the ends fade.
    int64_t rowEnd = std::min(16 * (r + 1), end), len = rowEnd - std::max(16 * r, w.major0);
    int64_t m = w.MinorAt(rowEnd);
    // Below 16 the second pixel, col - 1, would have a negative index.
    if (m < 16 || m >= minorLimit) continue;
    int64_t col = m >> 4, f = m - 16 * col;
    auto put = [&](int64_t c, int64_t share) {
      if (c < lo || c > hi) return;
      int64_t x = steep ? c : r, y = steep ? r : c;
      internal_alphaBlend(vp->pixels + y * vp->rowStride + x, colour, unsigned(((len * share) >> 4) + comp) * 16);
    };
    // The two shares add up to 16. A horizontal line at y = 10 has m = 164, so row 10 gets 4 and
    // row 9 gets 12.
    put(col, f);
    if (m != 16) put(col - 1, 16 - f);
  }
}

void NotAALine(VIEWPORT* vp, double x1, double y1, double x2, double y2, unsigned long colour) {
  if (IsValidViewport(vp)) internal_notAALine(vp, Pixel(x1), Pixel(y1), Pixel(x2), Pixel(y2), Device(vp, colour));
}
void NotAALine(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour) {
  if (IsValidViewport(vp)) internal_notAALine(vp, x1, y1, x2, y2, Device(vp, colour));
}
void AALine(VIEWPORT* vp, double x1, double y1, double x2, double y2, unsigned long colour) {
  if (IsValidViewport(vp))
    internal_aaLine(vp, Sixteenth(x1), Sixteenth(y1), Sixteenth(x2), Sixteenth(y2), Device(vp, colour));
}
void AALine(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour) {
  if (IsValidViewport(vp)) internal_aaLine(vp, 16 * x1, 16 * y1, 16 * x2, 16 * y2, Device(vp, colour));
}
void Line(VIEWPORT* vp, double x1, double y1, double x2, double y2, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  // The viewport's switch picks the variant, and the chosen function does its own conversion to
  // sixteenths or whole pixels.
  vp->antialias ? AALine(vp, x1, y1, x2, y2, colour) : NotAALine(vp, x1, y1, x2, y2, colour);
}
void Line(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  vp->antialias ? AALine(vp, x1, y1, x2, y2, colour) : NotAALine(vp, x1, y1, x2, y2, colour);
}
