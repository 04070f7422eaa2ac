// The route maker's yards (a point's routes inside its yard to every gate,
// the gates turned into ends of the main graph) and its one-to-many routes
// on one map.
#include <algorithm>
#include <cfloat>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "guidance/route_maker/route_maker.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/index/yard_graph.h"
#include "routing/route/route_map_catalog.h"
#include "routing/search/search_entry.h"
#include "routing/snapping/edge_math.h"
#include "routing/snapping/point_on_edge.h"

namespace {

// What a yard search works on.
struct c_yard {
  jRouterGraph* graph = nullptr;
  jCtxChartBase* chart = nullptr;
  CRouGraphInfo* info = nullptr;
  jRgYardGraphCalc* data = nullptr;
  unsigned mainEdges = 0;  // the main graph's edge count: gates must lie below it
};

// Fills y and tells whether the chart, the graph info and the yard data are all there. On false y
// may be partly filled and is not to be used.
bool OpenYard(jRouMapInfo* map, unsigned level, c_yard& y) {
  y.graph = map ? map->RouterGraph(level, 1) : nullptr;
  if (!y.graph || !y.graph->RgNdx()) return false;
  y.chart = y.graph->GetRouterChart();
  y.info = y.graph->RouGraphInfo();
  jRgNdxYard* ndx = y.graph->GetRgNdxYard();
  y.data = ndx ? &ndx->data() : nullptr;
  jRouterGraph* main = map->RouterGraph(0, 1);
  jRgNdxBase* mainNdx = main ? main->RgNdx() : nullptr;
  // Without an index for the main graph this is 0. The yard still opens, but GateExit then refuses
  // every gate, as no edge number lies below 0.
  y.mainEdges = mainNdx ? mainNdx->getAmEdge() : 0;
  return y.chart && y.info && y.data;
}

// The gate end of a yard route: where the travel ends for a start point,
// where it begins for a finish point.
bool GateEnd(const c_yard& y, int gateEdge, bool isStart, jRcOnMap::c_point_info& pi) {
  const unsigned edge = vx_edge_math::EdgeOf(gateEdge);
  cGeoPoint first, last;
  unsigned count = 0;
  // An edge needs two vertices to have a segment; with fewer, count - 2 below would wrap.
  if (!GetEdgeInfo(*y.chart, edge, &first, &last, &count, nullptr) || count < 2) return false;
  // Run along its stored direction, an edge ends at its last vertex.
  const bool atLast = (gateEdge > 0) == isStart;
  pi.point = pi.edgePoint = atLast ? last : first;
  pi.edge = edge;
  // An edge of 5 vertices has segments 0 to 3, so its far end is segment 3 at fraction 1 and its
  // near end segment 0 at fraction 0.
  pi.segment = atLast ? count - 2 : 0;
  pi.fraction = atLast ? 1.0 : 0.0;
  pi.along = atLast ? y.data->getEdgeLength(edge) : 0;
  return true;
}

// The main-graph end a yard piece leads to through its gate; false when the
// gate record names none or forbids what the point needs.
bool GateExit(const c_yard& y, const jRcOnMap& piece, bool isStart, uint32_t index, double mpu, jRgPoint& out) {
  if (piece.edgeCount == 0 || piece.edges.empty()) return false;
  // A start point's piece leaves the yard by its last edge, a finish point's piece enters by its
  // first.
  const int gate = isStart ? piece.edges.back() : piece.edges.front();
  // Lanes are numbered by signed edge plus the edge count: with 100 edges, edge -3 is lane 97 and
  // edge 3 is lane 103. A finish point's gate is looked up with its sign turned. An edge below
  // -100 gives a negative sum, which becomes huge as unsigned, so the one comparison below catches
  // both ends of the range.
  const uint64_t lane = uint64_t(int64_t(isStart ? gate : -gate) + int64_t(y.data->getAmEdge()));
  if (lane >= 2ull * y.data->getAmEdge()) {
    trace("VIn");
    return false;
  }
  const uint32_t word = y.data->get_lane_info(unsigned(lane));
  // Bits 2 to 23 give the lane's first turn record and bits 24 to 26 how many it has. The word
  // 0x03000028 means 3 records from number 10 on, and the gate is read from the last of them,
  // number 12.
  const uint32_t first = (word >> 2) & 0x3FFFFF, count = (word >> 24) & 7;
  if (!y.data->isBoundLane(unsigned(lane)) || count == 0) return false;
  if (uint64_t(first) + count - 1 >= y.data->getLnkTot()) {
    trace("VIn");
    return false;
  }
  const uint8_t* record = y.data->turnRecord(first + count - 1);
  // The low 21 bits of three little-endian bytes are the main graph's edge, and bits 0x20 and 0x80
  // of the third byte forbid leaving and entering. Bytes 0x34 0x12 0x21 name edge 0x11234 and
  // forbid leaving, so a start point is refused there and a finish point is not.
  const uint32_t edge = (uint32_t(record[0]) | uint32_t(record[1]) << 8 | uint32_t(record[2]) << 16) & 0x1FFFFF;
  const bool noLeave = (record[2] & 0x20) != 0, noEnter = (record[2] & 0x80) != 0;
  if (edge == 0 || (isStart ? noLeave : noEnter)) return false;
  // The record is the map's bytes: an edge the main graph does not have
  // would send the search off its arrays.
  if (edge >= y.mainEdges) {
    trace("VIn");
    return false;
  }
  out = jRgPoint();
  out.edge = int32_t(edge);
  out.position = record[3] & 0xFE;
  out.hasStartCost = 1;
  // The yard part's length in map units, cut to a whole number, goes along as the cost this end
  // begins with: 250 metres at 0.5 metres a unit gives 500.
  out.startCost = unsigned(piece.length.value / mpu);
  // The place of the piece in the sorted results. Pieces without an exit are skipped, so an exit's
  // own position in its vector does not tell which piece it belongs to.
  out.spare = index;
  return true;
}

}  // namespace

// Snaps the point to the yard graph, searches routes to the gates, makes a piece of each and turns
// the gates into main-graph ends. It returns false when yards are switched off, the point belongs
// to another map, or no gate can be used.
bool jRouMaker::calc_subgraph_info(jRouMakerPoint& point, bool isStart, unsigned map, unsigned level,
                                   ERouBoundType::EPointType kind, unsigned segmentNumber) try {
  if (!m_params.Get<c_rpar_use_yards>() || point.mapIndex != map) return false;
  jRouMapInfo* info = m_catalog.GetMapInfo(map);
  c_yard y;
  if (!info || !OpenYard(info, level, y)) return false;
  c_gpnt_cache::c_info& entry = m_gpntCache->at(point.position, point.mapIndex, level, m_catalog);
  if (!entry.cache.GetRef()) return false;
  const double reroute = y.graph->ReRouteDistInMap();
  c_snapped at;
  if (!search_route_point(*y.chart, *y.info, point.position, false, nullptr, point.course, reroute, 10 * reroute,
                          *entry.cache.GetRef(), nullptr, m_params.Get<c_rpar_routype>() == 2, at))
    return false;
  // Travel runs towards a finish point, so a one-way heading is turned round before the yard
  // search sets out from it.
  if (!isStart && at.point.directional) at.point.heading = !at.point.heading;
  vx_vector<jDijkstraResult> routes;
  if (!dijkstra_yard_nxi(*y.data, isStart, at.point, routes) || routes.empty()) return false;

  vx_vector<jRcOnMap> pieces;
  for (const jDijkstraResult& r : routes) {
    // A result without edges has no gate, and count - 1 below would wrap.
    if (r.count == 0) continue;
    jRcOnMap piece;
    piece.SetMapInfo(&m_catalog, point.mapIndex, 1);
    piece.segNo = segmentNumber;
    piece.segPart = 0;
    jRcOnMap::c_point_info& own = isStart ? piece.start : piece.finish;
    own.direction = point.course;
    fill_point_info(own, unsigned(at.point.edge), point.position, at.onEdge, at.info);
    // The gate sits at the front of the items for a start point and at the back for a finish
    // point, the reverse of its place in the filled piece's edges, which GateExit reads. The sign
    // is turned too before GateEnd takes it as the direction of travel.
    if (!GateEnd(y, -r.items[isStart ? 0 : r.count - 1], isStart, isStart ? piece.finish : piece.start)) continue;
    piece.startKind = isStart ? uint32_t(kind) : uint32_t(ERouBoundType::kYardGate);
    piece.finishKind = isStart ? uint32_t(ERouBoundType::kYardGate) : uint32_t(kind);
    fill_rom_from_result(piece, info, &m_catalog, level, r);
    pieces.push_back(piece);
  }
  const bool byTime = m_params.Get<c_rpar_routype>() == 0;
  // The best piece comes first, by time for route type 0 and by length otherwise; equal ones keep
  // the order of the search. Sorting has to come before the exits are made, since they record
  // indexes into this order.
  std::stable_sort(pieces.begin(), pieces.end(), [byTime](const jRcOnMap& a, const jRcOnMap& b) {
    return byTime ? a.time.value < b.time.value : a.length.value < b.length.value;
  });

  const double mpu = y.chart->MetersInMapUnit();
  vx_vector<jRgPoint> exits;
  for (size_t i = 0; i < pieces.size(); ++i) {
    jRgPoint exit;
    if (GateExit(y, pieces[i], isStart, uint32_t(i), mpu, exit)) exits.push_back(exit);
  }
  if (exits.empty()) return false;
  point.yard.inYard = true;
  point.yard.level = level;
  point.yard.distToYard = vx_unit::c_dist(at.info.dist * mpu);
  point.yard.results.swap(pieces);
  // Results and exits belong together through the exits' spare index, so neither may be reordered
  // or replaced alone.
  point.yard.exits.swap(exits);
  return true;
} catch (...) {
  VxRethrowUnlessNoMemory();
  // The point's yard info is only changed at the end: it stays as it was.
  return false;
}

bool jRouMaker::MakeRoute1ToN(unsigned n, const cGeoPoint* points, bool forward, vx_vector<jRcOnMap>& out) {
  if (n < 2 || !points) return false;
  // One map has to serve all the points; a negative index means none was found.
  const int map = m_catalog.GetBestMapIndexByGeoPointsArray(nullptr, n, points);
  if (map < 0) return false;
  initialize_rg(unsigned(map), 0);
  return make_1ToN_route(unsigned(map), 0, n, points, forward, out);
}

// On false, out holds nothing to use: the early returns leave it as it was, and running out of
// memory empties it.
bool jRouMaker::make_1ToN_route(unsigned map, unsigned level, unsigned n, const cGeoPoint* points, bool forward,
                                vx_vector<jRcOnMap>& out) try {
  if (n < 2 || !points) return false;
  jRouMapInfo* info = m_catalog.GetMapInfo(map);
  jRouterGraph* graph = info ? info->RouterGraph(level, 1) : nullptr;
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  CRouGraphInfo* gi = graph ? graph->RouGraphInfo() : nullptr;
  if (!chart || !gi) {
    trace("invp");
    return false;
  }
  chart->FixInMemory(true);
  // Released on every way out, an exception's too.
  struct c_unpin {
    jCtxChartBase* chart;
    ~c_unpin() { chart->FixInMemory(false); }
  } unpin{chart};
  const double reroute = graph->ReRouteDistInMap();
  vx_vector<c_snapped> snapped(n);
  vx_vector<jRgPoint> ends(n);
  // Every point's edge search reads the one edge grid of the map.
  const vx_shared_ptr<jRouEdgeGrid> grid = info->EdgeGrid(*chart);
  bool ok = true;
  // The loop stops at the first point that cannot be snapped, and the whole request fails with it;
  // no partial set of routes is returned.
  for (unsigned i = 0; ok && i < n; ++i) {
    c_gpnt_cache::c_info& entry = m_gpntCache->at(points[i], map, level, m_catalog);
    entry.used = true;
    // The grid has to be handed over before the search below, which reads the cache.
    if (entry.cache.GetRef()) entry.cache.GetRef()->share_grid(grid);
    ok = entry.cache.GetRef() && search_route_point(*chart, *gi, points[i], false, m_traceMakeRoute ? "pnt" : nullptr,
                                           vx_unit::c_angle(), reroute, DBL_MAX, *entry.cache.GetRef(), nullptr,
                                           false, snapped[i]);
    ends[i] = snapped[i].point;
  }
  vx_vector<jDijRes> found;
  if (ok) found = graph->dijkstra_1nn(n, ends.data(), forward);
  // The filling loop takes found[j] for every j below n - 1, so the count must be exact.
  if (!ok || !VX_ASSERT(found.size() == n - 1, "one route per other point")) return false;
  out.assign(n - 1, jRcOnMap());
  for (unsigned j = 0; j + 1 < n; ++j) {
    // With 4 points, forward gives 0 to 1, 0 to 2 and 0 to 3; otherwise the routes are 0 to 3, 1
    // to 3 and 2 to 3. The shared point is thus the first or the last of the array.
    const unsigned from = forward ? 0 : j, to = forward ? j + 1 : n - 1;
    jRcOnMap& piece = out[j];
    piece.SetMapInfo(&m_catalog, map, level);
    piece.segNo = 0;
    piece.segPart = 0;
    fill_point_info(piece.start, unsigned(ends[from].edge), points[from], snapped[from].onEdge, snapped[from].info);
    fill_point_info(piece.finish, unsigned(ends[to].edge), points[to], snapped[to].onEdge, snapped[to].info);
    fill_rom_from_resdata(piece, info, &m_catalog, level, found[j].edges);
  }
  return true;
} catch (...) {
  VxRethrowUnlessNoMemory();
  out.clear();
  return false;
}
