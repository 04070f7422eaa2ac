/*
 * Builds a search-index file and the byte runs that go into it. The free functions append
 * little-endian values, attributes, names and regions to byte buffers, which VxSearchFileWriter
 * takes section by section. The writer reserves the header with zeros, appends each section at the
 * current file position and notes its place in a header copy in memory. Finish comes last and
 * writes that copy over the zeros; an earlier error sticks in m_ok and makes it abort the file.
 */
#include "search/search_file_writer.h"

#include <algorithm>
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

void VxPutText(VxBytes* b, const vxchar* text) {
  for (; text && *text; ++text) VxPut16(b, *text);
  VxPut16(b, 0);
}

// On false the bytes appended so far stay in r, so the caller must drop the record. The stored
// count leaves out a valid skip index: 3 attributes with skip 1 store 2, with skip -1 all 3.
bool VxPutAttributes(VxBytes* r, const VX_ATTRIBUTE* attrs, int count, int skip) {
  const int written = count - (skip >= 0 && skip < count ? 1 : 0);
  if (written > 255 || written < 0) return false;
  VxPut16(r, uint16_t(written));
  for (int i = 0; i < count; ++i) {
    if (i == skip) continue;
    const VX_VARIANT& v = attrs[i].value;
    VxPut16(r, attrs[i].code);
    VxPut16(r, uint16_t(v.type));
    if (v.type == 1 || v.type == 2) {
      VxPut32(r, uint32_t(v.v.l));
    } else if (v.type == 3) {
      uint64_t bits;
      std::memcpy(&bits, &v.v.d, 8);
      VxPut32(r, uint32_t(bits));
      VxPut32(r, uint32_t(bits >> 32));
    } else if (v.type == 4) {
      const uint32_t n = cStrProc::GetStrLengthU(v.v.s) + 1;
      if (n > 0xFFFF) return false;
      VxPut16(r, uint16_t(n));
      VxPutText(r, v.v.s);
    } else if (v.type == 5) {
      const uint32_t n = cStrProc::GetStrLengthS(v.v.a) + 1;
      if (n > 0xFFFF) return false;
      VxPut16(r, uint16_t(n));
      for (uint32_t k = 0; k < n; ++k) r->push_back(v.v.a && k + 1 < n ? uint8_t(v.v.a[k]) : 0);
    } else if (v.type == 6 && v.v.s) {
      // Element 0 is the list's own count, so {2, 7, 9} goes out as three words and needs no
      // separate length.
      for (uint32_t k = 0; k <= v.v.s[0]; ++k) VxPut16(r, v.v.s[k]);
    } else {
      return false;
    }
    // Counts also what r held before the attributes, since a record's length is stored in 16 bits.
    if (r->size() >= 65535) return false;
  }
  return true;
}

void VxPutTopic(VxBytes* b, const vxchar* name) {
  for (const vxchar* t = u"topic:"; *t; ++t) VxPut16(b, *t);
  VxPutText(b, name);
}

int VxPutRegion(VxBytes* regions, uint32_t areaName, uint32_t name) {
  VxPut32(regions, areaName);
  VxPut32(regions, 0);
  VxPut32(regions, name);
  return int(regions->size() / 12) - 1;
}

// The position is in 16-bit units, not bytes: after a two-letter name at 0 the next starts at 3,
// past the terminator.
uint32_t VxPutPoolName(VxBytes* pool, const vxchar* name) {
  const uint32_t at = uint32_t(pool->size() / 2);
  VxPutText(pool, name);
  return at;
}

void VxIndexExtent::Widen(int32_t lat, int32_t lon) {
  if (lat < lat1) lat1 = lat;
  if (lat > lat2) lat2 = lat;
  if (lon < lon1) lon1 = lon;
  if (lon > lon2) lon2 = lon;
}

void VxIndexExtent::Write(VxBytes* h) const {
  if (Empty()) return;
  VxPutAtDouble(h, 32, lat1 * kVxDegreesPerUnit);
  VxPutAtDouble(h, 40, lon1 * kVxDegreesPerUnit);
  VxPutAtDouble(h, 48, lat2 * kVxDegreesPerUnit);
  VxPutAtDouble(h, 56, lon2 * kVxDegreesPerUnit);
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
  // The range check comes before the write, so the cast of bytes cannot truncate and the offset
  // fits its 32-bit field.
  m_ok = m_ok && at >= 0 && uint64_t(at) + bytes <= UINT32_MAX && (!bytes || m_file.write(data, unsigned(bytes)));
  if (!m_ok) return;
  VxPutAt32(&m_header, headerOffset, uint32_t(at));
  VxPutAt32(&m_header, headerOffset + 4, count);
  if (extended) VxPutAt32(&m_header, headerOffset + 8, size);
  // A sum of one CRC per section, so an empty section adds 0 and the order of writing does not
  // change it.
  m_checksum += VxSectionChecksum(data, size_t(bytes));
}

void VxSearchFileWriter::Head(uint16_t version, uint32_t kind, uint32_t largest, const VxIndexExtent& extent,
                              uint16_t columns, uint16_t rows, uint32_t flags) {
  std::memcpy(m_header.data(), "ESXV", 4);
  VxPutAt16(&m_header, 4, version);
  VxPutAt32(&m_header, 12, 1);
  VxPutAt32(&m_header, 20, kHeaderSize);
  VxPutAt32(&m_header, 24, kind);
  VxPutAt32(&m_header, 28, largest);
  extent.Write(&m_header);
  VxPutAt16(&m_header, 64, columns);
  VxPutAt16(&m_header, 66, rows);
  VxPutAt32(&m_header, 68, flags);
}

void VxSearchFileWriter::RegionSections(const VxBytes& regions, const VxBytes& names, const VxBytes& letters) {
  const uint8_t none = 0;
  Section(72, regions.data(), uint32_t(regions.size() / 12), 12, false);
  Section(88, &none, 0, 1, false);
  Section(96, names.data(), uint32_t(names.size() / 2), 2, false);
  Section(104, letters.data(), uint32_t(letters.size() / 8), 8, false);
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

// The table is sized to the highest key first, not to all 65,536 keys.
void VxFirstLetterTable(const vx_vector<vxchar>& firstUnits, VxBytes* table) {
  size_t used = 0;
  for (vxchar c : firstUnits) used = std::max<size_t>(used, size_t(cStrProc::SmallToCapitalCharW(c)) + 1);
  // Each key has 8 bytes: the index of its first unit, then how many units share it. Keys 65, 65,
  // 66 give 67 entries: 65 holds 0 and 2, 66 holds 2 and 1, the others 0xFFFFFFFF and 0. The pair
  // describes a run only when equal keys lie together in firstUnits.
  table->assign(used * 8, 0xFF);
  for (size_t i = 4; i < table->size(); i += 8) VxPutAt32(table, i, 0);
  for (size_t j = 0; j < firstUnits.size(); ++j) {
    const size_t at = size_t(cStrProc::SmallToCapitalCharW(firstUnits[j])) * 8;
    if (vxle::get32(table->data() + at) == 0xFFFFFFFF) VxPutAt32(table, at, uint32_t(j));
    VxPutAt32(table, at + 4, vxle::get32(table->data() + at + 4) + 1);
  }
}

// The result lives in m_text and lasts until the next call. A length of 0 means a zero-terminated
// text to be measured, not an empty one.
const vxchar* VxCodePageText::Convert(const char* text, unsigned length, unsigned codePage) {
  const int n = length ? int(length) : int(cStrProc::GetStrLengthS(text));
  m_text.assign(size_t(n) + 1, 0);
  // UTF-8 never gives more units than bytes; a malformed text gives none.
  if (Char2Wide(codePage, 0, text, n, m_text.data(), n + 1) < 0) m_text.assign(1, 0);
  return m_text.data();
}
