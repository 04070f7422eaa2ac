// The index's small answers: the time stamp, the name record offsets of
// items, the dictionary answers by object code and the readers of
// little-endian values.
#include <algorithm>
#include <cstring>

#include "datafiles/le_bytes.h"
#include "datafiles/stream.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_convert.h"
#include "search/search_index.h"

namespace {
// The two top values of a 16-bit entry are reserved as states, so a real answer can only be 0 to
// 0xFFFD; a stored 0xFFFE would read back as a rejection.
constexpr uint16_t kNotAsked = 0xFFFF, kRejected = 0xFFFE;
constexpr uint32_t kCodes = 65536, kNameHead = 12;
}  // namespace

// n is taken only once first is known to be an item: first past the end
// would wrap the difference.
int VxSearch::InitIndexesCache(uint32_t first, uint32_t wanted, uint32_t window, uint8_t* out) {
  const uint32_t size = m_head.items.recordSize, count = m_head.items.count;
  if (!size || first >= count) return 0;
  const uint32_t n = std::min(wanted, count - first);
  const uint64_t held = m_items.size() / size;
  // A hit needs the whole run held, not just its first item. With origin 100 and 512 records held,
  // items 100 to 611 are there; asking for 2 from 611 gives 511 + 2 > 512 and reads a new window
  // from 611.
  if (first >= m_itemOrigin && first - m_itemOrigin < held && uint64_t(first - m_itemOrigin) + n <= held) {
    // Only the first item is copied, however many were wanted, and a full record's size at that:
    // callers with a fixed buffer check recordSize before the call.
    if (out) std::memcpy(out, &m_items[size_t(first - m_itemOrigin) * size], size);
    return 1;
  }
  if (m_inMemory) return 0;  // held whole: the item does not exist
  // Emptied before the read, so a failed one leaves no old items under a new origin. Pointers into
  // m_items do not outlive a miss.
  m_items.clear();
  m_itemOrigin = 0;
  // The window is cut at the section's end: with 1000 items, a window of 512 from item 900 reads
  // 100 records.
  const uint32_t records = std::min(std::max(window, n), count - first);
  return VxFailOnNoMemory("read search items", [&] {
    m_items.resize(size_t(records) * size);
    if (!readStream(m_head.items.offset + uint64_t(first) * size, uint32_t(m_items.size()), m_items.data())) {
      m_items.clear();
      return 0;
    }
    if (out) std::memcpy(out, m_items.data(), size);
    m_itemOrigin = first;
    return 1;
  });
}

const uint8_t* VxSearch::ReadNameRecordU(uint32_t itemOrCookie) {
  uint32_t offset = itemOrCookie & 0x7FFFFFFF;
  // Bit 31 tells the two kinds of argument apart: set, the low 31 bits are already a name offset;
  // clear, the value is an item index whose record starts with that offset.
  if (!(itemOrCookie & 0x80000000u)) {
    uint8_t item[12];
    if (m_head.items.recordSize > sizeof item || !InitIndexesCache(itemOrCookie, 1, 512, item)) return nullptr;
    offset = vxle::get32(item);
  }
  if (offset >= m_head.names.count) return nullptr;
  if (m_inMemory) {
    if (offset >= m_names.size()) return nullptr;
    const uint32_t n = uint32_t(std::min<uint64_t>(m_names.size() - offset, std::max<uint32_t>(m_head.nameCacheSize, 1)));
    const int ok = VxFailOnNoMemory("read a name record", [&] {
      // The copy replaces the one from the call before, so a returned pointer holds only until the
      // next name is read.
      m_nameCache.assign(m_names.begin() + offset, m_names.begin() + offset + n);
      return 1;
    });
    if (!ok) return nullptr;
    m_nameCacheAt = offset;
    return m_nameCache.data();
  }
  if (offset == m_nameCacheAt && !m_nameCache.empty()) return m_nameCache.data();
  // Untagged until the new record is complete; every failure below then makes the next call read
  // again instead of returning a half-filled buffer.
  m_nameCacheAt = 0xFFFFFFFF;
  const uint32_t n = uint32_t(std::min<uint64_t>(std::max<uint32_t>(m_head.nameCacheSize, 256), m_head.names.count - offset));
  if (n < kNameHead) return nullptr;
  const int ok = VxFailOnNoMemory("read a name record", [&] {
    m_nameCache.resize(n);
    return readStream(uint64_t(m_head.names.offset) + offset, n, m_nameCache.data());
  });
  if (!ok) {
    m_nameCache.clear();
    return nullptr;
  }
  if (m_head.kind == VX_SEARCH_FILE_HEADER::kPoi && (m_head.flags & 1)) {
    const cSimpleCrypt crypt;
    piece(crypt, m_nameCache.data(), kNameHead);
    piece(crypt, m_nameCache.data() + kNameHead, n - kNameHead);
    // Tested only after both pieces have been processed, as the length lies inside the head. A
    // record longer than the bytes read is refused.
    if (vxle::get16(&m_nameCache[8]) > n) return nullptr;
  }
  // A POI record carries its name's length; cutting its last unit would
  // damage its attributes instead.
  if (m_head.kind != VX_SEARCH_FILE_HEADER::kPoi && n >= kNameHead + 2) vxle::put16(&m_nameCache[kNameHead + ((n - kNameHead) / 2 - 1) * 2], 0);
  m_nameCacheAt = offset;
  return m_nameCache.data();
}

int VxSearch::GetTimeStamp(uint32_t* stamp) const {
  const bool ok = (m_forSearch || m_loaded) && m_head.version >= 10;
  if (stamp) *stamp = ok ? m_head.timeStamp : 0xFFFFFFFF;
  return ok ? 1 : 0;
}

int VxSearch::GetMaxInSearchCache() const {
  if (!m_forSearch && !m_loaded) return -1;
  return m_head.kind >= VX_SEARCH_FILE_HEADER::kTowns && m_head.kind <= VX_SEARCH_FILE_HEADER::kNames ? 1000 : 1;
}

int VxSearch::GetNameOffset(uint32_t item, uint32_t* offset) {
  uint8_t rec[12];
  if (m_head.version < 5 || m_head.items.recordSize > sizeof rec || !InitIndexesCache(item, 1, 512, rec)) return 0;
  if (offset) *offset = vxle::get32(rec);
  return 1;
}

// A cookie passes through unchanged, so converting twice is harmless. An item whose name lies at
// 0x120 gives 0x80000120; an offset already using bit 31 could not be told from a cookie and gives
// the failure value 0xFFFFFFFF.
uint32_t VxSearch::MakeOffsetCookie(uint32_t itemOrCookie) {
  if (itemOrCookie & 0x80000000u) return itemOrCookie;
  uint32_t offset = 0;
  return GetNameOffset(itemOrCookie, &offset) && !(offset & 0x80000000u) ? offset | 0x80000000u : 0xFFFFFFFF;
}

int VxSearch::VxObjIndDicCache::Initialize() {
  return VxFailOnNoMemory("make the dictionary cache", [&] {
    m_entries.assign(kCodes, kNotAsked);
    return 1;
  });
}

void VxSearch::VxObjIndDicCache::Clear() { std::fill(m_entries.begin(), m_entries.end(), kNotAsked); }

// Swapping with an empty vector releases the storage, which Clear keeps. Afterwards lookups answer
// "not asked" and stores are ignored until Initialize runs again.
void VxSearch::VxObjIndDicCache::Reset() { vx_vector<uint16_t>().swap(m_entries); }

int VxSearch::VxObjIndDicCache::GetObjIndDic(uint32_t code, uint16_t* value) const {
  const uint16_t e = code < m_entries.size() ? m_entries[code] : kNotAsked;
  if (value) *value = e == kNotAsked || e == kRejected ? 0xFFFF : e;
  // 0 means the code must still be looked up, 1 that it is known to have no answer, 2 that value
  // holds one.
  return e == kNotAsked ? 0 : e == kRejected ? 1 : 2;
}

void VxSearch::VxObjIndDicCache::SetObjIndDic(uint32_t code, uint16_t value) {
  if (code < m_entries.size()) m_entries[code] = value;
}

void VxSearch::VxObjIndDicCache::KillObjIndDic(uint32_t code) {
  if (code < m_entries.size()) m_entries[code] = kRejected;
}

// Each overload moves the cursor past what it read and knows no end of buffer: the caller must
// make sure enough bytes remain.
void VxSearch::CopyFromBuff(const uint8_t** at, uint8_t* out) { *out = *(*at)++; }

void VxSearch::CopyFromBuff(const uint8_t** at, uint16_t* out) {
  *out = vxle::get16(*at);
  *at += 2;
}

void VxSearch::CopyFromBuff(const uint8_t** at, uint32_t* out) {
  *out = vxle::get32(*at);
  *at += 4;
}

void VxSearch::CopyFromBuff(const uint8_t** at, int32_t* out) {
  *out = int32_t(vxle::get32(*at));
  *at += 4;
}

void VxSearch::CopyFromBuff(const uint8_t** at, float* out) {
  const uint32_t bits = vxle::get32(*at);
  std::memcpy(out, &bits, 4);
  *at += 4;
}

void VxSearch::CopyFromBuff(const uint8_t** at, double* out) {
  *out = vxle::getDouble(*at);
  *at += 8;
}

// The result lives in m_lettersBuf until the next call. Code page 0 selects the index's own; null
// text or a failed conversion gives an empty string.
const vxchar* VxSearch::TransToWString(const char* text, uint32_t codePage) {
  const size_t n = text ? std::strlen(text) : 0;
  const int ok = VxFailOnNoMemory("convert an 8-bit text", [&] {
    vx_vector<vxchar> wide(n + 1, 0);
    if (n && Char2Wide(codePage ? codePage : m_codePage, 0, text, int(n), wide.data(), int(n + 1)) < 0) wide.assign(1, 0);
    m_lettersBuf.Assign(wide.data());
    return 1;
  });
  return ok ? m_lettersBuf.c_str() : u"";
}

// ---- the stream's pages ----

namespace {
constexpr uint32_t kPageBytes = 4096, kPageSlots = 64;
}  // namespace

void VxSearch::dropPages() const {
  // Tag 0 marks an empty slot, which is why tags hold the page number plus one. Zeroing
  // m_streamBytes makes the next read ask for the length again.
  m_pageTags.assign(m_pageTags.size(), 0);
  m_streamBytes = 0;
}

bool VxSearch::readPage(size_t slot, uint64_t page) const {
  const uint64_t at = page * kPageBytes;
  // The page must start before the stream's end or the difference wraps; readStream's range check
  // ensures it. In a stream of 10000 bytes, page 2 starts at 8192 and has 1808 bytes.
  const uint32_t n = uint32_t(std::min<uint64_t>(kPageBytes, m_streamBytes - at));
  // Cleared first, since a failed read may already have overwritten the slot's old page.
  m_pageTags[slot] = 0;
  if (at > 0xFFFFFFFFu || !m_stream->SetPosition(uint32_t(at)) ||
      m_stream->Read(&m_pages[slot * kPageBytes], n) != n)
    return false;
  m_pageTags[slot] = page + 1;
  return true;
}

// Without room for the pages the stream is read directly.
bool VxSearch::readStream(uint64_t at, uint32_t n, uint8_t* out) const {
  if (!m_stream) return false;
  if (m_pageTags.empty()) {
    try {
      m_pages.resize(size_t(kPageSlots) * kPageBytes);
      m_pageTags.assign(kPageSlots, 0);
    } catch (...) {
      VxRethrowUnlessNoMemory();
      m_pages.clear();
      // Empty tags also make the next call try the allocation again.
      m_pageTags.clear();
      return at <= 0xFFFFFFFFu && m_stream->SetPosition(uint32_t(at)) && m_stream->Read(out, n) == n;
    }
  }
  if (!m_streamBytes) m_streamBytes = m_stream->GetDataLength();
  if (m_streamBytes == 0xFFFFFFFFu || at + n > m_streamBytes) return false;
  while (n) {
    const uint64_t page = at / kPageBytes;
    // Pages 64 apart share a slot and evict each other, such as 3 and 67.
    const size_t slot = size_t(page % kPageSlots);
    if (m_pageTags[slot] != page + 1 && !readPage(slot, page)) return false;
    // A read may cross pages: 10 bytes from 4090 take 6 from page 0, then 4 from the start of page
    // 1.
    const uint32_t from = uint32_t(at % kPageBytes), take = std::min(n, kPageBytes - from);
    std::memcpy(out, &m_pages[slot * kPageBytes + from], take);
    out += take, at += take, n -= take;
  }
  return true;
}
