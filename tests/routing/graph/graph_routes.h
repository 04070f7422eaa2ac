// One search between the middles of two edges of a route graph, read back
// in travel order, and the questions the route tests ask of it. Test support.
#pragma once

#include <algorithm>
#include <vector>

#include "routing/graph/router_graph.h"

namespace vxtest {

struct Route {
  bool ok = false;
  std::vector<int> edges;  // signed, in travel order
  std::vector<double> times;
};

inline Route Search(jRouterGraph& g, int from, int to) {
  jRgPoint s, f;
  s.edge = from;
  s.position = 128;
  f.edge = to;
  f.position = 128;
  jDijkstraResult out;
  Route r;
  r.ok = g.dijkstra_nn(1, &s, 1, &f, 0, nullptr, out);
  for (unsigned i = out.count; i-- > 0;) {
    r.edges.push_back(out.records[i].edge);
    r.times.push_back(out.records[i].time);
  }
  return r;
}

inline bool Passes(const Route& r, int edge) {
  return std::find(r.edges.begin(), r.edges.end(), edge) != r.edges.end();
}

}  // namespace vxtest
