// The per-position half of the analyser: the current edge judged, the
// route window, the graph search with its hysteresis, the map's other
// graph, and the replay of the recent track onto a newly chosen edge.
#include <algorithm>
#include <cfloat>

#include "guidance/track_match/rta_manager_impl.h"

namespace {

constexpr uint32_t kGapDropMs = 25000;
constexpr uint32_t kGapDisarmMs = 600000;
constexpr uint32_t kReplayMs = 10000;
constexpr uint32_t kSecondPointCount = 1600;
constexpr double kFullSpeedKmh = 150;
constexpr unsigned kCandidates = 8;

}  // namespace

struct CRtaManagerImpl::c_eval {
  bool on_xte = false;
  bool on_full = false;
  bool behind = false;
  // Kept apart from m_cur, whose pins gather over many positions and can still be fresh when this
  // one no longer fits.
  c_edge_info single;  // this position alone on the current edge
  bool is_route = false;
  double x = 0;  // cross-track distance from the current edge
  bool far = false;
  double cur_w = -1;
  double threshold = -1;
};

void CRtaManagerImpl::NewPosition(const CRtaInData& in) {
  if (jCtxChartBase* ctx = m_chart.CtxChart()) ctx->FixInMemory(true);
  // Comes first because it sets the tolerance that all later steps measure with.
  SetHDopMultiplier(in.hdop10 / 10);
  if (m_last.tick != 0) {
    // Unsigned, so it stays right when the counter wraps; a last tick of 0 stands for no earlier
    // position.
    const uint32_t gap = in.tick - m_last.tick;
    if (gap > kGapDropMs) {
      m_history.clear();
      m_cur = c_edge_info();
    }
    if (gap > kGapDisarmMs) m_armed = false;
  }
  // Stored before the early returns, so the next gap is counted from this position even if it
  // could not be matched.
  m_last = in;
  if (!usable_chart()) return;
  c_point_info p(in);
  if (!conv_geo2map(m_chart, in.geo.lat, in.geo.lon, p.pt.x, p.pt.y) ||
      !conv_geo2map(m_chart, in.geo2.lat, in.geo2.lon, p.pt2.x, p.pt2.y))
    return;
  pos_on_route(p);
  // Set only after the first matching, which lets other_graph_wins skip its hysteresis on that one
  // position.
  m_positioned = true;
  // Added after matching because process_tail appends the position itself; adding it earlier would
  // replay it twice.
  m_history.push_back(p);
  while (m_history.size() > kHistoryMax) m_history.pop_front();
}

// Tries the cheap answers first: the route window, then the graph search, then the other graph.
// Just one of them may change the edge for a position, and a kept edge goes on to
// process_cur_edge.
int CRtaManagerImpl::pos_on_route(const c_point_info& in) {
  if (in.stop) {
    if (m_cur.edge != 0) finish_cur_edge();
    m_cur = c_edge_info();
    return 0;
  }
  m_chart.CtxChart()->FixInMemory(true);
  c_eval ev;
  evaluate_current(in, ev);
  c_point_on_edge chosen;
  bool change = take_from_route_window(in, ev, chosen);
  if (!change) {
    bool searched = false;
    change = search_graph(in, ev, chosen, searched);
    // The other graph is asked only when a search ran and the current edge is either no longer
    // close or about to be replaced; a proposed edge must then be outranked as well.
    if (searched && (!ev.on_xte || change) && other_graph_wins(in, ev, change ? &chosen : nullptr)) {
      if (m_cur.edge != 0) finish_cur_edge();
      m_cur = c_edge_info();
      // The marker is not a real edge, so has_edge is false and nothing is projected on it, yet it
      // is not 0: a way back to this graph still has to pass the hysteresis.
      m_cur.edge = kOtherGraph;
      return 1;
    }
  }
  if (change) {
    install(in, chosen);
    return 1;
  }
  if (has_edge() && m_route.is_out_of_bound(m_curProj)) m_cur.route_index = -1;
  process_cur_edge(in);
  return 1;
}

void CRtaManagerImpl::evaluate_current(const c_point_info& in, c_eval& ev) {
  ev.is_route = m_route.is_route();
  CPointOnEdgeInfoEx p;
  if (has_edge() && project(in, m_cur.edge, p)) {
    pos_on_edge(in, p, m_cur);
    m_curProj = p;
    ev.on_xte = is_edge_on_path_xte(m_cur, in.tick, in.speed);
    ev.single = c_edge_info(m_cur.edge, m_cur.length, m_cur.route_index);
    pos_on_edge(in, p, ev.single);
    // At 150 km/h pins live 1100 ms, but the info is new, so this means that all five conditions
    // hold for this very position.
    ev.on_full = is_edge_on_path_full(ev.single, in.tick, kFullSpeedKmh);
    // Before the start in driving direction, which for a negative edge lies past the end of the
    // line.
    ev.behind = m_cur.edge > 0 ? p.along < 0 : p.along > p.edgeLength;
  }
  ev.x = has_edge() ? m_curProj.dist : 0;
  ev.far = ev.x > 2 * m_tol;
  // Falls smoothly from 4 at two tolerances to 2 at four and 1 from eight on, so an edge is given
  // up more easily the farther the car is from it.
  const double xteFactor = ev.far ? std::max(1.0, 8 * m_tol / ev.x) : 4;
  ev.cur_w = calc_edge_weight(in, m_curProj, m_cur, false, false, DBL_MAX);
  // The rank a rival must exceed: a weight of 1.5 on a route and near the edge gives 1.5 * 2 * 4 =
  // 12. Without a usable weight the -1 makes it negative, and every candidate passes.
  ev.threshold = ev.cur_w * (ev.is_route ? 2 : 1) * xteFactor;
}

// An edge of the route just ahead that fits is taken at once, with no
// search and no hysteresis.
bool CRtaManagerImpl::take_from_route_window(const c_point_info& in, const c_eval& ev, c_point_on_edge& chosen) {
  if (!ev.is_route || ev.on_full) return false;
  // Weighs the current edge by this position alone, as the candidates are, so its older pins give
  // it no advantage.
  const double singleW = calc_edge_weight(in, m_curProj, ev.single, false, false, DBL_MAX);
  unsigned first = 0, end = 0;
  m_route.window(ev.behind, first, end);
  const bool known = m_route.position >= 0;
  double best = -DBL_MAX;
  bool took = false;
  for (unsigned i = first; i < end; ++i) {
    const int32_t e = m_route.edge_at(i);
    CPointOnEdgeInfoEx p;
    if (!project(in, e, p)) continue;
    // The polyline's length: a route edge's own record covers only the
    // driven part of the first and last edge.
    c_edge_info info(e, p.edgeLength, int32_t(i));
    pos_on_edge(in, p, info);
    // The factor favours staying: against a current weight of 2 a route edge needs about 2.23
    // before it. Unusable edges come out negative and are stopped by the tests for w >= 0.
    const double w = 0.9 * calc_edge_weight(in, p, info, false, true, 10 * m_tol);
    if (known) {
      // With a known position the window is taken in order and the first edge that fits wins;
      // otherwise the weights are compared across the window.
      if (!is_edge_on_path_full_noback(info, in.tick, kFullSpeedKmh, in.course_valid()) || singleW > w) continue;
      if (w >= 0 && e != m_cur.edge) {
        chosen = c_point_on_edge{p, info, w, w};
        return true;
      }
    } else if (w > best) {
      best = w;
      if (w >= 0 && e != m_cur.edge) {
        chosen = c_point_on_edge{p, info, w, w};
        took = true;
      }
    }
  }
  return took;
}

bool CRtaManagerImpl::search_graph(const c_point_info& in, const c_eval& ev, c_point_on_edge& chosen,
                                   bool& searched) {
  // An edge that fits well is searched again only when the car drifts off its line, which spares
  // most positions the search.
  if (has_edge() && ev.on_xte && ev.on_full) {
    const double xte = m_cur.last_xte, twenty = 20 / m_mpu;
    bool search;
    if (ev.is_route) {
      const CRsEdgeInfo* r = m_route.FindEdgeInfo(m_cur.edge);
      // A turn at the edge's end makes the search start earlier: with a tolerance of 50 m it
      // begins beyond 20 m instead of 25 m.
      search = xte > 0.5 * m_tol || (r && r->turn.kind == c_rs_turn && xte > std::max(twenty, m_tol / 3));
    } else {
      search = xte > twenty;
    }
    if (!search) return false;
  }
  searched = true;
  c_point_info copy = in;
  // Only the search uses the second point; the acceptance tests below still take the position as
  // given.
  if (ev.is_route && in.count > kSecondPointCount) {
    copy.pt = in.pt2;
    copy.geo = in.geo2;
  }
  c_point_on_edge cands[kCandidates];
  const unsigned n = gain_edges(copy, cands, kCandidates);
  // searched stays true, so the caller can still ask the other graph.
  if (n == 0) return false;
  unsigned k = 0;
  bool onRoute = cands[0].info.route_index >= 0;
  for (unsigned i = 1; onRoute && i < n; ++i) {
    const c_point_on_edge& c = cands[i];
    // The route bonus can lift a poorly fitting edge to the top. It gives way to the first
    // off-route candidate with a better plain weight that runs parallel, or that is close while
    // the car is far from its current edge.
    if (c.weight > cands[0].weight && c.info.route_index < 0 &&
        (check_parallel_edges(cands[0].proj, cands[0].info.edge, c.proj, c.info.edge) ||
         (ev.x > 1.8 * m_tol && c.proj.dist < m_tol))) {
      k = i;
      onRoute = false;
    }
  }
  chosen = cands[k];
  if (chosen.info.edge == m_cur.edge) return false;
  if (m_cur.edge == 0) return true;
  return accept_rival(in, ev, chosen, onRoute);
}

bool CRtaManagerImpl::accept_rival(const c_point_info& in, const c_eval& ev, const c_point_on_edge& chosen,
                                   bool onRoute) {
  // check changes the pretender's state, so it runs only once the other tests have passed. A rival
  // that keeps failing them is not seen, and after 3 seconds its wait starts over.
  const auto agrees = [&] {
    return m_pretender.check(chosen.info.edge, ev.is_route, onRoute, !ev.far, in.tick, chosen.rank, m_cur.edge, in);
  };
  if (chosen.rank > ev.threshold) return agrees();
  // The rank of a route edge already holds its bonus, so it gets no second chance by weight.
  if (onRoute) return false;
  // The nearer the car still is, the clearer the gain must be: at 0.6 tolerances a current weight
  // of 1 is beaten only by more than about 1.33.
  const bool better = (ev.far && ev.cur_w < chosen.rank) || (ev.x > m_tol && ev.cur_w < chosen.weight) ||
                      (ev.x > 0.5 * m_tol && ev.cur_w < 0.75 * chosen.weight);
  return better && check_behind_edge(m_curProj, m_cur.edge, chosen.proj, 0.75) && agrees();
}

// The map's other graph (a yard beside the roads) is asked for one
// candidate by an analyser of its own that knows nothing of this one.
bool CRtaManagerImpl::other_graph_wins(const c_point_info& in, const c_eval& ev, const c_point_on_edge* accepted) {
  c_edge_pretender* pretender = m_reversePretender.GetRef();
  if (!pretender) return false;
  // Built anew for each question and given no route or current edge, so no bonus for continuing an
  // edge applies. What must last between positions is the wait, kept in m_reversePretender.
  CRtaManagerImpl other(*m_reverse.GetRef(), m_xte, m_trace);
  if (!other.usable_chart()) return false;
  c_point_info there = in;
  if (!conv_geo2map(*m_reverse.GetRef(), in.geo.lat, in.geo.lon, there.pt.x, there.pt.y)) return false;
  c_point_on_edge best;
  if (other.gain_edges(there, &best, 1) == 0) return false;
  if (!(best.rank > ev.threshold) || (accepted && !(best.rank > accepted->rank))) return false;
  // A current edge of 0 is passed because edge numbers of this graph mean nothing in the other,
  // which also rules out the shortcut for a sole neighbour.
  return !m_positioned ||
         pretender->check(best.info.edge, ev.is_route, best.info.route_index >= 0, true, in.tick, best.rank, 0, in);
}

void CRtaManagerImpl::install(const c_point_info& in, const c_point_on_edge& chosen) {
  // Must come before m_cur is overwritten, while the old edge's pins are still there.
  if (m_cur.edge != 0) finish_cur_edge();
  m_cur = chosen.info;
  m_curProj = chosen.proj;
  // Becomes -1 off the route, which ends the route bonus in gain_edge until an edge of the route
  // is installed again.
  m_route.position = m_cur.route_index;
  // With an empty history process_tail leaves m_cur as it is, so what the candidate brought along
  // is cleared here.
  m_cur.pin(c_pin_slow) = c_pin();
  m_cur.suspected = 0;
  m_cur.answered = 0;
  m_cur.question = CTickDelayLocal(c_edge_info::kQuestionDelay);
  process_tail(in);
  process_cur_edge(in);
}

void CRtaManagerImpl::process_tail(const c_point_info& in) {
  if (!has_edge()) {
    m_history.clear();
    return;
  }
  if (m_history.empty()) return;
  // Starts from empty pins, since the replay must run from the oldest position to the newest for
  // capture, farthest and progress to come out right.
  m_cur = c_edge_info(m_cur.edge, m_cur.length, m_cur.route_index);
  // Makes the current position the last one replayed; its age is 0, so the limit never skips it.
  m_history.push_back(in);
  while (!m_history.empty()) {
    const c_point_info e = m_history.front();
    m_history.pop_front();
    CPointOnEdgeInfoEx p;
    if (uint32_t(in.tick - e.tick) > kReplayMs || !project(e, m_cur.edge, p)) continue;
    pos_on_edge(e, p, m_cur);
    // Only the newest position sets the projection, replacing the one from the search, which may
    // rest on the second point.
    if (m_history.empty()) m_curProj = p;
  }
}
