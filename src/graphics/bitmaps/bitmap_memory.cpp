// The VXBmp wrapper and its memory image: a header of five 32-bit offsets
// (wrapper, record, palette, pixels, mask; 0 for a part that does not
// apply), then the wrapper, the record, the pixels, the palette and the mask,
// each starting on a multiple of 4. The wrapper and the record hold pointers,
// so they start on their own alignment, reckoned from the buffer's address.
#include "graphics/bitmaps/bitmap_memory.h"

#include <cstring>
#include <new>

namespace {

const size_t kHeader = 20;
// The most the header and the wrapper take, whatever the buffer's address.
const size_t kHeadRoom = (kHeader + alignof(VXBmp) - 1 + sizeof(VXBmp) + 3) & ~size_t(3);
static_assert(alignof(BMP) <= alignof(VXBmp) && sizeof(VXBmp) % alignof(BMP) == 0,
              "the record follows the wrapper on its own alignment");

uint64_t up4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

struct Layout {
  uint64_t wrapper, record, pixels, palette, mask, end;
};

// Offsets for a bitmap written at `base`; palette and mask 0 when they do
// not apply.
Layout layoutFor(uintptr_t base, const BMP* bmp) {
  Layout l{};
  l.wrapper = ((base + kHeader + alignof(VXBmp) - 1) & ~uintptr_t(alignof(VXBmp) - 1)) - base;
  l.record = l.wrapper + sizeof(VXBmp);
  l.pixels = l.record + sizeof(BMP);
  l.end = up4(l.pixels + uint64_t(bmp->bytesPerLine) * uint64_t(bmp->height));
  if (bmp->bitCount <= 8) {
    l.palette = l.end;
    l.end = up4(l.end + 4u * uint64_t(bmp->paletteCount));
  }
  if (bmp->transparency == BMP_ALPHA_MASK) {
    l.mask = l.end;
    l.end = up4(l.end + uint64_t(bmp->width) * uint64_t(bmp->height));
  }
  return l;
}

void copyPart(uint8_t* buf, uint64_t at, const void* src, uint64_t n) {
  if (n && src) std::memcpy(buf + at, src, size_t(n));
}

uint32_t word(const uint8_t* buf, int i) {
  uint32_t v;
  std::memcpy(&v, buf + 4 * i, 4);
  return v;
}

// The stored record is only trusted once it describes itself consistently
// and fits the buffer at the offsets the header gives.
bool plausible(const BMP* r) {
  return r->sizeTag == kBmpSizeTag && (internal_isBitCount(r->bitCount) || (r->bitCount == 0 && r->width == 0)) && r->width >= 0 &&
         r->height >= 0 && (r->width == 0) == (r->height == 0) && r->bytesPerLine >= internal_bytesPerLine64(r->width, r->bitCount) &&
         r->transparency <= BMP_ALPHA_MASK;
}

template <class T>
T* partAt(uint8_t* buf, uint64_t at, uint64_t bytes) {
  return at && bytes ? reinterpret_cast<T*>(buf + at) : nullptr;
}

}  // namespace

VXBmp::VXBmp() : m_bmp(CreateBmp()), m_word(0), m_borrowed(0) {
  if (!m_bmp) throw std::bad_alloc();
}

VXBmp::~VXBmp() {
  if (!m_borrowed) DeleteBmp(m_bmp);
}

void VXBmp::Delete() {
  if (!m_borrowed) delete this;
}

int VXBmp::GetMemorySize() {
  const int bytes = GetBmpMemorySize(m_bmp);
  return bytes ? bytes + int(kHeadRoom) : 0;
}

int VXBmp::WriteToMemory(void* buf, int size) {
  if (!buf || size < 0 || !internal_isBmp(m_bmp)) return 0;
  auto* out = static_cast<uint8_t*>(buf);
  const Layout l = layoutFor(reinterpret_cast<uintptr_t>(buf), m_bmp);
  if (l.end > uint64_t(size)) return 0;
  const uint32_t header[5] = {uint32_t(l.wrapper), uint32_t(l.record), uint32_t(l.palette), uint32_t(l.pixels),
                              uint32_t(l.mask)};
  std::memcpy(out, header, sizeof header);
  ::new (static_cast<void*>(out + l.wrapper)) VXBmp(Borrowed{}, nullptr, m_word);
  std::memcpy(out + l.record, m_bmp, sizeof(BMP));
  copyPart(out, l.pixels, m_bmp->pixels, uint64_t(m_bmp->bytesPerLine) * uint64_t(m_bmp->height));
  if (l.palette) copyPart(out, l.palette, m_bmp->palette, 4u * uint64_t(m_bmp->paletteCount));
  if (l.mask) copyPart(out, l.mask, m_bmp->alphaMask, uint64_t(m_bmp->width) * uint64_t(m_bmp->height));
  return 1;
}

VXBmp* VXBmp::ReadFromMemory(void* buf, int size) {
  if (!buf || size < int(kHeader)) return nullptr;
  auto* in = static_cast<uint8_t*>(buf);
  const uintptr_t base = reinterpret_cast<uintptr_t>(buf);
  const uint64_t wrapperAt = word(in, 0), recordAt = word(in, 1);
  if (recordAt + sizeof(BMP) > uint64_t(size) || wrapperAt + sizeof(VXBmp) > recordAt) return nullptr;
  if ((base + wrapperAt) % alignof(VXBmp) || (base + recordAt) % alignof(BMP)) return nullptr;
  BMP* record = reinterpret_cast<BMP*>(in + recordAt);
  if (!plausible(record)) return nullptr;
  const Layout l = layoutFor(base, record);
  if (l.wrapper != wrapperAt || l.record != recordAt || l.end > uint64_t(size) || word(in, 2) != l.palette ||
      word(in, 3) != l.pixels || word(in, 4) != l.mask)
    return nullptr;
  record->pixels = partAt<uint8_t>(in, l.pixels, uint64_t(record->bytesPerLine) * uint64_t(record->height));
  record->palette = partAt<uint32_t>(in, l.palette, record->paletteCount);
  record->alphaMask = partAt<uint8_t>(in, l.mask, uint64_t(record->width) * uint64_t(record->height));
  record->inBlock = 0;  // its parts lie in the caller's buffer, not in a block of the loaders
  VXBmp* wrapper = reinterpret_cast<VXBmp*>(in + wrapperAt);
  wrapper->m_borrowed = 1;
  wrapper->m_bmp = record;
  return wrapper;
}
