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
void internal_NotAAFillPolygon(VIEWPORT* vp, uint16_t colour);
void internal_NotAAFillPolygonAlpha(VIEWPORT* vp, uint16_t colour, unsigned char level);

// The fast engine for small y-monotone rings, in whole pixels. The monotone
// test stores the topmost and bottommost vertex; with check it also demands
// one closed contour. The fast engine gives the general engine's pixels and
// hands over to it wherever the polygon is not such a ring.
int internal_PolygonVertexNumber(VIEWPORT* vp, int check);
void internal_NotAAFillPolygon_Fast(VIEWPORT* vp, uint16_t colour);
