// VxFontTextureItem: one slot of the drawing device record's text-texture
// cache. A label is rendered once, kept as a texture and found again by its
// text, size, styles and colours; hits against requests decide eviction.
// Device layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class VxFontTextureItem : public VxOwnNewDelete {
 public:
  VxFontTextureItem() = default;

  bool Compare(const vxchar* text, double size, int bold, int italic, unsigned long colour,
               unsigned long haloColour) const;
  // Takes the label and starts it at one hit of one request.
  void Take(const vxchar* text, double size, int bold, int italic, unsigned long colour, unsigned long haloColour);
  // Not in use, no texture, hits 0 and requests 1; text and parameters stay.
  void Forget();
  double HitRatio() const { return static_cast<double>(hits) / requests; }

  double size = 0.0;
  int32_t bold = 0, italic = 0;
  uint32_t colour = 0, haloColour = 0;
  uint8_t inUse = 0;
  VXString text;
  VXString textureName;  // empty until the texture exists
  int32_t hits = 0;
  int32_t requests = 1;
};
