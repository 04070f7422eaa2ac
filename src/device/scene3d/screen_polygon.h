// Free functions on integer screen rings (tagPOINT, last point joined back
// to the first): extreme vertices, the y-monotone test, bounding box and
// turn, the row and crossing tables of the even-odd scanline fill, an
// integer sort and the draw-once span. Device layer, software 3-D layers.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"

// Topmost (smallest y) and bottommost (largest y) point; ties go to the
// smaller x, then to the earlier point. Both 0 when n < 2.
void MinMaxYVetrexNumber(const tagPOINT* points, unsigned n, unsigned* top, unsigned* bottom);
// 1 when both chains from the top to the bottom point never go up (or
// n < 4); 0 for null points. Fills the indexes as MinMaxYVetrexNumber.
int IsConvexPolygon(const tagPOINT* points, unsigned n, unsigned* top, unsigned* bottom);
void GetContourBoundary(const tagPOINT* points, unsigned n, tagPOINT* minCorner, tagPOINT* maxCorner,
                        unsigned* top, unsigned* bottom);
// 1 when the ring turns the reversed way at its top point; 0 otherwise and
// for a ring whose points all coincide.
int IsContourReversed(const tagPOINT* points, unsigned n);

// Adds to rows[y] the number of edges touching row y, y clipped to
// [top, bottom].
void FillIdxScanLineBuff(const tagPOINT* points, unsigned n, int* rows, int top, int bottom);
// Turns the counts of rows[first .. first + count - 1] into offsets of
// count + 1 entries each (zero counts stay 0); returns the total.
int GetMaxScanLineBuff(int* rows, int first, int count);
// Appends every non-horizontal edge's x to the runs of the rows from its
// upper end down to, not including, its lower end, within [top, bottom).
void GetScanLines(const tagPOINT* points, unsigned n, const int* rows, int* crossings, int top, int bottom);
// The same crossings taken one row lower: the upper end's row left out and
// the lower end's row included, the rows the monotone walk fills, so both
// fills of one ring cover the same rows.
void internal_GetScanLinesBelowTop(const tagPOINT* points, unsigned n, const int* rows, int* crossings,
                                   int top, int bottom);

void sortInt(int* values, int first, int last);

// Blends pixels x1 .. x2 of a row whose mask bit is clear and sets the bit.
void DrawScanLine(uint16_t* pixels, uint8_t* mask, int x1, int x2, uint16_t colour, unsigned alpha);
