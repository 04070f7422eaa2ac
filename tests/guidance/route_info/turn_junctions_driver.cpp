// Runs the route information over routes of a road-graph map our writer
// made, one route a line from stdin ("FROM TO", signed edges: from the start
// of FROM to the end of TO). Prints per route "route N" (N records, 0 when
// there is no route) and per record
//   rec I KIND LEFT ORDINAL SECOND ONEWAY ANNOUNCE BRANCHES J P N
// where J is the junction at the end of the record's edge, P the point of
// the edge before it and N the point of the next edge after it (J for the
// last record), each "lat lon" in degrees. The reference
// (turn_junctions_reference.py) checks the manoeuvres against the OSM extract.
// Arguments: MAP.vxmap
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "guidance/route_info/route_info_manager.h"
#include "guidance/route_info/route_piece.h"
#include "support/test_clocks.h"

namespace {

void PrintPoint(jCtxChartBase& chart, const jXY& p) {
  jFL g{0, 0};
  chart.map2geo(p.x, p.y, &g);
  const double deg = 180 / 3.14159265358979323846;
  std::printf(" %.7f %.7f", g.lat * deg, g.lon * deg);
}

// The neighbour of the junction on edge i: the last point before its end
// (ahead: the first after the start of edge i + 1) that is not the junction.
const jXY& Neighbour(const jRcOnMap& p, size_t i, bool ahead) {
  const size_t first = p.pointIndexes[i];
  const size_t end = i + 1 < p.pointIndexes.size() ? p.pointIndexes[i + 1] : p.points.size();
  const jXY& j = p.points[ahead ? first : end - 1];
  for (size_t k = 0; k + 1 < end - first; ++k) {
    const jXY& q = p.points[ahead ? first + 1 + k : end - 2 - k];
    if (q.x != j.x || q.y != j.y) return q;
  }
  return j;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  vxtest::FixedClocks clocks(1000000, 1798340400);
  route_piece::Map map(argv[1]);
  if (!map.ok()) return 3;
  jCtxChartBase& chart = *map.graph()->GetRouterChart();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    int from = 0, to = 0;
    in >> from >> to;
    const std::vector<jRouResData> route = map.Route(from, to);
    std::vector<int> edges;
    for (const jRouResData& r : route) edges.push_back(r.edge);
    CRsInfoManager manager;
    if (edges.empty() || !manager.Make(map.Piece(edges, &route), nullptr)) {
      std::printf("route 0\n");
      continue;
    }
    const jRcOnMap piece = map.Piece(edges, &route);
    const vx_vector<CRsEdgeInfo>& recs = manager.Data().GetRef()->Edges();
    std::printf("route %zu\n", recs.size());
    for (size_t i = 0; i < recs.size(); ++i) {
      const CRsEdgeTurn& t = recs[i].turn;
      std::printf("rec %zu %u %u %u %u %u %u %zu", i, t.kind, t.left, t.ordinal, t.second_ordinal, t.one_way,
                  t.announce, recs[i].branches.size());
      const size_t end = i + 1 < piece.pointIndexes.size() ? piece.pointIndexes[i + 1] : piece.points.size();
      PrintPoint(chart, piece.points[end - 1]);
      PrintPoint(chart, Neighbour(piece, i, false));
      PrintPoint(chart, i + 1 < recs.size() ? Neighbour(piece, i + 1, true) : piece.points[end - 1]);
      std::printf("\n");
    }
  }
  return 0;
}
