// VxPoiIndexReader: the search index of a map layer opened for drawing its
// POI (general POI, traffic signs, speed cameras): the header, the topic,
// the used codes, the tile (pack) and code-group records; a tile's records
// are copied into the POI cache's buffers (deciphered there when the index
// is enciphered) and read there. Every count,
// offset and length is checked against the bytes there. Search layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "resources/object_attribute.h"
#include "search/search_file_header.h"
#include "search/search_index.h"

class cSimpleCrypt;

class VxPoiIndexReader : public VxSearch {
 public:
  VxPoiIndexReader() = default;
  ~VxPoiIndexReader() override;

  virtual void Close();
  int LoadToDraw(VxStream* s, VX_MAP_PROPERTY p, uint32_t map) override;
  const vxchar* GetTopicName() override;
  uint32_t GetUsedObjects(uint16_t** codes) override;
  int GetTileGeoFrame(uint32_t tile, cFrame* f) override;
  int SetScalesSpaceRecord(uint32_t pack, uint32_t min, uint32_t max) override;
  int GetScalesSpaceRecord(uint32_t pack, uint32_t* min, uint32_t* max) override;
  int GetPosInCache(uint32_t pack, uint32_t* position, uint32_t* size) override;
  int GetInfoSpaceRecord(uint32_t pack, uint32_t* firstOrdinal, uint32_t* records, uint32_t* size,
                         uint32_t* firstCode, uint32_t* codes) override;
  int LoadInCache(uint32_t pack, uint32_t position, uint32_t size, uint8_t* buffer) override;
  int GetPoiRecord(uint32_t pack, uint32_t pos, uint32_t size, const uint8_t* data, tagPOINT* point, int* visible,
                   uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) override;
  int SetPoiCodesRecord(uint32_t pack, uint32_t group, uint32_t size, const uint8_t* data, uint16_t* code,
                        uint32_t* first, uint32_t* count) override;
  int SetStoredInfo(uint32_t pack, uint32_t size, uint8_t* data, uint32_t ordinal, uint16_t word1,
                    uint16_t word2) override;
  int GetStoredInfo(uint32_t pack, uint32_t size, const uint8_t* data, uint32_t ordinal, uint16_t* word1,
                    uint16_t* word2) override;
  int MaskAllStoredInfo(uint8_t* data, uint32_t size, uint16_t and1, uint16_t or1, uint16_t and2,
                        uint16_t or2) override;
  int AddSpaceIndsList(VX_MAP_PROPERTY p, uint32_t map, cFrame64* frame, cMemStruct* set) override;
  // What the readers above this one answer; here, as for every operation
  // no reader serves yet (the street names, the older bookmarks, the text
  // store), nothing: an opening fails (a stream handed over is deleted), a
  // query finds nothing.
  int LoadToSearch(VxResources* r, VxStream* s, uint32_t codePage, VX_MAP_PROPERTY p, uint32_t map,
                   int tool) override;
  int LoadFromText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r) override;
  int StoreToBinaryFile(VxStream* s) override;
  int Create(VX_MAP_PROPERTY p, int a, int b) override;
  uint32_t GetRegionsNumber() override;
  const vxchar* GetRegionName(uint32_t region) override;
  void AddAllRegionsInSearch(int include) override;
  int InitItemEnumFull(const vxchar* text, const vxchar** letters) override;
  int GetNextItem(const vxchar** name, uint32_t* wordPos, double* lat, double* lon, uint32_t* region,
                  uint32_t* item, uint32_t* extra) override;
  int InitBuildingsEnum(uint32_t street) override;
  int GetNextBuilding(double* lon, double* lat, const vxchar** number) override;
  int LoadToFindStreet(VxStream* s, uint32_t map) override;
  int LoadBookmarks(VxStream* s, VxResources* r) override;
  int StoreToTextFile(VxStream* s, VxResources* r) override;
  const vxchar* GetStreetNameBySearchIndex(uint32_t i, const vxchar** second, int* marker) override;
  const vxchar* GetStreetNameByExternalIndex(uint32_t i, const vxchar** second, int* marker) override;
  int GetSearchIndexByExternalIndex(uint32_t i) override;

  const VX_SEARCH_FILE_HEADER& Header() const { return m_head; }
  uint32_t TileCount() const { return uint32_t(m_tiles.size()); }

 protected:
  // A trace line naming the stream's file.
  static void TraceRefused(VxStream* s, const char* what);
  struct Tile {
    uint32_t offset, size, count, cachePos, cacheSize, firstCode, codes, scale1, scale2;
  };
  struct Code {
    uint16_t code;
    uint32_t offset, ordinal, count;
  };
  // Where one record of a tile buffer lies: its start and the offset of its
  // stored words, both checked against the record and the buffer.
  struct Record {
    uint32_t at, length, words;
  };

  bool readHeader();
  bool readTables();
  bool readTiles(const VX_SEARCH_SECTION& s, uint32_t length);
  bool readCodes(const VX_SEARCH_SECTION& s, uint32_t length);
  bool readSection(const VX_SEARCH_SECTION& s, uint32_t length, void* out);
  void decipher(uint8_t* data, uint32_t size) const;
  void piece(const cSimpleCrypt& crypt, uint8_t* data, uint32_t n) const;
  bool record(uint32_t pack, uint32_t pos, uint32_t size, const uint8_t* data, Record* r);
  bool recordAt(uint32_t at, uint32_t size, const uint8_t* data, Record* r) const;
  int decodeAttributes(const uint8_t* data, const Record& r, uint16_t label, uint16_t n, VX_ATTRIBUTE** attrs);
  bool columnsOf(int64_t x1, int64_t x2, uint32_t* c1, uint32_t* c2) const;
  bool rowsOf(int64_t y1, int64_t y2, uint32_t* r1, uint32_t* r2) const;

  VxStream* m_stream = nullptr;
  VX_SEARCH_FILE_HEADER m_head;
  bool m_loaded = false;
  VX_MAP_PROPERTY m_property = VX_MAP_PROPERTY(-1);
  uint32_t m_map = 0xFFFFFFFF;
  int64_t m_lon1 = 0, m_lat1 = 0, m_lon2 = 0, m_lat2 = 0;  // the grid's frame in geo units
  VXString m_topic;
  vx_vector<uint16_t> m_usedCodes;
  vx_vector<Tile> m_tiles;
  vx_vector<Code> m_codes;
  // The last record found, so the next one of the same tile is one step.
  uint32_t m_scanPack = 0xFFFFFFFF, m_scanPos = 0, m_scanAt = 0;
  const uint8_t* m_scanData = nullptr;
  vx_vector<VX_ATTRIBUTE> m_attrs;
  vx_vector<vxchar> m_texts;  // UTF-16 texts and u16 lists of the attributes handed out
  vx_vector<char> m_narrow;   // their 8-bit texts
  // An index held in memory (the user's own, built from its text) keeps
  // its names section here, and its tiles' records are copied from it.
  bool m_inMemory = false;
  vx_vector<uint8_t> m_held;
};
