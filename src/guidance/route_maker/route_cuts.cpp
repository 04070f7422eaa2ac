// The cuts of a route calculated map by map: each cut searched on its map,
// cut again where its piece leaves the maps of its ends, with the yard
// pieces of its ends; the distances and crossings the border rules use.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/map_geometry.h"
#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/catalog_coverage.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"
#include "routing/snapping/edge_math.h"

namespace {
constexpr unsigned kNone = 0xFFFFFFFF;
// Border rules, in map units of the map searched: break points this close
// meet, a middle shorter than the second is not searched, and a border
// piece must be longer than the third to be split off.
constexpr double kMergeUnits = 3.0;
constexpr double kEmptyMiddleUnits = 50.0;
constexpr double kSplitOffUnits = 100.0;
// The course at a border crossing is taken over at least this extent.
constexpr int kCourseExtentUnits = 10;

// A length that is negative or unset counts nothing; so does a time that is
// not a valid duration.
double Cost(const jRcOnMap& piece, bool byLength) {
  if (byLength) {
    const double l = piece.length.value;
    return l < 0 || l == DBL_MAX ? 0 : l;
  }
  return piece.time.is_valid() ? piece.time.value : 0;
}

// The bearing of the polyline around points lo..hi, widened one vertex at
// each end until it spans kCourseExtentUnits; unset when it spans nothing.
vx_unit::c_angle CourseAround(const vx_vector<jXY>& pts, size_t lo, size_t hi) {
  double dx = 0, dy = 0;
  for (;;) {
    dx = double(pts[hi].x) - pts[lo].x;
    dy = double(pts[hi].y) - pts[lo].y;
    if (std::max(std::fabs(dx), std::fabs(dy)) >= kCourseExtentUnits) break;
    bool widened = false;
    if (lo > 0) --lo, widened = true;
    if (hi + 1 < pts.size()) ++hi, widened = true;
    if (!widened) break;
  }
  if (dx == 0 && dy == 0) return vx_unit::c_angle();
  // y grows southwards: north is -dy.
  return vx_unit::c_angle(jGeo::fatan2(dx, -dy) * vx_edge_math::kDegreesPerRadian);
}
}  // namespace

struct jRouMaker::c_cut_pass {
  vx_list<jRouMakerCut> work;
  vx_list<vx_list<jRouMakerCut>::iterator> pending;
  jRcOnMap* previousPiece = nullptr;
};

void jRouMaker::make_route_cuts(const vx_vector<jRouMakerCut>& cuts, jRcOnMap* previousPiece,
                                vx_list<jRouMakerCut>& out) {
  if (cuts.empty()) return;
  c_cut_pass pass;
  pass.previousPiece = previousPiece;
  vx_vector<unsigned> maps{kNone};
  for (const jRouMakerCut& cut : cuts) {
    pass.work.push_back(cut);
    pass.pending.push_back(std::prev(pass.work.end()));
    maps.insert(maps.end(), {cut.mapIndex, cut.start.mapIndex, cut.finish.mapIndex});
  }
  std::sort(maps.begin(), maps.end());
  maps.erase(std::unique(maps.begin(), maps.end()), maps.end());
  for (size_t k = maps.size() - 1; k-- > 0;) make_cuts_on_map(pass, maps[k]);
  // Maps run from the largest index down, so a cut split off for a map
  // already passed is still pending: it gets a pass of its own map. Every
  // pass takes each cut of its map off the list, so this ends.
  while (!pass.pending.empty()) {
    vx_vector<unsigned> left;
    for (const auto& cut : pass.pending) {
      if (cut->mapIndex != kNone) left.push_back(cut->mapIndex);
    }
    if (left.empty()) break;
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    for (size_t k = left.size(); k-- > 0;) make_cuts_on_map(pass, left[k]);
  }
  out.swap(pass.work);
}

void jRouMaker::make_cuts_on_map(c_cut_pass& pass, unsigned map) {
  initialize_rg(map, 0);
  initialize_rg(map, 1);
  if (m_traceMakeRoute) trace("on map %d", int(map));
  for (c_pending_cut at = pass.pending.begin(); at != pass.pending.end();) {
    const unsigned cutMap = (*at)->mapIndex;
    at = cutMap == kNone || cutMap == map ? make_one_cut(pass, map, at) : std::next(at);
  }
}

jRouMaker::c_pending_cut jRouMaker::make_one_cut(c_cut_pass& pass, unsigned map, c_pending_cut at) {
  jRouMakerCut& cut = **at;
  if (m_traceMakeRoute) {
    trace("%s: (%f,%f)->(%f,%f)", "cut", cut.start.position.lat, cut.start.position.lon, cut.finish.position.lat,
          cut.finish.position.lon);
  }
  const uint32_t startKind = cut.result.startKind, finishKind = cut.result.finishKind;
  calc_subgraph_info(cut.start, true, map, 1, ERouBoundType::EPointType(startKind), cut.result.segNo);
  calc_subgraph_info(cut.finish, false, map, 1, ERouBoundType::EPointType(finishKind), cut.result.segNo);
  if (m_traceMakeRoute) {
    trace("yard %s: is=%d", "st", int(cut.start.yard.inYard));
    trace("yard %s: is=%d", "fn", int(cut.finish.yard.inYard));
  }
  const bool bothInYards = cut.start.yard.inYard && cut.finish.yard.inYard;
  bool yardRouteKnown = false;
  jRcOnMap yardPiece;
  if (bothInYards) {
    jRouMakerPoint start = cut.start, finish = cut.finish;
    start.yard = jRouMakerYardResInfo();
    finish.yard = jRouMakerYardResInfo();
    yardPiece = cut.result;
    yardRouteKnown = calc_route_cut(map, 1, start, finish, yardPiece, nullptr, true, false, kNone, kNone);
  }
  const bool oneMap = cut.start.mapIndex == cut.mapIndex && cut.mapIndex == cut.finish.mapIndex;
  jRcOnMap* hint = oneMap && startKind == ERouBoundType::kRouteEnd ? pass.previousPiece : nullptr;
  jRcOnMap piece = cut.result;
  if (!calc_route_cut(map, 0, cut.start, cut.finish, piece, hint, false, yardRouteKnown, cut.start.ownMapIndex,
                      cut.finish.ownMapIndex)) {
    if (m_traceMakeRoute) trace("unable make cut");
    return pass.pending.erase(at);
  }
  bool splitOff = false;
  if (!split_at_borders(pass, at, map, piece, splitOff)) return pass.pending.erase(at);

  // The main search forgets the yard of an end that lies nearer the main
  // graph than the yard, so both ends are asked again here.
  const bool stillInYards = cut.start.yard.inYard && cut.finish.yard.inYard;
  if (yardRouteKnown && !splitOff && stillInYards && !cut_better_than_rom(cut, yardPiece)) {
    cut.result = std::move(yardPiece);
    cut.result.startKind = startKind;
    cut.result.finishKind = finishKind;
    if (m_traceMakeRoute) trace("inside yard");
  } else {
    yardRouteKnown = false;
  }
  if (cut.start.yard.exits.empty()) cut.start.yard.clear();
  if (cut.finish.yard.exits.empty()) cut.finish.yard.clear();
  if (!yardRouteKnown) {
    const vx_list<jRouMakerCut>::iterator self = *at;
    const jRcOnMap* head = cut.start.yard.inYard ? cut.start.yard.chosen_result() : nullptr;
    const jRcOnMap* tail = cut.finish.yard.inYard ? cut.finish.yard.chosen_result() : nullptr;
    if (head) pass.work.insert(self, jRouMakerCut(*head));
    if (tail) pass.work.insert(std::next(self), jRouMakerCut(*tail));
  }
  return pass.pending.erase(at);
}

bool jRouMaker::split_at_borders(c_cut_pass& pass, c_pending_cut at, unsigned map, jRcOnMap& piece,
                                 bool& splitOff) {
  const vx_list<jRouMakerCut>::iterator self = *at;
  jRouMakerCut& cut = *self;
  jRouMapInfo* startMap = m_catalog.GetMapInfo(cut.start.mapIndex);
  jRouMapInfo* finishMap = m_catalog.GetMapInfo(cut.finish.mapIndex);
  jRouMakerPoint s = cut.start, f = cut.finish;
  double alongS = 0, alongF = 0;
  const bool breakS = cut.start.mapIndex != map && break_route(piece, startMap, true, s, &alongS);
  const bool breakF = cut.finish.mapIndex != map && break_route(piece, finishMap, false, f, &alongF);
  if (!breakS && !breakF) {
    if (m_traceMakeRoute) trace("cut no breaked");
    cut.result = std::move(piece);
    return true;
  }
  // Maps that overlap: each break point lies inside the other end's map,
  // so the two end pieces meet at the first one.
  const bool crossed = breakF && startMap && startMap->IsGeoPointInside(f.position) && breakS && finishMap &&
                       finishMap->IsGeoPointInside(s.position);
  // Break points close together are one border only when the route between
  // them is short too: a route that leaves for the other map and comes back
  // (around a turn it may not make) must keep what it drives in between.
  const double walked = vx_edge_math::PolylineLength(piece.points.data(), unsigned(piece.points.size()));
  const double between = walked - (breakS ? alongS : 0) - (breakF ? alongF : 0);
  const bool longBetween = !crossed && between >= kEmptyMiddleUnits;
  bool merged = crossed;
  if (crossed) {
    f.position = s.position;
    f.course = s.course;
    f.yard = jRouMakerYardResInfo();
  } else if (!longBetween) {
    merged = dist_mapunits(s.position, f.position, map) <= kMergeUnits;
  }
  if (m_traceMakeRoute) {
    trace("%s: (%f,%f)", "break st", s.position.lat, s.position.lon);
    trace("%s: (%f,%f)", "break fn", f.position.lat, f.position.lon);
  }
  // The end pieces go into the pending list before this cut, so this pass
  // does not reach them: their own maps' passes calculate them.
  if (breakS && dist_mapunits(cut.start.position, s.position, cut.start.mapIndex) > kSplitOffUnits) {
    jRouMakerCut head(cut.start, s, cut.result.segNo, cut.start.mapIndex);
    head.result.startKind = cut.result.startKind;
    head.result.finishKind = ERouBoundType::kMapBorder;
    pass.pending.insert(at, pass.work.insert(self, std::move(head)));
    cut.result.startKind = ERouBoundType::kMapBorder;
  }
  if (breakF && dist_mapunits(f.position, cut.finish.position, cut.finish.mapIndex) > kSplitOffUnits) {
    jRouMakerCut tail(f, cut.finish, cut.result.segNo, cut.finish.mapIndex);
    tail.result.startKind = ERouBoundType::kMapBorder;
    tail.result.finishKind = cut.result.finishKind;
    pass.pending.insert(at, pass.work.insert(std::next(self), std::move(tail)));
    cut.result.finishKind = ERouBoundType::kMapBorder;
  }
  if (merged) {
    pass.work.erase(self);
    return false;
  }
  if (!longBetween && dist_mapunits(s.position, f.position, cut.mapIndex) < kEmptyMiddleUnits) return false;
  calc_route_cut(map, 0, s, f, cut.result, nullptr, false, false, kNone, kNone);
  splitOff = true;
  return true;
}

bool jRouMaker::calc_route_cut(unsigned map, unsigned level, jRouMakerPoint& start, jRouMakerPoint& finish,
                               jRcOnMap& result, jRcOnMap* previousPiece, bool plausibility, bool yardRouteKnown,
                               unsigned startOwnMap, unsigned finishOwnMap) {
  jRouMapInfo* info = m_catalog.GetMapInfo(map);
  const bool checkTwoWay = m_params.Get<c_rpar_check_two_way>() != 0;
  const bool routeType2 = m_params.Get<c_rpar_routype>() == 2;
  bool ok = do_make_route_onmap(info, level, start, finish, startOwnMap, finishOwnMap, result.segNo, 0, plausibility,
                                yardRouteKnown, result, previousPiece, checkTwoWay, routeType2);
  if (!ok && checkTwoWay) {
    ok = do_make_route_onmap(info, level, start, finish, startOwnMap, finishOwnMap, result.segNo, 0, plausibility,
                             yardRouteKnown, result, previousPiece, false, routeType2);
  }
  return ok;
}

bool jRouMaker::cut_better_than_rom(const jRouMakerCut& cut, const jRcOnMap& yardPiece) const {
  if (cut.start.yard.exits.empty() && cut.finish.yard.exits.empty()) return false;
  if (cut.result.edges.empty()) return false;
  const bool byLength = m_params.Get<c_rpar_routype>() != 0;
  double total = Cost(cut.result, byLength);
  for (const jRouMakerPoint* end : {&cut.start, &cut.finish}) {
    if (const jRcOnMap* yard = end->yard.chosen_result()) total += Cost(*yard, byLength);
  }
  return total < Cost(yardPiece, byLength);
}

bool jRouMaker::break_route(jRcOnMap& piece, const jRouMapInfo* map, bool fromStart, jRouMakerPoint& breakPoint,
                            double* along) {
  const jRcOnMap::c_map2geo* units = piece.Map2Geo();
  if (!map || !units || !units->valid || piece.points.empty()) return false;
  const size_t n = piece.points.size();
  auto pointAt = [&](size_t step) { return fromStart ? step : n - 1 - step; };
  auto geoAt = [&](size_t i) {
    const tagPOINT u{piece.points[i].x, piece.points[i].y};
    GEO_POINT g{DBL_MAX, DBL_MAX};
    units->proj.UnitsToGeo(&u, &g.lat, &g.lon);
    return g;
  };
  const unsigned mapIndex = map->MapInfo().mapIndex;
  VxMapCoverage coverage(m_catalog.MapCatalog());
  GEO_POINT first = geoAt(pointAt(0));
  if (!coverage.SetFirstPntIntersect(mapIndex, &first)) return false;
  for (size_t step = 1; step < n; ++step) {
    GEO_POINT next = geoAt(pointAt(step));
    GEO_POINT* crossing = nullptr;
    if (!coverage.Intersect(&next, &crossing) || !crossing) continue;
    // The first crossing along the walk is the one farthest from `next`.
    if (crossing->lat >= DBL_MAX || crossing->lon >= DBL_MAX) return false;
    const size_t a = pointAt(step - 1), b = pointAt(step);
    if (along) {
      tagPOINT at{0, 0};
      units->proj.GeoToUnits(crossing->lat, crossing->lon, &at);
      *along = vx_edge_math::SegmentLength(piece.points[a], jXY{at.x, at.y});
      for (size_t k = 1; k < step; ++k)
        *along += vx_edge_math::SegmentLength(piece.points[pointAt(k - 1)], piece.points[pointAt(k)]);
    }
    breakPoint = jRouMakerPoint();
    breakPoint.position = cGeoPoint(crossing->lat, crossing->lon);
    breakPoint.course = CourseAround(piece.points, std::min(a, b), std::max(a, b));
    breakPoint.mapIndex = breakPoint.ownMapIndex = mapIndex;
    return true;
  }
  return false;
}

double jRouMaker::dist_mapunits(const cGeoPoint& a, const cGeoPoint& b, unsigned map) {
  jRouMapInfo* info = map == kNone ? nullptr : m_catalog.GetMapInfo(map);
  if (!info) return -1.0;
  // Built when missing: the map of a route's end is often searched only
  // after the border rules have asked about it.
  jRouterGraph* graph = info->RouterGraph(0, 1);
  VX_ASSERT(graph != nullptr, "dist_mapunits: no route graph");
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  VX_ASSERT(graph == nullptr || chart != nullptr, "dist_mapunits: no chart");
  cDblPoint pa, pb;
  if (!chart || !chart->geo2map(a.lat * kRadiansPerDegree, a.lon * kRadiansPerDegree, &pa) ||
      !chart->geo2map(b.lat * kRadiansPerDegree, b.lon * kRadiansPerDegree, &pb)) {
    return -1.0;
  }
  return std::hypot(pa.x - pb.x, pa.y - pb.y);
}
