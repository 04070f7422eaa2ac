/*
 * Works out turn bans and travel times for yard lanes. The turn loop's position is shared state:
 * calc_summary_weight and s_allowed_go_behind_edge restart it, so neither may be called inside a
 * running loop over the same object.
 */
#include "routing/search/yard_graph_data.h"

bool c_graphdata_yard_dist::turnloop_cur_noturn() const {
  if (m_direction) return m_graph->turnloop_cur_noturn();
  // A lane and its opposite add up to this: with 100 edges, lane 130 mirrors to 70.
  const unsigned mirror = 2 * m_graph->getAmEdge();
  const unsigned reverse = mirror - m_graph->turnloop_cur_lane();
  if (m_graph->isBoundLane(reverse)) return true;
  const uint8_t* turn = m_graph->lane2lane_turn_info(reverse, mirror - m_curLane);
  return !turn || (turn[2] & 0x20) != 0;
}

uint32_t c_graphdata_yard_dist::lane_speed_weight(unsigned lane) const {
  if (!isLaneOpen(lane)) return kUnusable;
  const int edge = lane2edge(corr_lane(lane));
  const unsigned speed = edge_speed(edge);
  if (speed == 0) return kUnusable;
  // Shifting before dividing keeps precision (length 100 at speed 30 gives 6400 / 30 = 213), and
  // 64 bits keep the shift from overflowing.
  return CapCost((uint64_t(edge_length(edge)) << 6) / speed);
}

uint32_t c_graphdata_yard_dist::calc_summary_weight(int edge, int next) {
  const uint32_t w = lane_speed_weight(edge2lane(edge));
  if (next == 0) return w;
  const unsigned target = edge2lane(next);
  for (bool on = turnloop_start(edge2lane(edge)); on; on = turnloop_next()) {
    if (turnloop_cur_lane() != target) continue;
    if (m_optB) return w;
    return m_graph->turnloop_cur_noturn() ? w + kNoTurnCost : w;
  }
  return 0xFFFFFFFF;
}

bool s_allowed_go_behind_edge(c_graphdata_yard_dist& g, int edge) {
  const unsigned lane = g.edge2lane(edge);
  if (g.is_exit_lane(lane)) return true;
  for (bool on = g.turnloop_start(lane); on; on = g.turnloop_next()) {
    if (g.checks_noturn() && g.turnloop_cur_noturn()) continue;
    if (g.isLaneOpen(g.turnloop_cur_lane())) return true;
  }
  return false;
}
