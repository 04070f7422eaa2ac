// The address search of town and street indexes.
#include "search/search_index.h"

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
#include "resources/resource_catalog.h"

namespace {

constexpr uint32_t kHead = 12, kItem = 9, kBlockHead = 20, kCross = 12;
constexpr double kDegreesPerUnit = 8.381903171539307e-08;
constexpr long kLongestRun = 20000;

}  // namespace

const vxchar* const* VxSearch::BigTowns() const {
  static const vxchar* const kNone[1] = {nullptr};
  return m_bigTowns.empty() ? kNone : m_bigTowns.data();
}

// "Town1", "Town2", ... up to the first one missing, or "Town99".
bool VxSearch::readBigTowns(VxResources* r) {
  m_bigTowns.clear();
  const bool address = m_head.kind == VX_SEARCH_FILE_HEADER::kTowns || m_head.kind == VX_SEARCH_FILE_HEADER::kStreets;
  for (int n = 1; r && address && n <= 99; ++n) {
    const std::string digits = std::to_string(n);
    const std::u16string n16 = u"Town" + std::u16string(digits.begin(), digits.end());
    const vxchar* name = nullptr;
    if (!r->GetStringParam(u"search_big_towns", n16.c_str(), &name) || !name) break;
    m_bigTowns.push_back(name);
  }
  m_bigTowns.push_back(nullptr);
  return true;
}

bool VxSearch::readAll(const VX_SEARCH_SECTION& sec, uint32_t length, VxStream* s,
                                   vx_vector<uint8_t>* out) {
  out->clear();
  if (!sec.Fits(length)) return false;
  const uint64_t bytes = uint64_t(sec.count) * sec.recordSize;
  if (!bytes) return true;
  out->resize(size_t(bytes));
  return s->SetPosition(sec.offset) && s->Read(out->data(), uint32_t(bytes)) == bytes;
}

const uint8_t* VxSearch::itemRecord(uint32_t item) {
  const uint32_t size = m_head.items.recordSize;
  if (item >= m_head.items.count || !InitIndexesCache(item, 1, 512, nullptr)) return nullptr;
  return &m_items[size_t(item - m_itemOrigin) * size];
}

// Held whole, a name must end inside the section; read through the name
// cache, a name cut by the cache ends at what was read.
const uint8_t* VxSearch::nameRecord(uint32_t offset, const uint8_t** text, uint32_t* units) {
  const uint8_t* rec = nullptr;
  size_t size = 0;
  if (m_inMemory) {
    if (uint64_t(offset) + kHead > m_names.size()) return nullptr;
    rec = &m_names[offset];
    size = m_names.size() - offset;
  } else {
    rec = ReadNameRecordU(offset | 0x80000000u);
    if (!rec) return nullptr;
    size = m_nameCache.size();
  }
  size_t end = kHead;
  while (end + 2 <= size && vxle::get16(rec + end)) end += 2;
  if (m_inMemory && end + 2 > size) return nullptr;
  *text = rec + kHead;
  *units = uint32_t((end - kHead) / 2);
  return rec;
}

const vxchar* VxSearch::textOf(const uint8_t* text, uint32_t units, VXString* out) {
  out->clear();
  for (uint32_t i = 0; i < units; ++i) *out += vxchar(vxle::get16(text + 2 * size_t(i)));
  return out->c_str();
}

// The block is read into the street information buffer from its offset on,
// as much of it as the section holds; a walk never leaves the bytes read.
bool VxSearch::readStreetInfo(uint32_t block) {
  if (m_info.empty() || block >= m_head.streetInfo.count) return false;
  if (block == m_infoAt) return true;
  m_infoAt = 0xFFFFFFFF;
  const uint32_t n = std::min<uint32_t>(uint32_t(m_info.size()), m_head.streetInfo.count - block);
  if (!readIn(m_head.streetInfo, block, n, m_info.data())) return false;
  m_infoBytes = n;
  m_infoAt = block;
  return true;
}

// The name record of a cookie (bit 31 set) or an item index.
const uint8_t* VxSearch::recordOf(uint32_t cookie) {
  uint32_t offset = cookie & 0x7FFFFFFF;
  if (!(cookie & 0x80000000u)) {
    const uint8_t* rec = itemRecord(cookie);
    if (!rec) return nullptr;
    offset = vxle::get32(rec);
  }
  const uint8_t* text = nullptr;
  uint32_t units = 0;
  return nameRecord(offset, &text, &units);
}

// The street's block made current: its head must lie in the bytes read.
bool VxSearch::streetBlock(uint32_t street) {
  if (!m_forSearch || m_namesOnly) return false;
  const uint8_t* record = recordOf(street);
  return record && readStreetInfo(vxle::get32(record + 8)) && m_infoBytes >= kBlockHead;
}

int VxSearch::GetStreetInfo(uint32_t street, double* c1, double* c2, double* c3, double* c4, uint32_t* buildings,
                            uint32_t* crosses) {
  if (m_head.version < 5 || !streetBlock(street)) return 0;
  const int at[4] = {4, 0, 12, 8};
  double* outs[4] = {c1, c2, c3, c4};
  for (int i = 0; i < 4; ++i)
    if (outs[i]) *outs[i] = int32_t(vxle::get32(&m_info[at[i]])) * kDegreesPerUnit;
  if (buildings) *buildings = vxle::get16(&m_info[18]);
  if (crosses) *crosses = vxle::get16(&m_info[16]);
  return 1;
}

int VxSearch::InitStreetCrossesEnum(uint32_t street) {
  m_nextCross = m_crosses = 0;
  if (m_head.version < 5 || !streetBlock(street)) return 0;
  m_crosses = vxle::get16(&m_info[16]);
  return m_crosses ? 1 : 0;
}

// A crossroad past the bytes read ends the walk.
int VxSearch::GetNextStreetCross(double* a, double* b, uint32_t* cookie) {
  const uint64_t at = kBlockHead + uint64_t(m_nextCross) * kCross;
  if (m_nextCross >= m_crosses || at + kCross > m_infoBytes) return 0;
  ++m_nextCross;
  if (cookie) *cookie = vxle::get32(&m_info[at]);
  if (a) *a = int32_t(vxle::get32(&m_info[at + 4])) * kDegreesPerUnit;
  if (b) *b = int32_t(vxle::get32(&m_info[at + 8])) * kDegreesPerUnit;
  return 1;
}

int VxSearch::GetTownStreetsNumber(uint32_t town, uint32_t* count) {
  if (!m_forSearch || m_namesOnly || m_head.version < 5) return 0;
  const uint8_t* record = recordOf(town);
  if (!record) return 0;
  if (count) *count = vxle::get16(record + 8);
  return 1;
}

int VxSearch::GetCookieByExternalIndex(uint32_t i, uint32_t* cookie) {
  const int item = GetSearchIndexByExternalIndex(i);
  uint8_t rec[kItem];
  if (item < 0 || m_head.items.recordSize != kItem || !readIn(m_head.items, uint64_t(item) * kItem, kItem, rec))
    return 0;
  if (cookie) *cookie = vxle::get32(rec) | 0x80000000u;
  return 1;
}

// The road objects' table is held only while an index is re-sorted, which
// no index of this program does yet.
int VxSearch::GetItemIndByRoadObj(uint32_t) const { return -1; }

int VxSearch::InitBuildingsEnum(uint32_t street) {
  m_block = 0xFFFFFFFF;
  m_buildings = m_nextBuilding = 0;
  m_runAt = -1;
  if (!streetBlock(street)) return 0;
  const uint32_t crosses = vxle::get16(&m_info[16]);
  m_buildingAt = kBlockHead + uint64_t(crosses) * kCross;
  if (m_buildingAt > m_infoBytes) return 0;
  m_block = m_infoAt;
  m_buildings = vxle::get16(&m_info[18]);
  return m_buildings ? 1 : 0;
}

// Each record: longitude, latitude (map units), the house number in the
// index's code page, zero-terminated inside the bytes read.
bool VxSearch::building(uint64_t at, Building* b) const {
  if (at + 8 >= m_infoBytes) return false;
  const uint8_t* rec = &m_info[size_t(at)];
  const void* end = std::memchr(rec + 8, 0, m_infoBytes - size_t(at) - 8);
  if (!end) return false;
  b->lon = int32_t(vxle::get32(rec));
  b->lat = int32_t(vxle::get32(rec + 4));
  b->text = reinterpret_cast<const char*>(rec + 8);
  b->length = size_t(static_cast<const uint8_t*>(end) - (rec + 8));
  b->next = at + 8 + b->length + 1;
  return true;
}

const vxchar* VxSearch::number(const char* text, size_t length) {
  vx_vector<vxchar> wide(length + 1, 0);
  if (Char2Wide(m_codePage, 0, text, int(length), wide.data(), int(length + 1)) < 0) wide.assign(1, 0);
  m_number.Assign(wide.data());
  return m_number.c_str();
}

// A record "N->M" followed by one whose number is M opens a run: N, N + 2,
// ... M, placed evenly from the first record's point to the second's.
int VxSearch::GetNextBuilding(double* lat, double* lon, const vxchar** text) {
  if (m_runAt >= 0 && m_runAt + 2 <= m_runLast) {
    m_runAt += 2;
    const double k = double(m_runAt - m_runFirst) / double(m_runLast - m_runFirst);
    if (lat) *lat = (m_runA.lat + (double(m_runB.lat) - m_runA.lat) * k) * kDegreesPerUnit;
    if (lon) *lon = (m_runA.lon + (double(m_runB.lon) - m_runA.lon) * k) * kDegreesPerUnit;
    if (text) *text = number(std::to_string(m_runAt).c_str(), std::to_string(m_runAt).size());
    return 1;
  }
  m_runAt = -1;
  Building b;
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
    // N->M reaches M by steps of 2 only upwards and with an even span;
    // any other pair is two plain records.
    if (first < last && (last - first) % 2 == 0 && e2 && e2 != next.c_str() && starts == last &&
        last - first <= kLongestRun) {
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
  if (lat) *lat = b.lat * kDegreesPerUnit;
  if (lon) *lon = b.lon * kDegreesPerUnit;
  if (text) *text = number(b.text, b.length);
  return 1;
}

// Street naming reads the header and the regions; items and names are read
// from the stream as they are asked for.
int VxSearch::LoadToFindStreet(VxStream* s, uint32_t map) {
  Close();
  m_stream = s;
  if (!s || !VxFailOnNoMemory("open a street index", [&] { return loadForNames(s) ? 1 : 0; })) {
    TraceRefused(s, "street index refused");
    Close();
    return 0;
  }
  m_forSearch = m_namesOnly = true;
  m_property = 56;
  m_map = map;
  return 1;
}

bool VxSearch::loadForNames(VxStream* s) {
  if (!parseHeader(s) || m_head.magic != VX_SEARCH_FILE_HEADER::kMagic || m_head.kind != VX_SEARCH_FILE_HEADER::kStreets) return false;
  const uint32_t length = s->GetDataLength();
  return m_head.items.Fits(length) && m_head.names.Fits(length) && m_head.externals.Fits(length) &&
         readRegions(s, length);
}

// The in-search flag is the index's own state, whatever the file holds:
// every region is in the search.
bool VxSearch::readRegions(VxStream* s, uint32_t length) {
  vx_vector<uint8_t> pool;
  if (!readAll(m_head.regions, length, s, &m_regionRecs) || !readAll(m_head.regionNames8, length, s, &m_regionNames8) ||
      !readAll(m_head.regionNames, length, s, &pool))
    return false;
  m_regionNames.resize(pool.size() / 2);
  for (size_t i = 0; i < m_regionNames.size(); ++i) m_regionNames[i] = vxchar(vxle::get16(&pool[2 * i]));
  AddAllRegionsInSearch(1);
  return FillChartInds() != 0;
}

bool VxSearch::readIn(const VX_SEARCH_SECTION& sec, uint64_t at, uint32_t n, uint8_t* out) const {
  return at + n <= uint64_t(sec.count) * sec.recordSize && readStream(sec.offset + at, n, out);
}

// The item straight from the stream, then its name record: what the name
// cache holds of it, the last whole unit read made its end.
const vxchar* VxSearch::GetStreetNameBySearchIndex(uint32_t i, const vxchar** second, int* marker) {
  uint8_t item[kItem];
  if (!m_forSearch || m_head.items.recordSize != kItem || !readIn(m_head.items, uint64_t(i) * kItem, kItem, item))
    return nullptr;
  const uint32_t offset = vxle::get32(item), region = vxle::get16(item + 4) & 0xFFF;
  const uint64_t left = offset < m_head.names.count ? m_head.names.count - offset : 0;
  const uint32_t want = uint32_t(std::min<uint64_t>(std::max<uint32_t>(m_head.nameCacheSize, 256), left));
  if (want < kHead + 3) return nullptr;
  return VxFailOnNoMemory("read a street name", [&] {
           vx_vector<uint8_t> record(want);
           if (!readIn(m_head.names, offset, want, record.data())) return 0;
           m_name.clear();
           for (uint32_t at = kHead; at + 2 <= want && vxle::get16(&record[at]); at += 2)
             m_name += vxchar(vxle::get16(&record[at]));
           if (second) *second = GetRegionName(region);
           if (marker) *marker = region == 0 ? 1 : 0;
           return 1;
         })
             ? m_name.c_str()
             : nullptr;
}

int VxSearch::GetSearchIndexByExternalIndex(uint32_t i) {
  uint8_t entry[4];
  if (!m_forSearch || !readIn(m_head.externals, uint64_t(i) * 4, 4, entry)) return -1;
  const uint32_t item = vxle::get32(entry);
  return item >= 0x80000000u ? -1 : int(item);
}

const vxchar* VxSearch::GetStreetNameByExternalIndex(uint32_t i, const vxchar** second, int* marker) {
  if (second) *second = nullptr;
  if (marker) *marker = 0;
  const int item = GetSearchIndexByExternalIndex(i);
  return item < 0 ? nullptr : GetStreetNameBySearchIndex(uint32_t(item), second, marker);
}
