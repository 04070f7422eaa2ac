// The building picture container: the record run walked and indexed by
// name, the variant chosen for the viewing angle, and the ring of cached
// images read from the file on first drawing.
#include "mapdata/pictures/build_pictures.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "datafiles/le_bytes.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_convert.h"
#include "foundation/text/wide_runtime.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap_file.h"

namespace {

const unsigned kRecordHead = 12;
const unsigned kVariantSize = 16;

uint32_t* words(const cMemStruct& m) { return reinterpret_cast<uint32_t*>(m.getAll(nullptr)); }

// The viewing angle reduced by the picture's symmetry (bits 0-1 of flags).
uint32_t reducedAngle(int angle, uint32_t flags) {
  const uint32_t a = uint32_t((angle % 360 + 360) % 360);
  switch (flags & 3) {
    case 1: return a % 90;
    case 2: return a % 180;
    default: return (360 - a) % 360;
  }
}

}  // namespace

cBuildPicsContainer::cBuildPicsContainer(VxMapCatalog* catalog, const vxchar*)
    : cPicsFile(catalog), m_run(1, 4096), m_names(1, 1024), m_index(4, 64), m_starts(4, 64),
      m_draws(sizeof(VX_BUILD_PICT_DRAW), 128) {}

cBuildPicsContainer::~cBuildPicsContainer() {
  Reset();
  closeFile();
}

uint32_t cBuildPicsContainer::variantWord(uint32_t handle, unsigned field) const {
  return vxle::get32(m_run.getAll(nullptr) + handle + 4 * field);
}

void cBuildPicsContainer::setSlotOf(uint32_t handle, uint32_t slot) {
  vxle::put32(m_run.getAll(nullptr) + handle + 12, slot);
}

const char* cBuildPicsContainer::nameOf(uint32_t record) const {
  return reinterpret_cast<const char*>(m_names.getAll(nullptr)) + vxle::get32(m_run.getAll(nullptr) + record);
}

// Every record must lie in the run and name a whole name of the pool; the
// run must hold as many records as the header says.
int cBuildPicsContainer::walkRecords() {
  const unsigned char* run = m_run.getAll(nullptr);
  const unsigned char* pool = m_names.getAll(nullptr);
  const uint64_t size = m_run.getCount(), poolSize = m_names.getCount();
  for (uint64_t at = 0; at < size;) {
    if (at + kRecordHead > size) return 0;
    const uint32_t nameAt = vxle::get32(run + at), n = vxle::get32(run + at + 4);
    const uint64_t end = at + kRecordHead + uint64_t(kVariantSize) * n;
    if (end > size || nameAt >= poolSize || !std::memchr(pool + nameAt, 0, size_t(poolSize - nameAt))) return 0;
    const uint32_t start = uint32_t(at);
    if (!m_starts.addOne(nullptr, &start)) throw std::bad_alloc();
    for (uint32_t k = 0; k < n; ++k) setSlotOf(uint32_t(at + kRecordHead + kVariantSize * k), kPictNotLoaded);
    at = end;
  }
  return m_starts.getCount() == m_header.pictures;
}

int cBuildPicsContainer::Load() {
  Reset();
  const int ok = VxFailOnNoMemory("load building pictures", [&] {
    if (!openAndReadHeader() || !readSection(&m_names, m_header.names, "name pool lies outside the file") ||
        !readSection(&m_run, m_header.records, "record run lies outside the file"))
      return 0;
    if (!walkRecords()) {
      traceFile("the picture records do not hold together");
      return 0;
    }
    if (m_starts.getCount() && !m_index.add(m_starts.getCount(), nullptr, m_starts.getAll(nullptr)))
      throw std::bad_alloc();
    uint32_t* index = words(m_index);
    std::sort(index, index + m_index.getCount(),
              [this](uint32_t a, uint32_t b) { return vxstricmp(nameOf(a), nameOf(b)) < 0; });
    return 1;
  });
  if (!ok) {
    Reset();
    closeFile();
  }
  return ok;
}

void cBuildPicsContainer::Reset() {
  for (uint32_t s = 0; s < kPictCacheSlots; ++s) emptySlot(s);
  m_run.erase();
  m_names.erase();
  m_index.erase();
  m_starts.erase();
  m_draws.erase();
  m_evict = m_next = 0;
  m_cached = 0;
  // Without its tables the open file would pass for loaded.
  closeFile();
}

int cBuildPicsContainer::InitBmp(const vxchar* name, uint32_t map) {
  char narrow[256];
  if (!m_enabled || !name || !InitByMap(map) || Wide2Char(name, narrow, sizeof narrow) <= 0) return -1;
  const uint32_t* index = words(m_index);
  const uint32_t* end = index + m_index.getCount();
  const uint32_t* at = std::lower_bound(
      index, end, narrow, [this](uint32_t record, const char* key) { return vxstricmp(nameOf(record), key) < 0; });
  if (at == end || vxstricmp(nameOf(*at), narrow) != 0) return -1;
  const unsigned char* record = m_run.getAll(nullptr) + *at;
  const uint32_t n = vxle::get32(record + 4);
  if (!n) return -1;
  const uint32_t a = reducedAngle(m_angle, vxle::get32(record + 8));
  uint32_t k = 0;
  for (; k + 1 < n; ++k) {
    const uint64_t mid = (uint64_t(vxle::get32(record + 12 + 16 * k)) + vxle::get32(record + 28 + 16 * k)) / 2;
    if (a < mid) break;
  }
  return int(*at + kRecordHead + kVariantSize * k);
}

void cBuildPicsContainer::AddDraw(uint32_t handle, const tagRECT& rect, double height) {
  const VX_BUILD_PICT_DRAW item{handle, rect, height};
  VxFailOnNoMemory("queue a building picture", [&] { return m_draws.addOne(nullptr, &item) != nullptr; });
}

void cBuildPicsContainer::DrawAll(VIEWPORT* vp) {
  for (uint32_t i = 0; i < m_draws.getCount(); ++i) {
    VX_BUILD_PICT_DRAW item;
    std::memcpy(&item, m_draws.getByIndex(i, nullptr), sizeof item);
    DrawBmp(vp, item.handle, item.rect, item.height);
  }
}

// A handle is the offset of a variant of a record found by the walk.
bool cBuildPicsContainer::isVariant(uint32_t handle) const {
  const uint32_t* starts = words(m_starts);
  const uint32_t* after = std::upper_bound(starts, starts + m_starts.getCount(), handle);
  if (after == starts) return false;
  const uint32_t record = after[-1];
  const uint32_t n = vxle::get32(m_run.getAll(nullptr) + record + 4);
  const uint32_t into = handle - record;
  return into >= kRecordHead && (into - kRecordHead) % kVariantSize == 0 && (into - kRecordHead) / kVariantSize < n;
}

void cBuildPicsContainer::DrawBmp(VIEWPORT* vp, uint32_t handle, const tagRECT& rect, double height) {
  if (!vp || !isVariant(handle)) return;
  uint32_t slot = variantWord(handle, 3);
  if (slot >= kPictCacheSlots || !m_cache[slot].bitmap || m_cache[slot].handle != handle) {
    const int loaded = m_file.isOpen() ? loadImage(handle) : -1;
    if (loaded < 0) return;
    slot = uint32_t(loaded);
  }
  BMP* bmp = m_cache[slot].bitmap;
  const int iw = GetBmpWidth(bmp), ih = GetBmpHeight(bmp);
  if (iw <= 0 || ih <= 0) return;
  int64_t x = rect.left, w = int64_t(rect.right) - rect.left, h = 0;
  if (height > 0) {
    // Beyond any screen: nothing sensible to draw.
    if (!(height < 65536)) return;
    h = int64_t(height);
    w = int64_t(iw * height / ih);
    x = rect.left - w / 2;
  } else {
    h = w * ih / iw;
  }
  if (w <= 0 || h <= 0 || w > 65536 || h > 65536) return;
  DrawBmpStretch(vp, int(x), int(rect.bottom - h), int(w), int(h), bmp);
}

int cBuildPicsContainer::loadImage(uint32_t handle) {
  const uint32_t offset = variantWord(handle, 1), size = variantWord(handle, 2);
  if (!size) return -1;
  BMP* bmp = nullptr;
  VxFailOnNoMemory("read a building picture", [&] {
    cMemStruct bytes(1, 0);
    if (!readImage(offset, size, &bytes)) {
      traceFile("an image lies outside the file");
      return 0;
    }
    bmp = LoadMemBmp(nullptr, bytes.getAll(nullptr), size);
    return bmp ? 1 : 0;
  });
  if (!bmp) return -1;
  SetBmpTransparentColor(bmp, 255, 0, 255);
  const uint32_t slot = GetCacheIndex();
  m_cache[slot] = {bmp, size, handle};
  m_cached += size;
  setSlotOf(handle, slot);
  return int(slot);
}

// The slots are used in turn; older images go first while the cached bytes
// are over the limit, so the total stays within it plus one image.
uint32_t cBuildPicsContainer::GetCacheIndex() {
  for (unsigned i = 0; m_cached > m_limit && i < kPictCacheSlots; ++i) {
    emptySlot(m_evict);
    m_evict = (m_evict + 1) % kPictCacheSlots;
  }
  const uint32_t slot = m_next;
  m_next = (m_next + 1) % kPictCacheSlots;
  emptySlot(slot);
  return slot;
}

// An emptied slot's variant is not loaded any more, so its next drawing
// reads the image again instead of showing whatever took the slot.
void cBuildPicsContainer::emptySlot(uint32_t slot) {
  VX_PICT_CACHE_SLOT& s = m_cache[slot];
  if (!s.bitmap) return;
  DeleteBmp(s.bitmap);
  m_cached -= s.size;
  if (s.handle + kVariantSize <= m_run.getCount()) setSlotOf(s.handle, kPictNotLoaded);
  s = {nullptr, 0, 0};
}
