/*
 * Decides when to speak about the next manoeuvre and which clips make up the sentence. SetCurEdge
 * takes the manoeuvre and restarts the countdowns if it is a different one; SetDistance then
 * drives them as the car approaches. The far countdown walks down a table of whole kilometres, the
 * near one a stage number that falls to 0, each stage with its check distance. Sentences are put
 * together from small lookups that return null when they have nothing to say.
 */
#include "guidance/prompter/route_prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "mapview/workspace/neighbour_services.h"
#include "routing/index/way_types.h"

namespace {

typedef jRgNdxCacheMarkerType M;

// Whole kilometres for the far countdown. The search needs them ascending, and index 0 doubles as
// the sign that the countdown is over.
const uint32_t kLongTable[] = {0, 2, 5, 10, 15, 20, 30, 50, 70, 100, 150, 200, 250, 300, 400, 500};

bool isBridge(unsigned m) { return m == M::c_bridge || m == M::c_under_bridge || m == M::c_embankment_under_bridge; }
bool isViaduct(unsigned m) { return m == M::c_viaduct || m == M::c_under_viaduct; }
bool isExit(unsigned m) { return m == M::c_exit || m == M::c_exit2; }

// Whole kilometres of a distance, saturated to 32 bits.
uint32_t wholeKm(double metres) {
  const double k = std::round(metres / 1000);
  if (!(k >= 0)) return 0;
  if (k > 4294967295.0) {
    trace("MBe");
    return 0xFFFFFFFF;
  }
  return static_cast<uint32_t>(k);
}

}  // namespace

CRouPrompter::CRouPrompter(VxPlayWave* player)
    : m_player(player), m_table(std::begin(kLongTable), std::end(kLongTable)) {
  std::sort(m_table.begin(), m_table.end());
}

CRouPrompter::~CRouPrompter() { m_player = nullptr; }

void CRouPrompter::SetWarnDist(bool at150, bool longFirst, bool longAgain) {
  m_warn150 = at150;
  m_longFirst = longFirst;
  m_longAgain = longAgain;
}

void CRouPrompter::setDistWave(const char* name) {
  std::snprintf(m_distWave, sizeof m_distWave, "%s", name);
}

// Null stops both countdowns, and the zeroed key makes the same manoeuvre start afresh when it is
// handed over again.
void CRouPrompter::SetCurEdge(const CRsEdgeInfo* current, const CRsEdgeInfo* next, vx_unit::c_dist distance) {
  if (current == nullptr) {
    m_cur = m_next = nullptr;
    m_key[0] = m_key[1] = 0;
    m_longIndex = 0;
    m_stage = 0;
    m_nearest = m_check = vx_unit::c_dist();
    return;
  }
  m_cur = current;
  m_next = next;
  // The manoeuvre is the junction between the edge and its route successor,
  // whatever edge the caller names as the one after it.
  const uint32_t key[2] = {static_cast<uint32_t>(current->attr.edge),
                           current->next ? static_cast<uint32_t>(current->next->attr.edge) : 0};
  // The pointers are refreshed even for an unchanged manoeuvre, but the countdowns are kept, so
  // prompts already spoken are not repeated.
  if (key[0] == m_key[0] && key[1] == m_key[1]) return;
  m_key[0] = key[0];
  m_key[1] = key[1];
  m_nearest = distance;
  m_stage = kAll;
  m_longIndex = kAll;
  m_longTimer.SetStartTick(0);
  set_check_dist(distance.value);
}

// Picks the next distance to speak at. Stage 4 waits for 1000 m, 3 for 500 to 300 m, 2 for 250,
// 200 or 150 m, 1 for the manoeuvre itself, and 0 is done. Approaching steadily from 1200 m
// without an announce_dist, the checks are 1000, 500, 150 if m_warn150 is set, and 0.
void CRouPrompter::set_check_dist(double d) {
  if (m_stage == 0) return;
  if (m_stage > 2 && m_cur->turn.kind == c_rs_uturn_asap) {
    // So large a check distance is met at the next SetDistance, so this prompt comes at once and
    // without a distance word.
    m_check.value = 1e9;
    setDistWave("");
    m_stage = 1;
    return;
  }
  if (d > 1000 && m_stage > 4) {
    m_check.value = 1000;
    setDistWave("in1000");
    m_stage = 4;
    return;
  }
  if (m_stage > 3) {
    double m = d;
    // announce_dist caps the distance: at 900 m with an announce_dist of 300, m is 300 and the
    // check becomes 250 m.
    const uint32_t announce = m_cur->turn.announce_dist;
    if (announce != 0 && announce < m) m = announce;
    static const struct {
      double above;  // strictly above, except the 250 and 200 rows: at least
      bool inclusive;
      double check;
      const char* wave;
      uint32_t stage;
    } kSteps[] = {{570, false, 500, "in0500", 3}, {470, false, 400, "in0400", 3}, {390, false, 350, "in0350", 3},
                  {340, false, 300, "in0300", 3}, {290, true, 250, "in0250", 2},  {220, true, 200, "in0200", 2}};
    // The rows run from far to near and the first match wins: 450 m matches the 390 row and gives
    // 350 m. Each limit lies at least 20 m above its check distance, so the prompt is not already
    // overdue by its own wording.
    for (const auto& s : kSteps) {
      if (s.inclusive ? m >= s.above : m > s.above) {
        m_check.value = s.check;
        setDistWave(s.wave);
        m_stage = s.stage;
        return;
      }
    }
    m_stage = 2;
  } else if (m_stage == 3 && m_warn150 && d > 150) {
    m_check.value = 150;
    setDistWave("in0150");
    m_stage = 2;
    return;
  }
  m_check.value = 0;
  setDistWave("");
  m_stage = m_stage > 1 ? 1 : 0;
}

void CRouPrompter::SetDistance(vx_unit::c_dist distance, vx_unit::c_speed speed, uint32_t tick) {
  m_gap.SetCurTick(tick);
  m_longTimer.SetCurTick(tick);
  check_long_dist(distance.value);
  if (m_stage == 0) return;
  // Only the smallest distance so far counts, so a position that jumps back does not undo
  // progress.
  m_nearest.value = std::min(m_nearest.value, distance.value);
  // Speaking starts early by the way driven in the lead time: at 72 km/h, or 20 m/s, 3 s make 60
  // m, so a 200 m check is met at 260 m.
  const double leadSeconds = m_stage == 1 ? m_warnSec + 1.0 : 3.0;
  const double lead = std::max(speed.value / 3.6 * leadSeconds, 50.0);
  if (m_nearest.value > m_check.value + lead) return;
  // The far prompt is worth saying only at motorway speed.
  if (m_nearest.value > 1 && m_stage <= 4 && (m_stage != 4 || speed.value >= 100)) say_prompt();
  // Runs whether or not anything was said, so a prompt held back is not made up for later.
  set_check_dist(m_nearest.value);
}

// Takes the largest entry below km, or the one before it if that would come up too soon. For 25 km
// it stays at 20, since 5 is not below 0.6 * (20 - 15) = 3; for 22 km, 2 is below 3 and 15 is
// chosen.
uint32_t CRouPrompter::find_long_dist_index(uint32_t km) const {
  const size_t at = std::lower_bound(m_table.begin(), m_table.end(), km) - m_table.begin();
  if (at == 0) return 0;
  size_t index = at - 1;
  if (index > 0 && km - m_table[index] < 0.6 * (m_table[index] - m_table[index - 1])) --index;
  return static_cast<uint32_t>(index);
}

void CRouPrompter::check_long_dist(double d) {
  if (m_longIndex == 0) return;
  const uint32_t km = wholeKm(d);
  bool allowed;
  if (m_longIndex == kAll) {
    if (!m_longTimer.IsTimeOver(0)) return;
    if (km < m_table[m_minLongIndex]) {
      m_longIndex = 0;
      return;
    }
    allowed = m_longFirst;
  } else {
    if (m_longIndex >= m_table.size()) {
      trace("VIn");
      return;
    }
    if (std::round(d) > m_table[m_longIndex] * 1000.0) return;
    allowed = m_longAgain;
  }
  if (allowed) say_remain_km(km);
  // Moves on even when speaking is switched off, or the same entry would match again at the next
  // position.
  m_longIndex = find_long_dist_index(km);
}

// Speaks the number in parts: 345 is d300, d40, d5. A rest below 20 is one clip, so 112 is d100,
// d12.
void CRouPrompter::say_remain_km(uint32_t km) {
  char wave[kWaveUnits];
  play_wave("nearestturnafter", true);
  if (km > 599) {
    play_wave("d600faraway", true);
  } else {
    uint32_t n = km;
    if (n / 100 != 0) {
      std::snprintf(wave, sizeof wave, "d%u00", n / 100);
      play_wave(wave, true);
      n %= 100;
    }
    if (n / 10 > 1) {
      std::snprintf(wave, sizeof wave, "d%u0", n / 10);
      play_wave(wave, true);
      n %= 10;
    }
    if (n != 0) {
      std::snprintf(wave, sizeof wave, "d%u", n);
      play_wave(wave, true);
    }
    // n is now the last part: 21 leaves 1 and takes km, 23 leaves 3 and takes km-a, while 12 was
    // not split and takes km-ov.
    play_wave(n == 1 ? "km" : (n >= 2 && n <= 4) ? "km-a" : "km-ov", true);
  }
  play_wave("", false);
}

// m_cur is set here, because a null edge gives stage 0, at which SetDistance returns early.
void CRouPrompter::say_prompt() {
  if (m_gap.IsTimeOver(0) && m_player != nullptr && say_turn_prompt(m_cur, m_next, false)) {
    m_gap.SetStartTick(0);
    // The roles are swapped: m_next is described, and m_cur tells how closely it follows. A null
    // m_next is turned away by the call.
    if (m_cur->turn.kind != c_rs_circle && m_cur->turn.soon_next) say_turn_prompt(m_next, m_cur, true);
  }
  play_wave("", false);
}

bool CRouPrompter::say_turn_prompt(const CRsEdgeInfo* edge, const CRsEdgeInfo* other, bool then) {
  if (edge == nullptr || !edge->turn.announce) return false;
  const CRsEdgeTurn& t = edge->turn;
  bool doubled = false;
  if (!then) {
    play_wave(m_distWave, true);
    doubled = t.double_turn && other != nullptr;
    if (doubled) play_wave(double_turn_wave(*edge, *other), true);
  } else {
    if (other->turn.double_turn) return true;
    play_wave("then", true);
    if (other->next != nullptr && !other->turn.immediately) play_wave(next_dist_wave(other->next->dist_to_maneuver.value), true);
  }
  if (!doubled) {
    play_wave(circle_wave(t), true);
    play_wave(number_wave(t), true);
    play_wave(todo_wave(t), true);
  }
  // The landmarks of a double turn come from its second turn, where the pair ends.
  const CRsEdgeTurn* marks = &t;
  if (!then && t.double_turn) {
    if (other == nullptr) return false;
    marks = &other->turn;
  }
  say_landmarks(*marks);
  return true;
}

void CRouPrompter::say_landmarks(const CRsEdgeTurn& t) {
  // At the manoeuvre itself the distance word is empty, and the after and before clips are left
  // out with it.
  if (m_distWave[0] != 0) {
    play_wave(after_wave(t.marker_road), true);
    play_wave(before_wave(t.marker_landmark), true);
  }
  play_wave(where_from_wave(t.marker_road), true);
  play_wave(where_to_wave(t), true);
  if (t.one_way) play_wave("toonewayroad", true);
}

// A queued call without a name is dropped, which lets the lookups return null. An unqueued one
// reaches the player even when empty. Names are cut at 31 units.
void CRouPrompter::play_wave(const char* name, bool queued) {
  if (queued && (name == nullptr || name[0] == 0)) return;
  if (m_player == nullptr) return;
  vxchar wide[32];
  size_t n = 0;
  for (; name != nullptr && name[n] != 0 && n + 1 < sizeof wide / sizeof wide[0]; ++n) wide[n] = static_cast<vxchar>(name[n]);
  wide[n] = 0;
  m_player->PlayWave(wide, queued);
}

const char* CRouPrompter::todo_wave(const CRsEdgeTurn& t) const {
  switch (t.kind) {
    case c_rs_center: return "keepcenter";
    case c_rs_turn:
    case c_rs_sharp: return t.left ? "turnleft" : "turnright";
    case c_rs_keep:
      if (t.second_ordinal > 1) return nullptr;
      return t.left ? "keepleft" : "keepright";
    case c_rs_keep_other:
      if (t.second_ordinal > 1) return nullptr;
      return t.left ? "keepright" : "keepleft";
    case c_rs_uturn:
      // In right-hand traffic a left U-turn is plain uturn, and in left-hand traffic a right one;
      // only the opposite side is named.
      if ((t.left != 0) != m_leftTraffic) return "uturn";
      return t.left ? "uturnleft" : "uturnright";
    case c_rs_uturn_asap: return "uturnasap";
    case c_rs_circle: return t.left ? "exitleft" : "exit";
    case c_rs_finish:
      switch (m_finishType) {
        case ERouBoundType::kRouteEnd: return "finish";
        case ERouBoundType::kViaPoint: return "stop";
        case ERouBoundType::kMapBorder: return "mapchange";
        default: return nullptr;
      }
    default: return nullptr;
  }
}

const char* CRouPrompter::number_wave(const CRsEdgeTurn& t) const {
  static const char* const kDigits[] = {nullptr, "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (t.kind == c_rs_sharp) return "rapid";
  if (t.kind != c_rs_circle) {
    // m_check tells which prompt is being spoken: the far one drops the number if there is a
    // second ordinal, the last one if the turn has an announce_dist.
    if (m_check.value >= 1000 && t.second_ordinal != 0) return nullptr;
    if (m_check.value < 1 && t.announce_dist != 0) return nullptr;
  }
  return t.ordinal <= 9 ? kDigits[t.ordinal] : nullptr;
}

const char* CRouPrompter::circle_wave(const CRsEdgeTurn& t) { return t.kind == c_rs_circle ? "cycle" : nullptr; }

const char* CRouPrompter::after_wave(unsigned marker) {
  if (isBridge(marker)) return "afterbridge";
  if (marker == M::c_railway_cross) return "aftercrossing";
  if (isViaduct(marker)) return "afterviaduct";
  return nullptr;
}

const char* CRouPrompter::before_wave(unsigned marker) {
  if (isBridge(marker)) return "beforebridge";
  if (marker == M::c_railway_cross) return "beforecrossing";
  if (isViaduct(marker)) return "beforeviaduct";
  return nullptr;
}

const char* CRouPrompter::where_from_wave(unsigned marker) {
  if (marker == M::c_sideway) return "fromsideway";
  if (marker == M::c_yard) return "fromyard";
  return nullptr;
}

const char* CRouPrompter::where_to_wave(const CRsEdgeTurn& t) {
  if (t.marker_road == M::c_magistral && isExit(t.marker_target)) return "highwayexit";
  // With no target marker, or only an exit, the following marker decides: an exit followed by a
  // tunnel gives totunnel.
  const unsigned m = (t.marker_target == M::c_none || isExit(t.marker_target)) ? t.marker_following : t.marker_target;
  switch (m) {
    case M::c_sideway: return "tosideway";
    case M::c_bridge:
    case M::c_viaduct: return "tobridge";
    case M::c_tunnel: return "totunnel";
    case M::c_under_bridge: return "underbridge";
    case M::c_under_viaduct: return "underviaduct";
    case M::c_railway_cross: return "tocrossing";
    case M::c_fuel_station: return "tofuel";
    case M::c_parking: return "toparking";
    case M::c_embankment:
    case M::c_embankment_under_bridge: return "toquay";
    case M::c_magistral: return "highwayentry";
    case M::c_yard: return "toyard";
    default: return nullptr;
  }
}

const char* CRouPrompter::double_turn_wave(const CRsEdgeInfo& first, const CRsEdgeInfo& second) {
  if (!first.turn.double_turn || first.turn.kind != c_rs_turn || second.turn.kind != c_rs_turn) return nullptr;
  if (first.turn.left) return second.turn.left ? "leftagainleft" : "leftthenright";
  return second.turn.left ? "rightthenleft" : "rightagainright";
}

// 220 m is also CRouMessager::kPairMetres, the limit for handing over a second manoeuvre; raising
// it there needs a further range here.
const char* CRouPrompter::next_dist_wave(double metres) {
  if (metres < 70) return nullptr;
  if (metres < 120) return "in0100";
  if (metres < 170) return "in0150";
  if (metres <= 220) return "in0200";
  VX_ASSERT(false, "manoeuvres too far apart for a distance word");
  return nullptr;
}
