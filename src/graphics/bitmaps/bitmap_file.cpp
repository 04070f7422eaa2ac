// BMP file and image reading and BMP file writing. Every field read from the
// image is checked against the bytes that are there before it is used.
#include "graphics/bitmaps/bitmap_file.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"

namespace {

const uint16_t kBmpType = 0x4D42;  // "BM"
const size_t kFileHeader = 14;
const size_t kInfoHeader = 40;
const uint32_t kPlain = 0, kBitFields = 3;
const uint32_t kPixelsPerMetre = 3780;

uint32_t u16At(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t u32At(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The fields of both headers that the decoder uses.
struct BmpHeader {
  uint32_t pixelOffset;
  uint32_t infoSize;
  int32_t width;
  int32_t height;
  uint32_t bitCount;
  uint32_t compression;
  uint32_t colorsUsed;
};

bool fail(const char* why) {
  trace("BMP image refused: %s", why);
  return false;
}

bool readHeader(const uint8_t* data, size_t size, BmpHeader* h) {
  if (size < kFileHeader) return fail("shorter than its file header");
  if (u16At(data) != kBmpType) return fail("no BM signature");
  if (size < kFileHeader + kInfoHeader) return fail("shorter than its headers");
  const uint8_t* info = data + kFileHeader;
  *h = BmpHeader{u32At(data + 10), u32At(info), int32_t(u32At(info + 4)), int32_t(u32At(info + 8)),
                 u16At(info + 14), u32At(info + 16), u32At(info + 32)};
  if (h->infoSize < kInfoHeader || h->infoSize > size - kFileHeader) return fail("bad information header size");
  if (h->compression != kPlain && h->compression != kBitFields) return fail("unsupported compression");
  if (!internal_isBitCount(h->bitCount)) return fail("unsupported bit count");
  if (h->width <= 0 || h->height == 0 || h->height == INT32_MIN) return fail("bad dimensions");
  return true;
}

// Palette words are read with memcpy into host words: the hosts are
// little-endian, as the file is.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the BMP reader takes file words as host words");

// Palette entries stored blue, green, red, reserved become 0x00BBGGRR: in
// blocks of 16 (a fixed count the compiler turns into vector code), then the
// rest. Kept out of line, where the compiler knows out and in do not overlap.
__attribute__((noinline)) void convertPalette(uint32_t* __restrict out, const uint8_t* __restrict in, size_t count) {
  auto entry = [in](size_t i) {
    uint32_t stored;
    std::memcpy(&stored, in + 4 * i, 4);
    return (stored & 0xFF) << 16 | (stored & 0xFF00) | ((stored >> 16) & 0xFF);
  };
  size_t i = 0;
  for (; i + 16 <= count; i += 16)
    for (size_t k = 0; k < 16; ++k) out[i + k] = entry(i + k);
  for (; i < count; ++i) out[i] = entry(i);
}

// A channel mask read from the file: contiguous, 1 to 8 bits, within 16 bits.
bool goodMask(uint32_t m) {
  if (m == 0 || m > 0xFFFF) return false;
  const uint32_t low = m >> __builtin_ctz(m);
  return (low & (low + 1)) == 0 && low <= 0xFF;
}

// Everything the image gives the bitmap, checked against the bytes that are
// there before anything is allocated.
struct BmpPlan {
  size_t entries = 0;              // palette entries
  const uint8_t* palette = nullptr;
  uint16_t blue = 0, green = 0, red = 0;
  bool convert = false;            // 5-6-5 rows turned into 5-5-5 while copied
  size_t line = 0, rows = 0;
  const uint8_t* firstRow = nullptr;  // the stored row that becomes the top row
  ptrdiff_t step = 0;              // from one stored row to the next one read
};

bool planPalette(const uint8_t* data, size_t size, const BmpHeader& h, BmpPlan* p) {
  p->entries = size_t(NumColorEntries(int(h.bitCount), int(h.compression), h.colorsUsed));
  const uint64_t at = kFileHeader + uint64_t(h.infoSize);
  if (p->entries && at + 4u * uint64_t(p->entries) > size) return fail("palette cut short");
  p->palette = data + at;
  return true;
}

bool planMasks(const uint8_t* data, size_t size, const BmpHeader& h, bool convert565, BmpPlan* p) {
  p->blue = 0x001F, p->green = 0x03E0, p->red = 0x7C00;
  if (h.compression != kBitFields) return true;
  const size_t at = kFileHeader + kInfoHeader;
  if (size < at + 12) return fail("bit field masks cut short");
  const uint32_t red = u32At(data + at), green = u32At(data + at + 4), blue = u32At(data + at + 8);
  if (!goodMask(red) || !goodMask(green) || !goodMask(blue) || (red & green) || (red & blue) || (green & blue))
    return fail("bad bit field masks");
  p->convert = convert565 && red == 0xF800 && green == 0x07E0;
  if (!p->convert) p->blue = uint16_t(blue), p->green = uint16_t(green), p->red = uint16_t(red);
  return true;
}

bool planRows(const uint8_t* data, size_t size, const BmpHeader& h, BmpPlan* p) {
  const int64_t line = internal_bytesPerLine64(h.width, h.bitCount);
  const int64_t rows = h.height < 0 ? -int64_t(h.height) : h.height;
  // Every row must be there: a short pixel block is refused rather than
  // read past, and bytes after the last row are left alone.
  if (h.pixelOffset > size || uint64_t(line) * uint64_t(rows) > size - h.pixelOffset) return fail("pixel rows cut short");
  p->line = size_t(line), p->rows = size_t(rows);
  // A bottom-up image (positive height) is read from its last stored row.
  p->firstRow = data + h.pixelOffset + (h.height > 0 ? size_t(rows - 1) * p->line : 0);
  p->step = h.height > 0 ? -ptrdiff_t(line) : ptrdiff_t(line);
  return true;
}

bool plan(const uint8_t* data, size_t size, bool convert565, BmpHeader* h, BmpPlan* p) {
  if (!data || !readHeader(data, size, h)) return false;
  const bool described = h->bitCount <= 8 ? planPalette(data, size, *h, p)
                                          : h->bitCount != 16 || planMasks(data, size, *h, convert565, p);
  return described && planRows(data, size, *h, p);
}

void copyRows(const BmpPlan& p, int32_t width, uint8_t* out) {
  const uint8_t* src = p.firstRow;
  uint8_t* const end = out + p.line * p.rows;
  if (!p.convert) {
    for (uint8_t* dst = out; dst != end; dst += p.line, src += p.step) std::memcpy(dst, src, p.line);
    return;
  }
  const size_t pixelBytes = 2 * size_t(width), padding = p.line - pixelBytes;
  for (uint8_t* dst = out; dst != end; dst += p.line, src += p.step) {
    ConvertLine16_565_To16_555(dst, src, width);
    if (padding) std::memcpy(dst + pixelBytes, src + pixelBytes, padding);
  }
}

// One block: the record, the palette, then the rows on a 16-byte boundary.
BMP* decode(const vxchar* name, const uint8_t* data, size_t size, bool convert565) {
  BmpHeader h;
  BmpPlan p;
  if (!plan(data, size, convert565, &h, &p)) return nullptr;
  const size_t rowsAt = (sizeof(BMP) + 4 * p.entries + 15) & ~size_t(15);
  void* block = vx_malloc(rowsAt + p.line * p.rows);
  if (!block) return nullptr;
  BMP* bmp = internal_initBmp(block);
  bmp->inBlock = 1;
  internal_setBmpName(bmp, name);
  bmp->width = h.width;
  bmp->height = int32_t(p.rows);
  bmp->bytesPerLine = int32_t(p.line);
  bmp->bitCount = uint16_t(h.bitCount);
  if (p.entries) {
    bmp->paletteCount = uint16_t(p.entries);
    bmp->palette = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(block) + sizeof(BMP));
    convertPalette(bmp->palette, p.palette, p.entries);
  }
  bmp->blueMask = p.blue, bmp->greenMask = p.green, bmp->redMask = p.red;
  bmp->pixels = static_cast<uint8_t*>(block) + rowsAt;
  copyRows(p, h.width, bmp->pixels);
  return bmp;
}

void put16(vx_vector<uint8_t>* out, uint32_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}
void put32(vx_vector<uint8_t>* out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

void encode(const BMP* bmp, vx_vector<uint8_t>* out) {
  const uint32_t entries = bmp->bitCount <= 8 && bmp->palette ? bmp->paletteCount : 0;
  const uint32_t image = uint32_t(bmp->height) * uint32_t(bmp->bytesPerLine);
  const uint32_t offset = uint32_t(kFileHeader) + 4 * (entries + 10);
  // A palette shorter than the bit count allows is announced, so that
  // readers do not take pixel bytes for palette entries.
  const bool partial = entries != 0 && int(entries) < NumColorEntries(bmp->bitCount, 0, 0);
  out->reserve(offset + image);
  put16(out, kBmpType);
  put32(out, offset + image);
  put32(out, 0);
  put32(out, offset);
  for (uint32_t v : {uint32_t(kInfoHeader), uint32_t(bmp->width), uint32_t(-bmp->height)}) put32(out, v);
  put16(out, 1);
  put16(out, bmp->bitCount);
  for (uint32_t v : {kPlain, image, kPixelsPerMetre, kPixelsPerMetre, partial ? entries : 0u, 0u}) put32(out, v);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint32_t c = bmp->palette[i];
    for (uint32_t byte : {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 0u}) out->push_back(uint8_t(byte));
  }
  const size_t start = out->size();
  out->insert(out->end(), bmp->pixels, bmp->pixels + image);
  if (bmp->bitCount == 16 && bmp->redMask == 0xF800)
    for (int32_t y = 0; y < bmp->height; ++y) {
      uint8_t* row = out->data() + start + size_t(y) * size_t(bmp->bytesPerLine);
      ConvertLine16_565_To16_555(row, row, bmp->width);
    }
}

}  // namespace

BMP* LoadMemBmp(const vxchar* name, const void* data, unsigned size) {
  return decode(name, static_cast<const uint8_t*>(data), size, true);
}

BMP* LoadBmp(const vxchar* path) {
  if (!path) return nullptr;
  FILE* f = vxwfopen(path, u"rb");
  if (!f) return nullptr;
  BMP* bmp = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size >= 0 && size <= 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
    auto* bytes = static_cast<uint8_t*>(vx_malloc(size_t(size) + 1));
    if (bytes && std::fread(bytes, 1, size_t(size), f) == size_t(size)) bmp = decode(path, bytes, size_t(size), false);
    vx_free(bytes);
  }
  std::fclose(f);
  return bmp;
}

int SaveBmp(const vxchar* path, BMP* bmp) {
  if (!path || !*path || !internal_isBmp(bmp) || bmp->width < 0 || bmp->height < 0) return 0;
  if (!bmp->pixels && bmp->height * bmp->bytesPerLine != 0) return 0;
  try {
    vx_vector<uint8_t> bytes;
    encode(bmp, &bytes);
    vx_vector<vxchar> temp(path, path + vxwcslen(path));
    for (vxchar c : {u'.', u't', u'm', u'p', u'\0'}) temp.push_back(c);
    return VxDurableReplace(temp.data(), path, bytes.data(), bytes.size()) ? 1 : 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}
