// What the route layer's users of the segment clipper share: whether a
// point came out of it uncut. Map view layer, private to the route layer.
#pragma once

#include "foundation/geometry/geo_types.h"

// The clipper works in single precision: a point it did not cut comes back
// as its float form.
inline bool VxClipKeptPoint(const DBL_POINT& clipped, const DBL_POINT& fed) {
  return clipped.x == double(float(fed.x)) && clipped.y == double(float(fed.y));
}
