// Squared distances between points and from a point to a segment.
// Foundation layer.
#pragma once

#include "foundation/geometry/geo_types.h"

class cMetricTool {
 public:
  static double distPnt2Pnt2(double x1, double y1, double x2, double y2);
  // Squared distance from P to segment A-B; *t (when given) gets the
  // unclamped parameter from A towards B, nearest (when given) the point.
  static double distPnt2Lne2(double ax, double ay, double bx, double by, double px, double py,
                             double* t, DBL_POINT* nearest);
};
