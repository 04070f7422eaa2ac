// One route piece on Monaco for each of 1,000 random point pairs (each point
// a few metres off a road): the route maker's do_make_route_onmap (both ends
// snapped through fresh edge caches, the search, the piece filled with its
// polyline, length, time and street names) against GEOS's STRtree nearest
// line with its projection for both ends and Boost Graph's multi-source
// dijkstra over the same lanes and arc weights (the lane's weight plus the
// turn's, without jams), from both open lanes of the start edge and stopped
// at either lane of the finish edge, its path read back into the polyline of
// the edges' points. The tree holds only the edges our snapping may choose
// (road kinds 1 to 3, open one way at least, not of way types 6, 7 and 14);
// the peer's tree, graph and search arrays are made once outside the timing
// and only what a search touched is reset. Goal: at most 1.0 x the peer.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cmath>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/rou_graph_info.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "support/lane_grid.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kPairs = 1000;
constexpr double kOffset = 11;  // map units: 3 metres

struct Monaco {
  Monaco() : lanes(std::string(VX_ROAD_MAPS) + "/monaco/", 122) {
    VxRegisterRouterGraphs();
    const std::string path = std::string(VX_ROAD_MAPS) + "/monaco.vxmap";
    if (maps.AddMap(std::u16string(path.begin(), path.end()).c_str()) != 0) return;
    catalog = new jRouMapCatalogAL(&maps);
    map = catalog->GetMapInfo(0);
    graph = map ? map->RouterGraph(0, 1) : nullptr;
    chart = graph ? graph->GetRouterChart() : nullptr;
    if (!chart) return;
    listing = vxtest::ReadRoadListing(std::string(VX_ROAD_MAPS) + "/monaco/roads.txt");
    MakePairs();
    MakeTree();
  }
  void MakePairs() {
    std::mt19937 rng(74);
    std::uniform_real_distribution<double> off(-kOffset, kOffset), t(0, 1);
    while (pairs.size() < 2 * kPairs) {
      const auto& e = listing.edges[rng() % listing.edges.size()];
      const auto& pts = listing.points[e.number];
      if (pts.size() < 2 || !graph->IsEdgeOpen(int(e.number))) continue;
      const size_t k = rng() % (pts.size() - 1);
      const double f = t(rng);
      const cDblPoint p{pts[k].first + f * (pts[k + 1].first - pts[k].first) + off(rng),
                        pts[k].second + f * (pts[k + 1].second - pts[k].second) + off(rng)};
      jFL g{0, 0};
      chart->map2geo(p.x, p.y, &g);
      pairs.push_back(cGeoPoint(g.lat * 57.29577951308232, g.lon * 57.29577951308232));
      planar.push_back(p);
      roadEdges.push_back(e.number);
    }
  }
  // What our snapping may choose: a road (kinds 1 to 3) open one way at
  // least and of none of the way types it leaves out.
  bool Snappable(const vxtest::RoadListing::Edge& e) {
    const int k = vxtest::RoadKind(listing, e.road);
    CRouGraphInfo* info = graph->RouGraphInfo();
    CRouEdgeInfo edge;
    const int n = int(e.number);
    return k >= 1 && k <= 3 && info && (info->IsEdgeOpen(n, true) || info->IsEdgeOpen(-n, true)) &&
           info->GetEdgeInfo(e.number, edge) && edge.wayType != 6 && edge.wayType != 7 && edge.wayType != 14;
  }
  void MakeTree() {
    geos = GEOS_init_r();
    tree = GEOSSTRtree_create_r(geos, 10);
    for (const auto& e : listing.edges) {
      const auto& pts = listing.points[e.number];
      if (pts.size() < 2 || !Snappable(e)) continue;
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, unsigned(pts.size()), 2);
      for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(geos, seq, i, pts[i].first, pts[i].second);
      GEOSGeometry* line = GEOSGeom_createLineString_r(geos, seq);
      edgeOf[line] = e.number;
      GEOSSTRtree_insert_r(geos, tree, line, line);
    }
    for (const cDblPoint& p : planar) points.push_back(GEOSGeom_createPointFromXY_r(geos, p.x, p.y));
    GEOSSTRtree_nearest_r(geos, tree, points.front());
  }

  VxMapCatalog maps{nullptr};
  jRouMapCatalogAL* catalog = nullptr;
  jRouMapInfo* map = nullptr;
  jRouterGraph* graph = nullptr;
  jCtxChartBase* chart = nullptr;
  vxtest::RoadListing listing;
  vx_bench::LaneGrid lanes;
  std::vector<cGeoPoint> pairs;
  std::vector<cDblPoint> planar;
  std::vector<unsigned> roadEdges;
  GEOSContextHandle_t geos = nullptr;
  GEOSSTRtree* tree = nullptr;
  std::unordered_map<const GEOSGeometry*, unsigned> edgeOf;
  std::vector<GEOSGeometry*> points;
};

Monaco& Map() {
  static Monaco* m = new Monaco;
  return *m;
}

void BM_DoMakeRouteOnMap(benchmark::State& state) {
  Monaco& m = Map();
  if (!m.chart || m.pairs.size() < 2 * kPairs) return state.SkipWithError("no Monaco road graph");
  jRouteParamUser params;
  uint64_t edges = 0;
  for (auto _ : state) {
    jRouMaker maker(*m.catalog, nullptr, nullptr, params, nullptr, false);
    edges = 0;
    for (unsigned i = 0; i < kPairs; ++i) {
      jRouMakerPoint a, b;
      a.position = m.pairs[2 * i];
      b.position = m.pairs[2 * i + 1];
      a.mapIndex = b.mapIndex = a.ownMapIndex = b.ownMapIndex = 0;
      jRcOnMap piece;
      maker.do_make_route_onmap(m.map, 0, a, b, 0, 0, 0, 0, false, false, piece, nullptr, false, false);
      edges += piece.edgeCount;
    }
    benchmark::DoNotOptimize(edges);
  }
  state.counters["edges"] = double(edges);
  state.SetItemsProcessed(state.iterations() * kPairs);
}

struct Reached {};

// Stops at a finish lane; keeps what the search touched, to be reset.
class PeerVisitor : public boost::default_dijkstra_visitor {
 public:
  PeerVisitor(unsigned a, unsigned b, std::vector<unsigned>& touched) : m_a(a), m_b(b), m_touched(&touched) {}
  template <class V, class G>
  void discover_vertex(V v, const G&) const {
    m_touched->push_back(unsigned(v));
  }
  template <class V, class G>
  void examine_vertex(V v, const G&) const {
    if (v == m_a || v == m_b) throw Reached();
  }

 private:
  unsigned m_a, m_b;
  std::vector<unsigned>* m_touched;
};

// The nearest road line and the distance along it.
unsigned PeerSnap(Monaco& m, const GEOSGeometry* p, double& along) {
  const GEOSGeometry* line = GEOSSTRtree_nearest_r(m.geos, m.tree, p);
  if (!line) return 0;
  along = GEOSProject_r(m.geos, line, p);
  return m.edgeOf[line];
}

// The search arrays, made once; after each search only the lanes it touched
// go back to unreached.
struct PeerSearch {
  explicit PeerSearch(size_t lanes) : pred(lanes), dist(lanes, UINT32_MAX), color(lanes, boost::white_color) {
    for (size_t v = 0; v < lanes; ++v) pred[v] = unsigned(v);
  }
  void Reset() {
    for (unsigned v : touched) {
      pred[v] = v;
      dist[v] = UINT32_MAX;
      color[v] = boost::white_color;
    }
    touched.clear();
  }
  std::vector<unsigned> pred;
  std::vector<uint32_t> dist;
  std::vector<boost::default_color_type> color;
  std::vector<unsigned> touched;
};

// From both open lanes of edge a to the first lane of edge b reached; 0
// when none is.
unsigned PeerRoute(Monaco& m, PeerSearch& s, unsigned a, unsigned b) {
  const vx_bench::LaneCsr& csr = *m.lanes.csr;
  const unsigned n = m.lanes.xi().getAmEdge();
  unsigned sources[2];
  unsigned count = 0;
  for (int e : {int(a), -int(a)})
    if (m.graph->IsEdgeOpen(e)) sources[count++] = unsigned(int(n) + e);
  for (unsigned i = 0; i < count; ++i) s.dist[sources[i]] = 0;
  const auto index = boost::get(boost::vertex_index, csr);
  try {
    boost::dijkstra_shortest_paths_no_init(
        csr, sources, sources + count, boost::make_iterator_property_map(s.pred.data(), index),
        boost::make_iterator_property_map(s.dist.data(), index), boost::get(&vx_bench::LaneArc::weight, csr), index,
        std::less<uint32_t>(), boost::closed_plus<uint32_t>(), uint32_t(0), PeerVisitor(b + n, n - b, s.touched),
        boost::make_iterator_property_map(s.color.data(), index));
  } catch (const Reached&) {
  }
  for (unsigned i = 0; i < count; ++i) s.touched.push_back(sources[i]);
  const unsigned reached = s.dist[b + n] <= s.dist[n - b] ? b + n : n - b;
  return s.dist[reached] == UINT32_MAX ? 0 : reached;
}

void BM_PeerGeosBglRoute(benchmark::State& state) {
  Monaco& m = Map();
  if (!m.tree || m.pairs.size() < 2 * kPairs) return state.SkipWithError("no Monaco road graph");
  const unsigned n = m.lanes.xi().getAmEdge();
  PeerSearch search(boost::num_vertices(*m.lanes.csr));
  uint64_t edges = 0;
  for (auto _ : state) {
    edges = 0;
    for (unsigned i = 0; i < kPairs; ++i) {
      double alongA = 0, alongB = 0;
      const unsigned a = PeerSnap(m, m.points[2 * i], alongA), b = PeerSnap(m, m.points[2 * i + 1], alongB);
      const unsigned reached = a && b ? PeerRoute(m, search, a, b) : 0;
      if (reached) {
        // The path's polyline from the edges' own points.
        std::vector<jXY> line;
        for (unsigned v = reached;; v = search.pred[v]) {
          const auto& pts = m.listing.points[unsigned(std::abs(int(v) - int(n)))];
          for (const auto& p : pts) line.push_back(jXY{p.first, p.second});
          ++edges;
          if (search.pred[v] == v) break;
        }
        benchmark::DoNotOptimize(line.data());
      }
      search.Reset();
    }
    benchmark::DoNotOptimize(edges);
  }
  state.counters["edges"] = double(edges);
  state.SetItemsProcessed(state.iterations() * kPairs);
  state.SetLabel("GEOS STRtree nearest + Boost Graph multi-source dijkstra, built once");
}

}  // namespace

BENCHMARK(BM_PeerGeosBglRoute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoMakeRouteOnMap)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_DoMakeRouteOnMap, BM_PeerGeosBglRoute);
VX_BENCHMARK_MAIN_WITH_RATIOS()
