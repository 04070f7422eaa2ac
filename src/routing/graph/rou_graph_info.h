// CRouGraphInfo: what nearest-edge search and track analysis ask of a map's
// road graph per edge (open, length, information, adjacency). The route
// graph hands one out over itself. Routing.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "mapdata/road_graph/rou_edge_info.h"

class CRouGraphInfo : public VxOwnNewDelete {
 public:
  virtual ~CRouGraphInfo() = default;
  // A signed edge: positive asks for the stored direction.
  virtual bool IsEdgeOpen(int edge, bool allowNasty) = 0;
  virtual unsigned GetEdgeLength(unsigned edge) = 0;
  virtual bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& info) = 0;
  // Whether `to` can be entered from `from` (both signed).
  virtual bool IsEdgesAdjacent(int from, int to) = 0;
  virtual void GetAdjacentEdges(int from, vx_vector<int>& out) = 0;
};
