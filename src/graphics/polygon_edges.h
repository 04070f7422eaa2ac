// Where an edge of the polygon crosses a scanline, and how spans reach the
// pixels: shared by the general and the fast fill so both give the same
// pixels. Graphics layer, internal to the polygon fill.
#pragma once

#include <cstdint>

#include "graphics/pixel_format.h"
#include "graphics/viewport.h"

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
};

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
