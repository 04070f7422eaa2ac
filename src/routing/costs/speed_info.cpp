/*
 * Gives the jam speed byte of a lane or turn from dense arrays or from compact per-lane entries.
 * Turn queries read the position of the lane graph's cursor, so a turn loop must be under way on
 * xi. The compact form keeps the last lane's state, so the turns of one lane share a lookup.
 */
#include "routing/costs/speed_info.h"

#include "foundation/diagnostics/trace.h"

uint8_t c_speed_info_full::laneByte(unsigned lane) const {
  if (lane >= m_jams->lanes() || !m_jams->laneBytes()) {
    trace("VIn");
    return kNoTurnByte;
  }
  return m_jams->laneBytes()[lane];
}

uint8_t c_speed_info_full::turnByte(int turn) const {
  VX_ASSERT(turn >= 0 && unsigned(turn) < m_jams->links(), "VIn");
  if (turn < 0 || unsigned(turn) >= m_jams->links() || !m_jams->turnBytes()) return kNoTurnByte;
  return m_jams->turnBytes()[turn];
}

unsigned c_speed_info_full::lane_speed(unsigned lane) const { return laneByte(lane) & kJamNoSpeed; }

uint8_t c_speed_info_full::get_turnloop_cur_speed(jRgNdxDataXi& xi, bool direction) const {
  const unsigned lane = xi.turnloop_lane(), target = xi.turnloop_cur_lane();
  if (direction) {
    const int turn = xi.turnloop_cur_turn();
    return turn < 0 ? laneByte(lane) : turnByte(turn);
  }
  const unsigned mirror = 2 * xi.getAmEdge();
  // A reversed U-turn is its own mirror and takes the lane's byte. Other turns are looked up
  // between opposite lanes: with 100 edges, lane 30 to target 50 reads turn 150 to 170.
  if (target == mirror - lane) return laneByte(lane);
  const int turn = xi.lane2lane_turn_index(mirror - target, mirror - lane);
  VX_ASSERT(turn >= 0, "no reverse turn");
  return turn < 0 ? kNoTurnByte : turnByte(turn);
}

bool c_speed_info_compact::set_cur_lane(unsigned lane, const jRgJamDataCompact& jams) {
  const jRgJamDataCompact::c_range r = jams.GetLaneJivRange(lane);
  // False lets the caller try the fallback store.
  if (r.first == r.second) return false;
  m_range = r;
  // A leading entry with target 0 sets the speed for the whole lane, as does a sole entry with a
  // non-zero speed; otherwise the edge's speed stays.
  if (r.first->target == 0)
    m_speed = uint8_t(r.first->speed & kJamNoSpeed);
  else if (r.second - r.first == 1 && (r.first->speed & kJamNoSpeed) != 0)
    m_speed = uint8_t(r.first->speed & kJamNoSpeed);
  return true;
}

void c_speed_info_compact::set_cur_lane(unsigned lane) {
  if (lane == m_lane) return;
  m_lane = lane;
  m_speed = uint8_t(m_cache->getEdgeSpeed(m_xi->lane2edge(lane)));
  // Emptied so that a lane without jam entries cannot match those of the lane before.
  m_range = jRgJamDataCompact::c_range(nullptr, nullptr);
  if (m_preferred && set_cur_lane(lane, *m_preferred)) return;
  if (m_fallback) set_cur_lane(lane, *m_fallback);
}

uint8_t c_speed_info_compact::get_turnloop_cur_speed(jRgNdxDataXi& xi, bool) {
  set_cur_lane(xi.turnloop_lane());
  if (m_speed == 0) return 0;
  const unsigned target = xi.turnloop_cur_lane();
  for (const auto* p = m_range.first; p != m_range.second; ++p)
    if (p->target == target) return uint8_t(p->speed);
  // Turns without an entry of their own get the lane's speed.
  return m_speed & kJamNoSpeed;
}
