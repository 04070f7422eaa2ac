// TrafficLaneProcImpl: the lane processor the navigation view asks at every
// rendering with a route. It merges the packs of its sources by crossing,
// marks on every lane the direction the route takes there (or the nearest
// one leading to it) and narrows the preferred lanes to those that lead to
// the next crossing's. VxRegisterLanes has the view make it with the
// route's lane source. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "mapview/layers/objects/detector_records.h"

struct CRsEdgeInfo;
struct CRsEdgeTurn;

// Has the navigation view make the processor and the route source below.
void VxRegisterLanes();

class TrafficLaneProcImpl : public TrafficLaneProc {
 public:
  // True when `out` holds the pack of the nearest crossing.
  bool GenerateActualSigns(TrLaneSignPack& out, const CStateOnRoute* state) override;

  // Packs whose nearest one is of another type are dropped; empty: none is.
  void SetAcceptedTypes(const vx_vector<uint32_t>& types) { m_types = types; }

  static bool IsNoneSign(uint32_t dirs) { return dirs < 2; }
  // Exactly one direction, with or without the no-sign bit.
  static bool IsSingleSign(uint32_t dirs);
  // The route's direction at a turn; no turn record is no sign.
  static uint32_t SignByTurn(const CRsEdgeTurn* turn, bool leftTraffic);
  // The turn of crossing `i` when it lies within 30 m of `distance`.
  static bool CalcPrefDirs(const CStateOnRoute* state, int i, double distance, uint32_t& pref,
                           const CRsEdgeInfo*& found);
  // The first and the last preferred lane; both -1 and false without any.
  static bool CalcFromTo(const TrLaneSignPack& pack, int& from, int& to);
  // Preferred lanes outside [from, to] lose it, but for the rightmost one
  // below the window and the leftmost one above it.
  static bool SetPrefDirs(TrLaneSignPack* pack, int from, int to);
  // |int(x - y)|, saturated.
  static int64_t Diff(double x, double y);

 private:
  void Collect(vx_vector<TrLaneSignPack>& packs);
  static void Merge(vx_vector<TrLaneSignPack>& packs, const TrLaneSignPack& pack);
  static void GroupPoi(vx_vector<TrLaneSignPack>& packs);
  static void PreferLanes(TrLaneSignPack& pack, const CStateOnRoute& state);
  static void PreferLanesFor(TrLaneSignPack& pack, uint32_t pref);
  static void PadLanes(TrLaneSignPack& pack, size_t count);
  static void Narrow(vx_vector<TrLaneSignPack>& packs, TrLaneSignPack& out);

  vx_vector<uint32_t> m_types;
};
