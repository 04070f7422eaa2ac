// The polyline of a route over whole and partial edges, and edge end points.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "foundation/diagnostics/trace.h"
#include "routing/chart/ctx_chart.h"
#include "routing/snapping/edge_math.h"
#include "routing/snapping/point_on_edge.h"

namespace {

using namespace vx_edge_math;

// One edge in the direction it is run, copied (the chart's buffer may be
// reused by the next edge).
struct RunEdge {
  // Both vectors have the same length, point i at height i; both are empty when the chart gave no
  // points.
  vx_vector<jXY> points;
  vx_vector<short> heights;
};

RunEdge Fetch(jCtxChartBase& chart, int signedEdge) {
  RunEdge r;
  const unsigned edge = EdgeOf(signedEdge);
  unsigned count = 0;
  short* heights = nullptr;
  const jXY* pts = chart.getEdgeXY(edge, count, nullptr, nullptr, &heights);
  if (!pts) return r;
  r.points.assign(pts, pts + count);
  if (heights) {
    r.heights.assign(heights, heights + count);
  } else {
    r.heights.assign(count, 0);
  }
  chart.freeEdgeXY(edge, pts);
  if (signedEdge < 0) {
    std::reverse(r.points.begin(), r.points.end());
    std::reverse(r.heights.begin(), r.heights.end());
  }
  return r;
}

// A position given in the stored direction, turned into the run direction
// of an edge of m >= 2 points.
void Normalise(unsigned m, bool reversed, unsigned& seg, double& frac) {
  // A segment past the end means the edge's last point: with m = 4 the segments are 0 to 2, so seg
  // 5 becomes seg 2 at fraction 1.
  if (seg >= m - 1) {
    seg = m - 2;
    frac = 1;
  } else {
    frac = frac < 0 ? 0 : frac > 1 ? 1 : frac;
  }
  if (reversed) {
    // The segment is counted from the other end and the fraction mirrored: with m = 4, seg 0 at
    // 0.25 becomes seg 2 at 0.75.
    seg = m - 2 - seg;
    frac = 1 - frac;
  }
}

void AppendAt(const RunEdge& e, unsigned seg, double f, vx_vector<jXY>& pts, vx_vector<short>& hts) {
  if (f < 0 || f > 1) trace("IBe");
  const jXY& a = e.points[seg];
  const jXY& b = e.points[seg + 1];
  // Worked out in double, so the difference of two distant coordinates cannot overflow; from 10 to
  // 20 at 0.25 gives 12.5, rounded to 13.
  auto along = [f](double from, double to) { return RoundHalfAway(from + (to - from) * f); };
  pts.push_back(jXY{vxlong(ClampTraced(along(a.x, b.x), INT32_MIN, INT32_MAX)),
                    vxlong(ClampTraced(along(a.y, b.y), INT32_MIN, INT32_MAX))});
  hts.push_back(short(ClampTraced(along(e.heights[seg], e.heights[seg + 1]), -32768, 32767)));
}

void AppendPoints(const RunEdge& e, unsigned from, unsigned to, vx_vector<jXY>& pts, vx_vector<short>& hts) {
  // `to` is included, and the size check lets a caller pass the point count itself. Nothing is
  // added when from > to, as when both ends lie on one segment.
  for (unsigned i = from; i <= to && i < e.points.size(); ++i) {
    pts.push_back(e.points[i]);
    hts.push_back(e.heights[i]);
  }
}

// A map point through the chart, in degrees.
cGeoPoint ToDegrees(jCtxChartBase& chart, const jXY& p) {
  jFL g{DBL_MAX, DBL_MAX};
  if (!chart.map2geo(p.x, p.y, &g)) return cGeoPoint(DBL_MAX, DBL_MAX);
  return cGeoPoint(g.lat * kDegreesPerRadian, g.lon * kDegreesPerRadian);
}

}  // namespace

// Both positions are given in the stored direction of their edge, while the result runs in route
// order. Neighbouring edges each add their own end points, so a joint appears twice and
// pointIndex[k] is where edge k's own points begin.
vx_vector<jXY> GetRoutePnts(jCtxChartBase& chart, unsigned n, const int* edges, unsigned firstSeg, double firstFrac,
                            unsigned lastSeg, double lastFrac, vx_vector<short>* heights, unsigned* pointIndex) {
  vx_vector<jXY> pts;
  vx_vector<short> hts;
  pts.reserve(size_t(n) * 4);
  hts.reserve(size_t(n) * 4);
  for (unsigned k = 0; k < n; ++k) {
    if (pointIndex) pointIndex[k] = unsigned(pts.size());
    const RunEdge e = Fetch(chart, edges[k]);
    const bool first = k == 0, last = k + 1 == n;
    if (!first && !last) {
      AppendPoints(e, 0, unsigned(e.points.size()), pts, hts);
      continue;
    }
    // An end edge without a segment has no position on it.
    const unsigned m = unsigned(e.points.size());
    // An empty result leaves `heights` as it was, though pointIndex may already be partly filled.
    if (m < 2) return vx_vector<jXY>();
    const bool reversed = edges[k] < 0;
    unsigned s0 = firstSeg, s1 = lastSeg;
    double f0 = firstFrac, f1 = lastFrac;
    if (first) Normalise(m, reversed, s0, f0);
    if (last) Normalise(m, reversed, s1, f1);
    // On a route of one edge the finish must not lie before the start in run direction; equal
    // positions pass and give two equal points.
    if (first && last && (s1 < s0 || (s1 == s0 && f1 < f0))) return vx_vector<jXY>();
    if (first) AppendAt(e, s0, f0, pts, hts);
    // Only stored points between the two ends: with s0 = 1 and s1 = 3 on a single edge, points 2
    // and 3.
    AppendPoints(e, first ? s0 + 1 : 0, last ? s1 : m - 1, pts, hts);
    if (last) AppendAt(e, s1, f1, pts, hts);
  }
  if (heights) heights->swap(hts);
  return pts;
}

int GetEdgeInfo(jCtxChartBase& chart, unsigned edge, cGeoPoint* first, cGeoPoint* last, unsigned* pointCount,
                vx_unit::c_dist* length) {
  jCcPnts e(chart, edge);
  if (e.count() == 0) return 0;
  if (first) *first = ToDegrees(chart, e[0]);
  if (last) *last = ToDegrees(chart, e[e.count() - 1]);
  if (pointCount) *pointCount = e.count();
  if (length) {
    *length = vx_unit::c_dist(PolylineLength(e.points(), e.count()) * chart.MetersInMapUnit());
  }
  return 1;
}

cGeoPoint GetEdgeStartPoint(jCtxChartBase& chart, int signedEdge) {
  jCcPnts e(chart, EdgeOf(signedEdge));
  if (e.count() == 0) return cGeoPoint(DBL_MAX, DBL_MAX);
  // A negative edge is run backwards, so it starts at its last stored point.
  return ToDegrees(chart, signedEdge >= 0 ? e[0] : e[e.count() - 1]);
}
