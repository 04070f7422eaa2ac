// Making the attribute record of a road from the route graph: the compass
// direction of a segment, the direction points of a polyline end (the walk
// that stops at a bend past part of the measuring length), and the whole
// record of a route edge or a branch. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "guidance/route_info/route_edge_records.h"

class jRouterGraph;
struct jRouResData;

// The compass bearing (clockwise from north, map y growing south) of the
// travel from a to b, in (-180, 180].
vx_unit::c_angle RsSegmentDir(const jXY& a, const jXY& b);

// The point of a polyline end whose difference from the end gives its
// direction: `pts` in travel order from the end, measuring length in map units.
unsigned RsDirPointIndex(const jXY* pts, unsigned n, uint32_t measure);

// The start and end points, direction points, heights and directions of a
// polyline given in stored order, driven forward or (reverse) backward.
// Fewer than 2 points leave the record as it is.
void RsSetEdgeDirections(const jXY* pts, const short* heights, unsigned n, bool reverse, uint32_t measure,
                         CRsEdgeAttr& out);

// Everything of the road `edge` (signed) the graph knows: with `rec` (its
// search record) the route edge's object index and covered length.
void RsMakeEdgeAttr(jRouterGraph& graph, uint32_t measure, int edge, const jRouResData* rec, int nameIndex,
                    CRsEdgeAttr& out);
