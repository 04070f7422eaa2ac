// Storage, access, record changes and searches of cMemStruct. Growth follows
// fixed step rules (other code sizes its files by them). A failed growth
// keeps the records already held: callers see null and may still use them.
#include "foundation/containers/record_array.h"

#include <cstdlib>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "foundation/checksums/simple_scrambler.h"

namespace {

uint64_t maxOf(uint64_t a, uint64_t b) { return a > b ? a : b; }

}  // namespace

cMemStruct::cMemStruct() : cMemStruct(1, 256) {}

cMemStruct::cMemStruct(unsigned elementSize, unsigned step)
    : m_elemSize(static_cast<uint16_t>(elementSize)),
      m_regrow(0),
      m_owns(1),
      m_count(0),
      m_step(step),
      m_capacity(0),
      m_data(nullptr) {
  if (!m_elemSize) m_elemSize = 1;
  if (m_elemSize == 1) {
    // Byte arrays grow by multiples of 4 so padded sections stay aligned.
    m_step += m_step & 1;
    if (m_step & 2) m_step += 2;
  }
}

cMemStruct::cMemStruct(cMemStruct* other) : cMemStruct(1, 256) {
  m_elemSize = other->m_elemSize;
  m_step = other->m_step;
  add(other->m_count, nullptr, other->m_data);
}

cMemStruct::~cMemStruct() { reset(); }

void cMemStruct::reset() {
  if (m_owns && m_data) chkFree(0, m_data, __FILE__, __LINE__);
  m_data = nullptr;
  m_count = m_capacity = 0;
  m_regrow = 0;
  m_owns = 1;
}

void cMemStruct::erase() {
  m_count = 0;
  if (!m_owns) {
    m_capacity = 0;
    return;
  }
  if (m_regrow <= 1) return;
  // Storage grown many times is fragmented: take one fresh block instead.
  chkFree(0, m_data, __FILE__, __LINE__);
  m_data = nullptr;
  uint64_t size = bytes(m_capacity);
  m_data = size && size <= UINT32_MAX
               ? static_cast<unsigned char*>(chkMalloc(0, static_cast<uint32_t>(size), __FILE__, __LINE__))
               : nullptr;
  if (!m_data) m_capacity = 0;
  m_regrow = 0;
}

void cMemStruct::squeezeMemory() {
  if (!m_owns || m_capacity == m_count) return;
  if (!m_count) {
    reset();
    return;
  }
  void* p = chkRealloc(0, m_data, static_cast<uint32_t>(bytes(m_count)), __FILE__, __LINE__);
  if (!p) return;
  m_data = static_cast<unsigned char*>(p);
  m_capacity = m_count;
}

void cMemStruct::moveFrom(cMemStruct* other) {
  if (other == this) return;
  reset();
  m_elemSize = other->m_elemSize;
  m_regrow = other->m_regrow;
  m_owns = other->m_owns;
  m_count = other->m_count;
  m_step = other->m_step;
  m_capacity = other->m_capacity;
  m_data = other->m_data;
  other->m_data = nullptr;
  other->reset();
  other->m_elemSize = 1;
  other->m_step = 256;
}

void cMemStruct::setMemoryData(unsigned char* data, unsigned count) {
  reset();
  if (!data || bytes(count) > UINT32_MAX) return;
  m_owns = 0;
  m_data = data;
  m_count = m_capacity = count;
}

// The caller has checked the section against the length of its block.
void cMemStruct::setMemoryData(unsigned char* block, VX_FILE_SECTION* s, cSimpleCrypt* c) {
  setMemoryData(block, s, m_elemSize, c);
}

void cMemStruct::setMemoryData(unsigned char* block, VX_FILE_SECTION* s, unsigned unit, cSimpleCrypt* c) {
  reset();
  uint64_t count = static_cast<uint64_t>(s->count) * unit / m_elemSize;
  if (!block || bytes(count) > UINT32_MAX) return;
  if (c) c->decryptExMap(block + s->offset, static_cast<unsigned>(bytes(count)));
  setMemoryData(block + s->offset, static_cast<unsigned>(count));
}

unsigned char* cMemStruct::getByIndex(unsigned i, void* out) const {
  if (i >= m_count) return nullptr;
  unsigned char* p = recordAt(i);
  if (out) std::memcpy(out, p, m_elemSize);
  return p;
}

unsigned char* cMemStruct::getByIndex(const unsigned char* i3, void* out) const {
  return getByIndex(i3[0] | (i3[1] << 8) | (static_cast<unsigned>(i3[2]) << 16), out);
}

unsigned char* cMemStruct::getLast(unsigned* i) const {
  if (i) *i = m_count ? m_count - 1 : 0xFFFFFFFFu;
  return getLastFast();
}

bool cMemStruct::growTo(uint64_t capacity, bool zeroFill) {
  if (!m_owns || capacity > UINT32_MAX || bytes(capacity) > UINT32_MAX) return false;
  void* p = chkRealloc(0, m_data, static_cast<uint32_t>(bytes(capacity)), __FILE__, __LINE__);
  if (!p) return false;
  m_data = static_cast<unsigned char*>(p);
  if (zeroFill) std::memset(recordAt(m_capacity), 0, bytes(capacity - m_capacity));
  m_capacity = static_cast<vxulong>(capacity);
  ++m_regrow;
  return true;
}

bool cMemStruct::ensureAppend(uint64_t n) {
  if (m_count + n <= m_capacity) return m_data != nullptr || n == 0;
  return growTo(static_cast<uint64_t>(m_capacity) + maxOf(n, m_step), false);
}

// A source inside this array's own storage (appending a copy of its own
// records) would dangle once growth moves the storage, so it is carried
// across the growth as an offset; kElsewhere marks any other source.
const uint64_t kElsewhere = UINT64_MAX;

uint64_t cMemStruct::ownOffset(const void* src) const {
  uintptr_t p = reinterpret_cast<uintptr_t>(src), base = reinterpret_cast<uintptr_t>(m_data);
  if (!src || !m_data || p < base || p - base >= bytes(m_capacity)) return kElsewhere;
  return p - base;
}

const void* cMemStruct::rebased(const void* src, uint64_t own) const {
  return own == kElsewhere ? src : m_data + own;
}

unsigned char* cMemStruct::add(unsigned n, unsigned* first, const void* src) {
  uint64_t own = ownOffset(src);
  if (!ensureAppend(n)) return nullptr;
  src = rebased(src, own);
  unsigned char* p = recordAt(m_count);
  if (src && n) std::memmove(p, src, bytes(n));
  if (first) *first = m_count;
  m_count += n;
  return p;
}

unsigned char* cMemStruct::addOneGrowing(unsigned* i, const void* src) {
  uint64_t own = ownOffset(src);
  unsigned char* p = addOneFastGrowing();
  if (!p) return nullptr;
  src = rebased(src, own);
  if (src) std::memmove(p, src, m_elemSize);
  if (i) *i = m_count - 1;
  return p;
}

unsigned char* cMemStruct::addOneFastGrowing() {
  if (m_count >= m_capacity && !growTo(static_cast<uint64_t>(m_capacity) + maxOf(m_step, 1), false))
    return nullptr;
  return recordAt(m_count++);
}

unsigned char* cMemStruct::addOneTestLast(const void* src) {
  unsigned char* last = getLastFast();
  if (last && src && std::memcmp(last, src, m_elemSize) == 0) return last;
  return addOne(nullptr, src);
}

unsigned char* cMemStruct::expand(unsigned n, unsigned* count) {
  if (count) *count = m_count;
  if (!ensureAppend(n)) return nullptr;
  return recordAt(m_count);
}

// A source inside the array is followed across the growth, and across the
// shift of the records from i on: the part of it before the gap stays, the
// part at or after i now lies n records further on.
unsigned char* cMemStruct::insertByIndex(vxulong i, vxulong n, const void* src) {
  if (i > m_count) return nullptr;
  uint64_t own = ownOffset(src);
  uint64_t end = static_cast<uint64_t>(m_count) + n;
  // Grows also when the insertion would exactly fill the storage.
  if ((end >= m_capacity || !m_data) && !growTo(m_count + maxOf(n, m_step), false)) return nullptr;
  unsigned char* p = recordAt(i);
  std::memmove(recordAt(i + static_cast<uint64_t>(n)), p, bytes(m_count - i));
  const uint64_t gap = bytes(i), len = bytes(n);
  if (own != kElsewhere) {
    const uint64_t head = own < gap ? (len < gap - own ? len : gap - own) : 0;
    std::memmove(p, m_data + own, head);
    std::memmove(p + head, m_data + own + head + len, len - head);
  } else if (src) {
    std::memcpy(p, src, len);
  } else {
    std::memset(p, 0, len);
  }
  m_count = static_cast<vxulong>(end);
  return p;
}

unsigned char* cMemStruct::setByIndex(unsigned i, const void* src) {
  if (i > 0x0FFFFFFEu) return nullptr;
  if (i >= m_capacity && !growTo(static_cast<uint64_t>(i) + maxOf(m_step, 1), true)) return nullptr;
  if (i >= m_count) m_count = i + 1;
  unsigned char* p = recordAt(i);
  if (src) std::memcpy(p, src, m_elemSize);
  return p;
}

unsigned char* cMemStruct::set(unsigned n, const void* src) {
  erase();
  return add(n, nullptr, src);
}

int cMemStruct::changeByIndex(unsigned first, unsigned n, const void* src) {
  if (static_cast<uint64_t>(first) + n > m_count) return 0;
  if (src && n) std::memmove(recordAt(first), src, bytes(n));
  return 1;
}

void cMemStruct::remove(unsigned first, unsigned n) {
  if (first >= m_count) return;
  unsigned k = n < m_count - first ? n : m_count - first;
  std::memmove(recordAt(first), recordAt(first + static_cast<uint64_t>(k)), bytes(m_count - first - k));
  m_count -= k;
  if (!m_owns) m_capacity = m_count;
}

void cMemStruct::truncate(unsigned n) {
  if (n < m_count) m_count = n;
  if (!m_owns) m_capacity = m_count;
}

void cMemStruct::cut(unsigned n) {
  if (n <= m_count) truncate(m_count - n);
}

void cMemStruct::fillBy(unsigned char b) {
  if (m_count) std::memset(m_data, b, bytes(m_count));
}

