#include "routing/search/graph_data.h"

#include "foundation/diagnostics/trace.h"

void MakeTurnPenalties(const jRgRouteParameters& p, unsigned turnLength, uint32_t* out) {
  static const unsigned kCoefOfClass[4] = {2, 1, 0, 3};
  for (unsigned c = 0; c < 4; ++c) out[c] = CapCost(uint64_t(p.coef.c[kCoefOfClass[c]]) * turnLength);
}

c_graphdata_onndx_xi_speed_nojam::c_graphdata_onndx_xi_speed_nojam(jRgNdxDataXi& xi, const jRgNdxCache& cache,
                                                                   const jRgRouteParameters& p, bool direction,
                                                                   uint8_t lengthShare)
    : t_graphdata_on_ndx(xi, cache, p.uturns, direction, lengthShare, 0) {
  MakeTurnPenalties(p, xi.getTurnLength(), m_penalty);
}

// Both parts are taken in 64 bits: 60 × length and length << 6 pass 32 bits
// on long edges, which would wrap to a small cost.
uint32_t c_graphdata_onndx_xi_speed_nojam::calc_weight(unsigned speed, unsigned length) const {
  const uint32_t t = TimeWeight(speed, length);
  if (m_optA == 0) return t;
  const uint64_t byLength = CapCost(60 * uint64_t(length) / 120);
  return CapCost((m_optA * byLength + (255 - m_optA) * uint64_t(t)) / 255);
}

uint32_t c_graphdata_onndx_xi_speed_nojam::lane_weight(unsigned lane) const {
  const unsigned c = corr_lane(lane);
  const int e = lane2edge(c);
  if (is_nasty_edge(e)) return calc_weight(2, laneLength(c));
  if (closedBit(lane)) return kUnusable;
  return calc_weight(edge_speed(e), laneLength(c));
}

bool c_graphdata_onndx_xi_speed_nojam::turnloop_start(unsigned lane) {
  m_curLane = lane;
  m_curLength = laneLength(lane);
  m_curWeight = calc_weight(edge_speed(lane2edge(corr_lane(lane))), m_curLength);
  return m_graph->turnloop_start(lane, m_uturn != 0);
}

uint32_t c_graphdata_onndx_xi_speed_nojam::calc_summary_weight(int edge, int next) {
  const bool any = turnloop_start(edge2lane(edge));
  if (next == 0) return m_curWeight;
  const unsigned target = edge2lane(next);
  for (bool on = any; on; on = turnloop_next())
    if (turnloop_cur_lane() == target) return m_curWeight + turnloop_weight();
  VX_ASSERT(false, "no turn into the next edge");
  return 0xFFFFFFFF;
}
