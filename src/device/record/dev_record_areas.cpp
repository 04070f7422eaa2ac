// Filled areas and polylines of the drawing device record.
#include "device/record/dev_record.h"

#include <algorithm>

#include "graphics/lines/lines.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/viewport/viewport.h"

// Parts follow each other in the point array; without part sizes the whole
// array is one part. A part never reads past the points given.
void VxDevRecord::AddParts(const tagPOINT* points, int count, int parts, const uint32_t* sizes, bool close) {
  ResetPolygon(m_viewport);
  if (!points || count <= 0) return;
  int first = 0;
  for (int k = 0; k < (sizes ? parts : 1) && first < count; ++k) {
    const int64_t size = sizes ? int64_t{sizes[k]} : count;
    const int n = static_cast<int>(std::min<int64_t>(size, count - first));
    AddToPolygon(m_viewport, points + first, n);
    if (close) CloseContour(m_viewport);
    first += n;
  }
}

// The OpenGL device's triangulator fills only rings that run counter-clockwise
// on the screen; a map polygon may come either way round.
void VxDevRecord::DrawColorRing(const tagPOINT* points, int count, uint32_t colour) {
  if (!points || count < 3) return;
  int64_t twiceArea = 0;
  for (int i = 0; i < count; ++i) {
    const tagPOINT& p = points[i];
    const tagPOINT& q = points[(i + 1) % count];
    twiceArea += int64_t{p.x} * q.y - int64_t{q.x} * p.y;
  }
  if (twiceArea <= 0) {
    m_openGL.DrawColorPolygon(points, count, colour);
    return;
  }
  vx_vector<tagPOINT> reversed(points, points + count);
  std::reverse(reversed.begin(), reversed.end());
  m_openGL.DrawColorPolygon(reversed.data(), count, colour);
}

void VxDevRecord::DrawSimpleArea(const VX_SIMPLE_POLYGON_DRAW_PARAMS* a) {
  if (!a) return;
  if (IsOpenGL()) {
    uint32_t colour = a->colour;
    if (a->transparency) colour = (colour & 0xFFFFFFu) | uint32_t(255 - 255 / a->transparency) << 24;
    DrawColorRing(a->points, a->count, colour);
    return;
  }
  if (!m_viewport) return;
  AddParts(a->points, a->count, a->partCount, a->partSizes, true);
  EnableAntialiasing(m_viewport, false);
  FillPolygon(m_viewport, a->colour, a->transparency);
}

// Each part is its own open contour: the polyline draws only the edges
// inside a contour, so a two-point part is one segment and the last point
// is never joined back to the first.
void VxDevRecord::DrawSimpleLine(const VX_LINE_DRAW_PARAMS* l) {
  if (!l || !m_viewport) return;
  AddParts(l->points, l->count, l->partCount, l->partSizes, false);
  EnableAntialiasing(m_viewport, false);
  DrawPolyLine(m_viewport, int(l->width), l->colour);
}
