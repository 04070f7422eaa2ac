// The map camera of the tap tests: north up, flat, scale 5000, the given
// place at the tapped screen point. Test support for the map tap tests.
#pragma once

#include "projection/map_projection.h"

namespace taptest {

inline void CentreOn(VxProjection& projection, tagPOINT tap, double lat, double lon) {
  projection.SetScreenGeo(&tap);
  const unsigned scale = 5000;
  const double rotation = 0, pitch = 0;
  const GEO_POINT centre{lat, lon};
  projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
  projection.ApplyParams();
}

}  // namespace taptest
