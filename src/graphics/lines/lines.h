// Lines of the 2-D library: the line width, one-pixel lines with and
// without anti-aliasing, wide lines built as polygons with butt, four-point
// and five-point caps and the join cache of a road drawn segment by
// segment, 12-gon circles and polylines over the polygon builder.
// Graphics layer.
#pragma once

#include <cstdint>

struct VIEWPORT;

void SetLineWidth(VIEWPORT* vp, int w);
void SetLineWidth(VIEWPORT* vp, double w);
double GetLineWidth(VIEWPORT* vp);
// Quarter pixels for a width argument: -1 the viewport's width, else the
// width in pixels (1..200); -1 back for anything else.
int internal_getWidth(VIEWPORT* vp, int w);
int internal_getWidth(VIEWPORT* vp, double w);

unsigned i_sqrt(unsigned n);
// The same over 64 bits, for lengths of segments the viewport's
// coordinates allow.
uint32_t i_sqrt64(uint64_t n);

void NotAALine(VIEWPORT* vp, double x1, double y1, double x2, double y2, unsigned long colour);
void NotAALine(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour);
void AALine(VIEWPORT* vp, double x1, double y1, double x2, double y2, unsigned long colour);
void AALine(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour);
void Line(VIEWPORT* vp, double x1, double y1, double x2, double y2, unsigned long colour);
void Line(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour);
// Pixels (both ends drawn) and 1/16 pixels.
void internal_notAALine(VIEWPORT* vp, int x1, int y1, int x2, int y2, uint16_t colour);
void internal_aaLine(VIEWPORT* vp, int x1, int y1, int x2, int y2, uint16_t colour);

// Circles: centre and radius in pixels.
void Circle3(VIEWPORT* vp, double x, double y, double r, unsigned long colour);
void Circle3(VIEWPORT* vp, int x, int y, int r, unsigned long colour);
void NotAACircle3(VIEWPORT* vp, double x, double y, double r, unsigned long colour);
void NotAACircle3(VIEWPORT* vp, int x, int y, int r, unsigned long colour);
void AACircle3(VIEWPORT* vp, int x, int y, int r, unsigned long colour);
void AACircle3(VIEWPORT* vp, int x, int y, int r, unsigned long colour, unsigned char t);
// The closed 12-gon of a circle in quarter pixels, written from index 0.
void internal_circle3(VIEWPORT* vp, int x, int y, int r);

// Wide lines in the viewport's width and fill colour, anti-aliased.
void AAWideLine4(VIEWPORT* vp, int x1, int y1, int x2, int y2);
void AAWideLine4(VIEWPORT* vp, double x1, double y1, double x2, double y2);
void AAWideLineBeg2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3);
void AAWideLineBeg2(VIEWPORT* vp, double x1, double y1, double x2, double y2, double x3, double y3);
void AAWideLineBeg4(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3);
void AAWideLineBeg4(VIEWPORT* vp, double x1, double y1, double x2, double y2, double x3, double y3);
void AAWideLineBeg5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3);
void AAWideLineBeg5(VIEWPORT* vp, double x1, double y1, double x2, double y2, double x3, double y3);
void AAWideLineEnd4(VIEWPORT* vp, int x1, int y1, int x2, int y2);
void AAWideLineEnd4(VIEWPORT* vp, double x1, double y1, double x2, double y2);
void AAWideLineEnd5(VIEWPORT* vp, int x1, int y1, int x2, int y2);
void AAWideLineEnd5(VIEWPORT* vp, double x1, double y1, double x2, double y2);

// Wide lines with a width argument (see internal_getWidth) and a colour.
void WideLine5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour);
void WideLine5(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour);
void AAWideLine5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour);
void AAWideLine5(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour);
void NotAAWideLine5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour);
void NotAAWideLine5(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour);
void WideLine2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour);
void WideLine2(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour);
void AAWideLine2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour);
void AAWideLine2(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour);
void NotAAWideLine2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int width, unsigned long colour);
void NotAAWideLine2(VIEWPORT* vp, double x1, double y1, double x2, double y2, double width, unsigned long colour);

// The polygons of the wide lines, in quarter pixels (w in quarter pixels);
// each writes the builder from index 0 and returns 0 for a zero-length
// segment (nothing built).
int internal_wideLine2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w);
int internal_wideLine4(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w);
int internal_wideLine5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w);
int internal_wideLineEnd4(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w);
int internal_wideLineEnd5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int w);
int internal_wideLineBeg2(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3, int w);
int internal_wideLineBeg4(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3, int w);
int internal_wideLineBeg5(VIEWPORT* vp, int x1, int y1, int x2, int y2, int x3, int y3, int w);

// Polylines over the builder's points; the points are left as they were.
void DrawPolyLine(VIEWPORT* vp, int width, unsigned long colour);
void DrawPolyLine(VIEWPORT* vp, double width, unsigned long colour);
void AADrawPolyLine(VIEWPORT* vp, int width, unsigned long colour);
void AADrawPolyLine(VIEWPORT* vp, double width, unsigned long colour);
void NotAADrawPolyLine(VIEWPORT* vp, int width, unsigned long colour);
void NotAADrawPolyLine(VIEWPORT* vp, double width, unsigned long colour);
