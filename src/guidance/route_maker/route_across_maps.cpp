// Making a route across maps: one call of MakeRoute reads the route points,
// reuses the legs whose cuts and parameters have not changed, calculates the
// others map by map, and commits the new route or keeps the previous one.
#include <algorithm>
#include <cfloat>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_point.h"
#include "guidance/route_maker/route_maker.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/route/route_map_catalog.h"

namespace {
constexpr unsigned kNone = 0xFFFFFFFF;

// The parameters a calculated leg depends on.
template <class... P>
bool AnyDiffers(const jRouteParamUser& a, const jRouteParamUser& b) {
  return ((a.Get<P>() != b.Get<P>()) || ...);
}

bool HasLeg(const jRcSegmentCont& route, unsigned segNo) {
  return std::any_of(route.begin(), route.end(), [segNo](const jRcOnMap& p) { return p.segNo == segNo; });
}
}  // namespace

// Calculates into an emptied m_route while the old route waits in `previous`, then either commits
// the result or swaps the old one back. Returns true only when the result was committed.
bool jRouMaker::MakeRoute(EMakeRouteReason reason, const CRouteCarPos* carPos) {
  ++m_routeCounter;
  m_lastMakeReason = reason;
  m_lastMakeCarPos = carPos ? *carPos : CRouteCarPos();
  if (m_needFullRebuild) {
    m_gpntCache->clear();
    m_route.clear();
    m_calcCont->rebuild(m_route);
  }
  // Read before the rebuild below empties the container; keep_previous_route needs this count to
  // restore the pieces that were still ahead.
  const unsigned previousCalcCount = m_calcCont->SegmentsCount();
  jRcSegmentCont previous;
  previous.swap(m_route);
  m_calcCont->rebuild(m_route);
  m_routeFrame = cGeoFrame(DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX);
  m_gpntCache->clear_used_flags();
  m_previousStartMapIndex = m_startMapIndex;
  m_previousFirstCutMapIndex = m_firstCutMapIndex;
  m_startMapIndex = m_firstCutMapIndex = kNone;

  bool ok = true;
  make_route_rs(m_routeSet, carPos, previous, keep_course_anyway(reason), only_first_segment(reason), ok);
  m_gpntCache->erase_not_used();
  m_needFullRebuild = false;
  const bool isNew = ok && is_new_route(previous, previousCalcCount);

  bool commit = isNew;
  // For these three reasons the result is committed whatever came out, even an empty route. For
  // other reasons it must count as new, and it is announced if it replaces a non-empty route.
  if (reason == kRoutePointsChanged || reason == kSettingsChanged || reason == kStateOnRoute) {
    commit = true;
  } else if (isNew && !previous.empty()) {
    say_new_route();
  }
  if (!commit) {
    keep_previous_route(previous, previousCalcCount);
    return false;
  }
  commit_route(carPos);
  return true;
}

void jRouMaker::keep_previous_route(jRcSegmentCont& previous, unsigned previousCalcCount) {
  m_route.swap(previous);
  // The kept route's maps, which the next first-leg call compares.
  m_startMapIndex = m_previousStartMapIndex;
  m_firstCutMapIndex = m_previousFirstCutMapIndex;
  m_calcCont->rebuild(m_route);
  // The count is subtracted from the end iterator below, so it must not exceed the number of
  // pieces. With 5 pieces and 2 ahead, the first 3 are erased.
  if (m_route.size() < previousCalcCount) {
    trace("MBe");
    previousCalcCount = unsigned(m_route.size());
  }
  // Again only the pieces that were still ahead.
  vx_vector<const jRcOnMap*>& ahead = m_calcCont->pieces();
  ahead.erase(ahead.begin(), ahead.end() - previousCalcCount);
  recalc_mapdata_cont();
}

void jRouMaker::commit_route(const CRouteCarPos* carPos) {
  m_calcCont->rebuild(m_route);
  if (carPos && carPos->IsSet() && !m_route.empty() && m_routeSet) {
    const jFL start{carPos->point.lat * kRadiansPerDegree, carPos->point.lon * kRadiansPerDegree};
    m_routeSet->SetStart(&start);
  }
  recalc_mapdata_cont();
  // Stored only on commit, so route_params_changed compares against the settings of the last
  // committed route, not of the last attempt.
  m_committedParams = m_params;
}

void jRouMaker::make_route_rs(IRouteSet* set, const CRouteCarPos* carPos, jRcSegmentCont& previous,
                              bool keepCourse, bool firstSegmentOnly, bool& ok) {
  // The last cuts are taken out of the member first and put back only once a map is found. After
  // an early return m_lastCuts is empty, so the next call matches no leg and calculates them all.
  vx_vector<jRouMakerCut> lastCuts;
  lastCuts.swap(m_lastCuts);
  if (!set) return;
  const vx_vector<cGeoPoint> points = route_points(*set, carPos);
  if (!m_routeFrame.is_valid()) {
    for (const cGeoPoint& p : points) m_routeFrame.union_gpoint(p);
  }
  const unsigned n = unsigned(points.size());
  if (n < 2) return;
  const unsigned ti = unsigned(m_catalog.GetBestMapIndexByGeoPointsArray(nullptr, n, points.data()));
  if (ti == kNone) return;
  m_lastCuts.swap(lastCuts);
  if (m_traceMakeRoute) {
    trace("make route: %d pnts on ti=%d", int(n), int(ti));
    for (unsigned k = 0; k < n; ++k) trace("%d: (%f,%f)", int(k), points[k].lat, points[k].lon);
  }
  if (firstSegmentOnly) {
    make_route_first_segment(ti, carPos, previous, ok);
  } else {
    make_route_pnts(ti, n, points.data(), carPos, previous, keepCourse);
    ok = true;
  }
  for (const jRcOnMap& piece : m_route) widen_route_frame(piece);
}

void jRouMaker::widen_route_frame(const jRcOnMap& piece) {
  if (piece.edges.empty() || !piece.geoFrame.is_valid()) return;
  m_routeFrame.union_gframe(piece.geoFrame);
}

bool jRouMaker::route_params_changed() const {
  return AnyDiffers<c_rpar_routype, c_rpar_smooth_route, c_rpar_avoid_turns, c_rpar_use_limits, c_rpar_use_yards,
                    c_rpar_use_paid_roads, c_rpar_use_ground_roads, c_rpar_use_side_ways, c_rpar_detailed_route,
                    c_rpar_calc_using_jams, c_rpar_calc_forecast_datetime, c_rpar_check_two_way,
                    c_rpar_allow_uturn>(m_params, m_committedParams);
}

void jRouMaker::make_route_pnts(unsigned ti, unsigned n, const cGeoPoint* points, const CRouteCarPos* carPos,
                                jRcSegmentCont& previous, bool keepCourse) {
  unsigned startMap = kNone;
  vx_vector<jRouMakerCut> cuts =
      make_cuts_by_points(m_catalog, ti, n, points, carPos, startMap, keepCourse, m_detailedRoute, 0, 0);
  // With no last cuts nothing can match, so a changed parameter makes every leg be calculated
  // anew.
  if (route_params_changed()) m_lastCuts.clear();

  // Each new cut against the last ones: a leg met again is taken from the
  // previous route. One whose leg has no piece there (the route was emptied
  // by a full rebuild, or the leg failed before) is calculated anew.
  vx_vector<unsigned> match(cuts.size(), kNone);
  vx_vector<jRouMakerCut> unmatched;
  for (size_t i = 0; i < cuts.size(); ++i) {
    for (size_t j = 0; j < m_lastCuts.size(); ++j) {
      const jRouMakerCut& last = m_lastCuts[j];
      if (last.mapIndex == cuts[i].mapIndex && last.start.equal_data(cuts[i].start) &&
          last.finish.equal_data(cuts[i].finish)) {
        match[i] = unsigned(j);
        break;
      }
    }
    if (match[i] != kNone && !HasLeg(previous, match[i])) match[i] = kNone;
    if (match[i] == kNone) unmatched.push_back(cuts[i]);
  }
  vx_list<jRouMakerCut> out;
  make_route_cuts(unmatched, nullptr, out);

  jRcSegmentCont route;
  unsigned firstCutMap = kNone;
  for (size_t i = 0; i < cuts.size(); ++i) {
    if (match[i] == kNone) {
      for (jRouMakerCut& cut : out) {
        // A cut split at map borders yields several pieces with the same segNo, and they are
        // appended in the order of `out`. This relies on a cut's segNo being its index in `cuts`.
        if (cut.result.segNo != i || cut.result.edges.empty()) continue;
        if (route.empty()) firstCutMap = cut.mapIndex;
        route.push_back(std::move(cut.result));
      }
      continue;
    }
    for (const jRcOnMap& piece : previous) {
      if (piece.segNo != match[i]) continue;
      if (route.empty()) firstCutMap = cuts[i].mapIndex;
      // Copied, not moved: `previous` must stay whole because MakeRoute may still swap it back.
      // The copy gets the new leg number, so when the first point is dropped, old leg 1 becomes
      // leg 0.
      route.push_back(piece);
      route.back().segNo = unsigned(i);
    }
  }
  initialize_rg(startMap, 0);
  initialize_rg(startMap, 1);
  m_startMapIndex = startMap;
  m_firstCutMapIndex = firstCutMap;
  // Kept for the next call, where the index of a matching cut is used as the segNo to look up in
  // the route, so these cuts and m_route have to be replaced together.
  m_lastCuts.swap(cuts);

  m_route.swap(route);
  number_segment_parts();
  if (m_traceMakeRoute) trace("mr: %d segments", int(m_route.size()));
  // Joins in the points themselves, so the frame covers them even where a leg gave no piece.
  for (unsigned k = 0; k < n; ++k) m_routeFrame.union_gpoint(points[k]);
}

// Numbers the consecutive pieces of one leg from 0: legs 0, 0, 1 get parts 0, 1, 0. It has to run
// after the pieces are in their final order, as it compares neighbours only.
void jRouMaker::number_segment_parts() {
  uint32_t part = 0;
  for (auto it = m_route.begin(); it != m_route.end(); ++it) {
    part = it != m_route.begin() && std::prev(it)->segNo == it->segNo ? part + 1 : 0;
    it->segPart = part;
  }
}
