/*
 * Turns route parameters into four turn penalties and gives the weight of one lane plus its turn
 * into a given next edge. The constructor fills the penalties once; the summary finds the turn in
 * the lane's turn words when running forward, otherwise through the graph object's cursor.
 */
#include "routing/search/graph_data.h"

#include "foundation/diagnostics/trace.h"

void MakeTurnPenalties(const jRgRouteParameters& p, unsigned turnLength, uint32_t* out) {
  static const unsigned kCoefOfClass[4] = {2, 1, 0, 3};
  // Multiplied in 64 bits, so the product cannot wrap before CapCost sees it; class 0 takes
  // coefficient 2, class 3 takes coefficient 3.
  for (unsigned c = 0; c < 4; ++c) out[c] = CapCost(uint64_t(p.coef.c[kCoefOfClass[c]]) * turnLength);
}

c_graphdata_onndx_xi_speed_nojam::c_graphdata_onndx_xi_speed_nojam(jRgNdxDataXi& xi, const jRgNdxCache& cache,
                                                                   const jRgRouteParameters& p, bool direction,
                                                                   uint8_t lengthShare)
    : t_graphdata_on_ndx(xi, cache, p.uturns, direction, lengthShare, 0) {
  MakeTurnPenalties(p, xi.getTurnLength(), m_penalty);
}

uint32_t c_graphdata_onndx_xi_speed_nojam::calc_summary_weight(int edge, int next) {
  const unsigned lane = edge2lane(edge);
  const uint32_t own = calc_weight(edge_speed(lane2edge(corr_lane(lane))), laneLength(lane));
  const unsigned target = next == 0 ? 0 : edge2lane(next);
  if (next != 0 && m_direction) {
    // Forward, the lane's turn words in place, the first into target as
    // the cursor would find it (records of every route ask this).
    bool found = false;
    uint32_t turn = 0;
    walk_turn_words(lane, [&](uint32_t word) {
      // Leaves only the callback, not the walk, so `found` keeps the first match.
      if (found || word_lane(word) != target) return;
      found = true;
      turn = word_weight(word);
    });
    if (found) return own + turn;
    VX_ASSERT(false, "no turn into the next edge");
    return 0xFFFFFFFF;
  }
  // Restarts the object's own cursor, so a turn loop already running on the same object would lose
  // its place.
  const bool any = turnloop_start(lane);
  if (next == 0) return own;
  for (bool on = any; on; on = turnloop_next())
    if (turnloop_cur_lane() == target) return own + turnloop_weight();
  VX_ASSERT(false, "no turn into the next edge");
  return 0xFFFFFFFF;
}
