// The route graph's searches. The search entry points are not in the
// routing library yet: until they are, every search finds nothing.
#include "routing/graph/router_graph_kinds.h"

bool jRouterGraphMain::dijkstra_nn(unsigned, const jRgPoint*, unsigned, const jRgPoint*, unsigned, jRouResData*,
                                   jDijkstraResult&) {
  return false;
}

vx_vector<jDijRes> jRouterGraphMain::dijkstra_1nn(unsigned, const jRgPoint*, bool) { return vx_vector<jDijRes>(); }

bool jRouterGraphYard::dijkstra_11(const jRgPoint&, const jRgPoint&, jDijkstraResult&) { return false; }
