// Pictures of the drawing device record: lookups in the work space's
// bitmap containers, software and OpenGL drawing, and the OpenGL frame read
// back as a bitmap.
#include <GLES/gl.h>

#include <cstring>

#include "device/record/dev_record.h"
#include "device/record/texture_size.h"
#include "device/record/work_space_link.h"
#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap_pixels.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

namespace {
bool IsTextureDepth(unsigned bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Pixel (x, y) as texture bytes R, G, B, A.
uint32_t TexturePixel(const BMP* bmp, int x, int y) {
  BMP_CURSOR cursor;
  internal_startBmpRow(&cursor, bmp, x, y);
  const uint32_t read = internal_nextBmpPixel(&cursor, bmp);
  const uint32_t rgb = internal_isDeviceBmp(bmp) ? VxDeviceToColor(uint16_t(read)) : read;
  const uint32_t alpha = bmp->bitCount == 32 ? 255 : internal_bmpPixelAlpha(bmp, read, x, y);
  return (rgb & 0xFFFFFFu) | alpha << 24;
}

uint32_t RawPixel(const BMP* bmp, int x, int y) {
  BMP_CURSOR cursor;
  internal_startBmpRow(&cursor, bmp, x, y);
  return internal_nextBmpPixelRaw(&cursor, bmp);
}
}  // namespace

BMP* VxDevRecord::LookUp(VxBmpContainer* container, const vxchar* name, int32_t* handle) {
  if (!container || *handle == VX_BMP_NOT_FOUND) return nullptr;
  IVxDevWorkSpace& link = VxGetDevWorkSpace();
  if (*handle != VX_BMP_NOT_LOOKED_UP) return link.GetBmpByHandle(container, unsigned(*handle));
  if (!name) return nullptr;
  unsigned found = unsigned(VX_BMP_NOT_LOOKED_UP);
  BMP* bmp = link.GetBmpByName(container, name, &found);
  *handle = bmp && int32_t(found) >= 0 ? int32_t(found) : VX_BMP_NOT_FOUND;
  return *handle == VX_BMP_NOT_FOUND ? nullptr : bmp;
}

void VxDevRecord::FillPicture(VxBmpContainer* container, const tagPOINT* position, VX_PICTURE_DRAW_PARAMS* p) {
  if (!p || !p->name) return;
  BMP* bmp = LookUp(container, p->name, &p->handle);
  if (!internal_isBmp(bmp)) return;
  p->width = uint16_t(bmp->width);
  p->height = int16_t(bmp->height);
  if (position) p->x = int32_t(position->x), p->y = int32_t(position->y);
  p->anchorX = p->hotX - p->width / 2;
  p->anchorY = p->hotY - p->height;
  p->bounds = tagRECT{p->anchorX + p->x, p->anchorY + p->y, p->anchorX + p->x + p->width,
                      p->anchorY + p->y + p->height};
}

void VxDevRecord::FillPictureParam(const tagPOINT* position, VX_PICTURE_DRAW_PARAMS* p) {
  FillPicture(m_pictContainer, position, p);
}

void VxDevRecord::FillPoiPictureParam(const tagPOINT* position, VX_PICTURE_DRAW_PARAMS* p) {
  FillPicture(m_poiContainer, position, p);
}

int VxDevRecord::FillTextureParam(VX_TEXTURE_DRAW_PARAMS* t) {
  if (!t) return 0;
  BMP* bmp = LookUp(m_pictContainer, t->name, &t->handle);
  if (!internal_isBmp(bmp)) return 0;
  t->width = uint16_t(bmp->width);
  t->height = uint16_t(bmp->height);
  if (t->width && bmp->height > 0 && bmp->pixels) {
    t->bmp = bmp;
    t->pixelCount = bmp->width * bmp->height;
    t->bottomLeftRaw = RawPixel(bmp, 0, bmp->height - 1);
    t->bottomLeftColour = internal_deviceToColor(m_viewport, uint16_t(t->bottomLeftRaw));
  }
  return 1;
}

BMP* VxDevRecord::PictureByHandle(const VX_PICTURE_DRAW_PARAMS* p) const {
  if (!p || !m_pictContainer || p->handle < 0) return nullptr;
  BMP* bmp = VxGetDevWorkSpace().GetBmpByHandle(m_pictContainer, unsigned(p->handle));
  return internal_isBmp(bmp) && bmp->width > 0 && bmp->height > 0 && bmp->pixels ? bmp : nullptr;
}

int VxDevRecord::GetColorBmpTopLeft(VX_PICTURE_DRAW_PARAMS* p, unsigned long* colour) {
  BMP* bmp = PictureByHandle(p);
  if (!bmp || !colour) return 0;
  *colour = internal_deviceToColor(m_viewport, uint16_t(RawPixel(bmp, 0, 0)));
  return 1;
}

int VxDevRecord::GetColorBmpBottomLeft(VX_PICTURE_DRAW_PARAMS* p, unsigned long* colour) {
  BMP* bmp = PictureByHandle(p);
  if (!bmp || !colour) return 0;
  *colour = internal_deviceToColor(m_viewport, uint16_t(RawPixel(bmp, 0, bmp->height - 1)));
  return 1;
}

void VxDevRecord::DrawPicture(VX_PICTURE_DRAW_PARAMS* p) {
  if (BMP* bmp = PictureByHandle(p)) DrawR5G6B5BmpDirectly(m_viewport, p->x, p->y, p->srcW, p->srcH, bmp, p->srcX, p->srcY);
}

void VxDevRecord::DrawPoiPicture(VX_PICTURE_DRAW_PARAMS* p) {
  if (!p || !m_poiContainer || p->handle < 0) return;
  DrawPoiPicture(p, VxGetDevWorkSpace().GetBmpByHandle(m_poiContainer, unsigned(p->handle)));
}

void VxDevRecord::DrawPoiPicture(VX_PICTURE_DRAW_PARAMS* p, BMP* bmp) {
  if (!p || !internal_isBmp(bmp)) return;
  const int x = p->anchorX + p->x, y = p->anchorY + p->y;
  const uint8_t alpha = uint8_t(p->alpha & 0xFF);
  if (IsOpenGL())
    DrawBitmapOpenGL(p->name, bmp, alpha, 0, float(x), float(y), nullptr);
  else if (alpha == 0)
    DrawBmp(m_viewport, x, y, bmp);
  else
    DrawBmpTransparent(m_viewport, x, y, bmp, alpha);
}

// The image has the texture's size; the bitmap fills its top-left corner,
// first row first, the rest stays transparent black.
int VxDevRecord::UploadBitmap(const vxchar* textureName, BMP* bmp, int reload, int textureW, int textureH) {
  int index = m_openGL.GetTexture(textureName);
  if (index != -1 && !reload) return index;
  if (!IsTextureDepth(bmp->bitCount) || !bmp->pixels) return -1;
  auto* image = static_cast<uint32_t*>(jMemCalloc(size_t(textureW) * size_t(textureH), 4));
  if (!image) return -1;
  for (int y = 0; y < bmp->height; ++y)
    for (int x = 0; x < bmp->width; ++x) image[size_t(y) * textureW + x] = TexturePixel(bmp, x, y);
  if (index == -1) index = m_openGL.CreateTexture(textureName, 0);
  if (index != -1) m_openGL.SetTextureImage32(textureW, textureH, index, image, false);
  vx_free(image);
  return index;
}

namespace {

VXString TextureName(const vxchar* name, const BMP* bmp) {
  VXString textureName;
  textureName.Format(u"%s-%dx%d", name ? name : u"", bmp->width, bmp->height);
  return textureName;
}

}  // namespace

void VxDevRecord::ReloadBitmapOpenGL(const vxchar* name, BMP* bmp) {
  if (!IsOpenGL() || !internal_isBmp(bmp) || bmp->width <= 0 || bmp->height <= 0) return;
  const VXString textureName = TextureName(name, bmp);
  if (m_openGL.GetTexture(textureName.c_str()) == -1) return;
  UploadBitmap(textureName.c_str(), bmp, 1, VxTextureSide(bmp->width), VxTextureSide(bmp->height));
}

void VxDevRecord::DrawBitmapOpenGL(const vxchar* name, BMP* bmp, unsigned char alpha, int reload, float x, float y,
                                   float* size) {
  if (!internal_isBmp(bmp) || bmp->width <= 0 || bmp->height <= 0) return;
  const VXString textureName = TextureName(name, bmp);
  const int textureW = VxTextureSide(bmp->width), textureH = VxTextureSide(bmp->height);
  const int index = UploadBitmap(textureName.c_str(), bmp, reload, textureW, textureH);
  if (index == -1) return;
  const float w = size ? size[0] : float(bmp->width), h = size ? size[1] : float(bmp->height);
  const FLT_POINT uv[2] = {{0.0f, 0.0f}, {float(bmp->width) / textureW, float(bmp->height) / textureH}};
  m_openGL.DrawTexturedPolygon2D(FLT_POINT{x, y}, FLT_POINT{x + w, y + h}, 0xFFFFFFu | uint32_t(alpha) << 24, index,
                                 uv);
}

void VxDevRecord::ShowStartPicture() {
  VX_TEXTURE_DRAW_PARAMS start;
  start.name = u"ogl_watch.bmp";
  m_openGL.Clear(0);
  m_openGL.Set2DCamera();
  if (FillTextureParam(&start) && start.bmp) {
    const float x = float((m_openGL.GetWidth() - start.width) / 2), y = float((m_openGL.GetHeight() - start.height) / 2);
    DrawBitmapOpenGL(start.name, start.bmp, 0, 1, x, y, nullptr);
  }
  m_openGL.Swap();
  m_openGL.ClearTextureImages(1, 1);
}

BMP* VxDevRecord::OpenGLScreenShoot() {
  if (!m_viewport || !m_openGL.IsInitialized()) return nullptr;
  const int w = int(m_viewport->outRect.right), h = int(m_viewport->outRect.bottom);
  if (w <= 0 || h <= 0) return nullptr;
  m_openGL.ForceDraw(1);
  glFinish();
  auto* rgba = static_cast<uint8_t*>(vx_malloc(size_t(w) * size_t(h) * 4));
  BMP* bmp = rgba ? CreateBmp() : nullptr;
  if (bmp) {
    bmp->width = w, bmp->height = h, bmp->bitCount = 24;
    bmp->bytesPerLine = BytesPerLine(w, 24);
    bmp->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(bmp->bytesPerLine) * size_t(h), 1));
  }
  if (bmp && bmp->pixels) {
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    for (int row = 0; row < h; ++row) {
      const uint8_t* from = rgba + size_t(h - 1 - row) * size_t(w) * 4;
      uint8_t* to = bmp->pixels + size_t(row) * size_t(bmp->bytesPerLine);
      for (int x = 0; x < w; ++x, from += 4, to += 3) to[0] = from[2], to[1] = from[1], to[2] = from[0];
    }
  } else {
    DeleteBmp(bmp);
    bmp = nullptr;
  }
  vx_free(rgba);
  return bmp;
}
