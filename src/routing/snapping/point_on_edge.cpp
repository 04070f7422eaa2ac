// Points on edges, route polylines and edge end points.
#include "routing/snapping/point_on_edge.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/map_geometry.h"
#include "routing/chart/ctx_chart.h"
#include "routing/snapping/edge_math.h"

namespace {

using namespace vx_edge_math;

// Below this in both axes a segment is too short to tell a direction.
constexpr double kShortDelta = 10;

double Dist2(const cDblPoint& p, const jXY& q) {
  const double dx = p.x - q.x, dy = p.y - q.y;
  return dx * dx + dy * dy;
}

double Clamp01(double f) { return f < 0 ? 0 : f > 1 ? 1 : f; }

// The squared distance from p to a frame: no point inside is nearer.
double FrameDist2(const cDblPoint& p, const jXY& lo, const jXY& hi) {
  const double dx = std::max({lo.x - p.x, 0.0, p.x - hi.x}), dy = std::max({lo.y - p.y, 0.0, p.y - hi.y});
  return dx * dx + dy * dy;
}

// An edge's points and heights as the chart holds them, handed back at the end.
class EdgePoints {
 public:
  EdgePoints(jCtxChartBase& chart, unsigned edge) : m_chart(chart), m_edge(edge) {
    m_points = chart.getEdgeXY(edge, m_count, &m_lo, &m_hi, &m_heights);
    if (!m_points) m_count = 0;
  }
  ~EdgePoints() {
    if (m_points) m_chart.freeEdgeXY(m_edge, m_points);
  }
  EdgePoints(const EdgePoints&) = delete;
  EdgePoints& operator=(const EdgePoints&) = delete;

  unsigned count() const { return m_count; }
  const jXY* points() const { return m_points; }
  const short* heights() const { return m_points ? m_heights : nullptr; }
  // The squared distance from p to the edge's frame: no point of the edge is nearer.
  double FrameDist2(const cDblPoint& p) const { return ::FrameDist2(p, m_lo, m_hi); }

 private:
  jCtxChartBase& m_chart;
  unsigned m_edge;
  unsigned m_count = 0;
  const jXY* m_points = nullptr;
  short* m_heights = nullptr;
  jXY m_lo{0, 0}, m_hi{0, 0};
};

// Widens the segment around s while both deltas stay below the short delta;
// false when every point coincides.
bool Direction(const jXY* pts, unsigned count, unsigned index, const cDblPoint& p, double& direction,
               bool& right) {
  unsigned s = std::min(index, count - 2), j = s + 1;
  double dx = double(pts[j].x) - pts[s].x, dy = double(pts[j].y) - pts[s].y;
  while (std::fabs(dx) < kShortDelta && std::fabs(dy) < kShortDelta) {
    const bool back = s > 0, on = j < count - 1;
    if (!back && !on) break;
    if (back) --s;
    if (on) ++j;
    dx = double(pts[j].x) - pts[s].x;
    dy = double(pts[j].y) - pts[s].y;
  }
  if (dx == 0 && dy == 0) return false;
  direction = jGeo::fatan2(dx, -dy) * kDegreesPerRadian;
  right = (p.y - pts[s].y) * dx - (p.x - pts[s].x) * dy > 0;
  return true;
}

template <class Info>
int PointOnEdge(const cDblPoint& p, jCtxChartBase& chart, unsigned edge, const double* maxDist, Info& out) {
  // Most candidates of a nearest edge search lie wholly beyond the limit:
  // their frames alone refuse them, as the points' frame would below.
  jXY lo, hi;
  if (maxDist && chart.getEdgeFrame(edge, lo, hi) && FrameDist2(p, lo, hi) >= *maxDist * *maxDist) return 0;
  EdgePoints e(chart, edge);
  const unsigned count = e.count();
  if (count < 2) return 0;
  const jXY* pts = e.points();
  double best = maxDist ? *maxDist * *maxDist : DBL_MAX;
  // Most candidates of a nearest edge search lie wholly beyond the limit.
  if (maxDist && e.FrameDist2(p) >= best) return 0;
  unsigned index = 0;
  double frac = 0;
  cDblPoint nearest;
  if (!vx_geom::calc_distdist_to_polycut(p, vx_geom::c_polycut<jXY>(pts, count), &best, &index, &frac, &nearest))
    return 0;
  Info info;
  if (!Direction(pts, count, index, p, info.direction, info.rightSide)) {
    info.direction = -1e10;
    info.rightSide = false;
  }
  if (index >= count - 1) {
    trace("VIn");
    index = count - 2;
  }
  info.dist = std::sqrt(best);
  info.segments = count - 1;
  info.segIndex = index;
  info.fraction = frac;
  info.point = nearest;
  if (const short* h = e.heights()) {
    const double v = h[index] + (double(h[index + 1]) - h[index]) * Clamp01(frac);
    info.height = int16_t(ClampTraced(RoundHalfAway(v), -32768, 32767));
  }
  if constexpr (std::is_same<Info, CPointOnEdgeInfoEx>::value) {
    info.edgeLength = PolylineLength(pts, count);
    info.along = PolylineLength(pts, index + 1) + frac * SegmentLength(pts[index], pts[index + 1]);
  }
  out = info;
  return 1;
}

}  // namespace

namespace vx_geom {

int calc_pnt_to_cut_distdist(const cDblPoint& p, const c_cut_distdist<jXY>& seg, bool isFirst, bool isLast,
                             double* dist2, double* frac, cDblPoint* nearest) {
  const jXY& a = *seg.a;
  const jXY& b = *seg.b;
  const double bx = double(b.x) - a.x, by = double(b.y) - a.y;
  const double t = (p.x - a.x) * bx + (p.y - a.y) * by;
  const double l2 = seg.dist2;
  if (t < 0 && !isFirst) return -1;
  if (t > l2 && !isLast) return t < 0 ? -1 : 1;
  cDblPoint n;
  double f;
  int side = 0;
  if (t <= 0) {
    n = cDblPoint{double(a.x), double(a.y)};
    f = l2 != 0 ? t / l2 : 0;
    side = t < 0 ? -1 : 0;
  } else if (t >= l2) {
    n = cDblPoint{double(b.x), double(b.y)};
    f = l2 != 0 ? t / l2 : 1;
    side = t > l2 ? 1 : 0;
  } else {
    f = t / l2;
    n = cDblPoint{a.x + f * bx, a.y + f * by};
  }
  if (dist2) *dist2 = (p.x - n.x) * (p.x - n.x) + (p.y - n.y) * (p.y - n.y);
  if (frac) *frac = f;
  if (nearest) *nearest = n;
  return side;
}

bool calc_distdist_to_polycut(const cDblPoint& p, const c_polycut<jXY>& line, double* best2, unsigned* segIdx,
                              double* frac, cDblPoint* nearest) {
  double best = best2 ? *best2 : DBL_MAX;
  const unsigned count = line.count();
  if (count < 2) return false;
  bool found = false;
  unsigned bestIdx = 0;
  double bestFrac = 0;
  cDblPoint bestPoint;
  for (unsigned i = 1; i < count; ++i) {
    const jXY& far = line.point(i);
    const c_cut_distdist<jXY> seg(line.point(i - 1), far);
    const bool first = i == 1, last = i == count - 1;
    if (!last) {
      const double v2 = Dist2(p, far);
      if (v2 < best) {
        best = v2;
        bestIdx = i;
        bestFrac = 0;
        bestPoint = cDblPoint{double(far.x), double(far.y)};
        found = true;
      }
      // Pythagoras: no foot on this segment can be nearer, and its start
      // vertex was tried with the segment before.
      if (!first && best + seg.dist2 < v2) continue;
    }
    double d2 = DBL_MAX, f = 0;
    cDblPoint n;
    calc_pnt_to_cut_distdist(p, seg, first, last, &d2, &f, &n);
    if (d2 < best) {
      best = d2;
      bestIdx = i - 1;
      bestFrac = f;
      bestPoint = n;
      found = true;
    }
  }
  if (!found) return false;
  if (best2) *best2 = best;
  if (segIdx) *segIdx = bestIdx;
  if (frac) *frac = bestFrac;
  if (nearest) *nearest = bestPoint;
  return true;
}

}  // namespace vx_geom

int VxPointOnEdge(const cDblPoint& p, jCtxChartBase& chart, unsigned edge, const double* maxDist,
                  CPointOnEdgeInfo& out) {
  return PointOnEdge(p, chart, edge, maxDist, out);
}

int VxPointOnEdgeEx(const cDblPoint& p, jCtxChartBase& chart, unsigned edge, const double* maxDist,
                    CPointOnEdgeInfoEx& out) {
  return PointOnEdge(p, chart, edge, maxDist, out);
}
