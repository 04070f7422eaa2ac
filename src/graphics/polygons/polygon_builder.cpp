// The polygon builder and the crossing-list growth.
#include "graphics/polygons/polygon_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "graphics/viewport/viewport.h"

namespace {

// Turns caller points into quarter-pixel contours held in the viewport's parallel x, y and flag
// arrays, which the fill later walks as edges. Pixel coordinates pass through QuarterOf, then
// Reserve finds room, then Store appends; Reserve must succeed first because Store checks nothing.
// A start point also records where its contour began, and CloseContour uses that record to finish
// or drop the contour. The limit keeps clamped values inside 32 bits.
constexpr int64_t kCoordLimit = 2000000000;
// 9 bytes per point must stay a valid allocation request.
constexpr int32_t kMaxPoints = 0x0FFFFFFF / 9;

int32_t Clamp(int64_t v) { return static_cast<int32_t>(std::clamp(v, -kCoordLimit, kCoordLimit)); }

int32_t QuarterOf(double v) {
  if (std::isnan(v)) return 0;
  // Adding a half before truncating rounds positive values to the nearest quarter: 1.3 gives 5.7,
  // stored as 5.
  double q = std::trunc(4.0 * v + 0.5);
  // The range is tested while still a double, since converting an out-of-range double to an
  // integer is undefined.
  return Clamp(q >= kCoordLimit ? kCoordLimit : q <= -kCoordLimit ? -kCoordLimit : static_cast<int64_t>(q));
}

// Clamping before the multiplication prevents 64-bit overflow; the outer clamp then limits the
// product, so 600000000 pixels become 2000000000 quarters.
int32_t QuarterOf(int64_t v) { return Clamp(4 * std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit)); }
int32_t QuarterOf(int32_t v) { return QuarterOf(int64_t{v}); }

// Room for `needed` points in one block; false (capacity 0, points kept)
// when the block cannot be had.
bool Reserve(VIEWPORT* vp, int64_t needed) {
  if (needed <= vp->polyCapacity) return true;
  int64_t cap = vp->polyCapacity ? vp->polyCapacity : 32;
  while (cap < needed) cap *= 2;
  // Doubling can overshoot the limit even when the needed count fits.
  cap = std::min<int64_t>(cap, kMaxPoints);
  void* block = needed > kMaxPoints ? nullptr : vx_malloc(size_t(cap) * 9);
  if (!block) {
    // Zero capacity sends the next request for room back to the allocator instead of writing into
    // the old block.
    vp->polyCapacity = 0;
    return false;
  }
  // The four-byte arrays come first so they stay aligned, with the flag bytes last: for 32 points,
  // y starts at byte 128 and flags at 256.
  auto* x = static_cast<int32_t*>(block);
  auto* y = x + cap;
  auto* f = reinterpret_cast<uint8_t*>(y + cap);
  size_t used = size_t(vp->polyCount);
  if (used) {
    std::memcpy(x, vp->polyX, used * 4);
    std::memcpy(y, vp->polyY, used * 4);
    std::memcpy(f, vp->polyFlags, used);
  }
  // The old arrays lie inside this block, so it is released only after copying.
  vx_free(vp->polyBlock);
  vp->polyBlock = block;
  vp->polyX = x;
  vp->polyY = y;
  vp->polyFlags = f;
  vp->polyCapacity = static_cast<int32_t>(cap);
  return true;
}

void Store(VIEWPORT* vp, int32_t x, int32_t y, unsigned char flag) {
  int i = vp->polyCount++;
  vp->polyX[i] = x;
  vp->polyY[i] = y;
  vp->polyFlags[i] = flag;
  if (flag == VX_POLY_START) {
    vp->contourStartX = x;
    vp->contourStartY = y;
    vp->contourStartIndex = i;
  }
}

bool SameAsLast(const VIEWPORT* vp, int32_t x, int32_t y) {
  int i = vp->polyCount - 1;
  return i >= 0 && vp->polyX[i] == x && vp->polyY[i] == y;
}

template <class Point>
void AddContour(VIEWPORT* vp, const Point* pts, int n) {
  // Room for all n points is reserved up front, so a failed allocation adds none of the contour.
  if (!IsValidViewport(vp) || !pts || n <= 0 || !Reserve(vp, int64_t{vp->polyCount} + n)) return;
  for (int i = 0; i < n; ++i) {
    int32_t x = QuarterOf(pts[i].x), y = QuarterOf(pts[i].y);
    if (i == 0)
      Store(vp, x, y, VX_POLY_START);
    else if (!SameAsLast(vp, x, y))
      Store(vp, x, y, VX_POLY_EDGE);
  }
}

void AddPoint(VIEWPORT* vp, int32_t x, int32_t y, unsigned char flag) {
  if (!IsValidViewport(vp)) return;
  // A repeated point is dropped only if its flag matches too, so a new contour may start where the
  // last one ended.
  if (SameAsLast(vp, x, y) && vp->polyFlags[vp->polyCount - 1] == flag) return;
  if (Reserve(vp, int64_t{vp->polyCount} + 1)) Store(vp, x, y, flag);
}

void MarkClosed(VIEWPORT* vp) {
  // This value lies beyond the clamp limit, so no clamped coordinate equals it.
  vp->contourStartX = 0x7FFFFFFF;
  vp->contourStartY = 0x7FFFFFFF;
  vp->contourStartIndex = -1;
}

}  // namespace

void ResetPolygon(VIEWPORT* vp) {
  if (IsValidViewport(vp)) vp->polyCount = 0;
}

void AddToPolygon(VIEWPORT* vp, const DBL_POINT* pts, int n) { AddContour(vp, pts, n); }
void AddToPolygon(VIEWPORT* vp, const tagPOINT* pts, int n) { AddContour(vp, pts, n); }

void AddToPolygon(VIEWPORT* vp, double x, double y, unsigned char flag) {
  AddPoint(vp, QuarterOf(x), QuarterOf(y), flag);
}
void AddToPolygon(VIEWPORT* vp, int x, int y, unsigned char flag) {
  AddPoint(vp, QuarterOf(int64_t{x}), QuarterOf(int64_t{y}), flag);
}
void AddToPolygonLL(VIEWPORT* vp, long x, long y, unsigned char flag) {
  AddPoint(vp, QuarterOf(int64_t{x}), QuarterOf(int64_t{y}), flag);
}

void CloseContour(VIEWPORT* vp) {
  if (!IsValidViewport(vp)) return;
  int start = vp->contourStartIndex;
  if (start >= 0 && start < vp->polyCount) {
    int last = vp->polyCount - 1;
    // Fewer than three points enclose no area, so the contour is removed: with start 5 and count
    // 7, the count returns to 5.
    if (last - start < 2) {
      vp->polyCount = start;
    } else if (vp->polyX[last] != vp->contourStartX || vp->polyY[last] != vp->contourStartY) {
      if (Reserve(vp, int64_t{vp->polyCount} + 1)) Store(vp, vp->contourStartX, vp->contourStartY, VX_POLY_EDGE);
    }
  }
  MarkClosed(vp);
}

void ClosePolygon(VIEWPORT* vp) {
  if (!IsValidViewport(vp) || vp->polyCount <= 0 || !Reserve(vp, int64_t{vp->polyCount} + 1)) return;
  // Closes to the first point of the whole buffer, not of the latest contour.
  Store(vp, vp->polyX[0], vp->polyY[0], VX_POLY_EDGE);
}

void ShiftPolygon(VIEWPORT* vp, int dx, int dy) {
  if (!IsValidViewport(vp)) return;
  for (int i = 0; i < vp->polyCount; ++i) {
    vp->polyX[i] = Clamp(int64_t{vp->polyX[i]} + 4 * int64_t{dx});
    vp->polyY[i] = Clamp(int64_t{vp->polyY[i]} + 4 * int64_t{dy});
  }
}

// The bounds start from the first point, so points of any distance count.
int GetPolygonBoundary(VIEWPORT* vp, double* left, double* top, double* right, double* bottom) {
  if (!IsValidViewport(vp) || vp->polyCount <= 0 || !left || !top || !right || !bottom) return 0;
  auto [x0, x1] = std::minmax_element(vp->polyX, vp->polyX + vp->polyCount);
  auto [y0, y1] = std::minmax_element(vp->polyY, vp->polyY + vp->polyCount);
  *left = *x0 * 0.25;
  *top = *y0 * 0.25;
  *right = *x1 * 0.25;
  *bottom = *y1 * 0.25;
  return 1;
}

int internal_reservePolygon(VIEWPORT* vp, int64_t n) { return IsValidViewport(vp) && Reserve(vp, n) ? 1 : 0; }

int internal_addQuarterPoint(VIEWPORT* vp, int32_t x, int32_t y, unsigned char flag) {
  if (!Reserve(vp, int64_t{vp->polyCount} + 1)) return 0;
  Store(vp, x, y, flag);
  return 1;
}

// Counts are 16-bit: 32736 is the largest multiple of 32 they hold.
int internal_growScanline(SCANLINE* line, int n) {
  if (n > line->capacity) {
    // Rounds up to a multiple of 32, so 33 crossings get room for 64.
    int cap = (n + 31) & ~31;
    void* grown = cap > 32736 ? nullptr : jMemRealloc(line->x, size_t(cap) * 4);
    if (!grown) {
      line->count = 0;
      line->capacity = 0;
      return 0;
    }
    line->x = static_cast<int32_t*>(grown);
    line->capacity = static_cast<int16_t>(cap);
  }
  // The count already includes the new slot, so the caller writes its crossing at count - 1.
  line->count = static_cast<int16_t>(n);
  return 1;
}
