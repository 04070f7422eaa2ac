// The address search of town and street indexes.
#include "search/address_index_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "datafiles/le_bytes.h"
#include "datafiles/stream.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_case.h"
#include "foundation/text/text_convert.h"

namespace {

// Record sizes in bytes of the packed little-endian tables. A name entry, for instance, has a
// 12-byte head (latitude, longitude, offset of its street block) and then zero-terminated 16-bit
// text.
constexpr uint32_t kHead = 12, kItem = 9, kRegion = 12, kLetter = 8, kBlockHead = 20, kCross = 12;
// This is 180 / 2^31, so a signed 32-bit coordinate spans -180 to 180 degrees: 0x40000000 gives
// 90.
constexpr double kDegreesPerUnit = 8.381903171539307e-08;
// Bounds last minus first; with numbers placed two apart, one run yields at most 10001 houses.
constexpr long kLongestRun = 20000;
// Leading characters a word is compared without.
const vxchar kSeparators[] = u" \t#$%@^-|/({[.,'\\\"\u00AB\r\n";

// Zero is refused before the lookup, so a terminator never counts as a separator.
bool isSeparator(vxchar c) { return c && cStrProc::FindFirstCharU(kSeparators, c) != nullptr; }

}  // namespace

// Takes over the stream and deletes it whether or not loading succeeds; later calls read only the
// tables copied into memory. m_forSearch stays false until everything has loaded, which keeps the
// enumerations from starting on half-filled tables.
int VxAddressIndexReader::LoadToSearch(VxResources*, VxStream* s, uint32_t codePage, VX_MAP_PROPERTY, uint32_t,
                                       int) {
  m_forSearch = false;
  const int ok = s ? VxFailOnNoMemory("open a search index", [&] { return load(s) ? 1 : 0; }) : 0;
  delete s;
  m_forSearch = ok != 0;
  m_codePage = codePage ? codePage : 1251;
  m_cursor = m_block = 0xFFFFFFFF;
  if (!ok) trace("search index: not a town or street index, or damaged");
  return ok;
}

// An empty section succeeds and leaves out empty. The byte count is formed in 64 bits so that
// count times record size cannot wrap, and a short read counts as failure.
bool VxAddressIndexReader::readAll(const VX_SEARCH_SECTION& sec, uint32_t length, VxStream* s,
                                   vx_vector<uint8_t>* out) {
  out->clear();
  if (!sec.Fits(length)) return false;
  const uint64_t bytes = uint64_t(sec.count) * sec.recordSize;
  if (!bytes) return true;
  out->resize(size_t(bytes));
  return s->SetPosition(sec.offset) && s->Read(out->data(), uint32_t(bytes)) == bytes;
}

bool VxAddressIndexReader::load(VxStream* s) {
  unsigned char head[VX_SEARCH_FILE_HEADER::kSize];
  if (!s->Rewind() || s->Read(head, sizeof head) != sizeof head) return false;
  m_addr.Parse(head);
  const VX_SEARCH_FILE_HEADER& h = m_addr;
  // Town indexes need version 6 or later, while street and name indexes are accepted from version
  // 5.
  const bool kindOk = (h.kind == VX_SEARCH_FILE_HEADER::kTowns && h.version >= 6) ||
                      ((h.kind == VX_SEARCH_FILE_HEADER::kStreets || h.kind == VX_SEARCH_FILE_HEADER::kNames) &&
                       h.version >= 5);
  if (h.magic != VX_SEARCH_FILE_HEADER::kMagic || !kindOk) return false;
  const uint32_t length = s->GetDataLength();
  // Every section is checked against the file before room is taken for it.
  for (const VX_SEARCH_SECTION* sec : {&h.regions, &h.regionNames, &h.letters, &h.items, &h.names, &h.streetInfo})
    if (!sec->Fits(length)) return false;
  if (!readAll(h.regions, length, s, &m_regionRecs) || !readAll(h.regionNames, length, s, &m_regionNames) ||
      !readAll(h.letters, length, s, &m_letters) || !readAll(h.items, length, s, &m_items) ||
      !readAll(h.names, length, s, &m_names) || !readAll(h.streetInfo, length, s, &m_info))
    return false;
  // Every region starts out included; the flags are indexed by region number.
  m_inSearch.assign(h.regions.count, 1);
  return true;
}

uint32_t VxAddressIndexReader::GetRegionsNumber() { return m_forSearch ? m_addr.regions.count : 0; }

// The returned text lives in m_region and is overwritten by the next successful call. Name
// positions count 16-bit units, not bytes: position 5 is read from byte 10 of the pool.
const vxchar* VxAddressIndexReader::GetRegionName(uint32_t region) {
  if (!m_forSearch || region >= m_addr.regions.count) return nullptr;
  const uint32_t at = vxle::get32(&m_regionRecs[size_t(region) * kRegion + 8]);
  const uint32_t units = m_addr.regionNames.count;
  uint32_t end = at;
  while (end < units && vxle::get16(&m_regionNames[size_t(end) * 2])) ++end;
  if (at >= units || end >= units) return nullptr;  // a name must end inside the pool
  m_region.clear();
  for (uint32_t i = at; i < end; ++i) m_region += vxchar(vxle::get16(&m_regionNames[size_t(i) * 2]));
  return m_region.c_str();
}

// GetNextItem reads these flags at each step, so a change made during an enumeration applies from
// the next item on.
void VxAddressIndexReader::AddAllRegionsInSearch(int include) {
  std::fill(m_inSearch.begin(), m_inSearch.end(), include ? 1 : 0);
}

// Finds the text of the name entry at a byte offset and proves that it ends inside the section;
// the outputs are set only on success. An entry at 100 has its text at 112, and a terminator at
// 118 gives 3 units.
bool VxAddressIndexReader::nameAt(uint32_t offset, uint32_t* text, uint32_t* units) const {
  const uint64_t size = m_names.size();
  if (uint64_t(offset) + kHead > size) return false;
  // Kept in 64 bits so that an offset close to 2^32 cannot wrap past the size check.
  uint64_t end = uint64_t(offset) + kHead;
  while (end + 2 <= size && vxle::get16(&m_names[end])) end += 2;
  if (end + 2 > size) return false;
  *text = offset + kHead;
  *units = uint32_t((end - *text) / 2);
  return true;
}

// Does no bounds check of its own: at and units must come from a successful nameAt.
const vxchar* VxAddressIndexReader::textOf(uint32_t at, uint32_t units, VXString* out) const {
  out->clear();
  for (uint32_t i = 0; i < units; ++i) *out += vxchar(vxle::get16(&m_names[at + 2 * size_t(i)]));
  return out->c_str();
}

// Compares the item's indexed word with the typed prefix: 0 when it starts with it, -1 when it
// sorts before, 1 when it sorts after, -2 for a damaged record. Byte 8 of the record is the word's
// byte position from the start of the entry, so 18 means unit (18 - 12) / 2 = 3 of the text.
int VxAddressIndexReader::testItem(uint32_t item) const {
  const uint8_t* rec = &m_items[size_t(item) * kItem];
  uint32_t text = 0, units = 0;
  const uint32_t word = rec[8];
  if (word < kHead || (word - kHead) % 2 || !nameAt(vxle::get32(rec), &text, &units) ||
      (word - kHead) / 2 > units)
    return -2;
  // Leading separators are passed over, so a word stored as "(Old" matches a typed "OL".
  uint32_t i = (word - kHead) / 2;
  while (i < units && isSeparator(vxchar(vxle::get16(&m_names[text + 2 * size_t(i)])))) ++i;
  for (size_t k = 0; k < m_typed.size(); ++k, ++i) {
    // Past the end of the name the character reads as 0, so a name shorter than the typed text
    // sorts before it. m_typed is already in upper case.
    const vxchar c = i < units ? VXCharUpper(vxchar(vxle::get16(&m_names[text + 2 * size_t(i)]))) : 0;
    if (c != m_typed[k]) return c > m_typed[k] ? 1 : -1;
  }
  return 0;
}

// Items marked kNoRegion pass whatever the flags say; a region number beyond the flags is left
// out.
bool VxAddressIndexReader::included(uint32_t item) const {
  const uint32_t region = vxle::get16(&m_items[size_t(item) * kItem + 4]) & 0xFFF;
  return region == kNoRegion || (region < m_inSearch.size() && m_inSearch[region]);
}

// Sets the cursor that GetNextItem advances. A null text keeps the prefix typed before, while an
// empty one clears it and so matches every intact item.
int VxAddressIndexReader::InitItemEnumFull(const vxchar* text, const vxchar** letters) {
  if (letters) *letters = u"";
  m_cursor = 0xFFFFFFFF;
  if (!m_forSearch) return 0;
  if (text) {
    m_typed.clear();
    for (; *text; ++text) m_typed += VXCharUpper(*text);
  }
  // With every region switched off nothing is searched, not even items without a region. An index
  // that has no regions at all is still searched.
  if (!m_inSearch.empty() && std::find(m_inSearch.begin(), m_inSearch.end(), 1) == m_inSearch.end()) return 0;
  const uint32_t keys = m_addr.letters.count, items = m_addr.items.count;
  if (m_typed.empty()) {
    // Without a prefix the walk starts at the lowest first item of any letter; 0xFFFFFFFF marks a
    // letter without items and never wins the minimum.
    for (uint32_t k = 0; k < keys; ++k) m_cursor = std::min(m_cursor, vxle::get32(&m_letters[size_t(k) * kLetter]));
  } else {
    // The capital form of the first character is itself the index into the letter table, so a
    // character beyond the table finds nothing.
    const uint32_t key = cStrProc::SmallToCapitalCharW(m_typed[0]);
    if (key >= keys) return 0;
    const uint32_t first = vxle::get32(&m_letters[size_t(key) * kLetter]);
    const uint32_t count = vxle::get32(&m_letters[size_t(key) * kLetter + 4]);
    // Region flags are not consulted here, so a result of 1 does not promise that GetNextItem will
    // deliver an item.
    for (uint64_t i = first; first != 0xFFFFFFFF && i < uint64_t(first) + count && i < items; ++i)
      if (testItem(uint32_t(i)) == 0) {
        m_cursor = uint32_t(i);
        break;
      }
  }
  return m_cursor < items ? 1 : 0;
}

// Delivers the next match in an included region. Every output may be null, and the name stays
// valid only until a later call rewrites m_name.
int VxAddressIndexReader::GetNextItem(const vxchar** name, uint32_t* wordPos, double* lat, double* lon,
                                      uint32_t* region, uint32_t* item, uint32_t*) {
  if (!m_forSearch) return 0;
  while (m_cursor < m_addr.items.count) {
    const uint32_t i = m_cursor++;
    if (!included(i)) continue;
    const int t = testItem(i);
    if (t == -1) continue;
    // Items are taken to be in sorted order, so the first one past the prefix ends the
    // enumeration, as does a damaged one. Parking the cursor makes further calls return 0 too.
    if (t != 0) {
      m_cursor = 0xFFFFFFFF;
      return 0;
    }
    const uint8_t* rec = &m_items[size_t(i) * kItem];
    const uint32_t offset = vxle::get32(rec);
    uint32_t text = 0, units = 0;
    // The result needs no check, because testItem returned 0 only after the same lookup succeeded.
    nameAt(offset, &text, &units);
    if (name) *name = textOf(text, units, &m_name);
    if (wordPos) *wordPos = (rec[8] - kHead) / 2;
    if (lat) *lat = int32_t(vxle::get32(&m_names[offset])) * kDegreesPerUnit;
    if (lon) *lon = int32_t(vxle::get32(&m_names[offset + 4])) * kDegreesPerUnit;
    if (region) *region = vxle::get16(rec + 4) & 0xFFF;
    if (item) *item = i;
    return 1;
  }
  return 0;
}

// Accepts an item number as GetNextItem reports it or, with the top bit set, a byte offset into
// the names: 0x80000064 is the entry at 100. The state is reset first, so after a failure
// GetNextBuilding returns 0.
int VxAddressIndexReader::InitBuildingsEnum(uint32_t street) {
  m_block = 0xFFFFFFFF;
  m_buildings = m_nextBuilding = 0;
  m_runAt = -1;
  if (!m_forSearch) return 0;
  uint32_t offset = street & 0x7FFFFFFF;
  if (!(street & 0x80000000u)) {
    if (street >= m_addr.items.count) return 0;
    offset = vxle::get32(&m_items[size_t(street) * kItem]);
  }
  uint32_t text = 0, units = 0;
  if (!nameAt(offset, &text, &units)) return 0;
  const uint64_t block = vxle::get32(&m_names[offset + 8]);
  if (block + kBlockHead > m_info.size()) return 0;
  const uint32_t crosses = vxle::get16(&m_info[block + 16]);
  // Building records follow the block head and its cross records: a block at 1000 with 3 of them
  // has its first building at 1000 + 20 + 36 = 1056.
  m_buildingAt = block + kBlockHead + uint64_t(crosses) * kCross;
  if (m_buildingAt > m_info.size()) return 0;
  m_block = uint32_t(block);
  m_buildings = vxle::get16(&m_info[block + 18]);
  return m_buildings ? 1 : 0;
}

// Each record: latitude, longitude (map units), the house number in the
// index's code page, zero-terminated inside the section.
bool VxAddressIndexReader::building(uint64_t at, Building* b) const {
  // Guarantees at least one byte after the coordinates, so the search for the terminator has a
  // range to look in. b->text points into m_info and is not a copy.
  if (at + 8 >= m_info.size()) return false;
  const uint8_t* rec = &m_info[size_t(at)];
  const void* end = std::memchr(rec + 8, 0, m_info.size() - size_t(at) - 8);
  if (!end) return false;
  b->lat = int32_t(vxle::get32(rec));
  b->lon = int32_t(vxle::get32(rec + 4));
  b->text = reinterpret_cast<const char*>(rec + 8);
  b->length = size_t(static_cast<const uint8_t*>(end) - (rec + 8));
  b->next = at + 8 + b->length + 1;
  return true;
}

// The result is held in m_number until the next call. A failed conversion gives an empty text.
const vxchar* VxAddressIndexReader::number(const char* text, size_t length) {
  vx_vector<vxchar> wide(length + 1, 0);
  if (Char2Wide(m_codePage, 0, text, int(length), wide.data(), int(length + 1)) < 0) wide.assign(1, 0);
  m_number.Assign(wide.data());
  return m_number.c_str();
}

// A record "N->M" followed by one whose number is M opens a run: N, N + 2,
// ... M, placed evenly from the first record's point to the second's.
int VxAddressIndexReader::GetNextBuilding(double* lon, double* lat, const vxchar** text) {
  // An open run is served before any further record is read. For 2 to 8 the calls give 2, 4, 6 and
  // 8, with 4 placed at k = 2 / 6, a third of the way.
  if (m_runAt >= 0 && m_runAt + 2 <= m_runLast) {
    m_runAt += 2;
    // The divisor cannot be zero, since a run opens only when its two numbers differ.
    const double k = double(m_runAt - m_runFirst) / double(m_runLast - m_runFirst);
    if (lat) *lat = (m_runA.lat + (double(m_runB.lat) - m_runA.lat) * k) * kDegreesPerUnit;
    if (lon) *lon = (m_runA.lon + (double(m_runB.lon) - m_runA.lon) * k) * kDegreesPerUnit;
    if (text) *text = number(std::to_string(m_runAt).c_str(), std::to_string(m_runAt).size());
    return 1;
  }
  m_runAt = -1;
  Building b;
  // An unreadable record ends the enumeration for good: neither position nor count moves, so the
  // next call stops at the same place.
  if (m_block == 0xFFFFFFFF || m_nextBuilding >= m_buildings || !building(m_buildingAt, &b)) return 0;
  m_buildingAt = b.next;
  ++m_nextBuilding;
  const std::string house(b.text, b.length);
  const size_t arrow = house.find("->");
  Building second;
  if (arrow != std::string::npos && m_nextBuilding < m_buildings && building(m_buildingAt, &second)) {
    const char* e = nullptr;
    const long first = cStrProc::TokenToLongS(house.c_str(), &e);
    const long last = cStrProc::TokenToLongS(house.c_str() + arrow + 2, &e);
    const std::string next(second.text, second.length);
    const char* e2 = nullptr;
    const long starts = cStrProc::TokenToLongS(next.c_str(), &e2);
    // A run longer than any street's numbers would keep a caller's building
    // walk going for billions of steps: it is taken as two plain records.
    if (first != last && e2 && e2 != next.c_str() && starts == last && last - first <= kLongestRun) {
      // This call returns the run's first number itself. The second record is consumed along with
      // the first, as its number comes out as the end of the run; otherwise that house would be
      // listed twice.
      m_runAt = m_runFirst = first;
      m_runLast = last;
      m_runA = b;
      m_runB = second;
      m_buildingAt = second.next;
      ++m_nextBuilding;
      if (lat) *lat = b.lat * kDegreesPerUnit;
      if (lon) *lon = b.lon * kDegreesPerUnit;
      if (text) *text = number(std::to_string(m_runAt).c_str(), std::to_string(m_runAt).size());
      return 1;
    }
  }
  // A plain record, or an arrow record that opened no run, is delivered with its text as stored.
  if (lat) *lat = b.lat * kDegreesPerUnit;
  if (lon) *lon = b.lon * kDegreesPerUnit;
  if (text) *text = number(b.text, b.length);
  return 1;
}
