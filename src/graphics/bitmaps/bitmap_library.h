// Bitmap library files: a header (target platform, resolutions) and a run of
// stored bitmap records, loaded into one BMPLIBRARY whose bitmaps it owns.
// Graphics layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/vx_types.h"
#include "graphics/bitmaps/bitmap.h"

const uint32_t kBmpLibrarySizeTag = 80;

// The file stores the horizontal resolution first; the record keeps the
// vertical one first.
struct BMPLIBRARY {
  uint32_t sizeTag;
  char targetPlatform[64];  // as read
  uint16_t vertResolution;
  uint16_t horizResolution;
  uint8_t count;
  BMP* bitmaps;  // count records, or null when only the header was read
};

BMPLIBRARY* LoadBmpLibrary(const vxchar* path);
// The header only: count as stored, no bitmaps.
BMPLIBRARY* GetLibraryDescription(const vxchar* path);
void DeleteBmpLibrary(BMPLIBRARY* lib);
BMP* BmpByIndex(BMPLIBRARY* lib, int index);
// The first bitmap whose name equals the text exactly (case counts).
BMP* BmpByName(BMPLIBRARY* lib, const vxchar* name);
char* GetTargetPlatform(BMPLIBRARY* lib);
int GetHorizResolution(BMPLIBRARY* lib);
int GetVertResolution(BMPLIBRARY* lib);

// The library held in `size` bytes (the whole file); null when any field
// does not fit the bytes or makes no sense.
BMPLIBRARY* internal_parseBmpLibrary(const uint8_t* data, size_t size, bool headerOnly);
