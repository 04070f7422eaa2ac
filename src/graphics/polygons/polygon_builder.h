// The viewport's polygon builder: contours of points in quarter pixels that
// the polygon fill, the text output and the wide lines fill; and the growth
// of the fill's crossing lists. Graphics layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"

struct VIEWPORT;
struct SCANLINE;

// Point flags: a contour's first point, and a point an edge runs to.
constexpr unsigned char VX_POLY_START = 1;
constexpr unsigned char VX_POLY_EDGE = 2;

void ResetPolygon(VIEWPORT* vp);
void AddToPolygon(VIEWPORT* vp, const DBL_POINT* pts, int n);
void AddToPolygon(VIEWPORT* vp, const tagPOINT* pts, int n);
void AddToPolygon(VIEWPORT* vp, double x, double y, unsigned char flag);
void AddToPolygon(VIEWPORT* vp, int x, int y, unsigned char flag);
void AddToPolygonLL(VIEWPORT* vp, long x, long y, unsigned char flag);
void CloseContour(VIEWPORT* vp);
void ClosePolygon(VIEWPORT* vp);
void ShiftPolygon(VIEWPORT* vp, int dx, int dy);
int GetPolygonBoundary(VIEWPORT* vp, double* left, double* top, double* right, double* bottom);

// Room for n points in the arrays, the count unchanged, for callers that
// write points straight in; 0 when the block cannot grow.
int internal_reservePolygon(VIEWPORT* vp, int64_t n);

// Appends a point already in quarter pixels, as it is (the wide lines and
// circles write their outlines this way); 0 when the buffer cannot grow.
int internal_addQuarterPoint(VIEWPORT* vp, int32_t x, int32_t y, unsigned char flag);

// Makes room for n crossings and sets the count to n; 0 (count and
// capacity 0) when the list cannot grow.
int internal_growScanline(SCANLINE* line, int n);
