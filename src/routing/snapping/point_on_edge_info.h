// Where a point meets a route-index edge: the nearest point of the edge's
// polyline with its segment, fraction, side, direction and height
// (CPointOnEdgeInfo), and with the edge's length and the distance along it
// (CPointOnEdgeInfoEx). Routing layer; map units throughout.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_point.h"

struct CPointOnEdgeInfo {
  double dist = 0;        // map units
  uint32_t segments = 0;  // of the edge: points - 1
  uint32_t segIndex = 0;  // of the nearest point
  // Below 0 or above 1 when the nearest point lies before the first point
  // or past the last one.
  double fraction = 0;
  cDblPoint point;           // the nearest point
  bool rightSide = false;    // strictly right of the edge's direction
  double direction = -1e10;  // degrees clockwise from north; -1e10 when it cannot be told
  int16_t height = 0;
};

struct CPointOnEdgeInfoEx : CPointOnEdgeInfo {
  double edgeLength = 0;  // map units
  double along = 0;       // from the edge's first point to the nearest point
};
