// The route graph's searches: the search options from the user's route
// parameters, the nasty edges opened around the ends, and the jam data
// chosen for the search entry points.
#include "route_params/route_params.h"
#include "routing/graph/nasty_edges.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/search/search_entry.h"

namespace {

// What the search must not change: the nasty directions opened go back
// when it is over, also when it fails.
struct c_nasty_scope {
  c_nasty_scope(jRgNdxXi& xi, jRgNdxCache& cache, bool active) : man(xi.data(), cache), active(active) {}
  void Process(unsigned count, const jRgPoint* points, bool forward) {
    if (active) man.Process(count, points, forward);
  }
  c_nasty_edges_man man;
  bool active;
};

}  // namespace

bool jRouterGraphMain::dijkstra_nn(unsigned nStart, const jRgPoint* starts, unsigned nFinish,
                                   const jRgPoint* finishes, unsigned nRes, jRouResData* res, jDijkstraResult& out) {
  RgNdx();
  jRgNdxXi* xi = m_xi.get();
  jRgNdxCache* cache = m_cacheHolder.get();
  if (!xi || !cache) return false;
  const jRgRouteParameters p = searchParameters();
  c_nasty_scope nasty(*xi, *cache, !p.ignoreRestrictions);
  nasty.Process(nStart, starts, true);
  nasty.Process(nFinish, finishes, false);
  const bool useJams = RouteParams().Get<c_rpar_calc_using_jams>();
  const jRgJamDataCompact* stat = StatisticJamsCompact();
  const jRgJamDataCompact* live = forecastSet() ? nullptr : AliveJamsCompact();
  // Both compact sources missing would fail the search: the dense choice holds then.
  if (((useJams && stat) || AliveJamsCompact()) && (stat || live))
    return dijkstra_ndx_xi(*xi, stat, live, nStart, starts, nFinish, finishes, p, nRes, res, out);
  return dijkstra_ndx_xi(*xi, useJams ? denseJams() : nullptr, nStart, starts, nFinish, finishes, p, nRes, res, out);
}

vx_vector<jDijRes> jRouterGraphMain::dijkstra_1nn(unsigned count, const jRgPoint* points, bool forward) {
  if (count < 2 || !points) return vx_vector<jDijRes>();
  RgNdx();
  jRgNdxXi* xi = m_xi.get();
  jRgNdxCache* cache = m_cacheHolder.get();
  if (!xi || !cache) return vx_vector<jDijRes>();
  const jRgRouteParameters p = searchParameters();
  const jRgPoint& origin = forward ? points[0] : points[count - 1];
  const jRgPoint* targets = forward ? points + 1 : points;
  c_nasty_scope nasty(*xi, *cache, !p.ignoreRestrictions);
  nasty.Process(1, &origin, forward);
  nasty.Process(count - 1, targets, !forward);
  const bool useJams = RouteParams().Get<c_rpar_calc_using_jams>();
  const jRgJamDataCompact* stat = StatisticJamsCompact();
  const jRgJamDataCompact* live = forecastSet() ? nullptr : AliveJamsCompact();
  if (useJams && (stat || live))
    return dijkstra_1nn_xi(*xi, stat, live, origin, count - 1, targets, p, forward);
  return dijkstra_1nn_xi(*xi, useJams ? denseJams() : nullptr, origin, count - 1, targets, p, forward);
}

bool jRouterGraphYard::dijkstra_11(const jRgPoint& start, const jRgPoint& finish, jDijkstraResult& out) {
  RgNdx();
  jRgNdxYard* yard = m_yard.get();
  if (!yard) return false;
  return dijkstra_ndx_yard(yard->data(), start, finish, searchParameters(), out);
}
