// The sky layer: the gradient from the window's top row to the horizon and
// the fog band that fades out below it.
#include "device/scene3d/draw_sky.h"

#include "device/record/dev_record.h"
#include "projection/map_projection.h"

// The constructor fills only the day and night pairs. The pair that DrawSky paints with stays 0
// until SetColors picks one, so SetColors has to run first, and again after Defaults or a change
// between day and night.
VxDrawSky::VxDrawSky(VxView*, VxDraw3DScene* scene) : m_scene(scene) { Defaults(); }

void VxDrawSky::Defaults() {
  m_daySkyTop = 0xDD850D;
  m_daySkyBottom = 0xFDE6B0;
  m_nightSkyTop = 0x808080;
  m_nightSkyBottom = 0x404040;
}

void VxDrawSky::SetColors(int day) {
  m_skyTop = day ? m_daySkyTop : m_nightSkyTop;
  m_skyBottom = day ? m_daySkyBottom : m_nightSkyBottom;
}

void VxDrawSky::DrawSky(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  if (!dev || !settings || !projection) return;
  int32_t top = settings->windowTop, horizon = projection->GetLean()->GetScreenHorizont();
  // With the horizon on or above the window's top row there is no sky to paint.
  if (horizon <= top) return;
  // The rectangle is passed as a centre with offsets either way. Top 0 and horizon 99 give halfH
  // 50, so offsets -50 to 50 around y 50 run from 0 to 100.
  int32_t halfW = (settings->windowRight + 1 - settings->windowLeft) >> 1, halfH = (horizon + 1 - top) >> 1;
  VX_RECTANGLE_DRAW_PARAMS rect;
  rect.x = settings->windowLeft + halfW;
  rect.y = top + halfH;
  rect.rect = tagRECT{-halfW, -halfH, halfW, halfH};
  rect.rectKind = VX_RECT_HORIZ_GRADIENT;
  rect.colour1 = m_skyTop;
  rect.colour2 = m_skyBottom;
  dev->DrawRect(&rect);
}

void VxDrawSky::DrawFog(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  if (!projection) return;
  // Only the projection is checked here because it is dereferenced here; VxDrawFogBand rejects a
  // null dev or settings itself.
  VxDrawFogBand(dev, settings, projection->GetLean()->GetScreenHorizont());
}

void VxDrawFogBand(VxDevRecord* dev, const VX_VIEW_SETTINGS* settings, vxlong horizon) {
  if (!dev || !settings) return;
  if (horizon < 0 || horizon + 20 <= settings->windowTop) return;
  int32_t halfW = (settings->windowRight + 1 - settings->windowLeft) >> 1;
  VX_RECTANGLE_DRAW_PARAMS rect;
  rect.x = settings->windowLeft + halfW;
  rect.y = horizon + 9;
  rect.rect = tagRECT{-halfW, -12, halfW, 12};
  rect.rectKind = VX_RECT_HORIZ_ALPHA_GRADIENT;
  rect.colour1 = settings->fogColour;
  rect.colour2 = settings->paletteType == VX_PALETTE_DAY ? 0xFFFFFFu : 0xA0A0A0u;
  rect.alpha1 = 256;
  rect.alpha2 = 0;
  dev->DrawRect(&rect);
}
