// VxRouteEdgesInfo: what the current route tells about the edges of one map
// and graph level (the object of an edge, whether the route uses it, its
// jam speeds). Map view layer: declared here for the road and route
// enumeration; the route maker above implements it.
#pragma once

#include "mapdata/road_graph/rou_edge_info.h"

class VxRouteEdgesInfo {
 public:
  // False when the edge is unknown; the on-route flag is set even then.
  // The jam speeds are negative when the data gives none.
  virtual bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& out) const = 0;

 protected:
  ~VxRouteEdgesInfo() = default;
};
