/*
 * Both helpers walk the index's one turn cursor, so calling either during another walk on that
 * index loses the outer walk's place.
 */
#include "routing/index/ndx_base.h"

bool is_edges_agjacent(jRgNdxBase& index, int e1, int e2) {
  const unsigned target = index.edge2lane(e2);
  for (bool more = index.turnloop_start(index.edge2lane(e1), false); more; more = index.turnloop_next())
    if (index.turnloop_cur_lane() == target) return true;
  return false;
}

void get_agjacent_edges(jRgNdxBase& index, int e, vx_vector<int>& out) {
  const unsigned lane = index.edge2lane(e);
  if (index.isBoundLane(lane)) return;
  for (bool more = index.turnloop_start(lane, false); more; more = index.turnloop_next()) {
    const unsigned target = index.turnloop_cur_lane();
    // Targets are not deduplicated: two turns to one lane append it twice.
    if (index.isLaneOpen(target)) out.push_back(index.lane2edge(target));
  }
}
