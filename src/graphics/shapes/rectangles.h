// Axis-aligned shapes: filled, outlined, transparent and XOR rectangles,
// rounded rectangles with anti-aliased corners from a corner coverage mask,
// horizontal and vertical lines. Graphics layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"

struct VIEWPORT;

// Level: weight of the colour, 0 (invisible) to 256 (opaque).
void Rectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour);
void XORRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour);
void HollowRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour);
void AlphaRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour, unsigned short level);
void HollowAlphaRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, unsigned long colour, unsigned short level);
void RoundRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour);
void AlphaRoundRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour,
                         unsigned short level);
void HollowRoundRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour);
void HollowAlphaRoundRectangle(VIEWPORT* vp, int x1, int y1, int x2, int y2, int r, unsigned long colour,
                               unsigned short level);

void Rectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour);
void XORRectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour);
void HollowRectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour);
void AlphaRectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour, unsigned short level);
void HollowAlphaRectangle(VIEWPORT* vp, const tagRECT& r, unsigned long colour, unsigned short level);
void RoundRectangle(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long colour);
void AlphaRoundRectangle(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long colour, unsigned short level);
void HollowRoundRectangle(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long colour);
void HollowAlphaRoundRectangle(VIEWPORT* vp, const tagRECT& rc, int r, unsigned long colour, unsigned short level);

// Lines clip to the viewport only (the output rectangle is not consulted).
void HorizLine(VIEWPORT* vp, int x1, int x2, int y, unsigned long colour);
void VertLine(VIEWPORT* vp, int x, int y1, int y2, unsigned long colour);
void HorizAlphaLine(VIEWPORT* vp, int x1, int x2, int y, unsigned long colour, unsigned short level);
void VertAlphaLine(VIEWPORT* vp, int x, int y1, int y2, unsigned long colour, unsigned short level);

// An r x r table of corner coverage (0..256) for radius r: entry (i, j) is
// i rows from the horizontal edge and j columns from the vertical one. A
// thickness above 0 leaves a ring of that width. Freed by the caller with
// vx_free; null when it cannot be had.
uint16_t* internal_buildCornerMask(int r, int thickness);
// Sets or clears a quarter disc of the given radius in a side x side bit
// square (rows of (side + 7) / 8 bytes, least significant bit first).
void internal_setCornerMask(uint8_t* bits, int side, int radius, int set);
