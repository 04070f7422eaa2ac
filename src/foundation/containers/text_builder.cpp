// cMemStruct as a text and block builder: byte arrays (element size 1) and
// 16-bit arrays (element size 2) gather texts, numbers and padded sections.
// Sections are padded to 4 bytes; their descriptors count records only.
#include <cstring>

#include "foundation/containers/record_array.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/text/string_proc.h"

namespace {

template <class C>
unsigned textLength(const void* s);
template <>
unsigned textLength<char>(const void* s) {
  return cStrProc::GetStrLengthS(static_cast<const char*>(s));
}
template <>
unsigned textLength<vxchar>(const void* s) {
  return cStrProc::GetStrLengthU(static_cast<const vxchar*>(s));
}

}  // namespace

// Appends units copied from s (zero when s is null) and extraZero zero
// units; false when the room cannot be had. Appending nothing succeeds.
bool cMemStruct::appendUnits(unsigned units, const void* s, unsigned extraZero, unsigned char** at) {
  uint64_t total = static_cast<uint64_t>(units) + extraZero;
  uint64_t own = ownOffset(s);
  if (total > UINT32_MAX || !ensureAppend(total)) return false;
  s = rebased(s, own);
  unsigned char* p = recordAt(m_count);
  if (total) {
    if (s) std::memmove(p, s, bytes(units));
    else std::memset(p, 0, bytes(units));
    std::memset(p + bytes(units), 0, bytes(extraZero));
  }
  m_count += static_cast<vxulong>(total);
  if (at) *at = p;
  return true;
}

// A text of len units and its terminator; padded to a multiple of padTo units.
unsigned char* cMemStruct::addText(unsigned len, unsigned* first, const void* s, unsigned padTo) {
  uint64_t total = (static_cast<uint64_t>(len) + padTo) / padTo * padTo;
  unsigned at = m_count;
  unsigned char* p = nullptr;
  if (!appendUnits(len, s, static_cast<unsigned>(total - len), &p)) return nullptr;
  if (first) *first = at;
  return p;
}

unsigned char* cMemStruct::addAsString(unsigned len, unsigned* first, const void* s, int pad) {
  if (m_elemSize != 1) return nullptr;
  return addText(len ? len : textLength<char>(s), first, s, pad ? 4 : 1);
}

unsigned char* cMemStruct::addAsWString(unsigned len, unsigned* first, const void* s, int pad) {
  if (m_elemSize != 2) return nullptr;
  return addText(len ? len : textLength<vxchar>(s), first, s, pad ? 2 : 1);
}

unsigned char* cMemStruct::appendAsString(const void* s, unsigned len) {
  if (m_elemSize != 1) return nullptr;
  if (!s) return m_data;
  if (!len) len = textLength<char>(s);
  return appendUnits(len, s, 0, nullptr) ? m_data : nullptr;
}

unsigned char* cMemStruct::appendAsWString(const void* s, unsigned len) {
  if (m_elemSize != 2) return nullptr;
  if (!s) return m_data;
  if (!len) len = textLength<vxchar>(s);
  return appendUnits(len, s, 0, nullptr) ? m_data : nullptr;
}

unsigned char* cMemStruct::appendAsString(unsigned v) {
  if (m_elemSize != 1) return nullptr;
  unsigned char* room = expand(32, nullptr);
  if (!room) return nullptr;
  unsigned n = 0;
  cStrProc::UIntToStrS(v, 10, reinterpret_cast<char*>(room), &n);
  m_count += n;
  return m_data;
}

unsigned char* cMemStruct::appendAsString(double v) {
  if (m_elemSize != 1) return nullptr;
  unsigned char* room = expand(32, nullptr);
  if (!room) return nullptr;
  unsigned n = 0;
  cStrProc::DblToStrS(v, 6, reinterpret_cast<char*>(room), &n);
  m_count += n;
  return m_data;
}

unsigned char* cMemStruct::add(cMemStruct* other, unsigned* first) {
  if (m_elemSize != 1) return nullptr;
  uint64_t n = other->bytes(other->m_count);
  if (n > UINT32_MAX) return nullptr;
  return add(static_cast<unsigned>(n), first, other->m_data);
}

// Appends count mod 4 zero bytes; the stored layouts expect exactly this.
int cMemStruct::makeEven() {
  if (m_elemSize != 1) return 0;
  return appendUnits(0, nullptr, m_count % 4, nullptr) ? 1 : 0;
}

int cMemStruct::addMemAsSect(cMemStruct* other, VX_FILE_SECTION* s, cSimpleCrypt* c) {
  return addMemAsSect(other, s, other->m_elemSize, c);
}

int cMemStruct::addMemAsSect(cMemStruct* other, VX_FILE_SECTION* s, unsigned recordSize, cSimpleCrypt* c) {
  if (m_elemSize != 1 || !recordSize) return 0;
  uint64_t n = other->bytes(other->m_count);
  uint64_t padded = (n + 3) & ~uint64_t(3);
  if (static_cast<uint64_t>(m_count) + padded > UINT32_MAX) return 0;
  unsigned at = m_count;
  // Room first, so that a refused section leaves the source unscrambled.
  if (!ensureAppend(padded)) return 0;
  if (c && n) c->encryptExMap(other->m_data, static_cast<unsigned>(n));
  appendUnits(static_cast<unsigned>(n), other->m_data, static_cast<unsigned>(padded - n), nullptr);
  s->offset = at;
  s->count = static_cast<vxulong>(n / recordSize);
  return 1;
}

vxulong cMemStruct::addCrc(cCrc32* crc) const {
  return m_count ? crc->add(m_data, bytes(m_count)) : crc->get();
}
