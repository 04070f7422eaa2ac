// VxMapCoverage: the catalog's coverage questions as routing and guidance ask
// them — is a point or a frame inside a map, which map holds one or two
// points, where a path crosses a map's outline. Map data.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_frame.h"
#include "foundation/geometry/geo_types.h"

class VxMapCatalog;

class VxMapCoverage {
 public:
  explicit VxMapCoverage(VxMapCatalog* catalog) : m_catalog(catalog) {}
  int IsInside(uint32_t map, const GEO_POINT* p);
  // All four corners inside.
  int IsInside(uint32_t map, const cGeoFrame* f);
  int PickUpForOnePoint(const GEO_POINT* p);
  int PickUpForTwoPoints(const GEO_POINT* p1, const GEO_POINT* p2);
  int SetFirstPntIntersect(uint32_t map, const GEO_POINT* p);
  uint32_t Intersect(const GEO_POINT* p, GEO_POINT** out);

 private:
  VxMapCatalog* m_catalog;
};
