// The polygon fill: the viewport's current polygon (even-odd) into pixels,
// opaque or at transparency levels 1 to 15, with or without anti-aliasing,
// or into the one-bit mask. Graphics layer.
#pragma once

#include <cstdint>

struct VIEWPORT;

void FillPolygon(VIEWPORT* vp, unsigned long colour, unsigned char level);
void AAFillPolygon(VIEWPORT* vp, unsigned long colour, unsigned char level);
void NotAAFillPolygon(VIEWPORT* vp, unsigned long colour, unsigned char level);
void FillMask(VIEWPORT* vp, int set);

// The general engine's steps, also used by the wide lines. Bounds come back
// inclusive (quarter pixels with subPixel); 0 when nothing can be drawn.
int internal_prepareScanLines(VIEWPORT* vp, int* left, int* right, int* firstRow, int* lastRow, int subPixel);
void internal_collectScanLine(VIEWPORT* vp, int sub, int left, int right, int* minCol, int* maxCol);
void internal_AAFillPolygon(VIEWPORT* vp, uint16_t colour);
void internal_AAFillPolygonAlpha(VIEWPORT* vp, uint16_t colour, unsigned char level);
// The glyph cache's halves of the opaque anti-aliased fill. Capture: the
// current polygon's coverage (0..16 a pixel) over the w x h pixels from the
// viewport's origin, unclipped by its output rectangle and mask; 0 when the
// area does not fit the viewport. Blend: such coverage put at (left, top)
// exactly as the fill would put it, clipped and masked as the fill is.
int internal_captureCoverage(VIEWPORT* vp, int w, int h, uint8_t* coverage);
void internal_blendCoverage(VIEWPORT* vp, uint16_t colour, int left, int top, int w, int h, const uint8_t* coverage);
void internal_NotAAFillPolygon(VIEWPORT* vp, uint16_t colour);
void internal_NotAAFillPolygonAlpha(VIEWPORT* vp, uint16_t colour, unsigned char level);

// The fast engine for small y-monotone rings, in whole pixels. The monotone
// test stores the topmost and bottommost vertex; with check it also demands
// one closed contour. The fast engine gives the general engine's pixels and
// hands over to it wherever the polygon is not such a ring.
int internal_PolygonVertexNumber(VIEWPORT* vp, int check);
void internal_NotAAFillPolygon_Fast(VIEWPORT* vp, uint16_t colour);
