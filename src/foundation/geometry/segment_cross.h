// Exact segment-against-segment classification with its contact codes,
// crossings with axis-parallel lines and clipping of convex polygons by a
// half-plane and by a rectangle. Foundation layer.
#pragma once

#include "foundation/geometry/geo_types.h"

// A line through (x, y) with direction (dx, dy).
struct _TLine {
  vxlong x;
  vxlong y;
  vxlong dx;
  vxlong dy;
};

// Classifies segment P1->P2 against segment P3->P4 and returns its contact
// code: 0 no contact; 1-2 proper crossing (1 when P1 lies on side 1, where
// cross(P1 - P3, P4 - P3) < 0); 3-4 crossing at P3, 5-6 at P4; 7-10 an end
// of segment 1 touching the inside of segment 2; 11-14 one shared end
// (P1 at P3, P2 at P3, P1 at P4, P2 at P4); 15-23 collinear overlaps along
// segment 2's direction and 24-32 against it (19 and 28 equal segments).
// The contact point goes to (ox, oy) and, for the crossings that compute
// one, to (rx, ry); every output may be null.
int CrossSegments(vxlong x1, vxlong y1, vxlong x2, vxlong y2, vxlong x3, vxlong y3, vxlong x4,
                  vxlong y4, vxlong* ox, vxlong* oy, double* rx, double* ry);

// CrossSegments on coordinates truncated towards zero; only the real
// outputs are passed back.
int CrossSegmentsDbl(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4, double* rx, double* ry);

// Crossing of a->b with the line at height y, accepted (1) when its x lies
// in [x0, x1]; out is written even when 0 is returned.
int IntersectHor(const tagPOINT& a, const tagPOINT& b, vxlong y, vxlong x0, vxlong x1,
                 tagPOINT* out);
// The same with the vertical line at x, accepted when its y lies in [y0, y1].
int IntersectVer(const tagPOINT& a, const tagPOINT& b, vxlong x, vxlong y0, vxlong y1,
                 tagPOINT* out);

// Keeps the part of a convex polygon on the left of the line (side >= 0 of
// the normal (dy, -dx)); out needs room for 2*n points.
void ConvexPolygonCrossLine(const tagPOINT* poly, unsigned n, const _TLine& line, tagPOINT* out,
                            unsigned& outCount);

// Clips a convex polygon to rect (top <= bottom); true when more than two
// vertices remain. out needs room for max(2*n, n + 4) points: a triangle cut
// by a rectangle may keep seven.
bool ConvexPolygonCrossRect(const tagPOINT* poly, unsigned n, const tagRECT& rect, tagPOINT* out,
                            unsigned& outCount);
