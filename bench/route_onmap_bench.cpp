// One route piece on Monaco for each of 1,000 random point pairs (each point
// a few metres off a road): the route maker's do_make_route_onmap (both ends
// snapped through fresh edge caches, the search, the piece filled with its
// polyline, length, time and street names) against GEOS's STRtree nearest
// line with its projection for both ends and Boost Graph's multi-source
// dijkstra over the same lanes and arc weights (the lane's weight plus the
// turn's, without jams), its path read back into the polyline of the edges'
// points. The tree holds only the edges our snapping may choose (road kinds
// 1 to 3, open one way at least, not of way types 6, 7 and 14); the peer's
// tree, graph and search arrays are made once outside the timing and only
// what a search touched is reset. Goal: at most 1.0 x the peer.
//
// Both sides do the same work: the peer snaps the point the route maker
// snaps (the position in whole map units); its search weighs the ends as
// ours does (the part of the start lane still to travel and of the finish
// lane up to the point, a directional end left only its way, the start
// lanes never entered again, a finish lane never passed through); and its
// path is cleaned of loops by the route search's own loop removal (the same
// rule on both sides, so that the paths can be compared). Before timing,
// every pair is checked: both find a route or neither, on the same edges or
// on edges equally near, along the same path or one of the same weight (by
// the peer's weights); any difference fails both benchmarks.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/function_property_map.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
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
#include "routing/search/lane_search.h"
#include "routing/route/route_map_catalog.h"
#include "support/lane_grid.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kPairs = 1000;
constexpr double kOffset = 11;  // map units: 3 metres
constexpr double kRadiansPerDegree = 1 / 57.29577951308232;
constexpr uint32_t kNone = UINT32_MAX;

// What the searches weigh, per lane: the lane's own weight and that of its
// part on an end edge, whether it is open and whether a search goes on
// from it (not from a lane leaving the map).
struct LaneWeights {
  std::vector<uint32_t> weight, end;
  std::vector<bool> open, exit;
};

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
    MakeWeights();
  }
  void MakeWeights() {
    loops = std::make_unique<c_graphdata_onndx_xi_speed_nojam>(lanes.xi(), *lanes.cache, jRgRouteParameters(), true, 0);
    c_graphdata_onndx_xi_speed_nojam& g = *loops;
    const unsigned count = 2 * lanes.xi().getAmEdge();
    for (unsigned l = 0; l < count; ++l) {
      weights.weight.push_back(l ? g.lane_weight(l) : kNone);
      weights.end.push_back(l ? g.end_weight(l) : kNone);
      weights.open.push_back(l && g.isLaneOpen(l));
      weights.exit.push_back(l && g.is_exit_lane(l));
    }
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
      lineOf[e.number] = line;
      GEOSSTRtree_insert_r(geos, tree, line, line);
    }
    // The point as the route maker snaps it: in whole map units.
    for (const cGeoPoint& g : pairs) {
      cDblPoint p{0, 0};
      chart->geo2map(g.lat * kRadiansPerDegree, g.lon * kRadiansPerDegree, &p);
      points.push_back(GEOSGeom_createPointFromXY_r(geos, p.x, p.y));
    }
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
  GEOSContextHandle_t geos = nullptr;
  GEOSSTRtree* tree = nullptr;
  std::unordered_map<const GEOSGeometry*, unsigned> edgeOf;
  std::unordered_map<unsigned, const GEOSGeometry*> lineOf;
  std::vector<GEOSGeometry*> points;
  LaneWeights weights;
  std::unique_ptr<c_graphdata_onndx_xi_speed_nojam> loops;  // the lanes as loop removal reads them
  std::string mismatch;  // why the sides' routes differ; empty when they agree
  bool checked = false;
};

Monaco& Map() {
  static Monaco* m = new Monaco;
  return *m;
}

// Our piece for pair i.
void OurPiece(Monaco& m, jRouMaker& maker, unsigned i, jRcOnMap& piece) {
  jRouMakerPoint a, b;
  a.position = m.pairs[2 * i];
  b.position = m.pairs[2 * i + 1];
  a.mapIndex = b.mapIndex = a.ownMapIndex = b.ownMapIndex = 0;
  maker.do_make_route_onmap(m.map, 0, a, b, 0, 0, 0, 0, false, false, piece, nullptr, false, false);
}

// One end of a route on its edge: 255ths along it, and whether it may be
// left (or reached) only along its open way.
struct End {
  unsigned edge = 0;
  unsigned position = 0;
  bool directional = false, heading = false;
};

// The end of point p on the edge's line.
End EndOn(Monaco& m, const GEOSGeometry* p, unsigned edge) {
  const GEOSGeometry* line = m.lineOf.at(edge);
  End e;
  e.edge = edge;
  double length = 0;
  GEOSLength_r(m.geos, line, &length);
  const double at = length > 0 ? 255.0 * GEOSProject_r(m.geos, line, p) / length : 0;
  e.position = at <= 0 ? 0 : at >= 255 ? 255 : unsigned(at);
  CRouGraphInfo* info = m.graph->RouGraphInfo();
  const bool forward = info->IsEdgeOpen(int(edge), true), backward = info->IsEdgeOpen(-int(edge), true);
  e.directional = !(forward && backward);
  e.heading = e.directional && forward;
  return e;
}

// The nearest road line's end; edge 0 when there is none.
End PeerSnap(Monaco& m, const GEOSGeometry* p) {
  const GEOSGeometry* line = GEOSSTRtree_nearest_r(m.geos, m.tree, p);
  return line ? EndOn(m, p, m.edgeOf[line]) : End();
}

unsigned Lane(const Monaco& m, int edge) { return unsigned(int(m.lanes.xi().getAmEdge()) + edge); }

// Whether a search may go on from the lane: some turn out of it is usable.
bool HasWayOn(const Monaco& m, unsigned lane) { return boost::out_degree(vx_bench::LaneCsr::vertex_descriptor(lane), *m.lanes.csr) > 0; }

// The start lanes of an end: a directional one only in its heading, unless
// that lane has no way on; with the 255ths of each still to travel.
std::vector<std::pair<unsigned, unsigned>> StartLanes(const Monaco& m, const End& s) {
  std::vector<std::pair<unsigned, unsigned>> out;
  const int e = int(s.edge);
  if (!(s.directional && !s.heading && HasWayOn(m, Lane(m, -e)))) out.emplace_back(Lane(m, e), 255 - s.position);
  if (!(s.directional && s.heading && HasWayOn(m, Lane(m, e)))) out.emplace_back(Lane(m, -e), s.position);
  return out;
}

// The finish lanes of an end (0: none) and the weights of their parts up
// to the point.
struct Finish {
  unsigned plus = 0, minus = 0;
  uint64_t plusWeight = 0, minusWeight = 0;
  uint64_t Part(unsigned lane) const { return lane == plus ? plusWeight : minusWeight; }
};

Finish FinishLanes(const Monaco& m, const End& f) {
  Finish out;
  const int e = int(f.edge);
  const unsigned q = f.position;
  if (!(f.directional && !f.heading && q != 0 && HasWayOn(m, Lane(m, e)))) {
    out.plus = Lane(m, e);
    out.plusWeight = uint64_t(q) * m.weights.end[out.plus] / 255;
  }
  if (!(f.directional && f.heading && q <= 253 && HasWayOn(m, Lane(m, -e)))) {
    out.minus = Lane(m, -e);
    out.minusWeight = uint64_t(255 - q) * m.weights.end[out.minus] / 255;
  }
  return out;
}

// The weight of the turn from lane l to lane t taken as the arc's minus the
// lane's own; kNone when there is no such arc.
uint32_t TurnWeight(const Monaco& m, unsigned l, unsigned t) {
  const vx_bench::LaneCsr& csr = *m.lanes.csr;
  for (auto [a, z] = boost::out_edges(vx_bench::LaneCsr::vertex_descriptor(l), csr); a != z; ++a)
    if (boost::target(*a, csr) == t) return csr[*a].weight - m.weights.weight[l];
  return kNone;
}

// What entering lane t from start lane l weighs with the part of l left.
uint64_t StartCost(const Monaco& m, unsigned l, unsigned part, unsigned t) {
  return uint64_t(part) * m.weights.end[l] / 255 + uint64_t(part) * TurnWeight(m, l, t) / 255;
}

// A path's weight by the peer's weights: its start part, the whole lanes
// between and the finish part; kNone when a turn on it is not in the graph.
uint64_t PathCost(const Monaco& m, const std::vector<int>& edges, const End& s, const End& f) {
  if (edges.size() < 2) return 0;
  uint64_t cost = kNone;
  for (const auto& [lane, part] : StartLanes(m, s))
    if (lane == Lane(m, edges[0]) && TurnWeight(m, lane, Lane(m, edges[1])) != kNone)
      cost = StartCost(m, lane, part, Lane(m, edges[1]));
  for (size_t k = 1; cost != kNone && k + 1 < edges.size(); ++k) {
    const unsigned l = Lane(m, edges[k]), tw = TurnWeight(m, l, Lane(m, edges[k + 1]));
    cost = tw == kNone ? kNone : cost + m.weights.weight[l] + tw;
  }
  const Finish fin = FinishLanes(m, f);
  const unsigned last = Lane(m, edges.back());
  return cost == kNone || (last != fin.plus && last != fin.minus) ? kNone : cost + fin.Part(last);
}

struct Reached {};

// Keeps what the search touched, to be reset; weighs each finish lane it
// settles with its part and stops once nothing lighter than the best
// finish is left.
class PeerVisitor : public boost::default_dijkstra_visitor {
 public:
  PeerVisitor(const Finish& f, const std::vector<uint32_t>& dist, std::vector<unsigned>& touched, uint64_t& best,
              unsigned& reached)
      : m_f(f), m_dist(&dist), m_touched(&touched), m_best(&best), m_reached(&reached) {}
  template <class V, class G>
  void discover_vertex(V v, const G&) const {
    m_touched->push_back(unsigned(v));
  }
  template <class V, class G>
  void examine_vertex(V v, const G&) const {
    const uint64_t d = (*m_dist)[v];
    if (d > *m_best) throw Reached();
    if ((v == m_f.plus || v == m_f.minus) && d + m_f.Part(unsigned(v)) < *m_best) {
      *m_best = d + m_f.Part(unsigned(v));
      *m_reached = unsigned(v);
    }
  }

 private:
  const Finish& m_f;
  const std::vector<uint32_t>* m_dist;
  std::vector<unsigned>* m_touched;
  uint64_t* m_best;
  unsigned* m_reached;
};

// The search arrays, made once; after each search only the lanes it touched
// go back to unreached.
struct PeerSearch {
  explicit PeerSearch(size_t lanes) : pred(lanes), dist(lanes, kNone), color(lanes, boost::white_color) {
    for (size_t v = 0; v < lanes; ++v) pred[v] = unsigned(v);
  }
  void Reset() {
    for (unsigned v : touched) {
      pred[v] = v;
      dist[v] = kNone;
      color[v] = boost::white_color;
    }
    touched.clear();
  }
  std::vector<unsigned> pred;
  std::vector<uint32_t> dist;
  std::vector<boost::default_color_type> color;
  std::vector<unsigned> touched;
};

// The cheapest route from end a to end b as signed edges in route order,
// cleaned of loops; empty when there is none.
std::vector<int> PeerRoute(Monaco& m, PeerSearch& s, const End& a, const End& b) {
  const vx_bench::LaneCsr& csr = *m.lanes.csr;
  const int n = int(m.lanes.xi().getAmEdge());
  uint64_t best = kNone;
  if (a.edge == b.edge) {
    // Along the edge from the one point to the other.
    const int e = a.position > b.position ? -int(a.edge) : int(a.edge);
    if (m.weights.open[Lane(m, e)]) return {e};
  }
  // The start lanes are never entered again; the search begins on the lanes
  // they turn into, weighed with the part of the start lane left.
  const bool mark = a.edge != b.edge;
  const std::vector<std::pair<unsigned, unsigned>> starts = StartLanes(m, a);
  for (const auto& [lane, part] : starts)
    if (mark && m.weights.open[lane]) s.color[lane] = boost::black_color, s.touched.push_back(lane);
  std::vector<unsigned> sources;
  for (const auto& [lane, part] : starts) {
    if (!m.weights.open[lane] || m.weights.exit[lane]) continue;
    for (auto [arc, z] = boost::out_edges(vx_bench::LaneCsr::vertex_descriptor(lane), csr); arc != z; ++arc) {
      const unsigned t = unsigned(boost::target(*arc, csr));
      const uint64_t c = StartCost(m, lane, part, t);
      if (s.color[t] == boost::black_color || c > 0xFFFFFFFE || c >= s.dist[t]) continue;
      s.dist[t] = uint32_t(c);
      s.pred[t] = lane;
      s.touched.push_back(t);
      sources.push_back(t);
    }
  }
  const Finish fin = FinishLanes(m, b);
  // Nothing goes on from a finish lane or a lane leaving the map.
  auto weight = boost::make_function_property_map<vx_bench::LaneCsr::edge_descriptor, uint32_t>(
      [&](const vx_bench::LaneCsr::edge_descriptor& arc) {
        const unsigned from = unsigned(boost::source(arc, csr));
        return from == fin.plus || from == fin.minus || m.weights.exit[from] ? kNone : csr[arc].weight;
      });
  unsigned reached = 0;
  const auto index = boost::get(boost::vertex_index, csr);
  try {
    boost::dijkstra_shortest_paths_no_init(
        csr, sources.begin(), sources.end(), boost::make_iterator_property_map(s.pred.data(), index),
        boost::make_iterator_property_map(s.dist.data(), index), weight, index, std::less<uint64_t>(),
        [](uint64_t d, uint64_t w) { return d == kNone || w == kNone || d + w > 0xFFFFFFFE ? uint64_t(kNone) : d + w; },
        uint64_t(0), PeerVisitor(fin, s.dist, s.touched, best, reached),
        boost::make_iterator_property_map(s.color.data(), index));
  } catch (const Reached&) {
  }
  // Loop removal takes the path finish first, as negated edges.
  std::vector<int> path;
  if (!reached) return path;
  for (unsigned v = reached;; v = s.pred[v]) {
    path.push_back(n - int(v));
    if (s.pred[v] == v) break;
  }
  jRgPoint finish;
  finish.edge = int32_t(b.edge);
  finish.position = uint8_t(b.position);
  finish.directional = b.directional;
  finish.heading = b.heading;
  path.resize(size_t(s_remove_loops(*m.loops, path.data(), int(path.size()), &finish)));
  std::reverse(path.begin(), path.end());
  for (int& e : path) e = -e;
  return path;
}

// Whether the point lies as near to one edge's line as to the other's.
bool EquallyNear(Monaco& m, const GEOSGeometry* p, unsigned a, unsigned b) {
  double da = -1, db = -2;
  if (!m.lineOf.count(a) || !m.lineOf.count(b)) return false;
  GEOSDistance_r(m.geos, m.lineOf[a], p, &da);
  GEOSDistance_r(m.geos, m.lineOf[b], p, &db);
  return std::fabs(da - db) < 1e-9;
}

// Every pair through both sides: what differs, counted, or nothing.
std::string Compare(Monaco& m) {
  jRouteParamUser params;
  jRouMaker maker(*m.catalog, nullptr, nullptr, params, nullptr, false);
  PeerSearch search(boost::num_vertices(*m.lanes.csr));
  unsigned found = 0, snapped = 0, cost = 0;
  std::string first;
  auto route = [&](const End& a, const End& b) {
    const std::vector<int> path = a.edge && b.edge ? PeerRoute(m, search, a, b) : std::vector<int>();
    search.Reset();
    return path;
  };
  for (unsigned i = 0; i < kPairs; ++i) {
    jRcOnMap piece;
    OurPiece(m, maker, i, piece);
    const GEOSGeometry *pa = m.points[2 * i], *pb = m.points[2 * i + 1];
    const End a = PeerSnap(m, pa), b = PeerSnap(m, pb);
    std::vector<int> peer = route(a, b);
    const std::vector<int> ours(piece.edges.begin(), piece.edges.end());
    char what[160] = "";
    if (ours.empty() != peer.empty()) {
      ++found;
      std::snprintf(what, sizeof what, "pair %u: %s finds a route, the other none", i, ours.empty() ? "the peer" : "ours");
    } else if (ours.empty() || ours == peer) {
      continue;
    } else if ((piece.start.edge != a.edge && !EquallyNear(m, pa, piece.start.edge, a.edge)) ||
               (piece.finish.edge != b.edge && !EquallyNear(m, pb, piece.finish.edge, b.edge))) {
      ++snapped;
      std::snprintf(what, sizeof what, "pair %u: snapped to %u, %u against the peer's %u, %u", i, piece.start.edge,
                    piece.finish.edge, a.edge, b.edge);
    } else {
      // Equally near edges are both nearest: the searches are compared from
      // our ends then. Paths of equal weight are the same work.
      const End sa = piece.start.edge == a.edge ? a : EndOn(m, pa, piece.start.edge);
      const End sb = piece.finish.edge == b.edge ? b : EndOn(m, pb, piece.finish.edge);
      if (sa.edge != a.edge || sb.edge != b.edge) peer = route(sa, sb);
      const uint64_t c = PathCost(m, ours, sa, sb), p = PathCost(m, peer, sa, sb);
      if (ours == peer || c == p) continue;
      ++cost;
      std::snprintf(what, sizeof what, "pair %u: our route weighs %llu, the peer's %llu", i, (unsigned long long)c,
                    (unsigned long long)p);
    }
    if (first.empty()) first = what;
  }
  if (found + snapped + cost == 0) return std::string();
  return "routes differ: " + std::to_string(found) + " found by one side only, " + std::to_string(snapped) +
         " snapped apart, " + std::to_string(cost) + " of other weight (first: " + first + ")";
}

// Whether both sides find the same routes; the comparison runs once.
bool SameRoutes(Monaco& m, benchmark::State& state) {
  if (!m.checked) m.mismatch = Compare(m), m.checked = true;
  if (m.mismatch.empty()) return true;
  state.SkipWithError(m.mismatch.c_str());
  return false;
}

void BM_DoMakeRouteOnMap(benchmark::State& state) {
  Monaco& m = Map();
  if (!m.chart || m.pairs.size() < 2 * kPairs) return state.SkipWithError("no Monaco road graph");
  if (!SameRoutes(m, state)) return;
  jRouteParamUser params;
  uint64_t edges = 0;
  for (auto _ : state) {
    jRouMaker maker(*m.catalog, nullptr, nullptr, params, nullptr, false);
    edges = 0;
    for (unsigned i = 0; i < kPairs; ++i) {
      jRcOnMap piece;
      OurPiece(m, maker, i, piece);
      edges += piece.edgeCount;
    }
    benchmark::DoNotOptimize(edges);
  }
  state.counters["edges"] = double(edges);
  state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_PeerGeosBglRoute(benchmark::State& state) {
  Monaco& m = Map();
  if (!m.tree || m.pairs.size() < 2 * kPairs) return state.SkipWithError("no Monaco road graph");
  if (!SameRoutes(m, state)) return;
  PeerSearch search(boost::num_vertices(*m.lanes.csr));
  uint64_t edges = 0;
  for (auto _ : state) {
    edges = 0;
    for (unsigned i = 0; i < kPairs; ++i) {
      const End a = PeerSnap(m, m.points[2 * i]), b = PeerSnap(m, m.points[2 * i + 1]);
      const std::vector<int> path = a.edge && b.edge ? PeerRoute(m, search, a, b) : std::vector<int>();
      // The path's polyline from the edges' own points.
      std::vector<jXY> line;
      for (int e : path)
        for (const auto& p : m.listing.points[unsigned(std::abs(e))]) line.push_back(jXY{p.first, p.second});
      edges += path.size();
      benchmark::DoNotOptimize(line.data());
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
