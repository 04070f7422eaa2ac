// Placing a point on the best road edge around it.
#include "routing/snapping/nearest_edge.h"

#include <cfloat>
#include <cmath>

#include "foundation/diagnostics/trace.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/rou_graph_info.h"
#include "routing/route/route_map_catalog.h"
#include "routing/snapping/edge_math.h"

namespace {

using namespace vx_edge_math;

constexpr double kKeepShare = 0.6;
constexpr double kGrowth = 3;
// Just below kGrowth, so a pass clamped to the maximum always ends Gather's loop, and a maximum
// barely beyond the last radius gets no pass of its own.
constexpr double kLastPassShare = 2.9;

struct Query {
  jCtxChartBase& chart;
  CRouGraphInfo& graph;
  const cDblPoint& p;
  bool checkOpen, anyWayType;
  const jRouMapInfo* mapInfo;
  bool trace;
};

// The map's frame in map units, minimum and maximum per axis (y grows
// southwards, so the border's corners are not those).
bool MapFrame(jCtxChartBase& chart, cDblPoint& lo, cDblPoint& hi) {
  double lat1, lon1, lat2, lon2;
  cDblPoint a, b;
  if (!chart.getGeoBorder(lat1, lon1, lat2, lon2) || !chart.geo2map(lat1, lon1, &a) || !chart.geo2map(lat2, lon2, &b))
    return false;
  lo = cDblPoint{std::min(a.x, b.x), std::min(a.y, b.y)};
  hi = cDblPoint{std::max(a.x, b.x), std::max(a.y, b.y)};
  return true;
}

// Leaves a margin of half the map's size on each side: a map from 0 to 1000 takes points from -500
// to 1500.
bool FarOutside(const cDblPoint& p, const cDblPoint& lo, const cDblPoint& hi) {
  const double w = hi.x - lo.x, h = hi.y - lo.y;
  return p.x < lo.x - w / 2 || p.x > hi.x + w / 2 || p.y < lo.y - h / 2 || p.y > hi.y + h / 2;
}

bool InsideMap(jCtxChartBase& chart, const jRouMapInfo& map, const jXY& p) {
  jFL g;
  // map2geo gives radians, while the border test takes degrees.
  return chart.map2geo(p.x, p.y, &g) &&
         map.IsGeoPointInside(cGeoPoint(g.lat * kDegreesPerRadian, g.lon * kDegreesPerRadian));
}

bool Usable(const Query& q, uint32_t edge) {
  const int e = int(edge);
  // One open direction is enough here; ScoreEdge tells the two apart.
  if (!q.graph.IsEdgeOpen(e, true) && !q.graph.IsEdgeOpen(-e, true)) return false;
  if (!q.anyWayType) {
    CRouEdgeInfo info;
    if (!q.graph.GetEdgeInfo(edge, info) || info.wayType == 6 || info.wayType == 7 || info.wayType == 14) return false;
  }
  if (!q.mapInfo) return true;
  jCcPnts pts(q.chart, edge);
  // Only the two end points are tested, so an edge may leave the map in between.
  return pts.count() >= 2 && InsideMap(q.chart, *q.mapInfo, pts[0]) && InsideMap(q.chart, *q.mapInfo, pts[pts.count() - 1]);
}

// Drops (zeroes) the entries that do not count; the number that do.
unsigned Filter(const Query& q, jRouChartEdgeCacheBase& cache) {
  unsigned usable = 0;
  for (unsigned i = 0; i < cache.count(); ++i) {
    uint32_t& e = cache.edges()[i];
    // find_edges may keep the present list, so entries zeroed by an earlier pass turn up again.
    if (e == 0) continue;
    if (q.checkOpen && !Usable(q, e)) {
      e = 0;
      continue;
    }
    ++usable;
  }
  return usable;
}

// Grows the radius by three until more than two edges count or the maximum
// is reached; the radius the scoring weighs headings with.
double Gather(const Query& q, jRouChartEdgeCacheBase& cache, const cDblPoint& mapMin, double radius, double maxRadius,
              bool& headingUsable) {
  headingUsable = true;
  for (unsigned pass = 0;; ++pass) {
    radius = std::min(radius, maxRadius);
    // A square reaching over the map's corner is the last one.
    if (mapMin.x > q.p.x - radius && mapMin.x < q.p.x + radius && mapMin.y > q.p.y - radius &&
        mapMin.y < q.p.y + radius)
      maxRadius = radius;
    // A failed gathering leaves the cache empty, so Filter counts nothing and the radius grows.
    cache.find_edges(q.p.x, q.p.y, radius, q.trace);
    const unsigned usable = Filter(q, cache);
    // From the third pass on, finding nothing switches the heading off for good: starting at 100,
    // that is when 900 is still empty.
    if (usable == 0 && pass >= 2) {
      headingUsable = false;
    } else if (usable > 2) {
      return radius;
    }
    radius *= kGrowth;
    // The radius returned here is already tripled. From 100 with a maximum of 1000 the passes use
    // 100, 300, 900 and 1000, and 3000 comes back.
    if (maxRadius <= radius / kLastPassShare) return radius;
  }
}

// Here c is the cosine between course and edge. With d = 10 and radius 100, c = 1 gives 10, c = 0
// about 50 and c = -1 gives 8040; the 1.01 keeps the divisor above zero.
double Score(bool open, double d, double c, double radius) {
  return open ? (d + radius * 0.3 * (1 - c) * 0.5) / ((c + 1.01) / 2.01) : DBL_MAX;
}

// NaN fails the comparisons and so counts as no angle.
bool ValidAngle(double a) { return a >= -1080 && a <= 1080 && a != DBL_MAX; }

struct Best {
  double score = DBL_MAX;
  uint32_t edge = 0;
  bool forward = false, backward = false;
  CPointOnEdgeInfoEx info;
};

void ScoreEdge(const Query& q, uint32_t id, double course, bool heading, double radius, unsigned preferred,
               double factor, Best& best) {
  // The extended fields come from the graph once the best edge is known.
  CPointOnEdgeInfoEx info;
  if (!VxPointOnEdge(q.p, q.chart, id, &best.score, info)) return;
  double d = info.dist;
  // With factor 2, a preferred edge at distance 10 scores 5 and another at 8 scores 10, so the
  // preferred one wins.
  if (preferred && id == preferred) {
    d /= factor;
  } else if (preferred) {
    d += factor;
  }
  // Score never gives less than a distance d, so an edge that fails here could not win with its
  // heading weighed either.
  if (d >= best.score) return;
  bool fo = true, bo = true;
  if (q.checkOpen) {
    fo = q.graph.IsEdgeOpen(int(id), true);
    bo = q.graph.IsEdgeOpen(-int(id), true);
  }
  if (heading && ValidAngle(info.direction)) {
    const double c = std::cos(vx_unit::correct_deg(course - info.direction, 180) / kDegreesPerRadian);
    // Driving the edge backward turns the angle by 180 degrees, which negates the cosine. Forward
    // is compared first and so wins a tie; just one direction is reported.
    const double sf = Score(fo, d, c, radius), sb = Score(bo, d, -c, radius);
    if (sf < best.score) best = Best{sf, id, true, false, info};
    if (sb < best.score) best = Best{sb, id, false, true, info};
    return;
  }
  if (!fo && !bo) return;
  // Without a heading nothing separates the directions, so every open one is reported.
  best = Best{d, id, fo, bo, info};
}

}  // namespace

int GetNearestEdgeEx(jCtxChartBase& chart, CRouGraphInfo& graph, const cDblPoint& point, vx_unit::c_angle course,
                     double radius, double maxRadius, unsigned preferredEdge, double preferenceFactor,
                     bool checkOpen, bool anyWayType, jRouChartEdgeCacheBase& cache, const jRouMapInfo* mapInfo,
                     unsigned& edge, bool& forward, bool& backward, CPointOnEdgeInfoEx& info, bool traceOn) {
  const Query q{chart, graph, point, checkOpen, anyWayType, mapInfo, traceOn};
  // A map border needs its own filtering, so with mapInfo the shortcut is not taken.
  const bool same = !mapInfo && cache.is_same(point.x, point.y, radius, kKeepShare);
  if (traceOn) {
    trace("GNEE: (%.1f,%.1f)", point.x, point.y);
    trace(same ? "GNEE: same pos" : "GNEE: new pos");
  }
  cDblPoint mapMin, mapMax;
  if (!MapFrame(chart, mapMin, mapMax)) return 0;
  double weighRadius = radius;
  bool heading = cache.headingUsable();
  if (!same) {
    if (FarOutside(point, mapMin, mapMax)) return 0;
    heading = true;
    if (maxRadius > radius / kLastPassShare) weighRadius = Gather(q, cache, mapMin, radius, maxRadius, heading);
    // Kept with the cache, so a later call that reuses the list also reuses this verdict.
    cache.setHeadingUsable(heading);
  }
  heading = heading && ValidAngle(course.value);
  double factor = preferenceFactor;
  if (preferredEdge && !(factor >= 1 && factor <= 1000)) {
    trace("MBe");
    factor = factor > 1000 ? 1000 : 1;
  }
  if (traceOn) trace("GNEE: %d", int(cache.count()));
  Best best;
  unsigned scored = 0;
  // Runs from the end of the list; as a tie does not replace the best, the later entry wins it.
  for (unsigned i = cache.count(); i-- > 0;) {
    const uint32_t id = cache.edges()[i];
    if (id == 0) continue;
    if (traceOn && scored < 8) trace("edge %d", int(id));
    if (traceOn && scored == 8) trace("edge ...");
    ++scored;
    ScoreEdge(q, id, course.value, heading, weighRadius, preferredEdge, factor, best);
  }
  if (best.edge == 0) return 0;
  jCcPnts pts(chart, best.edge);
  if (pts.count() < 2) return 0;
  // The count check above keeps this subtraction from wrapping; with 5 points the last segment is
  // 3.
  const unsigned seg = std::min(best.info.segIndex, pts.count() - 2);
  const double frac = best.info.fraction < 0 ? 0 : best.info.fraction > 1 ? 1 : best.info.fraction;
  const double length = graph.GetEdgeLength(best.edge);
  // Whole segments before the hit plus the share of its own: lengths 30 and 40, hit halfway along
  // the second, give 30 + 20 = 50.
  double along = PolylineLength(pts.points(), seg + 1) + frac * SegmentLength(pts[seg], pts[seg + 1]);
  // The sum comes from the chart's points and the length from the graph, so the two can differ
  // slightly.
  along = along < 0 ? 0 : along > length ? length : along;
  // Tests the plain distance, not the weighted score. The outputs are written only after this last
  // check, so a return of 0 leaves them untouched.
  if (best.info.dist > maxRadius) return 0;
  edge = best.edge;
  forward = best.forward;
  backward = best.backward;
  info = best.info;
  info.edgeLength = length;
  info.along = along;
  return 1;
}

int GetNearestEdge(jCtxChartBase& chart, CRouGraphInfo& graph, const cDblPoint& point, vx_unit::c_angle course,
                   double radius, bool checkOpen, jRouChartEdgeCacheBase& cache, unsigned& edge, bool& forward,
                   bool& backward, CPointOnEdgeInfoEx& info) {
  // With no maximum radius, the growth ends once more than two edges count or the square reaches
  // over the map's minimum corner.
  return GetNearestEdgeEx(chart, graph, point, course, radius, DBL_MAX, 0, 1.0, checkOpen, true, cache, nullptr, edge,
                          forward, backward, info, false);
}
