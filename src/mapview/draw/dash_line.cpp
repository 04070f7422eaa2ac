// VXDrawDashLine: the cyclic walk of a dash list along a polyline, carried
// across joints, and the drawing of each drawn piece flat or tilted.
#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "device/scene3d/house_records.h"
#include "foundation/memory/memory_manager.h"
#include "graphics/lines/lines.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/viewport/viewport.h"
#include "mapview/draw/dash_walk.h"
#include "mapview/draw/line_raster.h"
#include "projection/map_projection.h"

namespace {

struct DashPen {
  VxDevRecord* device;
  VIEWPORT* vp;
  const VxProjection::VxLean* lean;  // null in the flat view
  double width;

  void Piece(const DBL_POINT& a, const DBL_POINT& b) const {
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

}  // namespace

void VXDrawDashLine(VX_VIEW_OBJ_SET* set, int n, const DBL_POINT* points, int dashCount, double* dashes,
                    double width) {
  if (!set || !set->device || !points || !dashes || dashCount <= 0 || n < 2) return;
  VIEWPORT* vp = set->device->GetViewport();
  if (!IsValidViewport(vp)) return;
  const VxProjection::VxLean* lean = set->projection ? set->projection->GetLean() : nullptr;
  if (lean && !lean->m_tilted) lean = nullptr;
  const DashPen pen{set->device, vp, lean, width};
  // The 2-D library draws lines up to 200 pixels wide and keeps its old
  // width when asked for more; a wider piece is drawn at the largest.
  if (!lean) SetLineWidth(vp, std::min(width, 200.0));
  const double w = vp->width, h = vp->height;
  auto clamp = [](double v, double hi) { return v > -1000.0 ? std::min(v, hi + 1000) : -1000.0; };  // NaN too
  auto inside = [&](const DBL_POINT& p) { return DBL_POINT{clamp(p.x, w), clamp(p.y, h)}; };
  auto* clamped = static_cast<DBL_POINT*>(vx_malloc(sizeof(DBL_POINT) * size_t(n)));
  if (!clamped) return;
  for (int i = 0; i < n; ++i) clamped[i] = inside(points[i]);
  VxDashWalk(n, clamped, dashCount, dashes, [&](const DBL_POINT& a, const DBL_POINT& b) { pen.Piece(a, b); });
  vx_free(clamped);
}
