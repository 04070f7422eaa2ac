/*
 * Turns the sign packs of several sources into the one shown for the nearest crossing.
 * GenerateActualSigns collects them into a list ordered by distance, thins out those between POI
 * packs, gives lanes without a preference one taken from the route's turn, and finally narrows the
 * nearest pack by the two behind it. Narrowing compares lane numbers, so it needs the preferences
 * set and the lane counts evened out first. In a lane, bits holds the directions offered and
 * second the preferred one.
 */
#include "guidance/lanes/lane_processor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "guidance/lanes/lane_route_source.h"
#include "guidance/route_info/route_edge_records.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/route_links/route_guidance.h"

namespace {

constexpr int64_t kSame = TrafficLaneProc::TRLANE_SAME_SIGN_DIST_INMETERS;
// Larger than any real distance along a route, so a search starting from it cannot count as a
// match before a crossing has been compared.
constexpr double kFar = 1e11;

// Packs that arrive with a preference from their source keep it; GenerateActualSigns asks the
// route only for the others.
bool HasPreference(const TrLaneSignPack& pack) {
  for (const TrLaneSign& lane : pack.signs)
    if (!TrafficLaneProcImpl::IsNoneSign(lane.second)) return true;
  return false;
}

// One side's directions, from the U-turn to the slight turn.
struct Side {
  uint32_t uturn, sharp, plain, slight;
};
constexpr Side kLeft{TRLANE_UTURN_LEFT, TRLANE_SHARP_LEFT, TRLANE_LEFT, TRLANE_KEEP_LEFT};
constexpr Side kRight{TRLANE_UTURN_RIGHT, TRLANE_SHARP_RIGHT, TRLANE_RIGHT, TRLANE_KEEP_RIGHT};

// Where a lane that lacks the route's turn `pref` to one side still leads
// there: the neighbouring direction of that side that no other lane of the
// crossing offers in its place (0: none).
uint32_t NearestOnSide(const Side& s, uint32_t pref, uint32_t dirs, uint32_t all) {
  auto lacks = [all](uint32_t bit) { return !(all & bit); };
  auto has = [dirs](uint32_t bit) { return (dirs & bit) != 0; };
  // When some lane offers the turn itself, the others get no substitute.
  if (!lacks(pref)) return 0;
  if (pref == s.uturn) {
    if (has(s.plain) && lacks(s.sharp)) return s.plain;
    return has(s.sharp) ? s.sharp : 0;
  }
  if (pref == s.sharp) return has(s.plain) ? s.plain : 0;
  if (pref == s.plain) {
    // A substitute is taken only when it is unambiguous. For a plain left, a lane with the slight
    // left gets it if no lane has a sharp left; if the crossing offers both, neither is chosen.
    if (has(s.slight) && lacks(s.sharp)) return s.slight;
    return lacks(s.slight) && has(s.sharp) ? s.sharp : 0;
  }
  if (has(s.plain)) return s.plain;
  return has(TRLANE_STRAIGHT) && lacks(s.plain) ? TRLANE_STRAIGHT : 0;
}

uint32_t NearestTo(uint32_t pref, uint32_t dirs, uint32_t all) {
  if (pref == TRLANE_STRAIGHT) {
    // With a single direction at the whole crossing there is nothing to choose, so that direction
    // is preferred whatever this lane's own bits are.
    if (TrafficLaneProcImpl::IsSingleSign(all)) return all;
    if (all & TRLANE_STRAIGHT) return 0;
    // A slight turn stands in for straight on only if the crossing has no slight turn to the other
    // side.
    if ((dirs & TRLANE_KEEP_LEFT) && !(all & TRLANE_KEEP_RIGHT)) return TRLANE_KEEP_LEFT;
    return !(all & TRLANE_KEEP_LEFT) && (dirs & TRLANE_KEEP_RIGHT) ? TRLANE_KEEP_RIGHT : 0;
  }
  if (pref & (kLeft.uturn | kLeft.sharp | kLeft.plain | kLeft.slight)) return NearestOnSide(kLeft, pref, dirs, all);
  if (pref & (kRight.uturn | kRight.sharp | kRight.plain | kRight.slight)) return NearestOnSide(kRight, pref, dirs, all);
  return 0;
}

void MakeLanes(TrafficLaneProc*& processor, TrLaneSrcRoute*& source) {
  processor = new TrafficLaneProcImpl();
  source = new TrLaneSrcRouteImpl();
}

}  // namespace

void VxRegisterLanes() {
  // Starts from the factories already registered and replaces just the lanes one, so the others
  // stay in force.
  VxNaviManagerFactories make = VxGetNaviManagerFactories();
  make.lanes = MakeLanes;
  VxSetNaviManagerFactories(make);
}

int64_t TrafficLaneProcImpl::Diff(double x, double y) {
  const double d = std::trunc(x - y);
  // Written as a negated test so that NaN fails it too and yields the maximum, which matches no
  // crossing. The bound also keeps the conversion below within the integer's range.
  if (!(std::fabs(d) < 9e18)) return std::numeric_limits<int64_t>::max();
  return std::llabs(static_cast<int64_t>(d));
}

bool TrafficLaneProcImpl::IsSingleSign(uint32_t dirs) {
  const uint32_t d = dirs & ~uint32_t(TRLANE_NONE);
  // Clearing the lowest set bit leaves 0 only for a single bit: 4 & 3 is 0, but 6 & 5 is 4. Bits
  // above TRLANE_STRAIGHT are not accepted as directions.
  return d != 0 && (d & (d - 1)) == 0 && d <= TRLANE_STRAIGHT;
}

uint32_t TrafficLaneProcImpl::SignByTurn(const CRsEdgeTurn* turn, bool leftTraffic) {
  if (turn == nullptr) return TRLANE_NONE;
  const bool left = turn->left != 0;
  switch (turn->kind) {
    case c_rs_turn: return left ? TRLANE_LEFT : TRLANE_RIGHT;
    case c_rs_sharp: return left ? TRLANE_SHARP_LEFT : TRLANE_SHARP_RIGHT;
    case c_rs_keep: return left ? TRLANE_KEEP_LEFT : TRLANE_KEEP_RIGHT;
    // Here the flag names the opposite side: with left set the sign is a slight right.
    case c_rs_keep_other: return left ? TRLANE_KEEP_RIGHT : TRLANE_KEEP_LEFT;
    case c_rs_uturn: return left ? TRLANE_UTURN_LEFT : TRLANE_UTURN_RIGHT;
    // On a roundabout the traffic side decides and the turn's own left flag is ignored.
    case c_rs_circle: return leftTraffic ? TRLANE_LEFT : TRLANE_RIGHT;
    default: return TRLANE_STRAIGHT;
  }
}

bool TrafficLaneProcImpl::CalcPrefDirs(const CStateOnRoute* state, int i, double distance, uint32_t& pref,
                                       const CRsEdgeInfo*& found) {
  // The index is signed because PreferLanes probes up to two crossings back and may go below 0.
  // The first and last crossings are excluded as well: of 5, only 1 to 3 qualify. The outputs are
  // written only on success.
  if (state == nullptr || i < 1 || int64_t(i) >= int64_t(state->AmCross()) - 1) return false;
  const CRsEdgeInfo* edge = state->GetEdgeInfo(unsigned(i));
  if (edge == nullptr) return false;
  const double at = TrLaneSrcRouteImpl::CrossPosition(*edge, state->GetDistances()[1]);
  if (Diff(at, distance) >= kSame) return false;
  found = edge;
  pref = SignByTurn(&edge->turn, state->IsLeftTraffic());
  return true;
}

// Gaps do not split the range: with lanes 1 and 3 preferred the result is 1 to 3, though lane 2 is
// not.
bool TrafficLaneProcImpl::CalcFromTo(const TrLaneSignPack& pack, int& from, int& to) {
  from = to = -1;
  for (size_t j = 0; j < pack.signs.size(); ++j) {
    if (IsNoneSign(pack.signs[j].second)) continue;
    if (from < 0) from = int(j);
    to = int(j);
  }
  return from >= 0;
}

bool TrafficLaneProcImpl::SetPrefDirs(TrLaneSignPack* pack, int from, int to) {
  if (pack == nullptr || from < 0 || to < 0 || from > to) return false;
  vx_vector<TrLaneSign>& lanes = pack->signs;
  bool met = false;
  // Going from the right, the first preferred lane met is spared even when it lies below the
  // window, so the pack never loses its last preference. With lanes 0 and 1 preferred and the
  // window 2 to 3, lane 0 is cleared and lane 1 stays. The second pass mirrors this from the left.
  for (int j = int(lanes.size()) - 1; j >= 0; --j) {
    if (IsNoneSign(lanes[j].second)) continue;
    if (met && j < from) lanes[j].second = 0;
    met = true;
  }
  met = false;
  for (int j = 0; j < int(lanes.size()); ++j) {
    if (IsNoneSign(lanes[j].second)) continue;
    if (met && j > to) lanes[j].second = 0;
    met = true;
  }
  return true;
}

void TrafficLaneProcImpl::Merge(vx_vector<TrLaneSignPack>& packs, const TrLaneSignPack& pack) {
  const size_t n = packs.size();
  int64_t prev = int64_t(kFar);
  size_t match = n;
  for (size_t j = 0; j < n; ++j) {
    const int64_t diff = Diff(packs[j].distance, pack.distance);
    // The list is ordered by distance, so the difference falls up to the closest pack and then
    // rises. A new pack at 110 against packs at 100 and 400 gives 10, then 290, and matches the
    // first.
    if (diff > prev && prev < kSame && j > 0) {
      match = j - 1;
      break;
    }
    prev = diff;
  }
  // The closest pack may be the last one, with no rise after it to end the loop.
  if (match == n && n > 0 && prev < kSame) match = n - 1;
  if (match < n) {
    // At the same crossing the higher type replaces the whole pack; on equal types the one merged
    // earlier stays.
    if (pack.type > packs[match].type) packs[match] = pack;
    return;
  }
  const auto at = std::find_if(packs.begin(), packs.end(),
                               [&pack](const TrLaneSignPack& p) { return p.distance > pack.distance; });
  packs.insert(at, pack);
}

void TrafficLaneProcImpl::Collect(vx_vector<TrLaneSignPack>& packs) {
  m_busy = true;
  for (ITrLaneSrc* source : m_sources) {
    // A source that declines to start is passed over and gets no StopSignEnum.
    if (source == nullptr || !source->StartSignEnum()) continue;
    TrLaneSignPack pack;
    while (source->GetNextSign(pack)) Merge(packs, pack);
    source->StopSignEnum();
  }
  m_busy = false;
}

void TrafficLaneProcImpl::GroupPoi(vx_vector<TrLaneSignPack>& packs) {
  auto isPoi = [](const TrLaneSignPack& p) { return p.type == TrLaneSignPack::TypePOI; };
  const auto first = std::find_if(packs.begin(), packs.end(), isPoi);
  if (first == packs.end()) return;
  // The base of the reverse iterator is one past the last POI pack. Packs before the first POI or
  // after the last stay: route, POI, route, POI, route becomes route, POI, POI, route.
  const auto last = std::find_if(packs.rbegin(), packs.rend(), isPoi).base();
  packs.erase(std::remove_if(first, last, [&](const TrLaneSignPack& p) { return !isPoi(p); }), last);
}

void TrafficLaneProcImpl::PreferLanesFor(TrLaneSignPack& pack, uint32_t pref) {
  // The union over all lanes has to be complete before any lane is judged, since NearestTo gives a
  // substitute only after seeing what the other lanes offer.
  uint32_t all = TRLANE_NONE;
  for (const TrLaneSign& lane : pack.signs) all |= lane.bits;
  for (TrLaneSign& lane : pack.signs) {
    if (lane.bits & pref)
      lane.second = pref;
    else if (const uint32_t near = NearestTo(pref, lane.bits, all))
      lane.second = near;
  }
}

void TrafficLaneProcImpl::PreferLanes(TrLaneSignPack& pack, const CStateOnRoute& state) {
  const unsigned current = state.CurEdgeCross(), count = state.AmCross();
  const double toEnd = state.GetDistances()[1];
  int64_t prev = int64_t(kFar), taken = prev;
  int crossing = -1;
  // Begins one crossing back, as the pack may belong to the one just passed; the test for 0
  // prevents an unsigned wrap. The search ends once the difference grows again.
  for (unsigned i = current == 0 ? 0 : current - 1; i < count; ++i) {
    const CRsEdgeInfo* edge = state.GetEdgeInfo(i);
    if (edge == nullptr) break;
    const int64_t diff = Diff(TrLaneSrcRouteImpl::CrossPosition(*edge, toEnd), pack.distance);
    if (diff > prev) break;
    prev = taken = diff;
    crossing = int(i);
  }
  if (crossing < 0 || taken >= kSame) return;
  uint32_t pref = SignByTurn(&state.GetEdgeInfo(unsigned(crossing))->turn, state.IsLeftTraffic());
  if (IsNoneSign(pref) || pref == TRLANE_STRAIGHT) {
    // A sign may sit at a crossing passed straight on while the real turn is a few metres away.
    // Neighbours are tried nearest first, the one ahead before the one behind, and CalcPrefDirs
    // rejects those too far from the pack.
    for (int k : {crossing + 1, crossing - 1, crossing + 2, crossing - 2}) {
      uint32_t other = 0;
      const CRsEdgeInfo* found = nullptr;
      if (CalcPrefDirs(&state, k, pack.distance, other, found) && !IsNoneSign(other) && other != TRLANE_STRAIGHT) {
        pref = other;
        break;
      }
    }
  }
  if (IsNoneSign(pref) || pack.signs.empty()) return;
  PreferLanesFor(pack, pref);
}

// A pack without lanes (a POI's sign may have none) has no middle lane to
// copy: it stays as it is.
void TrafficLaneProcImpl::PadLanes(TrLaneSignPack& pack, size_t count) {
  const size_t have = pack.signs.size();
  if (have == 0 || have >= count) return;
  const TrLaneSign middle = pack.signs[have / 2];
  // Copies go in the middle so the outer lanes keep their places: left, straight, right padded to
  // 5 becomes left, three times straight, right.
  pack.signs.insert(pack.signs.begin() + have / 2, count - have, middle);
}

// Needs at least two packs. It works from far to near, so that a limit set by the third pack on
// the second carries on to the nearest. Only the result is narrowed at the end, not packs[0].
void TrafficLaneProcImpl::Narrow(vx_vector<TrLaneSignPack>& packs, TrLaneSignPack& out) {
  auto isPoi = [](const TrLaneSignPack& p) { return p.type == TrLaneSignPack::TypePOI; };
  if (packs.size() > 2 && !isPoi(packs[2]))
    PadLanes(packs[2], (isPoi(packs[1]) ? packs[1] : packs[0]).signs.size());
  if (!isPoi(packs[1])) PadLanes(packs[1], packs[0].signs.size());
  int from = -1, to = -1;
  if (packs.size() > 2 && packs[2].distance - packs[1].distance < TRLANE_SET_PREF_DIRS_MAX_DIST_INMETERS &&
      CalcFromTo(packs[2], from, to)) {
    // The window from the third pack is one lane wider on each side: a preferred lane 1 there
    // allows lanes 0 to 2 in the second pack. The lower end stops at 0 because SetPrefDirs refuses
    // negative bounds.
    if (from > 0) --from;
    SetPrefDirs(&packs[1], from, to + 1);
  }
  if (packs[1].distance - packs[0].distance < TRLANE_SET_PREF_DIRS_MAX_DIST_INMETERS && CalcFromTo(packs[1], from, to))
    SetPrefDirs(&out, from, to);
}

bool TrafficLaneProcImpl::GenerateActualSigns(TrLaneSignPack& out, const CStateOnRoute* state) {
  vx_vector<TrLaneSignPack> packs;
  Collect(packs);
  GroupPoi(packs);
  // Only the nearest pack's type is tested. If it is not accepted, the call fails and leaves the
  // output untouched.
  if (!m_types.empty() && !packs.empty() &&
      std::find(m_types.begin(), m_types.end(), uint32_t(packs[0].type)) == m_types.end())
    return false;
  if (state != nullptr)
    for (TrLaneSignPack& pack : packs)
      if (!HasPreference(pack)) PreferLanes(pack, *state);
  if (packs.empty()) return false;
  out = packs[0];
  if (packs.size() > 1) Narrow(packs, out);
  return true;
}
