// The per-edge half of the analyser: how one position updates an edge's
// pins, the path tests and the weight built on them, and the candidate
// search around a position.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "guidance/track_match/rta_manager_impl.h"
#include "routing/snapping/point_on_edge.h"

namespace {

constexpr double kFastKmh = 12;
constexpr double kMovingKmh = 4;
constexpr double kLooseHeading = 135;
constexpr double kMidHeading = 60;
constexpr double kRadPerDeg = 0.017453292519943295;

// NaN fails both range comparisons, so it counts as no direction too.
bool valid_direction(double d) { return d >= -1080 && d <= 1080 && d != DBL_MAX; }

// The driving direction along a signed edge at the projection.
double driving_direction(const CPointOnEdgeInfoEx& p, int32_t edge) {
  return edge < 0 ? p.direction + 180 : p.direction;
}

// How far the foot lies outside the edge; the same for both directions.
double beyond_edge(const CPointOnEdgeInfoEx& p) {
  if (p.along < 0) return -p.along;
  return p.along > p.edgeLength ? p.along - p.edgeLength : 0;
}

}  // namespace

// The speed limits grow with the HDOP multiplier: at 2, the narrow 30 degrees need 24 km/h instead
// of 12. A slow or unknown speed gives 180, which lets every heading pass.
vx_unit::c_angle CRtaManagerImpl::angle_deviation(double speed) const {
  const bool known = speed >= 0 && speed != DBL_MAX;
  if (known && speed >= kFastKmh * m_mult) return vx_unit::c_angle(30);
  if (known && speed >= kMovingKmh * m_mult) return vx_unit::c_angle(40);
  return vx_unit::c_angle(180);
}

// A pin ages faster the faster the car: at 80 km/h it counts for 1100 ms, at 20 km/h for 3600 ms.
// The unsigned difference survives a wrap of the tick counter, and a pin later than the tick comes
// out as far too old.
bool CRtaManagerImpl::actual_pin(const c_pin& pin, uint32_t tick, double speed) const {
  if (!pin.is_set()) return false;
  const bool known = speed >= 0 && speed != DBL_MAX;
  const uint32_t window = !known ? 4800 : speed > 70 ? 1100 : speed > 30 ? 2500 : speed > 12 ? 3600 : 4800;
  return uint32_t(tick - pin.tick) <= window;
}

bool CRtaManagerImpl::is_edge_on_path_xte(const c_edge_info& info, uint32_t tick, double speed) const {
  return actual_pin(info.pin(c_pin_xte), tick, speed);
}

bool CRtaManagerImpl::is_edge_on_path_xte2(const c_edge_info& info, uint32_t tick, double speed) const {
  return actual_pin(info.pin(c_pin_xte2), tick, speed);
}

bool CRtaManagerImpl::is_edge_on_path_full(const c_edge_info& info, uint32_t tick, double speed) const {
  for (ERtaPin p : {c_pin_extent, c_pin_xte, c_pin_xte2, c_pin_heading, c_pin_progress})
    if (!actual_pin(info.pin(p), tick, speed)) return false;
  return true;
}

bool CRtaManagerImpl::is_edge_on_path_full_noback(const c_edge_info& info, uint32_t tick, double speed,
                                                  bool angle_valid) const {
  // Without a valid course pos_on_edge sets no heading pin, so asking for one would rule out every
  // edge.
  if (angle_valid && !actual_pin(info.pin(c_pin_heading_mid), tick, speed)) return false;
  for (ERtaPin p : {c_pin_extent, c_pin_xte, c_pin_progress})
    if (!actual_pin(info.pin(p), tick, speed)) return false;
  return true;
}

// Records one position in the pins of an edge. A pin is overwritten only when its condition holds,
// so its tick tells when that last was so, and the path tests need only look at ages. Positions
// must therefore come in time order.
void CRtaManagerImpl::pos_on_edge(const CRtaInData& in, const CPointOnEdgeInfoEx& proj, c_edge_info& info) {
  info.question.SetCurTick(in.tick);
  info.last_xte = proj.dist;
  // Distance from the start in driving direction: on edge -5 of length 100, a foot at 30 along the
  // line is 70 from the start.
  const double dfs = info.edge < 0 ? proj.edgeLength - proj.along : proj.along;
  const auto set = [&](ERtaPin p, double value) { info.pin(p).set(value, dfs, in.tick, proj.point); };
  set(c_pin_last, dfs);
  // Until the analyser is armed, capture and farthest follow the car; afterwards they keep the
  // first place seen on this edge, and farthest moves only forwards.
  if (!info.pin(c_pin_capture).is_set() || !m_armed) {
    set(c_pin_capture, dfs);
    set(c_pin_farthest, dfs);
  }
  if (dfs >= 0 && dfs <= info.length) set(c_pin_inside, dfs);
  // The car may be up to one tolerance short of the start, but not past the end.
  if (dfs >= -m_tol && dfs <= info.length) set(c_pin_extent, dfs);
  // A segment without a direction cannot be compared with the course.
  if (in.course_valid() && valid_direction(proj.direction)) {
    const double a = std::fabs(vx_unit::correct_deg(driving_direction(proj, info.edge) - in.course, 180));
    const double dev = angle_deviation(in.speed).deg();
    if (a <= dev) set(c_pin_heading, a);
    // The deviation of 180 at low speed overrides both fixed limits, so a crawling car sets the
    // loose and mid pins at any angle.
    if (a <= dev || a <= kLooseHeading) set(c_pin_heading_loose, a);
    if (a <= dev || a <= kMidHeading) set(c_pin_heading_mid, a);
  }
  if (proj.dist <= m_tol) set(c_pin_xte, proj.dist);
  if (proj.dist <= 2 * m_tol) set(c_pin_xte2, proj.dist);
  // Read after the reset above, so a first observation counts as progress. With farthest at 80 and
  // a tolerance of 10, a step back to 75 still renews the pin with -5, while 65 leaves it to age
  // until the path tests fail.
  const double farthest = info.pin(c_pin_farthest).value;
  if (dfs > farthest) {
    set(c_pin_farthest, dfs);
    set(c_pin_progress, 0);
  } else if (farthest - dfs < m_tol) {
    set(c_pin_progress, -(farthest - dfs));
  }
  if (!in.speed_known()) return;
  if (in.speed >= kFastKmh * m_mult) {
    set(c_pin_fast, in.speed);
    // Holds for the analyser, not just this edge, and freezes the capture from the next
    // observation on.
    m_armed = true;
  }
  if (in.speed >= kMovingKmh * m_mult) set(c_pin_moving, in.speed);
  // Keeps the first slow moment on the edge; later ones do not move it.
  if (in.speed < kMovingKmh * m_mult && m_armed && !info.pin(c_pin_slow).is_set()) set(c_pin_slow, in.speed);
}

// Higher is better, and the result is positive unless it is -1. Distances count in tolerances:
// with a tolerance of 20 m, 10 m off and aligned at speed, it is 2 / (0 + 0.6 + 0 + 0.05), about
// 3.1; a heading 30 degrees off lowers it to about 1.2.
double CRtaManagerImpl::calc_edge_weight(const CRtaInData& in, const CPointOnEdgeInfoEx& proj,
                                         const c_edge_info& info, bool a, bool b, double max_xte) const {
  if (proj.dist > max_xte) return -1;
  const ERtaPin heading = a ? c_pin_heading_loose : b ? c_pin_heading_mid : c_pin_heading;
  if (!actual_pin(info.pin(heading), in.tick, in.speed)) return -1;
  const double v = in.speed_or_zero();
  const double crawl = v / (kMovingKmh * m_mult);
  const bool slow = crawl < 1;
  const c_pin& h = info.pin(c_pin_heading);
  // The chord of the angle: 0 when aligned, 1 at 60 degrees, 2 when opposite. A missing or aged
  // heading counts as 60 degrees.
  double ang = actual_pin(h, in.tick, in.speed) ? 2 * std::sin(h.value / 2 * kRadPerDeg) : 1;
  double dist;
  if (!slow) {
    const c_pin& x = info.pin(c_pin_xte);
    // Two metres in map units are added, so small differences close to the line hardly matter.
    dist = (actual_pin(x, in.tick, in.speed) ? x.value : proj.dist) + 2 / m_mpu;
  } else {
    dist = m_tol + info.last_xte;
    // Heading says less the slower the car: at 1 km/h with a multiplier of 1 it counts a quarter,
    // and at standstill nothing.
    ang *= crawl;
  }
  return 2 / (beyond_edge(proj) / m_tol + dist / m_tol + 2 * ang + 0.05);
}

unsigned CRtaManagerImpl::gain_edges(const CRtaInData& in, c_point_on_edge* out, unsigned max) {
  double radius = m_tol;
  // Radii of 1, 3, 9 and 27 tolerances; the first that yields a candidate ends the search, so
  // farther edges are not compared with it.
  for (int attempt = 0; attempt < 4; ++attempt, radius *= 3)
    if (const unsigned n = gain_edges_dist(in, out, max, radius)) return n;
  return 0;
}

unsigned CRtaManagerImpl::gain_edges_dist(const CRtaInData& in, c_point_on_edge* out, unsigned max, double radius) {
  // Only the two widest radii can reuse the cached edges; the narrow ones always query again.
  const bool reuse = m_cache.count() > 0 && radius > 5 * m_tol && m_cache.same_view(in.pt.x, in.pt.y, radius);
  if (!reuse && !m_cache.find_edges(in.pt.x, in.pt.y, radius, m_trace)) return 0;
  jCtxChartBase& chart = *m_chart.CtxChart();
  vx_vector<c_point_on_edge> list;
  for (unsigned i = 0; i < m_cache.count(); ++i) {
    const uint32_t n = m_cache.edges()[i];
    CPointOnEdgeInfoEx proj;
    // 0 means no edge and 0x7FFFFFFF marks the other graph, so neither may pass as an edge number;
    // larger ones have no signed form.
    if (n == 0 || n > 0x7FFFFFFEu || !VxPointOnEdgeEx(in.pt, chart, n, nullptr, proj)) continue;
    for (const int32_t e : {int32_t(n), -int32_t(n)}) {
      c_edge_info info(e, proj.edgeLength, -1);
      gain_edge(in, info, proj, list);
    }
  }
  // Stable, so candidates of equal rank keep the order of the cache.
  std::stable_sort(list.begin(), list.end(),
                   [](const c_point_on_edge& a, const c_point_on_edge& b) { return a.rank > b.rank; });
  const unsigned n = unsigned(std::min<size_t>(max, list.size()));
  std::copy(list.begin(), list.begin() + n, out);
  return n;
}

void CRtaManagerImpl::gain_edge(const CRtaInData& in, c_edge_info& info, const CPointOnEdgeInfoEx& proj,
                                vx_vector<c_point_on_edge>& list) {
  CRouGraphInfo& graph = *m_chart.RtaGraphInfo();
  if (!graph.IsEdgeOpen(info.edge, true)) return;
  pos_on_edge(in, proj, info);
  const bool current = info.edge == m_cur.edge;
  // The current edge is judged with the loose heading, so it stays a candidate in a bend where a
  // rival would be dropped.
  double w = calc_edge_weight(in, proj, info, current, false, DBL_MAX);
  if (w < 0) return;
  bool linked = false;
  const bool nearEnd = m_curProj.along < m_tol || m_curProj.edgeLength - m_curProj.along < m_tol;
  if (has_edge() && nearEnd) {
    if (graph.IsEdgesAdjacent(m_cur.edge, info.edge)) {
      w *= 4;
      linked = true;
    } else if (graph.IsEdgesAdjacent(m_cur.edge, -info.edge)) {
      // The neighbour continues the current edge only when driven the other way, so this direction
      // is made unlikely.
      w *= 0.25;
    }
  }
  double rank = w;
  const int32_t index = m_route.find_index(info.edge);
  if (index >= 0) {
    info.route_index = index;
    // Linked or not, a route edge ends at ten times its plain weight: 2 becomes 8 and then 20 when
    // linked, or 20 at once. Edges behind the route position, or a route whose position is
    // unknown, get nothing.
    if (m_route.position >= 0 && index >= m_route.position) rank = w * (linked ? 2.5 : 10);
  }
  // The info holds this position alone, so the test asks whether all five conditions hold right
  // now.
  if (!current && !linked && has_edge() && is_edge_on_path_full(info, in.tick, 150) &&
      check_parallel_edges(m_curProj, m_cur.edge, proj, info.edge))
    rank *= 4;
  list.push_back(c_point_on_edge{proj, info, rank, w});
}

bool CRtaManagerImpl::check_parallel_edges(const CPointOnEdgeInfoEx& a, int32_t ea, const CPointOnEdgeInfoEx& b,
                                           int32_t eb) const {
  if (!valid_direction(a.direction) || !valid_direction(b.direction)) return false;
  const double d = std::fabs((vx_unit::c_angle(a.direction) - vx_unit::c_angle(b.direction)).deg());
  // Compares the lines as drawn, where 180 degrees apart is parallel too; the next test then
  // demands the same driving direction.
  if (d > 10 && d < 170) return false;
  const vx_unit::c_angle da(driving_direction(a, ea)), db(driving_direction(b, eb));
  if (std::fabs((da - db).deg()) > 10) return false;
  // With a tolerance of 50 and the car 20 from a, b must be nearer than 4.
  if (std::max(m_tol / 50, b.dist) < a.dist / 5 && b.dist < 0.25 * m_tol) return true;
  return check_behind_edge(a, ea, b, 0.95);
}

// Projects the rival's foot onto the current edge and compares that distance with the car's own. A
// smaller k is more lenient: with the car 12 away, 0.75 allows a foot nearer than 16, 0.95 one
// nearer than about 12.6.
bool CRtaManagerImpl::check_behind_edge(const CPointOnEdgeInfoEx& a, int32_t ea, const CPointOnEdgeInfoEx& b,
                                        double k) const {
  CPointOnEdgeInfo onCurrent;
  // Widened first, because negating the lowest 32-bit value would overflow.
  const unsigned edge = unsigned(ea < 0 ? -int64_t(ea) : int64_t(ea));
  if (!VxPointOnEdge(b.point, *m_chart.CtxChart(), edge, nullptr, onCurrent)) return false;
  return k * onCurrent.dist < a.dist;
}
