// The map layer interface VxDraw and the least of the view's per-frame
// drawing options that the software 3-D layers read. Device layer: the map
// view above fills the record and calls the layers.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "graphics/viewport/palette_type.h"

class VxDevRecord;
class VxProjection;
class cMaskMap;

// Only the fields the 3-D layers read; the map view's full record takes
// this name when it is built.
struct VX_VIEW_SETTINGS {
  int32_t textureFlag = 0;  // non-zero: houses may be textured
  int32_t windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  cFrame planeFrame;          // the part of the rotated plane the frame shows
  int32_t max3dDistance = 0;  // plane units above the frame's bottom edge
  int32_t clipRow = 0;        // plane row along which footprints were cut
  VX_PALETTE_TYPE paletteType = VX_PALETTE_DAY;
  uint32_t fogColour = 0;  // 0x00BBGGRR
};

class VxDraw {
 public:
  virtual ~VxDraw() = default;
  virtual void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                    cMaskMap* mask) = 0;
};
