// The yard cost model c_graphdata_yard_dist: a yard lane costs its length in
// the searches and its time at its road class's speed in the results; exit
// lanes end a path and are never left; with direction 0 it presents the
// reversed yard. Routing.
#pragma once

#include <cstdint>

#include "routing/costs/graph_data.h"
#include "routing/index/yard_graph.h"

// Option A ignores closures, option B no-turn restrictions; no U-turns.
class c_graphdata_yard_dist : public t_graphdata_on_ndx<jRgYardGraphCalc> {
 public:
  c_graphdata_yard_dist(jRgYardGraphCalc& yard, bool direction, bool ignoreClosures, bool ignoreNoTurns)
      : t_graphdata_on_ndx(yard, 0, direction, ignoreClosures, ignoreNoTurns) {}

  bool isLaneOpen(unsigned lane) const { return m_optA || m_graph->isLaneOpen(corr_lane(lane)); }
  uint32_t lane_weight(unsigned lane) const {
    if (!isLaneOpen(lane)) return kUnusable;
    return CapCost(laneLength(corr_lane(lane)));
  }
  uint32_t end_weight(unsigned lane) const { return lane_weight(lane); }
  bool turnloop_start(unsigned lane) {
    m_curLane = lane;
    return m_graph->turnloop_start(lane, false);
  }
  // Reversed: the turn from the target's opposite lane into the current
  // lane's opposite must exist, and that lane must not be an exit.
  bool turnloop_cur_noturn() const;
  bool checks_noturn() const { return !m_optB; }
  uint32_t turnloop_weight() const {
    if (m_optB) return 0;
    return m_graph->turnloop_cur_noturn() ? kNoTurnCost : 0;
  }
  bool is_nasty_edge(int) const { return false; }
  // The speed of the edge's road class (read from its forward lane).
  unsigned edge_speed(int edge) const {
    const unsigned lane = edge2lane(edge < 0 ? -edge : edge);
    return m_graph->getClassSpeed((m_graph->get_lane_info(lane) >> 27) & 7);
  }
  // The time of the whole lane at its class speed (results only).
  uint32_t lane_speed_weight(unsigned lane) const;
  uint32_t calc_summary_weight(int edge, int next);
};

// An exit lane always counts as having a way on.
bool s_allowed_go_behind_edge(c_graphdata_yard_dist& g, int edge);
