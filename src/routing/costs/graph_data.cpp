/*
 * Fills the speed model's turn penalties and times an edge together with its turn by walking the
 * lane graph's cursor.
 */
#include "routing/costs/graph_data.h"

#include "foundation/diagnostics/trace.h"

void MakeTurnPenalties(const jRgRouteParameters& p, unsigned turnLength, uint32_t* out) {
  static const unsigned kCoefOfClass[4] = {2, 1, 0, 3};
  // The product is taken in 64 bits, so a large coefficient is capped at 0xFFFFFF instead of
  // wrapping to a cheap turn.
  for (unsigned c = 0; c < 4; ++c) out[c] = CapCost(uint64_t(p.coef.c[kCoefOfClass[c]]) * turnLength);
}

c_graphdata_onndx_xi_speed_nojam::c_graphdata_onndx_xi_speed_nojam(jRgNdxDataXi& xi, const jRgNdxCache& cache,
                                                                   const jRgRouteParameters& p, bool direction,
                                                                   uint8_t lengthShare)
    : t_graphdata_on_ndx(xi, cache, p.uturns, direction, lengthShare, 0) {
  MakeTurnPenalties(p, xi.getTurnLength(), m_penalty);
}

uint32_t c_graphdata_onndx_xi_speed_nojam::summaryByCursor(unsigned lane, uint32_t own, int next) {
  const bool any = turnloop_start(lane);
  if (next == 0) return own;
  const unsigned target = edge2lane(next);
  // The first turn into target decides, and its weight must be read while the cursor still stands
  // on it.
  for (bool on = any; on; on = turnloop_next())
    if (turnloop_cur_lane() == target) return own + turnloop_weight();
  return noTurnInto();
}

uint32_t c_graphdata_onndx_xi_speed_nojam::noTurnInto() {
  VX_ASSERT(false, "no turn into the next edge");
  // Stands apart from real sums: own is at most 0xFFFFFF and a penalty stays below four times
  // that.
  return 0xFFFFFFFF;
}
