/*
 * Projects P onto the line A-B, moves the result to an end when it falls outside the segment, and
 * measures squared, so no root is taken.
 */
#include "foundation/geometry/metric_tool.h"

double cMetricTool::distPnt2Pnt2(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  return dx * dx + dy * dy;
}

double cMetricTool::distPnt2Lne2(double ax, double ay, double bx, double by, double px, double py,
                                 double* t, DBL_POINT* nearest) {
  const double dx = ax - bx, dy = ay - by;
  const double l2 = dx * dx + dy * dy;
  double k = 0.0;
  // A zero-length segment keeps k at 0 and so yields A.
  if (l2 != 0.0) k = ((ax - px) * dx + (ay - py) * dy) / l2;
  DBL_POINT n{ax - dx * k, ay - dy * k};
  if (k <= 0.0) n = DBL_POINT{ax, ay};
  if (k >= 1.0) n = DBL_POINT{bx, by};
  if (t) *t = k;
  if (nearest) *nearest = n;
  return distPnt2Pnt2(n.x, n.y, px, py);
}
