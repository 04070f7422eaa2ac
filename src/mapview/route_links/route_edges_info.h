// VxRouteEdgesInfo: what the current route tells about the edges of one map
// and graph level (the object of an edge, whether the route uses it, its
// jam speeds), with the route index and the jam data behind it. Map view
// layer: declared here for the road and route enumeration; the route
// accessors above implement it.
#pragma once

#include "mapdata/road_graph/rou_edge_info.h"

class jRgNdxBase;
class CJamDataAccessIFace;

class VxRouteEdgesInfo {
 public:
  virtual ~VxRouteEdgesInfo() = default;
  // False when the edge is unknown; the on-route flag is set even then.
  // The jam speeds are negative when the data gives none.
  virtual bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& out) const = 0;
  // The map's route index; null when its graph is not loaded.
  virtual jRgNdxBase* GetNdx() const { return nullptr; }
  // All jam sources in order when composite is set, else the live jams.
  virtual CJamDataAccessIFace* GetJamDataAccessIFace(bool /*composite*/) const { return nullptr; }
};
