// The route maker's calculation of one piece on one map: both ends snapped
// to the road graph (or to their yard's gates), the many-to-many search, and
// the piece filled from its records.
#include <cfloat>
#include <cmath>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "guidance/route_maker/route_maker.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/index/way_types.h"
#include "routing/route/route_map_catalog.h"
#include "routing/search/route_parameters.h"
#include "routing/snapping/nearest_edge.h"
#include "routing/snapping/point_on_edge.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// A point must lie farther than this from the line of a two-way street before the side it is on
// fixes the direction of travel.
constexpr double kTwoWayOffside = 10.0;  // map units
constexpr double kNoCourse = -1e10;
// A point this close to an edge's end node is on the junction: GPS and the
// round trip through degrees cannot tell it from the node.
constexpr double kJunctionReachMetres = 1.0;

// What one calculation on one map works with.
struct c_onmap {
  jRouterGraph* graph = nullptr;
  jCtxChartBase* chart = nullptr;
  CRouGraphInfo* info = nullptr;
  // The graph's reroute distance in map units: the first search radius of a snap, and a hundred
  // times it bounds the repeat with the end's own map.
  double reroute = 0;
  // Metres in one map unit: metres are divided by it before they become a search radius, and map
  // units multiplied by it to give metres.
  double mpu = 0;
  unsigned mapIndex = 0;
  unsigned level = 0;
  bool anyDirection = false;  // the route type ignores closures and banned turns
};

// One end of the piece while it is worked out.
struct c_end {
  c_end(jRouMakerPoint& p, unsigned own, uint32_t k, bool start)
      : point(p), ownMap(own), kind(k), isStart(start), requested(p.position) {}
  // The caller's point, not a copy: gates filtered out, a yard cleared or a result chosen here is
  // still so after the calculation, even a failed one.
  jRouMakerPoint& point;
  unsigned ownMap;
  uint32_t kind;
  bool isStart;
  jRouChartEdgeCacheBase* cache = nullptr;
  jRouMaker::c_snapped snapped;
  cGeoPoint requested;  // the point snapped: the route point or its gate
  // The search ends are the yard's gates. SnapEnd decides it, Candidates takes it back when no
  // gate can be driven, and the end's kind in the result follows it.
  bool yardUsed = false;
  bool atJunction = false;  // the search ends are the junction's edges
};

// Positions run from 0 at the edge's first point to 255 at its last. One step of slack at each end
// absorbs the rounding of route_point_position.
bool AtEdgeEnd(uint8_t position) { return position <= 1 || position >= 254; }

const char* HeadingMark(const jRgPoint& p) { return !p.directional ? "" : p.heading ? "+" : "-"; }

void TraceCandidates(const char* what, const vx_vector<jRgPoint>& list) {
  for (size_t i = 0; i < list.size(); ++i) trace("dij %s[%d]: %s%d ", what, int(i), HeadingMark(list[i]), list[i].edge);
}

// The end node of the edge nearest the point on it, when within reach.
bool NodeNear(jCtxChartBase& chart, unsigned edge, const cDblPoint& at, double reach, jXY& node) {
  jCcPnts pts(chart, edge);
  if (pts.count() < 2) return false;
  // The first point is tried before the last, so an edge shorter than the reach gives its first
  // node. The reach is in map units, like the coordinates.
  for (const jXY& end : {pts[0], pts[pts.count() - 1]}) {
    if (std::hypot(double(end.x) - at.x, double(end.y) - at.y) <= reach) {
      node = end;
      return true;
    }
  }
  return false;
}

// Every end on node of the edges the nearest-edge search kept usable.
vx_vector<jRgPoint> EdgeEndsAt(jCtxChartBase& chart, const jRouChartEdgeCacheBase& cache, const jXY& node) {
  // Works from the edges left in the cache, so it has to follow the nearest-edge search for the
  // same point.
  vx_vector<jRgPoint> out;
  for (unsigned i = 0; i < cache.count(); ++i) {
    const uint32_t edge = cache.edges()[i];
    if (edge == 0) continue;
    jCcPnts pts(chart, edge);
    if (pts.count() < 2) continue;
    const jXY ends[2] = {pts[0], pts[pts.count() - 1]};
    // Both ends are tested because a loop edge that starts and finishes on the node gives two
    // entries, positions 0 and 255.
    for (int k = 0; k < 2; ++k) {
      // Exact comparison works because the node is itself copied from an edge's end point.
      if (ends[k].x != node.x || ends[k].y != node.y) continue;
      jRgPoint p;
      p.edge = int32_t(edge);
      p.position = k == 0 ? 0 : 255;
      out.push_back(p);
    }
  }
  return out;
}

}  // namespace

// Scales the distance along an edge to 0..255, rounding down: 50 on an edge of 200 gives 63.75,
// stored as 63. An edge without a positive length gives 0, which avoids the division.
uint8_t jRouMaker::route_point_position(double along, double edgeLength) {
  if (!(edgeLength > 0)) return 0;
  const double p = 255.0 * (along / edgeLength);
  return p <= 0 ? 0 : p >= 255 ? 255 : uint8_t(p);
}

// A road route can hardly be much shorter than the straight line, so such a result means that the
// ends were snapped far from where they belong. With 900 m straight and a 250 m route, 900 > 750
// and the piece is refused; up to 200 m straight nothing is.
bool jRouMaker::implausible(double straightMetres, double routeMetres) {
  return straightMetres > 3 * routeMetres && straightMetres > 200.0;
}

// Projects the point onto the map, finds its nearest edge and turns that into a search end: edge,
// position and, where only one direction will do, a heading. On failure the point, edge
// information and snapped position in the output keep their former values, but the junction list
// may already be empty.
bool jRouMaker::search_route_point(jCtxChartBase& chart, CRouGraphInfo& info, const cGeoPoint& point,
                                   bool checkTwoWay, const char* traceTag, vx_unit::c_angle course,
                                   double firstRadius, double maxRadius, jRouChartEdgeCacheBase& cache,
                                   const jRouMapInfo* ownMap, bool routeType2, c_snapped& out) {
  cDblPoint mp{0, 0};
  // The chart converts in radians while the route maker keeps degrees, hence the factors here and
  // after map2geo below.
  if (!chart.geo2map(point.lat * kRadiansPerDegree, point.lon * kRadiansPerDegree, &mp)) return false;
  if (traceTag) trace("srp %s g2m: (%f,%f) -> (%.1f,%.1f)", traceTag, point.lat, point.lon, mp.x, mp.y);
  unsigned edge = 0;
  bool forward = false, backward = false;
  CPointOnEdgeInfoEx onEdge;
  if (!GetNearestEdgeEx(chart, info, mp, course, firstRadius, maxRadius, 0, 10.0, true, routeType2, cache, ownMap,
                        edge, forward, backward, onEdge, traceTag != nullptr))
    return false;
  if (traceTag) trace("srp: nearest edge %d", int(edge));
  jRgPoint p;
  p.edge = int32_t(edge);
  p.position = route_point_position(onEdge.along, onEdge.edgeLength);
  // Both directions usable leaves the end undirected, so the search may drive either way; forward
  // alone gives heading 1, backward alone heading 0.
  p.directional = !(forward && backward);
  p.heading = p.directional && forward;
  // A two-way street wide enough to have sides: a point well off its line
  // is on the side of the carriageway it is driven on.
  if (checkTwoWay && !p.directional && !chart.IsGeneral()) {
    CRouEdgeInfo edgeInfo;
    if (info.GetEdgeInfo(edge, edgeInfo) && IsTwoWay(edgeInfo.wayType) && onEdge.dist > kTwoWayOffside) {
      p.directional = 1;
      p.heading = onEdge.rightSide;
    }
  }
  // SnapEnd may snap twice into the same record, and a junction left from the first snap would
  // send the search to edges of another place.
  out.junction.clear();
  const double reach = kJunctionReachMetres / chart.MetersInMapUnit();
  jXY node{0, 0};
  // A course ties the point to the one edge it matched, so only points without a course spread
  // over a junction. The point must be close to the line, and its foot on the line close to the
  // node.
  if (!course.is_valid() && onEdge.dist <= reach && NodeNear(chart, edge, onEdge.point, reach, node))
    out.junction = EdgeEndsAt(chart, cache, node);
  jFL g{DBL_MAX, DBL_MAX};
  if (!chart.map2geo(onEdge.point.x, onEdge.point.y, &g)) return false;
  out.point = p;
  out.info = onEdge;
  out.onEdge = cGeoPoint(g.lat * kDegreesPerRadian, g.lon * kDegreesPerRadian);
  return true;
}

// Decides whether the search begins or ends at the yard's gates instead of on the main graph, by
// comparing the point's distance in metres to each. It may shorten or clear the yard it is given.
bool jRouMaker::use_yard_exits(jRouMakerYardResInfo& yard, double dMain, CRouGraphInfo& info,
                               bool yardRouteKnown) {
  const double dYard = yard.distToYard.value;
  // The yard must be nearer by more than 15 m: at 10 m against 40 m, 25 < 40 and the gates are
  // used; at 10 m against 20 m this test fails.
  if (dYard + 15.0 < dMain) {
    vx_vector<jRgPoint> open;
    // The sign of an edge number is its driving direction, so a gate stays if its edge is open
    // either way. Dropping gates does not disturb the results, which each gate finds by its own
    // index.
    for (const jRgPoint& x : yard.exits)
      if (info.IsEdgeOpen(x.edge, true) || info.IsEdgeOpen(-x.edge, true)) open.push_back(x);
    yard.exits.swap(open);
    return !yard.exits.empty();
  }
  // A yard farther off than the main road, or more than 5 m away, is forgotten. At 3 m against 4 m
  // it stays, and the next line decides.
  if (dYard > dMain + 1.0 || dYard > 5.0) yard.clear();
  return yardRouteKnown && !yard.exits.empty() && AtEdgeEnd(yard.exits.front().position);
}

// Turns each gate into the directed ends a search can use. A gate inside an edge passes unchanged;
// one at an edge's end lies on a node and is spread over the open edges that meet there.
vx_vector<jRgPoint> jRouMaker::expand_yard_exits(bool use, const vx_vector<jRgPoint>& exits, CRouGraphInfo& info,
                                                 bool forStart) {
  vx_vector<jRgPoint> out;
  if (!use) return out;
  for (const jRgPoint& x : exits) {
    if (x.position >= 1 && x.position <= 253) {
      out.push_back(x);
      continue;
    }
    const bool atFirst = x.position == 0;
    // The edge number signed so that driving it leads away from the node: edge 7 at its first
    // point gives 7, at its last point -7.
    const int leaving = atFirst ? x.edge : -x.edge;
    if (info.IsEdgeOpen(leaving, true)) {
      jRgPoint p = x;
      p.directional = 1;
      p.heading = atFirst == forStart;
      out.push_back(p);
    }
    vx_vector<int> around;
    // Negated, the edge arrives at the node, so its adjacent edges are the ways on from the gate.
    info.GetAdjacentEdges(-leaving, around);
    around.push_back(leaving);
    for (int e : around) {
      if (e == 0 || !info.IsEdgeOpen(e, true)) continue;
      // Each copy keeps the gate's result index in spare, by which TakeGate finds the yard piece
      // whichever edge the search picked.
      jRgPoint p = x;
      p.edge = e > 0 ? e : -e;
      // The number leads away from the node, so 12 has the node at its first point (0) and -12 at
      // the last point of edge 12 (255). A start drives away from the node, a finish towards it,
      // hence the opposite headings.
      p.position = e > 0 ? 0 : 255;
      p.directional = 1;
      p.heading = (e > 0) == forStart;
      out.push_back(p);
    }
  }
  return out;
}

// Gives each edge end at the node the direction its side needs and drops those closed that way.
// The list may come back empty, and Candidates then falls back to the snapped point.
vx_vector<jRgPoint> jRouMaker::junction_ends(const vx_vector<jRgPoint>& atNode, CRouGraphInfo& info, bool forStart,
                                             bool anyDirection) {
  // Every way open: each edge end undirected reaches every turn there.
  if (anyDirection) return atNode;
  vx_vector<jRgPoint> out;
  for (const jRgPoint& x : atNode) {
    const int leaving = x.position == 0 ? x.edge : -x.edge;
    // A start drives away from the node and a finish towards it: for edge 7 at position 255 a
    // start drives -7, heading 0, and a finish drives 7, heading 1.
    const int driven = forStart ? leaving : -leaving;
    if (!info.IsEdgeOpen(driven, true)) continue;
    jRgPoint p = x;
    p.directional = 1;
    p.heading = driven > 0;
    out.push_back(p);
  }
  return out;
}

// Has to run before the piece is filled, because the segment and fraction stored here cut the
// route's line at both ends.
void jRouMaker::fill_point_info(jRcOnMap::c_point_info& pi, unsigned edge, const cGeoPoint& requested,
                                const cGeoPoint& onEdge, const CPointOnEdgeInfoEx& info) {
  pi.point = requested;
  pi.edgePoint = onEdge;
  pi.edge = edge;
  pi.segment = info.segIndex;
  pi.fraction = info.fraction;
  pi.along = double2uint(info.along);
}

// Sums distance over speed in map units and scales once at the end: 500 units at speed 10 with 2
// metres per unit give 500 / 10 * 2 = 100. When the records don't match the edge count, the old
// time stays.
void jRouMaker::calc_rom_time(jRcOnMap& piece, double metersInMapUnit) {
  if (piece.edgeCount != piece.resData.size()) return;
  double sum = 0;
  // A record with no speed adds next to nothing instead of dividing by zero.
  for (const jRouResData& r : piece.resData) sum += r.speed < 1e-10 ? 1e-10 : r.covered / r.speed;
  piece.time = vx_unit::c_dtime(sum * metersInMapUnit);
}

void jRouMaker::fill_rom_from_result(jRcOnMap& piece, jRouMapInfo* map, jRouMapCatalog* catalog, unsigned level,
                                     const jDijkstraResult& res) {
  vx_vector<jRouResData> records;
  if (res.count && res.items && res.records) {
    records.assign(res.records, res.records + res.count);
    // The search lists edges from the finish back, signed against the drive. The sign is turned
    // here and the order in fill_rom_from_resdata, so items 5, -8 end as edges 8, -5.
    for (unsigned i = 0; i < res.count; ++i) records[i].edge = -res.items[i];
  }
  fill_rom_from_resdata(piece, map, catalog, level, records);
}

namespace {

double PolylineLength(const vx_vector<jXY>& pts) {
  double sum = 0;
  for (size_t i = 1; i < pts.size(); ++i) sum += std::hypot(double(pts[i].x - pts[i - 1].x), double(pts[i].y - pts[i - 1].y));
  return sum;
}

void SetFrames(jRcOnMap& piece, jCtxChartBase& chart) {
  // Needs at least one point; the caller leaves before this when the line is empty.
  cFrame f(piece.points[0].x, piece.points[0].y, piece.points[0].x, piece.points[0].y);
  for (const jXY& p : piece.points) {
    f.x1 = std::min(f.x1, p.x);
    f.y1 = std::min(f.y1, p.y);
    f.x2 = std::max(f.x2, p.x);
    f.y2 = std::max(f.y2, p.y);
  }
  piece.frame = f;
  // Until now the frame held the requested start and finish; from here it covers the line actually
  // driven.
  piece.geoFrame.reset();
  for (const jXY& corner : {jXY{f.x1, f.y1}, jXY{f.x2, f.y2}}) {
    jFL g{DBL_MAX, DBL_MAX};
    if (chart.map2geo(double(corner.x), double(corner.y), &g))
      piece.geoFrame.add(GEO_POINT{g.lat * kDegreesPerRadian, g.lon * kDegreesPerRadian});
  }
}

// One name per run of edges of one road object: a name read again right
// after itself, or the one before it coming back, takes no new entry.
void SetStreetNames(jRcOnMap& piece, jCtxChartBase& chart) {
  piece.streetNames.clear();
  // 0xFFFF marks an edge without a name entry.
  piece.nameIndexes.assign(piece.edgeCount, 0xFFFF);
  // Differs from a real street name, so that the first edge makes an entry.
  vx_wstring last = vx_wstring(u"@dummy");
  unsigned carried = 0xFFFF;
  for (uint32_t i = 0; i < piece.edgeCount; ++i) {
    if (i == 0 || piece.resData[i].fe != piece.resData[i - 1].fe) {
      const int e = piece.edges[i];
      const vx_wstring name = chart.StreetName(unsigned(e < 0 ? -e : e));
      const size_t n = piece.streetNames.size();
      if (name == last) {
      } else if (n >= 2 && name == piece.streetNames[n - 2]) {
        carried = unsigned(n - 2);
      } else {
        piece.streetNames.push_back(name);
        carried = unsigned(n);
      }
      last = name;
    }
    // Indexes are stored in 16 bits and 0xFFFF is taken, so edges whose name lies past entry 65534
    // go without one rather than wrap round to a wrong street.
    if (carried > 0xFFFE) {
      trace("MBe");
      carried = 0xFFFF;
    }
    piece.nameIndexes[i] = uint16_t(carried);
  }
}

void EmptyEdges(jRcOnMap& piece) {
  piece.edgeCount = 0;
  piece.edges.clear();
  piece.resData.clear();
}

}  // namespace

// Builds the piece from records ordered finish to start: edges, clipped line, frames, length, time
// and names. The piece's start and finish must already be filled. Without a usable chart it sets
// just the catalog, and without records the projection as well.
void jRouMaker::fill_rom_from_resdata(jRcOnMap& piece, jRouMapInfo* map, jRouMapCatalog* catalog, unsigned level,
                                      const vx_vector<jRouResData>& records) {
  piece.SetMapCatalog(catalog);
  jRouterGraph* graph = map ? map->RouterGraph(level, 0) : nullptr;
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  VxEnumDataCell* cell = chart ? chart->CellEnum() : nullptr;
  if (!cell || chart->getEdgeNum() == 0) return;
  VX_CELL_METRIC_INFO metric;
  if (cell->GetCellMetricInfo(&metric)) piece.SetProjData(metric);
  // The straight-line length and time that do_make_route_onmap put in beforehand stay when there
  // is no route.
  if (records.empty()) return;
  piece.level = level;
  piece.leftTraffic = chart->isLeftTraffic() ? 1 : 0;
  piece.edgeCount = uint32_t(records.size());
  piece.resData.assign(records.rbegin(), records.rend());
  piece.edges.resize(records.size());
  for (size_t i = 0; i < records.size(); ++i) piece.edges[i] = piece.resData[i].edge;
  piece.pointIndexes.assign(records.size(), 0);
  vx_vector<short> heights;
  piece.points = GetRoutePnts(*chart, piece.edgeCount, piece.edges.data(), piece.start.segment, piece.start.fraction,
                              piece.finish.segment, piece.finish.fraction, &heights, piece.pointIndexes.data());
  // Edges without a line are no route; dropping them makes the edge count 0, which
  // do_make_route_onmap reports as failure.
  if (piece.points.empty()) {
    EmptyEdges(piece);
    piece.pointIndexes.clear();
    piece.heights.clear();
    return;
  }
  piece.heights.assign(heights.begin(), heights.end());
  SetFrames(piece, *chart);
  const double mpu = chart->MetersInMapUnit();
  // Measured on the line already cut at both ends, so the unused parts of the first and last edge
  // don't count.
  piece.length = vx_unit::c_dist(mpu * PolylineLength(piece.points));
  calc_rom_time(piece, mpu);
  SetStreetNames(piece, *chart);
}

namespace {

// Gathers what the search needs from one map and level; a null map fails like one without a graph.
// The reroute distance and the map scale are left to the caller.
bool OpenMap(jRouMapInfo* map, unsigned level, c_onmap& m) {
  m.graph = map ? map->RouterGraph(level, 1) : nullptr;
  m.chart = m.graph ? m.graph->GetRouterChart() : nullptr;
  m.info = m.graph ? m.graph->RouGraphInfo() : nullptr;
  if (!m.chart || !m.info) return false;
  m.level = level;
  m.mapIndex = map->MapInfo().mapIndex;
  m.anyDirection = MakeRouteParameters(m.graph->RouteParams()).ignoreRestrictions != 0;
  return true;
}

// Keeps the chart in memory while the search runs.
class c_pin {
 public:
  // Released in the destructor, so early returns and exceptions let go of the chart too; a copy
  // would release it twice.
  explicit c_pin(jCtxChartBase& chart) : m_chart(chart) { m_chart.FixInMemory(true); }
  ~c_pin() { m_chart.FixInMemory(false); }
  c_pin(const c_pin&) = delete;
  c_pin& operator=(const c_pin&) = delete;

 private:
  jCtxChartBase& m_chart;
};

// Snaps one end (with the maker's trace tag), once more with its own map
// when the point on the edge lies outside it, and decides on its yard.
bool SnapEnd(c_end& end, const c_onmap& m, jRouMapCatalog& catalog, double maxRadius, bool checkTwoWay,
                    bool routeType2, bool yardRouteKnown, const char* tag) {
  const vx_unit::c_angle course =
      end.point.mapIndex == m.mapIndex ? end.point.course : vx_unit::c_angle(kNoCourse);
  if (!jRouMaker::search_route_point(*m.chart, *m.info, end.point.position, checkTwoWay, tag, course, m.reroute,
                                     maxRadius, *end.cache, nullptr, routeType2, end.snapped))
    return false;
  // An end at a map border is exempt, since it lies where two maps meet. If the own map can't be
  // found, the first snap stands.
  if (end.ownMap != m.mapIndex && end.kind != ERouBoundType::kMapBorder) {
    jRouMapInfo* own = catalog.GetMapInfo(end.ownMap);
    if (own && !own->IsGeoPointInside(end.snapped.onEdge) &&
        !jRouMaker::search_route_point(*m.chart, *m.info, end.point.position, checkTwoWay, tag, course, m.reroute,
                                       100 * m.reroute, *end.cache, own, routeType2, end.snapped))
      return false;
  }
  jRouMakerYardResInfo& yard = end.point.yard;
  // The gates count only when their results were made on a higher level number than the one
  // searched now. The snap distance is in map units and the yard's in metres, hence the factor.
  if (yard.inYard && yard.level > m.level)
    end.yardUsed = jRouMaker::use_yard_exits(yard, end.snapped.info.dist * m.mpu, *m.info, yardRouteKnown);
  return true;
}

// The search ends of one side: the yard's gates when used, else the
// junction's edges when the point is on one, else the point.
vx_vector<jRgPoint> Candidates(c_end& end, const c_onmap& m) {
  // The list is never empty, and its order matters: the search answers with an index into it,
  // which TakeGate and TakeJunctionEdge look up again.
  vx_vector<jRgPoint> list = jRouMaker::expand_yard_exits(end.yardUsed, end.point.yard.exits, *m.info, end.isStart);
  // Gates that all lead nowhere: the point itself is the only way left.
  if (list.empty()) {
    // Cleared so that the end is later treated as neither a gate piece nor a yard end.
    end.yardUsed = false;
    list = jRouMaker::junction_ends(end.snapped.junction, *m.info, end.isStart, m.anyDirection);
    end.atJunction = !list.empty();
  }
  if (list.empty()) list.push_back(end.snapped.point);
  return list;
}

// The search left or reached the junction by one of its edges: the end is
// that edge's end on the junction.
void TakeJunctionEdge(c_end& end, const jRgPoint& chosen, const c_onmap& m) {
  // Rewrites the snap as if the point had been found on the chosen edge, so that the piece's end
  // and its first or last edge agree.
  jCcPnts pts(*m.chart, unsigned(chosen.edge));
  if (pts.count() < 2) return;
  const bool atFirst = chosen.position == 0;
  const jXY node = pts[atFirst ? 0 : pts.count() - 1];
  CPointOnEdgeInfoEx& info = end.snapped.info;
  info.segments = pts.count() - 1;
  // With 5 points the edge has 4 segments: the first node is segment 0 at fraction 0, the last
  // node segment 3 at fraction 1.
  info.segIndex = atFirst ? 0 : info.segments - 1;
  info.fraction = atFirst ? 0 : 1;
  info.point = cDblPoint{double(node.x), double(node.y)};
  info.edgeLength = m.info->GetEdgeLength(unsigned(chosen.edge));
  info.along = atFirst ? 0 : info.edgeLength;
  jFL g{DBL_MAX, DBL_MAX};
  if (m.chart->map2geo(node.x, node.y, &g)) end.snapped.onEdge = cGeoPoint(g.lat * kDegreesPerRadian, g.lon * kDegreesPerRadian);
  end.snapped.point = chosen;
}

// The search went through a gate: the end becomes the gate, and the yard
// piece behind it the chosen one.
void TakeGate(c_end& end, const vx_vector<jRgPoint>& candidates, uint32_t chosen, const c_onmap& m,
                     bool checkTwoWay, bool routeType2, double maxRadius) {
  jRouMakerYardResInfo& yard = end.point.yard;
  const uint32_t index = chosen < candidates.size() ? candidates[chosen].spare : 0xFFFFFFFF;
  if (!VX_ASSERT(index < yard.results.size(), "yard result of the chosen gate")) return;
  const jRcOnMap& piece = yard.results[index];
  // A start's yard piece runs from the point to the gate, a finish's from the gate to the point,
  // so the gate is at opposite ends.
  const cGeoPoint gate = end.isStart ? piece.finish.point : piece.start.point;
  jRouMaker::c_snapped at;
  // Snaps into a separate record, so a failure leaves the end as it was. The course belongs to the
  // original point and is not passed on for the gate.
  if (jRouMaker::search_route_point(*m.chart, *m.info, gate, checkTwoWay, nullptr, vx_unit::c_angle(kNoCourse),
                                    m.reroute, maxRadius, *end.cache, nullptr, routeType2, at)) {
    end.snapped = at;
    end.requested = gate;
  }
  yard.chosen = index;
}

}  // namespace

// Snaps both ends, searches between their candidates, moves the ends to the gate or junction edge
// the search took, then fills the piece. The caller sets the piece's start and finish kinds
// beforehand, as they are read here. Returns true only with at least one edge.
bool jRouMaker::do_make_route_onmap(jRouMapInfo* map, unsigned level, jRouMakerPoint& start, jRouMakerPoint& finish,
                                    unsigned startOwnMap, unsigned finishOwnMap, unsigned segmentNumber,
                                    unsigned segmentPart, bool plausibility, bool yardRouteKnown, jRcOnMap& result,
                                    jRcOnMap* previousPiece, bool checkTwoWay, bool routeType2) try {
  result.start.point = start.position;
  result.start.direction = start.course;
  result.finish.point = finish.position;
  result.finish.direction = finish.course;
  result.geoFrame.union_gpoint(start.position);
  result.geoFrame.union_gpoint(finish.position);
  const double straight = vx_geo::calc_dist_met(start.position, finish.position);
  // Straight-line figures stand in until a route replaces them, so a caller still has an estimate
  // after most failures.
  result.length = vx_unit::c_dist(straight);
  result.time = vx_unit::c_dist(straight) / vx_unit::c_speed(60);

  c_onmap m;
  if (!OpenMap(map, level, m)) {
    trace("invp");
    return false;
  }
  if (m_traceMakeRoute) {
    trace("%s: (%f,%f)", "mrc st", start.position.lat, start.position.lon);
    trace("%s: (%f,%f)", "mrc fn", finish.position.lat, finish.position.lon);
  }
  c_pin pin(*m.chart);
  m.reroute = m.graph->ReRouteDistInMap();
  m.mpu = m.chart->MetersInMapUnit();

  c_end s{start, startOwnMap, result.startKind, true};
  c_end f{finish, finishOwnMap, result.finishKind, false};
  for (c_end* e : {&s, &f}) {
    c_gpnt_cache::c_info& entry = m_gpntCache->at(e->point.position, m.mapIndex, level, m_catalog);
    entry.used = true;
    e->cache = entry.cache.GetRef();
  }
  if (!s.cache || !f.cache) return false;
  const vx_shared_ptr<jRouEdgeGrid> grid = map->EdgeGrid(*m.chart);
  s.cache->share_grid(grid);
  f.cache->share_grid(grid);
  // With 1000 m between the ends and 0.5 metres per unit this is 2400 units, or 1200 m: an end
  // needing a longer reach than that would hardly give a plausible route.
  const double maxRadius = plausibility ? 1.2 * straight / m.mpu : DBL_MAX;
  if (!SnapEnd(s, m, m_catalog, maxRadius, checkTwoWay, routeType2, yardRouteKnown, m_traceMakeRoute ? "ST" : nullptr) ||
      !SnapEnd(f, m, m_catalog, maxRadius, checkTwoWay, routeType2, yardRouteKnown, m_traceMakeRoute ? "FN" : nullptr))
    return false;

  const vx_vector<jRgPoint> starts = Candidates(s, m), finishes = Candidates(f, m);
  if (m_traceMakeRoute) {
    TraceCandidates("st", starts);
    TraceCandidates("fn", finishes);
  }
  jDijkstraResult found;
  // The previous piece's records go in along with the candidates; without such a piece the search
  // gets a count of 0 and null.
  m.graph->dijkstra_nn(unsigned(starts.size()), starts.data(), unsigned(finishes.size()), finishes.data(),
                       previousPiece ? unsigned(previousPiece->resData.size()) : 0,
                       previousPiece ? previousPiece->resData.data() : nullptr, found);
  // Indexes from the search mean something only when it found a route. These steps must come
  // before fill_point_info, which copies the snapped ends into the piece.
  if (found.count && s.yardUsed) TakeGate(s, starts, found.startIndex, m, checkTwoWay, routeType2, maxRadius);
  if (found.count && f.yardUsed) TakeGate(f, finishes, found.finishIndex, m, checkTwoWay, routeType2, maxRadius);
  if (found.count && s.atJunction && found.startIndex < starts.size()) TakeJunctionEdge(s, starts[found.startIndex], m);
  if (found.count && f.atJunction && found.finishIndex < finishes.size())
    TakeJunctionEdge(f, finishes[found.finishIndex], m);

  result.SetMapInfo(&m_catalog, m.mapIndex, 0);
  result.segNo = segmentNumber;
  result.segPart = segmentPart;
  fill_point_info(result.start, s.snapped.point.edge, s.requested, s.snapped.onEdge, s.snapped.info);
  fill_point_info(result.finish, f.snapped.point.edge, f.requested, f.snapped.onEdge, f.snapped.info);
  fill_rom_from_result(result, map, &m_catalog, level, found);
  // The search was given this piece's records by pointer, so its time is summed again from what
  // they hold now, at this map's scale.
  if (previousPiece) calc_rom_time(*previousPiece, m.mpu);
  if (s.yardUsed) result.startKind = ERouBoundType::kYardGate;
  if (f.yardUsed) result.finishKind = ERouBoundType::kYardGate;
  if (m_traceMakeRoute) trace("dij res: %d", int(result.edgeCount));
  // Without a route the length is still the straight line, which passes this test; the edge count
  // below then reports the failure and the ends stay filled.
  if (plausibility && implausible(straight, result.length.value)) {
    // Wipes everything, including the kinds and segment numbers, so a caller trying again has to
    // set the kinds anew.
    result = jRcOnMap();
    return false;
  }
  if (result.edgeCount == 0) return false;
  if (m_traceMakeRoute) trace("dij res: %d -> %d", result.edges.front(), result.edges.back());
  return true;
} catch (...) {
  // The locals of the function are already destroyed here, so the chart is no longer held in
  // memory, whichever way the exception goes on.
  VxRethrowUnlessNoMemory();
  // A calculation without the memory it needs fails like one without a route.
  return false;
}
