// The band routines of the line rasteriser: flat fill and outline, and the
// band on the tilted plane.
#include <cmath>

#include "device/scene3d/house_records.h"
#include "device/record/dev_record.h"
#include "foundation/memory/memory_manager.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/draw/band_mesh.h"
#include "mapview/draw/line_raster.h"
#include "projection/map_projection.h"

namespace {

// Rounded (+0.5, truncated) and kept inside 32 bits, so a point that failed
// its projection only makes its triangles too large to draw.
vxlong Whole(double v) {
  // Truncation goes towards zero, so 2.6 gives 3 but -2.6 gives -2.
  v = std::trunc(v + 0.5);
  // Written as a negated test so that NaN, which fails every comparison, also ends here and never
  // reaches the cast.
  if (!(v > -2147483647.0)) return -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return vxlong(v);
}

}  // namespace

// Fewer than two points give an empty mesh and draw nothing; Build fails only when its heap block
// can't be had.
void VXDrawTriLine(VIEWPORT* vp, int n, const jXY* points, int width, unsigned long colour) {
  if (!IsValidViewport(vp) || !points) return;
  VxBandMesh mesh;
  if (mesh.Build(n, points, width)) VxFillBand(vp, mesh, internal_colorToDevice(vp, uint32_t(colour)));
}

void VXDrawTriBorder(VIEWPORT* vp, int n, const jXY* points, int width, unsigned long colour) {
  if (!IsValidViewport(vp) || !points) return;
  VxBandMesh mesh;
  if (mesh.Build(n, points, width)) VxOutlineBand(vp, mesh, internal_colorToDevice(vp, uint32_t(colour)));
}

// The band is built on the plane and its corners are projected afterwards, so the tilt acts on its
// width as well as its course.
void VXDrawTriLinePersp(VX_VIEW_OBJ_SET& set, int n, const DBL_POINT* points, double width,
                        unsigned long colour, bool outline) {
  // The test on n also keeps a negative count from becoming a huge size_t in the allocation.
  if (!set.device || !set.projection || !points || n < 2) return;
  VIEWPORT* vp = set.device->GetViewport();
  if (!IsValidViewport(vp)) return;
  jXY* hundredths = static_cast<jXY*>(vx_malloc(sizeof(jXY) * size_t(n)));
  if (!hundredths) return;
  // Build takes integers, so points and width are both scaled by 100 to keep two decimals: 12.34
  // becomes 1234.
  for (int i = 0; i < n; ++i) hundredths[i] = {Whole(points[i].x * 100), Whole(points[i].y * 100)};
  VxBandMesh mesh(true);
  const bool built = mesh.Build(n, hundredths, int(Whole(width * 100)));
  // The mesh holds its own corners, so the copy can go before the result is tested, on both paths.
  vx_free(hundredths);
  if (!built) return;
  const VxProjection::VxLean* lean = set.projection->GetLean();
  // Corners change in place from hundredths to screen pixels; the triangles refer to them by index
  // and stay valid.
  for (int i = 0; i < mesh.CornerCount(); ++i) {
    jXY& c = mesh.Corner(i);
    DBL_POINT s;
    lean->PlaneToScreen(c.x / 100.0, c.y / 100.0, &s);
    c = {Whole(s.x), Whole(s.y)};
  }
  const uint16_t device = internal_colorToDevice(vp, uint32_t(colour));
  if (outline)
    VxOutlineBand(vp, mesh, device);
  else
    VxFillBand(vp, mesh, device);
}
