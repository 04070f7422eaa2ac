// VxRouteDetection: where the car is on the route as the detection sees it
// (the route, its geometry part, edge and segment), the route's edges from
// the car on, and the map-unit frame of a search square around a point.
// Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"

class CRouteManager;
class VxProjection;
struct VX_CELL_METRIC_INFO;

class VxRouteDetection {
 public:
  struct cCurRouteInfo {
    double fraction = 0;  // along the current segment
    int routeId = -1;
    int part = -1;
    int edge = 0;         // signed edge number
    uint32_t segment = 0; // segment index in the part, in the edge's own direction
    uint32_t edgeIndex = 0xFFFFFFFF;  // of the current edge on the route
  };

  // The route identifier differs from the one last looked at.
  bool IsRouteChanged(CRouteManager* routeManager) const;
  // False without a current edge (index above 65534) or a part holding it.
  bool GetCurRouteInfo(CRouteManager* routeManager, cCurRouteInfo& info);
  // Appends up to count edge numbers of the route from the current edge on.
  bool GetRouteEdgesFromCur(CRouteManager* routeManager, vx_vector<int>& edges, unsigned count);
  // Sets the projection from the cell metric; the map-unit frame of the
  // square of metres around the point.
  static void GetRouteSearchFrame(VxProjection* projection, double latitude, double longitude, double metres,
                                  double cosLatitude, const VX_CELL_METRIC_INFO& metric, cFrame& frame);

 private:
  int m_routeId = -1;
};
