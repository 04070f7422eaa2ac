// Runs the many-target searches over a road-graph map our writer made (its
// route index cache, lane graph and yard graph beside it as 46.bin, 48.bin
// and 89.bin) for the queries read from stdin, one a line, and prints one
// line of figures for each; the networkx reference
// (nearest_search_reference.py) checks them. Points are written as
// "edge position directional heading cost".
//   m2m MODEL: "ns nf" and ns + nf points → "found best start-index finish-index count"
//   1nn MODEL DIRECTION: a point, "n" and n points → n target weights (4294967295: none)
//   yard: a point → "exit-lane weight" for each exit, in the order reached
// MODEL: dist | nojam (U-turns on); DIRECTION: 1 forwards, 0 backwards.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "routing/search/nearest_search.h"
#include "routing/search/map_lane_graph.h"
#include "routing/search/yard_search.h"

namespace {

typedef t_front<c_front_on_priority_queue> Front;

bool ReadPoint(jRgPoint& p) {
  int e, pos, d, h;
  unsigned cost;
  if (!(std::cin >> e >> pos >> d >> h >> cost)) return false;
  p = jRgPoint();
  p.edge = e;
  p.position = uint8_t(pos);
  p.directional = uint8_t(d);
  p.heading = uint8_t(h);
  p.hasStartCost = cost != 0;
  p.startCost = cost;
  return true;
}

template <class G>
int ManyToMany(G& g) {
  unsigned ns, nf;
  while (std::cin >> ns >> nf) {
    std::vector<jRgPoint> points(ns + nf);
    for (jRgPoint& p : points)
      if (!ReadPoint(p)) return 1;
    c_dijkstra_result_jmalloc res;
    c_search_outcome out;
    unsigned si = 0, fi = 0;
    const bool found = tdijkstra<Front>(g, res, ns, points.data(), nf, points.data() + ns, si, fi, &out);
    std::printf("%d %u %u %u %u\n", found ? 1 : 0, out.best, si, fi, res.count);
  }
  return 0;
}

template <class G>
int OneToMany(G& g) {
  jRgPoint s;
  unsigned n;
  while (ReadPoint(s) && std::cin >> n) {
    std::vector<jRgPoint> targets(n);
    for (jRgPoint& t : targets)
      if (!ReadPoint(t)) return 1;
    std::vector<c_dijkstra_result_jmalloc> res(n);
    vx_vector<uint32_t> weights;
    if (!tdijkstra_1nn<Front>(g, res.data(), s, n, targets.data(), &weights)) return 1;
    for (unsigned i = 0; i < n; ++i) std::printf(i ? " %u" : "%u", weights[i]);
    std::printf("\n");
  }
  return 0;
}

int Yard(const std::string& folder, const jRgNdxIdentityData& id) {
  const std::string bytes = vxtest::ReadBytes(folder + "89.bin");
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  std::unique_ptr<jRgYardGraphCalc> yard(jRgYardGraphCalc::Load(s, id));
  if (!yard) return 3;
  c_graphdata_yard_dist g(*yard, true, false, false);
  jRgPoint p;
  while (ReadPoint(p)) {
    vx_vector<c_dijkstra_result_jmalloc> results;
    vx_vector<uint32_t> weights;
    if (!tdijkstra_yard<Front>(g, p, results, &weights)) return 1;
    for (size_t i = 0; i < results.size(); ++i)
      std::printf(i ? " %u %u" : "%u %u", unsigned(int(yard->getAmEdge()) - results[i].items[0]), weights[i]);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s MAP_FOLDER UNIQUE_ID m2m MODEL | 1nn MODEL DIRECTION | yard\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/", mode = argv[3];
  jRgNdxIdentityData id;
  id.uniqueId = uint32_t(std::strtoul(argv[2], nullptr, 10));
  id.version = 1;
  if (mode == "yard") return Yard(folder, id);
  if (argc < 5 || (mode == "1nn" && argc < 6)) return 2;
  vxtest::MapLaneGraph map;
  if (!map.Load(folder, id.uniqueId)) return 3;
  jRgNdxDataXi& xi = map.xi();
  jRgNdxCache* cache = map.cache.get();
  const bool direction = mode == "1nn" ? std::atoi(argv[5]) != 0 : true;
  jRgRouteParameters params;
  if (std::strcmp(argv[4], "dist") == 0) {
    c_graphdata_onndx_xi_dist g(xi, *cache, direction, false, false);
    return mode == "m2m" ? ManyToMany(g) : OneToMany(g);
  }
  c_graphdata_onndx_xi_speed_nojam g(xi, *cache, params, direction, 0);
  return mode == "m2m" ? ManyToMany(g) : OneToMany(g);
}
