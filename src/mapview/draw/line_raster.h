// The small rasteriser of wide map lines: bands of triangles with bevelled
// joints (filled, outlined, or on the tilted plane), sideways-shifted
// polylines, dashed lines and strike bands. Map view; the parsed-line drawer
// and the route layer's arrows use it. Everything it writes is cut to the
// viewport's output rectangle.
#pragma once

#include "foundation/geometry/geo_types.h"

struct VIEWPORT;
struct VX_VIEW_OBJ_SET;

// The polyline shifted sideways by d (positive to the right of the direction
// of travel on a screen whose y grows downwards) into out, which has room
// for 2 n points; returns the points written, 0 when every segment has zero
// length. Segment directions are whole degrees from the degree tables.
int VXshiftYline(int n, const DBL_POINT* in, double d, DBL_POINT* out);

// The band of the polyline with the given width in pixels, filled with
// plain spans in the colour (0x00BBGGRR); no caps at the ends.
void VXDrawTriLine(VIEWPORT* vp, int n, const jXY* points, int width, unsigned long colour);
// The same band's outline in 1-pixel lines: both long sides of each segment
// and the outer edge of each bevel.
void VXDrawTriBorder(VIEWPORT* vp, int n, const jXY* points, int width, unsigned long colour);
// The band of a polyline on the tilted plane, triangulated in hundredths of
// a pixel and projected corner by corner; filled, or outlined when asked.
void VXDrawTriLinePersp(VX_VIEW_OBJ_SET& set, int n, const DBL_POINT* points, double width,
                        unsigned long colour, bool outline);

// A dashed line in the viewport's fill colour: dash lengths used cyclically
// from the first point, drawn pieces first. Flat view: anti-aliased wide
// lines of the width; tilted view: the pieces on the plane, each widened by
// the width to both sides and filled as a projected quadrilateral.
void VXDrawDashLine(VX_VIEW_OBJ_SET* set, int n, const DBL_POINT* points, int dashCount, double* dashes,
                    double width);

// One strike band on the tilted plane from (x0, y0) to (x1, y1) with the
// half width h and chamfered ends, in the viewport's fill colour; depth is
// 0 at the first call (a band too large for the screen is halved, at most
// four times).
void VXDrawStrike2Persp(VX_VIEW_OBJ_SET& set, double x0, double y0, double x1, double y1, double h, int depth);
