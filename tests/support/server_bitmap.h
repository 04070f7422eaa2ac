// A 32-bit BMP file of width x 2 pixels of one grey, as the server sends
// an advertiser's picture, loaded as a bitmap of that name. Test support.
#pragma once

#include <cstdint>

#include "graphics/bitmaps/bitmap_file.h"
#include "support/le_bytes.h"

namespace vxtest {

inline BMP* ServerBitmap(int width, const char16_t* name, unsigned char grey = 0) {
  Bytes file;
  const uint32_t pixels = uint32_t(width) * 2 * 4;
  file.push_back('B');
  file.push_back('M');
  for (uint32_t v : {54 + pixels, 0u, 54u, 40u, uint32_t(width), 2u}) PutU32(file, v);
  PutU32(file, 1 | 32u << 16);  // planes, bits per pixel
  for (uint32_t v : {0u, pixels, 2835u, 2835u, 0u, 0u}) PutU32(file, v);
  file.resize(file.size() + pixels, grey);
  return LoadMemBmp(name, file.data(), unsigned(file.size()));
}

}  // namespace vxtest
