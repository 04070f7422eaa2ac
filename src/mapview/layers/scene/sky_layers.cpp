// The sky picture band and the horizon fog of the software tilted view.
#include "mapview/layers/scene/sky_layers.h"

#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "device/scene3d/draw_sky.h"
#include "foundation/runtime/colour.h"
#include "projection/map_projection.h"

namespace {
const vxchar* SkyPictureName(VX_PALETTE_TYPE palette) {
  switch (palette) {
    case VX_PALETTE_DAY: return u"SKY_DAY.bmp";
    case VX_PALETTE_NIGHT: return u"SKY_NIGHT.bmp";
    default: return u"";
  }
}

// The start of the tile over the output's left edge, in (-width, 0]: the
// pivot's column shifted by three pixels per degree of turn and per pixel
// of pivot height, so the sky seems to hang far behind the map.
int64_t FirstTileStart(VxProjection* projection, int width) {
  const tagPOINT pivot = projection->GetScreenGeo();
  double rotation = 0;
  projection->GetProjCamera(nullptr, nullptr, &rotation, nullptr);
  const double start = double(pivot.x) - std::trunc(double(pivot.y) * 0.01745329252 * 3.0 * rotation);
  if (!std::isfinite(start)) return 0;
  double r = std::fmod(start, double(width));
  if (r > 0) r -= width;
  return int64_t(r);
}
}  // namespace

VxDrawBmpSky::VxDrawBmpSky() {
  m_picture = VX_PICTURE_DRAW_PARAMS{};
  m_picture.kind = VX_DRAW_PICTURE;
  BmpReset();
}

void VxDrawBmpSky::BmpReset() {
  m_picture.handle = VX_BMP_NOT_LOOKED_UP;
  m_picture.name = nullptr;
}

int VxDrawBmpSky::GetHorizBottomColor(VxDevRecord* device, unsigned long* colour) {
  return device ? device->GetColorBmpBottomLeft(&m_picture, colour) : 0;
}

void VxDrawBmpSky::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  if (!device || !settings || !projection || !settings->tilted) return;
  const tagRECT out = device->GetOutputRect(nullptr);
  const int64_t horizon = projection->GetLean()->GetScreenHorizont();
  const int64_t sky = horizon - out.top;
  if (sky <= 0) return;
  m_picture.name = SkyPictureName(settings->paletteType);
  // The device sets the size only for a picture it finds.
  m_picture.width = 0;
  m_picture.height = 0;
  const tagPOINT origin{0, 0};
  device->FillPictureParam(&origin, &m_picture);
  const int32_t height = m_picture.height;
  if (m_picture.width == 0 || height <= 0) return;
  if (sky > height) {
    m_picture.y = int32_t(horizon - height);
    m_picture.srcH = height;
    m_picture.srcY = 0;
  } else {
    m_picture.y = int32_t(out.top);
    m_picture.srcH = int32_t(sky);
    m_picture.srcY = int32_t(height - sky);
  }
  // The gradient goes first: its bottom row is the picture's top row, which
  // the picture then keeps.
  if (m_picture.y > out.top) DrawGradientAbove(device, out, settings->windowTop);
  DrawTiles(device, out, projection);
}

void VxDrawBmpSky::DrawTiles(VxDevRecord* device, const tagRECT& out, VxProjection* projection) {
  const int64_t width = m_picture.width;
  int64_t x = out.left;
  for (int64_t start = FirstTileStart(projection, int(width)); start < out.right && x < out.right;
       start += width) {
    const int64_t srcX = start < 0 ? -start : 0;
    const int64_t drawn = std::min(width - srcX, int64_t(out.right) - x);
    if (drawn <= 0) continue;
    m_picture.x = int32_t(x);
    m_picture.srcX = int32_t(srcX);
    m_picture.srcW = int32_t(drawn);
    device->DrawPicture(&m_picture);
    x += drawn;
  }
}

void VxDrawBmpSky::DrawGradientAbove(VxDevRecord* device, const tagRECT& out, int32_t viewTop) {
  unsigned long topLeft = 0;
  if (!device->GetColorBmpTopLeft(&m_picture, &topLeft)) return;
  VX_RECTANGLE_DRAW_PARAMS rect;
  rect.x = int32_t(out.left);
  rect.y = viewTop;
  rect.rect = tagRECT{0, 0, out.right - out.left, m_picture.y - out.top};
  rect.rectKind = VX_RECT_HORIZ_GRADIENT;
  rect.colour1 = cColor(unsigned(topLeft)).getAdjustedRgb(0.9, 0.9);
  rect.colour2 = unsigned(topLeft);
  device->DrawRect(&rect);
}

void VxDrawFog::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  if (!projection || !projection->GetLean()->m_tilted) return;
  VxDrawFogBand(device, settings, projection->GetLean()->GetScreenHorizont());
}
