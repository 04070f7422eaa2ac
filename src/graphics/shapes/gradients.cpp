// Gradients: a colour (and a level) per row or per column, the rounded
// forms over the corner mask, and the dithered row gradient.
#include "graphics/shapes/gradients.h"

#include <algorithm>
#include <utility>

#include "foundation/memory/memory_manager.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/shapes/shape_clip.h"

using vxshape::ClipBox;

// Each channel is mixed in place under its mask, with no shift down to bit 0. At t = 256 the
// result is exactly a and at t = 0 exactly b, so a ramp ends on its pure colours.
uint16_t internal_gradientBlend(VIEWPORT* vp, uint16_t a, uint16_t b, int t) {
  auto channel = [a, b, t](uint32_t m) {
    // The shift leaves fraction bits below the channel, and v & m cuts them off before they can be
    // ORed into the neighbouring one. With mask 0x07E0, a full, b zero and t = 128, v is 0x03F0
    // and 0x03E0 is kept.
    uint32_t v = ((a & m) * uint32_t(t) + (b & m) * uint32_t(256 - t)) >> 8;
    return v > m ? m : v & m;
  };
  return uint16_t(channel(vp->redMask) | channel(vp->greenMask) | channel(vp->blueMask));
}

namespace {

// Callers convert once, before the pixel loop, so the blends work on device channels only.
uint16_t Device(VIEWPORT* vp, unsigned long colour) { return internal_argToDevice(vp, uint32_t(colour)); }

// ceil(256 (p - p1) / (p2 - p1)) for p >= p1, at most 256.
int Position(int p, int p1, int p2) {
  // p2 must be greater than p1, or this divides by zero; the callers return early on such shapes.
  // For p1 = 0 and p2 = 3 the positions are 0, 86, 171 and 256.
  int64_t span = int64_t{p2} - p1;
  return int(std::min<int64_t>((int64_t{p - p1} * 256 + span - 1) / span, 256));
}

// Needs p2 > p1 as Position does. From 64 to 192 over p = 0..4, p = 1 gives 64 + (128 + 3) / 4 =
// 96. The cap matters because the levels come in as unsigned short and may exceed 256.
int Level(int p, int p1, int p2, int a1, int a2) {
  int64_t span = int64_t{p2} - p1;
  return int(std::min<int64_t>(a1 + (int64_t{p - p1} * (a2 - a1) + span - 1) / span, 256));
}

// What a gradient draws at one pixel: the colour of its row or column and a
// weight (blending at 256 gives the colour itself).
struct Paint {
  uint16_t colour;
  int weight;
};

// Runs f(x, y) -> Paint over the clip box part of the shape.
template <class F>
void Cover(VIEWPORT* vp, int x1, int y1, int x2, int y2, F f) {
  ClipBox c(vp);
  for (int y = std::max(y1, c.t), yb = std::min(y2, c.b); y <= yb; ++y) {
    uint16_t* row = vxshape::Row(vp, y);
    for (int x = std::max(x1, c.l), xb = std::min(x2, c.r); x <= xb; ++x) {
      Paint p = f(x, y);
      // A full weight is written without reading the old pixel; a lower one mixes with what is
      // already there, so drawing twice changes the result.
      row[x] = p.weight >= 256 ? p.colour : internal_gradientBlend(vp, p.colour, row[x], p.weight);
    }
  }
}

// The corner coverage of (x, y) in a shape with radius r, or -1 outside
// the corners.
int CornerCover(const uint16_t* mask, int r, int x, int y, int x1, int y1, int x2, int y2) {
  if (!mask) return -1;
  // Distances count inwards from the nearer side, so one r x r mask serves all four corners. With
  // x1 = 10, x2 = 29 and r = 4, both x = 11 and x = 28 give column 1. In a shape narrower than 2r
  // the left side wins, and the index stays below r.
  int col = x < x1 + r ? x - x1 : x > x2 - r ? x2 - x : -1;
  int row = y < y1 + r ? y - y1 : y > y2 - r ? y2 - y : -1;
  // Both distances must be set: a pixel near one side only lies on a straight edge and gets no
  // corner weight.
  return col < 0 || row < 0 ? -1 : mask[row * r + col];
}

// True when fewer than two rows or two columns remain visible, since the ends are inclusive:
// columns 5 to 5 give 0. Reversed corners also count as too small, so sort first if they are to be
// drawn.
bool TooSmall(VIEWPORT* vp, int x1, int y1, int x2, int y2) {
  ClipBox c(vp);
  return std::min(y2, c.b) - std::max(y1, c.t) < 1 || std::min(x2, c.r) - std::max(x1, c.l) < 1;
}

// A rounded gradient; byRow picks the axis the colour runs along; levels
// a1, a2 apply when alpha is set (else corners take their coverage and
// the rest is written).
void RoundGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, uint16_t c1, uint16_t c2, bool byRow,
                   bool alpha, int a1, int a2) {
  // The mask belongs to this call and is released after Cover. With r <= 0 it stays null and the
  // corners are square; if it can't be built, nothing is drawn.
  uint16_t* mask = r > 0 ? internal_buildCornerMask(r, 0) : nullptr;
  if (r > 0 && !mask) return;
  Cover(vp, x1, y1, x2, y2, [&](int x, int y) {
    int p = byRow ? y : x, p1 = byRow ? y1 : x1, p2 = byRow ? y2 : x2;
    // c2 carries the position as its weight, so c1 sits at p1 and c2 at p2.
    uint16_t colour = internal_gradientBlend(vp, c2, c1, Position(p, p1, p2));
    int level = alpha ? Level(p, p1, p2, a1, a2) : 256;
    int cover = CornerCover(mask, r, x, y, x1, y1, x2, y2);
    // With levels, coverage scales the level: cover 128 at level 128 blends at 64.
    if (cover >= 0) return Paint{colour, alpha ? (cover * level) >> 8 : cover};
    return Paint{colour, level};
  });
  vx_free(mask);
}

}  // namespace

// Colour runs along x. Equal colours go to Rectangle, which sorts its corners and stops before row
// y2; the ramp includes row y2 and needs x1 < x2.
void VertGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long c1, unsigned long c2) {
  if (!IsValidViewport(vp)) return;
  if (c1 == c2) return Rectangle(vp, x1, y1, x2, y2, c1);
  if (x1 >= x2) return;
  uint16_t d1 = Device(vp, c1), d2 = Device(vp, c2);
  Cover(vp, x1, y1, x2, y2, [&](int x, int) { return Paint{internal_gradientBlend(vp, d2, d1, Position(x, x1, x2)), 256}; });
}

// Equal colours get no shortcut here, because the level still varies by row. A single-row shape
// draws nothing, which also keeps the span above zero.
void HorizAlphaGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long c1, unsigned long c2,
                        unsigned short a1, unsigned short a2) {
  if (!IsValidViewport(vp) || y1 >= y2) return;
  uint16_t d1 = Device(vp, c1), d2 = Device(vp, c2);
  Cover(vp, x1, y1, x2, y2, [&](int, int y) {
    return Paint{internal_gradientBlend(vp, d2, d1, Position(y, y1, y2)), Level(y, y1, y2, a1, a2)};
  });
}

void VertAlphaGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long c1, unsigned long c2,
                       unsigned short a1, unsigned short a2) {
  if (!IsValidViewport(vp) || x1 >= x2) return;
  uint16_t d1 = Device(vp, c1), d2 = Device(vp, c2);
  Cover(vp, x1, y1, x2, y2, [&](int x, int) {
    return Paint{internal_gradientBlend(vp, d2, d1, Position(x, x1, x2)), Level(x, x1, x2, a1, a2)};
  });
}

// Rows are not sorted: with different colours, y1 >= y2 draws nothing.
void RoundHorizGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long c1, unsigned long c2) {
  if (!IsValidViewport(vp)) return;
  if (c1 == c2) return RoundRectangle(vp, x1, y1, x2, y2, r, c1);
  if (y1 >= y2 || TooSmall(vp, x1, y1, x2, y2)) return;
  RoundGradient(vp, x1, y1, x2, y2, r, Device(vp, c1), Device(vp, c2), true, false, 0, 0);
}

void RoundVertGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long c1, unsigned long c2) {
  if (!IsValidViewport(vp)) return;
  if (c1 == c2) return RoundRectangle(vp, x1, y1, x2, y2, r, c1);
  if (x1 == x2) return;
  // Both pairs sorted; c1 stays at the smaller x whichever corner came first.
  if (x1 > x2) std::swap(x1, x2);
  // Sorting has to precede TooSmall and RoundGradient, which both take x2 and y2 as the far sides.
  if (y1 > y2) std::swap(y1, y2);
  if (TooSmall(vp, x1, y1, x2, y2)) return;
  RoundGradient(vp, x1, y1, x2, y2, r, Device(vp, c1), Device(vp, c2), false, false, 0, 0);
}

// Unlike the opaque rounded form there is no TooSmall test, so a shape with one visible row or
// column is still blended.
void RoundHorizAlphaGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long c1,
                             unsigned long c2, unsigned short a1, unsigned short a2) {
  if (!IsValidViewport(vp)) return;
  if (r <= 0) return HorizAlphaGradient(vp, x1, y1, x2, y2, c1, c2, a1, a2);
  if (y1 >= y2) return;
  RoundGradient(vp, x1, y1, x2, y2, r, Device(vp, c1), Device(vp, c2), true, true, a1, a2);
}

void RoundVertAlphaGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long c1,
                            unsigned long c2, unsigned short a1, unsigned short a2) {
  if (!IsValidViewport(vp)) return;
  if (r <= 0) return VertAlphaGradient(vp, x1, y1, x2, y2, c1, c2, a1, a2);
  if (x1 >= x2) return;
  RoundGradient(vp, x1, y1, x2, y2, r, Device(vp, c1), Device(vp, c2), false, true, a1, a2);
}

namespace {
// Offsets run from 0 to 7, below the step of 8 that DitherChannel rounds to, so they lift a value
// by one step at most.
const uint8_t kDither[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {2, 6, 1, 5}, {7, 4, 7, 3}};

// Mixes one 8-bit channel, then rounds down to a multiple of 8 after adding d. A mixed value of
// 100 becomes 96 for d up to 3 and 104 from 4 on. Where the sum would pass 255 the value is kept
// as it is, so nothing carries into the next channel.
uint32_t DitherChannel(uint32_t c1, uint32_t c2, int shift, int t, int d) {
  uint32_t v = ((((c2 >> shift) & 0xFF) * t + ((c1 >> shift) & 0xFF) * (256 - t)) >> 8);
  return (v + d <= 255 ? (v + d) & ~7u : v) << shift;
}
}  // namespace

// Positions count from the first visible row: a band cut by the viewport
// runs its whole colour range over the rows that show.
void HorizGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long c1, unsigned long c2) {
  if (!IsValidViewport(vp)) return;
  if (c1 == c2) return Rectangle(vp, x1, y1, x2, y2, c1);
  if (x1 > x2) std::swap(x1, x2);
  // The colours move with the rows, so c1 stays on the row the caller gave as y1.
  if (y1 > y2) std::swap(y1, y2), std::swap(c1, c2);
  // The fill colour marker is replaced here because the dither mixes 8-bit channels before any
  // device conversion.
  uint32_t k1 = c1 == VX_FILL_COLOUR ? vp->fillColor : uint32_t(c1);
  uint32_t k2 = c2 == VX_FILL_COLOUR ? vp->fillColor : uint32_t(c2);
  int xa = std::max(x1, 0), xb = std::min(x2, vp->width - 1);
  int ya = std::max(y1, 0), yb = std::min(y2, vp->height - 1);
  // One visible row draws nothing; past this point h is at least 1 and can divide.
  if (yb <= ya) return;
  int h = yb - ya;
  for (int y = ya; y <= yb; ++y) {
    int t = std::min((256 * (y - ya) + h - 1) / h, 256);
    uint16_t* row = vxshape::Row(vp, y);
    for (int x = xa; x <= xb; ++x) {
      // The pattern is tied to viewport coordinates, not to the shape, so adjoining bands continue
      // it.
      int d = kDither[x & 3][y & 3];
      uint32_t c = DitherChannel(k1, k2, 0, t, d) | DitherChannel(k1, k2, 8, t, d) | DitherChannel(k1, k2, 16, t, d);
      row[x] = internal_colorToDevice(vp, c);
    }
  }
}

// The right and bottom sides pass through unchanged, so a ramp treats them as its last column and
// row, not as one past the end.
void HorizGradient(VIEWPORT* vp, const tagRECT& rc, unsigned long c1, unsigned long c2) {
  HorizGradient(vp, rc.left, rc.top, rc.right, rc.bottom, c1, c2);
}
void VertGradient(VIEWPORT* vp, const tagRECT& rc, unsigned long c1, unsigned long c2) {
  VertGradient(vp, rc.left, rc.top, rc.right, rc.bottom, c1, c2);
}
void HorizAlphaGradient(VIEWPORT* vp, const tagRECT& rc, unsigned long c1, unsigned long c2, unsigned short a1,
                        unsigned short a2) {
  HorizAlphaGradient(vp, rc.left, rc.top, rc.right, rc.bottom, c1, c2, a1, a2);
}
void VertAlphaGradient(VIEWPORT* vp, const tagRECT& rc, unsigned long c1, unsigned long c2, unsigned short a1,
                       unsigned short a2) {
  VertAlphaGradient(vp, rc.left, rc.top, rc.right, rc.bottom, c1, c2, a1, a2);
}
void RoundHorizGradient(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long c1, unsigned long c2) {
  RoundHorizGradient(vp, rc.left, rc.top, rc.right, rc.bottom, r, c1, c2);
}
// A rectangle with its sides reversed still draws, as the called form sorts them.
void RoundVertGradient(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long c1, unsigned long c2) {
  RoundVertGradient(vp, rc.left, rc.top, rc.right, rc.bottom, r, c1, c2);
}
void RoundHorizAlphaGradient(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long c1, unsigned long c2,
                             unsigned short a1, unsigned short a2) {
  RoundHorizAlphaGradient(vp, rc.left, rc.top, rc.right, rc.bottom, r, c1, c2, a1, a2);
}
// a1 goes with the left side and a2 with the right, like the colours.
void RoundVertAlphaGradient(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long c1, unsigned long c2,
                            unsigned short a1, unsigned short a2) {
  RoundVertAlphaGradient(vp, rc.left, rc.top, rc.right, rc.bottom, r, c1, c2, a1, a2);
}
