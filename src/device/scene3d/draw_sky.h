// VxDrawSky, the sky gradient above the tilted view's horizon and the fog
// band across it, in day or night colours, drawn through the device
// record's gradient rectangles. Device layer.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

class VxView;
class VxDraw3DScene;

// The fog band from 3 pixels above the horizon row to 21 below it, across
// the view: opaque in the horizon bottom colour at its top, fading out
// towards white (day) or grey. Nothing for a negative horizon or one more
// than 20 pixels above the view's top.
void VxDrawFogBand(VxDevRecord* dev, const VX_VIEW_SETTINGS* settings, vxlong horizon);

class VxDrawSky : public VxDraw, public VxOwnNewDelete {
 public:
  VxDrawSky(VxView* view, VxDraw3DScene* scene);

  void Defaults();
  void SetColors(int day);
  void DrawSky(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void DrawFog(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void StartDraw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) {}
  // The scene draws the sky through DrawSky and DrawFog; the layer call does nothing.
  void Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) override {}

  uint32_t SkyTop() const { return m_skyTop; }
  uint32_t SkyBottom() const { return m_skyBottom; }

 private:
  [[maybe_unused]] VxDraw3DScene* m_scene;  // kept as the scene hands it; the sky draws without it
  uint32_t m_skyTop = 0, m_skyBottom = 0;
  uint32_t m_daySkyTop = 0, m_daySkyBottom = 0;
  uint32_t m_nightSkyTop = 0, m_nightSkyBottom = 0;
};
