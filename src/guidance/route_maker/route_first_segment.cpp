// The first leg alone after fresh jams: it is made again from the car to the
// end of the leg and replaces the old one only when it saves enough time or
// is shorter, so a route that merely wobbles is neither announced nor
// guided anew (the elastic tail).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "foundation/diagnostics/trace.h"
#include "guidance/route_maker/route_maker.h"
#include "routing/route/route_map_catalog.h"
#include "routing/jams/jam_manager.h"

namespace {
constexpr unsigned kNone = 0xFFFFFFFF;
constexpr double kMaxSpeed = 120.1;
// Half an hour in days: jams older than the stamp by this much are worth a
// search over all maps.
constexpr double kJamsAgeForGeneral = 1.0 / 48;

// The outcome texts are kept for debugging; nothing writes them.
constexpr bool kTraceTail = false;

bool SameEdges(const jRcOnMap& a, const jRcOnMap& b) { return a.edges == b.edges; }
}  // namespace

jRouMaker::c_cost jRouMaker::calc_resdata_cost(double metersInMapUnit, const jRouResData* firstOverride,
                                               const jRouResData* records, unsigned count, uint64_t& weights,
                                               bool previous) {
  const double floor = previous ? 1e-10 : 0.1;
  double length = 0, time = 0;
  for (unsigned i = 0; i < count; ++i) {
    const double covered = i == 0 && firstOverride ? firstOverride->covered : records[i].covered;
    double speed = records[i].speed;
    if (speed < floor || speed > kMaxSpeed) {
      trace("MBe");
      speed = std::min(std::max(speed, floor), kMaxSpeed);
    }
    length += covered;
    time += covered / speed;
    weights += records[i].weight;
  }
  return c_cost{length * metersInMapUnit, time * metersInMapUnit};
}

double jRouMaker::elastic_threshold_seconds(double commonSeconds) {
  double x = commonSeconds / 180.0 * 0.5;
  if (!(x >= 0 && x <= 4294967295.0)) {
    trace("MBe");
    x = x > 0 ? 4294967295.0 : 0;
  }
  return (std::floor(x + 0.5) + 1) * 60;
}

bool jRouMaker::first_segment_general_mode(bool sameMaps, bool known, double jamTime, double updateTime,
                                           double stamp[2]) {
  if (sameMaps || !known) return false;
  if (!((updateTime > 0 && updateTime != stamp[1]) || jamTime - stamp[0] >= kJamsAgeForGeneral)) return false;
  stamp[0] = jamTime;
  stamp[1] = updateTime;
  trace("MRFS:recalc general");
  return true;
}

bool jRouMaker::elastic_tail_accepts(const jRcOnMap& cur, const jRcOnMap& first, bool yardFirst,
                                     const double* metersInMapUnit) {
  if (yardFirst) {
    trace_if(kTraceTail, "ElasticTail: AbsolutelySame: %d", int(SameEdges(cur, first)));
    return !SameEdges(cur, first);
  }
  if (cur.edges.empty() || first.edges.empty()) {
    trace_if(kTraceTail, "ElasticTail: empty cur(%d) or prev(%d)", int(cur.edges.empty()), int(first.edges.empty()));
    return true;
  }
  if (cur.edges.front() == cur.edges.back() || first.edges.front() == first.edges.back()) return true;
  const auto at = std::find(first.edges.begin(), first.edges.end(), cur.edges.front());
  if (at == first.edges.end()) {
    trace_if(kTraceTail, "ElasticTail: NEW ROUTE route absolutely new");
    return true;
  }
  const size_t k = size_t(at - first.edges.begin());
  const size_t m = std::min(cur.edges.size(), first.edges.size() - k);
  size_t j = 0;
  while (j < m && cur.edges[j] == first.edges[k + j]) ++j;
  if (j == m) {
    trace_if(kTraceTail, "ElasticTail: LEAVE PREV prev & cur routes are the same");
    return false;
  }
  if (!metersInMapUnit) return true;
  // Records are compared only where both lists have them.
  if (cur.resData.size() != cur.edges.size() || first.resData.size() != first.edges.size()) return true;

  uint64_t weights = 0;
  const c_cost fresh = calc_resdata_cost(*metersInMapUnit, nullptr, cur.resData.data() + j,
                                         unsigned(cur.resData.size() - j), weights, false);
  // The car stands on the first edge: only what is left of it counts.
  const c_cost old = calc_resdata_cost(*metersInMapUnit, j == 0 ? &cur.resData[0] : nullptr,
                                       first.resData.data() + k + j, unsigned(first.resData.size() - k - j),
                                       weights, true);
  const double curTime = cur.time.value;
  if (!cur.time.is_valid() || !vx_unit::c_dtime(fresh.time).is_valid()) trace("MBe");
  c_cost common;
  common.time = curTime > fresh.time ? curTime - fresh.time : 0;
  if (cur.length.value > fresh.length) {
    common.length = cur.length.value - fresh.length;
  } else if (fresh.length - cur.length.value > 1e-6) {
    trace("MBe");
  }
  if (old.time < fresh.time) {
    trace_if(kTraceTail, "ElasticTail: LEAVE PREV");
    return false;
  }
  const c_cost prize{old.length - fresh.length, old.time - fresh.time};
  const double threshold = elastic_threshold_seconds(common.time);
  trace_if(kTraceTail, "ElasticTail: common part: (%.1f sec, %.1f met) prize: (%.1f sec, %.1f met) treshold: %.1f sec",
           common.time, common.length, prize.time, prize.length, threshold);
  if (prize.time >= threshold) {
    trace_if(kTraceTail, "ElasticTail: NEW ROUTE");
    return true;
  }
  if (fresh.length < old.length) {
    trace_if(kTraceTail, "ElasticTail: NEW ROUTE by distance");
    return true;
  }
  trace_if(kTraceTail, "ElasticTail: LEAVE PREV");
  return false;
}

bool jRouMaker::make_route_first_segment(unsigned ti, const CRouteCarPos* carPos, jRcSegmentCont& previous,
                                         bool& ok) {
  ok = false;
  if (m_lastCuts.empty() || previous.empty()) return false;
  jRouMakerCut& lastFirst = m_lastCuts.front();
  const cGeoPoint ends[2] = {lastFirst.start.position, lastFirst.finish.position};
  unsigned startMap = kNone;
  vx_vector<jRouMakerCut> cuts = make_cuts_by_points(m_catalog, ti, 2, ends, carPos, startMap, true, m_detailedRoute,
                                                     lastFirst.result.startKind, lastFirst.result.finishKind);
  if (cuts.size() != 1) return false;
  jRouMakerCut& cut = cuts.front();
  // A kept route gets its old maps back (keep_previous_route).
  m_startMapIndex = cut.start.mapIndex;
  m_firstCutMapIndex = cut.mapIndex;

  CJamManager::c_map_info info;
  const bool known = m_jams && m_jams->GetJamInfo(cut.mapIndex, info);
  const bool sameMap = !first_segment_general_mode(m_previousStartMapIndex == m_previousFirstCutMapIndex, known, info.jamDateTime,
                                                   info.updateDateTime, lastFirst.jamStamp);

  // The old leg 0 as far as it goes (on the start map in same-map mode).
  jRcOnMap* first = nullptr;
  const jRcOnMap* last = nullptr;
  auto rest = previous.begin();
  for (; rest != previous.end(); ++rest) {
    if (rest->segNo != 0 || (sameMap && rest->mapIndex != cut.start.mapIndex)) break;
    if (rest->edges.empty()) continue;
    last = &*rest;
    if (!first && rest->level == 0 && rest->mapIndex == cut.start.mapIndex) first = &*rest;
  }
  if (!first) return false;
  if (!last) last = first;
  cut.finish.position = last->finish.point;
  cut.finish.course = last->finish.direction;
  cut.finish.mapIndex = last->mapIndex;
  if (sameMap) {
    cut.finish.ownMapIndex = last->mapIndex;
    cut.mapIndex = cut.start.mapIndex;
  }
  // The search times first's records again with today's jams, so the old
  // leg is priced as it would be driven now.
  vx_list<jRouMakerCut> out;
  make_route_cuts(cuts, first, out);

  jRouMakerCut* cur = nullptr;
  bool yardFirst = false;
  for (jRouMakerCut& c : out) {
    if (c.result.level == 0) {
      cur = &c;
      break;
    }
    yardFirst = true;
  }
  if (!cur) return false;
  const jRcOnMap::c_map2geo* proj = cur->result.Map2Geo();
  const double mpu = proj && proj->valid ? proj->proj.UnitsToMeters(1.0) : -1e10;
  if (!elastic_tail_accepts(cur->result, *first, yardFirst, proj ? &mpu : nullptr)) {
    return false;
  }

  ok = true;
  cur->result.finishKind = first->finishKind;
  jRcSegmentCont route;
  for (jRouMakerCut& c : out) {
    if (!c.result.edges.empty()) route.push_back(std::move(c.result));
  }
  route.insert(route.end(), rest, previous.end());
  m_route.swap(route);
  number_segment_parts();
  lastFirst.start = cut.start;
  return true;
}

