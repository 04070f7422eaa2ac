// Window-textured walls: the band between the ground and roof margins is
// filled with the wall texture by a perspective-correct walk; at night each
// window tile is dark or lit after a table drawn once per run.
#include <cmath>
#include <cstdlib>

#include "device/record/dev_record.h"
#include "device/scene3d/draw_texture.h"
#include "device/scene3d/monotone_walk.h"
#include "device/scene3d/screen_polygon.h"
#include "foundation/time/tick_clock.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

namespace {

// 100 rows of 20 windows, about one in five lit; fixed while the program
// runs so that lit windows do not flicker from frame to frame.
struct LitWindows {
  uint8_t lit[2000];
  LitWindows() {
    srand48(long(VXGetTickCount()));
    for (uint8_t& w : lit) w = lrand48() % 5 == 0 ? 1 : 0;
  }
};
const LitWindows g_litWindows;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t Mod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// A texel coordinate num / den as its floor and remainder (0 <= rem < den).
struct Ratio {
  int64_t whole, rem;
  // num grows by dn and den by dd (den + dd stays positive).
  void Step(int64_t dn, int64_t dd, int64_t den) {
    int64_t next = den + dd;
    rem += dn - dd * whole;
    if (rem >= 16 * next || rem < -16 * next) {
      // Far from the last texel (a near-grazing row): one division.
      int64_t num = whole * next + rem;
      whole = FloorDiv(num, next);
      rem = num - whole * next;
      return;
    }
    while (rem >= next) rem -= next, ++whole;
    while (rem < 0) rem += next, --whole;
  }
};

}  // namespace

const uint16_t* VxDrawTexture::SetActiveTexture(const VX_TEXTURE_ARR& arr, int index, const uint16_t** last) const {
  if (index >= arr.count || index < 0) index = 0;
  const VX_TEXTURE_DRAW_PARAMS& t = arr.textures[index];
  if (!t.bmp || !t.bmp->pixels || t.pixelCount <= 0) return nullptr;
  const uint16_t* first = reinterpret_cast<const uint16_t*>(t.bmp->pixels);
  *last = first + t.pixelCount - 1;
  return first;
}

void VxDrawTexture::ColoriseTextures(uint16_t from, uint16_t to) {
  for (VX_TEXTURE_DRAW_PARAMS& t : m_textures) {
    if (!t.bmp || !t.bmp->pixels || t.bmp->bitCount != 16) continue;
    uint16_t* p = reinterpret_cast<uint16_t*>(t.bmp->pixels);
    for (int32_t i = 0; i < t.pixelCount; ++i)
      if (p[i] == from) p[i] = to;
  }
}

int VxDrawTexture::DrawTextureWall(VxDevRecord* dev, const cHouseTexture& wall, VX_TEXTURE_ARR* arr) {
  VIEWPORT* vp = dev->GetViewport();
  if (wall.textureIndex == -1 || !m_textures[0].bmp || m_textures[0].bmp->bitCount != 16 || !IsValidViewport(vp))
    return 0;
  if (size_t(wall.firstVertex) + 4 > m_vertices.size() ||
      (wall.bandCount && size_t(wall.bandFirst) + 4 > m_vertices.size()))
    return 0;
  arr->uTileOffset = wall.uTileOffset;
  arr->uTileLow = wall.uTileLow;
  arr->vTileLow = wall.vTileLow;
  arr->uTileLimit = wall.uTileLimit;
  arr->vTileLimit = wall.vTileLimit;
  // Tinting swaps the key colour in and back out, so a texel that already
  // had the tint colour is not turned into the key colour afterwards: the
  // swap goes through a colour no 5-5-5 pixel carries (bit 15).
  uint16_t key = uint16_t(m_textures[0].bottomLeftRaw), tint = 0, spare = 0x8000;
  bool tinted = wall.colour != 0xFFFFFFFFu;
  if (tinted) {
    tint = internal_colorToDevice(vp, wall.colour);
    ColoriseTextures(tint, spare);
    ColoriseTextures(key, tint);
  }
  const tagPOINT* v = &m_vertices[size_t(wall.firstVertex)];
  int result = 1;
  if ((m_options & 1) && wall.bandCount == 4) {
    const tagPOINT* b = &m_vertices[size_t(wall.bandFirst)];
    const tagPOINT above[4] = {b[3], b[2], v[2], v[3]}, below[4] = {v[0], v[1], b[1], b[0]};
    VX_SIMPLE_POLYGON_DRAW_PARAMS strip;
    strip.colour = KeyColour(wall.colour);
    strip.count = 4;
    strip.transparency = m_transparent ? kTransparentAlpha : 255;
    strip.points = above;
    DrawPolygon(dev, &strip);
    strip.points = below;
    DrawPolygon(dev, &strip);
    DrawTexture(dev, b, wall, *arr);
  } else {
    result = DrawTexture(dev, v, wall, *arr);
  }
  if (tinted) {
    ColoriseTextures(tint, key);
    ColoriseTextures(spare, tint);
  }
  return result;
}

int VxDrawTexture::DrawTexture(VxDevRecord* dev, const tagPOINT* quad, const cHouseTexture& wall,
                               const VX_TEXTURE_ARR& arr) {
  unsigned top = 0, bottom = 0;
  if (m_focal == 0 || !IsConvexPolygon(quad, 4, &top, &bottom)) return 0;
  return DrawConvexTexture(dev, quad, top, bottom, wall, arr);
}

int VxDrawTexture::DrawConvexTexture(VxDevRecord* dev, const tagPOINT* quad, unsigned top, unsigned bottom,
                                     const cHouseTexture& wall, const VX_TEXTURE_ARR& arr) {
  VIEWPORT* vp = dev->GetViewport();
  const uint16_t *last = nullptr, *image = SetActiveTexture(arr, 0, &last);
  ClipBox box{};
  if (!image) return 0;
  if (!GetClipBox(vp, &box)) return 1;
  if (m_drawOnce && !MaskCovers(box)) return 0;
  const int64_t texW = arr.textures[0].width, texH = arr.textures[0].height;
  if (texW <= 0 || texH <= 0) return 0;
  const bool night = arr.count >= 2 && arr.uTileLimit - arr.uTileLow > 2;
  const double s = std::fabs(wall.N[0]) < 0.001 ? 128000.0 : 128.0 / wall.N[0];
  const int64_t stepU = int64_t(s * wall.B[0]), stepV = int64_t(s * wall.A[0]);
  int active = 0;
  vxscene::WalkMonotoneRing(quad, 4, top, bottom, box.top, box.bottom, [&](int64_t y, int64_t x1, int64_t x2, int64_t) {
    const double r[3] = {double(x1) - m_centre.x, double(y) - m_centre.y, m_focal};
    int64_t uu = int64_t(s * (wall.B[0] * r[0] + wall.B[1] * r[1] + wall.B[2] * r[2]));
    int64_t vv = int64_t(s * (wall.A[0] * r[0] + wall.A[1] * r[1] + wall.A[2] * r[2]));
    int64_t ww = int64_t(s * (wall.N[0] * r[0] + wall.N[1] * r[1] + wall.N[2] * r[2]));
    if (ww == 0 || (ww < 0 && ww + 128 * (x2 - x1) >= 0)) return;
    uint16_t* row = GetViewportLine(vp, int(y));
    uint8_t* mask = m_drawOnce ? m_mask.m_bytes.data() + size_t(y) * m_mask.m_rowBytes : nullptr;
    // Kept as u = floor(uu / ww) with its remainder, and likewise v, both
    // carried pixel by pixel without a division; the signs are turned so
    // that the denominator stays positive over the span.
    int64_t du = stepU, dv = stepV, dw = 128;
    if (ww < 0) uu = -uu, vv = -vv, ww = -ww, du = -du, dv = -dv, dw = -dw;
    Ratio u{FloorDiv(uu, ww), 0}, v{FloorDiv(vv, ww), 0};
    u.rem = uu - u.whole * ww;
    v.rem = vv - v.whole * ww;
    for (int64_t x = x1; x <= x2 && x <= box.right; ++x, u.Step(du, dw, ww), v.Step(dv, dw, ww), ww += dw) {
      if (x < box.left) continue;
      if (mask) {
        uint8_t bit = uint8_t(1u << (x & 7));
        if (mask[x >> 3] & bit) continue;
        mask[x >> 3] |= bit;
      }
      int64_t col = Mod(u.whole, texW), line = Mod(v.whole, texH);
      if (night) {
        int64_t uTile = std::clamp<int64_t>(FloorDiv(u.whole, texW) + arr.uTileOffset, arr.uTileLow, arr.uTileLimit);
        int64_t vTile = std::clamp<int64_t>(FloorDiv(v.whole, texH), arr.vTileLow, arr.vTileLimit);
        int lit = g_litWindows.lit[Mod(uTile + 1, 100) * 20 + Mod(int64_t(arr.houseId) + 1 + vTile, 20)];
        if (lit != active) {
          const uint16_t* other = SetActiveTexture(arr, lit, &last);
          if (other) image = other, active = lit;
        }
      }
      const uint16_t* texel = std::min(image + line * texW + col, last);
      if (m_transparent)
        internal_alphaBlend(row + x, *texel, kTransparentAlpha);
      else
        row[x] = *texel;
    }
  });
  return 1;
}
