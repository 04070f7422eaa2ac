// The manoeuvre arrows at the next two junctions of the guidance: a band of
// the shaft width from the entry leg through the junction to a head along
// the exit, opaque on the software path or translucent on OpenGL.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "device/record/dev_record.h"
#include "foundation/geometry/geo_point.h"
#include "mapview/draw/line_raster.h"
#include "mapview/layers/route/draw_route.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/height_divisor.h"
#include "projection/map_projection.h"

namespace {

// Draws an arrow at each of up to two coming turns. DrawManevur filters the crossings by scale,
// frame, mutual distance and horizon and takes three screen points for each; DrawManevurArrow cuts
// the legs to their set lengths, has BuildManevurArrow form the outline, then projects and paints
// it. The leg and shaft sizes must already be set by SetWidth.
constexpr int kMaxArrowPoints = 16;
constexpr double kSmallArrow = 3;   // pixels: a leg shorter than this on both axes is lengthened
constexpr int64_t kLegStretch = 256;

bool StrictlyInside(const tagPOINT& p, const cFrame& f) {
  return p.x > f.x1 && p.x < f.x2 && p.y > f.y1 && p.y < f.y2;
}

// crossing + (to - crossing) * 256, in 64 bits and saturated to map units.
tagPOINT Stretched(const tagPOINT& crossing, const tagPOINT& to) {
  auto axis = [](vxlong c, vxlong t) {
    const int64_t v = int64_t(c) + (int64_t(t) - c) * kLegStretch;
    return vxlong(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {axis(crossing.x, to.x), axis(crossing.y, to.y)};
}

cDblPoint3 ScreenPoint(const VxProjection* projection, const tagPOINT& units, int height) {
  DBL_POINT p{0, 0};
  projection->UnitsToScreenDblPoint(&units, &p);
  return {p.x, p.y, double(height)};
}

// The leg from K towards p, scaled to the given length; false for none.
bool Leg(const cDblPoint3& k, const cDblPoint3& p, double length, DBL_POINT* out) {
  const double dx = p.x - k.x, dy = p.y - k.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  // A point that coincides with the crossing gives no direction, and the caller then draws no
  // arrow.
  if (!(d > 0)) return false;
  *out = {dx / d * length, dy / d * length};
  return true;
}

}  // namespace

bool VxDrawRoute::IsSmallManevurArrow(const cDblPoint3* p) {
  auto near = [&](const cDblPoint3& q) {
    return std::fabs(p[1].x - q.x) < kSmallArrow && std::fabs(p[1].y - q.y) < kSmallArrow;
  };
  // One short leg is enough, and DrawManevur then stretches both.
  return near(p[0]) || near(p[2]);
}

void VxDrawRoute::DrawManevur(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, int alpha) {
  m_geometry = GetRouteGeometry();
  if (!m_geometry || m_geometry->GetPartsCount() == 0) return;
  if (settings->routeManeuverScale < settings->currentScale) return;
  const CStateOnRoute* state = GetStateOnRoute();
  if (!state) return;
  cFrame frame;
  // The frame is converted to map units once, so crossings can be tested without projecting them.
  projection->ScreenToUnits(&settings->planeFrame, &frame);
  // Twice the arrow's reach along both legs: legs of 12 and 18 pixels give 60.
  const int64_t dmin = 2 * int64_t(vx_trunc_int32(m_headLeg + m_tailLeg));
  const vxlong clipY = GetClipYForManevur(settings);

  const jCross* first = nullptr;
  for (unsigned index : {state->CurCrossTurn(), state->CurCrossTurn2()}) {
    // A turn that is absent is marked by VX_NO_CROSS and must not be used as an index.
    const jCross* rec = index == VX_NO_CROSS ? nullptr : state->GetCross(index);
    if (!rec || rec->junctionsLeft == 0 || !StrictlyInside(rec->crossPoint, frame)) continue;
    if (!first) {
      first = rec;
    } else {
      // Two junctions this close would draw one arrow over the other.
      tagPOINT a{0, 0}, b{0, 0};
      projection->UnitsToScreenPoint(&first->crossPoint, &a);
      projection->UnitsToScreenPoint(&rec->crossPoint, &b);
      const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
      // Compares squares in 64 bits. With dmin = 60, an offset of (50, 30) gives 3400, below 3600,
      // so the second arrow is left out.
      if (dx * dx + dy * dy < dmin * dmin) continue;
    }
    cDblPoint3 p[3];
    p[1] = ScreenPoint(projection, rec->crossPoint, rec->crossHeight);
    if (p[1].y < clipY) continue;
    p[0] = ScreenPoint(projection, rec->exitPoint, rec->entryHeight);
    p[2] = ScreenPoint(projection, rec->entryPoint, rec->entryHeight);
    if (IsSmallManevurArrow(p)) {
      p[0] = ScreenPoint(projection, Stretched(rec->crossPoint, rec->exitPoint), rec->entryHeight);
      p[2] = ScreenPoint(projection, Stretched(rec->crossPoint, rec->entryPoint), rec->entryHeight);
    }
    DrawManevurArrow(device, projection, p, alpha);
  }
}

void VxDrawRoute::DrawManevurArrow(VxDevRecord* device, VxProjection* projection, const cDblPoint3* p, int alpha) {
  DBL_POINT in[3];
  if (!Leg(p[1], p[0], m_headLeg, &in[0]) || !Leg(p[1], p[2], m_tailLeg, &in[2])) return;
  in[1] = {p[1].x, p[1].y};
  DBL_POINT outline[kMaxArrowPoints];
  const int n = BuildManevurArrow(in, outline);
  if (n < 3) return;
  tagPOINT points[kMaxArrowPoints + 1];
  {
    const VxHeightDivisorScope scope(projection, 10.0);
    // All outline points take the junction's height, so the arrow lies level even where the road
    // climbs.
    const vxlong hz = vx_trunc_int32(projection->MetersToScreen(p[1].z));
    const VxProjection::VxLean* lean = projection->GetLean();
    for (int i = 0; i < n; ++i)
      if (!lean->PlaneToScreen(&outline[i], hz, &points[i], static_cast<double*>(nullptr))) return;
  }
  if (alpha == 0) {
    VX_SIMPLE_POLYGON_DRAW_PARAMS area;
    area.colour = m_manevurFill;
    area.count = n;
    area.points = points;
    device->DrawSimpleArea(&area);
    points[n] = points[0];
    VX_LINE_DRAW_PARAMS line;
    line.colour = m_manevurBorder;
    line.count = n + 1;
    line.points = points;
    line.width = 1;
    device->DrawSimpleLine(&line);
    return;
  }
  // The top byte holds the transparency, the reverse of alpha: 255 gives 0 and 100 gives 155. Both
  // colours are masked to 24 bits so that adding t cannot carry into that byte.
  const uint32_t t = uint32_t(255 - std::clamp(alpha, 0, 255)) << 24;
  OpenGLES& gl = device->GetOpenGL();
  gl.DrawColorPolygon(points, n, t + (m_manevurFill & 0xFFFFFF));
  // The outline already ends on its first point, so n - 1 segments close the border.
  for (int i = 0; i + 1 < n; ++i) {
    float xy[4] = {float(points[i].x), float(points[i].y), float(points[i + 1].x), float(points[i + 1].y)};
    sLineOpenGLParams segment{};
    segment.points = xy;
    segment.count = 2;
    segment.width = 1;
    segment.colour = t + (m_manevurBorder & 0xFFFFFF);
    gl.DrawSolidWideLine2D(&segment);
  }
}

// Walks round the arrow: one side from head to tail, the other side back, then barb, tip and barb.
// Both shaft sides use the same shift because the second line runs the opposite way. Any failed
// shift returns 0, which the caller takes as no arrow.
int VxDrawRoute::BuildManevurArrow(const DBL_POINT* in, DBL_POINT* out) const {
  const double w = m_shaftWidth / 2;
  const DBL_POINT& k = in[1];
  const DBL_POINT head{k.x + in[0].x, k.y + in[0].y}, tail{k.x + in[2].x, k.y + in[2].y};
  const DBL_POINT line[3] = {head, k, tail}, back[3] = {tail, k, head};
  const int j1 = VXshiftYline(3, line, w, out);
  const int j2 = VXshiftYline(3, back, w, out + j1);
  // Four more points follow, so the two sides together may take at most 12 of the 16 places.
  const int m = j1 + j2;
  if (j1 == 0 || j2 == 0) return 0;
  const DBL_POINT headLeg[2] = {head, k};
  DBL_POINT side[4];
  // The barbs lie 2 * w from the axis, twice as far as the shaft's sides: a shaft of 8 gives a
  // head 16 wide. The negative side comes first because the returning side ends there; swapping
  // the two would make the outline cross itself.
  if (!VXshiftYline(2, headLeg, -2 * w, side)) return 0;
  out[m] = side[0];
  // The tip lies as far beyond the head point as that point lies from the crossing, so a leg of 12
  // puts it at 24.
  out[m + 1] = {k.x + 2 * in[0].x, k.y + 2 * in[0].y};
  if (!VXshiftYline(2, headLeg, 2 * w, side)) return 0;
  out[m + 2] = side[0];
  out[m + 3] = out[0];
  return m + 4;
}
