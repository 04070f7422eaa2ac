// Where a point meets a route-index edge: the nearest point of the edge's
// polyline with its segment, fraction, side, direction and height
// (CPointOnEdgeInfo), and with the edge's length and the distance along it
// (CPointOnEdgeInfoEx). Routing layer; map units throughout.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_point.h"

struct CPointOnEdgeInfo {
  double distance = 0;    // from the point to the edge
  uint32_t segments = 0;  // points - 1
  uint32_t segment = 0;   // of the nearest point
  // Along that segment; below 0 or above 1 before the first or past the
  // last point.
  double fraction = 0;
  cDblPoint point{0, 0};
  bool right = false;      // strictly right of the edge's direction
  double direction = -1e10;  // degrees at the nearest point; -1e10: unknown
  int16_t height = 0;
};

struct CPointOnEdgeInfoEx : CPointOnEdgeInfo {
  double length = 0;  // of the edge
  double along = 0;   // from the edge's first point to the nearest point
};
