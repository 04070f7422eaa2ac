// The map view's OpenGL textures: the road classes' main, second, one-way
// and bordered textures, the map elements' textures with their mipped forms,
// the wall textures and the sky, loaded from the picture set by name;
// classes and elements naming a texture already loaded share its handles.
#include "mapview/view/opengl_textures.h"

#include <cstring>

#include "device/record/dev_record.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/view/map_view.h"

namespace {

// Handles of a road-class row, in row order.
enum : int {
  // The bordered form of handles 0 to 3 lies six places further on: kMain 0 has kMaskedMain 6,
  // kReverse 3 has kMaskedReverse 9.
  kMain = 0,
  kSecond = 1,
  kForward = 2,
  kReverse = 3,
  kMask = 4,
  kSecondMask = 5,
  kMaskedMain = 6,
  kMaskedSecond = 7,
  kMaskedForward = 8,
  kMaskedReverse = 9,
  kHandles = 10,
};

const vxchar kBmp[] = u".bmp";

bool HasName(const vxchar* name) { return name && *name; }

// Two missing names do not match, so rows without a texture are not taken for sharing one.
bool SameName(const vxchar* a, const vxchar* b) { return HasName(a) && HasName(b) && vxwcscmp(a, b) == 0; }

// A name longer than its ".bmp" ending (any letter case).
bool EndsInBmp(const vxchar* name) {
  // A bare ".bmp" is refused, since Renamed would be left with an empty stem.
  const size_t n = HasName(name) ? vxwcslen(name) : 0;
  return n > 4 && vxwcsicmp(name + n - 4, kBmp) == 0;
}

// The name with its ".bmp" ending replaced.
VXString Renamed(const vxchar* name, const vxchar* ending) {
  // Relies on EndsInBmp having accepted the name: road.bmp with _forw.bmp gives road_forw.bmp,
  // while a name under four characters would ask for a negative length.
  return VXString(name).Left(int(vxwcslen(name)) - 4) + ending;
}

uint32_t Pixel32(const BMP* bmp, int x, int y) {
  // Copied bytewise because the pixel address need not be aligned for a 32-bit read; x and y must
  // lie inside the bitmap.
  uint32_t p;
  std::memcpy(&p, bmp->pixels + size_t(y) * size_t(bmp->bytesPerLine) + size_t(x) * 4, 4);
  return p;
}

bool Is32(const BMP* bmp) { return bmp && bmp->bitCount == 32 && bmp->pixels && bmp->width > 0 && bmp->height > 0; }

// Rows without gaps, as the texture upload takes them; null when the
// bitmap's rows already are (or no memory).
uint8_t* Unpadded(const BMP* bmp, int bytesPerPixel) {
  // A 24-bit bitmap 5 pixels wide has 15 bytes of pixels in a row; if its rows are stored 16 bytes
  // apart, they are packed.
  const size_t row = size_t(bmp->width) * size_t(bytesPerPixel);
  if (size_t(bmp->bytesPerLine) == row) return nullptr;
  auto* out = static_cast<uint8_t*>(vx_malloc(row * size_t(bmp->height)));
  for (int y = 0; out && y < bmp->height; ++y)
    std::memcpy(out + row * size_t(y), bmp->pixels + size_t(y) * size_t(bmp->bytesPerLine), row);
  return out;
}

int AddImage(OpenGLES& gl, const BMP* bmp, const vxchar* name) {
  const int bytes = (bmp->bitCount + 7) / 8;
  if (bmp->width <= 0 || bmp->height <= 0 || !bmp->pixels) return -1;
  uint8_t* packed = Unpadded(bmp, bytes);
  const int handle = gl.AddTextureImage(bmp->width, bmp->height, bmp->bitCount, 0, name, 0,
                                        packed ? packed : bmp->pixels);
  // Freed after the upload call has returned, since that call reads the packed rows.
  vx_free(packed);
  return handle;
}

}  // namespace

bool VxBorderTexturePixels(const BMP* texture, const BMP* mask, unsigned long colour, uint32_t* out) {
  // Just the first row of the mask is read, so its height may differ from the texture's. The
  // caller provides room for width * height pixels in out.
  if (!Is32(texture) || !Is32(mask) || texture->width != mask->width) return false;
  const uint32_t c[3] = {uint32_t(colour >> 16 & 0xFF), uint32_t(colour >> 8 & 0xFF), uint32_t(colour & 0xFF)};
  for (int y = 0; y < texture->height; ++y) {
    for (int x = 0; x < texture->width; ++x) {
      const uint32_t p = Pixel32(texture, x, y), a = p >> 24;
      uint32_t blended = Pixel32(mask, x, 0) & 0xFF000000u;
      // Blue, green and red from the low byte of the pixel up.
      for (int ch = 0; ch < 3; ++ch) {
        const uint32_t v = p >> (8 * ch) & 0xFF;
        // The weights add up to 256, so the sum stays within a byte after the shift. Alpha 0 gives
        // the colour exactly, and alpha 128 with texture 200 over colour 100 gives (25600 + 12800)
        // / 256 = 150. The texture's alpha is used up here; the result carries the mask's.
        blended |= ((a * v + (256 - a) * c[ch]) >> 8) << (8 * ch);
      }
      *out++ = blended;
    }
  }
  return true;
}

// Returns the plain texture's handle, or -1 with the outputs untouched when it cannot be loaded.
// With a mask named, maskedHandle receives the bordered image's handle, or the plain one if the
// border cannot be made; without a mask name it is left as the caller set it.
int VxView::LoadOpenGLTextures(const vxchar* name, int* width, int* height, const vxchar* maskName,
                               unsigned long colour, int* maskedHandle) {
  if (!m_common || !HasName(name)) return -1;
  VX_TEXTURE_DRAW_PARAMS t;
  t.name = name;
  if (!m_common->FillTextureParam(&t) || !t.bmp) return -1;
  OpenGLES& gl = m_common->GetOpenGL();
  const int handle = AddImage(gl, t.bmp, name);
  if (handle == -1) return -1;
  if (width) *width = t.width;
  if (height) *height = t.height;
  if (!HasName(maskName)) return handle;
  if (maskedHandle) *maskedHandle = handle;
  VX_TEXTURE_DRAW_PARAMS m;
  m.name = maskName;
  if (!m_common->FillTextureParam(&m) || !m.bmp) return handle;
  const size_t count = size_t(t.bmp->width) * size_t(t.bmp->height);
  auto* pixels = static_cast<uint32_t*>(vx_malloc(count * 4));
  if (pixels && VxBorderTexturePixels(t.bmp, m.bmp, colour, pixels)) {
    VXString bordered;
    // The colour is part of the name because it is blended into the pixels: road.bmp with colour
    // 255 is stored as road.bmp.255.border, apart from the same texture in another colour.
    bordered.Format(u"%s.%d.border", name, int(colour));
    const int h = gl.AddTextureImage(t.bmp->width, t.bmp->height, 32, 0, bordered.c_str(), 0, pixels);
    if (maskedHandle && h != -1) *maskedHandle = h;
  }
  vx_free(pixels);
  return handle;
}

void VxView::PrepareOpenGLTextures() {
  if (!m_common || !m_drawMap || !m_drawMap->GetDefRoadLineInfo()) return;
  VxDrawMap& map = *m_drawMap;
  m_common->GetOpenGL().ClearTextureImages(1, 1);
  VxFailOnNoMemory("load the map's OpenGL textures", [&] {
    const VX_LINE_DRAW_PARAMS* lastRoad = map.GetDefRoadLineInfo();
    // Classes go in rising order because loadRoadTextures copies shared handles from lower rows,
    // which must be filled by then. The default row is loaded too and ends the loop.
    for (unsigned c = 0; c < 256; ++c) {
      VX_LINE_DRAW_PARAMS* row = map.GetRoadLineInfo(c);
      if (!row) break;
      loadRoadTextures(c, row);
      if (row == lastRoad) break;
    }
    const void* lastElement = map.GetDefMapElementInfo();
    for (unsigned e = 1; e < 256; ++e) {
      auto* row = static_cast<VX_PRES_AREA_PARAMS*>(map.GetMapElementInfo(e));
      if (!row) break;
      loadElementTextures(e, row);
      if (row == lastElement) break;
    }
    loadWallTextures();
    int width = 0, height = 0;
    // A sky that fails to load is passed on as -1 with a size of 0 by 0.
    const int sky = LoadOpenGLTextures(m_settings.paletteType == VX_PALETTE_NIGHT ? u"ogl_skynight.bmp"
                                                                                   : u"ogl_skyday.bmp",
                                       &width, &height, nullptr, 0, nullptr);
    map.SetOpenGLSky(sky, width, height, LoadOpenGLTextures(u"ogl_skyfog.bmp", nullptr, nullptr, nullptr, 0, nullptr));
    return 1;
  });
  m_common->ClearOpenGLData();
}

// A class without a main texture has none; one naming the main texture and
// colour of an earlier class (the route's class 0 aside) takes its handles.
void VxView::loadRoadTextures(unsigned c, VX_LINE_DRAW_PARAMS* row) {
  int32_t* h = row->handles;
  // Set first so that the early returns below, and the bordered handles of textures without a
  // mask, leave -1 rather than handles of an earlier load.
  for (int i = 0; i < kHandles; ++i) h[i] = -1;
  if (!HasName(row->texture)) return;
  for (unsigned e = 1; e < c; ++e) {
    const VX_LINE_DRAW_PARAMS* earlier = m_drawMap->GetRoadLineInfo(e);
    // The colour has to match as well, since the bordered images copied with the row have it
    // blended in.
    if (SameName(earlier->texture, row->texture) && earlier->colorFor == row->colorFor) {
      std::memcpy(h, earlier->handles, sizeof row->handles);
      return;
    }
  }
  const unsigned long colour = row->colorFor;
  h[kMask] = LoadOpenGLTextures(row->textureBkg, nullptr, nullptr, nullptr, 0, nullptr);
  h[kSecondMask] = LoadOpenGLTextures(row->textureMipBkg, nullptr, nullptr, nullptr, 0, nullptr);
  h[kMain] = LoadOpenGLTextures(row->texture, nullptr, nullptr, row->textureBkg, colour, &h[kMaskedMain]);
  // The one-way names are built by replacing the ending, so without it the one-way and second
  // handles stay -1.
  if (!EndsInBmp(row->texture)) return;
  h[kForward] = LoadOpenGLTextures(Renamed(row->texture, u"_forw.bmp").c_str(), nullptr, nullptr, row->textureBkg,
                                   colour, &h[kMaskedForward]);
  h[kReverse] = LoadOpenGLTextures(Renamed(row->texture, u"_rev.bmp").c_str(), nullptr, nullptr, row->textureBkg,
                                   colour, &h[kMaskedReverse]);
  h[kSecond] = LoadOpenGLTextures(row->textureMip, nullptr, nullptr, row->textureMipBkg, colour, &h[kMaskedSecond]);
}

void VxView::loadElementTextures(unsigned e, VX_PRES_AREA_PARAMS* row) {
  row->textureHandle = row->mipHandle = vxulong(-1);
  if (!HasName(row->texture)) return;
  for (unsigned i = 1; i < e; ++i) {
    const auto* earlier = static_cast<const VX_PRES_AREA_PARAMS*>(m_drawMap->GetMapElementInfo(i));
    // The name alone decides here, because element textures are loaded without a border colour.
    if (SameName(earlier->texture, row->texture)) {
      row->textureHandle = earlier->textureHandle;
      row->mipHandle = earlier->mipHandle;
      return;
    }
  }
  const int handle = LoadOpenGLTextures(row->texture, nullptr, nullptr, nullptr, 0, nullptr);
  // The mip handle starts as the plain one, so an element without a _mip picture uses the same
  // image for both.
  row->textureHandle = row->mipHandle = vxulong(handle);
  if (!EndsInBmp(row->texture)) return;
  const int mip = LoadOpenGLTextures(Renamed(row->texture, u"_mip.bmp").c_str(), nullptr, nullptr, nullptr, 0, nullptr);
  if (mip != -1) row->mipHandle = vxulong(mip);
}

void VxView::loadWallTextures() {
  m_drawMap->ClearOpenGLTextures();
  VXString name, mipName;
  for (int n = 0;; ++n) {
    name.Format(u"ogl_texture_%d.bmp", n);
    const int texture = LoadOpenGLTextures(name.c_str(), nullptr, nullptr, nullptr, 0, nullptr);
    // The first missing number ends the search, so the pictures must be numbered from 0 without
    // gaps: with 0, 1 and 3 present, 3 is not loaded.
    if (texture == -1) return;
    mipName.Format(u"ogl_texture_%d_mip.bmp", n);
    const int mip = LoadOpenGLTextures(mipName.c_str(), nullptr, nullptr, nullptr, 0, nullptr);
    m_drawMap->AddOpenGLTexture(texture, mip == -1 ? texture : mip);
  }
}
