/*
 * Hands out named byte blocks from one contiguous arena. The index of names maps each name to the
 * offset of its block's header. The arena's record count is its whole size, while m_used marks
 * where the next header goes. A request first looks for an intact block to reuse, then makes room,
 * records the name and writes the header; the caller fills in the data.
 */
#include "foundation/containers/data_cache.h"

#include <cstring>

#include "foundation/text/string_proc.h"

namespace {
constexpr vxulong kGuard0 = 0x1A26F759;
constexpr vxulong kGuard1 = 0x60F34C25;
constexpr vxulong kNoBlock = 0xFFFFFFFF;
constexpr uint64_t kHeaderSize = 16;
}  // namespace

// The size must match kHeaderSize: the copies use sizeof, the bounds and data offsets use the
// constant.
struct cDataCache::Header {
  vxulong guard0;
  vxulong guard1;
  vxulong nameNumber;
  vxulong size;
};

cDataCache::cDataCache()
    : cMemStruct(1, 262144), m_kind(VX_CACHE_WRAP), m_names(256, 512), m_firstSize(2500000), m_used(0) {
  m_names.m_exact = 1;
}

cDataCache::cDataCache(unsigned int size, VX_CACHE_TYPE kind)
    : cMemStruct(), m_kind(kind), m_names(256, 512), m_firstSize(size + 16), m_used(0) {
  m_names.m_exact = 1;
}

// The header is checked in bounds, guard words and name number included, so
// a block overwritten by a newer one is not taken for its old name. Headers
// sit at any byte offset, hence the copies. -1 when there is no such block.
int64_t cDataCache::validBlock(const char* name, unsigned* tableIndex, vxulong* size) {
  unsigned pos = 0;
  const vxulong cookie = static_cast<vxulong>(m_names.findStrS(name, &pos, tableIndex));
  if (cookie == kNoBlock || cookie + kHeaderSize > getCount()) return -1;
  Header header;
  std::memcpy(&header, getAll(nullptr) + cookie, sizeof(header));
  if (header.guard0 != kGuard0 || header.guard1 != kGuard1) return -1;
  // The sum is 64-bit, so a huge damaged size cannot wrap round and pass.
  if (cookie + kHeaderSize + header.size > getCount()) return -1;
  const char* stored = m_names.getStrS(header.nameNumber);
  if (stored == nullptr || cStrProc::StringCompareS(stored, name, 1, static_cast<unsigned*>(nullptr)) != 0) {
    return -1;
  }
  *size = header.size;
  return cookie;
}

unsigned char* cDataCache::getData(const char* name, unsigned int* size) {
  vxulong stored = 0;
  const int64_t offset = name != nullptr ? validBlock(name, nullptr, &stored) : -1;
  if (offset < 0) return nullptr;
  if (size != nullptr) *size = stored;
  return getAll(nullptr) + offset + kHeaderSize;
}

// Leaves need bytes free at m_used, or returns false. With 116 bytes, 56 used and 72 needed, the
// end would be 128: a growing arena adds 12, a wrapping one restarts at 0 and a fixed one refuses.
bool cDataCache::makeRoom(uint64_t need) {
  if (getCount() == 0) {
    const uint64_t first = need > m_firstSize ? need : m_firstSize;
    if (first > UINT32_MAX || addEx(static_cast<unsigned>(first)) == nullptr) return false;
    m_used = 0;
    return true;
  }
  if (m_used + need <= getCount()) return true;
  if (m_kind == VX_CACHE_GROW) {
    const uint64_t missing = m_used + need - getCount();
    return m_used + need <= UINT32_MAX && addEx(static_cast<unsigned>(missing)) != nullptr;
  }
  if (m_kind == VX_CACHE_WRAP && need <= getCount()) {
    m_used = 0;
    return true;
  }
  return false;
}

unsigned char* cDataCache::getBuffForData(const char* name, unsigned int size) {
  if (name == nullptr) return nullptr;
  unsigned tableIndex = 0;
  vxulong stored = 0;
  const int64_t old = validBlock(name, &tableIndex, &stored);
  if (old >= 0) {
    // The header keeps its larger size: after 100 bytes, a request for 40 still reads back as 100.
    if (stored >= size) return getAll(nullptr) + old + kHeaderSize;
    // Dropped before room is sought, so if makeRoom fails the name has no block.
    m_names.setCookieByTablePos(tableIndex, kNoBlock);
  }
  if (!makeRoom(kHeaderSize + size)) return nullptr;
  const int number = m_names.addSortedStrS(name, m_used);
  if (number < 0) return nullptr;
  const Header header = {kGuard0, kGuard1, static_cast<vxulong>(number), size};
  // Taken only after makeRoom, which may move the arena.
  unsigned char* at = getAll(nullptr) + m_used;
  std::memcpy(at, &header, sizeof(header));
  m_used += static_cast<vxulong>(kHeaderSize + size);
  return at + kHeaderSize;
}

// Emptying the arena makes the next request allocate the first size again.
void cDataCache::resetCache() {
  m_names.resetAll();
  reset();
  m_used = 0;
}
