// A route piece's polyline in degrees, through the piece's own unit
// converter; empty when it has none. Test support.
#pragma once

#include <vector>

#include "foundation/geometry/geo_point.h"
#include "routing/route/route_on_map.h"

namespace vxtest {

inline std::vector<cGeoPoint> PiecePolyline(const jRcOnMap& piece) {
  std::vector<cGeoPoint> out;
  const jRcOnMap::c_map2geo* units = piece.Map2Geo();
  if (!units || !units->valid) return out;
  for (const jXY& p : piece.points) {
    const tagPOINT u{p.x, p.y};
    double lat = 0, lon = 0;
    units->proj.UnitsToGeo(&u, &lat, &lon);
    out.emplace_back(lat, lon);
  }
  return out;
}

}  // namespace vxtest
