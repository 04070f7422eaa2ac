// tdijkstra_yard, the yard's one-to-all-exits search: from a point in the
// yard to every exit lane it reaches (the lanes that lead out onto the road
// network), unbounded, one raw path per exit in the order the exits were
// settled. The yard's point-to-point search is the lane search's tdijkstra
// over c_graphdata_yard_dist. Routing.
#pragma once

#include "routing/search/lane_search.h"
#include "routing/search/yard_graph_data.h"

// The optional weights receive the weight each exit was reached at (0 for
// a start lane that is an exit).
template <class F, class G, class R>
bool tdijkstra_yard(G& g, const jRgPoint& s, vx_vector<R>& results, vx_vector<uint32_t>* weights = nullptr) {
  results.clear();
  if (weights) weights->clear();
  const unsigned L0 = g.graph().getAmEdge();
  const unsigned entries = predecessor_count(L0);
  jInt3* pred = nullptr;
  if (!chkCallocArr(pred, entries, __FILE__, __LINE__) || !pred) return false;
  struct Table {
    jInt3* p;
    ~Table() { chkFree(0, p, __FILE__, __LINE__); }
  } owner{pred};
  F front;
  vx_vector<unsigned> reached;
  reached.reserve(16);

  const int e = s.edge;
  auto start = [&](bool along) {
    const unsigned lane = g.edge2lane(along ? e : -e);
    // A closed exit is no way out, also for a start lying on it.
    if (!g.isLaneOpen(lane)) return;
    if (g.is_exit_lane(lane)) {
      pred[lane].set(kStartLane);
      reached.push_back(lane);
      if (weights) weights->push_back(0);
      return;
    }
    const uint8_t fraction = along ? uint8_t(255 - s.position) : s.position;
    s_insert_start_edge(g, front, s_dijkstra_ise_data{e, uint8_t(along), fraction, 0}, true, pred);
  };
  if (!(s.directional && !s.heading && s_allowed_go_behind_edge(g, -e))) start(true);
  if (!(s.directional && s.heading && s_allowed_go_behind_edge(g, e))) start(false);

  c_front_item item;
  while (front.GetFrontItem(item)) {
    const unsigned x = item.lane;
    if (x >= entries || !pred[x].empty()) continue;
    pred[x].set(item.from);
    if (g.is_exit_lane(x)) {
      reached.push_back(x);
      if (weights) weights->push_back(item.weight);
      continue;
    }
    const uint64_t lw = g.lane_weight(x);
    for (bool on = g.turnloop_start(x); on; on = g.turnloop_next()) {
      const unsigned t = g.turnloop_cur_lane();
      if (t >= entries || !pred[t].empty() || !g.isLaneOpen(t)) continue;
      if (g.checks_noturn() && g.turnloop_cur_noturn()) continue;
      const uint64_t c = item.weight + lw + g.turnloop_weight();
      if (c <= kMaxPushed) front.push(c_front_item{t, x, uint32_t(c), 0});
    }
  }

  results.resize(reached.size());
  for (size_t i = 0; i < reached.size(); ++i) {
    c_read_back_ends ends;
    if (!read_back_path(pred, L0, reached[i], ends, results[i])) return false;
    results[i].count = results[i].capacity = unsigned(s_remove_loops(g, results[i].items, int(results[i].count)));
  }
  return true;
}
