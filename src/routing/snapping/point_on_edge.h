// The geometry of route-index edges on one map, on the polylines a chart
// context hands out in map units: where a point meets an edge, the polyline
// of a route of whole and partial edges, an edge's end points and length
// (angles are brought into a turn by vx_unit::correct_deg). Routing.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/units.h"
#include "routing/snapping/point_on_edge_info.h"
#include "routing/snapping/polyline_cut.h"

class jCtxChartBase;

namespace vx_geom {

// One segment: its squared length and its two end points.
template <class Pt>
struct c_cut_distdist {
  c_cut_distdist(const Pt& from, const Pt& to)
      : dist2(double(to.x - from.x) * double(to.x - from.x) + double(to.y - from.y) * double(to.y - from.y)),
        a(&from), b(&to) {}
  double dist2;
  const Pt* a;
  const Pt* b;
};

// -1 when the foot of the perpendicular lies before the segment's start, 1
// past its end, 0 otherwise. Only the first segment reaches back beyond its
// start and only the last one on beyond its end (the fraction then leaves
// 0..1, the nearest point stays on the end point); elsewhere such a foot
// fills nothing.
int calc_pnt_to_cut_distdist(const cDblPoint& p, const c_cut_distdist<jXY>& seg, bool isFirst, bool isLast,
                             double* dist2, double* frac, cDblPoint* nearest);

// The nearest point of the polyline strictly nearer than *best2 (when
// given; the squared distance found goes back there). The earlier of two
// equally near candidates wins; a point on an inner vertex reports the
// later segment at fraction 0.
bool calc_distdist_to_polycut(const cDblPoint& p, const c_polycut<jXY>& line, double* best2, unsigned* segIdx,
                              double* frac, cDblPoint* nearest);

}  // namespace vx_geom

// 1 and out filled when the edge has a point nearer to p than *maxDist (any
// distance without it); 0 and out untouched otherwise.
int VxPointOnEdge(const cDblPoint& p, jCtxChartBase& chart, unsigned edge, const double* maxDist,
                  CPointOnEdgeInfo& out);
int VxPointOnEdgeEx(const cDblPoint& p, jCtxChartBase& chart, unsigned edge, const double* maxDist,
                    CPointOnEdgeInfoEx& out);

// The polyline of n signed edges from (firstSeg, firstFrac) on the first to
// (lastSeg, lastFrac) on the last, both in the edge's stored direction;
// junction points appear twice. Empty when a single edge ends before it
// starts or an end edge has fewer than two points (heights then untouched).
// pointIndex, when given, receives each edge's first point index (n entries).
vx_vector<jXY> GetRoutePnts(jCtxChartBase& chart, unsigned n, const int* edges, unsigned firstSeg, double firstFrac,
                            unsigned lastSeg, double lastFrac, vx_vector<short>* heights, unsigned* pointIndex);

// The end points in degrees, the point count and the length in metres;
// 0 for an edge without points. Every out pointer may be null.
int GetEdgeInfo(jCtxChartBase& chart, unsigned edge, cGeoPoint* first, cGeoPoint* last, unsigned* pointCount,
                vx_unit::c_dist* length);

// Where a signed edge starts in the direction it is run, in degrees;
// (DBL_MAX, DBL_MAX) for an edge without points.
cGeoPoint GetEdgeStartPoint(jCtxChartBase& chart, int signedEdge);
