// What the route manager reaches of its surroundings through one-operation
// interfaces the navigation view's adapters fill (the screen to redraw, the
// markers, the location store, and the owner that deletes the adapters),
// and the route exported as geographic points (CRouteInfos with the helpers
// that hand out a whole list). Guidance layer.
#pragma once

#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"
#include "mapview/route_links/route_guidance.h"

class CRouScreenInvalidater {
 public:
  virtual ~CRouScreenInvalidater() = default;
  virtual void InvalidateScreen() = 0;
};

class CRouMarkerSetter {
 public:
  virtual ~CRouMarkerSetter() = default;
  virtual void SetMarker(const GEO_POINT& point, const vxchar* name, bool flag) = 0;
};

class CRouLocationPositioner {
 public:
  virtual ~CRouLocationPositioner() = default;
  virtual void SetLocationPosition(const CRouteCarPos& pos) = 0;
};

// Deleting it deletes the adapters it holds.
class c_delete_after_use {
 public:
  virtual ~c_delete_after_use() = default;
};

class CRouteInfos {
 public:
  virtual ~CRouteInfos() = default;
  // The route's points in driving order, at most count of them into out;
  // the whole route's count (count 0 and a null out ask for it alone).
  virtual unsigned GetGeoPoints(unsigned count, cGeoPoint* out) = 0;
};

// The whole route as one new array (null for no points); count receives its
// length. Freed with ReleaseRouteGeoPoints (null is allowed).
cGeoPoint* GetRouteGeoPoints(CRouteInfos& infos, unsigned& count);
void ReleaseRouteGeoPoints(CRouteInfos& infos, cGeoPoint* points);
