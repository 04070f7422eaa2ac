// The fast fill of small y-monotone rings: the two chains from the topmost
// to the bottommost vertex are walked row by row with the general engine's
// crossings, so no crossing lists are needed and the pixels are the same.
#include <algorithm>

#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_edges.h"
#include "graphics/polygons/polygon_fill.h"

namespace {

// One contour, closed by a copy of its first point: the only shape whose
// chains are the whole polygon.
bool SingleClosedRing(const VIEWPORT* vp) {
  int last = vp->polyCount - 1;
  if (last < 1 || vp->polyFlags[0] != VX_POLY_START) return false;
  for (int i = 1; i <= last; ++i)
    if (vp->polyFlags[i] != VX_POLY_EDGE) return false;
  return vp->polyX[last] == vp->polyX[0] && vp->polyY[last] == vp->polyY[0];
}

// y never decreases from t to b going forward (step 1) or backward (n - 1).
bool ChainMonotone(const VIEWPORT* vp, int t, int b, int n, int step) {
  for (int i = t, guard = 0; i != b; ++guard) {
    int next = (i + step) % n;
    if (vp->polyY[next] < vp->polyY[i] || guard > n) return false;
    i = next;
  }
  return true;
}

// The edge of one chain that the current row crosses.
struct Chain {
  const VIEWPORT* vp;
  int at, step, n;
  int Next() const { return (at + step) % n; }
  void AdvanceTo(int64_t row) {
    while (vp->polyY[Next()] < row) at = Next();
  }
  int32_t X(int64_t row) const {
    int nx = Next();
    return vxfill::Edge{vp->polyX[at], vp->polyY[at], vp->polyX[nx], vp->polyY[nx]}.CrossingAt(row);
  }
};

}  // namespace

int internal_PolygonVertexNumber(VIEWPORT* vp, int check) {
  if (!IsValidViewport(vp) || vp->polyCount <= 0) return 0;
  int n = vp->polyCount - 1, t = 0, b = 0;
  const int32_t *x = vp->polyX, *y = vp->polyY;
  for (int i = 0; i < n; ++i) {
    if (y[i] < y[t] || (y[i] == y[t] && x[i] < x[t])) t = i;
    if (y[i] > y[b] || (y[i] == y[b] && x[i] < x[b])) b = i;
  }
  vp->topVertex = t;
  vp->bottomVertex = b;
  if (!check) return 1;
  // Several contours or an open one would be joined into one ring here.
  if (!SingleClosedRing(vp)) return 0;
  if (n < 4) return 1;
  return ChainMonotone(vp, t, b, n, 1) && ChainMonotone(vp, t, b, n, n - 1) ? 1 : 0;
}

void internal_NotAAFillPolygon_Fast(VIEWPORT* vp, uint16_t colour) {
  if (!IsValidViewport(vp)) return;
  int n = vp->polyCount - 1, t = vp->topVertex, b = vp->bottomVertex;
  bool ring = n >= 3 && t >= 0 && t < n && b >= 0 && b < n && SingleClosedRing(vp) &&
              ChainMonotone(vp, t, b, n, 1) && ChainMonotone(vp, t, b, n, n - 1);
  if (!ring) {
    vxfill::FillWholePixels(vp, colour, 0, 0);
    return;
  }
  const tagRECT& o = vp->outRect;
  if (o.left >= o.right || o.top >= o.bottom || vp->polyY[t] == vp->polyY[b]) return;
  int colLo = o.left, colHi = std::min<int>(o.right, vp->width) - 1;
  int64_t rowLo = std::max<int64_t>(int64_t{vp->polyY[t]} + 1, o.top);
  int64_t rowHi = std::min<int64_t>(vp->polyY[b], std::min<int>(o.bottom, vp->height) - 1);
  Chain a{vp, t, 1, n}, c{vp, t, n - 1, n};
  for (int64_t row = rowLo; row <= rowHi; ++row) {
    a.AdvanceTo(row);
    c.AdvanceTo(row);
    int32_t xa = a.X(row), xc = c.X(row);
    int x0 = std::max<int>(std::min(xa, xc), colLo), x1 = std::min<int>(std::max(xa, xc), colHi);
    if (x0 <= x1) vxfill::WriteSpan(vp, int(row), x0, x1, colour);
  }
}
