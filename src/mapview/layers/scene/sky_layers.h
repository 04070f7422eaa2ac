// The software tilted view's two layers above the map plane: VxDrawBmpSky,
// the palette's sky picture sitting on the horizon and scrolling sideways
// as the map turns (a gradient above it where the sky is taller), and
// VxDrawFog, the fading band across the horizon line. Map view layer.
#pragma once

#include "device/record/draw_params.h"
#include "device/scene3d/view_settings.h"
#include "foundation/memory/memory_manager.h"

class VxDrawBmpSky : public VxDraw, public VxOwnNewDelete {
 public:
  VxDrawBmpSky();

  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  // Forgets the picture, so that the next frame looks it up again; the view
  // calls it whenever it re-initialises the picture container.
  void BmpReset();
  // The picture's bottom-left pixel colour; 0 when the device cannot give it.
  int GetHorizBottomColor(VxDevRecord* device, unsigned long* colour);

 private:
  void DrawGradientAbove(VxDevRecord* device, const tagRECT& out, int32_t viewTop);
  void DrawTiles(VxDevRecord* device, const tagRECT& out, VxProjection* projection);

  // Kept from frame to frame: the handle survives, and a name not found is
  // not looked up again until BmpReset.
  VX_PICTURE_DRAW_PARAMS m_picture;
};

class VxDrawFog : public VxDraw, public VxOwnNewDelete {
 public:
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
};
