// Runs the route graph's search over a road-graph map our writer made, one
// case a line from stdin, each on a fresh graph (the clocks fixed on a
// quiet Sunday night, so no statistic slot holds jams):
//   plain S F               no jams
//   jams FILE DATE S F      a jam list file taken as a refresh at its date
//   bypass EDGE S F         the signed edge bypassed, then a refresh of no jams
//   forecast DATE S F       statistic jams of that forecast date
// where S and F are "edge position directional along". Prints for each the
// travelled signed edges of dijkstra_nn's result ("-" for none). The
// networkx reference (router_graph_reference.py) checks the routes.
// Arguments: MAP.vxmap
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "route_params/route_params.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"
#include "support/test_clocks.h"

namespace {

jRgPoint ReadPoint(std::istringstream& in) {
  int e = 0, p = 0, d = 0, h = 0;
  in >> e >> p >> d >> h;
  jRgPoint pt;
  pt.edge = e;
  pt.position = uint8_t(p);
  pt.directional = uint8_t(d);
  pt.heading = uint8_t(h);
  return pt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  vxtest::FixedClocks clocks(1000000, 1798340400);
  VxRegisterRouterGraphs();
  VxMapCatalog catalog(nullptr);
  const std::string path = argv[1];
  const int map = catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
  if (map < 0) return 3;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string mode;
    in >> mode;
    jRouteParamUser params;
    std::unique_ptr<jRouterGraph> g(
        jRouterGraph::CreateRouterGraph(*catalog.GetRoadGraphCache(), uint32_t(map), 0, &params));
    if (!g || !g->RgNdx()) return 4;
    if (mode == "jams") {
      std::string file;
      double date = 0;
      in >> file >> date;
      std::ifstream f(file, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      if (!g->SetAliveJams(unsigned(bytes.size()), bytes.data(), 1, date, date, false)) return 5;
    } else if (mode == "bypass") {
      int edge = 0;
      in >> edge;
      g->Bypass(&edge, 1);
      if (!g->SetAliveJams(0, nullptr, 0xFFFFFFFFu, 0, 0, false)) return 5;
    } else if (mode == "forecast") {
      double date = 0;
      in >> date;
      g->SetJamsForecast(date);
    } else if (mode != "plain") {
      return 6;
    }
    const jRgPoint s = ReadPoint(in), f = ReadPoint(in);
    jDijkstraResult out;
    g->dijkstra_nn(1, &s, 1, &f, 0, nullptr, out);
    if (!out.count) std::printf("-");
    for (unsigned i = out.count; i-- > 0;) std::printf("%d ", out.records[i].edge);
    std::printf("\n");
  }
  return 0;
}
