// jRouAccStateOnRoute: the car's state on the current route as the route
// messager computes it at every position, held for the panels and views,
// which read it through CStateOnRoute. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/memory/shared_ptr.h"
#include "foundation/storage/units.h"
#include "foundation/vx_types.h"
#include "guidance/route_info/route_edge_records.h"
#include "mapview/route_links/route_guidance.h"
#include "routing/snapping/point_on_edge_info.h"

class jRouAccStateOnRoute : public CStateOnRoute {
 public:
  static constexpr unsigned kNameUnits = 64;
  static constexpr uint16_t kNoEdge = 0xFFFF;
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  // The part a position or a route change rebuilds.
  struct c_sor_data {
    c_sor_data() { summary.clear(); }
    CRouteCarPos carPos;      // as handed to the messager
    CRouteCarPos onRoutePos;  // the car snapped onto the route
    jRcPolyRouteInfo summary;
    vxchar curStreet[kNameUnits] = {};
    vxchar nextStreet[kNameUnits] = {};  // after the next manoeuvre
    vx_unit::c_dist edgeEndToTurn;       // end of the current edge to the next manoeuvre
    vx_unit::c_dist toEdgeEnd;           // car to the end of the current edge
    vx_unit::c_dist turnToTurn2;         // next manoeuvre to the one after it
    int16_t crossType = 0;
    int16_t crossType2 = 0;
    // Indexes into the route information's edges.
    uint16_t curEdge = kNoEdge;
    uint16_t turnEdge = kNoEdge;
    uint16_t turn2Edge = kNoEdge;
    uint8_t leftTraffic = 0;
  };

  bool CarPos(CRouteCarPos& out) const override;
  bool OnRoutePos(CRouteCarPos& out) const override;
  double DistToFinishMet() const override;
  double TimeToFinishSec() const override;
  double DistToTurnMet() const override;
  double DistToTurn2Met() const override;
  int CrossType() const override { return data.crossType; }
  int CrossType2() const override { return data.crossType2; }
  unsigned CurStreetName(vxchar* buffer, unsigned size) const override;
  unsigned NextStreetName(vxchar* buffer, unsigned size) const override;
  unsigned AmCross() const override { return static_cast<unsigned>(crosses.size()); }
  unsigned CurEdgeCross() const override { return data.curEdge; }
  unsigned CurCrossTurn() const override { return data.turnEdge; }
  unsigned CurCrossTurn2() const override { return data.turn2Edge; }
  const jCross* GetCross(unsigned index) const override;
  const CRsEdgeInfo* GetEdgeInfo(unsigned index) const override;
  const CPointOnEdgeInfoEx* CurPointOnEdgeInfo() const override { return &pointOnEdge; }
  unsigned MapIndex() const override { return mapIndex; }
  unsigned GraphLevel() const override { return graphLevel; }
  int GeometryPart() const override;
  unsigned GeometryEdgeIndex() const override { return geometryEdge; }
  unsigned GeometryPointIndex() const override { return geometryPoint; }
  double GeometryPointFraction() const override { return geometryFraction; }
  jRcPolyRouteInfo GetDistances() const override { return data.summary; }
  bool IsLeftTraffic() const override { return data.leftTraffic != 0; }

  // The point of the drawable route geometry the car is at (kNone, 0: unknown).
  void SetGeometryPointInfo(unsigned pointIndex, double fraction);
  // A car whose position is not matched: the summary stays.
  void ClearPosition();
  // No route at all.
  void ClearInfo() { data = c_sor_data(); }

  // The messager writes these directly.
  c_sor_data data;
  vx_vector<jCross> crosses;
  vx_shared_ptr<CRsInfoData> info;
  CPointOnEdgeInfoEx pointOnEdge;
  uint32_t mapIndex = kNone;
  uint32_t graphLevel = kNone;
  int32_t geometryPart = -1;
  uint32_t geometryEdge = kNone;   // index of the current edge on the route
  uint32_t geometryPoint = kNone;  // polyline point starting the car's segment
  double geometryFraction = 0;
};
