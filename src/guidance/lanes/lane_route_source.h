// TrLaneSrcRouteImpl: the lane signs of the route's next crossings, read
// from the route information of the state on the route: the lane count by
// the road's way type, the directions by the angles of the roads that meet
// there. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "mapview/navi/navi_neighbours.h"

struct CRsEdgeInfo;

class TrLaneSrcRouteImpl : public TrLaneSrcRoute {
 public:
  // Crossings looked at ahead; skipped ones are not counted.
  static constexpr unsigned MAX_CROSS_NUM = 4;

  // Rebuilds the packs, or only moves them on while the crossings ahead
  // stay the same; false while enumerating or without a state.
  bool Init(const CStateOnRoute* state) override;
  bool StartSignEnum() override;
  bool GetNextSign(TrLaneSignPack& pack) override;
  bool StopSignEnum() override;

  // The direction of a road at `angle` degrees, positive to the right.
  static uint32_t SignByAngle(double angle);
  // No further road, or every one a side way, fuel station or parking
  // entry; a null crossing is not skipped.
  static bool IsSkipTurn(const CRsEdgeInfo* edge);
  // The lane keeps only its own side's directions; a lane left without
  // any gets straight on or all of them.
  static void SetLeftTraffic(TrLaneSign& lane, uint32_t& all);
  static void SetRightTraffic(TrLaneSign& lane, uint32_t& all);
  static unsigned GetNumLaneByRoadType(uint32_t wayType);
  // Metres from the car to the crossing at the end of `edge`, where the
  // state's distance to the end of its piece is `toEnd`.
  static double CrossPosition(const CRsEdgeInfo& edge, double toEnd);

  const vx_vector<TrLaneSignPack>& Packs() const { return m_packs; }

 private:
  void IdsAhead(const CStateOnRoute& state, vx_vector<int>& ids, unsigned& limit) const;
  bool IsPrefixOfStored(const vx_vector<int>& ids) const;
  // False when a road's angle is not usable: the packs end before it.
  static bool MakePack(const CRsEdgeInfo& edge, double toEnd, TrLaneSignPack& pack);

  vx_vector<TrLaneSignPack> m_packs;
  double m_reference = 0;
  vx_vector<int> m_ids;
  uint32_t m_index = 0xFFFFFFFF;
};
