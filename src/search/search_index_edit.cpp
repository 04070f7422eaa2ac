// The user's own POI indexes: records edited in memory, the rebuild of the
// derived sections, the text form's reading and the binary writer.
#include "search/search_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datafiles/le_bytes.h"
#include "datafiles/stream.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/poi_text_form.h"
#include "search/search_file_writer.h"

namespace {
const uint32_t kHead = 12, kAfterName = 10, kItem = 12;
const uint32_t kDeleted = 0x8000, kNameUnits = 0x3FFF;
const uint32_t kMaxName = 256, kMaxAttributes = 255, kMaxRecord = 65534;
const int64_t kMargin = 32212;  // the grid's margin around the records, in units
// The units that part words, as the word items are made and compared.
const vxchar kSeparators[] = u" \t#$%^@-|/({[.,'\\\"\u00AB\r\n";

bool isSeparator(vxchar c) { return c && std::char_traits<vxchar>::find(kSeparators, 21, c) != nullptr; }

const vxchar* topicOf(VX_MAP_PROPERTY p) {
  switch (p) {
    case 66: case 74: return u"GeneralPOI";
    case 70: case 75: return u"TrafficSign";
    case 72: case 76: return u"Radars";
    default: return nullptr;
  }
}

bool isUserProperty(VX_MAP_PROPERTY p) { return p >= 74 && p <= 76; }

int64_t clampUnits(int64_t u) { return std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, u)); }

// 180 degrees is one unit past the 32 bits: it takes the largest unit.
int32_t toUnits(double degrees) { return int32_t(clampUnits(int64_t(degrees * kVxUnitsPerDegree))); }

// Degrees that read back as the same unit when truncated toward zero.
double toDegrees(int64_t units) { return (double(units) + (units < 0 ? -0.5 : 0.5)) / kVxUnitsPerDegree; }

// The UTF-16 units of a record's text at a byte position, to its end.
vxchar unitAt(const uint8_t* records, size_t size, size_t at) {
  return at + 2 <= size ? vxchar(vxle::get16(records + at)) : vxchar(0);
}

void putSection(uint8_t* header, size_t at, uint32_t offset, uint32_t count) {
  vxle::put32(header + at, count ? offset : 0);
  vxle::put32(header + at + 4, count);
}

}  // namespace

// ---- editing ----

int VxSearch::Create(VX_MAP_PROPERTY p, int heldInMemory, int textBuilt) {
  m_textBuilt = textBuilt != 0;
  const vxchar* topic = topicOf(p);
  if (!topic) return 0;
  return VxFailOnNoMemory("make a POI index", [&] {
    m_property = p;
    m_map = 0xFFFFFFFF;
    m_topic = VXString(u"topic:") + topic;
    m_head = VX_SEARCH_FILE_HEADER();
    m_head.magic = VX_SEARCH_FILE_HEADER::kMagic;
    m_head.version = isUserProperty(p) ? kTextVersion : kMapVersion;
    m_head.headerLength = VX_SEARCH_FILE_HEADER::kSize;
    m_head.kind = VX_SEARCH_FILE_HEADER::kPoi;
    m_inMemory = heldInMemory != 0;
    countSections();
    m_loaded = m_forSearch = true;
    return 1;
  });
}

int VxSearch::StartEdit() {
  if (!m_inMemory || m_edit) return 0;
  m_edit = 1;
  m_letters.clear();
  m_tiles.clear();
  m_externals.clear();
  m_usedCodes.clear();
  m_nameCacheNeed = 0;
  return 1;
}

int64_t VxSearch::AddNextPoi(double lat, double lon, uint16_t code, int count, const VX_ATTRIBUTE* attrs,
                                   int nameIndex) {
  if (!m_inMemory || !m_edit) return -1;
  m_edit = 2;
  if (count < 0 || count > int(kMaxAttributes) || (count && !attrs) || nameIndex >= count) return -1;
  const vxchar* name = nullptr;
  if (nameIndex >= 0) {
    if (attrs[nameIndex].value.type != 4) return -1;
    name = attrs[nameIndex].value.v.s;
  }
  const uint32_t n = cStrProc::GetStrLengthU(name) + 1;
  if (n > kMaxName || !std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
    return -1;
  int64_t at = -1;
  const int added = VxFailOnNoMemory("add a POI", [&] {
    VxBytes r;
    VxPut32(&r, uint32_t(toUnits(lat)));
    VxPut32(&r, uint32_t(toUnits(lon)));
    VxPut16(&r, 0);
    VxPut16(&r, uint16_t(n));
    VxPutText(&r, name);
    VxPut16(&r, 0xFFFF);
    VxPut16(&r, 0xFFFF);
    VxPut16(&r, code);
    VxPut16(&r, name ? attrs[nameIndex].code : 0);
    if (!VxPutAttributes(&r, attrs, count, nameIndex) || r.size() > kMaxRecord) return 0;
    VxPutAt16(&r, 8, uint16_t(r.size()));
    const size_t offset = m_names.size();
    m_names.insert(m_names.end(), r.begin(), r.end());
    m_head.nameCacheSize = std::max<uint32_t>(m_head.nameCacheSize, uint32_t(r.size()));
    at = int64_t(offset);
    return 1;
  });
  if (!added) return -1;
  ++m_added;
  return at | 0x80000000u;
}

int VxSearch::StopEdit() {
  if (!m_inMemory || !m_edit) return 0;
  const int changed = m_edit == 2;
  m_edit = 0;
  return changed ? RecreateIndexes() : 1;
}

// ---- rebuild ----

int VxSearch::RecreateIndexes() { return VxFailOnNoMemory("rebuild a POI index", [&] { return rebuild(); }); }

// Kept records move down over the deleted ones; a record whose length does
// not fit ends the pass. What is kept is listed first, so running out of
// memory leaves the records as they were.
void VxSearch::compact(vx_vector<Kept>* kept) {
  vx_vector<uint32_t> from;
  vx_vector<uint16_t> used;
  uint32_t write = 0;
  for (uint32_t at = 0; uint64_t(at) + kHead <= m_names.size();) {
    const uint8_t* r = m_names.data() + at;
    const uint32_t length = vxle::get16(r + 8), word = vxle::get16(r + 10);
    const uint32_t tail = kHead + 2 * (word & kNameUnits);
    if (length < tail + kAfterName || uint64_t(at) + length > m_names.size()) break;
    if (!(word & kDeleted)) {
      const uint16_t code = vxle::get16(r + tail + 4);
      kept->push_back(Kept{write, length, int32_t(vxle::get32(r)), int32_t(vxle::get32(r + 4))});
      from.push_back(at);
      const auto u = std::lower_bound(used.begin(), used.end(), code, [](uint16_t x, uint16_t y) {
        return SearchCmpUsedObjs(&x, &y) < 0;
      });
      if (u == used.end() || *u != code) used.insert(u, code);
      write += length;
    }
    at += length;
  }
  for (size_t i = 0; i < kept->size(); ++i)
    std::memmove(m_names.data() + (*kept)[i].offset, m_names.data() + from[i], (*kept)[i].length);
  m_names.resize(write);
  m_usedCodes.swap(used);
}

// A coordinate on the grid's far edge belongs to the last cell.
uint16_t VxSearch::ComputeSpaceIndex(const uint8_t* record) const {
  const int32_t lat = int32_t(vxle::get32(record)), lon = int32_t(vxle::get32(record + 4));
  const uint32_t col = std::min<uint32_t>(m_grid - 1, uint32_t(double(lon - m_boxLon1) / m_tileW));
  const uint32_t row = std::min<uint32_t>(m_grid - 1, uint32_t(double(lat - m_boxLat1) / m_tileH));
  return uint16_t(row * m_grid + col);
}

int VxSearch::SearchCmpPoiCoords(const void* a, const void* b) {
  const uint8_t* names = g_pSearch->m_names.data();
  const uint16_t x = g_pSearch->ComputeSpaceIndex(names + *static_cast<const uint32_t*>(a));
  const uint16_t y = g_pSearch->ComputeSpaceIndex(names + *static_cast<const uint32_t*>(b));
  return x < y ? -1 : x > y ? 1 : 0;
}

int VxSearch::SearchCmpUsedObjs(const void* a, const void* b) {
  const uint16_t x = *static_cast<const uint16_t*>(a), y = *static_cast<const uint16_t*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

bool VxSearch::rebuild() {
  if (m_added > kLargeAbove) m_grid = kLargeGrid;
  m_letters.clear();
  m_items.clear();
  m_usedCodes.clear();
  m_tiles.clear();
  m_nameCacheNeed = 0;
  vx_vector<Kept> kept;
  compact(&kept);
  int64_t lat1 = INT32_MAX, lon1 = INT32_MAX, lat2 = INT32_MIN, lon2 = INT32_MIN;
  for (const Kept& k : kept) {
    lat1 = std::min<int64_t>(lat1, k.lat), lat2 = std::max<int64_t>(lat2, k.lat);
    lon1 = std::min<int64_t>(lon1, k.lon), lon2 = std::max<int64_t>(lon2, k.lon);
  }
  // The margin never takes the grid past the world's edge; an index without
  // records has a grid of no extent.
  const int64_t margin = kept.empty() ? 0 : kMargin;
  if (kept.empty()) lat1 = lon1 = lat2 = lon2 = 0;
  m_boxLat1 = clampUnits(lat1 - margin), m_boxLat2 = clampUnits(lat2 + margin);
  m_boxLon1 = clampUnits(lon1 - margin), m_boxLon2 = clampUnits(lon2 + margin);
  m_tileW = double(m_boxLon2 - m_boxLon1) / m_grid;
  m_tileH = double(m_boxLat2 - m_boxLat1) / m_grid;
  g_pSearch = this;
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Kept& a, const Kept& b) { return SearchCmpPoiCoords(&a.offset, &b.offset) < 0; });
  VxBytes names;
  names.reserve(m_names.size());
  m_tiles.assign(size_t(m_grid) * m_grid, Tile{0, 0, 0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0, 0, 0});
  uint32_t previous = 0xFFFFFFFF;
  for (const Kept& k : kept) {
    m_nameCacheNeed = std::max(m_nameCacheNeed, k.length + 2);
    const uint32_t t = ComputeSpaceIndex(m_names.data() + k.offset);
    if (previous != 0xFFFFFFFF && t < previous) return false;
    const uint32_t o = uint32_t(names.size());
    if (t != previous) {
      m_tiles[t].offset = o;
      if (previous != 0xFFFFFFFF) m_tiles[previous].size = o - m_tiles[previous].offset;
      previous = t;
    }
    ++m_tiles[t].count;
    names.insert(names.end(), m_names.begin() + k.offset, m_names.begin() + k.offset + k.length);
    VxPutAt16(&names, o + 10, vxle::get16(names.data() + o + 10) & kNameUnits);
    const uint32_t tail = kHead + 2 * (vxle::get16(names.data() + o + 10) & kNameUnits);
    addWords(names, o, vxle::get16(names.data() + o + tail + 4));
  }
  if (previous != 0xFFFFFFFF) m_tiles[previous].size = uint32_t(names.size()) - m_tiles[previous].offset;
  m_names.swap(names);
  sortWords();
  VX_SEARCH_FILE_HEADER& h = m_head;
  h = VX_SEARCH_FILE_HEADER();
  h.magic = VX_SEARCH_FILE_HEADER::kMagic;
  h.version = isUserProperty(m_property) ? kTextVersion : kMapVersion;
  h.headerLength = VX_SEARCH_FILE_HEADER::kSize;
  h.kind = VX_SEARCH_FILE_HEADER::kPoi;
  h.nameCacheSize = m_nameCacheNeed;
  h.columns = h.rows = uint16_t(m_grid);
  h.minLat = toDegrees(m_boxLat1), h.minLon = toDegrees(m_boxLon1);
  h.maxLat = toDegrees(m_boxLat2), h.maxLon = toDegrees(m_boxLon2);
  countSections();
  // The drawing queries take the grid in units straight from the rebuild.
  m_lat1 = m_boxLat1, m_lon1 = m_boxLon1, m_lat2 = m_boxLat2, m_lon2 = m_boxLon2;
  m_loaded = m_forSearch = true;
  return true;
}

// The record counts of the sections held, as a loaded index has them, so
// that the queries read an edited index as they read a map's.
void VxSearch::countSections() {
  auto count = [](VX_SEARCH_SECTION* s, size_t bytes, uint32_t size) {
    *s = VX_SEARCH_SECTION();
    s->count = uint32_t(bytes / size);
    s->recordSize = size;
  };
  VX_SEARCH_FILE_HEADER& h = m_head;
  count(&h.regions, m_regionRecs.size(), 12);
  count(&h.usedCodes, m_usedCodes.size() * 2, 2);
  count(&h.regionNames8, m_regionNames8.size(), 1);
  count(&h.regionNames, m_regionNames.size() * 2, 2);
  count(&h.letters, m_letters.size(), 8);
  count(&h.items, m_items.size(), kItem);
  count(&h.tiles20, m_tiles.size() * 20, 20);
  count(&h.topic, (m_topic.size() + 1) * 2, 2);
  count(&h.names, m_names.size(), 1);
  count(&h.externals, m_externals.size() * 4, 4);
}

// One item for the name's start and one for every further word, but for a
// one-letter word that a separator follows; the word's offset must fit its
// byte.
void VxSearch::addWords(const vx_vector<uint8_t>& names, uint32_t record, uint16_t code) {
  const uint8_t* r = names.data();
  const uint32_t n = vxle::get16(r + record + 10) & kNameUnits, units = n ? n - 1 : 0;
  const size_t text = size_t(record) + kHead;
  auto item = [&](uint32_t pos) {
    if (kHead + 2 * pos > 0xFF) return;
    const size_t at = m_items.size();
    m_items.resize(at + kItem, 0);
    vxle::put32(&m_items[at], record);
    vxle::put16(&m_items[at + 4], 0x0FFF);
    m_items[at + 8] = uint8_t(kHead + 2 * pos);
    vxle::put16(&m_items[at + 10], code);
  };
  item(0);
  for (uint32_t i = 0; i < units;) {
    while (i < units && !isSeparator(vxchar(vxle::get16(r + text + 2 * i)))) ++i;
    while (i < units && isSeparator(vxchar(vxle::get16(r + text + 2 * i)))) ++i;
    if (i >= units) break;
    const bool single = i + 1 < units && isSeparator(vxchar(vxle::get16(r + text + 2 * (i + 1))));
    if (!single) item(i);
  }
}

// Items in the order of their words (separators before a word skipped,
// compared upper-cased to the end of the name); each item's second letter
// and the first-letter table follow from that order.
void VxSearch::sortWords() {
  const uint8_t* r = m_names.data();
  const size_t size = m_names.size();
  const size_t n = m_items.size() / kItem;
  auto wordAt = [&](size_t item) {
    const uint8_t* it = &m_items[item * kItem];
    size_t at = size_t(vxle::get32(it)) + it[8];
    while (isSeparator(unitAt(r, size, at))) at += 2;
    return at;
  };
  g_pSearch = this;
  auto less = [&](size_t a, size_t b) { return SearchCmpItemInds(&m_items[a * kItem], &m_items[b * kItem]) < 0; };
  vx_vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = uint32_t(i);
  std::stable_sort(order.begin(), order.end(), less);
  VxBytes sorted(m_items.size());
  vx_vector<vxchar> first(n);
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(&sorted[i * kItem], &m_items[size_t(order[i]) * kItem], kItem);
    const size_t at = wordAt(order[i]);
    first[i] = unitAt(r, size, at);
    vxle::put16(&sorted[i * kItem + 6], first[i] ? unitAt(r, size, at + 2) : 0);
  }
  m_items.swap(sorted);
  VxFirstLetterTable(first, &m_letters);
}

// ---- reading the text form ----

namespace {
int kindOfCode(void* dictionary, uint16_t code) {
  const VxDictionary* d = static_cast<const VxDictionary*>(dictionary);
  return d->GetIndByAttrCode(code) < 0 ? kVxTextUnknown : d->GetAttrTypeByCode(code);
}
}  // namespace

int VxSearch::LoadFromText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r) {
  if (VxFailOnNoMemory("read a POI text", [&] { return loadText(s, p, r) ? 1 : 0; })) return 1;
  // Not loaded: it can neither be edited nor written over the user's file.
  m_edit = 0;
  m_loaded = m_forSearch = m_inMemory = false;
  TraceRefused(s, "POI text refused");
  return 0;
}

bool VxSearch::loadText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r) {
  // The records an index holds in memory stay and are indexed with the
  // text's; everything else it held, a file it had open included, goes.
  vx_vector<uint8_t> held;
  if (m_inMemory) held.swap(m_names);
  Close();
  m_names.swap(held);
  m_inMemory = true;
  m_textBuilt = true;
  // The whole text, a zero byte after it.
  const uint32_t size = s ? s->GetDataLength() : 0;
  if (!s || size == 0xFFFFFFFF || size < 4 || !s->Rewind()) return false;
  vx_vector<char> bytes(size_t(size) + 1, 0);
  if (s->Read(bytes.data(), size) != size) return false;
  const char* text = bytes.data();
  VxPoiTextHead head;
  if (!VxReadPoiTextHead(text, size, &head) || !head.topicLength) return false;
  VxCodePageText convert;
  m_topic = VXString(u"topic:") + convert.Convert(head.topic, unsigned(head.topicLength), head.codePage);
  VxDictionary* d = nullptr;
  if (!r || !r->GetDictionary(m_topic.c_str() + 6, &d) || !d || !StartEdit()) return false;
  const char* end = text + size;
  VxPoiTextLine line;
  for (const char* at = head.body; at < end;) {
    while (at < end && (*at == '\r' || *at == '\n')) ++at;
    const char* lineEnd = VxPoiTextLineEnd(at, end);
    if (lineEnd > at && line.Parse(at, lineEnd, kindOfCode, d) && !addLine(line, d, head.codePage)) return false;
    at = lineEnd;
  }
  // A text without a POI still gets its (empty) grid.
  const bool changed = m_edit == 2;
  if (!StopEdit() || (!changed && !RecreateIndexes())) return false;
  m_head.version = kTextVersion;
  m_property = p;
  m_loaded = true;
  return true;
}

// The name first (the dictionary's label attribute), then the pairs by
// kind; texts and lists are held until the record is written.
bool VxSearch::addLine(const VxPoiTextLine& line, VxDictionary* d, unsigned codePage) {
  vx_vector<VX_ATTRIBUTE> attrs;
  vx_vector<VXString> texts;
  vx_vector<vx_vector<vxchar>> lists;
  texts.reserve(line.pairs.size() + 1);
  lists.reserve(line.pairs.size());
  VxCodePageText convert;
  auto text = [&](const char* bytes, size_t n) {
    texts.push_back(VXString(convert.Convert(bytes, unsigned(n), codePage)));
    return texts.back().c_str();
  };
  // A text that converts to nothing (malformed in its code page) and a
  // list without a number hold no value, as an empty field; a real beyond
  // the range of its kind neither.
  const vxchar* name = line.name ? text(line.name, line.nameLength) : nullptr;
  if (name && *name) {
    VX_ATTRIBUTE a{uint16_t(d->GetCodeAttrLabel()), {4, {0}}};
    a.value.v.s = name;
    attrs.push_back(a);
  }
  const int nameIndex = attrs.empty() ? -1 : 0;
  for (const VxPoiTextPair& pair : line.pairs) {
    VX_ATTRIBUTE a{pair.code, {vxulong(pair.kind), {0}}};
    bool held = true;
    if (pair.kind == kVxTextString) {
      a.value.v.s = text(pair.value, pair.length);
      held = *a.value.v.s != 0;
    } else if (pair.kind == kVxTextList) {
      lists.emplace_back();
      VxReadPoiTextList(pair.value, pair.length, &lists.back());
      a.value.v.p = lists.back().data();
      held = lists.back()[0] != 0;
    } else if (pair.kind == kVxTextFloat) {
      // The four bytes of the real, as the records store it.
      const float f = float(cStrProc::TokenToDoubleS(pair.value, nullptr));
      uint32_t bits = 0;
      std::memcpy(&bits, &f, 4);
      a.value.v.l = vxlong(bits);
      held = std::isfinite(f);
    } else if (pair.kind == kVxTextDouble) {
      a.value.v.d = cStrProc::TokenToDoubleS(pair.value, nullptr);
      held = std::isfinite(a.value.v.d);
    } else {
      a.value.v.l = cStrProc::TokenToLongS(pair.value, nullptr);
    }
    if (held) attrs.push_back(a);
  }
  return AddNextPoi(line.lat, line.lon, line.code, int(attrs.size()), attrs.data(), nameIndex) >= 0;
}

// ---- the binary file ----

// The header as built, with the sections at the offsets given (in the
// order regions, 8-bit names, region names, letters, items, tiles, topic,
// names, used codes) and the checksum.
void VxSearch::writeHeader(uint8_t* b) const {
  std::memset(b, 0, VX_SEARCH_FILE_HEADER::kSize);
  const VX_SEARCH_FILE_HEADER& h = m_head;
  vxle::put32(b, h.magic);
  vxle::put16(b + 4, h.version);
  vxle::put32(b + 12, 1);
  vxle::put32(b + 20, VX_SEARCH_FILE_HEADER::kSize);
  vxle::put32(b + 24, h.kind);
  vxle::put32(b + 28, h.nameCacheSize);
  vxle::putDouble(b + 32, h.minLat);
  vxle::putDouble(b + 40, h.minLon);
  vxle::putDouble(b + 48, h.maxLat);
  vxle::putDouble(b + 56, h.maxLon);
  vxle::put16(b + 64, h.columns);
  vxle::put16(b + 66, h.rows);
  vxle::putDouble(b + 216, m_modified);
}

int VxSearch::StoreToBinaryFile(VxStream* s) {
  if (!s || !m_inMemory || m_edit || !m_loaded) return 0;
  // Everything is laid out before the file is made, so only a write can
  // fail once it exists, and a failed write keeps the old file.
  struct Part {
    size_t at;
    VxBytes bytes;
    uint32_t count;
  };
  vx_vector<Part> parts;
  uint8_t header[VX_SEARCH_FILE_HEADER::kSize];
  const int laid = VxFailOnNoMemory("lay out a POI index", [&] {
    VxBytes tiles, topic, used;
    for (const Tile& t : m_tiles) {
      VxPut32(&tiles, t.offset), VxPut32(&tiles, t.size), VxPut32(&tiles, t.count);
      VxPut32(&tiles, 0), VxPut32(&tiles, 0);
    }
    VxPutText(&topic, m_topic.c_str());
    for (uint16_t c : m_usedCodes) VxPut16(&used, c);
    parts.reserve(9);
    parts.push_back(Part{72, {}, 0});
    parts.push_back(Part{88, {}, 0});
    parts.push_back(Part{96, {}, 0});
    parts.push_back(Part{104, m_letters, uint32_t(m_letters.size() / 8)});
    parts.push_back(Part{112, m_items, uint32_t(m_items.size() / kItem)});
    parts.push_back(Part{120, tiles, uint32_t(m_tiles.size())});
    parts.push_back(Part{128, topic, uint32_t(topic.size() / 2)});
    parts.push_back(Part{136, m_names, uint32_t(m_names.size())});
    parts.push_back(Part{80, used, uint32_t(used.size() / 2)});
    return 1;
  });
  if (!laid) return 0;
  s->Close();
  writeHeader(header);
  bool ok = s->Create(true) && s->Write(header, sizeof header);
  uint32_t sum = 0;
  for (Part& part : parts) {
    VX_FILE_SECTION section{0, 0};
    ok = ok && s->WriteMemAsSect(part.bytes.data(), uint32_t(part.bytes.size()), &section, &sum);
    putSection(header, part.at, section.offset, part.count);
  }
  vxle::put32(header + 16, sum);
  ok = ok && s->SetPosition(0) && s->Write(header, sizeof header);
  // Written only once the replace has committed; a failed write makes the
  // close remove the temporary file and keep the old one.
  ok = s->Close() && ok;
  if (!ok) TraceRefused(s, "POI index not written");
  return ok ? 1 : 0;
}
