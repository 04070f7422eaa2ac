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
#include "routing/graph/rou_graph_info.h"
#include "routing/search/lane_search.h"
#include "support/monaco_roads.h"
#include "support/peer_ratio.h"

namespace {

constexpr unsigned kPairs = 1000;
constexpr double kRadiansPerDegree = 1 / 57.29577951308232;

using vx_bench::End;
using vx_bench::PeerSearch;

struct Monaco : vx_bench::MonacoRoads {
  Monaco() {
    if (!chart) return;
    MakePairs();
    MakeTree();
  }
  void MakePairs() {
    std::mt19937 rng(74);
    cGeoPoint p;
    while (pairs.size() < 2 * kPairs)
      if (NearRoad(rng, p)) pairs.push_back(p);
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

  std::vector<cGeoPoint> pairs;
  GEOSContextHandle_t geos = nullptr;
  GEOSSTRtree* tree = nullptr;
  std::unordered_map<const GEOSGeometry*, unsigned> edgeOf;
  std::unordered_map<unsigned, const GEOSGeometry*> lineOf;
  std::vector<GEOSGeometry*> points;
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


// Whether the point lies as near to one edge's line as to the other's.
bool EquallyNear(Monaco& m, const GEOSGeometry* p, unsigned a, unsigned b) {
  double da = -1, db = -2;
  if (!m.lineOf.count(a) || !m.lineOf.count(b)) return false;
  GEOSDistance_r(m.geos, m.lineOf[a], p, &da);
  GEOSDistance_r(m.geos, m.lineOf[b], p, &db);
  return std::fabs(da - db) < 1e-9;
}

// Whether the point lies on a junction (within a metre of the peer's edge's
// end node, as the route maker tells one) where our edge meets that edge: a
// point there belongs to every edge of the junction, and our search starts
// or ends on any of them.
bool OnOneJunction(Monaco& m, const GEOSGeometry* p, unsigned ours, unsigned peers) {
  if (!m.lineOf.count(peers)) return false;
  const auto& mine = m.listing.points[ours];
  const auto& theirs = m.listing.points[peers];
  if (mine.size() < 2 || theirs.size() < 2) return false;
  const double reach = 1.0 / m.chart->MetersInMapUnit();
  double d = -1;
  GEOSDistance_r(m.geos, m.lineOf[peers], p, &d);
  for (const auto& node : {theirs.front(), theirs.back()}) {
    GEOSGeometry* at = GEOSGeom_createPointFromXY_r(m.geos, node.first, node.second);
    double fromNode = -1;
    GEOSDistance_r(m.geos, at, p, &fromNode);
    GEOSGeom_destroy_r(m.geos, at);
    if (fromNode - d <= reach && (node == mine.front() || node == mine.back())) return true;
  }
  return false;
}

// The end our search took on a junction: the junction's end of the first
// (start) or last (finish) signed edge of the route, left or reached only
// along it.
End JunctionEnd(int signedEdge, bool start) {
  End e;
  e.edge = unsigned(std::abs(signedEdge));
  e.position = (signedEdge > 0) == start ? 0 : 255;
  e.directional = true;
  e.heading = signedEdge > 0;
  return e;
}

// Every pair through both sides: what differs, counted, or nothing.
std::string Compare(Monaco& m) {
  jRouteParamUser params;
  jRouMaker maker(*m.catalog, nullptr, nullptr, params, nullptr, false);
  PeerSearch search(boost::num_vertices(*m.lanes.csr));
  unsigned found = 0, snapped = 0, cost = 0;
  std::string first;
  auto route = [&](const End& a, const End& b, bool wholeTurn = false) {
    const std::vector<int> path =
        a.edge && b.edge ? vx_bench::PeerRoute(*m.peer, search, a, b, vx_bench::PeerOptions{wholeTurn}) : std::vector<int>();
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
    } else if ((piece.start.edge != a.edge && !EquallyNear(m, pa, piece.start.edge, a.edge) &&
                !OnOneJunction(m, pa, piece.start.edge, a.edge)) ||
               (piece.finish.edge != b.edge && !EquallyNear(m, pb, piece.finish.edge, b.edge) &&
                !OnOneJunction(m, pb, piece.finish.edge, b.edge))) {
      ++snapped;
      std::snprintf(what, sizeof what, "pair %u: snapped to %u, %u against the peer's %u, %u", i, piece.start.edge,
                    piece.finish.edge, a.edge, b.edge);
    } else {
      // Equally near edges are both nearest, and a junction's edges all its
      // own: the searches are compared from our ends then. Paths of equal
      // weight are the same work.
      auto ourEnd = [&](const GEOSGeometry* p, unsigned edge, const End& peers, int signedEdge, bool start) {
        if (OnOneJunction(m, p, edge, peers.edge)) return JunctionEnd(signedEdge, start);
        return edge == peers.edge ? peers : EndOn(m, p, edge);
      };
      const End sa = ourEnd(pa, piece.start.edge, a, piece.edges.front(), true);
      const End sb = ourEnd(pb, piece.finish.edge, b, piece.edges.back(), false);
      // A finish on a junction makes our search many-to-many, which weighs
      // the turn out of a start lane whole.
      const bool whole = OnOneJunction(m, pb, piece.finish.edge, b.edge);
      peer = route(sa, sb, whole);
      const uint64_t c = vx_bench::PathCost(*m.peer, ours, sa, sb, whole);
      const uint64_t p = vx_bench::PathCost(*m.peer, peer, sa, sb, whole);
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
      const std::vector<int> path = a.edge && b.edge ? vx_bench::PeerRoute(*m.peer, search, a, b) : std::vector<int>();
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
