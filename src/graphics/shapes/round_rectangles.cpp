// Rounded rectangles and the corner coverage mask they and the rounded
// gradients read.
#include <algorithm>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "graphics/shapes/gradients.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/shapes/shape_clip.h"

using vxshape::ClipBox;
using vxshape::ForColumn;
using vxshape::ForRun;

namespace {
// A corner mask side of 4r bits must stay a sane allocation.
constexpr int kMaxRadius = 4096;

void SetBits(uint8_t* bits, int side, int row, int from, int set) {
  if (row < 0 || row >= side) return;  // the walk's last step may leave the square
  uint8_t* line = bits + ptrdiff_t(row) * ((side + 7) / 8);
  for (int c = std::max(from, 0); c < side; ++c) {
    uint8_t bit = uint8_t(1u << (c & 7));
    line[c >> 3] = uint8_t(set ? line[c >> 3] | bit : line[c >> 3] & ~bit);
  }
}
}  // namespace

void internal_setCornerMask(uint8_t* bits, int side, int q, int set) {
  if (q <= 0) return;
  int x = 0, y = q, d = 1 - q;
  for (;;) {
    if (d >= 0) {
      --y;
      d -= 2 * y;
    }
    ++x;
    SetBits(bits, side, side - y, side - x, set);
    SetBits(bits, side, side - x, side - y, set);
    if (y <= x) return;
    d += 2 * x + 1;
  }
}

// Entries are 16 per set bit of their 4 x 4 block, so a full block is 256
// and a block missing one bit 240 (the tables of radii 2 and 3 hold both).
uint16_t* internal_buildCornerMask(int r, int thickness) {
  if (r < 1 || r > kMaxRadius) return nullptr;
  int w = 4 * r, rowBytes = (w + 7) / 8;
  auto* bits = static_cast<uint8_t*>(jMemCalloc(size_t(w) * rowBytes + 8, 1));
  auto* table = static_cast<uint16_t*>(jMemCalloc(size_t(r) * r, sizeof(uint16_t)));
  if (bits && table) {
    internal_setCornerMask(bits, w, w, 1);
    if (thickness > 0) internal_setCornerMask(bits, w, w + 1 - 4 * thickness, 0);
    for (int row = 0; row < w; ++row)
      for (int c = 0; c < w; ++c)
        if (bits[row * rowBytes + (c >> 3)] & (1u << (c & 7))) table[(row / 4) * r + c / 4] += 16;
  } else {
    vx_free(table);
    table = nullptr;
  }
  vx_free(bits);
  return table;
}

namespace {

// The four corners: n rows from each horizontal edge, n columns from each
// vertical one, each pixel blended with its mask entry through weight().
// A pixel takes the entry of its nearest edges and is blended once, also
// where a low or narrow shape makes the corners meet, and the clip box's
// own edge column belongs to a clipped corner.
template <class Weight>
void Corners(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, int n, const uint16_t* mask, uint16_t dev,
             Weight weight) {
  ClipBox c(vp);
  auto row = [&](int y, int i) {
    if (y < c.t || y > c.b) return;
    uint16_t* px = vxshape::Row(vp, y);
    auto blend = [&](int x, int j) {
      int cover = mask[i * r + j];
      if (cover > 0) px[x] = internal_gradientBlend(vp, dev, px[x], weight(cover));
    };
    for (int x = std::max(x1, c.l); x - x1 < n && x - x1 <= x2 - x && x <= c.r; ++x) blend(x, x - x1);
    for (int x = std::min(x2, c.r); x2 - x < n && x2 - x < x - x1 && x >= c.l; --x) blend(x, x2 - x);
  };
  for (int i = 0; i < n && y1 + i <= y2 - i; ++i) {
    row(y1 + i, i);
    if (y2 - i != y1 + i) row(y2 - i, i);
  }
}

// The filled body: corner rows are shortened by n on both sides.
template <class F>
void Body(VIEWPORT* vp, int x1, int y1, int x2, int y2, int n, F f) {
  ClipBox c(vp);
  for (int y = std::max(y1, c.t), yb = std::min(y2, c.b); y <= yb; ++y) {
    bool corner = y < y1 + n || y > y2 - n;
    ForRun(vp, y, std::max(corner ? x1 + n : x1, c.l), std::min(corner ? x2 - n : x2, c.r), f);
  }
}

bool OutsideClip(VIEWPORT* vp, int x1, int y1, int x2, int y2) {
  ClipBox c(vp);
  return x2 < c.l || x1 > c.r || y2 < c.t || y1 > c.b;
}

// Filled (thickness 0) or outlined (1) rounded shape at a level; a mask that
// cannot be had leaves the shape undrawn.
void Rounded(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour, int level, int thickness) {
  uint16_t* mask = internal_buildCornerMask(r, thickness);
  if (!mask) return;
  uint16_t dev = internal_argToDevice(vp, uint32_t(colour));
  int n = std::min(y2 - y1 + 1, r);
  bool opaque = level >= 256;
  auto weight = [opaque, level](int cover) { return opaque ? cover : (cover * level) >> 8; };
  auto fill = [vp, dev, opaque, level](uint16_t p) { return opaque ? dev : internal_gradientBlend(vp, dev, p, level); };
  if (thickness > 0) {
    ClipBox c(vp);
    for (int y : {y1, y2})
      if (y >= c.t && y <= c.b) ForRun(vp, y, std::max(x1 + r, c.l), std::min(x2 - r, c.r), fill);
    for (int x : {x1, x2})
      if (x >= c.l && x <= c.r) ForColumn(vp, x, std::max(y1 + r, c.t), std::min(y2 - r, c.b), fill);
    Corners(vp, x1, y1, x2, y2, r, n, mask, dev, weight);
  } else {
    Corners(vp, x1, y1, x2, y2, r, n, mask, dev, weight);
    Body(vp, x1, y1, x2, y2, n, fill);
  }
  vx_free(mask);
}

}  // namespace

void RoundRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  if (r < 1) {
    Rectangle(vp, x1, y1, x2, y2, colour);
    return;
  }
  Rounded(vp, x1, y1, x2, y2, r, colour, 256, 0);
}

// Levels above 256 count as opaque, as in the other transparent shapes.
void AlphaRoundRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour,
                         unsigned short level) {
  if (!IsValidViewport(vp)) return;
  if (r < 1) {
    AlphaRectangle(vp, x1, y1, x2, y2, colour, level);
    return;
  }
  if (OutsideClip(vp, x1, y1, x2, y2)) return;
  Rounded(vp, x1, y1, x2, y2, r, colour, std::min<int>(level, 256), 0);
}

void HollowRoundRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  if (r < 1) {
    HollowRectangle(vp, x1, y1, x2, y2, colour);
    return;
  }
  Rounded(vp, x1, y1, x2, y2, r, colour, 256, 1);
}

void HollowAlphaRoundRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour,
                               unsigned short level) {
  if (!IsValidViewport(vp)) return;
  if (r < 1) {
    HollowAlphaRectangle(vp, x1, y1, x2, y2, colour, level);
    return;
  }
  Rounded(vp, x1, y1, x2, y2, r, colour, std::min<int>(level, 256), 1);
}

void RoundRectangle(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long colour) {
  RoundRectangle(vp, rc.left, rc.top, rc.right, rc.bottom, r, colour);
}
void AlphaRoundRectangle(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long colour, unsigned short level) {
  AlphaRoundRectangle(vp, rc.left, rc.top, rc.right, rc.bottom, r, colour, level);
}
void HollowRoundRectangle(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long colour) {
  HollowRoundRectangle(vp, rc.left, rc.top, rc.right, rc.bottom, r, colour);
}
void HollowAlphaRoundRectangle(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long colour,
                               unsigned short level) {
  HollowAlphaRoundRectangle(vp, rc.left, rc.top, rc.right, rc.bottom, r, colour, level);
}
