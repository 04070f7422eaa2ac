// Two-colour gradients along the rows or the columns, with a running
// transparency and rounded corners, the dithered gradient, and the channel
// mix every level-weighted shape uses. Graphics layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"

// Declares two-colour ramps drawn into a viewport: in the Horiz forms the colour changes from row
// to row, in the Vert forms from column to column. The Alpha forms also run a blend level from a1
// to a2, and the Round forms weight the corners by a mask of radius r. The tagRECT overloads only
// unpack their sides for the integer forms.
struct VIEWPORT;

// Device colour a with weight t and b with weight 256 - t (t 0..256).
uint16_t internal_gradientBlend(VIEWPORT* vp, uint16_t a, uint16_t b, int t);

// The dithered form. Its colours span the visible rows, while the other ramps span the whole shape
// even when clipped.
void HorizGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long c1, unsigned long c2);
void VertGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long c1, unsigned long c2);
// Level 0 leaves a pixel as it was; 256 or more replaces it.
void HorizAlphaGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long c1, unsigned long c2,
                        unsigned short a1, unsigned short a2);
void VertAlphaGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long c1, unsigned long c2,
                       unsigned short a1, unsigned short a2);
void RoundHorizGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long c1, unsigned long c2);
// Takes its corners in either order; c1 lands at the smaller x.
void RoundVertGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long c1, unsigned long c2);
void RoundHorizAlphaGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long c1,
                             unsigned long c2, unsigned short a1, unsigned short a2);
// With r <= 0 this is the square-cornered VertAlphaGradient.
void RoundVertAlphaGradient(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long c1,
                            unsigned long c2, unsigned short a1, unsigned short a2);

void HorizGradient(VIEWPORT* vp, const tagRECT& rc, unsigned long c1, unsigned long c2);
void VertGradient(VIEWPORT* vp, const tagRECT& rc, unsigned long c1, unsigned long c2);
void HorizAlphaGradient(VIEWPORT* vp, const tagRECT& rc, unsigned long c1, unsigned long c2, unsigned short a1,
                        unsigned short a2);
void VertAlphaGradient(VIEWPORT* vp, const tagRECT& rc, unsigned long c1, unsigned long c2, unsigned short a1,
                       unsigned short a2);
void RoundHorizGradient(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long c1, unsigned long c2);
void RoundVertGradient(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long c1, unsigned long c2);
void RoundHorizAlphaGradient(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long c1, unsigned long c2,
                             unsigned short a1, unsigned short a2);
void RoundVertAlphaGradient(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long c1, unsigned long c2,
                            unsigned short a1, unsigned short a2);
