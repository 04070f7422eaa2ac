// Bitmap records: creation, release, queries, copies, stretching, colour
// keys and alpha masks.
#include "graphics/bitmaps/bitmap.h"

#include <cstddef>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "graphics/bitmaps/bitmap_pixels.h"

namespace {

template <class T>
T* allocCopy(const T* src, size_t count) {
  if (!src || count == 0) return nullptr;
  T* out = static_cast<T*>(vx_malloc(count * sizeof(T)));
  if (out) std::memcpy(out, src, count * sizeof(T));
  return out;
}

size_t pixelBytes(const BMP* bmp) { return size_t(bmp->bytesPerLine) * size_t(bmp->height); }
size_t maskBytes(const BMP* bmp) { return size_t(bmp->width) * size_t(bmp->height); }
bool hasPalette(const BMP* bmp) { return bmp->bitCount <= 8; }

// The buffers a bitmap owns, made before anything is swapped in, so that a
// failed copy changes nothing.
struct Buffers {
  uint8_t* pixels = nullptr;
  uint32_t* palette = nullptr;
  uint8_t* mask = nullptr;
  void release() {
    vx_free(pixels);
    vx_free(palette);
    vx_free(mask);
  }
};

bool copyBuffers(const BMP* src, Buffers* out) {
  out->pixels = allocCopy(src->pixels, pixelBytes(src));
  if (hasPalette(src)) out->palette = allocCopy(src->palette, src->paletteCount);
  if (src->transparency == BMP_ALPHA_MASK) out->mask = allocCopy(src->alphaMask, maskBytes(src));
  const bool ok = (out->pixels || !src->pixels || !pixelBytes(src)) &&
                  (out->palette || !hasPalette(src) || !src->palette || !src->paletteCount) &&
                  (out->mask || src->transparency != BMP_ALPHA_MASK || !src->alphaMask || !maskBytes(src));
  if (!ok) out->release();
  return ok;
}

void install(BMP* dst, const Buffers& b) {
  dst->pixels = b.pixels;
  dst->palette = b.palette;
  dst->alphaMask = b.mask;
  dst->inBlock = 0;
}

// Nearest source index for a target index; kept inside the source whatever
// the rounding of the scale.
int32_t sample(int32_t i, double scale, int32_t limit) {
  const auto s = static_cast<int32_t>(i * scale);
  return s < limit ? s : limit - 1;
}

void stretchPixels(const BMP* src, BMP* dst, double sx, double sy) {
  for (int32_t y = 0; y < dst->height; ++y) {
    const uint8_t* from = src->pixels + size_t(sample(y, sy, src->height)) * size_t(src->bytesPerLine);
    uint8_t* to = dst->pixels + size_t(y) * size_t(dst->bytesPerLine);
    for (int32_t x = 0; x < dst->width; ++x)
      internal_copyBmpPixel(to, x, from, sample(x, sx, src->width), src->bitCount);
  }
}

void stretchMask(const BMP* src, uint8_t* mask, int32_t w, int32_t h, double sx, double sy) {
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* from = src->alphaMask + size_t(sample(y, sy, src->height)) * size_t(src->width);
    for (int32_t x = 0; x < w; ++x) mask[size_t(y) * size_t(w) + size_t(x)] = from[sample(x, sx, src->width)];
  }
}

uint8_t greyOf(const BMP* mask, int32_t x, int32_t y) {
  const uint8_t index = mask->pixels[size_t(y) * size_t(mask->bytesPerLine) + size_t(x)];
  if (!mask->palette || index >= mask->paletteCount) return 0;
  const uint32_t c = mask->palette[index];
  return static_cast<uint8_t>(((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3);
}

uint8_t scaleChannel(uint32_t v, double factor) {
  const double scaled = v * factor;
  if (!(scaled > 0)) return 0;  // also NaN
  return scaled >= 255 ? 255 : static_cast<uint8_t>(scaled);
}

}  // namespace

bool internal_isBmp(const BMP* bmp) { return bmp && bmp->sizeTag == kBmpSizeTag; }

// The flag takes a byte the record's alignment left unused: the fields
// around it keep their places.
static_assert(offsetof(BMP, name) == 6 && offsetof(BMP, inBlock) == 5, "inBlock fills the padding after inLibrary");

void internal_freeBmpBuffers(BMP* bmp) {
  // Every buffer that is there is freed, whatever the kind says: a mask left
  // behind by a later colour key would otherwise leak. A mask is never in
  // the record's block.
  if (!bmp->inBlock) {
    vx_free(bmp->pixels);
    vx_free(bmp->palette);
  }
  vx_free(bmp->alphaMask);
  bmp->pixels = nullptr;
  bmp->palette = nullptr;
  bmp->alphaMask = nullptr;
  bmp->inBlock = 0;
}

// A new record's name field is all zero: at most 127 units are copied in,
// so the name stays terminated.
void internal_setBmpName(BMP* bmp, const vxchar* name) {
  const size_t room = sizeof bmp->name / sizeof bmp->name[0] - 1;
  for (size_t n = 0; name && n < room && name[n]; ++n) bmp->name[n] = name[n];
}

BMP* internal_initBmp(void* block) {
  // Zeroed 64 bytes at a time: the compiler turns one memset of the whole
  // record into a string instruction that costs several times as long.
  auto* bytes = static_cast<unsigned char*>(block);
  size_t at = 0;
  for (; at + 64 <= sizeof(BMP); at += 64) std::memset(bytes + at, 0, 64);
  std::memset(bytes + at, 0, sizeof(BMP) - at);
  auto* bmp = static_cast<BMP*>(block);
  bmp->sizeTag = kBmpSizeTag;
  return bmp;
}

BMP* CreateBmp() {
  void* block = vx_malloc(sizeof(BMP));
  return block ? internal_initBmp(block) : nullptr;
}

void DeleteBmp(BMP* bmp) {
  if (!internal_isBmp(bmp) || bmp->inLibrary) return;
  internal_freeBmpBuffers(bmp);
  bmp->sizeTag = 0;
  vx_free(bmp);
}

int CopyBmp(BMP** dst, BMP* src) {
  if (!dst || !internal_isBmp(src)) return 0;
  Buffers buffers;
  if (!copyBuffers(src, &buffers)) return 0;
  BMP* target = internal_isBmp(*dst) ? *dst : CreateBmp();
  if (!target) {
    buffers.release();
    return 0;
  }
  // The copy owns its buffers: it keeps the owner flag of the bitmap it
  // overwrites (0 for a new one) rather than taking the source's, or a copy
  // of a library bitmap could never be freed.
  const uint8_t owner = target == *dst ? target->inLibrary : 0;
  if (target == *dst) internal_freeBmpBuffers(target);
  std::memcpy(target, src, sizeof(BMP));
  target->inLibrary = owner;
  install(target, buffers);
  *dst = target;
  return 1;
}

BMP* StretchBmp(BMP* bmp, int w, int h) {
  if (!internal_isBmp(bmp) || w <= 0 || h <= 0 || !bmp->pixels || bmp->width <= 0 || bmp->height <= 0) return nullptr;
  const int64_t line = internal_bytesPerLine64(w, bmp->bitCount);
  if (line * h > 0x7FFFFFFF) return nullptr;
  BMP* out = CreateBmp();
  if (!out) return nullptr;
  std::memcpy(out, bmp, sizeof(BMP));
  out->inLibrary = 0;
  out->inBlock = 0;
  out->width = w;
  out->height = h;
  out->bytesPerLine = static_cast<int32_t>(line);
  out->pixels = static_cast<uint8_t*>(vx_malloc(size_t(line) * size_t(h)));
  out->palette = hasPalette(bmp) ? allocCopy(bmp->palette, bmp->paletteCount) : nullptr;
  const bool masked = bmp->transparency == BMP_ALPHA_MASK && bmp->alphaMask;
  out->alphaMask = masked ? static_cast<uint8_t*>(vx_malloc(size_t(w) * size_t(h))) : nullptr;
  if (!out->pixels || (hasPalette(bmp) && bmp->palette && bmp->paletteCount && !out->palette) ||
      (masked && !out->alphaMask)) {
    DeleteBmp(out);
    return nullptr;
  }
  if (!masked && out->transparency == BMP_ALPHA_MASK) out->transparency = BMP_OPAQUE;
  std::memset(out->pixels, 0, size_t(line) * size_t(h));
  const double sx = double(bmp->width) / w, sy = double(bmp->height) / h;
  stretchPixels(bmp, out, sx, sy);
  if (masked) stretchMask(bmp, out->alphaMask, w, h, sx, sy);
  return out;
}

int GetBmpWidth(BMP* bmp) { return internal_isBmp(bmp) ? bmp->width : -1; }
int GetBmpHeight(BMP* bmp) { return internal_isBmp(bmp) ? bmp->height : -1; }

unsigned char* GetBmpLine(BMP* bmp, int y) { return bmp->pixels + ptrdiff_t(y) * bmp->bytesPerLine; }

int GetBmpMemorySize(BMP* bmp) {
  if (!internal_isBmp(bmp)) return 0;
  auto up4 = [](uint64_t n) { return (n + 3) & ~uint64_t(3); };
  uint64_t size = up4(sizeof(BMP) + pixelBytes(bmp));
  if (hasPalette(bmp)) size = up4(size + 4u * bmp->paletteCount);
  if (bmp->transparency == BMP_ALPHA_MASK) size = up4(size + maskBytes(bmp));
  return size > 0x7FFFFFFF ? 0 : static_cast<int>(size);
}

int BytesPerLine(int width, int bitCount) {
  return static_cast<int>(internal_bytesPerLine64(width, static_cast<unsigned>(bitCount)));
}

int NumColorEntries(int bitCount, int /*compression*/, unsigned long used) {
  int count = 0;
  switch (bitCount) {
    case 1: count = 2; break;
    case 2: count = 4; break;
    case 4: count = 16; break;
    case 8: count = 256; break;
    default: return 0;
  }
  return used != 0 && used < static_cast<unsigned long>(count) ? static_cast<int>(used) : count;
}

void SetBmpTransparentColor(BMP* bmp, unsigned char r, unsigned char g, unsigned char b) {
  if (!internal_isBmp(bmp)) return;
  bmp->transparency = BMP_COLOR_KEY;
  // The key is kept in the very form the pixel reader hands the drawing, so
  // that a pixel of the keyed colour matches it whatever the pixel format.
  bmp->colorKey = internal_bmpKeyForm(bmp, r | uint32_t(g) << 8 | uint32_t(b) << 16);
}

int AddMaskFromBmp(BMP* bmp, BMP* mask, unsigned mode) {
  if (!internal_isBmp(bmp) || !internal_isBmp(mask) || mask->bitCount != 8 || !mask->pixels) return 0;
  if (bmp->width <= 0 || bmp->height <= 0) return 0;
  BMP* source = mask;
  if (mask->width != bmp->width || mask->height != bmp->height) {
    source = StretchBmp(mask, bmp->width, bmp->height);
    if (!source) return 0;
  }
  auto* bytes = static_cast<uint8_t*>(vx_malloc(maskBytes(bmp)));
  if (bytes) {
    for (int32_t y = 0; y < bmp->height; ++y)
      for (int32_t x = 0; x < bmp->width; ++x) {
        const int32_t sx = mode == 2 ? bmp->width - 1 - x : x;
        const int32_t sy = mode == 1 ? bmp->height - 1 - y : y;
        bytes[size_t(y) * size_t(bmp->width) + size_t(x)] = greyOf(source, sx, sy);
      }
    vx_free(bmp->alphaMask);
    bmp->alphaMask = bytes;
    bmp->transparency = BMP_ALPHA_MASK;
  }
  if (source != mask) DeleteBmp(source);
  return bytes ? 1 : 0;
}

int ChangeColorLevel256(BMP* bmp, double factor) {
  if (!internal_isBmp(bmp) || bmp->bitCount != 8) return 0;
  for (uint16_t i = 0; bmp->palette && i < bmp->paletteCount; ++i) {
    const uint32_t c = bmp->palette[i];
    bmp->palette[i] = scaleChannel(c & 0xFF, factor) | uint32_t(scaleChannel((c >> 8) & 0xFF, factor)) << 8 |
                      uint32_t(scaleChannel((c >> 16) & 0xFF, factor)) << 16;
  }
  return 1;
}

// Words are read with memcpy into host words: the hosts are little-endian,
// as the stored pixels are.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "5-6-5 words are taken as host words");

// Blue stays, green loses its lowest bit, red moves down. Blocks of 16
// pixels are read whole before they are written, as two vectors of 8, so dst
// may be src (a row converted in place).
void ConvertLine16_565_To16_555(unsigned char* dst, const unsigned char* src, int pixels) {
  typedef uint16_t Words8 __attribute__((vector_size(16)));
  int i = 0;
  for (; i + 16 <= pixels; i += 16) {
    Words8 a, b;
    std::memcpy(&a, src + 2 * i, sizeof a);
    std::memcpy(&b, src + 2 * i + sizeof a, sizeof b);
    a = (a & 0x1F) | ((a >> 1) & 0x7FE0);
    b = (b & 0x1F) | ((b >> 1) & 0x7FE0);
    std::memcpy(dst + 2 * i, &a, sizeof a);
    std::memcpy(dst + 2 * i + sizeof a, &b, sizeof b);
  }
  for (; i < pixels; ++i) {
    uint16_t w;
    std::memcpy(&w, src + 2 * i, 2);
    w = uint16_t((w & 0x1F) | ((w >> 1) & 0x7FE0));
    std::memcpy(dst + 2 * i, &w, 2);
  }
}
