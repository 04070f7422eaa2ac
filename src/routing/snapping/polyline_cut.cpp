#include "routing/snapping/polyline_cut.h"

namespace vx_geom {
namespace {

// Moves p along p-q onto the line where coordinate `along` equals edge; the
// other coordinate follows linearly.
void move_onto(DBL_POINT& p, const DBL_POINT& q, double DBL_POINT::*along, double DBL_POINT::*other,
               double edge) {
  p.*other += (q.*other - p.*other) * (edge - p.*along) / (q.*along - p.*along);
  p.*along = edge;
}

// One edge, beyond it the coordinates below (or above) edge. False when
// both ends do.
bool clip_edge(DBL_POINT& a, DBL_POINT& b, double DBL_POINT::*along, double edge, bool below, int& moved) {
  double DBL_POINT::*other = along == &DBL_POINT::x ? &DBL_POINT::y : &DBL_POINT::x;
  const bool aOut = below ? a.*along < edge : a.*along > edge;
  const bool bOut = below ? b.*along < edge : b.*along > edge;
  if (aOut && bOut) return false;
  if (aOut) move_onto(a, b, along, other, edge), moved |= c_clip_first_moved;
  if (bOut) move_onto(b, a, along, other, edge), moved |= c_clip_second_moved;
  return true;
}

}  // namespace

EClipRect clip_line_by_rect(DBL_POINT& a, DBL_POINT& b, const cFrame& r) {
  int moved = 0;
  if (!clip_edge(a, b, &DBL_POINT::x, r.x1, true, moved) || !clip_edge(a, b, &DBL_POINT::x, r.x2, false, moved) ||
      !clip_edge(a, b, &DBL_POINT::y, r.y1, true, moved) || !clip_edge(a, b, &DBL_POINT::y, r.y2, false, moved))
    return c_clip_outside;
  return moved == 0 ? c_clip_inside : EClipRect(moved);
}

}  // namespace vx_geom
