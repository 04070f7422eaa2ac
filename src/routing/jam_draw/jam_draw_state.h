// What one frame of the jam layer carries from object to edge to lane, and
// the symbol font its glyphs come from. Routing layer, jams; private to the
// jam drawer's sources.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"
#include "routing/jam_draw/jam_draw.h"

// The symbol font of the one-way arrows ('t', 'a' in left-hand traffic), the
// speed glyph ('w') and the no-turn sign's layers.
constexpr const vxchar* kJamSymbolFont = u"S52-C";

struct VxDrawJam::c_draw_state {
  VxCellContentEnum* cells;  // carries the frame's projection
  VX_VIEW_SETTINGS* settings;
  VxDevRecord* device;
  VxResources* resources;
  jRgNdxBase* ndx;
  CJamDataAccessIFace* jams;  // may be null
  bool leftTraffic;
  uint32_t scale;  // the enumeration scale of the frame
};
