// Screen-ring functions of the software 3-D layers; see screen_polygon.h.
#include "device/scene3d/screen_polygon.h"

#include <cstdlib>
#include <utility>

#include "graphics/viewport/pixel_format.h"

namespace {

bool Higher(const tagPOINT& a, const tagPOINT& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }
bool Lower(const tagPOINT& a, const tagPOINT& b) { return a.y > b.y || (a.y == b.y && a.x < b.x); }

// Walks from `from` by `step` (1 or n - 1) to `to`; false as soon as y
// decreases.
bool ChainNeverRises(const tagPOINT* p, unsigned n, unsigned from, unsigned to, unsigned step) {
  // A step of n - 1 goes backwards without the unsigned index passing below 0: with n = 4, 0 leads
  // to 3. Level edges pass.
  for (unsigned i = from, guard = 0; i != to && guard < n; ++guard) {
    unsigned next = (i + step) % n;
    if (p[next].y < p[i].y) return false;
    i = next;
  }
  return true;
}

// The nearest point from m by `step` that differs from it; n when none.
unsigned DistinctNeighbour(const tagPOINT* p, unsigned n, unsigned m, unsigned step) {
  // Repeats of point m are skipped because a zero-length side would give IsContourReversed no
  // direction to measure the turn by.
  for (unsigned i = (m + step) % n; i != m; i = (i + step) % n)
    if (p[i].x != p[m].x || p[i].y != p[m].y) return i;
  return n;
}

void ScanEdges(const tagPOINT* p, unsigned n, const int* rows, int* crossings, int top, int bottom, int shift) {
  for (unsigned i = 0; i < n; ++i) {
    tagPOINT a = p[i], b = p[(i + 1) % n];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    int64_t first = int64_t{a.y} + shift, end = int64_t{b.y} + shift;
    int64_t start = first < top ? top : first, stop = end > bottom ? bottom : end;
    if (start >= stop) continue;
    // Rows above top are skipped in one go; k counts from the edge's own upper end, so x still
    // starts on the edge.
    int64_t k = start - a.y;
    int64_t x = a.x + dx * k / dy, err = std::llabs(dx * k % dy);
    int64_t adx = std::llabs(dx), sign = dx < 0 ? -1 : 1;
    // x moves q whole pixels a row, and one more when the doubled error exceeds dy: from (0, 0) to
    // (5, 3) with shift 0, q = 1 and r = 2 give x = 0, 2, 3.
    int64_t q = adx > dy ? adx / dy : 0, r = adx > dy ? adx % dy : adx;
    for (int64_t y = start; y < stop; ++y) {
      int* run = crossings + rows[y];
      // run[0] counts the entries behind it, so it must be zero before the first contour is
      // scanned.
      run[++run[0]] = int(x);
      x += sign * q;
      err += 2 * r;
      if (err > dy) {
        x += sign;
        err -= 2 * dy;
      }
    }
  }
}

}  // namespace

void MinMaxYVetrexNumber(const tagPOINT* points, unsigned n, unsigned* top, unsigned* bottom) {
  unsigned t = 0, b = 0;
  if (points && n >= 2)
    for (unsigned i = 1; i < n; ++i) {
      if (Higher(points[i], points[t])) t = i;
      if (Lower(points[i], points[b])) b = i;
    }
  if (top) *top = t;
  if (bottom) *bottom = b;
}

// Only y is tested, so a ring dented sideways passes: (0,0), (10,0), (4,5), (10,10), (0,10) gives
// 1. WalkMonotoneRing needs no more than two chains that never go up.
int IsConvexPolygon(const tagPOINT* points, unsigned n, unsigned* top, unsigned* bottom) {
  if (!points) return 0;
  unsigned t = 0, b = 0;
  MinMaxYVetrexNumber(points, n, &t, &b);
  if (top) *top = t;
  if (bottom) *bottom = b;
  if (n < 4) return 1;
  return ChainNeverRises(points, n, t, b, 1) && ChainNeverRises(points, n, t, b, n - 1) ? 1 : 0;
}

void GetContourBoundary(const tagPOINT* points, unsigned n, tagPOINT* minCorner, tagPOINT* maxCorner,
                        unsigned* top, unsigned* bottom) {
  tagPOINT lo = points[0], hi = points[0];
  unsigned t = 0, b = 0;
  for (unsigned i = 1; n >= 2 && i < n; ++i) {
    const tagPOINT& p = points[i];
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (Higher(p, points[t])) t = i;
    // Unlike in MinMaxYVetrexNumber, a tie for the bottom keeps the earlier point, whatever its x.
    if (p.y > points[b].y) b = i;
  }
  if (minCorner) *minCorner = lo;
  if (maxCorner) *maxCorner = hi;
  if (top) *top = t;
  if (bottom) *bottom = b;
}

int IsContourReversed(const tagPOINT* points, unsigned n) {
  if (!points || n < 3) return 0;
  unsigned m = 0;
  GetContourBoundary(points, n, nullptr, nullptr, &m, nullptr);
  unsigned prev = DistinctNeighbour(points, n, m, n - 1), next = DistinctNeighbour(points, n, m, 1);
  if (prev == n || next == n) return 0;
  // The turn at the topmost point gives the direction of the whole ring as long as it does not
  // cross itself: (0,0), (10,0), (10,10), (0,10) compares 100 with 0 and returns 1.
  const tagPOINT &o = points[m], &a = points[next], &c = points[prev];
  // Wrapped to 32 bits like the stored coordinates' own products.
  int32_t lhs = int32_t(uint32_t(int64_t{a.x - o.x} * (c.y - o.y)));
  int32_t rhs = int32_t(uint32_t(int64_t{a.y - o.y} * (c.x - o.x)));
  return lhs > rhs ? 1 : 0;
}

void FillIdxScanLineBuff(const tagPOINT* points, unsigned n, int* rows, int top, int bottom) {
  for (unsigned i = 0; i < n; ++i) {
    int y0 = points[i].y, y1 = points[(i + 1) % n].y;
    if (y0 > y1) std::swap(y0, y1);
    if (y0 < top) y0 = top;
    if (y1 > bottom) y1 = bottom;
    // Both end rows and level edges count, so each run has room for what ScanEdges appends with
    // either shift.
    for (int y = y0; y <= y1; ++y) ++rows[y];
  }
}

int GetMaxScanLineBuff(int* rows, int first, int count) {
  int total = 0;
  for (int y = first; y < first + count; ++y) {
    int c = rows[y];
    if (c == 0) continue;
    // The extra entry is the run's counter: counts 2, 0, 4 become offsets 0, 0, 3 with total 8.
    rows[y] = total;
    total += c + 1;
  }
  return total;
}

void GetScanLines(const tagPOINT* points, unsigned n, const int* rows, int* crossings, int top, int bottom) {
  ScanEdges(points, n, rows, crossings, top, bottom, 0);
}

void internal_GetScanLinesBelowTop(const tagPOINT* points, unsigned n, const int* rows, int* crossings,
                                   int top, int bottom) {
  ScanEdges(points, n, rows, crossings, top, bottom, 1);
}

void sortInt(int* values, int first, int last) {
  while (first < last) {
    int pivot = values[first + (last - first) / 2];
    int i = first, j = last;
    while (i <= j) {
      while (values[i] < pivot) ++i;
      while (values[j] > pivot) --j;
      // Values equal to the pivot are swapped too, so i and j move on and a run of equal numbers
      // cannot loop forever.
      if (i <= j) std::swap(values[i++], values[j--]);
    }
    sortInt(values, first, j);
    first = i;
  }
}

// The mask makes overlapping spans blend a pixel once; x = 13 is bit 5 of byte 1. The caller must
// have clipped x1 and x2 to the row.
void DrawScanLine(uint16_t* pixels, uint8_t* mask, int x1, int x2, uint16_t colour, unsigned alpha) {
  for (int x = x1; x <= x2; ++x) {
    uint8_t bit = uint8_t(1u << (x & 7));
    if (mask[x >> 3] & bit) continue;
    internal_alphaBlend(pixels + x, colour, alpha);
    mask[x >> 3] |= bit;
  }
}
