// The jam cost models' operations (included by graph_data.h).
#include "foundation/diagnostics/trace.h"
#include "routing/index/way_types.h"

template <class S>
t_graphdata_onndx_xi_speed_common<S>::t_graphdata_onndx_xi_speed_common(jRgNdxDataXi& xi, const jRgNdxCache& cache,
                                                                        const jRgRouteParameters& p, bool direction,
                                                                        S& speeds)
    : t_graphdata_on_ndx(xi, cache, p.uturns, direction, p.smoothing, p.turnAvoidance), m_speeds(&speeds) {
  MakeTurnPenalties(p, xi.getTurnLength(), m_penalty);
}

template <class S>
uint32_t t_graphdata_onndx_xi_speed_common<S>::lane_noturn_weight(unsigned lane) const {
  const unsigned c = corr_lane(lane);
  if (is_nasty_edge(lane2edge(c))) return calc_weight(2, laneLength(c));
  if (closedBit(lane)) return kUnusable;
  return calc_weight(m_speeds->lane_speed(c), laneLength(c));
}

template <class S>
uint32_t t_graphdata_onndx_xi_speed_common<S>::lane_weight(unsigned lane) const {
  const unsigned c = corr_lane(lane);
  const int e = lane2edge(c);
  if (is_nasty_edge(e)) return lane_noturn_weight(lane);
  if (m_optA == 0) return 0;
  const jRgNdxCacheEdgeExtra* extra = m_cache->getExtra(unsigned(e < 0 ? -e : e));
  const unsigned average = extra ? unsigned(WayType2AverageSpeedKmh(extra->WayType())) : 0;
  return uint32_t(uint64_t(m_optA) * calc_weight(average, laneLength(c)) / 255);
}

template <class S>
bool t_graphdata_onndx_xi_speed_common<S>::turnloop_start(unsigned lane) {
  m_curLane = lane;
  m_curLength = laneLength(lane);
  m_curWeight = calc_weight(m_speeds->lane_speed(corr_lane(lane)), m_curLength);
  return m_graph->turnloop_start(lane, m_uturn != 0);
}

template <class S>
uint32_t t_graphdata_onndx_xi_speed_common<S>::turnloop_weight() const {
  const uint8_t s = m_speeds->get_turnloop_cur_speed(*m_graph, m_direction);
  if ((s & kJamNoSpeed) == kJamNoSpeed) {
    VX_ASSERT(false, "turn without speed");
    return CapCost(m_curWeight);
  }
  const uint64_t p = turnPenalty(m_penalty);
  uint64_t w = calc_weight(s & kJamNoSpeed, m_curLength);
  // A jam on the turn already holds its delay: no penalty unless turns are avoided.
  if (!(s & kJamFlag) || m_optB != 0) w += p;
  if (m_optB != 0) w += p * m_optB / 255;
  if (m_optA != 0) w = (255 - m_optA) * w / 255;
  return CapCost(w);
}

template <class S>
uint32_t t_graphdata_onndx_xi_speed_common<S>::calc_summary_weight(int edge, int next) {
  m_optB = 0;
  const bool any = turnloop_start(edge2lane(edge));
  if (next == 0) return m_curWeight;
  const unsigned target = edge2lane(next);
  for (bool on = any; on; on = turnloop_next())
    if (turnloop_cur_lane() == target) return turnloop_weight();
  VX_ASSERT(false, "no turn into the next edge");
  return 0xFFFFFFFF;
}
