// The clip box of the axis-aligned shapes and the per-pixel writers they
// share. Graphics layer, internal to rectangles and gradients.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/viewport/viewport.h"

namespace vxshape {

// Inclusive on all four sides; a right or bottom edge of the output
// rectangle inside the viewport lets one more column or row through.
struct ClipBox {
  int l, t, r, b;
  explicit ClipBox(const VIEWPORT* vp)
      : l(vp->outRect.left),
        t(vp->outRect.top),
        r(std::min<int>(vp->outRect.right, vp->width - 1)),
        b(std::min<int>(vp->outRect.bottom, vp->height - 1)) {}
};

inline uint16_t* Row(VIEWPORT* vp, int y) { return vp->pixels + ptrdiff_t(y) * vp->rowStride; }

// Pixels x0..x1 of row y become f(pixel).
template <class F>
void ForRun(VIEWPORT* vp, int y, int x0, int x1, F f) {
  uint16_t* row = Row(vp, y);
  for (int x = x0; x <= x1; ++x) row[x] = f(row[x]);
}

// Pixels y0..y1 of column x become f(pixel).
template <class F>
void ForColumn(VIEWPORT* vp, int x, int y0, int y1, F f) {
  for (int y = y0; y <= y1; ++y) {
    uint16_t& p = Row(vp, y)[x];
    p = f(p);
  }
}

}  // namespace vxshape
