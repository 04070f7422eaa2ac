// A state on the route made of hand-built crossings for the lane tests:
// each crossing at a distance from the car, with its way type, its turn and
// the other roads that meet there. Guidance tests.
#pragma once

#include <cfloat>
#include <vector>

#include "guidance/route_info/route_edge_records.h"
#include "mapview/route_links/route_guidance.h"

namespace vxtest {

struct Road {
  double angle;
  bool enterable = true;
  uint32_t marker = 0;
};

class LaneState : public CStateOnRoute {
 public:
  // The route's distance to the end of its piece: the crossings' positions
  // fall by what the car drives.
  static constexpr double kToEnd = 10000;

  // A crossing `metres` ahead of the car's start.
  CRsEdgeInfo& Add(int id, double metres, uint32_t wayType, uint32_t kind, bool left, std::vector<Road> roads) {
    CRsEdgeInfo e;
    e.attr.edge = id;
    e.attr.way_type = wayType;
    e.turn.kind = kind;
    e.turn.left = left;
    e.length = vx_unit::c_dist(0);
    e.dist_to_end = vx_unit::c_dist(kToEnd - metres);
    for (const Road& r : roads) {
      CRsEdgeAttr b;
      b.signed_turn_angle = vx_unit::c_angle(r.angle);
      b.enterable = b.branch_enterable = r.enterable;
      b.marker = r.marker;
      e.branches.push_back(b);
    }
    edges.push_back(e);
    return edges.back();
  }
  void Drive(double metres) { driven += metres; }

  unsigned AmCross() const override { return unsigned(edges.size()); }
  unsigned CurEdgeCross() const override { return current; }
  unsigned CurCrossTurn() const override { return VX_NO_CROSS; }
  unsigned CurCrossTurn2() const override { return VX_NO_CROSS; }
  const jCross* GetCross(unsigned) const override { return nullptr; }
  const CRsEdgeInfo* GetEdgeInfo(unsigned i) const override { return i < edges.size() ? &edges[i] : nullptr; }
  jRcPolyRouteInfo GetDistances() const override {
    jRcPolyRouteInfo d;
    d[1] = kToEnd - driven;
    return d;
  }
  bool IsLeftTraffic() const override { return left; }

  std::vector<CRsEdgeInfo> edges;
  unsigned current = 0;
  double driven = 0;
  bool left = false;
};

}  // namespace vxtest
