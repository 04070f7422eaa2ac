// Opening a POI index for drawing and reading its tiles' records in the POI
// cache's buffers.
#include "search/search_index.h"

#include <cmath>
#include <cstring>

#include "datafiles/le_bytes.h"
#include "datafiles/stream.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "search/search_along_track.h"

namespace {
// A full turn of 360 degrees is 2^32 units, so 180 degrees comes to 2147483648, one more than a
// signed 32-bit number holds.
const double kUnitsPerDegree = 11930464.711111112;
// The fewest bytes an extended tile record and a code record may have: the last fields readTiles
// and readCodes take start at bytes 32 and 16 and are 4 bytes long. Longer records pass, since
// both step by the stored record size.
const uint32_t kTileRecord = 36, kCodeRecord = 20;
// A record's head, and after its name the stored words, code, label code
// and attribute count.
const uint32_t kHead = 12, kAfterName = 10;

int64_t units(double degrees) { return int64_t(degrees * kUnitsPerDegree); }

// Runs before units() because turning a NaN or a far too large double into an integer is
// undefined. Equal corners are accepted, so a grid without width or height gets through.
bool inWorld(double lat1, double lon1, double lat2, double lon2) {
  return std::isfinite(lat1) && std::isfinite(lon1) && std::isfinite(lat2) && std::isfinite(lon2) &&
         lat1 >= -90 && lat2 <= 90 && lon1 >= -180 && lon2 <= 180 && lat1 <= lat2 && lon1 <= lon2;
}
}  // namespace

VxSearch::~VxSearch() { Close(); }

void VxSearch::TraceRefused(VxStream* s, const char* what) {
  const vxchar* name = s ? s->GetSourceName() : nullptr;
  char path[512];
  trace("%s: %s", what, name && VxPathToSystem(name, path, sizeof path) ? path : "(a stream)");
}

// The index owns its stream, so this deletes it. It can be called again at any time: the pointer
// is nulled, and the remaining state goes back to its empty values.
void VxSearch::Close() {
  delete m_stream;
  m_stream = nullptr;
  dropPages();
  m_loaded = m_forSearch = m_namesOnly = false;
  m_property = VX_MAP_PROPERTY(-1);
  m_map = 0xFFFFFFFF;
  m_codePage = 1251;
  m_head = VX_SEARCH_FILE_HEADER();
  for (vx_vector<uint8_t>* a : {&m_names, &m_regionRecs, &m_letters, &m_items, &m_info}) a->clear();
  m_regionNames.clear();
  m_regionNames8.clear();
  m_sortedRegions.clear();
  m_chain.clear();
  m_infoAt = 0xFFFFFFFF;
  ResetPoiSpaceSearch();
  m_rowMin = m_rowMax = m_colMin = m_colMax = 0;
  m_spiralTile = -1;
  m_blockSize = m_blockPos = 0;
  m_blockData = nullptr;
  m_tileBlock.clear();
  m_infoBytes = 0;
  m_topic.clear();
  m_usedCodes.clear();
  m_externals.clear();
  m_newExternals.clear();
  m_tiles.clear();
  m_codes.clear();
  m_cursor = m_block = 0xFFFFFFFF;
  clearResults();
  m_buildings = m_nextBuilding = m_nextCross = m_crosses = 0;
  m_runAt = -1;
  // No tile has this number, so record() cannot resume from a place it remembered in an earlier
  // index's buffer.
  m_scanPack = 0xFFFFFFFF;
  m_scanData = nullptr;
  m_attrs.clear();
  m_texts.clear();
  m_narrow.clear();
  m_inMemory = m_textBuilt = false;
  m_added = 0;
  m_edit = 0;
  m_nameCacheNeed = 0;
  m_bigTowns.clear();
  m_itemOrigin = 0;
  m_nameCache.clear();
  m_nameCacheAt = 0xFFFFFFFF;
  m_dictionary = nullptr;
  m_dicCache.Reset();
  if (m_along) m_along->Clear();
}

// A failed opening keeps the stream until the next Close.
int VxSearch::LoadToDraw(VxStream* s, VX_MAP_PROPERTY p, uint32_t map) {
  Close();
  // From here the index owns the stream even if the opening is refused, so the caller must not
  // delete it. It must not be the stream already held either, because Close has just deleted that
  // one.
  m_stream = s;
  if (!s) return 0;
  if (!VxFailOnNoMemory("load a POI index", [&] { return readHeader() && readTables() ? 1 : 0; })) {
    TraceRefused(s, "POI index refused");
    // A check may fail after one or both tables were filled, so they are emptied here. m_loaded is
    // still false from Close, and the tile queries below test it first.
    m_tiles.clear();
    m_codes.clear();
    return 0;
  }
  m_property = p;
  m_map = map;
  m_modified = m_head.sourceTime;
  m_loaded = true;
  return 1;
}

bool VxSearch::parseHeader(VxStream* s) {
  unsigned char bytes[VX_SEARCH_FILE_HEADER::kSize];
  if (!s->Rewind() || s->Read(bytes, sizeof bytes) != sizeof bytes) return false;
  m_head.Parse(bytes);
  return true;
}

// The order matters: gridFrame works on header fields, so it runs only once the magic number and
// the version have been accepted.
bool VxSearch::readHeader() {
  return parseHeader(m_stream) && m_head.magic == VX_SEARCH_FILE_HEADER::kMagic && m_head.version >= 7 && gridFrame();
}

// Turns the header's degrees into the unit frame that the tile queries divide up. The frame is
// zeroed first, so a refused header leaves no earlier frame behind.
bool VxSearch::gridFrame() {
  const VX_SEARCH_FILE_HEADER& h = m_head;
  m_lon1 = m_lat1 = m_lon2 = m_lat2 = 0;
  if (!h.columns || !h.rows || !inWorld(h.minLat, h.minLon, h.maxLat, h.maxLon)) return false;
  m_lon1 = units(h.minLon);
  m_lat1 = units(h.minLat);
  // A grid reaching 180 degrees would end at 2147483648; it is cut to 2147483647 so that the edge
  // fits the 32-bit frames handed out later. The west edge needs no such cut, as -2147483648 fits.
  m_lon2 = std::min<int64_t>(units(h.maxLon), INT32_MAX);
  m_lat2 = std::min<int64_t>(units(h.maxLat), INT32_MAX);
  // Capping only the upper edges can turn a frame around: with both longitudes at 180, m_lon1 is
  // 2147483648 and m_lon2 is 2147483647, and the index is refused.
  return m_lon1 <= m_lon2 && m_lat1 <= m_lat2;
}

// An empty section succeeds without touching the stream, so out may then be the null data pointer
// of an empty vector.
bool VxSearch::readSection(const VX_SEARCH_SECTION& s, uint32_t length, void* out) {
  if (!s.Fits(length)) return false;
  const uint32_t bytes = s.count * s.recordSize;
  return !bytes || (m_stream->SetPosition(s.offset) && m_stream->Read(out, bytes) == bytes);
}

// The names section is only checked against the file's length here. Its records stay in the file
// until LoadInCache reads them a tile at a time.
bool VxSearch::readTables() {
  const VX_SEARCH_FILE_HEADER& h = m_head;
  const uint32_t length = m_stream->GetDataLength();
  // Nothing is allocated for a section before it is known to be there.
  if (!h.names.Fits(length) || !h.topic.Fits(length) || !h.usedCodes.Fits(length)) return false;
  if (!readTopic(length) || !readUnits(h.usedCodes, length, &m_usedCodes)) return false;
  const bool extended = h.version >= 10;
  // The codes must be read before the tiles, because readTiles checks each tile's code groups
  // against m_codes.
  if (extended && (h.tiles.recordSize < kTileRecord || h.codes.recordSize < kCodeRecord || !readCodes(h.codes, length)))
    return false;
  // Files from version 10 on use the wider tile records; older ones have their tiles in a section
  // of their own and no code groups.
  if (!readTiles(extended ? h.tiles : h.tiles20, length)) return false;
  return m_tiles.size() == uint32_t(h.columns) * h.rows;
}

// A section of u16 records (the topic's units, the used codes).
bool VxSearch::readUnits(const VX_SEARCH_SECTION& s, uint32_t length, vx_vector<uint16_t>* out) {
  if (!s.Fits(length)) return false;
  vx_vector<uint8_t> raw(size_t(s.count) * 2);
  if (!readSection(s, length, raw.data())) return false;
  out->resize(s.count);
  for (uint32_t i = 0; i < s.count; ++i) (*out)[i] = vxle::get16(&raw[2 * i]);
  return true;
}

// Trailing zero units, such as the terminator StoreToBinaryFile writes after the topic, are
// dropped so that they do not count as part of the string.
bool VxSearch::readTopic(uint32_t length) {
  vx_vector<uint16_t> units;
  if (!readUnits(m_head.topic, length, &units)) return false;
  m_topic.clear();
  for (uint16_t u : units) m_topic += vxchar(u);
  while (!m_topic.empty() && m_topic.back() == 0) m_topic.pop_back();
  return true;
}

bool VxSearch::readCodes(const VX_SEARCH_SECTION& s, uint32_t length) {
  if (!s.Fits(length)) return false;
  vx_vector<uint8_t> raw(size_t(s.count) * s.recordSize);
  if (!readSection(s, length, raw.data())) return false;
  m_codes.resize(s.count);
  for (uint32_t i = 0; i < s.count; ++i) {
    const uint8_t* r = &raw[size_t(i) * s.recordSize];
    // Bytes 2 to 3 and 8 to 11 of the record are not kept.
    m_codes[i] = Code{vxle::get16(r), vxle::get32(r + 4), vxle::get32(r + 12), vxle::get32(r + 16)};
  }
  return true;
}

// Each tile's records lie inside the names section, and its code groups
// among the code records, within the tile's record count.
bool VxSearch::readTiles(const VX_SEARCH_SECTION& s, uint32_t length) {
  // The tile queries find a tile as row * columns + column, so a table of another size would send
  // them to the wrong tile or past its end.
  if (!s.Fits(length) || s.count != uint32_t(m_head.columns) * m_head.rows) return false;
  vx_vector<uint8_t> raw(size_t(s.count) * s.recordSize);
  if (!readSection(s, length, raw.data())) return false;
  const bool extended = s.recordSize >= kTileRecord && m_head.version >= 10;
  m_tiles.resize(s.count);
  for (uint32_t i = 0; i < s.count; ++i) {
    const uint8_t* r = &raw[size_t(i) * s.recordSize];
    Tile& t = m_tiles[i];
    t = Tile{vxle::get32(r), vxle::get32(r + 4), vxle::get32(r + 8), 0xFFFFFFFF, 0, 0xFFFFFFFF, 0, 0, 0};
    if (extended) {
      t.firstCode = vxle::get32(r + 20);
      t.codes = vxle::get32(r + 24);
      t.scale1 = vxle::get32(r + 28);
      t.scale2 = vxle::get32(r + 32);
    }
    // The sum is made in 64 bits so that a large offset cannot wrap round and pass. The count is
    // held against the smallest possible record: 100 bytes have room for at most 8 heads of 12, so
    // a count of 9 is refused.
    if (uint64_t(t.offset) + t.size > m_head.names.count || t.count > t.size / kHead) return false;
    // A tile without groups is not checked, so its firstCode may lie outside the table. Code that
    // uses firstCode has to test for that, as GetInfoSpaceRecord does.
    if (t.codes && uint64_t(t.firstCode) + t.codes > m_codes.size()) return false;
    for (uint32_t c = 0; c < t.codes; ++c) {
      const Code& code = m_codes[t.firstCode + c];
      // In a tile of 5 records, a group starting at ordinal 3 may have 2 records but not 3.
      if (uint64_t(code.ordinal) + code.count > t.count) return false;
    }
  }
  return true;
}

const vxchar* VxSearch::GetTopicName() {
  static const vxchar kPrefix[] = u"topic:";
  // A topic shorter than the prefix simply compares unequal. For "topic:Radars" the result points
  // at "Radars" inside m_topic, so it lasts only until the topic changes or the index is closed.
  if (!(m_loaded || m_forSearch) || m_head.version < 6 || m_topic.compare(0, 6, kPrefix) != 0) return nullptr;
  return m_topic.c_str() + 6;
}

// Hands out the index's own array, not a copy. The pointer goes stale when the index is closed or
// rebuilt, and it is null when there are no codes.
uint32_t VxSearch::GetUsedObjects(uint16_t** codes) {
  if (codes) *codes = m_usedCodes.empty() ? nullptr : m_usedCodes.data();
  return uint32_t(m_usedCodes.size());
}

// An index made empty and never rebuilt has no grid yet.
int VxSearch::GetTileGeoFrame(uint32_t tile, cFrame* f) {
  const uint32_t cols = m_head.columns;
  if (!(m_loaded || m_forSearch) || !f || m_tiles.empty() || !cols || tile / cols >= m_head.rows) return 0;
  const uint32_t col = tile % cols, row = tile / cols;
  // Widths are kept as doubles and each edge is cut to a whole unit from the frame's start, so
  // rounding does not add up. Three columns over 0 to 10 get the edges 0, 3, 6 and 10; neighbours
  // share an edge, and the last one is set to the frame's own end.
  const double w = double(m_lon2 - m_lon1) / cols, h = double(m_lat2 - m_lat1) / m_head.rows;
  f->x1 = vxlong(m_lon1 + int64_t(col * w));
  f->x2 = vxlong(col + 1 == cols ? m_lon2 : m_lon1 + int64_t((col + 1) * w));
  f->y1 = vxlong(m_lat1 + int64_t(row * h));
  f->y2 = vxlong(row + 1 == m_head.rows ? m_lat2 : m_lat1 + int64_t((row + 1) * h));
  return 1;
}

// Changes only the table in memory. Nothing is written to the stream, so the values last until the
// tables are cleared or read again.
int VxSearch::SetScalesSpaceRecord(uint32_t pack, uint32_t min, uint32_t max) {
  if (!m_loaded || m_head.version < 10 || pack >= m_tiles.size()) return 0;
  m_tiles[pack].scale1 = min;
  m_tiles[pack].scale2 = max;
  return 1;
}

int VxSearch::GetScalesSpaceRecord(uint32_t pack, uint32_t* min, uint32_t* max) {
  if (!m_loaded || m_head.version < 10 || pack >= m_tiles.size()) return 0;
  if (min) *min = m_tiles[pack].scale1;
  if (max) *max = m_tiles[pack].scale2;
  return 1;
}

// Reports what the last successful LoadInCache for this tile was told. Nothing here notices when
// the cache gives that place to another tile.
int VxSearch::GetPosInCache(uint32_t pack, uint32_t* position, uint32_t* size) {
  if (!m_loaded || pack >= m_tiles.size()) return 0;
  if (position) *position = m_tiles[pack].cachePos;
  if (size) *size = m_tiles[pack].cacheSize;
  return 1;
}

int VxSearch::GetInfoSpaceRecord(uint32_t pack, uint32_t* firstOrdinal, uint32_t* records, uint32_t* size,
                                         uint32_t* firstCode, uint32_t* codes) {
  if (!m_loaded || pack >= m_tiles.size()) return 0;
  const Tile& t = m_tiles[pack];
  // Before version 10 there are no code groups, so the ordinal and the first code are returned as
  // 0xFFFFFFFF with a group count of 0, and the call still succeeds.
  uint32_t ordinal = 0xFFFFFFFF, first = 0xFFFFFFFF, n = 0;
  if (m_head.version >= 10) {
    if (t.firstCode >= m_codes.size()) return 0;
    ordinal = m_codes[t.firstCode].ordinal;
    first = t.firstCode;
    n = t.codes;
  }
  if (firstOrdinal) *firstOrdinal = ordinal;
  if (records) *records = t.count;
  if (size) *size = t.size;
  if (firstCode) *firstCode = first;
  if (codes) *codes = n;
  return 1;
}

int VxSearch::LoadInCache(uint32_t pack, uint32_t position, uint32_t size, uint8_t* buffer) {
  if (!m_loaded || pack >= m_tiles.size() || !buffer) return 0;
  Tile& t = m_tiles[pack];
  // The caller sizes its buffer from GetInfoSpaceRecord, and only that exact size is accepted, so
  // the copy or read below fills precisely that many bytes.
  if (t.size != size) return 0;
  if (m_inMemory) {
    if (uint64_t(t.offset) + size > m_names.size()) return 0;
    if (size) std::memcpy(buffer, m_names.data() + t.offset, size);
  } else {
    if (size && (!m_stream || !m_stream->SetPosition(m_head.names.offset + t.offset) ||
                 m_stream->Read(buffer, size) != size))
      return 0;
    // Only records from the stream are deciphered; those edited in memory are held in plain form.
    if (m_head.flags & 1) decipher(buffer, size);
  }
  // Set only after the bytes have arrived, so a failed load leaves the tile's former position and
  // size in place.
  t.cachePos = position;
  t.cacheSize = size;
  // The buffer may be the same one with new contents, and the remembered offset might no longer be
  // the start of a record there.
  if (m_scanPack == pack) m_scanPack = 0xFFFFFFFF;
  return 1;
}

// Enciphered records (flag bit 0) come apart in two pieces each, the head
// and the rest of its length, each with the scrambler from its start; a
// length that does not fit stops it, and the record checks refuse the rest.
void VxSearch::decipher(uint8_t* data, uint32_t size) const {
  const cSimpleCrypt crypt;
  for (uint32_t at = 0; uint64_t(at) + kHead <= size;) {
    // The head has to be deciphered first, because the record's length is inside it at byte 8. A
    // record of 40 bytes is handled as pieces of 12 and 28.
    piece(crypt, data + at, kHead);
    const uint32_t length = vxle::get16(data + at + 8);
    // A length below 12 would make the subtraction below wrap to a huge size, and a length of 0
    // would keep the loop on the same record for good.
    if (length < kHead || uint64_t(at) + length > size) return;
    piece(crypt, data + at + kHead, length - kHead);
    at += length;
  }
}

void VxSearch::piece(const cSimpleCrypt& crypt, uint8_t* data, uint32_t n) const {
  if (m_head.version >= 8)
    crypt.decrypt(data, n);
  else
    crypt.decryptBad7(data, n);
}

// Checks one record before anything reads it. With a name of 5 units the stored words start at 12
// + 10 = 22, and the length must be at least 32 to hold the 10 bytes after the name. The name's
// count uses the low 14 bits, since the top bit marks a deleted record. On failure r is left
// alone.
bool VxSearch::recordAt(uint32_t at, uint32_t size, const uint8_t* data, Record* r) const {
  if (uint64_t(at) + kHead > size) return false;
  const uint32_t length = vxle::get16(data + at + 8), name = vxle::get16(data + at + 10) & 0x3FFF;
  const uint32_t words = kHead + 2 * name;
  if (length < kHead + kAfterName || uint64_t(at) + length > size || words + kAfterName > length) return false;
  *r = Record{at, length, at + words};
  return true;
}

// From the record found last when it lies before pos in the same buffer,
// else from the tile's start.
bool VxSearch::record(uint32_t pack, uint32_t pos, uint32_t size, const uint8_t* data, Record* r) {
  if (!m_loaded || pack >= m_tiles.size() || !data || pos >= m_tiles[pack].count) return false;
  uint32_t at = 0, i = 0;
  // Records vary in length, so a position can only be reached by walking. Remembering the last one
  // makes reading a tile in order cost one step per record instead of a walk from the start each
  // time.
  if (pack == m_scanPack && data == m_scanData && pos >= m_scanPos && m_scanAt < size) {
    at = m_scanAt;
    i = m_scanPos;
  }
  for (;; ++i) {
    // Each record walked over is checked too, so a bad length ends the search instead of leading
    // it astray. Deleted records still take up a position.
    if (!recordAt(at, size, data, r)) return false;
    if (i == pos) break;
    at += r->length;
  }
  m_scanPack = pack;
  m_scanData = data;
  m_scanPos = pos;
  m_scanAt = at;
  return true;
}

int VxSearch::GetPoiRecord(uint32_t pack, uint32_t pos, uint32_t size, const uint8_t* data, tagPOINT* point,
                                   int* visible, uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) {
  Record r;
  // A record marked deleted is passed over until the rebuild drops it.
  if (!record(pack, pos, size, data, &r) || (vxle::get16(data + r.at + 10) & 0x8000)) return 0;
  const uint8_t* p = data + r.at;
  if (point) {
    // The record stores latitude first and longitude second, while the point has longitude as x.
    point->x = vxlong(vxle::get32(p + 4));
    point->y = vxlong(vxle::get32(p));
  }
  // m_visibleLimit is an offset in the whole names section, so the tile's own offset is added: a
  // record at 120 in a tile at 5000 matches 5120.
  if (visible) *visible = m_tiles[pack].offset + r.at == m_visibleLimit ? 1 : 0;
  const uint16_t n = vxle::get16(data + r.words + 8);
  if (code) *code = vxle::get16(data + r.words + 4);
  // The stored number leaves out the name, which decodeAttributes puts in front. Without attrs the
  // attributes are not decoded, and so not checked either.
  if (count) *count = uint16_t(n + 1);
  return attrs ? decodeAttributes(data, r, vxle::get16(data + r.words + 6), n, attrs) : 1;
}

// The name is the first attribute. Texts and lists are copied out of the
// byte-packed record, each ending in a zero unit; the pointers are set once
// every copy is made.
int VxSearch::decodeAttributes(const uint8_t* data, const Record& r, uint16_t label, uint16_t n,
                                       VX_ATTRIBUTE** attrs) {
  return VxFailOnNoMemory("read a POI's attributes", [&] {
    // These three buffers are shared by all calls, so the attributes from one call are valid only
    // until the next one decodes or the index is closed.
    m_attrs.clear();
    m_texts.clear();
    m_narrow.clear();
    const uint32_t end = r.at + r.length;
    // Returns an index into m_texts, not a pointer, because later additions may move the vector's
    // storage.
    auto units = [&](uint32_t from, uint32_t count) {
      const size_t at = m_texts.size();
      for (uint32_t i = 0; i < count; ++i) m_texts.push_back(vxchar(vxle::get16(data + from + 2 * i)));
      m_texts.push_back(0);
      return vxlong(at);
    };
    VX_ATTRIBUTE name{label, {4, {0}}};
    name.value.v.l = units(r.at + kHead, (r.words - r.at - kHead) / 2);
    m_attrs.push_back(name);
    // Version 8 widened the attribute's kind from one byte to two.
    const uint32_t kindBytes = m_head.version >= 8 ? 2 : 1;
    uint32_t p = r.words + kAfterName;
    for (uint16_t k = 0; k < n; ++k) {
      if (p + 2 + kindBytes > end) return 0;
      const vxulong kind = kindBytes == 2 ? vxle::get16(data + p + 2) : data[p + 2];
      VX_ATTRIBUTE a{vxle::get16(data + p), {kind, {0}}};
      p += 2 + kindBytes;
      // The bytes every value of the kind has: 4 for kinds 1 and 2, 8 for kind 3, and for kinds 4
      // to 6 the 2-byte count before the contents. Another kind takes no bytes and is kept with a
      // zero value.
      const uint32_t fixed = kind == 1 || kind == 2 ? 4 : kind == 3 ? 8 : kind >= 4 && kind <= 6 ? 2 : 0;
      if (p + fixed > end) return 0;
      if (kind == 1 || kind == 2) a.value.v.l = vxlong(vxle::get32(data + p));
      if (kind == 3) a.value.v.d = vxle::getDouble(data + p);
      if (kind >= 4 && kind <= 6) {
        // Kind 5 has one byte per character, kinds 4 and 6 have two: a count of 3 means 3 bytes or
        // 6.
        const uint32_t count = vxle::get16(data + p), bytes = kind == 5 ? count : 2 * count;
        if (p + 2 + bytes > end) return 0;
        if (kind == 5) {
          a.value.v.l = vxlong(m_narrow.size());
          m_narrow.insert(m_narrow.end(), data + p + 2, data + p + 2 + count);
          m_narrow.push_back(0);
        } else if (kind == 4) {
          a.value.v.l = units(p + 2, count);
        } else {
          // Starting at p instead of p + 2 takes the count along, so a list of three numbers comes
          // out as 3, the numbers and a closing zero.
          a.value.v.l = units(p, count + 1);  // the count starts the list
        }
        p += bytes;
      }
      p += fixed;
      m_attrs.push_back(a);
    }
    for (VX_ATTRIBUTE& a : m_attrs) {
      // The vectors have stopped growing, so the indexes can become pointers. Each index is taken
      // out of v before a pointer is stored there.
      const size_t at = size_t(a.value.v.l);
      if (a.value.type == 4) a.value.v.s = m_texts.data() + at;
      if (a.value.type == 5) a.value.v.a = m_narrow.data() + at;
      if (a.value.type == 6) a.value.v.p = m_texts.data() + at;
    }
    *attrs = m_attrs.data();
    return 1;
  });
}

int VxSearch::SetPoiCodesRecord(uint32_t pack, uint32_t group, uint32_t size, const uint8_t* data,
                                        uint16_t* code, uint32_t* first, uint32_t* count) {
  // Set ahead of the checks, so a failed call leaves 0xFFFF in code; first and count are then
  // untouched.
  if (code) *code = 0xFFFF;
  if (!m_loaded || m_head.version < 10 || pack >= m_tiles.size()) return 0;
  const Tile& t = m_tiles[pack];
  // The group is a number in the whole code table, not within the tile: a tile with firstCode 10
  // and 3 codes accepts 10, 11 and 12.
  if (group < t.firstCode || group - t.firstCode >= t.codes) return 0;
  const Code& c = m_codes[group];
  Record r;
  // Besides checking that the group's first record can be reached, this leaves the scan there, so
  // reading the group from the same buffer goes on without a new walk.
  if (c.count && !record(pack, c.ordinal, size, data, &r)) return 0;
  if (code) *code = c.code;
  if (first) *first = c.ordinal;
  if (count) *count = c.count;
  return 1;
}

// Writes into the caller's buffer only. Loading the tile again brings back the words held in the
// file or in m_names.
int VxSearch::SetStoredInfo(uint32_t pack, uint32_t size, uint8_t* data, uint32_t ordinal, uint16_t word1,
                                    uint16_t word2) {
  Record r;
  if (!record(pack, ordinal, size, data, &r)) return 0;
  vxle::put16(data + r.words, word1);
  vxle::put16(data + r.words + 2, word2);
  return 1;
}

int VxSearch::GetStoredInfo(uint32_t pack, uint32_t size, const uint8_t* data, uint32_t ordinal,
                                    uint16_t* word1, uint16_t* word2) {
  Record r;
  const bool found = record(pack, ordinal, size, data, &r);
  // A record made by AddNextPoi also starts with 0xFFFF in both words, so only the return value
  // tells a missing record from an unset one.
  if (word1) *word1 = found ? vxle::get16(data + r.words) : 0xFFFF;
  if (word2) *word2 = found ? vxle::get16(data + r.words + 2) : 0xFFFF;
  return found ? 1 : 0;
}

// Works on the bare buffer, without a tile or the loaded state. The and comes before the or:
// 0x1234 with 0xFF00 and 0x0001 gives 0x1201, while 0xFFFF and 0 leave a word as it was. The pass
// ends at the first record that does not check out, and the result is still 1.
int VxSearch::MaskAllStoredInfo(uint8_t* data, uint32_t size, uint16_t and1, uint16_t or1, uint16_t and2,
                                        uint16_t or2) {
  if (!data) return 0;
  Record r;
  for (uint32_t at = 0; recordAt(at, size, data, &r); at += r.length) {
    uint8_t* w = data + r.words;
    vxle::put16(w, uint16_t((vxle::get16(w) & and1) | or1));
    vxle::put16(w + 2, uint16_t((vxle::get16(w + 2) & and2) | or2));
  }
  return 1;
}

// The tiles [c1, c2) a span of longitudes meets; false when none. An index
// whose POI share one meridian (or one point) has no width: all its POI are
// in the first column, as its builder put them.
bool VxSearch::columnsOf(int64_t x1, int64_t x2, uint32_t* c1, uint32_t* c2) const {
  if (x2 < m_lon1 || x1 > m_lon2 || x1 > x2) return false;
  // The end is one past the last column met. With 10 columns over 0 to 100, a span of 25 to 47
  // gives c1 = 2 and c2 = 5, that is columns 2, 3 and 4.
  const double w = double(m_lon2 - m_lon1) / m_head.columns;
  if (w == 0) return *c1 = 0, *c2 = 1, true;
  *c1 = x1 <= m_lon1 ? 0 : uint32_t(std::min<double>(double(x1 - m_lon1) / w, m_head.columns));
  *c2 = uint32_t(std::min<double>(double(x2 - m_lon1) / w + 1, m_head.columns));
  return *c1 < *c2;
}

bool VxSearch::rowsOf(int64_t y1, int64_t y2, uint32_t* r1, uint32_t* r2) const {
  if (y2 < m_lat1 || y1 > m_lat2 || y1 > y2) return false;
  const double h = double(m_lat2 - m_lat1) / m_head.rows;
  if (h == 0) return *r1 = 0, *r2 = 1, true;
  *r1 = y1 <= m_lat1 ? 0 : uint32_t(std::min<double>(double(y1 - m_lat1) / h, m_head.rows));
  *r2 = uint32_t(std::min<double>(double(y2 - m_lat1) / h + 1, m_head.rows));
  return *r1 < *r2;
}

// A frame unwrapped across 180 degrees (x2 beyond 2^31, or x1 below -2^31)
// also meets the tiles on the meridian's other side, 2^32 units away.
int VxSearch::AddSpaceIndsList(VX_MAP_PROPERTY p, uint32_t map, cFrame64* frame, cMemStruct* set) {
  if (!m_loaded || !frame || !set) return 0;
  // A grid without tiles, or a frame that misses the rows, adds nothing and still counts as
  // success; 0 is kept for bad arguments and a failed add.
  if (m_tiles.size() != uint32_t(m_head.columns) * m_head.rows || m_tiles.empty()) return 1;
  uint32_t r1 = 0, r2 = 0;
  if (!rowsOf(frame->y1, frame->y2, &r1, &r2)) return 1;
  const int64_t turn = int64_t(1) << 32;
  // A frame ending at 2^31 + 1000 is tried a second time moved by -2^32, where it ends at -2^31 +
  // 1000 and meets the tiles just east of the meridian.
  const int64_t shifts[3] = {0, frame->x2 > INT32_MAX ? -turn : 0, frame->x1 < INT32_MIN ? turn : 0};
  uint32_t c1[3], c2[3], lo = UINT32_MAX, hi = 0;
  bool meets[3] = {false, false, false};
  for (int k = 0; k < 3; ++k) {
    meets[k] = (k == 0 || shifts[k]) && columnsOf(frame->x1 + shifts[k], frame->x2 + shifts[k], &c1[k], &c2[k]);
    if (meets[k]) lo = std::min(lo, c1[k]), hi = std::max(hi, c2[k]);
  }
  for (uint32_t row = r1; row < r2; ++row) {
    for (uint32_t col = lo; col < hi; ++col) {
      bool in = false;
      // The loop covers the whole stretch from the lowest to the highest column, so each one is
      // tested against the spans. With spans [0, 2) and [8, 10) column 5 is passed over, and a
      // tile in two overlapping spans is added once.
      for (int k = 0; k < 3; ++k) in = in || (meets[k] && col >= c1[k] && col < c2[k]);
      const uint32_t tile = row * m_head.columns + col;
      if (!in || !m_tiles[tile].count) continue;
      const uint32_t entry[3] = {map, tile, uint32_t(p)};
      // Entries added before a failure stay in the set.
      if (!set->addOne(nullptr, entry)) return 0;
    }
  }
  return 1;
}
