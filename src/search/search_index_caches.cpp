// The index's small answers: the time stamp, the name record offsets of
// items, the dictionary answers by object code and the readers of
// little-endian values.
#include <cstring>

#include "datafiles/le_bytes.h"
#include "foundation/memory/memory_boundary.h"
#include "search/search_index.h"

namespace {
constexpr uint16_t kNotAsked = 0xFFFF, kRejected = 0xFFFE;
constexpr uint32_t kCodes = 65536;
}  // namespace

int VxSearch::GetTimeStamp(uint32_t* stamp) const {
  const bool ok = (m_forSearch || m_loaded) && m_head.version >= 10;
  if (stamp) *stamp = ok ? m_head.timeStamp : 0xFFFFFFFF;
  return ok ? 1 : 0;
}

int VxSearch::GetMaxInSearchCache() const {
  if (!m_forSearch && !m_loaded) return -1;
  return m_head.kind >= VX_SEARCH_FILE_HEADER::kTowns && m_head.kind <= VX_SEARCH_FILE_HEADER::kNames ? 1000 : 1;
}

int VxSearch::GetNameOffset(uint32_t item, uint32_t* offset) const {
  const uint32_t size = m_head.items.recordSize;
  if (m_head.version < 5 || !size || uint64_t(item + 1) * size > m_items.size()) return 0;
  if (offset) *offset = vxle::get32(&m_items[size_t(item) * size]);
  return 1;
}

uint32_t VxSearch::MakeOffsetCookie(uint32_t itemOrCookie) const {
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

void VxSearch::VxObjIndDicCache::Reset() { vx_vector<uint16_t>().swap(m_entries); }

int VxSearch::VxObjIndDicCache::GetObjIndDic(uint32_t code, uint16_t* value) const {
  const uint16_t e = code < m_entries.size() ? m_entries[code] : kNotAsked;
  if (value) *value = e == kNotAsked || e == kRejected ? 0xFFFF : e;
  return e == kNotAsked ? 0 : e == kRejected ? 1 : 2;
}

void VxSearch::VxObjIndDicCache::SetObjIndDic(uint32_t code, uint16_t value) {
  if (code < m_entries.size()) m_entries[code] = value;
}

void VxSearch::VxObjIndDicCache::KillObjIndDic(uint32_t code) {
  if (code < m_entries.size()) m_entries[code] = kRejected;
}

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
