// The bitmap pixel reader, pixel alphas and colour keys.
#include "graphics/bitmaps/bitmap_pixels.h"

namespace {

// Pixels of every supported depth are turned into one comparable form, a colour or a 16-bit word,
// while a cursor moves along a row. internal_startBmpRow must place the cursor first; each read
// then advances it, with no check against the row's end. Colour keys go through the same mask
// conversion as pixels, so the alpha routine can compare them for plain equality.
int bitLength(uint32_t mask) {
  int n = 0;
  while (mask) {
    ++n;
    mask >>= 1;
  }
  return n;
}

int popCount(uint32_t mask) { return __builtin_popcount(mask); }

// A channel isolated by its mask with its top bit on bit 7, and its top bits
// repeated into the low ones.
uint32_t channel(uint32_t word, uint32_t mask) {
  // For mask 0x7C00 the length is 15 and the shift 7, so a full channel becomes 0xF8, and its top
  // three bits fill the low ones to give 0xFF. A mask ending below bit 7, such as 0x1F, shifts
  // left instead.
  const int shift = bitLength(mask) - 8;
  const uint32_t bits = word & mask;
  const uint32_t v = (shift >= 0 ? bits >> shift : bits << -shift) & 0xFF;
  return (v | v >> 5) & 0xFF;
}

uint32_t colourOfWord(const BMP* bmp, uint32_t word) {
  return channel(word, bmp->blueMask) << 16 | channel(word, bmp->greenMask) << 8 | channel(word, bmp->redMask);
}

// An 8-bit channel value placed into a mask at the mask's precision.
uint32_t packChannel(uint32_t v8, uint32_t mask) {
  // The mask's bits must be adjacent, since top - width is taken as its lowest bit. For 0x7E0, 255
  // becomes 63 and moves up 5 places.
  const int width = popCount(mask), top = bitLength(mask);
  if (width == 0 || width > 8) return 0;
  return ((v8 >> (8 - width)) << (top - width)) & mask;
}

uint32_t paletteColour(const BMP* bmp, uint32_t index) {
  return bmp->palette && index < bmp->paletteCount ? bmp->palette[index] : 0;
}

uint32_t subBytePixel(BMP_CURSOR* c, const BMP* bmp) {
  const unsigned bits = bmp->bitCount, perByte = 8 / bits;
  // The leftmost pixel sits in the highest bits: at 4 bits, byte 0xA3 gives index 10, then 3. The
  // byte index moves on only after a byte's last pixel, so it must agree with x.
  const unsigned slot = unsigned(c->x) % perByte;
  const uint32_t index = (c->row[c->byteIndex] >> (8 - bits * (slot + 1))) & ((1u << bits) - 1);
  if (slot + 1 == perByte) ++c->byteIndex;
  return paletteColour(bmp, index);
}

uint32_t word16(const BMP_CURSOR* c) {
  const uint8_t* p = c->row + 2 * c->x;
  return uint32_t(p[0] | p[1] << 8);
}

uint32_t nextPixel(BMP_CURSOR* c, const BMP* bmp, bool raw) {
  uint32_t out = 0;
  switch (bmp->bitCount) {
    case 1:
    case 2:
    case 4: out = subBytePixel(c, bmp); break;
    case 8: out = paletteColour(bmp, c->row[c->x]); break;
    case 16: out = raw || bmp->blueMask == 0 ? word16(c) : colourOfWord(bmp, word16(c)); break;
    case 24:
    case 32: {
      const uint8_t* p = c->row + c->x * (bmp->bitCount / 8);
      out = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      break;
    }
    default: break;
  }
  ++c->x;
  return out;
}

}  // namespace

void internal_startBmpRow(BMP_CURSOR* cursor, const BMP* bmp, int x, int y) {
  cursor->row = bmp->pixels + ptrdiff_t(y) * bmp->bytesPerLine;
  cursor->x = x;
  const unsigned bits = bmp->bitCount;
  cursor->byteIndex = bits == 1 || bits == 2 || bits == 4 ? x / int(8 / bits) : 0;
}

uint32_t internal_nextBmpPixel(BMP_CURSOR* cursor, const BMP* bmp) { return nextPixel(cursor, bmp, false); }
uint32_t internal_nextBmpPixelRaw(BMP_CURSOR* cursor, const BMP* bmp) { return nextPixel(cursor, bmp, true); }

uint8_t internal_bmpPixelAlpha(const BMP* bmp, uint32_t pixel, int x, int y) {
  if (bmp->transparency == BMP_COLOR_KEY) return pixel == bmp->colorKey ? 0 : 255;
  // The mask's rows are width bytes long, not bytesPerLine.
  if (bmp->transparency == BMP_ALPHA_MASK && bmp->alphaMask)
    return bmp->alphaMask[ptrdiff_t(y) * bmp->width + x];
  return 255;
}

uint32_t internal_bmpKeyForm(const BMP* bmp, uint32_t colour) {
  if (bmp->bitCount != 16) return colour & 0xFFFFFF;
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  if (bmp->blueMask == 0) return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
  // Packing and unpacking loses the same precision as storing a pixel: with 5-bit masks a channel
  // of 100 is stored as 12 and reads back as 99, so the key must be 99 too.
  const uint32_t word = packChannel(r, bmp->redMask) | packChannel(g, bmp->greenMask) | packChannel(b, bmp->blueMask);
  return colourOfWord(bmp, word);
}

void internal_copyBmpPixel(uint8_t* dst, int dx, const uint8_t* src, int sx, unsigned bits) {
  if (bits >= 8) {
    const unsigned n = bits / 8;
    for (unsigned i = 0; i < n; ++i) dst[size_t(dx) * n + i] = src[size_t(sx) * n + i];
    return;
  }
  const unsigned perByte = 8 / bits, mask = (1u << bits) - 1;
  const unsigned from = 8 - bits * (unsigned(sx) % perByte + 1), to = 8 - bits * (unsigned(dx) % perByte + 1);
  const unsigned v = (src[sx / perByte] >> from) & mask;
  uint8_t& out = dst[dx / perByte];
  // Only the target pixel's bits are replaced; its neighbours in the byte stay.
  out = uint8_t((out & ~(mask << to)) | v << to);
}
