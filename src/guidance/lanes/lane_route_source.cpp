/*
 * Builds lane packs for the crossings ahead from the route's own data, for roads where the lanes
 * must be inferred from branch angles and way type. Init prepares the packs and, while the same
 * crossings lie ahead, merely shifts their distances. The three enumeration methods then hand them
 * out, sharing m_index, whose value 0xFFFFFFFF means that no enumeration is open. Init refuses to
 * run during one, so each start needs its stop.
 */
#include "guidance/lanes/lane_route_source.h"

#include <cmath>

#include "guidance/lanes/lane_processor.h"
#include "guidance/route_info/route_edge_records.h"
#include "mapview/route_links/route_guidance.h"
#include "routing/index/way_types.h"

namespace {

constexpr uint32_t kLeftSide = TRLANE_UTURN_LEFT | TRLANE_SHARP_LEFT | TRLANE_LEFT | TRLANE_KEEP_LEFT;
constexpr uint32_t kRightSide = TRLANE_UTURN_RIGHT | TRLANE_SHARP_RIGHT | TRLANE_RIGHT | TRLANE_KEEP_RIGHT;

bool IsSkipMarker(uint32_t marker) {
  return marker == jRgNdxCacheMarkerType::c_sideway || marker == jRgNdxCacheMarkerType::c_fuel_station ||
         marker == jRgNdxCacheMarkerType::c_parking;
}

// A lane left with no direction of its side: straight on when the crossing
// has it, else every direction but the other side's U-turn (unless that is
// all there is).
void FillEmptyLane(TrLaneSign& lane, uint32_t all, uint32_t otherUturn) {
  // The no-sign bit does not count as a direction. If the crossing offers only a left turn, even
  // the rightmost lane ends up with it, as the whole set is copied back.
  if ((lane.bits & ~uint32_t(TRLANE_NONE)) != 0) return;
  if (all & TRLANE_STRAIGHT)
    lane.bits = TRLANE_STRAIGHT;
  else
    lane.bits = all == (otherUturn | TRLANE_NONE) ? all : all & ~otherUturn;
}

// A side's sharp or slight turn becomes the plain one when that is missing;
// the U-turn goes where the plain turn is.
void TidySide(uint32_t& all, uint32_t& turn, uint32_t sharp, uint32_t plain, uint32_t slight, uint32_t uturn) {
  // Sharp is tried before slight and only one of them is converted: with both present and no plain
  // turn, sharp becomes plain and slight stays. The route's turn is changed along with the set, so
  // it remains one of the directions offered.
  for (uint32_t other : {sharp, slight}) {
    if ((all & other) && !(all & plain)) {
      all = (all & ~other) | plain;
      if (turn == other) turn = plain;
      break;
    }
  }
  // Runs after the conversion, so a U-turn beside a sharp turn also merges into the new plain one.
  if ((all & uturn) && (all & plain)) {
    all &= ~uturn;
    if (turn == uturn) turn = plain;
  }
}

}  // namespace

uint32_t TrLaneSrcRouteImpl::SignByAngle(double a) {
  // Angles are positive to the right, in sectors of 45 degrees centred on straight on; exactly
  // 22.5 is already a slight right. They are not normalised, so 200 counts as a right U-turn. NaN
  // fails every test and ends as no sign.
  if (a > -22.5 && a < 22.5) return TRLANE_STRAIGHT;
  if (a >= 22.5 && a < 67.5) return TRLANE_KEEP_RIGHT;
  if (a >= 67.5 && a < 112.5) return TRLANE_RIGHT;
  if (a >= 112.5 && a < 157.5) return TRLANE_SHARP_RIGHT;
  if (a >= 157.5) return TRLANE_UTURN_RIGHT;
  if (a > -67.5 && a <= -22.5) return TRLANE_KEEP_LEFT;
  if (a > -112.5 && a <= -67.5) return TRLANE_LEFT;
  if (a > -157.5 && a <= -112.5) return TRLANE_SHARP_LEFT;
  if (a <= -157.5) return TRLANE_UTURN_LEFT;
  return TRLANE_NONE;
}

// A crossing without branches passes as well, so it gets no pack.
bool TrLaneSrcRouteImpl::IsSkipTurn(const CRsEdgeInfo* edge) {
  if (edge == nullptr) return false;
  for (const CRsEdgeAttr& road : edge->branches)
    if (!IsSkipMarker(road.marker)) return false;
  return true;
}

void TrLaneSrcRouteImpl::SetLeftTraffic(TrLaneSign& lane, uint32_t& all) {
  lane.bits &= ~kRightSide;
  FillEmptyLane(lane, all, TRLANE_UTURN_RIGHT);
}

void TrLaneSrcRouteImpl::SetRightTraffic(TrLaneSign& lane, uint32_t& all) {
  lane.bits &= ~kLeftSide;
  FillEmptyLane(lane, all, TRLANE_UTURN_LEFT);
}

unsigned TrLaneSrcRouteImpl::GetNumLaneByRoadType(uint32_t wayType) {
  static const unsigned kLanes[] = {1, 3, 3, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 4, 2, 4};
  // A way type beyond the table counts as one lane.
  return wayType < sizeof kLanes / sizeof kLanes[0] ? kLanes[wayType] : 1;
}

double TrLaneSrcRouteImpl::CrossPosition(const CRsEdgeInfo& edge, double toEnd) {
  // The distance from the car to the far end of the edge: with 5000 m to go, dist_to_end 4800 and
  // length 300 it is 500. It goes negative once the crossing is passed.
  return edge.length.value + toEnd - edge.dist_to_end.value;
}

void TrLaneSrcRouteImpl::IdsAhead(const CStateOnRoute& state, vx_vector<int>& ids, unsigned& limit) const {
  const unsigned current = state.CurEdgeCross(), count = state.AmCross();
  limit = MAX_CROSS_NUM;
  // Each skipped crossing raises the limit by one, so it uses up none of the allowance, and Init
  // reuses the raised limit. The bound is inclusive here but exclusive there, so the list may name
  // one crossing more than there are packs.
  for (unsigned i = current; i < count && i <= current + limit; ++i) {
    const CRsEdgeInfo* edge = state.GetEdgeInfo(i);
    if (edge == nullptr) break;
    if (IsSkipTurn(edge))
      ++limit;
    else
      ids.push_back(edge->attr.edge);
  }
}

bool TrLaneSrcRouteImpl::IsPrefixOfStored(const vx_vector<int>& ids) const {
  if (ids.size() > m_ids.size()) return false;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] != m_ids[i]) return false;
  return true;
}

bool TrLaneSrcRouteImpl::MakePack(const CRsEdgeInfo& edge, double toEnd, TrLaneSignPack& pack) {
  pack.type = TrLaneSignPack::TypeRoute;
  pack.distance = CrossPosition(edge, toEnd);
  pack.latitude = pack.longitude = 1000.0;
  uint32_t all = TRLANE_NONE;
  for (const CRsEdgeAttr& road : edge.branches) {
    const double angle = road.signed_turn_angle.value;
    // NaN fails this test too. Init then stops at this crossing and keeps the packs of the nearer
    // ones.
    if (!(angle >= -1080 && angle <= 1080)) return false;
    if (road.branch_enterable) all |= SignByAngle(angle);
  }
  uint32_t turn = TrafficLaneProcImpl::SignByTurn(&edge.turn, false);
  // The route's turn is added even when no enterable branch points that way, so some lane can show
  // it.
  all |= turn;
  TidySide(all, turn, TRLANE_SHARP_LEFT, TRLANE_LEFT, TRLANE_KEEP_LEFT, TRLANE_UTURN_LEFT);
  TidySide(all, turn, TRLANE_SHARP_RIGHT, TRLANE_RIGHT, TRLANE_KEEP_RIGHT, TRLANE_UTURN_RIGHT);
  const unsigned n = GetNumLaneByRoadType(edge.attr.way_type);
  if (n == 1) {
    pack.signs.push_back(TrLaneSign{all, turn});
    return true;
  }
  for (unsigned j = 0; j < n; ++j) {
    TrLaneSign lane{all, 0};
    if (j == 0)
      SetLeftTraffic(lane, all);
    else if (j + 1 == n)
      SetRightTraffic(lane, all);
    else if (all & TRLANE_STRAIGHT)
      lane.bits = TRLANE_STRAIGHT | TRLANE_NONE;
    else if (j < n / 2)
      SetLeftTraffic(lane, all);
    else
      SetRightTraffic(lane, all);
    lane.second = (lane.bits & turn) ? turn : 0;
    pack.signs.push_back(lane);
  }
  return true;
}

bool TrLaneSrcRouteImpl::Init(const CStateOnRoute* state) {
  if (m_index != 0xFFFFFFFF || state == nullptr) return false;
  const double toEnd = state->GetDistances()[1];
  vx_vector<int> ids;
  unsigned limit = MAX_CROSS_NUM;
  IdsAhead(*state, ids, limit);
  // No crossing left ahead is no prefix: the last crossing's pack would stay
  // on the panel after it was passed.
  if (!m_packs.empty() && !ids.empty() && IsPrefixOfStored(ids)) {
    // Positions depend on the remaining distance alone, so a shift equals a rebuild: going from
    // 5000 to 4800 m takes 200 off each pack. The reference must move along, or the next call
    // would subtract it twice.
    for (TrLaneSignPack& pack : m_packs) pack.distance -= m_reference - toEnd;
    m_reference = toEnd;
    return true;
  }
  m_ids.swap(ids);
  m_packs.clear();
  const unsigned current = state->CurEdgeCross(), count = state->AmCross();
  for (unsigned i = current; i < count && i < current + limit; ++i) {
    const CRsEdgeInfo* edge = state->GetEdgeInfo(i);
    if (edge == nullptr) break;
    if (IsSkipTurn(edge)) continue;
    TrLaneSignPack pack;
    if (!MakePack(*edge, toEnd, pack)) break;
    m_packs.push_back(pack);
  }
  m_reference = toEnd;
  return true;
}

bool TrLaneSrcRouteImpl::StartSignEnum() {
  m_index = 0;
  return true;
}

bool TrLaneSrcRouteImpl::GetNextSign(TrLaneSignPack& pack) {
  if (m_index >= m_packs.size()) return false;
  pack = m_packs[m_index++];
  return true;
}

bool TrLaneSrcRouteImpl::StopSignEnum() {
  // Opens the way for the next Init, which returns false until this is called.
  m_index = 0xFFFFFFFF;
  return true;
}
