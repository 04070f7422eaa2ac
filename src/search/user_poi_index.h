// VxUserPoiIndex: the catalog's index object, which also makes the user's
// own POI, traffic-sign and speed-camera indexes. Their records are kept in
// memory and edited there; ending an edit rebuilds the tile grid, the word
// items, the first letters and the used codes from the records, so the
// drawing queries read them as they read a map's index. Such an index is
// built from its text form ("Poi.bkm" and its kin) and written as its
// binary cache. Search layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "search/address_index_reader.h"

class VxDictionary;
class VxPoiTextLine;

class VxUserPoiIndex : public VxAddressIndexReader {
 public:
  static constexpr uint32_t kSmallGrid = 32, kLargeGrid = 128, kLargeAbove = 5000;
  static constexpr uint16_t kTextVersion = 9, kMapVersion = 10;

  // Closed, the grid size kept.
  void Close() override;
  // An empty index of a POI kind (66/74, 70/75, 72/76); records already
  // held stay and are indexed by the next rebuild.
  int Create(VX_MAP_PROPERTY p, int heldInMemory, int textBuilt) override;
  // Adds the POI of a text to the records held, and rebuilds.
  int LoadFromText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r) override;
  // The rebuilt index in the search-index format, written through the
  // stream's safe replace: the old file stays unless all of it was written.
  int StoreToBinaryFile(VxStream* s) override;

  int StartEdit();
  // One POI record; its cookie (offset, bit 31 set) or -1. nameIndex: the
  // text attribute that is the name, -1 for none.
  int64_t AddNextPoi(double lat, double lon, uint16_t code, int count, const VX_ATTRIBUTE* attrs, int nameIndex);
  int StopEdit();
  int RecreateIndexes();

  uint32_t GridSize() const { return m_grid; }
  bool HeldInMemory() const { return m_inMemory; }
  // The derived sections as the binary file holds them.
  const vx_vector<uint8_t>& WordItems() const { return m_wordItems; }
  const vx_vector<uint8_t>& FirstLetters() const { return m_firstLetters; }

 private:
  struct Kept {
    uint32_t offset, length;
    int32_t lat, lon;
  };
  bool loadText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r);
  bool addLine(const VxPoiTextLine& line, VxDictionary* d, unsigned codePage);
  bool rebuild();
  void compact(vx_vector<Kept>* kept);
  uint32_t tileOf(int32_t lat, int32_t lon) const;
  void addWords(const vx_vector<uint8_t>& names, uint32_t record, uint16_t code);
  void sortWords();
  void writeHeader(uint8_t* bytes) const;

  uint32_t m_grid = kSmallGrid;
  uint32_t m_added = 0;  // POI added since the index was last closed
  int m_edit = 0;        // 0 not editing, 1 editing, 2 changed
  bool m_textBuilt = false;
  uint32_t m_nameCacheNeed = 0;
  // The rebuilt grid: its frame in units and a tile's width and height.
  int64_t m_boxLat1 = 0, m_boxLon1 = 0, m_boxLat2 = 0, m_boxLon2 = 0;
  double m_tileW = 0, m_tileH = 0;
  vx_vector<uint8_t> m_wordItems, m_firstLetters;
};
