// The route's direction arrows, spaced along the line from its first point
// whatever part of it is on screen, and the path arrows between an
// off-road start or finish and the route.
#include <cmath>
#include <cstdint>

#include "device/record/dev_record.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/line_clipper.h"
#include "foundation/geometry/map_geometry.h"
#include "graphics/lines/lines.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/route/clip_points.h"
#include "mapview/layers/route/draw_route.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "mapview/route_links/route_geometry.h"
#include "projection/map_projection.h"

namespace {

// Places and draws two kinds of arrow. Direction arrows follow each buffered piece at a fixed
// spacing, with the phase from the walk telling how far along the route the piece begins; they are
// then drawn flat, projected onto the tilted plane or handed to the scene as raised planes. Path
// arrows use the two end runs that SetPathInfo records during the walk and DrawRouteInfo draws
// once the line is finished.
constexpr double kMaxSegment = 100000;

}  // namespace

void VxDrawRoute::DrawDirection(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                                const DBL_POINT* points, unsigned count, const int* heights, double phase,
                                bool tilted) {
  const double S = m_arrowSpacing;
  // CalcDrawParamArrow must have set the spacing; zero would break the remainder taken below.
  if (count < 2 || S == 0) return;
  const vxlong clipY = GetClipYForDirArrow(settings);
  // Holds the distance since the last arrow place and stays below S. With S = 60 and a phase of
  // 130 it starts at 10, so the first arrow sits 50 pixels into the piece.
  double carried = std::fmod(phase, S);
  for (unsigned i = 0; i + 1 < count; ++i) {
    const DBL_POINT a = points[i], b = points[i + 1];
    const DBL_POINT d{b.x - a.x, b.y - a.y};
    double len = jGeo::sqrt10(d.x * d.x + d.y * d.y);
    make_between(len, 0.0, kMaxSegment);
    // A step too short to reach the next place only adds its length. A zero-length step ends here
    // as well, because carried is below S, so the division by len below never sees zero.
    if (carried + len < S) {
      carried += len;
      continue;
    }
    const DBL_POINT u{d.x / len, d.y / len};
    double s = S - carried;
    DBL_POINT pos{a.x + s * u.x, a.y + s * u.y};
    double hMid = 0, slope = 0, z = 0, zStep = 0;
    if (heights) {
      hMid = projection->MetersToScreen((heights[i] + heights[i + 1]) >> 1);
      // Height change per pixel of the step, which gives the height at each arrow and the rise
      // towards its tip.
      slope = (heights[i + 1] - heights[i]) / len;
      z = heights[i] + s * slope;
      zStep = S * slope;
    }
    // A step wholly above the horizon row still runs through the loop undrawn, because the carried
    // distance must stay right for the steps after it.
    const bool visible = !tilted || a.y > clipY || b.y > clipY;
    for (;;) {
      if (visible) {
        const tagPOINT ipos{vx_trunc_int32(pos.x), vx_trunc_int32(pos.y)};
        if (heights)
          DrawArrowAsPlane(device, projection, ipos, u, z, slope, hMid, m_outlineArrows);
        else if (tilted)
          DrawArrow3D(device, projection, ipos, u, m_outlineArrows);
        else
          DrawArrow2D(device, ipos, u, m_outlineArrows);
      }
      // The remainder passes to the next step: with S = 60, len = 100 and an arrow at 50, carried
      // becomes 50 and the next arrow comes 10 pixels into the following step.
      if (s + S > len) {
        carried = len - s;
        break;
      }
      pos.x += S * u.x;
      pos.y += S * u.y;
      z += zStep;
      s += S;
    }
  }
}

// The three corners of a direction arrow at pos heading u: the base across
// the line, then the tip.
static void ArrowCorners(const tagPOINT& pos, const DBL_POINT& u, double width, tagPOINT* out) {
  const double h = width / 2;
  // The offsets are truncated before use, so both base corners lie equally far from pos. For width
  // 8 at (100, 50) heading (1, 0), the base is (100, 54) and (100, 46) and the tip (112, 50).
  const int a = vx_trunc_int32(-u.y * h), b = vx_trunc_int32(u.x * h);
  out[0] = {pos.x + a, pos.y + b};
  out[1] = {pos.x - a, pos.y - b};
  out[2] = {pos.x + 3 * b, pos.y - 3 * a};
}

void VxDrawRoute::DrawTriangle(VxDevRecord* device, const tagPOINT* p, bool outline) {
  VIEWPORT* vp = device->GetViewport();
  if (outline) {
    for (int i = 0; i < 3; ++i) {
      const tagPOINT& a = p[i];
      const tagPOINT& b = p[(i + 1) % 3];
      Line(vp, int(a.x), int(a.y), int(b.x), int(b.y), m_dirArrowColour);
    }
    return;
  }
  // The software fill switches anti-aliasing off.
  const bool antialiased = IsAntialiasing(vp);
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = m_dirArrowColour;
  area.count = 3;
  area.points = p;
  device->DrawSimpleArea(&area);
  EnableAntialiasing(vp, antialiased);
}

void VxDrawRoute::DrawArrow2D(VxDevRecord* device, const tagPOINT& pos, const DBL_POINT& u, bool outline) {
  tagPOINT p[3];
  ArrowCorners(pos, u, m_arrowWidth, p);
  DrawTriangle(device, p, outline);
}

void VxDrawRoute::DrawArrow3D(VxDevRecord* device, VxProjection* projection, const tagPOINT& pos,
                              const DBL_POINT& u, bool outline) {
  tagPOINT p[3];
  ArrowCorners(pos, u, m_arrowWidth, p);
  const VxProjection::VxLean* lean = projection->GetLean();
  // One corner that cannot be projected drops the whole arrow.
  for (tagPOINT& c : p)
    if (!lean->PlaneToScreen(&c, &c, nullptr)) return;
  DrawTriangle(device, p, outline);
}

void VxDrawRoute::DrawArrowAsPlane(VxDevRecord*, VxProjection* projection, const tagPOINT& pos, const DBL_POINT& u,
                                   double z, double slope, double hMid, bool outline) {
  if (!m_scene) return;
  tagPOINT p[4];
  ArrowCorners(pos, u, m_arrowWidth, p);
  p[3] = p[0];
  const int base = vx_trunc_int32(z);
  // The base is level and the tip follows the slope over its 3 half-widths. With z = 40.6, width 8
  // and slope 0.5, the base is at 40 and the tip at 46.
  const int heights[4] = {base, base, base + vx_trunc_int32(3 * (m_arrowWidth / 2) * slope), base};
  // An outline passes the repeated first corner to close the ring, while a filled triangle passes
  // three corners.
  const unsigned count = outline ? 4 : 3;
  const uint32_t colour = outline ? m_dirArrowColour | c3DPlane::kOutlineOnly : m_dirArrowColour;
  // The arrow level raises both the height and the priority, and its 5 exceeds the 3 and 4 of the
  // two bands.
  m_scene->AddCustomObject(projection, p, count, heights, 10, colour, projection->MetersToScreen(m_arrowLevel),
                           m_scene->GetHighestRoadPriority() + m_arrowLevel, &hMid, false);
}

// Each run is stored in the direction of travel, position to route at the start and route to
// position at the finish, so the arrows point the right way. If the edge data is not available,
// the run stays invalid, as ClearPathInfo left it.
void VxDrawRoute::SetPathInfo(unsigned part, int kind, const VxProjection& partProjection) {
  VxRouteGeometry::c_point_info first, last;
  if (!m_geometry->GetPartEdgeArray(part, nullptr, kind != 1 ? &first : nullptr, kind != 0 ? &last : nullptr))
    return;
  if (kind != 1) {
    partProjection.UnitsToScreenDblPoint(&first.point, &m_startPath.from);
    partProjection.UnitsToScreenDblPoint(&first.edgePoint, &m_startPath.to);
    m_startPath.valid = true;
  }
  if (kind != 0) {
    partProjection.UnitsToScreenDblPoint(&last.edgePoint, &m_endPath.from);
    partProjection.UnitsToScreenDblPoint(&last.point, &m_endPath.to);
    m_endPath.valid = true;
  }
}

void VxDrawRoute::DrawRouteInfo(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  DrawPathFromPosToEdge(device, settings, projection, m_startPath);
  DrawPathFromPosToEdge(device, settings, projection, m_endPath);
}

void VxDrawRoute::DrawPathFromPosToEdge(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                                        const c_path_info& path) {
  if (!path.valid) return;
  cFrame clip = settings->planeFrame;
  if (settings->tilted) clip.y1 = GetClipYForDirArrow(settings);
  cLineClipCut clipper;
  clipper.SetFrame(clip);
  DBL_POINT seg[2];
  // The first call only gives the clipper its starting point; the second yields the visible
  // segment. A fresh clipper for each path keeps the two runs from being joined.
  clipper.GetClipPoints(path.from, seg);
  if (!clipper.GetClipPoints(path.to, seg)) return;
  // Half the spacing, in whole pixels: a unit of 3 gives 4, hence a step of 8.
  const int k = vx_trunc_int32(m_sizeUnit * 3 * 0.5);
  const int step = 2 * k;
  // Below two thirds of a pixel per size unit the arrows would not advance.
  if (step <= 0) return;
  DBL_POINT S = seg[0];
  const DBL_POINT E = seg[1];
  if (!VxClipKeptPoint(S, path.from)) {
    // Cut at its start: the first arrow stays on the grid laid from the position.
    const double dx = S.x - path.from.x, dy = S.y - path.from.y;
    const double D = std::sqrt(dx * dx + dy * dy);
    if (D > 0) {
      // Rounds the cut distance down to a whole number of steps. With D = 29 and step 8, f is 24 /
      // 29 and the first arrow lies 24 pixels from the position, so the arrows do not slide as the
      // cut moves.
      const double f = std::trunc(D / step) * step / D;
      S = {path.from.x + f * dx, path.from.y + f * dy};
    }
  }
  double L = std::hypot(E.x - S.x, E.y - S.y);
  if (L <= step) return;
  const DBL_POINT u{(E.x - S.x) / L, (E.y - S.y) / L};
  // An arrow needs more than half a step ahead of it, which is about its own length, so its tip
  // stays near or before the end. With L = 30, k = 4 and step 8, arrows stand at 0, 8, 16 and 24.
  while (k < L) {
    DrawPathArrow(device, projection, S, u);
    L -= step;
    S.x += step * u.x;
    S.y += step * u.y;
  }
}

void VxDrawRoute::DrawPathArrow(VxDevRecord* device, VxProjection* projection, const DBL_POINT& pos,
                                const DBL_POINT& u) {
  const double h = m_sizeUnit / 2;
  const VxProjection::VxLean* lean = projection->GetLean();
  tagPOINT p[4];
  if (!lean->PlaneToScreenFast(pos.x - u.y * h, pos.y + u.x * h, &p[0]) ||
      !lean->PlaneToScreenFast(pos.x + u.y * h, pos.y - u.x * h, &p[1]) ||
      !lean->PlaneToScreenFast(pos.x + 3 * h * u.x, pos.y + 3 * h * u.y, &p[2]))
    return;
  p[3] = p[0];
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = m_pathArrowColour;
  area.count = 4;
  area.points = p;
  device->DrawSimpleArea(&area);
}
