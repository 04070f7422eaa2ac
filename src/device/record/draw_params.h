// The draw-parameter records the renderers fill and hand to the drawing
// device record: pictures, textures, polygons, lines, symbol patterns,
// rectangles, markers and texts. Points and offsets are screen pixels.
// The presentation compiles its marker, picture, text and line elements
// into these same records (the style fields after the drawing ones), so a
// layer copies a compiled record, sets where and how it is drawn, and hands
// it over. Device layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

struct BMP;

// Kind words that open every record; the presentation's elements take the
// same words (marker 1, picture 2, line 3, area 4, text 5).
enum VX_DRAW_PARAMS_KIND : int32_t {
  VX_DRAW_MARKER = 1,
  VX_DRAW_PICTURE = 2,
  VX_DRAW_LINE = 3,
  VX_DRAW_POLYGON = 4,
  VX_DRAW_TEXT = 5,
  VX_DRAW_PATTERN = 6,
  VX_DRAW_RECTANGLE = 7,
  VX_DRAW_TEXTURE = 8,
  VX_DRAW_OVAL = 9,
  VX_DRAW_TRIANGLE = 10,
};

// Bitmap handles before and after a failed lookup; a failed lookup is
// never retried.
constexpr int32_t VX_BMP_NOT_LOOKED_UP = -1;
constexpr int32_t VX_BMP_NOT_FOUND = -2;

struct VX_PICTURE_DRAW_PARAMS {
  int32_t kind = VX_DRAW_PICTURE;
  int32_t x = 0, y = 0;
  int32_t anchorX = 0, anchorY = 0;  // computed
  const vxchar* name = nullptr;
  int32_t handle = VX_BMP_NOT_LOOKED_UP;
  int32_t hotX = 0, hotY = 0;
  tagRECT bounds{0, 0, 0, 0};  // computed
  uint16_t width = 0;          // computed
  int16_t height = 0;          // computed
  int32_t srcW = 0, srcH = 0, srcX = 0, srcY = 0;  // DrawPicture's source rectangle
  uint32_t alpha = 0;  // low byte: 0 opaque, 1..255 drawn transparent
  // Style of a compiled picture element ("PictInd", "ShtMrkX"/"ShtMrkY",
  // "Marg"); name and handle above are its "PictName" and handle slot.
  const vxchar* index = nullptr;  // null when not given
  int32_t offsetX = 0, offsetY = 0;
  int32_t margin = 0;
};

struct VX_TEXTURE_DRAW_PARAMS {
  int32_t kind = VX_DRAW_TEXTURE;
  const vxchar* name = nullptr;
  int32_t handle = VX_BMP_NOT_LOOKED_UP;
  uint16_t width = 0, height = 0;  // computed, as the rest
  BMP* bmp = nullptr;
  int32_t pixelCount = 0;
  uint32_t bottomLeftColour = 0;
  uint32_t bottomLeftRaw = 0;
};

struct VX_SIMPLE_POLYGON_DRAW_PARAMS {
  int32_t kind = VX_DRAW_POLYGON;
  uint32_t colour = 0;
  int32_t count = 0;
  int32_t partCount = 1;
  const tagPOINT* points = nullptr;
  const uint32_t* partSizes = nullptr;  // null for a single part
  uint8_t transparency = 0;             // 0 opaque
};

struct VX_LINE_DRAW_PARAMS {
  int32_t kind = VX_DRAW_LINE;
  int32_t count = 0;
  const tagPOINT* points = nullptr;
  int32_t partCount = 1;
  const uint32_t* partSizes = nullptr;  // null for one part
  uint32_t colour = 0;
  // Pixels when handed to the device; a compiled line element holds its
  // "Width" in width units, which the road layers turn into pixels.
  int32_t width = 1;
  // Style of a compiled line element, the road-class table's row.
  uint32_t lineType = 0;
  uint32_t overviewScale = 0;  // "ScaleRoadOverview"
  uint32_t colorBkg = 0, colorFor = 0, colorBkgNight = 0, colorForNight = 0;
  uint32_t blendColor = 0;        // left to the road-class table
  uint16_t deviceColors[6] = {};  // likewise
  double colorSpeedCoeff = 0.0;
  const vxchar* texture = nullptr;
  const vxchar* textureMip = nullptr;
  const vxchar* textureBkg = nullptr;
  const vxchar* textureMipBkg = nullptr;
  int32_t handles[10] = {};  // texture handles, -1 until a layer loads them
  uint32_t drawPrior = 0;
};

struct VX_PATTERN_POLYGON_DRAW_PARAMS {
  int32_t kind = VX_DRAW_PATTERN;
  uint32_t colour = 0;
  int32_t hasStepX = 0, stepX = 0;
  int32_t hasStepY = 0, stepY = 0;
  int32_t offsetX = 0, offsetY = 0;
  double symbolSize = 0.0;
  vxchar fontName[32] = {};
  vxchar symbol[2] = {};
};

// Kinds of VX_RECTANGLE_DRAW_PARAMS.
enum : int32_t {
  VX_RECT_FILLED = 0,
  VX_RECT_HOLLOW = 1,
  VX_RECT_VERT_GRADIENT = 3,
  VX_RECT_HORIZ_GRADIENT = 4,
  VX_RECT_VERT_ALPHA_GRADIENT = 5,
  VX_RECT_HORIZ_ALPHA_GRADIENT = 6,
};

struct VX_RECTANGLE_DRAW_PARAMS {
  int32_t kind = VX_DRAW_RECTANGLE;
  int32_t x = 0, y = 0;
  tagRECT rect{0, 0, 0, 0};  // relative to (x, y)
  int32_t rectKind = VX_RECT_FILLED;
  uint32_t colour1 = 0, colour2 = 0;
  uint16_t alpha1 = 0, alpha2 = 0;
};

struct VX_MARKER_DRAW_PARAMS {
  int32_t kind = VX_DRAW_MARKER;
  int32_t x = 0, y = 0;
  int32_t offsetX = 0, offsetY = 0;
  const vxchar* fontName = nullptr;
  int32_t size = 0;
  int32_t angle = 0;
  vxchar symbol[2] = {};
  tagRECT bounds{0, 0, 0, 0};  // computed
  int32_t margin = 0;
  uint32_t haloColour = 0, textColour = 0;
  // Style colours of a compiled marker element (the symbol is its
  // "CodeMrk"); a layer draws with the pair of its palette.
  uint32_t colorBkg = 0, colorFor = 0, colorBkgNight = 0, colorForNight = 0;
};

// Accepted by DrawOvalArea and DrawTriangle, which draw nothing.
struct VX_OVAL_POLYGON_DRAW_PARAMS {
  int32_t kind = VX_DRAW_OVAL;
};
struct VX_TRIANGLE_DRAW_PARAMS {
  int32_t kind = VX_DRAW_TRIANGLE;
};

// Placement codes of a label next to the object it names.
enum : int32_t {
  VX_PLACE_BY_FLAGS = -1,
  VX_PLACE_ABOVE = 1,
  VX_PLACE_LEFT = 2,
  VX_PLACE_BELOW = 4,
};

struct VX_TEXT_DRAW_PARAMS {
  int32_t kind = VX_DRAW_TEXT;
  int32_t x = 0, y = 0;              // set by FillTextParam
  int32_t anchorX = 0, anchorY = 0;  // computed by FillTextParam
  int32_t extraW = 0, extraH = 0;    // halo and italic allowance, added when drawing
  int32_t length = -1;               // -1: up to the terminator
  const vxchar* fontName = u"Tahoma";
  int32_t size = 10;  // typographic points, times the record's font coefficient
  double angle = 0.0;
  int32_t offsetX = 0, offsetY = 0;  // added to the anchor offset
  uint32_t haloColour = 0xFFFFFFFFu;  // -1: no halo
  uint32_t textColour = 0;
  uint32_t otherColour = 0xFFFFFFFFu;  // not used by the device record
  int32_t placement = VX_PLACE_BY_FLAGS;
  uint32_t align = 0;
  int32_t bold = 0, italic = 0, underline = 0, halo = 0;
  int32_t margin = 0;
  tagRECT bounds{0, 0, 0, 0};  // computed by FillTextParam
  // Style of a compiled text element: colours by palette, the fixed text
  // ("Str", null when the label comes from an attribute) and the code of the
  // attribute whose value is the label ("AttrTxt").
  uint32_t colorBkg = 0, colorFor = 0, colorBkgNight = 0, colorForNight = 0;
  const vxchar* str = nullptr;
  uint16_t attr = 0;
};
