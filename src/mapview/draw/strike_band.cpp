// VXDrawStrike2Persp: one strike band on the tilted plane, an octagon with
// chamfered ends, halved while it reaches too far beyond the screen.
#include <cmath>

#include "device/record/dev_record.h"
#include "device/scene3d/house_records.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/viewport/viewport.h"
#include "mapview/draw/line_raster.h"
#include "projection/map_projection.h"

namespace {

DBL_POINT Mid(const DBL_POINT& a, const DBL_POINT& b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

}  // namespace

void VXDrawStrike2Persp(VX_VIEW_OBJ_SET& set, double x0, double y0, double x1, double y1, double h, int depth) {
  if (!set.device || !set.projection) return;
  VIEWPORT* vp = set.device->GetViewport();
  if (!IsValidViewport(vp)) return;
  const double len = std::hypot(x1 - x0, y1 - y0);
  if (!(len >= 0.05)) return;
  const double ux = (x1 - x0) / len * h, uy = (y1 - y0) / len * h;  // h along the segment
  const VxProjection::VxLean* lean = set.projection->GetLean();
  DBL_POINT s, e;
  lean->PlaneToScreen(x0 - ux, y0 - uy, &s);
  lean->PlaneToScreen(x1 + ux, y1 + uy, &e);
  const double w = vp->width, ht = vp->height;
  if ((s.x < 0 && e.x < 0) || (s.x > w && e.x > w) || (s.y > ht && e.y > ht)) return;
  // Corners: each end moved by h across the segment to either side.
  DBL_POINT c[4];
  lean->PlaneToScreen(x0 - uy, y0 + ux, &c[0]);
  lean->PlaneToScreen(x0 + uy, y0 - ux, &c[1]);
  lean->PlaneToScreen(x1 + uy, y1 - ux, &c[2]);
  lean->PlaneToScreen(x1 - uy, y1 + ux, &c[3]);
  bool fits = true;
  for (const DBL_POINT& p : c) fits = fits && p.x >= -500 && p.x <= w + 500 && p.y >= -500 && p.y <= ht + 500;
  if (fits) {
    const DBL_POINT octagon[8] = {c[0], Mid(c[0], s), Mid(s, c[1]), c[1], c[2], Mid(c[2], e), Mid(e, c[3]), c[3]};
    ResetPolygon(vp);
    AddToPolygon(vp, octagon, 8);
    CloseContour(vp);
    FillPolygon(vp, VX_FILL_COLOUR, 0);
    return;
  }
  if (depth > 3) return;
  const double mx = (x0 + x1) * 0.5, my = (y0 + y1) * 0.5;
  VXDrawStrike2Persp(set, x0, y0, mx, my, h, depth + 1);
  VXDrawStrike2Persp(set, mx, my, x1, y1, h, depth + 1);
}
