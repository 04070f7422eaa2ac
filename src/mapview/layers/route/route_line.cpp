// The route line's bands: wide lines on the flat screen, chamfered bands
// projected onto the tilted plane, and raised pieces handed to the 3-D scene.
#include <cstdint>

#include "device/record/dev_record.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/geo_point.h"
#include "graphics/lines/lines.h"
#include "mapview/layers/route/draw_route.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "projection/map_projection.h"

namespace {

// Paints one buffered piece of the route as two bands, the wide edge colour first and the narrower
// inner colour over it. DrawBuffer picks the flat, tilted or raised way, and all three take their
// widths and colours from the members SetWidth and SetColors filled.
constexpr int kOutlinePoints = 8;

tagPOINT Whole(const DBL_POINT& p) { return {vx_trunc_int32(p.x), vx_trunc_int32(p.y)}; }
// The sum is taken in 64 bits so that it cannot overflow, and the shift rounds down: 3 and 4 give
// 3, -3 and 0 give -2.
tagPOINT Half(const tagPOINT& a, const tagPOINT& b) {
  return {vxlong((int64_t(a.x) + b.x) >> 1), vxlong((int64_t(a.y) + b.y) >> 1)};
}

}  // namespace

void VxDrawRoute::DrawEdges2D(VxDevRecord* device, const DBL_POINT* points, unsigned count) {
  if (count < 2) return;
  VIEWPORT* vp = device->GetViewport();
  const struct {
    double width;
    uint32_t colour;
  } passes[2] = {{GetWholeWidth(), m_edgeColour}, {m_innerWidth, m_innerColour}};
  // The edge band is finished for the whole piece before the inner band starts; otherwise each
  // step's edge would cover the inner band of the step before it at the joint.
  for (const auto& pass : passes)
    for (unsigned i = 0; i + 1 < count; ++i)
      WideLine5(vp, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pass.width, pass.colour);
}

void VxDrawRoute::DrawEdges3D(VxDevRecord* device, VxProjection* projection, const DBL_POINT* points,
                              unsigned count) {
  if (count < 2) return;
  const VxProjection::VxLean* lean = projection->GetLean();
  const struct {
    double width;
    uint32_t colour;
  } passes[2] = {{GetWholeWidth(), m_edgeColour}, {m_innerWidth, m_innerColour}};
  const DBL_SIZE unit{1.0, 1.0};
  for (const auto& pass : passes) {
    for (unsigned i = 0; i + 1 < count; ++i) {
      const tagPOINT a = Whole(points[i]), b = Whole(points[i + 1]);
      // Two points that truncate to the same pixel have no direction to build a band from.
      if (a.x == b.x && a.y == b.y) continue;
      cDirectTool dir;
      dir.setDirFix(b.x - a.x, b.y - a.y);
      const double c = dir.fixSine / 65536.0;  // the x component: (sine, cosine) runs along
      DBL_SIZE kA{0, 0}, kB{0, 0};
      // The coefficients depend on the row, so each end gets its own width and the band may taper
      // along the step.
      lean->GetHorVerCoeffOnPlane(a.y, &kA);
      lean->GetHorVerCoeffOnPlane(b.y, &kB);
      const int wA = int(lean->AdjustWidth(&kA, c, unsigned(int(pass.width))));
      const int wB = int(lean->AdjustWidth(&kB, c, unsigned(int(pass.width))));
      tagPOINT q[4];
      dir.CreateTrapezeFix(&a, &b, wA, wB, &unit, &unit, q);
      // Each end is chamfered towards a point half the band's width beyond it.
      const tagPOINT u{q[0].x - a.x, q[0].y - a.y};
      // Turns the side offset by a right angle, backwards at a and forwards at b. For a = (100,
      // 200) and an offset of (0, -6), capA is (94, 200) and the first chamfer corner (97, 197).
      const tagPOINT capA{a.x + u.y, a.y - u.x}, capB{b.x - u.y, b.y + u.x};
      tagPOINT ring[kOutlinePoints] = {q[0], Half(q[0], capA), Half(capA, q[1]), q[1],
                                       q[2], Half(q[2], capB), Half(capB, q[3]), q[3]};
      bool projected = true;
      // After one failure the rest is left unprojected and this step's band is not drawn.
      for (tagPOINT& p : ring) projected = projected && lean->PlaneToScreen(&p, &p, nullptr);
      if (!projected) continue;
      VX_SIMPLE_POLYGON_DRAW_PARAMS area;
      area.colour = pass.colour;
      area.count = kOutlinePoints;
      area.points = ring;
      device->DrawSimpleArea(&area);
    }
  }
}

void VxDrawRoute::DrawPlainZPart(VxDevRecord*, VxProjection* projection, const DBL_POINT* points, unsigned count,
                                 const int* heights, double) {
  // Raised pieces are drawn by the scene alone, so without one nothing appears for them.
  if (!m_scene) return;
  const int top = m_scene->GetHighestRoadPriority();
  // The scene gets half the width in whole pixels, so a whole width of 9 is passed as 4.
  m_scene->AddRoad(projection, points, count, heights, 10, m_edgeColour, projection->MetersToScreen(m_edgeLevel),
                   top + m_edgeLevel, unsigned(GetWholeWidth() / 2), false, VX_3D_OBJ_ROUTE);
  m_scene->AddRoad(projection, points, count, heights, 10, m_innerColour, projection->MetersToScreen(m_innerLevel),
                   top + m_innerLevel, unsigned(m_innerWidth / 2), false, VX_3D_OBJ_ROUTE);
}
