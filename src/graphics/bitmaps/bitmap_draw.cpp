// Drawing bitmaps into viewports and taking bitmaps from them. Clipping is
// done once per call; rows are then written through raw pointers.
#include "graphics/bitmaps/bitmap_draw.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "graphics/bitmaps/bitmap_pixels.h"
#include "graphics/shapes/gradients.h"
#include "graphics/viewport/pixel_format.h"

namespace {

// What is left to draw after clipping: the target's top-left corner, the
// size, and the source's top-left corner.
struct Span {
  // Until clip succeeds these fields hold the caller's raw request, where w or h may still be
  // negative and the rectangle may reach past either side.
  int x, y, w, h, sx, sy;
};

bool drawable(VIEWPORT* vp, BMP* bmp) {
  // The order matters: internal_isBmp rejects a null pointer or a wrong size tag before any bitmap
  // field is read.
  return IsValidViewport(vp) && vp->pixels && internal_isBmp(bmp) && bmp->pixels && bmp->width > 0 && bmp->height > 0;
}

// Clips (x, y, w, h) from (sx, sy) to the clip rectangle and to the bitmap;
// false when nothing is left.
bool clip(VIEWPORT* vp, const BMP* bmp, const tagRECT& box, Span* s) {
  // The arithmetic is done in 64 bits, so that sums such as x + w cannot overflow for extreme
  // caller values.
  int64_t x = s->x, y = s->y, w = s->w < 0 ? bmp->width : s->w, h = s->h < 0 ? bmp->height : s->h;
  int64_t sx = s->sx, sy = s->sy;
  if (x >= vp->width || y >= vp->height || x + w <= 0 || y + h <= 0) return false;
  // A source start outside the bitmap draws nothing; it is not moved to the nearest edge.
  if (sx < 0 || sy < 0 || sx >= bmp->width || sy >= bmp->height) return false;
  // Cutting the left side moves the source start by the same amount, so the picture stays in
  // place. With box.left 0, x -10, w 50 and sx 0, the result is x 0, w 40 and sx 10.
  if (x < box.left) sx += box.left - x, w -= box.left - x, x = box.left;
  if (y < box.top) sy += box.top - y, h -= box.top - y, y = box.top;
  w = std::min({w, int64_t(box.right) - x, int64_t(bmp->width) - sx});
  h = std::min({h, int64_t(box.bottom) - y, int64_t(bmp->height) - sy});
  // This also catches a rectangle beyond a small or inverted box, and a source start pushed past
  // the bitmap by the cuts above.
  if (w <= 0 || h <= 0) return false;
  *s = Span{int(x), int(y), int(w), int(h), int(sx), int(sy)};
  return true;
}

// The output rectangle kept within the viewport (callers may set it freely).
tagRECT outBox(const VIEWPORT* vp) {
  return tagRECT{std::max(vp->outRect.left, 0), std::max(vp->outRect.top, 0), std::min(vp->outRect.right, vp->width),
                 std::min(vp->outRect.bottom, vp->height)};
}
tagRECT viewportBox(const VIEWPORT* vp) { return tagRECT{0, 0, vp->width, vp->height}; }

// Draws the clipped span; `global` 256 means the pixel's own alpha only.
void drawSpan(VIEWPORT* vp, const BMP* bmp, const Span& s, unsigned global) {
  const bool device = internal_isDeviceBmp(bmp);
  for (int row = 0; row < s.h; ++row) {
    // rowStride counts 16-bit pixels, not bytes, because it is added to a pixel pointer.
    uint16_t* out = vp->pixels + ptrdiff_t(s.y + row) * vp->rowStride + s.x;
    BMP_CURSOR cursor;
    internal_startBmpRow(&cursor, bmp, s.sx, s.sy + row);
    for (int col = 0; col < s.w; ++col, ++out) {
      // The cursor moves on with each read, so the pixel has to be fetched before the alpha test
      // can skip it.
      const uint32_t pixel = internal_nextBmpPixel(&cursor, bmp);
      unsigned a = internal_bmpPixelAlpha(bmp, pixel, s.sx + col, s.sy + row);
      // At global 128 an opaque pixel gets (128 * 255) >> 8 = 127. Even global 255 gives 254,
      // which still blends; 256 bypasses the scaling, so opaque pixels are stored directly.
      if (global != 256) a = (global * a) >> 8;
      if (a == 0) continue;
      const uint16_t dev = device ? uint16_t(pixel) : internal_colorToDevice(vp, pixel);
      *out = a == 255 ? dev : internal_gradientBlend(vp, dev, *out, int(a));
    }
  }
}

// The span is taken by value, so clipping changes only this call's copy. Without toOutRect the
// whole viewport is the limit and outRect is ignored.
void draw(VIEWPORT* vp, Span s, BMP* bmp, unsigned global, bool toOutRect) {
  if (!drawable(vp, bmp)) return;
  if (clip(vp, bmp, toOutRect ? outBox(vp) : viewportBox(vp), &s)) drawSpan(vp, bmp, s, global);
}

// Stretches when the size differs, then draws the copy from its origin.
void drawStretched(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, short alpha, bool transparent) {
  if (!drawable(vp, bmp)) return;
  if (w < 0) w = bmp->width;
  if (h < 0) h = bmp->height;
  // The full target size is sampled before any clipping. A zero w or h makes StretchBmp return
  // null, so nothing is drawn.
  BMP* scaled = w == bmp->width && h == bmp->height ? bmp : StretchBmp(bmp, w, h);
  if (!scaled) return;
  if (transparent) DrawBmpTransparent(vp, x, y, w, h, scaled, 0, 0, alpha);
  else DrawBmp(vp, x, y, w, h, scaled, 0, 0);
  // Only the temporary copy is freed, never the caller's bitmap. StretchBmp clears inLibrary, so
  // DeleteBmp does release it.
  if (scaled != bmp) DeleteBmp(scaled);
}

}  // namespace

void DrawBmp(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, int sx, int sy) {
  // 256 leaves each pixel's own alpha in force, so this path still goes through the per-pixel
  // alpha test.
  draw(vp, Span{x, y, w, h, sx, sy}, bmp, 256, true);
}
void DrawBmp(VIEWPORT* vp, const tagRECT& r, BMP* bmp, int sx, int sy) {
  // An inverted rectangle gives a negative size, which clip reads as the bitmap's own.
  DrawBmp(vp, r.left, r.top, r.right - r.left, r.bottom - r.top, bmp, sx, sy);
}
void DrawBmp(VIEWPORT* vp, int x, int y, BMP* bmp) { DrawBmp(vp, x, y, -1, -1, bmp, 0, 0); }

void DrawBmpStretch(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp) { drawStretched(vp, x, y, w, h, bmp, 0, false); }
void DrawBmpStretch(VIEWPORT* vp, const tagRECT& r, BMP* bmp) {
  DrawBmpStretch(vp, r.left, r.top, r.right - r.left, r.bottom - r.top, bmp);
}

void DrawBmpTransparent(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, int sx, int sy, short alpha) {
  if (alpha < 0) return;
  // This route clips to outRect, while alpha 0 to 255 clips to the whole viewport.
  if (alpha > 255) return DrawBmp(vp, x, y, w, h, bmp, sx, sy);
  draw(vp, Span{x, y, w, h, sx, sy}, bmp, unsigned(alpha), false);
}
void DrawBmpTransparent(VIEWPORT* vp, const tagRECT& r, BMP* bmp, int sx, int sy, short alpha) {
  DrawBmpTransparent(vp, r.left, r.top, r.right - r.left, r.bottom - r.top, bmp, sx, sy, alpha);
}
void DrawBmpTransparent(VIEWPORT* vp, int x, int y, BMP* bmp, short alpha) {
  DrawBmpTransparent(vp, x, y, -1, -1, bmp, 0, 0, alpha);
}

void DrawBmpStretchTransparent(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, short alpha) {
  drawStretched(vp, x, y, w, h, bmp, alpha, true);
}
void DrawBmpStretchTransparent(VIEWPORT* vp, const tagRECT& r, BMP* bmp, short alpha) {
  DrawBmpStretchTransparent(vp, r.left, r.top, r.right - r.left, r.bottom - r.top, bmp, alpha);
}

void DrawR5G6B5BmpDirectly(VIEWPORT* vp, int x, int y, int w, int h, BMP* bmp, int sx, int sy) {
  // Only the bit count is checked: the words are copied without conversion, alpha or colour key,
  // whatever the channel masks say.
  if (!drawable(vp, bmp) || bmp->bitCount != 16) return;
  Span s{x, y, w, h, sx, sy};
  if (!clip(vp, bmp, outBox(vp), &s)) return;
  const size_t rowBytes = 2 * size_t(s.w);
  // The whole bitmap over whole viewport rows is one contiguous run on both sides.
  const bool oneBlock = s.sx == 0 && s.sy == 0 && s.x == 0 && s.w == vp->width && bmp->width == vp->width &&
                        s.h == bmp->height && size_t(bmp->bytesPerLine) == rowBytes && vp->rowStride == vp->width;
  uint16_t* out = vp->pixels + ptrdiff_t(s.y) * vp->rowStride + s.x;
  // Padding rules out the single copy for odd widths: 5 pixels fill 10 bytes, but a row padded to
  // 4 bytes takes 12.
  if (oneBlock) {
    std::memcpy(out, bmp->pixels, rowBytes * size_t(s.h));
    return;
  }
  for (int row = 0; row < s.h; ++row)
    std::memcpy(out + ptrdiff_t(row) * vp->rowStride, GetBmpLine(bmp, s.sy + row) + 2 * s.sx, rowBytes);
}
void DrawR5G6B5BmpDirectly(VIEWPORT* vp, int x, int y, BMP* bmp) { DrawR5G6B5BmpDirectly(vp, x, y, -1, -1, bmp, 0, 0); }

BMP* GetBmp(VIEWPORT* vp, int x, int y, int w, int h) {
  if (!IsValidViewport(vp) || !vp->pixels || w <= 0 || h <= 0) return nullptr;
  if (x >= vp->width || x < -w || y >= vp->height || y < -h) return nullptr;
  x = std::max(x, 0), y = std::max(y, 0);
  w = std::min(w, vp->width - x), h = std::min(h, vp->height - y);
  BMP* bmp = CreateBmp();
  if (!bmp) return nullptr;
  bmp->width = w, bmp->height = h, bmp->bitCount = 16;
  // Two pixels fill 4 bytes, so rounding w up to even pads the row: w 5 gives 3 * 4 = 12 bytes.
  bmp->bytesPerLine = ((w + 1) / 2) * 4;
  // The blue mask must not be 0, or internal_isDeviceBmp would take these converted words for the
  // viewport's own pixels.
  bmp->blueMask = 0x001F, bmp->greenMask = 0x03E0, bmp->redMask = 0x7C00;
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(size_t(bmp->bytesPerLine) * size_t(h)));
  if (!bmp->pixels) {
    // CreateBmp zeroed the record, so the buffers are null and inLibrary is 0, and the delete
    // frees just the record.
    DeleteBmp(bmp);
    return nullptr;
  }
  for (int row = 0; row < h; ++row) {
    uint8_t* to = bmp->pixels + size_t(row) * size_t(bmp->bytesPerLine);
    const uint16_t* from = vp->pixels + ptrdiff_t(y + row) * vp->rowStride + x;
    for (int col = 0; col < w; ++col) internal_splitPixel(from[col], to + 2 * col, to + 2 * col + 1);
    // An odd width leaves one unused word at the row's end. It is cleared because SaveBmp writes
    // whole rows, padding included.
    if (w % 2) to[2 * w] = to[2 * w + 1] = 0;
  }
  return bmp;
}
BMP* GetBmp(VIEWPORT* vp, const tagRECT& r) { return GetBmp(vp, r.left, r.top, r.right - r.left, r.bottom - r.top); }
