/*
 * Chooses the cost models for a route search, runs it and has the edges found timed. Lane-graph
 * calls go through SelectNdx and RunNdx for one route, and through Select1nn and Run1nn for one
 * per target; the yard calls do the same steps in place. The model that searches and the one that
 * times may be the same object, so its direction is turned only after the search. Exceptions are
 * caught in each entry, and those not rethrown come back as false or an empty vector.
 */
#include "routing/search/search_entry.h"

#include <algorithm>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "routing/search/nearest_search.h"
#include "routing/search/result_records.h"
#include "routing/search/yard_search.h"

namespace {

typedef t_front<c_front_on_priority_queue> Front;
typedef vx_vector<c_dijkstra_result_jmalloc> RawPaths;

// Borrows the caller's arrays for one call and owns nothing; a null res means there are no records
// to time again.
struct EndPoints {
  unsigned nStart;
  const jRgPoint* starts;
  unsigned nFinish;
  const jRgPoint* finishes;
  unsigned nRes;
  jRouResData* res;
};

// One search by S, its route and the caller's records timed by T.
template <class S, class T>
bool RunNdx(S& search, T& timing, const EndPoints& e, jDijkstraResult& out) {
  c_dijkstra_result_jmalloc raw;
  // The point-to-point search reports no indices, so both stay 0 and name the only start and
  // finish.
  unsigned si = 0, fi = 0;
  if (e.nStart == 1 && e.nFinish == 1) {
    if (!tdijkstra<Front>(search, raw, e.starts[0], e.finishes[0])) return false;
  } else if (!tdijkstra<Front>(search, raw, e.nStart, e.starts, e.nFinish, e.finishes, si, fi)) {
    return false;
  }
  if (si >= e.nStart || fi >= e.nFinish) {
    trace("VIn");
    return false;
  }
  if (!dijkstra_res2res(raw, out)) return false;
  out.startIndex = si;
  out.finishIndex = fi;
  t_calc_dijkstra_result(timing, e.starts[si], e.finishes[fi], out);
  if (e.res) t_recalc_rouresdata(timing, e.nRes, e.res, true);
  return true;
}

// The rows shared by both jam forms: with jams J (an adaptor over them with
// the route's parameters, made by makeJam), or without any.
template <class MakeJam>
bool SelectNdx(jRgNdxDataXi& xi, const jRgRouteParameters& p, bool withJams, MakeJam makeJam, const EndPoints& e,
               jDijkstraResult& out) {
  const jRgNdxCache& cache = xi.getCache();
  // Tested before the jams, so with restrictions ignored jam data has no effect. Route type 3 with
  // jams ends here; type 1 without them reaches the last two models.
  if (p.ignoreRestrictions) {
    c_graphdata_onndx_xi_dist g(xi, cache, true, true, true);
    return RunNdx(g, g, e, out);
  }
  // The jam models are built inside makeJam, so the other choices do not pay for them.
  if (withJams) return makeJam();
  if (p.fastest) {
    c_graphdata_onndx_xi_speed_nojam g(xi, cache, p, true, 0);
    return RunNdx(g, g, e, out);
  }
  // The shortest route is chosen by distance, but its times come from the speed model.
  c_graphdata_onndx_xi_dist search(xi, cache, true, false, false);
  c_graphdata_onndx_xi_speed_nojam timing(xi, cache, p, true, 255);
  return RunNdx(search, timing, e, out);
}

// Called before ndx.data() and before out is touched, so a refused call leaves out as the caller
// passed it.
bool ValidEnds(const EndPoints& e) {
  if (e.nStart == 0 || e.nFinish == 0 || !e.starts || !e.finishes) {
    VX_ASSERT(false, "a search without a start or a finish");
    return false;
  }
  return true;
}

// Every target's route, reversed into one from the target to s when the
// search ran backwards, and timed forward by T.
template <class S, class T>
vx_vector<jDijRes> Run1nn(S& search, T& timing, const jRgPoint& s, unsigned n, const jRgPoint* targets,
                          bool direction) {
  RawPaths raw(n);
  if (!tdijkstra_1nn<Front>(search, raw.data(), s, n, targets)) return vx_vector<jDijRes>();
  if (raw.size() != n) {
    VX_ASSERT(false, "paths for other targets than asked");
    return vx_vector<jDijRes>();
  }
  vx_vector<jDijRes> out(n);
  // After a backward search the model still faces backwards, and the same object may do the
  // timing. It must not be turned before the search is done.
  timing.set_direction(true);
  // The routes share most of their edges: each pair of edges is weighed once.
  size_t records = 0;
  for (const c_dijkstra_result_jmalloc& path : raw) records += path.count;
  c_summary_weights kept(records / 2);
  for (unsigned i = 0; i < n; ++i) {
    c_dijkstra_result_jmalloc& path = raw[i];
    if (direction) {
      t_calc_dijkstra_result(timing, s, targets[i], path, out[i], &kept);
      continue;
    }
    // Paths list their finish first. A backward search puts the target first, but on this trip s
    // is the finish, so the list is turned round; the signs flip because each edge is driven the
    // other way. Items 7, -4, 9 become -9, 4, -7.
    std::reverse(path.items, path.items + path.count);
    for (unsigned k = 0; k < path.count; ++k) path.items[k] = -path.items[k];
    t_calc_dijkstra_result(timing, targets[i], s, path, out[i], &kept);
  }
  return out;
}

// Both jam forms; the distance model searches in the asked direction too,
// so that a backward route never drives one-way streets or banned turns
// against their sense.
template <class J>
vx_vector<jDijRes> Select1nn(jRgNdxDataXi& xi, const jRgRouteParameters& p, J* jam, const jRgPoint& s, unsigned n,
                             const jRgPoint* targets, bool direction) {
  const jRgNdxCache& cache = xi.getCache();
  if (p.ignoreRestrictions) {
    c_graphdata_onndx_xi_dist g(xi, cache, direction, true, true);
    return Run1nn(g, g, s, n, targets, direction);
  }
  // The caller built jam in the asked direction, so it can search as well; Run1nn turns it forward
  // before timing. For a shortest route it only times.
  if (jam) {
    if (p.fastest) return Run1nn(*jam, *jam, s, n, targets, direction);
    c_graphdata_onndx_xi_dist search(xi, cache, direction, false, false);
    return Run1nn(search, *jam, s, n, targets, direction);
  }
  if (p.fastest) {
    c_graphdata_onndx_xi_speed_nojam g(xi, cache, p, direction, 0);
    return Run1nn(g, g, s, n, targets, direction);
  }
  c_graphdata_onndx_xi_dist search(xi, cache, direction, false, false);
  c_graphdata_onndx_xi_speed_nojam timing(xi, cache, p, direction, 255);
  return Run1nn(search, timing, s, n, targets, direction);
}

}  // namespace

bool dijkstra_ndx_xi(jRgNdxXi& ndx, const jRgJamData* jams, unsigned n_start, const jRgPoint* starts,
                     unsigned n_finish, const jRgPoint* finishes, const jRgRouteParameters& p, unsigned n_res,
                     jRouResData* res, jDijkstraResult& out) {
  const EndPoints e{n_start, starts, n_finish, finishes, n_res, res};
  if (!ValidEnds(e)) return false;
  try {
    jRgNdxDataXi& xi = ndx.data();
    const bool withJams = jams && jams->IsValid();
    auto jam = [&]() {
      c_speed_info_full speeds(*jams, xi);
      // Smoothing and turn avoidance steer the choice of route through p, while the model that
      // times it has both at 0, so they stay out of the reported times.
      jRgRouteParameters plain = p;
      plain.smoothing = 0;
      plain.turnAvoidance = 0;
      c_graphdata_onndx_xi_speed_full timing(xi, xi.getCache(), plain, true, speeds);
      if (p.fastest) {
        c_graphdata_onndx_xi_speed_full search(xi, xi.getCache(), p, true, speeds);
        return RunNdx(search, timing, e, out);
      }
      c_graphdata_onndx_xi_dist search(xi, xi.getCache(), true, false, false);
      return RunNdx(search, timing, e, out);
    };
    return SelectNdx(xi, p, withJams, jam, e, out);
  } catch (...) {
    // A front that cannot grow throws std::bad_alloc from inside the search. Once this call
    // returns, whatever out had gained is freed.
    VxRethrowUnlessNoMemory();
    out.clear();
    return false;
  }
}

bool dijkstra_ndx_xi(jRgNdxXi& ndx, const jRgJamDataCompact* fallback, const jRgJamDataCompact* preferred,
                     unsigned n_start, const jRgPoint* starts, unsigned n_finish, const jRgPoint* finishes,
                     const jRgRouteParameters& p, unsigned n_res, jRouResData* res, jDijkstraResult& out) {
  // Unlike the dense form, no jam data at all is a failure here, not a jam-free search.
  if (!fallback && !preferred) return false;
  const EndPoints e{n_start, starts, n_finish, finishes, n_res, res};
  if (!ValidEnds(e)) return false;
  try {
    jRgNdxDataXi& xi = ndx.data();
    auto jam = [&]() {
      c_speed_info_compact speeds(xi, xi.getCache(), fallback, preferred);
      // This model times the route in both cases, with the route's own parameters.
      c_graphdata_onndx_xi_speed_compact g(xi, xi.getCache(), p, true, speeds);
      if (p.fastest) return RunNdx(g, g, e, out);
      c_graphdata_onndx_xi_dist search(xi, xi.getCache(), true, false, false);
      return RunNdx(search, g, e, out);
    };
    return SelectNdx(xi, p, true, jam, e, out);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    out.clear();
    return false;
  }
}

// A success holds n entries, so an empty vector for a non-zero n means failure.
vx_vector<jDijRes> dijkstra_1nn_xi(jRgNdxXi& ndx, const jRgJamData* jams, const jRgPoint& s, unsigned n,
                                   const jRgPoint* targets, const jRgRouteParameters& p, bool direction) {
  if (n == 0 || !targets) return vx_vector<jDijRes>();
  try {
    jRgNdxDataXi& xi = ndx.data();
    // J is named outright because a null pointer gives nothing to deduce it from; no object of
    // that type is made.
    if (!(jams && jams->IsValid()))
      return Select1nn<c_graphdata_onndx_xi_speed_full>(xi, p, nullptr, s, n, targets, direction);
    c_speed_info_full speeds(*jams, xi);
    c_graphdata_onndx_xi_speed_full jam(xi, xi.getCache(), p, direction, speeds);
    return Select1nn(xi, p, &jam, s, n, targets, direction);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return vx_vector<jDijRes>();
  }
}

vx_vector<jDijRes> dijkstra_1nn_xi(jRgNdxXi& ndx, const jRgJamDataCompact* fallback,
                                   const jRgJamDataCompact* preferred, const jRgPoint& s, unsigned n,
                                   const jRgPoint* targets, const jRgRouteParameters& p, bool direction) {
  if ((!fallback && !preferred) || n == 0 || !targets) return vx_vector<jDijRes>();
  try {
    jRgNdxDataXi& xi = ndx.data();
    c_speed_info_compact speeds(xi, xi.getCache(), fallback, preferred);
    c_graphdata_onndx_xi_speed_compact jam(xi, xi.getCache(), p, direction, speeds);
    return Select1nn(xi, p, &jam, s, n, targets, direction);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return vx_vector<jDijRes>();
  }
}

bool dijkstra_ndx_yard(jRgYardGraphCalc& yard, const jRgPoint& s, const jRgPoint& f, const jRgRouteParameters&,
                       jDijkstraResult& out) {
  try {
    c_graphdata_yard_dist g(yard, true, false, false);
    c_dijkstra_result_jmalloc raw;
    if (!tdijkstra<Front>(g, raw, s, f)) return false;
    if (!dijkstra_res2res(raw, out)) return false;
    t_calc_dijkstra_result(g, s, f, out);
    return true;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    out.clear();
    return false;
  }
}

bool dijkstra_yard_nxi(jRgYardGraphCalc& yard, bool direction, const jRgPoint& s, vx_vector<jDijkstraResult>& out) {
  try {
    out.clear();
    c_graphdata_yard_dist g(yard, direction, false, false);
    RawPaths raw;
    if (!tdijkstra_yard<Front>(g, s, raw)) return false;
    out.resize(raw.size());
    g.set_direction(true);
    for (size_t i = 0; i < raw.size(); ++i) {
      jDijkstraResult& r = out[i];
      if (!dijkstra_res2res(raw[i], r)) return false;
      // An empty path has no exit edge, and the reads of items[0] and items[count - 1] below would
      // fall outside it.
      if (r.count == 0) continue;
      if (!direction) {
        std::reverse(r.items, r.items + r.count);
        for (unsigned k = 0; k < r.count; ++k) r.items[k] = -r.items[k];
      }
      // The whole exit edge counts: its far end going out, its near end coming in.
      jRgPoint end;
      // Items are negated edges. Going out, items[0] = -5 means edge 5 driven along, so the route
      // ends at position 255; items[0] = 5 means it is driven against and ends at 0. Coming in,
      // the exit edge is the last item: -5 there gives edge 5 entered at position 0.
      if (direction) {
        end.edge = r.items[0] < 0 ? -r.items[0] : r.items[0];
        end.position = -r.items[0] > 0 ? 255 : 0;
      } else {
        const int first = -r.items[r.count - 1];
        end.edge = first < 0 ? -first : first;
        end.position = first <= 0 ? 255 : 0;
      }
      t_calc_dijkstra_result(g, direction ? s : end, direction ? end : s, r);
    }
    return true;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    out.clear();
    return false;
  }
}
