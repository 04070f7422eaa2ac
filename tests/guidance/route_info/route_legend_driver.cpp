// The legend of routes the route maker makes on a road-graph map our writer
// made, for the reference (route_legend_reference.py), which checks them
// against the OSM extract. Two modes:
//   edges MAP.vxmap LISTING        per edge "edge E lat lon lat lon ..." (its own points)
//   routes MAP.vxmap LISTING NAMES COUNT SEED
// NAMES holds "E<TAB>name" lines (UTF-8): each route edge's street. Per route
// between random points: "route N" (N edges), per edge "e E lat lon ..." (its
// run of the route's polyline up to the next edge's first point), then per
// legend item "item KIND METRES LAT LON<TAB>NAME".
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "guidance/route_info/route_legend.h"
#include "guidance/route_maker/route_maker.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "support/test_clocks.h"

namespace {

// Degrees in one radian. The chart's map2geo gives radians, while cGeoPoint and the printed output
// use degrees.
constexpr double kDegrees = 57.29577951308232;

// The lead byte sets the sequence length, and each further byte adds six bits. For C3 A9, n is 2,
// the lead gives 3, and 3 << 6 | 0x29 is 0xE9, one UTF-16 unit.
std::u16string FromUtf8(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    const unsigned n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The shifted mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for
    // three and 0x07 for four.
    uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    // The test against s.size() keeps a sequence cut off by the end of the string from reading
    // past it.
    for (unsigned k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    i += n;
    // Code points above 0xFFFF need a surrogate pair. 0x1F600 less 0x10000 is 0xF600, whose upper
    // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

// The text must be non-null and end with a zero unit, which is what stops the loop.
std::string ToUtf8(const char16_t* s) {
  std::string out;
  for (; *s; ++s) {
    uint32_t cp = *s;
    // Looking at s[1] stays in bounds because it is at worst the terminator, which is no low
    // surrogate. A high surrogate without its partner goes on as a plain unit and takes three
    // bytes.
    if (cp >= 0xD800 && cp < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[1] - 0xDC00);
      // The low surrogate is already in cp, so it is stepped over here.
      ++s;
    }
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

void PrintPoint(jCtxChartBase& chart, double x, double y) {
  jFL g{0, 0};
  chart.map2geo(x, y, &g);
  std::printf(" %.8f %.8f", g.lat * kDegrees, g.lon * kDegrees);
}

// The piece's streets from the names file, one entry per distinct name.
void Name(jRcOnMap& piece, const std::map<unsigned, std::u16string>& names) {
  // Both lists are rebuilt from nothing. nameIndexes has to stay parallel to edges, so each pass
  // of the loop pushes exactly one entry, named or not.
  piece.streetNames.clear();
  piece.nameIndexes.clear();
  std::map<std::u16string, uint16_t> index;
  for (int e : piece.edges) {
    // An edge's sign is its direction of travel, but the names are keyed by the bare number, so
    // both directions get the same street.
    auto n = names.find(unsigned(std::abs(e)));
    if (n == names.end() || n->second.empty()) {
      piece.nameIndexes.push_back(0xFFFF);
      continue;
    }
    auto at = index.find(n->second);
    if (at == index.end()) {
      // The list's size is read before the name is appended, so it is the position the name is
      // about to take.
      at = index.emplace(n->second, uint16_t(piece.streetNames.size())).first;
      piece.streetNames.emplace_back(n->second.begin(), n->second.end());
    }
    piece.nameIndexes.push_back(at->second);
  }
}

void PrintRoute(jCtxChartBase& chart, const jRcOnMap& piece) {
  std::printf("route %zu\n", piece.edges.size());
  for (size_t i = 0; i < piece.edges.size(); ++i) {
    const size_t from = piece.pointIndexes[i];
    // The last edge has no successor and runs to the last point. With no points at all, size() - 1
    // wraps to a huge value, and the second test in the loop below then keeps it from reading
    // anything.
    const size_t to = i + 1 < piece.pointIndexes.size() ? piece.pointIndexes[i + 1] : piece.points.size() - 1;
    std::printf("e %d", piece.edges[i]);
    for (size_t k = from; k <= to && k < piece.points.size(); ++k) PrintPoint(chart, piece.points[k].x, piece.points[k].y);
    std::printf("\n");
  }
  CRouLegPartInfo part;
  vx_vector<CRouLegItem> items;
  if (!MakeLegend(piece, part, items)) {
    std::printf("nolegend\n");
    return;
  }
  for (const CRouLegItem& it : items)
    std::printf("item %u %.3f %.8f %.8f\t%s\n", it.kind, it.dist.value, it.point.lat, it.point.lon,
                ToUtf8(it.name).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string mode = argv[1], path = argv[2];
  vxtest::FixedClocks clocks(1000000, 1798340400);
  VxRegisterRouterGraphs();
  VxMapCatalog maps(nullptr);
  const int m = maps.AddMap(std::u16string(path.begin(), path.end()).c_str());
  jRouMapCatalogAL catalog(&maps);
  // Every step down to the chart passes a null on, so the one check on chart covers a map that was
  // not added, a missing map info and a missing graph.
  jRouMapInfo* map = m >= 0 ? catalog.GetMapInfo(unsigned(m)) : nullptr;
  jRouterGraph* graph = map ? map->RouterGraph(0, 1) : nullptr;
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  if (!chart) return 3;
  const vxtest::RoadListing listing = vxtest::ReadRoadListing(argv[3]);
  if (mode == "edges") {
    for (const auto& [edge, pts] : listing.points) {
      std::printf("edge %u", edge);
      for (const auto& p : pts) PrintPoint(*chart, p.first, p.second);
      std::printf("\n");
    }
    return 0;
  }
  // Checked after the edges mode has returned, because that mode needs just the first three
  // arguments.
  if (mode != "routes" || argc < 7) return 2;
  std::map<unsigned, std::u16string> names;
  std::ifstream in(argv[4]);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) names[unsigned(std::stoul(line.substr(0, tab)))] = FromUtf8(line.substr(tab + 1));
  }
  const unsigned count = unsigned(std::atoi(argv[5]));
  // The picks use the raw generator with a remainder, not a library distribution, so a seed gives
  // the same numbers with any standard library.
  std::mt19937 rng(unsigned(std::atoi(argv[6])));
  jRouteParamUser params;
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  for (unsigned r = 0; r < count; ++r) {
    cGeoPoint ends[2];
    for (cGeoPoint& g : ends) {
      const auto& e = listing.edges[rng() % listing.edges.size()];
      const auto it = listing.points.find(e.number);
      if (it == listing.points.end() || it->second.size() < 2) continue;
      const auto& pts = it->second;
      // A polyline of n points has n - 1 segments, so k + 1 is a valid index. t runs from 0 to
      // 0.999 and places the end along that segment.
      const size_t k = rng() % (pts.size() - 1);
      const double t = (rng() % 1000) / 1000.0;
      jFL f{0, 0};
      chart->map2geo(pts[k].first + t * (pts[k + 1].first - pts[k].first),
                     pts[k].second + t * (pts[k + 1].second - pts[k].second), &f);
      g = cGeoPoint(f.lat * kDegrees, f.lon * kDegrees);
    }
    jRouMakerPoint a, b;
    a.position = ends[0];
    b.position = ends[1];
    a.mapIndex = a.ownMapIndex = b.mapIndex = b.ownMapIndex = unsigned(m);
    jRcOnMap piece;
    // A pair of points without a route is skipped, not drawn again, so fewer than COUNT routes may
    // be printed.
    if (!maker.do_make_route_onmap(map, 0, a, b, unsigned(m), unsigned(m), r, 0, false, false, piece, nullptr,
                                   false, false) ||
        piece.edges.empty())
      continue;
    // The names must be in the piece before PrintRoute, which makes the legend from it.
    Name(piece, names);
    PrintRoute(*chart, piece);
  }
  return 0;
}
