// Opening an index for name search: which kinds and versions open, the
// small sections, the items and names held whole or left to the caches, and
// a POI index's items linked to their tiles.
#include <algorithm>
#include <cstring>

#include "datafiles/le_bytes.h"
#include "datafiles/stream.h"
#include "foundation/checksums/section_crc.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/memory/memory_boundary.h"
#include "search/search_index.h"

namespace {

constexpr uint32_t kHead = 12, kMinNameCache = 256, kTileBit = 0x80000000u, kNone = 0xFFFFFFFF;

// Towns from version 6, streets and plain names from 5, POI from 10 (the
// older POI indexes open only for drawing).
bool searchable(const VX_SEARCH_FILE_HEADER& h) {
  if (h.magic != VX_SEARCH_FILE_HEADER::kMagic || h.version < 5) return false;
  switch (h.kind) {
    case VX_SEARCH_FILE_HEADER::kTowns:
      return h.version >= 6;
    case VX_SEARCH_FILE_HEADER::kStreets:
    case VX_SEARCH_FILE_HEADER::kNames:
      return true;
    case VX_SEARCH_FILE_HEADER::kPoi:
      return h.version >= 10;
    default:
      return false;
  }
}

}  // namespace

int VxSearch::LoadToSearch(VxResources* r, VxStream* s, uint32_t codePage, VX_MAP_PROPERTY p, uint32_t map,
                           int heldInMemory) {
  Close();
  m_stream = s;
  m_inMemory = heldInMemory != 0;
  m_codePage = codePage ? codePage : 1251;
  const int ok =
      s ? VxFailOnNoMemory("open a search index", [&] { return loadForSearch(s) && readBigTowns(r) ? 1 : 0; }) : 0;
  if (!ok) {
    TraceRefused(s, "search index: not an index for name search, or damaged");
    Close();
    return 0;
  }
  m_forSearch = true;
  m_property = p;
  m_map = map;
  return 1;
}

bool VxSearch::loadForSearch(VxStream* s) {
  const VX_SEARCH_FILE_HEADER& h = m_head;
  if (!parseHeader(s) || !searchable(h)) return false;
  const bool poi = h.kind == VX_SEARCH_FILE_HEADER::kPoi;
  const uint32_t length = s->GetDataLength();
  // Every section is checked against the file before room is taken for it.
  for (const VX_SEARCH_SECTION* sec : {&h.regions, &h.regionNames8, &h.regionNames, &h.letters, &h.items, &h.names,
                                       &h.streetInfo, &h.topic, &h.usedCodes})
    if (!sec->Fits(length)) return false;
  if (!readRegions(s, length) || !readAll(h.letters, length, s, &m_letters)) return false;
  if ((h.version >= 6 && !readTopic(length)) || (poi && !readUnits(h.usedCodes, length, &m_usedCodes))) return false;
  // The caches are sized by the header, never past what the file holds.
  m_nameCache.resize(std::max(kMinNameCache, std::min(h.nameCacheSize, h.names.count)));
  if (h.streetInfoReadSize && h.streetInfo.count)
    m_info.resize(std::min(h.streetInfoReadSize, h.streetInfo.count));
  if (m_inMemory && (!readAll(h.names, length, s, &m_names) || (poi && (h.flags & 1) && !decipherNames())))
    return false;
  // A POI index always holds its items, linked tile by tile.
  if ((m_inMemory || poi) && !readAll(h.items, length, s, &m_items)) return false;
  wholeGrid();
  return !poi || linkPoiItems(length);
}

// Record after record from the section's start, each in its two pieces; a
// length that does not fit refuses the index.
bool VxSearch::decipherNames() {
  const cSimpleCrypt crypt;
  const size_t size = m_names.size();
  for (size_t at = 0; at < size;) {
    if (size - at < kHead) return false;
    piece(crypt, &m_names[at], kHead);
    const uint32_t n = vxle::get16(&m_names[at + 8]);
    if (n < kHead || n > size - at) return false;
    piece(crypt, &m_names[at + kHead], n - kHead);
    at += n;
  }
  m_head.flags &= ~1u;
  return true;
}

// Tile offsets ascend once each empty tile takes the offset of the last
// non-empty tile before it and stands for that tile (leading empty tiles
// stand for none and keep their own); an item belongs to the last tile
// starting at or before its name record, or to the tile that one stands for.
bool VxSearch::linkPoiItems(uint32_t length) {
  const VX_SEARCH_FILE_HEADER& h = m_head;
  m_itemOrigin = 0;
  gridFrame();
  if (h.tiles.recordSize < 36 || h.codes.recordSize < 20 || !readCodes(h.codes, length) || !readTiles(h.tiles, length)) return false;
  const uint32_t size = h.items.recordSize, tiles = uint32_t(m_tiles.size());
  vx_vector<uint32_t> start(tiles), owner(tiles);
  for (uint32_t i = 0, last = kNone; i < tiles; ++i) {
    if (m_tiles[i].size) last = i;
    owner[i] = last == kNone ? i : last;
    start[i] = last == kNone ? m_tiles[i].offset : m_tiles[last].offset;
  }
  m_chain.assign(h.items.count, kNone);
  if (!m_dicCache.Initialize()) return false;
  for (uint32_t j = 0; j < h.items.count; ++j) {
    const uint32_t offset = vxle::get32(&m_items[size_t(j) * size]);
    const size_t after = size_t(std::upper_bound(start.begin(), start.end(), offset) - start.begin());
    const uint32_t t = after ? owner[after - 1] : 0;
    if (t >= tiles) return false;
    Tile& tile = m_tiles[t];
    if (tile.firstItem == kNone)
      tile.firstItem = j;
    else
      m_chain[tile.lastItem] = j;
    tile.lastItem = j;
    m_chain[j] = t | kTileBit;
  }
  return true;
}

// The item flags cleared in the whole file, written again through the
// stream's durable replace so that a cut conversion leaves the old file;
// the header's checksum follows the items. A stream that cannot be replaced
// (an entry of a map container) is not converted.
int VxSearch::ProcToVer5() {
  const VX_SEARCH_FILE_HEADER& h = m_head;
  if (!m_forSearch || m_namesOnly || !m_stream || h.version < 5 ||
      (h.kind == VX_SEARCH_FILE_HEADER::kTowns && h.version < 6))
    return 0;
  const int ok = VxFailOnNoMemory("convert a search index", [&] { return convertItems() ? 1 : 0; });
  if (!ok) TraceRefused(m_stream, "search index not converted");
  return ok;
}

bool VxSearch::convertItems() {
  const VX_SEARCH_SECTION& it = m_head.items;
  const uint32_t length = m_stream->GetDataLength();
  if (length == 0xFFFFFFFF || length < VX_SEARCH_FILE_HEADER::kSize || !it.Fits(length)) return false;
  vx_vector<uint8_t> file(length);
  if (!m_stream->Rewind() || m_stream->Read(file.data(), length) != length) return false;
  uint8_t* items = file.data() + it.offset;
  const size_t bytes = size_t(it.count) * it.recordSize;
  uint32_t sum = vxle::get32(&file[16]) - uint32_t(cCrc32().add(items, bytes));
  for (size_t at = 0; at < bytes; at += it.recordSize) vxle::put16(items + at + 4, vxle::get16(items + at + 4) & 0x0FFF);
  sum += uint32_t(cCrc32().add(items, bytes));
  vxle::put32(&file[16], sum);
  vxle::put32(&file[68], vxle::get32(&file[68]) | 2);
  // A memory stream keeps its position through Close and Create; a file
  // stream is made afresh at its start. Nothing may fail between Create and
  // the write but the write itself, which the replace then abandons.
  m_stream->Rewind();
  m_stream->Close();
  const bool written = m_stream->Create(true) && m_stream->Write(file.data(), length);
  const bool closed = m_stream->Close() != 0;
  dropPages();
  // Reading goes on in the stream whether or not the new file was committed.
  if (!m_stream->Open() || !written || !closed) return false;
  m_head.flags |= 2;
  // Held items change with the file; a window of them is read again.
  if (m_inMemory || m_head.kind == VX_SEARCH_FILE_HEADER::kPoi) {
    for (size_t at = 0; at + it.recordSize <= m_items.size(); at += it.recordSize)
      vxle::put16(&m_items[at + 4], vxle::get16(&m_items[at + 4]) & 0x0FFF);
  } else {
    m_items.clear();
    m_itemOrigin = 0;
  }
  return true;
}
