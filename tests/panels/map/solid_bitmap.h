// Test helper: a 16-bit 5-6-5 bitmap of one colour, as the panels' tests
// register it in the image container.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "graphics/bitmaps/bitmap.h"

namespace paneltest {

inline BMP* Solid(int w, int h, uint16_t word) {
  BMP* bmp = CreateBmp();
  bmp->width = w;
  bmp->height = h;
  bmp->bitCount = 16;
  bmp->bytesPerLine = (w * 2 + 3) & ~3;
  bmp->blueMask = 0x001F, bmp->greenMask = 0x07E0, bmp->redMask = 0xF800;
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(size_t(bmp->bytesPerLine) * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memcpy(bmp->pixels + y * bmp->bytesPerLine + x * 2, &word, 2);
  return bmp;
}

}  // namespace paneltest
