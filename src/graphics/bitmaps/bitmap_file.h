// Windows BMP files and BMP images in memory: reading 1- to 32-bit images
// (plain or bit fields, bottom-up or top-down) into bitmaps, and saving a
// bitmap as a top-down BMP file. Graphics layer.
#pragma once

#include "foundation/vx_types.h"
#include "graphics/bitmaps/bitmap.h"

// The bitmap of a BMP file, named by the path; null on any failure. 5-6-5
// pixels keep their masks.
BMP* LoadBmp(const vxchar* path);
// The bitmap of a BMP image of `size` bytes, named by `name` (unnamed when
// null); 5-6-5 pixels are turned into 5-5-5. Null on any failure.
BMP* LoadMemBmp(const vxchar* name, const void* data, unsigned size);
// Writes the bitmap as a BMP file through a temporary beside it: the old
// file stays whole when the save fails. 1 or 0.
int SaveBmp(const vxchar* path, BMP* bmp);
