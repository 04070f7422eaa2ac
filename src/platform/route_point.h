// VXRoutePoint: one point of a route as it is exchanged with other users and
// between the controller and the paging client. Platform layer.
#pragma once

#include <cmath>

#include "foundation/vx_types.h"

struct VXRoutePoint {
  static constexpr unsigned kNameUnits = 128;

  double latitude = 0.0;   // degrees
  double longitude = 0.0;  // degrees
  double time = 0.0;       // UTC day number; the arrival in a route's last point
  vxchar name[kNameUnits] = {};

  // Times within four minutes count as the same.
  bool operator==(const VXRoutePoint& o) const {
    return latitude == o.latitude && longitude == o.longitude && std::fabs(time - o.time) < 1.0 / 360;
  }
  bool operator!=(const VXRoutePoint& o) const { return !(*this == o); }
};
