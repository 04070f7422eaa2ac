// Viewport creation, release, accessors, copies, fills and the mask.
#include "graphics/viewport/viewport.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/text/glyph_cache.h"
#include "graphics/text/text_font.h"

namespace {

// The pixel buffer may not exceed what a 32-bit allocation request can carry.
constexpr int64_t kMaxPixels = 0x3FFFFFFF / 2;

int StandardCreateBuffers(VIEWPORT* vp, int w, int h) {
  // One row more than the height is allocated, and FillViewport clears it too. The product is
  // formed in 64 bits so that a large size is refused and does not wrap.
  int64_t count = int64_t{w} * (int64_t{h} + 1);
  if (count > kMaxPixels) return 0;
  vp->pixels = static_cast<uint16_t*>(vx_malloc(static_cast<size_t>(count) * 2));
  return vp->pixels ? 1 : 0;
}

void StandardFreeBuffers(VIEWPORT* vp) {
  vx_free(vp->pixels);
  vp->pixels = nullptr;
}

int8_t ShiftFor(int base, uint16_t mask) {
  int bits = 0;
  while (mask >> bits) ++bits;
  // Base is one past the channel's top bit in the colour, bits one past its top bit in the pixel.
  // Red gives 8 - 15 = -7, a left shift by 7; blue gives 24 - 5 = 19 to the right.
  return static_cast<int8_t>(base - bits);
}

void SetFormat(VIEWPORT* vp) {
  vp->redMask = VX_RED_MASK;
  vp->greenMask = VX_GREEN_MASK;
  vp->blueMask = VX_BLUE_MASK;
  vp->redShift = ShiftFor(8, VX_RED_MASK);
  vp->greenShift = ShiftFor(16, VX_GREEN_MASK);
  vp->blueShift = ShiftFor(24, VX_BLUE_MASK);
}

// The parts of creation that can fail after the pixels exist.
bool AllocateTables(VIEWPORT* vp) {
  vp->scanlines = static_cast<SCANLINE*>(jMemCalloc(static_cast<size_t>(vp->scanlineCount), sizeof(SCANLINE)));
  vp->coverageRow = static_cast<uint8_t*>(jMemCalloc(static_cast<size_t>(vp->rowStride), 1));
  // What was allocated stays in the viewport, and the caller's DeleteViewport frees it.
  if (!vp->scanlines || !vp->coverageRow) return false;
  vp->maskWidth = vp->width;
  vp->maskHeight = vp->height;
  // One bit per pixel, rounded up to whole bytes: a width of 10 takes 2 bytes a row.
  vp->maskRowBytes = (vp->width + 7) / 8;
  vp->mask = static_cast<uint8_t*>(jMemCalloc(static_cast<size_t>(vp->maskRowBytes) * (vp->height + 1), 1));
  return vp->mask != nullptr;
}

void SetDefaults(VIEWPORT* vp) {
  // Sets only fields that do not start at 0; the others rely on the cleared memory the struct was
  // allocated in.
  vp->textCos = 256;
  vp->glyphCacheLimit = cGlyphCache::kDefaultLimit;
  vp->contourStartX = 0x7FFFFFFF;
  vp->contourStartY = 0x7FFFFFFF;
  vp->contourStartIndex = -1;
  vp->lineWidthQ = 8;
  vp->textCoordLimit = 0x1FFFFFFF;
  vp->antialias = 1;
}

}  // namespace

bool IsValidViewport(const VIEWPORT* vp) { return vp && vp->sizeTag == VX_VIEWPORT_TAG; }

VIEWPORT* CreateCustomViewport(FONT_LIBRARY* lib, int w, int h, int (*createBuffers)(VIEWPORT*, int, int),
                               void (*freeBuffers)(VIEWPORT*)) {
  // Negative and huge sizes are refused like 0: no buffer could hold them.
  if (!createBuffers || !freeBuffers || w <= 0 || h <= 0 || w >= 0x7FFFFFFE || h > 0x1FFFFFFF) return nullptr;
  auto* vp = static_cast<VIEWPORT*>(jMemCalloc(1, sizeof(VIEWPORT)));
  if (!vp) return nullptr;
  vp->sizeTag = VX_VIEWPORT_TAG;
  vp->height = h;
  // Made even because FillViewport writes pixels in pairs: 101 becomes 102. The bounds above keep
  // this sum and the later 4 * height within an int.
  vp->width = (w + 1) & ~1;
  vp->outRect = tagRECT{0, 0, vp->width, vp->height};
  // A library with the wrong tag is ignored without an error, and the viewport then has no font.
  if (lib && *reinterpret_cast<const uint32_t*>(lib) == VX_FONT_LIBRARY_TAG) vp->fontLib = lib;
  SetFormat(vp);
  if (!createBuffers(vp, vp->width, vp->height)) {
    // A plain free, since DeleteViewport would call freeBuffers, which is not set yet.
    vx_free(vp);
    return nullptr;
  }
  vp->freeBuffers = freeBuffers;
  vp->rowStride = vp->width;
  vp->scanlineCount = 4 * vp->height;
  SetDefaults(vp);
  if (!AllocateTables(vp)) {
    DeleteViewport(vp);
    return nullptr;
  }
  if (vp->fontLib) SetFont(vp, u"Arial", 0, 0, 0, 0, 14.0, 0.0, 0);
  return vp;
}

VIEWPORT* CreateViewport(FONT_LIBRARY* lib, int w, int h) {
  return CreateCustomViewport(lib, w, h, StandardCreateBuffers, StandardFreeBuffers);
}

VIEWPORT* CreateOutputViewport(FONT_LIBRARY* lib, int w, int h) { return CreateViewport(lib, w, h); }

VIEWPORT* CreateViewport(VIEWPORT* model) {
  if (!IsValidViewport(model)) return nullptr;
  // Takes over the library and the size only; pixels, colours and output rectangle start fresh.
  return CreateViewport(model->fontLib, model->width, model->height);
}

void DeleteViewport(VIEWPORT* vp) {
  if (!IsValidViewport(vp)) return;
  vx_free(vp->mask);
  vx_free(vp->lineStarts);
  vx_free(vp->lineWidths);
  vx_free(vp->polyBlock);
  // After a failed creation the table may be null. Each line's own x buffer has to go before the
  // table that points to it.
  if (vp->scanlines) {
    for (int i = 0; i < vp->scanlineCount; ++i) vx_free(vp->scanlines[i].x);
  }
  vx_free(vp->scanlines);
  vx_free(vp->coverageRow);
  internal_dropGlyphCache(vp);
  // Runs while the tag is still valid, so the routine receives a viewport that IsValidViewport
  // accepts. The font library is left alone, as the viewport does not own it.
  vp->freeBuffers(vp);
  vp->sizeTag = 0;
  vx_free(vp);
}

int GetViewportWidth(VIEWPORT* vp) { return IsValidViewport(vp) ? vp->width : -1; }
int GetViewportHeight(VIEWPORT* vp) { return IsValidViewport(vp) ? vp->height : -1; }
FONT_LIBRARY* GetViewportFontLib(VIEWPORT* vp) { return IsValidViewport(vp) ? vp->fontLib : nullptr; }
// The cached glyphs belong to the old library's faces.
void SetViewportFontLib(VIEWPORT* vp, FONT_LIBRARY* lib) {
  if (!IsValidViewport(vp)) return;
  vp->fontLib = lib;
  // The font is looked up again by name in the new library.
  vp->fontName[0] = 0;
  internal_dropGlyphCache(vp);
}
void* GetViewportDC(VIEWPORT* vp) { return IsValidViewport(vp) ? vp->dc : nullptr; }
void* GetViewportBmp(VIEWPORT* vp) { return IsValidViewport(vp) ? vp->bmp : nullptr; }
unsigned long GetFillColor(VIEWPORT* vp) { return IsValidViewport(vp) ? vp->fillColor : 0; }

void SetFillColor(VIEWPORT* vp, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  vp->fillColor = static_cast<uint32_t>(colour);
  vp->fillDevColor = internal_colorToDevice(vp, vp->fillColor);
}

void EnableAntialiasing(VIEWPORT* vp, bool on) {
  if (IsValidViewport(vp)) vp->antialias = on ? 1 : 0;
}
bool IsAntialiasing(VIEWPORT* vp) { return IsValidViewport(vp) && vp->antialias != 0; }
void SetAlphaCompensation(VIEWPORT* vp, unsigned char level) {
  if (IsValidViewport(vp)) vp->alphaCompensation = level;
}

// Points into the viewport, so a write through it skips the clamping of SetViewportOutRect.
tagRECT* GetViewportOutRect(VIEWPORT* vp) { return &vp->outRect; }

void SetViewportOutRect(VIEWPORT* vp, const tagRECT& r) {
  // A rectangle wholly outside comes out empty with crossed edges: 120 to 150 on a width of 100
  // becomes left 120, right 100.
  vp->outRect.left = std::max<vxlong>(r.left, 0);
  vp->outRect.top = std::max<vxlong>(r.top, 0);
  vp->outRect.right = std::min<vxlong>(r.right, vp->width);
  vp->outRect.bottom = std::min<vxlong>(r.bottom, vp->height);
}

uint16_t* GetViewportLine(VIEWPORT* vp, int y) {
  if (!vp || y >= vp->height) return nullptr;
  return vp->pixels + static_cast<ptrdiff_t>(y) * vp->rowStride;
}

int CopyViewport(VIEWPORT* dst, VIEWPORT* src) {
  if (!IsValidViewport(dst) || !IsValidViewport(src)) return 0;
  int rows = std::min(src->height, dst->height);
  // Equal widths mean equal row strides, so the rows form one block. Otherwise only the shared top
  // left part is copied.
  if (src->width == dst->width) {
    std::memcpy(dst->pixels, src->pixels, size_t(rows) * size_t(src->width) * 2);
    return 1;
  }
  int cols = std::min(src->width, dst->width);
  for (int y = 0; y < rows; ++y)
    std::memcpy(dst->pixels + ptrdiff_t(y) * dst->rowStride, src->pixels + ptrdiff_t(y) * src->rowStride,
                size_t(cols) * 2);
  return 1;
}

namespace {
void CopyRow(uint16_t* to, const uint16_t* from, int count, const uint16_t* transparent) {
  if (!transparent) {
    std::memcpy(to, from, size_t(count) * 2);
    return;
  }
  for (int i = 0; i < count; ++i)
    if (from[i] != *transparent) to[i] = from[i];
}
}  // namespace

// The copy leaves out the rectangle's last row (callers size by it).
int CopyViewport(VIEWPORT* dst, VIEWPORT* src, tagRECT r, int x, int y, const unsigned long* transparent) {
  if (!IsValidViewport(dst) || !IsValidViewport(src)) return 0;
  int64_t left = std::max<vxlong>(r.left, 0);
  int64_t top = std::max<vxlong>(r.top, 0);
  int64_t w = std::min<int64_t>(r.right, src->width) - left;
  int64_t rows = std::min<int64_t>(r.bottom, src->height) - top - 1;
  // Too many columns on the right refuse the whole copy, while rows beyond the bottom are merely
  // cut.
  if (w - 1 < 0 || rows < 0 || x + w > dst->width) return 0;
  if (y + rows > dst->height) rows = dst->height - int64_t{y};
  // A negative x would write before the row: the columns left of 0 are cut.
  if (x < 0) {
    left -= x;
    w += x;
    x = 0;
  }
  uint16_t key = 0;
  // Compared in device form, so colours that differ only in the low three bits of a channel are
  // left out as well.
  if (transparent) key = internal_colorToDevice(src, static_cast<uint32_t>(*transparent));
  for (int64_t i = 0; i < rows && w > 0; ++i) {
    int64_t dy = y + i;
    if (dy < 0) continue;
    CopyRow(dst->pixels + dy * dst->rowStride + x, src->pixels + (top + i) * src->rowStride + left, int(w),
            transparent ? &key : nullptr);
  }
  return 1;
}

int CopyViewport(VIEWPORT* dst, VIEWPORT* src, tagRECT r, tagPOINT at, const unsigned long* transparent) {
  return CopyViewport(dst, src, r, at.x, at.y, transparent);
}

namespace {
bool OutsideOf(const tagRECT& r, const VIEWPORT* vp) {
  // Right and bottom are exclusive, so an edge at 0 already lies outside.
  return r.left == r.right || r.top == r.bottom || r.left >= vp->width || r.right < 1 || r.top >= vp->height ||
         r.bottom < 1;
}

// Nearest-pixel stepping along one axis: quotient and remainder of the
// source size by the destination size, with an error accumulator.
struct Stepper {
  int64_t pos, quot, rem, size, err = 0;
  // Seven source pixels over three targets give quot 2 and rem 1: the positions run 0, 2, 4, and
  // the third step adds the carried pixel to reach 7.
  void Step() {
    pos += quot;
    err += rem;
    if (err >= size) {
      err -= size;
      ++pos;
    }
  }
};
}  // namespace

int CopyStretchViewport(VIEWPORT* dst, const tagRECT* dstRect, VIEWPORT* src, const tagRECT* srcRect) {
  if (!IsValidViewport(dst) || !IsValidViewport(src)) return 0;
  tagRECT d = dstRect ? *dstRect : tagRECT{0, 0, dst->width, dst->height};
  tagRECT s = srcRect ? *srcRect : tagRECT{0, 0, src->width, src->height};
  if (OutsideOf(d, dst) || OutsideOf(s, src)) return 0;
  int64_t dw = int64_t{d.right} - d.left, dh = int64_t{d.bottom} - d.top;
  int64_t sw = int64_t{s.right} - s.left, sh = int64_t{s.bottom} - s.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 0;
  Stepper ys{s.top, sh / dh, sh % dh, dh};
  int64_t dy = d.top;
  // Rows above the target are stepped through without drawing, which keeps the scale anchored to
  // the full rectangle.
  for (; dy < 0; ++dy) ys.Step();
  int64_t rowEnd = std::min<int64_t>(d.bottom, dst->height);
  int64_t colEnd = std::min<int64_t>(d.right, dst->width);
  for (; dy < rowEnd && ys.pos < src->height; ++dy, ys.Step()) {
    Stepper xs{s.left, sw / dw, sw % dw, dw};
    int64_t dx = d.left;
    for (; dx < 0; ++dx) xs.Step();
    // The loop header still steps both sides, so a source row above the picture leaves its target
    // row unchanged.
    if (ys.pos < 0) continue;
    const uint16_t* from = src->pixels + ys.pos * src->rowStride;
    uint16_t* to = dst->pixels + dy * dst->rowStride;
    for (; dx < colEnd; ++dx, xs.Step())
      if (xs.pos >= 0 && xs.pos < src->width) to[dx] = from[xs.pos];
  }
  return 1;
}

int ShiftViewPortRectY(VIEWPORT* vp, tagRECT r, int dy) {
  if (!IsValidViewport(vp)) return 0;
  int64_t left = std::max<vxlong>(r.left, 0), top = std::max<vxlong>(r.top, 0);
  // Right and bottom are inclusive here: 0 to 9 covers ten columns.
  int64_t right = std::min<int64_t>(r.right, vp->width - 1), bottom = std::min<int64_t>(r.bottom, vp->height - 1);
  if (left > right || top > bottom) return 0;
  size_t bytes = size_t(right - left + 1) * 2;
  auto row = [vp, left](int64_t y) { return vp->pixels + y * vp->rowStride + left; };
  if (dy >= 0) {
    // Moving down starts at the bottom, so that each row is read before another lands on it;
    // moving up runs the other way. Rows left behind keep their old pixels.
    for (int64_t y = bottom; y >= top; --y)
      if (y + dy < vp->outRect.bottom) std::memmove(row(y + dy), row(y), bytes);
  } else {
    for (int64_t y = top; y <= bottom; ++y)
      if (y + dy >= vp->outRect.top) std::memmove(row(y + dy), row(y), bytes);
  }
  return 1;
}

// Two pixels per 32-bit store; the even width makes every count even.
void FillViewport(VIEWPORT* vp, unsigned long colour) {
  if (!IsValidViewport(vp)) return;
  uint32_t dev = internal_colorToDevice(vp, static_cast<uint32_t>(colour));
  // Both halves are equal, so the order of the two pixels in the word does not matter.
  uint32_t pair = dev | dev << 16;
  // Covers the extra row as well: 4 by 3 pixels gives 4 * 4 / 2 = 8 pairs.
  size_t pairs = size_t(vp->width) * size_t(vp->height + 1) / 2;
  auto* p = reinterpret_cast<vx_pixel_pair*>(vp->pixels);
  std::fill(p, p + pairs, pair);
}

void UseMask(VIEWPORT* vp, int on) {
  if (IsValidViewport(vp)) vp->useMask = on;
}

void ResetMask(VIEWPORT* vp, int set) {
  if (!IsValidViewport(vp)) return;
  // Whole bytes are set, so the unused bits at the row ends and the extra row change too.
  std::memset(vp->mask, set ? 0xFF : 0, size_t(vp->maskRowBytes) * size_t(vp->height + 1));
}
