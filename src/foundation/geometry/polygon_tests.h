// Point-in-polygon and point-in-sector tests on 32-bit integer points, by
// quadrant winding with exact 64-bit cross products. Foundation layer.
#pragma once

#include "foundation/geometry/geo_types.h"

// Quadrant of the offset (dx, dy) as the winding tests count it; -1 for (0, 0).
int GetQuadrant(vxlong dx, vxlong dy);

// Vertex source of CheckPointInPolygon: non-zero while it delivers a vertex.
typedef int (*PolygonVertexFn)(vxlong* x, vxlong* y, void* ctx);

// 0 outside (or no vertex), 1 on a vertex, 2 on an edge, otherwise twice the
// winding sum in quarter turns (+8 or -8 inside a simple ring).
int CheckPointInPolygon(vxlong x, vxlong y, PolygonVertexFn next, void* ctx);

// The same test over an array of n vertices.
int IsInsideContur(const tagPOINT* p, const tagPOINT* pts, unsigned n);

// Where P lies against the sector at apex O bounded by the rays O->A and
// O->B: 1 inside, -1 outside, -2 on the ray O->A, 2 on the ray O->B.
int CheckPointInSector(vxlong px, vxlong py, vxlong ax, vxlong ay, vxlong ox, vxlong oy,
                       vxlong bx, vxlong by);

// Dot product a.x*b.x + a.y*b.y, kept to 32 bits as its callers expect.
vxlong scalar(const tagPOINT& a, const tagPOINT& b);
