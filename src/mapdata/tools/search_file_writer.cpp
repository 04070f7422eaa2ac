/*
 * Writes index files as little-endian bytes: the put functions append to or patch a byte pool, and
 * the writer streams sections behind a zeroed header while filling their descriptors in memory.
 * Finish returns to the start and writes the completed header, so every section has to precede it.
 * A failed step clears m_ok, which turns later sections into no-ops and makes Finish abort.
 */
#include "mapdata/tools/search_file_writer.h"

#include <cstring>

#include "foundation/checksums/section_crc.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_convert.h"

void VxPut16(VxBytes* b, uint16_t v) {
  b->push_back(uint8_t(v));
  b->push_back(uint8_t(v >> 8));
}

void VxPut32(VxBytes* b, uint32_t v) {
  VxPut16(b, uint16_t(v));
  VxPut16(b, uint16_t(v >> 16));
}

void VxPutAt16(VxBytes* b, size_t at, uint16_t v) {
  (*b)[at] = uint8_t(v);
  (*b)[at + 1] = uint8_t(v >> 8);
}

void VxPutAt32(VxBytes* b, size_t at, uint32_t v) {
  VxPutAt16(b, at, uint16_t(v));
  VxPutAt16(b, at + 2, uint16_t(v >> 16));
}

void VxPutAtDouble(VxBytes* b, size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  VxPutAt32(b, at, uint32_t(bits));
  VxPutAt32(b, at + 4, uint32_t(bits >> 32));
}

uint16_t VxGet16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t VxGet32(const uint8_t* p) { return VxGet16(p) | uint32_t(VxGet16(p + 2)) << 16; }

void VxPutText(VxBytes* b, const vxchar* text) {
  for (; text && *text; ++text) VxPut16(b, *text);
  VxPut16(b, 0);
}

uint32_t VxSectionChecksum(const uint8_t* data, size_t n) { return n ? cCrc32(0).add(data, n) : 0; }

VxSearchFileWriter::VxSearchFileWriter(const vxchar* path) : m_header(kHeaderSize, 0) {
  m_created = m_file.createW(path, true) != 0;
  m_ok = m_created && m_file.write(m_header.data(), kHeaderSize);
}

VxSearchFileWriter::~VxSearchFileWriter() {
  if (m_file.isOpen()) m_file.abort();
}

void VxSearchFileWriter::Section(size_t headerOffset, const uint8_t* data, uint32_t count, uint32_t size,
                                 bool extended) {
  const long at = m_file.getPosition();
  const uint64_t bytes = uint64_t(count) * size;
  // Summed in 64 bits because a descriptor holds only a 32-bit position. An empty section writes
  // no bytes but still gets its descriptor.
  m_ok = m_ok && at >= 0 && uint64_t(at) + bytes <= UINT32_MAX && (!bytes || m_file.write(data, unsigned(bytes)));
  if (!m_ok) return;
  VxPutAt32(&m_header, headerOffset, uint32_t(at));
  VxPutAt32(&m_header, headerOffset + 4, count);
  if (extended) VxPutAt32(&m_header, headerOffset + 8, size);
  // Section CRCs are added, not chained, so the total wraps at 32 bits and does not depend on
  // section order.
  m_checksum += VxSectionChecksum(data, size_t(bytes));
}

bool VxSearchFileWriter::Finish() {
  VxPutAt32(&m_header, 16, m_checksum);
  m_ok = m_ok && m_file.positFromBeg(0) && m_file.write(m_header.data(), kHeaderSize);
  if (!m_ok) {
    m_file.abort();
    return false;
  }
  return m_file.close() != 0;
}

// Equal capitals must be adjacent, as first index plus count describes them. For A, a, B, key 65
// holds 0 and 2, key 66 holds 2 and 1, and the table is cut to 67 * 8 = 536 bytes.
void VxFirstLetterTable(const vx_vector<vxchar>& firstUnits, VxBytes* table) {
  table->assign(size_t(65536) * 8, 0xFF);
  for (size_t i = 4; i < table->size(); i += 8) VxPutAt32(table, i, 0);
  size_t used = 0;
  for (size_t j = 0; j < firstUnits.size(); ++j) {
    const size_t key = cStrProc::SmallToCapitalCharW(firstUnits[j]);
    const size_t at = key * 8;
    if (VxGet32(table->data() + at) == 0xFFFFFFFF) VxPutAt32(table, at, uint32_t(j));
    VxPutAt32(table, at + 4, VxGet32(table->data() + at + 4) + 1);
    if (key + 1 > used) used = key + 1;
  }
  table->resize(used * 8);
}

const vxchar* VxCodePageText::Convert(const char* text, unsigned length, unsigned codePage) {
  const int n = length ? int(length) : int(cStrProc::GetStrLengthS(text));
  m_text.assign(size_t(n) + 1, 0);
  // UTF-8 never gives more units than bytes; a malformed text gives none.
  if (Char2Wide(codePage, 0, text, n, m_text.data(), n + 1) < 0) m_text.assign(1, 0);
  return m_text.data();
}
