/*
 * Turns each matched car position into the state that panels read and into calls on the prompter.
 * SetRouteInfoData supplies the shared route information that the other steps read, and rebuilds
 * the junction records. SetRoutePosition then places the car on the geometry, fetches street and
 * manoeuvre when the signed edge number changes, works out the remaining distances and last of all
 * informs the prompter. newEdge has to run before distances, which relies on the edge index and
 * turn edge it sets.
 */
#include "guidance/messager/route_messager.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_point.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_on_map.h"

namespace {

constexpr unsigned kListSlots = 16;
// A count of 16 would wrap the 4-bit field to 0.
constexpr unsigned kListMax = 15;

// Rounds to whole degrees, 89.6 to 90, and saturates with a trace outside 16 bits. NaN fails every
// comparison here and comes out as -32768.
int16_t packAngle(double degrees) {
  const double r = std::round(degrees);
  if (r >= -32768 && r <= 32767) return static_cast<int16_t>(r);
  trace("MBe");
  return r > 0 ? 32767 : -32768;
}

// Metres and seconds: negative or unset values as 0, the rest rounded and
// saturated.
int32_t pack32(double v) {
  if (!(v >= 0) || v == DBL_MAX) return 0;
  const double r = std::round(v);
  if (r <= 2147483647.0) return static_cast<int32_t>(r);
  trace("MBe");
  return 2147483647;
}

tagPOINT toPoint(const jXY& p) { return tagPOINT{p.x, p.y}; }

// Narrows an edge index to 16 bits, with kNoEdge as the single mark for no edge. Negative and too
// large indexes both end there, but only one above kNoEdge is traced.
uint16_t index16(int64_t index) {
  if (index < 0) return jRouAccStateOnRoute::kNoEdge;
  if (index >= jRouAccStateOnRoute::kNoEdge) {
    if (index > jRouAccStateOnRoute::kNoEdge) trace("MBe");
    return jRouAccStateOnRoute::kNoEdge;
  }
  return static_cast<uint16_t>(index);
}

// Cuts the name to kNameUnits - 1 units and terminates it in every case, so an empty name gives an
// empty string.
void copyName(const vxchar* from, size_t length, CRouMessager::StreetName& to) {
  const size_t n = length < jRouAccStateOnRoute::kNameUnits - 1 ? length : jRouAccStateOnRoute::kNameUnits - 1;
  for (size_t i = 0; i < n; ++i) to[i] = from[i];
  to[n] = 0;
}

void addBranches(const CRsEdgeInfo& edge, jCross& cross) {
  unsigned open = 0, closed = 0;
  for (const CRsEdgeAttr& b : edge.branches) {
    // A full list drops its further roads, but the loop goes on because the other list may still
    // have room.
    if (b.enterable ? open >= kListMax : closed >= kListMax) continue;
    const int16_t angle = packAngle(b.turn_angle.value);
    if (b.enterable) {
      cross.enterable[open++] = angle;
    } else {
      cross.closed[closed++] = angle;
    }
  }
  static_assert(kListMax < kListSlots, "a list keeps a free slot");
  // The low four bits hold the enterable count, the high four the closed one: 3 enterable and 2
  // closed give 3 | 2 << 4 = 35.
  cross.listCounts = static_cast<uint8_t>(open | closed << 4);
}

cGeoPoint geo(const GEO_POINT& p) { return cGeoPoint(p.lat, p.lon); }

}  // namespace

CRouMessager::CRouMessager() { m_summary.clear(); }

const jRcOnMap* CRouMessager::piece() const {
  const CRsInfoData* info = m_info.GetRef();
  return info ? &info->Piece() : nullptr;
}

int16_t CRouMessager::CrossCode(const CRsEdgeTurn& t) const {
  if (!t.announce) return c_cross_none;
  switch (t.kind) {
    case c_rs_turn:
    case c_rs_sharp:
    case c_rs_entry: return t.left ? c_cross_left : c_cross_right;
    case c_rs_keep: return t.left ? c_cross_keep_left : c_cross_keep_right;
    case c_rs_keep_other: return t.left ? c_cross_keep_right : c_cross_keep_left;
    case c_rs_uturn:
    case c_rs_uturn_asap: return c_cross_uturn;
    case c_rs_circle: return c_cross_circle;
    case c_rs_finish: {
      const jRcOnMap* p = piece();
      if (p == nullptr) return c_cross_none;
      if (p->finishKind == ERouBoundType::kRouteEnd) return c_cross_finish;
      if (p->finishKind == ERouBoundType::kViaPoint) return c_cross_stop;
      return c_cross_none;
    }
    default: return c_cross_none;
  }
}

// Gives one record per junction between successive edges and a closing one for the end, so 3 edges
// make 3 records. Information without edges still yields the closing record; null information
// yields none.
void CRouMessager::make_jcross_ec(vx_vector<jCross>& out) const {
  const CRsInfoData* info = m_info.GetRef();
  if (info == nullptr) return;
  const vx_vector<CRsEdgeInfo>& edges = info->Edges();
  const size_t n = edges.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const CRsEdgeInfo& e = edges[i];
    const CRsEdgeAttr& after = edges[i + 1].attr;
    jCross c;
    addBranches(e, c);
    c.marker = static_cast<uint8_t>(e.attr.marker);
    c.junctionsLeft = static_cast<uint16_t>(n - 1 - i);
    c.turnAngle = packAngle(e.turn.angle.value);
    c.distToEnd = pack32(e.dist_to_end.value);
    c.edgeLength = pack32(e.length.value);
    c.timeToEnd = pack32(e.time_to_end.value);
    c.entryPoint = toPoint(e.attr.end_dir_pt);
    c.crossPoint = toPoint(e.attr.end_pt);
    c.exitPoint = toPoint(after.start_dir_pt);
    c.entryHeight = e.attr.end_dir_pt_h;
    c.crossHeight = e.attr.end_pt_h;
    c.exitHeight = after.start_dir_pt_h;
    out.push_back(c);
  }
  jCross closing;
  if (n != 0 && edges[n - 1].turn.angle.is_valid()) closing.turnAngle = packAngle(edges[n - 1].turn.angle.value);
  out.push_back(closing);
}

void CRouMessager::SetRouteInfoData(const vx_shared_ptr<CRsInfoData>& info, unsigned partNumber,
                                    const jRcPolyRouteInfo& summary) {
  // Set before the calls below, because make_jcross_ec and piece() read the route through m_info.
  m_info = info;
  m_summary = summary;
  // Edge numbers carry the direction in their sign, which 0 cannot, so 0 serves as no edge and the
  // next position counts as an edge change.
  m_edgeNumber = 0;
  m_edgeIndex = -1;
  vx_vector<jCross> crosses;
  make_jcross_ec(crosses);
  m_state.crosses.swap(crosses);
  m_state.info = info;
  m_state.geometryPart = static_cast<int32_t>(partNumber);
  m_state.geometryEdge = jRouAccStateOnRoute::kNone;
  m_state.SetGeometryPointInfo(jRouAccStateOnRoute::kNone, 0);
  m_state.ClearInfo();
  const jRcOnMap* p = piece();
  m_state.mapIndex = p ? p->mapIndex : jRouAccStateOnRoute::kNone;
  m_state.graphLevel = p ? p->level : jRouAccStateOnRoute::kNone;
  m_state.data.summary = summary;
  m_state.data.leftTraffic = p ? p->leftTraffic : 0;
  m_prompter.SetFinishType(p ? static_cast<ERouBoundType::EPointType>(p->finishKind) : ERouBoundType::kRouteEnd);
  m_prompter.SetLeftTraffic(p && p->leftTraffic);
}

void CRouMessager::ClearRoutePos() {
  m_state.ClearPosition();
  // The traffic side is the route's, not the position's.
  const jRcOnMap* p = piece();
  m_state.data.leftTraffic = p ? p->leftTraffic : 0;
  m_edgeNumber = 0;
  m_edgeIndex = -1;
}

void CRouMessager::ClearRouteInfo() {
  m_state.ClearInfo();
  m_edgeNumber = 0;
  m_edgeIndex = -1;
}

// The outputs are reset before the checks, so a return of 0 leaves an empty street, c_cross_none
// and a default distance. manoeuvreIndex is then untouched, which is why the callers preset it to
// kNone.
int CRouMessager::get_next_maneuver_info(unsigned edgeIndex, unsigned* manoeuvreIndex, bool fromEdgeEnd,
                                         StreetName& street, int16_t& code, vx_unit::c_dist& distance) const {
  street[0] = 0;
  code = c_cross_none;
  distance = vx_unit::c_dist();
  const CRsInfoData* info = m_info.GetRef();
  if (info == nullptr || edgeIndex >= info->Edges().size()) return 0;
  const vx_vector<CRsEdgeInfo>& edges = info->Edges();
  const CRsEdgeInfo& e = edges[edgeIndex];
  // Counted from the edge's start: with 500 m here and an edge of 120 m, fromEdgeEnd gives 380 m,
  // and never less than 0.
  distance = e.dist_to_maneuver;
  // An unmeasured distance stays unset rather than reading as 0.
  if (fromEdgeEnd && distance.value >= 0) distance.value = std::max(0.0, distance.value - e.length.value);
  if (manoeuvreIndex != nullptr) *manoeuvreIndex = e.maneuver_index;
  if (e.maneuver_index < edges.size()) code = CrossCode(edges[e.maneuver_index].turn);
  const vx_vector<vx_wstring>& names = info->Piece().streetNames;
  // Index -1 is the ordinary mark of a nameless edge and stays silent; another index outside the
  // list is traced.
  if (e.attr.name_index >= 0 && static_cast<size_t>(e.attr.name_index) < names.size()) {
    const vx_wstring& name = names[e.attr.name_index];
    copyName(name.data(), name.size(), street);
  } else if (e.attr.name_index != -1) {
    trace("VIn");
  }
  return 1;
}

// Turns a place on the map edge into a point index and fraction in the piece's own geometry.
// piece() must not be null, which SetRoutePosition ensures by calling this only with a route.
void CRouMessager::placeOnGeometry(const CPointOnEdgeInfoEx& poe, int routeIndex, bool reversed) {
  int64_t segment = poe.segIndex;
  double fraction = poe.fraction;
  // Segments are numbered in the edge's stored direction, so driving against it mirrors them:
  // segment 1 of 5 at 0.25 becomes segment 3 at 0.75.
  if (reversed) {
    segment = static_cast<int64_t>(poe.segments) - 1 - segment;
    fraction = 1 - fraction;
  }
  const jRcOnMap& p = *piece();
  if (routeIndex == 0) {
    // The route starts inside its first edge: count from the start point.
    const bool onStartSegment = segment == static_cast<int64_t>(p.start.segment);
    // With the start at segment 2, fraction 0.4, a car at segment 2, fraction 0.7 comes to segment
    // 0, fraction (0.7 - 0.4) / 0.6 = 0.5. A start almost at its segment's end is left unscaled,
    // as the divisor would be near 0.
    segment = std::max<int64_t>(0, segment - p.start.segment);
    const double from = p.start.fraction;
    if (onStartSegment && from < 0.9999999999) fraction = (fraction - from) / (1 - from);
  }
  int64_t first = -1;
  if (routeIndex >= 0) {
    if (static_cast<size_t>(routeIndex) < p.pointIndexes.size()) {
      first = p.pointIndexes[routeIndex];
    } else {
      trace("VIn");
      first = 0;
    }
  }
  m_state.SetGeometryPointInfo(static_cast<uint32_t>(segment + first), fraction);
}

// Refreshes what depends on the edge alone, so it runs once per edge and not per position. Off the
// route only the street name is fetched, from the router's chart.
void CRouMessager::newEdge(int edgeNumber, jRouterGraph* graph, bool onRoute, bool matched) {
  const CRsInfoData* info = m_info.GetRef();
  m_edgeNumber = edgeNumber;
  m_edgeIndex = info ? info->FindEdgeIndex(edgeNumber) : -1;
  jRouAccStateOnRoute::c_sor_data& d = m_state.data;
  d.curStreet[0] = 0;
  d.crossType = c_cross_none;
  d.edgeEndToTurn = vx_unit::c_dist();
  // The manoeuvre after the next goes with it; only a position on the route
  // fetches it again.
  d.nextStreet[0] = 0;
  d.crossType2 = c_cross_none;
  d.turnToTurn2 = vx_unit::c_dist();
  d.turn2Edge = jRouAccStateOnRoute::kNoEdge;
  unsigned next = jRouAccStateOnRoute::kNone;
  if (matched && onRoute) {
    // An edge that is not in the route has index -1, which becomes a huge unsigned number, fails
    // the range test in the call and leaves next at kNone.
    get_next_maneuver_info(static_cast<unsigned>(m_edgeIndex), &next, true, d.curStreet, d.crossType, d.edgeEndToTurn);
  } else if (matched && graph != nullptr && graph->RgNdx() != nullptr && graph->GetRouterChart() != nullptr) {
    const vx_wstring name = graph->GetRouterChart()->StreetName(static_cast<unsigned>(std::abs(edgeNumber)));
    copyName(name.data(), name.size(), d.curStreet);
  }
  d.curEdge = index16(m_edgeIndex);
  d.turnEdge = next == jRouAccStateOnRoute::kNone ? jRouAccStateOnRoute::kNoEdge : index16(next);
}

// Looks from the edge just behind the next manoeuvre, so the distance found runs from one
// manoeuvre to the other. It reads turnEdge, which newEdge must have set.
void CRouMessager::secondManoeuvre() {
  jRouAccStateOnRoute::c_sor_data& d = m_state.data;
  unsigned second = jRouAccStateOnRoute::kNone;
  const int found = d.turnEdge == jRouAccStateOnRoute::kNoEdge
                        ? 0
                        : get_next_maneuver_info(d.turnEdge + 1u, &second, false, d.nextStreet, d.crossType2, d.turnToTurn2);
  d.turn2Edge = found ? index16(second) : jRouAccStateOnRoute::kNoEdge;
  if (!found || d.nextStreet[0] != 0) return;
  // The street after the next manoeuvre: the first named edge from the
  // second manoeuvre's edge on.
  const vx_vector<CRsEdgeInfo>& edges = m_info.GetRef()->Edges();
  for (size_t i = second; i < edges.size() && d.nextStreet[0] == 0; ++i) {
    const int32_t name = edges[i].attr.name_index;
    const vx_vector<vx_wstring>& names = m_info.GetRef()->Piece().streetNames;
    if (name >= 0 && static_cast<size_t>(name) < names.size()) copyName(names[name].data(), names[name].size(), d.nextStreet);
  }
}

// Needs a valid m_edgeIndex, which distances checks first. Without map units the whole edge counts
// as remaining; with units marked not valid both results stay at their defaults.
void CRouMessager::remainingOnEdge(const CPointOnEdgeInfoEx& poe, const GEO_POINT& matched, bool reversed,
                                   vx_unit::c_dist& dist, vx_unit::c_dtime& time) const {
  const jRcOnMap& p = *piece();
  const vx_vector<CRsEdgeInfo>& edges = m_info.GetRef()->Edges();
  const CRsEdgeInfo& e = edges[m_edgeIndex];
  const jRcOnMap::c_map2geo* units = p.Map2Geo();
  dist = vx_unit::c_dist();
  time = vx_unit::c_dtime();
  if (units == nullptr) {
    dist = e.length;
    time = e.time;
    return;
  }
  if (!units->valid) return;
  // The route can finish inside its last edge, so there the straight line to the last route point
  // is measured instead of the rest of the edge.
  if (static_cast<size_t>(m_edgeIndex) + 1 == edges.size()) {
    if (p.points.empty()) {
      dist.value = vx_geo::calc_dist_met(geo(matched), cGeoPoint(p.finish.edgePoint.lat, p.finish.edgePoint.lon));
    } else {
      const jXY& last = p.points.back();
      dist.value = units->proj.UnitsToMeters(std::hypot(poe.point.x - last.x, poe.point.y - last.y));
    }
  } else {
    // along counts from the edge's stored start: on an edge of 1000 units with along at 300, 700
    // remain going forward and 300 going backward.
    double left = reversed ? poe.along : poe.edgeLength - poe.along;
    left = std::min(std::max(left, 0.0), poe.edgeLength);
    dist.value = units->proj.UnitsToMeters(std::round(left));
  }
  // The edge's average speed shares out its time: 600 m in 60 s is 10 m/s, so 250 m left take 25
  // s. An edge without a time fails the check below, which avoids a division by 0.
  const double speed = e.time.value > 0 ? e.length.value / e.time.value : 0;
  if (VX_ASSERT(speed >= 1e-10, "edge without a speed")) time.value = dist.value / speed;
}

void CRouMessager::distances(const CRouteCarPos& pos, const GEO_POINT& matched, const CPointOnEdgeInfoEx& poe,
                             bool reversed, bool onRoute, bool edgeChanged, bool matchedFlag) {
  const jRcOnMap& p = *piece();
  // Off the route the whole piece still lies ahead, so its full length and time are given, and
  // slot 0 holds the distance from the car to the start.
  if (!onRoute || m_edgeIndex < 0) {
    m_summary[1] = p.length.value;
    m_summary[2] = p.time.value;
    const cGeoPoint& start = p.start.edgePoint.lat < DBL_MAX ? p.start.edgePoint : p.start.point;
    m_summary[0] = vx_geo::calc_dist_met(geo(pos.point), start);
    m_state.data.toEdgeEnd = vx_unit::c_dist();
    return;
  }
  if (edgeChanged && matchedFlag) secondManoeuvre();
  vx_unit::c_dist left;
  vx_unit::c_dtime leftTime;
  remainingOnEdge(poe, matched, reversed, left, leftTime);
  const vx_vector<CRsEdgeInfo>& edges = m_info.GetRef()->Edges();
  double toEnd = left.value, timeToEnd = leftTime.value;
  // The next edge's dist_to_end counts from its start, so 250 m left here and 4000 m from there
  // give 4250 m. On the last edge the remainder is the whole answer. An unset remainder makes the
  // total unset too.
  if (static_cast<size_t>(m_edgeIndex) + 1 < edges.size()) {
    const CRsEdgeInfo& after = edges[m_edgeIndex + 1];
    toEnd = left.value >= 0 ? left.value + after.dist_to_end.value : vx_unit::kUnset;
    timeToEnd = leftTime.value >= 0 ? leftTime.value + after.time_to_end.value : vx_unit::kUnset;
  }
  m_summary[0] = vx_geo::calc_dist_met(geo(pos.point), geo(matched));
  m_summary[1] = toEnd;
  m_summary[2] = timeToEnd;
  m_state.data.toEdgeEnd = left;
}

// The direction of a reversed edge is already turned round.
void CRouMessager::onRoutePosition(const CRouteCarPos& pos, const GEO_POINT& matched, const CPointOnEdgeInfoEx& poe,
                                   bool matchedFlag) {
  CRouteCarPos& on = m_state.data.onRoutePos;
  if (matchedFlag) {
    on.point = matched;
    on.course = poe.direction;
    on.speed = pos.speed;
  } else {
    on.point = pos.point;
    on.course = pos.course;
  }
}

// Gives the prompter pointers into the edge list of m_info, not copies, so they hold only as long
// as that information does.
void CRouMessager::handPrompter(double toTurn) {
  const CRsInfoData* info = m_info.GetRef();
  const jRouAccStateOnRoute::c_sor_data& d = m_state.data;
  const size_t n = info ? info->Edges().size() : 0;
  if (d.turnEdge >= n) {
    m_prompter.SetCurEdge(nullptr, nullptr, vx_unit::c_dist());
    return;
  }
  const double between = m_state.DistToTurn2Met();
  // A second manoeuvre 150 m behind the first goes along with it; one 300 m behind is left out.
  const bool pair = d.turn2Edge < n && between >= 0 && between <= kPairMetres;
  m_prompter.SetCurEdge(&info->Edges()[d.turnEdge], pair ? &info->Edges()[d.turn2Edge] : nullptr,
                        vx_unit::c_dist(toTurn));
}

void CRouMessager::SetRoutePosition(const CRouteCarPos& pos, uint32_t tick, const GEO_POINT& matchedPoint,
                                    CPointOnEdgeInfoEx& pointOnEdge, int edgeNumber, jRouterGraph* graph,
                                    bool hasRoute, bool onRoute, bool matched) {
  // A quiet start: silent after a long gap until the car moves. The gap is
  // an unsigned difference, so a wrapped tick counter is no gap.
  if (!m_hadPosition || tick - m_lastTick > kQuietGapMs) m_speaking = false;
  m_hadPosition = true;
  m_lastTick = tick;
  // Stays set at later stops: after the car has once gone faster than kMovingKmh, only another
  // long gap silences the prompts.
  if (pos.speed > kMovingKmh) m_speaking = true;
  // Clearing both flags lets the code below dereference m_info wherever hasRoute is set.
  if (m_info.GetRef() == nullptr) hasRoute = onRoute = false;
  const bool reversed = edgeNumber < 0;
  // An untold direction stays untold: turned round it would read as north.
  if (reversed && vx_unit::c_angle(pointOnEdge.direction).is_valid())
    pointOnEdge.direction = vx_unit::correct_deg(pointOnEdge.direction + 180, 180);

  m_state.pointOnEdge = pointOnEdge;
  const int routeIndex = hasRoute ? m_info.GetRef()->FindEdgeIndex(edgeNumber) : -1;
  m_state.geometryEdge = matched ? static_cast<uint32_t>(routeIndex) : jRouAccStateOnRoute::kNone;
  if (hasRoute && onRoute) {
    placeOnGeometry(pointOnEdge, routeIndex, reversed);
  } else {
    m_state.SetGeometryPointInfo(jRouAccStateOnRoute::kNone, 0);
  }
  // Compared before newEdge stores the new number. As the number is signed, turning round on the
  // same edge is a change too.
  const bool edgeChanged = edgeNumber != m_edgeNumber;
  if (edgeChanged) newEdge(edgeNumber, graph, onRoute, matched);
  if (hasRoute) distances(pos, matchedPoint, pointOnEdge, reversed, onRoute, edgeChanged, matched);

  m_state.data.carPos = pos;
  onRoutePosition(pos, matchedPoint, pointOnEdge, matched);
  m_state.data.summary = m_summary;

  const double toTurn = m_state.DistToTurnMet();
  if (toTurn < 0) return;
  if (edgeChanged) handPrompter(toTurn);
  // While silent the prompter still learns of new manoeuvres, but gets no distances, so no prompt
  // is used up unheard.
  if (m_speaking) m_prompter.SetDistance(vx_unit::c_dist(toTurn), vx_unit::c_speed(std::max(pos.speed, 0.0)), tick);
}
