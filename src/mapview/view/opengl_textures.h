// The map view's OpenGL texture images: the bordered form of a road texture,
// its colour laid under the texture's own alpha and the border shape taken
// from the mask's first row. Map view layer.
#pragma once

#include <cstdint>

struct BMP;

// The bordered pixels (0xAARRGGBB, rows top first) of a 32-bit texture
// over the colour (0x00BBGGRR) with the alpha of a 32-bit mask of the same
// width; false when the mask does not fit.
bool VxBorderTexturePixels(const BMP* texture, const BMP* mask, unsigned long colour, uint32_t* out);
