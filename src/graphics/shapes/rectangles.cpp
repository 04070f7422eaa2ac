// Plain, outlined, transparent and XOR rectangles, and the lines.
#include "graphics/shapes/rectangles.h"

#include <algorithm>
#include <utility>

#include "graphics/shapes/gradients.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/shapes/shape_clip.h"

using vxshape::ClipBox;
using vxshape::ForColumn;
using vxshape::ForRun;

namespace {
uint16_t Device(VIEWPORT* vp, unsigned long colour) { return internal_argToDevice(vp, uint32_t(colour)); }

auto Put(uint16_t c) {
  return [c](uint16_t) { return c; };
}
auto Mix(VIEWPORT* vp, uint16_t c, int level) {
  return [vp, c, level](uint16_t p) { return internal_gradientBlend(vp, c, p, level); };
}

void SortPair(int& a, int& b) {
  if (a > b) std::swap(a, b);
}
}  // namespace

// Row y2 is left out here, unlike the rounded, transparent and gradient
// shapes: text backgrounds and dialog cells are sized by it.
void Rectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  SortPair(x1, x2);
  SortPair(y1, y2);
  if (x2 < 0 || x1 >= vp->width || y2 < 0 || y1 > vp->outRect.bottom) return;
  ClipBox c(vp);
  int xa = std::max(x1, c.l), xb = std::min(x2, c.r);
  int yEnd = std::min<int>(y2, vp->outRect.bottom);
  uint16_t dev = Device(vp, colour);
  for (int y = std::max(y1, c.t); y < yEnd; ++y) ForRun(vp, y, xa, xb, Put(dev));
}

void XORRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  SortPair(x1, x2);
  SortPair(y1, y2);
  if (x2 < 0 || x1 >= vp->width || y2 < 0 || y1 >= vp->height) return;
  ClipBox c(vp);
  uint16_t dev = Device(vp, colour);
  for (int y = std::max(y1, c.t), yb = std::min(y2, c.b); y <= yb; ++y)
    ForRun(vp, y, std::max(x1, c.l), std::min(x2, c.r), [dev](uint16_t p) { return uint16_t(p ^ dev); });
}

namespace {
// The outline: rows y1 and y2 over [rowFrom, rowTo], columns x1 and x2 over
// the clipped rows; each pixel changed once even for a one-wide shape.
template <class F>
void Outline(VIEWPORT* vp, int x1, int y1, int x2, int y2, int rowFrom, int rowTo, F f) {
  ClipBox c(vp);
  for (int y : {y1, y2}) {
    if (y >= c.t && y <= c.b) ForRun(vp, y, rowFrom, rowTo, f);
    if (y1 == y2) break;
  }
  for (int x : {x1, x2}) {
    if (x >= c.l && x <= c.r) ForColumn(vp, x, std::max(y1, c.t), std::min(y2, c.b), f);
    if (x1 == x2) break;
  }
}
}  // namespace

void HollowRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  ClipBox c(vp);
  Outline(vp, x1, y1, x2, y2, std::max(x1, c.l), std::min(x2, c.r), Put(Device(vp, colour)));
}

void AlphaRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour, unsigned short level) {
  if (!IsValidViewport(vp)) return;
  if (level > 255) {
    Rectangle(vp, x1, y1, x2, y2, colour);
    return;
  }
  ClipBox c(vp);
  auto mix = Mix(vp, Device(vp, colour), level);
  for (int y = std::max(y1, c.t), yb = std::min(y2, c.b); y <= yb; ++y)
    ForRun(vp, y, std::max(x1, c.l), std::min(x2, c.r), mix);
}

// The rows run between the columns, so the corners are blended once.
void HollowAlphaRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour,
                          unsigned short level) {
  if (!IsValidViewport(vp)) return;
  ClipBox c(vp);
  auto mix = Mix(vp, Device(vp, colour), std::min<int>(level, 256));
  int from = x1 < c.l ? c.l : x1 + 1, to = x2 > c.r ? c.r : x2 - 1;
  Outline(vp, x1, y1, x2, y2, from, to, mix);
}

void Rectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour) {
  Rectangle(vp, r.left, r.top, r.right, r.bottom, colour);
}
void XORRectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour) {
  XORRectangle(vp, r.left, r.top, r.right, r.bottom, colour);
}
void HollowRectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour) {
  HollowRectangle(vp, r.left, r.top, r.right, r.bottom, colour);
}
void AlphaRectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour, unsigned short level) {
  AlphaRectangle(vp, r.left, r.top, r.right, r.bottom, colour, level);
}
void HollowAlphaRectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour, unsigned short level) {
  HollowAlphaRectangle(vp, r.left, r.top, r.right, r.bottom, colour, level);
}

namespace {
// A run of a line along one axis, clamped to the viewport.
bool LineRun(int& a, int& b, int limit) {
  SortPair(a, b);
  if (b < 0 || a >= limit) return false;
  a = std::max(a, 0);
  b = std::min(b, limit - 1);
  return true;
}
}  // namespace

void HorizLine(VIEWPORT* vp, int x1, int x2, int y, unsigned long colour) {
  HorizAlphaLine(vp, x1, x2, y, colour, 256);
}

void VertLine(VIEWPORT* vp, int x, int y1, int y2, unsigned long colour) { VertAlphaLine(vp, x, y1, y2, colour, 256); }

// Blending at 256 is the colour itself, so one mix serves both forms.
void HorizAlphaLine(VIEWPORT* vp, int x1, int x2, int y, unsigned long colour, unsigned short level) {
  if (!IsValidViewport(vp) || y < 0 || y >= vp->height || !LineRun(x1, x2, vp->width)) return;
  ForRun(vp, y, x1, x2, Mix(vp, Device(vp, colour), std::min<int>(level, 256)));
}

void VertAlphaLine(VIEWPORT* vp, int x, int y1, int y2, unsigned long colour, unsigned short level) {
  if (!IsValidViewport(vp) || x < 0 || x >= vp->width || !LineRun(y1, y2, vp->height)) return;
  ForColumn(vp, x, y1, y2, Mix(vp, Device(vp, colour), std::min<int>(level, 256)));
}
