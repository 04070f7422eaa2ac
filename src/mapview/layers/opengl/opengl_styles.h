// The OpenGL map pass's style rules: which map element textures a line or
// an area of a pattern type, the least width of a textured line, the wall
// texture of a house by its height, and the house description records.
// Map view layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "resources/object_attribute.h"

// A line's map element (-1: none) and least width in width units.
struct VX_OGL_LINE_STYLE {
  int element;
  int minUnits;
};
VX_OGL_LINE_STYLE VxOglLineStyle(int patternType);

// An area's map element, -1 for none.
int VxOglAreaElement(int patternType);

// The wall texture of a house h metres high: its map element and how many
// texture heights one wall spans.
struct VX_OGL_WALL_TEXTURE {
  unsigned element;
  float extent;
};
VX_OGL_WALL_TEXTURE VxOglWallTexture(unsigned heightMetres);

// One record of a house description ("t", "c" and "r" with at most nine
// digits each, in any order, records split by ","): writes the keys it
// finds and moves the cursor past the record. 0 on an empty text, a key
// without digits, a number of ten digits or more, or another character.
int VxParseOglHouseRecord(const vxchar** cursor, int* texture, unsigned* colour, int* repeat);

// What a tilted frame's walk reads of an area in a cell with area height:
// the building height (levels of 3 m, 5 unless 17516 says otherwise) and
// the house flag (17522 a one-unit text); 1 when attribute 102 leaves the
// area out, which it does only while houses are raised.
int VxOglAreaValues(const VX_ATTRIBUTE* attrs, unsigned count, int raise, uint32_t* height, int32_t* house);

// How a line object is drawn: nothing (a road class, which the view's roads
// pass draws), or its width in pixels, colour, texture and the tint of a
// textured line (0xFFFFFFFF: none).
struct VX_OGL_LINE {
  int draw = 0;
  int width = 0;
  uint32_t colour = 0;
  int texture = -1;
  uint32_t tint = 0xFFFFFFFF;
};

// How an area object is drawn: nothing (no colour and no texture), or in a
// colour, or with a texture under a tint.
struct VX_OGL_AREA {
  int draw = 0;
  uint32_t colour = 0;
  int texture = -1;
  uint32_t tint = 0xFFFFFF;
};

// A house of the OpenGL frame while its walls are drawn.
struct VX_OGL_HOUSE {
  uint32_t height = 0, plainColour = 0, wallColour = 0;
  uint32_t u = 0;  // 16.16, within one texture width
  short pixels = 0;
  int textured = 0, texture = -1;
  float extent = 1.0f;
  const vxchar* description = nullptr;  // the next record, null: none
};

// The (u, v) pairs the model drawer reads, from a material's stored
// texture coordinates: three 16-bit values a vertex, not aligned.
const short* VxModelUvPairs(const short* stored, unsigned n, vx_vector<short>* out);
