// The pattern descriptions of presentation strings ("#r0000FF;w40;p30:20"):
// one description parsed into its outputs (VXParseName) and the multi-layer
// line form built on it (VXParseLine). Map data; the frame enumeration
// classifies patterns with them and the map view draws lines from them.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

// Room the callers give the outputs. Descriptions are outside data, so the
// parsers never write past these, whatever the text holds.
constexpr int kVxPatternNameUnits = 32;  // 31 units and the terminator
constexpr int kVxPatternListMax = 16;    // values kept of a list
constexpr int kVxPatternListInts = 1 + kVxPatternListMax;  // count, then values
constexpr int kVxPatternCodeMax = 14;    // codes kept of an "s" list
constexpr int kVxPatternCodeUnits = 1 + kVxPatternCodeMax;
constexpr int kVxLineLayerMax = 16;
constexpr int kVxLineDashInts = kVxLineLayerMax * kVxPatternListInts;

// Parses the description at text (its leading "#" skipped) up to the end of
// the text or the next "#". Outputs, each optional (null is skipped): the "f"
// name (kVxPatternNameUnits), its size, the "s" codes (kVxPatternCodeUnits,
// count first), lists one ("dx"), two ("d") and three ("p")
// (kVxPatternListInts each, count first), the "r" colour (red in the low
// byte), "x", "y", "w", "o" and "ax". Outputs the text does not name keep
// the caller's values. At a normal end the size is multiplied by the "z"
// factor; an unknown key ends the parse with 0 and no factor. Returns 1
// when "*" occurred.
int VXParseName(const vxchar* text, vxchar* name, double* size, vxchar* codes, int* list1, int* list2,
                int* list3, int* colour, int* x, int* y, int* w, int* o, int* ax);

// Reads up to kVxLineLayerMax line layers: colours, widths and offsets
// (arrays of kVxLineLayerMax), the dash buffer (kVxLineDashInts: each
// layer's dash list as count then values, one after the other) and the
// index of the layer marked "*" (-1 when none). Layers carrying a font name
// or glyph codes are not line layers and are dropped. Returns the number of
// layers, 0 when the text does not start with "#".
int VXParseLine(const vxchar* text, int* colours, int* widths, int* offsets, int* dashes, int* marked);
