// The route maker's legs before any search: the route points read from the
// set, the cuts they give on the maps, and whether a new route differs from
// the previous one ahead of the car.
#include <algorithm>
#include <cfloat>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_point.h"
#include "guidance/route_maker/route_maker.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/route/route_map_catalog.h"
#include "routing/snapping/edge_math.h"

namespace {
constexpr unsigned kNone = 0xFFFFFFFF;
// Start, finish and at most 30 via points.
constexpr unsigned kMaxRoutePoints = 32;
// Slower than this the car's course says nothing of its direction.
constexpr double kCourseSpeedKmh = 5.0;
constexpr double kNoCourse = -7200;

bool SamePoint(const jFL& a, const jFL& b) { return a.lat == b.lat && a.lon == b.lon; }
bool Empty(const jFL& p) { return p.lat == 0 && p.lon == 0; }

// The new first piece may have started further along the previous one.
bool IsTailOf(const vx_vector<int32_t>& tail, const vx_vector<int32_t>& whole) {
  // An empty tail matches only an empty whole. The size check also keeps the iterator below from
  // landing before the beginning: {7, 9} is a tail of {5, 7, 9}, not the reverse.
  if (tail.size() > whole.size() || (tail.empty() && !whole.empty())) return false;
  return std::equal(tail.begin(), tail.end(), whole.end() - tail.size());
}
}  // namespace

bool jRouMaker::routes_differ(const jRcSegmentCont& previous, const jRcSegmentCont& route,
                              unsigned previousCalcCount) {
  const size_t p = previous.size(), n = route.size();
  if (previousCalcCount > p) trace("MBe");
  // The minimum keeps the unsigned subtraction from wrapping. With 5 previous pieces of which 3
  // lie ahead, 2 are skipped and the new route must have exactly 3 to count as the same.
  const size_t skipped = p - std::min<size_t>(p, previousCalcCount);
  if (n + skipped != p) return true;
  // Two empty routes are equal, while an emptied one differs from a route wholly driven past.
  // Returning here also keeps the code below from dereferencing an end iterator.
  if (p == 0 || n == 0) return p != n;
  auto before = std::next(previous.begin(), long(skipped));
  auto now = route.begin();
  if (!IsTailOf(now->edges, before->edges)) return true;
  // Only the first piece may be shortened by driving; later ones must match edge for edge.
  for (++now, ++before; now != route.end(); ++now, ++before) {
    if (now->edges != before->edges) return true;
  }
  return false;
}

vx_vector<cGeoPoint> jRouMaker::route_points(IRouteSet& set, const CRouteCarPos* carPos) {
  vx_vector<cGeoPoint> out;
  const unsigned via = set.GetRoutePointsNum();
  if (via + 2 > kMaxRoutePoints) return out;
  if (!set.GetStart() && !set.GetFinish() && via == 0) return out;
  vx_vector<jFL> points;
  // A known car position takes the place of the set's start. It is turned into radians to match
  // the set's points, and all are converted to degrees together at the end.
  if (carPos && carPos->IsSet()) {
    points.push_back(jFL{carPos->point.lat * kRadiansPerDegree, carPos->point.lon * kRadiansPerDegree});
  } else if (const jFL* start = set.GetStart()) {
    points.push_back(*start);
  }
  // From the last via point back, each compared with the next one kept.
  jFL next = set.GetFinish() ? *set.GetFinish() : jFL{0, 0};
  // Going backwards keeps the indices still to visit valid after a deletion. Of a run of equal
  // points the last survives: A, B, B before finish F becomes A, B, and a via point equal to F
  // goes too.
  for (unsigned i = via; i-- > 0;) {
    const jFL* p = set.GetRoutePoint(i);
    if (!p || Empty(*p) || SamePoint(*p, next)) {
      set.DelRoutePointByIndex(i);
      continue;
    }
    // Moves on only for a kept point, so a deleted one is never what the earlier points are
    // compared with.
    next = *p;
  }
  for (unsigned i = 0; i < set.GetRoutePointsNum(); ++i) {
    const jFL* p = set.GetRoutePoint(i);
    if (p && p->lat != 0 && p->lon != 0) points.push_back(*p);
  }
  if (const jFL* finish = set.GetFinish()) points.push_back(*finish);
  for (const jFL& p : points) {
    const cGeoPoint g(p.lat * vx_edge_math::kDegreesPerRadian, p.lon * vx_edge_math::kDegreesPerRadian);
    // Neighbours that coincide are merged, such as a car standing exactly on the first via point,
    // so no leg has identical ends. A point returned to later, as in A, B, A, stays.
    if (out.empty() || out.back().lat != g.lat || out.back().lon != g.lon) out.push_back(g);
  }
  return out;
}

// Walks the points once, placing each on a map and joining it to the one before, so n points give
// n - 1 cuts. A single point gives no cut but still sets startMap.
vx_vector<jRouMakerCut> jRouMaker::make_cuts_by_points(jRouMapCatalog& catalog, unsigned ti, unsigned n,
                                                       const cGeoPoint* points, const CRouteCarPos* carPos,
                                                       unsigned& startMap, bool keepCourse, bool detailed,
                                                       uint32_t firstKind, uint32_t lastKind) {
  vx_vector<jRouMakerCut> cuts;
  startMap = kNone;
  if (n == 0) return cuts;
  unsigned firstMap = kNone;
  jRouMapInfo* firstInfo = nullptr;
  if (!detailed) {
    // Without detail the first point's map serves the points inside it, and ti takes the others.
    firstMap = unsigned(catalog.GetMapIndexByGeoPoint(points[0]));
    startMap = firstMap;
    firstInfo = catalog.GetMapInfo(firstMap);
  }
  const bool carKnown = carPos && carPos->IsSet();
  jRouMakerPoint before;
  for (unsigned k = 0; k < n; ++k) {
    jRouMakerPoint p;
    p.position = points[k];
    if (k == 0 && carKnown) {
      p.position = cGeoPoint(carPos->point.lat, carPos->point.lon);
      // Only the first point gets a course, and only from a known car that is moving fast enough
      // or whose course the caller wants kept.
      if ((carPos->speed > kCourseSpeedKmh || keepCourse) && carPos->course > kNoCourse) {
        p.course = vx_unit::c_angle(carPos->course);
      }
    }
    p.ownMapIndex = unsigned(catalog.GetMapIndexByGeoPoint(p.position));
    if (detailed) {
      p.mapIndex = p.ownMapIndex != kNone ? p.ownMapIndex : ti;
    } else {
      p.mapIndex = firstInfo && firstInfo->IsGeoPointInside(p.position) ? firstMap : ti;
    }
    if (k == 0) {
      // Overrides the guess made from points[0], since the car may stand elsewhere. In detailed
      // mode this is where startMap gets its map.
      startMap = p.mapIndex;
    } else {
      // Without detail a leg stays on the start map only when both its ends do; one end outside
      // moves the whole leg to ti.
      const unsigned cutMap = detailed ? unsigned(catalog.GetMapIndexByGeoPointPair(p.position, points[k - 1]))
                              : before.mapIndex == startMap && p.mapIndex == startMap ? startMap
                                                                                       : ti;
      jRouMakerCut cut(before, p, k - 1, cutMap);
      // Inner ends are via points. With n = 4 the three cuts start as firstKind, via, via and
      // finish as via, via, lastKind.
      cut.result.startKind = k - 1 != 0 ? uint32_t(ERouBoundType::kViaPoint) : firstKind;
      cut.result.finishKind = k - 1 != n - 2 ? uint32_t(ERouBoundType::kViaPoint) : lastKind;
      cut.result.SetMapInfo(&catalog, cutMap, 0);
      cuts.push_back(std::move(cut));
    }
    // The finish of this cut is the start of the next, with the same map and position.
    before = p;
  }
  return cuts;
}
