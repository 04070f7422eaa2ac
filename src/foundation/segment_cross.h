// Exact segment-against-segment classification with its contact codes,
// crossings with axis-parallel lines and clipping of convex polygons by a
// half-plane and by a rectangle. Foundation layer.
#pragma once

#include "foundation/geo_types.h"

// A line through (x, y) with direction (dx, dy).
struct _TLine {
  vxlong x;
  vxlong y;
  vxlong dx;
  vxlong dy;
};

// Classifies segment P1->P2 against segment P3->P4 and returns its contact
// code: 0 no contact, 1-2 proper crossing, 3-6 crossing at an end of the
// second segment, 7-14 one end touching, 15-32 collinear overlaps (see the
// code table in the tests). The contact point goes to (ox, oy) and, for the
// crossings that compute one, to (rx, ry); every output may be null.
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
