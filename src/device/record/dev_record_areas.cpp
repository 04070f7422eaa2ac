// Filled areas and polylines of the drawing device record.
#include "device/record/dev_record.h"

#include <algorithm>

#include "device/gl/even_odd_area.h"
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

// One ring goes to the device's triangulator; an area of several parts
// (holes, islands, several outlines) is cut into trapezoids of its even-odd
// inside, as the software fill sees it.
void VxDevRecord::DrawColorArea(const VX_SIMPLE_POLYGON_DRAW_PARAMS* a, uint32_t colour) {
  if (!a->points || a->count < 3) return;
  if (!a->partSizes || a->partCount <= 1) {
    const int n = a->partSizes && a->partCount == 1 ? int(std::min<int64_t>(a->partSizes[0], a->count)) : a->count;
    m_openGL.DrawColorPolygon(a->points, n, colour);
    return;
  }
  vx_vector<FLT_POINT> corners;
  if (!VxEvenOddTriangles(a->points, a->count, a->partCount, a->partSizes, &corners)) return;
  for (size_t k = 0; k + 2 < corners.size(); k += 3)
    m_openGL.DrawTexturedTriangle2D(&corners[k], colour, -1, nullptr);
}

void VxDevRecord::DrawSimpleArea(const VX_SIMPLE_POLYGON_DRAW_PARAMS* a) {
  if (!a) return;
  if (IsOpenGL()) {
    uint32_t colour = a->colour;
    if (a->transparency) colour = (colour & 0xFFFFFFu) | uint32_t(255 - 255 / a->transparency) << 24;
    DrawColorArea(a, colour);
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
