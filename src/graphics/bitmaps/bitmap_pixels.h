// Reading a bitmap's pixels one after another along a row (the cursor the
// bitmap drawing keeps), the pixel's alpha, and the colour-key form. Graphics
// layer; internal routines of the bitmap files.
#pragma once

#include <cstdint>

#include "graphics/bitmaps/bitmap.h"

// Where the reader stands: the row, the current column and, below 8 bits,
// the byte that holds it.
struct BMP_CURSOR {
  const uint8_t* row;
  int32_t x;
  int32_t byteIndex;
};

// Places the cursor on pixel (x, y); x and y must lie inside the bitmap.
void internal_startBmpRow(BMP_CURSOR* cursor, const BMP* bmp, int x, int y);
// The pixel under the cursor as a colour 0x00BBGGRR (the raw word for a
// device-pixel bitmap); the cursor moves one pixel on. An index past the
// palette gives 0.
uint32_t internal_nextBmpPixel(BMP_CURSOR* cursor, const BMP* bmp);
// The same, but a 16-bit pixel is returned as its stored word whatever the
// masks.
uint32_t internal_nextBmpPixelRaw(BMP_CURSOR* cursor, const BMP* bmp);
// 0 to 255 for a pixel read at (x, y): the colour key, the alpha mask or opaque.
uint8_t internal_bmpPixelAlpha(const BMP* bmp, uint32_t pixel, int x, int y);
// The form in which the reader would give the colour 0x00BBGGRR for this
// bitmap: what a colour key is compared with.
uint32_t internal_bmpKeyForm(const BMP* bmp, uint32_t colour);
// Copies pixel sx of row src to pixel dx of row dst, both of `bits` per pixel.
void internal_copyBmpPixel(uint8_t* dst, int dx, const uint8_t* src, int sx, unsigned bits);
