// VXDrawDashLine: the cyclic walk of a dash list along a polyline, carried
// across joints, and the drawing of each drawn piece flat or tilted.
#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "device/scene3d/house_records.h"
#include "graphics/lines/lines.h"
#include "graphics/pixel_format.h"
#include "graphics/polygon_builder.h"
#include "graphics/polygon_fill.h"
#include "graphics/viewport.h"
#include "mapview/draw/line_raster.h"
#include "projection/map_projection.h"

namespace {

struct DashPen {
  VxDevRecord* device;
  VIEWPORT* vp;
  const VxProjection::VxLean* lean;  // null in the flat view
  double width;

  void Piece(const DBL_POINT& a, const DBL_POINT& b) const {
    if (a.x == b.x && a.y == b.y) return;
    if (!lean) {
      device->WideLineAA(a.x, a.y, b.x, b.y);
      return;
    }
    const DBL_POINT piece[2] = {a, b};
    DBL_POINT side[4];
    if (VXshiftYline(2, piece, width, side) != 2 || VXshiftYline(2, piece, -width, side + 2) != 2) return;
    std::swap(side[2], side[3]);
    DBL_POINT screen[4];
    const int w = vp->width, h = vp->height;
    for (int i = 0; i < 4; ++i) {
      lean->PlaneToScreen(side[i].x, side[i].y, &screen[i]);
      const DBL_POINT& s = screen[i];
      if (!(s.x >= -100 && s.x <= w + 100 && s.y >= 20 && s.y <= h + 100)) return;
    }
    ResetPolygon(vp);
    AddToPolygon(vp, screen, 4);
    CloseContour(vp);
    FillPolygon(vp, VX_FILL_COLOUR, 0);
  }
};

DBL_POINT At(const DBL_POINT& p, const DBL_POINT& q, double len, double t) {
  const double k = t / len;
  return {p.x + (q.x - p.x) * k, p.y + (q.y - p.y) * k};
}

// The piece being walked: drawn or gap, its list index, and what is left of
// it (0: not yet started).
struct DashWalk {
  int count;
  const double* values;
  bool drawn = true;
  int index = 0;
  double remain = 0;

  // A value below zero (a wrapped number of a description) is a piece of
  // no length, so no piece ever reaches back behind its start.
  double Value() const { return std::max(0.0, values[index]); }
  void Advance() {
    index = (index + 1) % count;
    drawn = !drawn;
    remain = 0;
  }

  void Segment(const DashPen& pen, const DBL_POINT& p, const DBL_POINT& q, double len) {
    if (len <= remain) {  // a repeated point ends a fresh piece unused
      if (drawn) pen.Piece(p, q);
      remain -= len;
      if (remain == 0) Advance();
      return;
    }
    if (len < 0.3) return;
    double start = 0, end = remain > 0 ? remain : Value();
    for (int pieces = 0;; ++pieces) {
      if (end >= len) {
        if (drawn) pen.Piece(At(p, q, len, start), q);
        const double left = end - len;
        if (left > 1.0)
          remain = left;
        else
          Advance();
        return;
      }
      if (drawn) pen.Piece(At(p, q, len, start), At(p, q, len, end));
      if (pieces + 1 >= 10001) {  // the rest of the segment is abandoned
        Advance();
        return;
      }
      Advance();
      start = end;
      end = start + Value();
    }
  }
};

}  // namespace

void VXDrawDashLine(VX_VIEW_OBJ_SET* set, int n, const DBL_POINT* points, int dashCount, double* dashes,
                    double width) {
  if (!set || !set->device || !points || !dashes || dashCount <= 0 || n < 2) return;
  VIEWPORT* vp = set->device->GetViewport();
  if (!IsValidViewport(vp)) return;
  const VxProjection::VxLean* lean = set->projection ? set->projection->GetLean() : nullptr;
  if (lean && !lean->m_tilted) lean = nullptr;
  const DashPen pen{set->device, vp, lean, width};
  if (!lean) SetLineWidth(vp, width);
  const double w = vp->width, h = vp->height;
  auto clamp = [](double v, double hi) { return v > -1000.0 ? std::min(v, hi + 1000) : -1000.0; };  // NaN too
  auto inside = [&](const DBL_POINT& p) { return DBL_POINT{clamp(p.x, w), clamp(p.y, h)}; };
  DashWalk walk{dashCount, dashes};
  DBL_POINT from = inside(points[0]);
  for (int i = 1; i < n; ++i) {
    const DBL_POINT to = inside(points[i]);
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    if (len > 1000000) return;
    walk.Segment(pen, from, to, len);
    from = to;
  }
}
