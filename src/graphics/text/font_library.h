// The font library "system.vxf": fonts of outline glyphs in 1/256 em, each
// font with up to eight style faces, loaded whole into one FONT_LIBRARY.
// Graphics layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/vx_types.h"
#include "graphics/viewport/viewport.h"

// Size of the stored font record; the file's first field must carry it.
constexpr uint32_t VX_FONT_RECORD_SIZE = 92;

// One font: the stored record, then its four arrays.
struct VX_FONT {
  vxchar name[32];          // always terminated
  int16_t internalLeading;  // 1/256 em
  int16_t ascent;           // 1/256 em; also the layout's baseline reference
  int16_t descent;
  uint8_t styleFace[8];  // face of each style combination
  uint8_t faceCount;
  uint16_t glyphsPerFace;
  uint32_t outlineWordCount;
  uint16_t mapSize;
  uint16_t* charMap;   // glyph of each code below mapSize; 0 = none of its own
  int16_t* advances;   // faces x glyphs, face after face
  uint32_t* offsets;   // faces x glyphs + 1; the last is the total point count
  uint16_t* outline;   // x words of all points, then their y words
};

struct FONT_LIBRARY {
  uint32_t sizeTag;  // VX_FONT_LIBRARY_TAG
  uint8_t count;
  VX_FONT* fonts;
};

// Null on an empty path, a missing file, or bytes that are not a whole,
// consistent library.
FONT_LIBRARY* LoadFontLibrary(const vxchar* path);
void DeleteFontLibrary(FONT_LIBRARY* lib);

// The library held in `size` bytes (the whole file); the loader's and the
// fuzz target's entry.
FONT_LIBRARY* internal_parseFontLibrary(const uint8_t* data, size_t size);
bool internal_isFontLibrary(const FONT_LIBRARY* lib);
