// Runs the point-to-point lane search over a road-graph map our writer made
// (its route index cache and lane graph beside it as 46.bin and 48.bin),
// for the end-point pairs read from stdin, one a line:
//   start-edge start-position start-directional start-along finish-edge ...
// and prints for each: the best weight found (4294967295 for none), the
// covered length of the path after loop removal, and its edge count. The
// networkx reference (lane_search_reference.py) checks the figures.
// Arguments: MAP_FOLDER UNIQUE_ID MODEL (dist | nojam | full | compact)
// UTURNS (0 | 255) [AVOIDANCE JAM_FILE]; the full jam model's dense store is
// filled from the cache's speeds, then with the jam file's lines "lane target
// speed" (jam flag set); the compact model's store holds those lines alone.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "routing/search/lane_search.h"
#include "routing/search/map_lane_graph.h"

namespace {

// The partial first and last edges as the results count them.
uint64_t Covered(jRgNdxDataXi& xi, const c_dijkstra_result_jmalloc& res, const jRgPoint& s, const jRgPoint& f) {
  uint64_t sum = 0;
  for (unsigned i = 0; i < res.count; ++i) {
    const int edge = -res.items[i];
    unsigned length = xi.getEdgeLength(unsigned(edge < 0 ? -edge : edge));
    const bool last = i == 0, first = i + 1 == res.count;
    if (first || last) calcdij_dist(length, edge, first ? &s : nullptr, last ? &f : nullptr);
    sum += length;
  }
  return sum;
}

template <class G>
int Run(G& g, jRgNdxDataXi& xi) {
  typedef t_front<c_front_on_priority_queue> Front;
  int se, sp, sd, sh, fe, fp, fd, fh;
  while (std::cin >> se >> sp >> sd >> sh >> fe >> fp >> fd >> fh) {
    jRgPoint s, f;
    s.edge = se;
    s.position = uint8_t(sp);
    s.directional = uint8_t(sd);
    s.heading = uint8_t(sh);
    f.edge = fe;
    f.position = uint8_t(fp);
    f.directional = uint8_t(fd);
    f.heading = uint8_t(fh);
    c_dijkstra_result_jmalloc res;
    c_search_outcome out;
    if (!tdijkstra<Front>(g, res, s, f, &out)) return 1;
    std::printf("%u %llu %u\n", out.best, (unsigned long long)Covered(xi, res, s, f), res.count);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 7) {
    std::fprintf(stderr, "usage: %s MAP_FOLDER UNIQUE_ID dist|nojam|full|compact UTURNS [AVOIDANCE JAM_FILE]\n",
                 argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  jRgNdxIdentityData id;
  id.uniqueId = uint32_t(std::strtoul(argv[2], nullptr, 10));
  id.version = 1;
  vxtest::MapLaneGraph map;
  if (!map.Load(folder, id.uniqueId)) return 3;
  jRgNdxXi& index = *map.index;
  jRgNdxDataXi& xi = map.xi();
  jRgNdxCache* cache = map.cache.get();
  if (std::strcmp(argv[3], "dist") == 0) {
    c_graphdata_onndx_xi_dist g(xi, *cache, true, false, false);
    return Run(g, xi);
  }
  jRgRouteParameters params;
  params.uturns = uint8_t(std::atoi(argv[4]));
  if (std::strcmp(argv[3], "full") == 0 && argc == 7) {
    params.turnAvoidance = uint8_t(std::atoi(argv[5]));
    jRgJamData jams(&index, false);
    if (!jams.Initialize(0) || !jams.FillByCache(*cache)) return 3;
    std::ifstream in(argv[6]);
    unsigned lane, target, speed;
    while (in >> lane >> target >> speed) jams.InsertJamLane(lane, target, (unsigned char)speed, true, false);
    jams.Finalize(true);
    c_speed_info_full speeds(jams, xi);
    c_graphdata_onndx_xi_speed_full g(xi, *cache, params, true, speeds);
    return Run(g, xi);
  }
  if (std::strcmp(argv[3], "compact") == 0 && argc == 7) {
    params.turnAvoidance = uint8_t(std::atoi(argv[5]));
    std::ifstream in(argv[6]);
    std::vector<std::array<unsigned, 3>> lines;
    unsigned lane, target, speed;
    while (in >> lane >> target >> speed) lines.push_back({lane, target, speed});
    jRgJamDataCompact jams(&index, true);
    if (!jams.Initialize(unsigned(lines.size()))) return 3;
    for (const auto& l : lines) jams.InsertJamLane(l[0], l[1], (unsigned char)l[2], true, false);
    jams.Finalize(true);
    c_speed_info_compact speeds(xi, *cache, nullptr, &jams);
    c_graphdata_onndx_xi_speed_compact g(xi, *cache, params, true, speeds);
    return Run(g, xi);
  }
  c_graphdata_onndx_xi_speed_nojam g(xi, *cache, params, true, 0);
  return Run(g, xi);
}
