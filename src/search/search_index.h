// VxSearch: one search index of a map (towns, streets, POI) or of a side
// file, opened on a stream it takes over, for drawing its POI tiles, for the
// address search or editable in memory (the user's own POI lists, rebuilt
// and written as their text and their binary cache). The catalog makes
// each one through VxNewSearch. Search layer.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "resources/map_property.h"
#include "resources/object_attribute.h"
#include "search/search_file_header.h"

class VxStream;
class VxResources;
class VxDictionary;
class VxPoiTextLine;
class cSimpleCrypt;

// The operations are virtual only so that a test can stand a search index
// of its own in the catalog's place (VxNewSearch); no class of the library
// derives from this one.
// One collected result of a name or POI search, in the order of its fields.
// The display name lies in the index's result name pool; the distance (km)
// is a POI's; the region is an item's 16-bit region word (0xFFFFFFFF for a
// POI found through its name record); the item is an item index or a name
// record cookie; the counts and the rank serve the town and street search.
struct VX_SEARCH_RESORTED_REC {
  uint32_t namePos = 0, wordPos = 0, nameOffset = 0, reserved = 0;
  double lat = 0, lon = 0, distance = 0;
  uint32_t region = 0, item = 0, countA = 0, countB = 0, tagLength = 0;
  int32_t rank = 0;
};

// The category tags the POI search matches typed text against: switching
// the dictionary's search marks of the categories a text begins, and the
// tag of a dictionary entry. The map view's tags register through
// VxSearch::SetCatSearchTags.
class VxPoiSearchTags {
 public:
  virtual ~VxPoiSearchTags() = default;
  // The characters a whole tag and its separators take at the text's
  // start, 0 when no tag stands whole there.
  virtual int ApplyCatTags(const vxchar* text) = 0;
  virtual const vxchar* GetTag(unsigned int entry) = 0;
};

class VxSearch : public VxOwnNewDelete {
 public:
  static constexpr uint32_t kNoRegion = 4095;
  static constexpr uint32_t kSmallGrid = 32, kLargeGrid = 128, kLargeAbove = 5000;
  static constexpr uint16_t kTextVersion = 9, kMapVersion = 10;

  VxSearch() = default;
  virtual ~VxSearch();
  VxSearch(const VxSearch&) = delete;
  VxSearch& operator=(const VxSearch&) = delete;

  // Closed: every array empty, the stream deleted; the grid size kept.
  virtual void Close();

  // Each opening takes the stream over, also when it fails. For name search
  // the items and names are held whole or read through the caches as they
  // are asked for (a POI index holds its items either way).
  virtual int LoadToDraw(VxStream* s, VX_MAP_PROPERTY p, uint32_t map);
  virtual int LoadToSearch(VxResources* r, VxStream* s, uint32_t codePage, VX_MAP_PROPERTY p, uint32_t map,
                           int heldInMemory);
  virtual int LoadToFindStreet(VxStream* s, uint32_t map);
  // The text form of a side file and the older bookmarks read the stream
  // and leave it to the caller; a text's POI join the records an index
  // held in memory, all else it held goes. A failed text leaves the index
  // neither editable nor writable.
  virtual int LoadFromText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r);
  virtual int LoadBookmarks(VxStream* s, VxResources* r);
  // Both writers make the stream's file anew through its safe replace and
  // succeed only once it has committed: the old file stays unless all of
  // the new one was written. The text needs an index held whole outside
  // edit mode and its topic's dictionary.
  virtual int StoreToTextFile(VxStream* s, VxResources* r);
  virtual int StoreToBinaryFile(VxStream* s);
  // An empty index of a POI kind (66/74, 70/75, 72/76); records already
  // held stay and are indexed by the next rebuild.
  virtual int Create(VX_MAP_PROPERTY p, int heldInMemory, int textBuilt);
  virtual const vxchar* GetTopicName();
  virtual uint32_t GetUsedObjects(uint16_t** codes);
  virtual int GetTileGeoFrame(uint32_t tile, cFrame* f);
  virtual int SetScalesSpaceRecord(uint32_t pack, uint32_t min, uint32_t max);
  virtual int GetScalesSpaceRecord(uint32_t pack, uint32_t* min, uint32_t* max);
  // The POI tile (pack) records as the POI cache holds them.
  virtual int GetPosInCache(uint32_t pack, uint32_t* position, uint32_t* size);
  virtual int GetInfoSpaceRecord(uint32_t pack, uint32_t* firstOrdinal, uint32_t* records, uint32_t* size,
                                 uint32_t* firstCode, uint32_t* codes);
  virtual int LoadInCache(uint32_t pack, uint32_t position, uint32_t size, uint8_t* buffer);
  // Queries on a pack's records as the POI cache holds them (size bytes at
  // data): the POI at a position of the pack (point x = longitude units,
  // y = latitude units); a code group's object code, first record and count;
  // the two stored words of a POI; and the stored words of every record
  // masked (word = (word & and) | or).
  virtual int GetPoiRecord(uint32_t pack, uint32_t pos, uint32_t size, const uint8_t* data, tagPOINT* point,
                           int* visible, uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs);
  // code is 0xFFFF on failure.
  virtual int SetPoiCodesRecord(uint32_t pack, uint32_t group, uint32_t size, const uint8_t* data, uint16_t* code,
                                uint32_t* first, uint32_t* count);
  virtual int SetStoredInfo(uint32_t pack, uint32_t size, uint8_t* data, uint32_t ordinal, uint16_t word1,
                            uint16_t word2);
  // Both words are 0xFFFF when the record cannot be reached.
  virtual int GetStoredInfo(uint32_t pack, uint32_t size, const uint8_t* data, uint32_t ordinal, uint16_t* word1,
                            uint16_t* word2);
  virtual int MaskAllStoredInfo(uint8_t* data, uint32_t size, uint16_t and1, uint16_t or1, uint16_t and2,
                                uint16_t or2);
  // A street's name, its second name and the marker that tells whether the
  // second one may be shown (0: yes).
  virtual const vxchar* GetStreetNameBySearchIndex(uint32_t i, const vxchar** second, int* marker);
  virtual const vxchar* GetStreetNameByExternalIndex(uint32_t i, const vxchar** second, int* marker);
  virtual int GetSearchIndexByExternalIndex(uint32_t i);
  // Adds the index's space tiles that meet the frame to a POI set.
  virtual int AddSpaceIndsList(VX_MAP_PROPERTY p, uint32_t map, cFrame64* frame, cMemStruct* set);

  // The address search of a town or street index (loaded for search): its
  // regions, the items whose word begins with a text (empty: all), in word
  // order, and the buildings of a street (a cookie, bit 31 set, or an item
  // index). Positions are in degrees; texts stay valid until the next call
  // of the same kind.
  virtual uint32_t GetRegionsNumber();
  virtual const vxchar* GetRegionName(uint32_t region);
  virtual void AddAllRegionsInSearch(int include);
  virtual int InitItemEnumFull(const vxchar* text, const vxchar** letters);
  // Direct mode steps the cursor; collected mode (after InitItemEnum of a
  // POI index) hands out the sorted results, with the category tag's
  // length through the extra out.
  virtual int GetNextItem(const vxchar** name, uint32_t* wordPos, double* lat, double* lon, uint32_t* region,
                          uint32_t* item, uint32_t* extra);
  // A street's frame (north, west, south, east in degrees) and counts; its
  // crossroads (coordinates A and B, the crossing street's cookie); a
  // town's number of streets; the cookie of a road object's street.
  int GetStreetInfo(uint32_t street, double* c1, double* c2, double* c3, double* c4, uint32_t* buildings,
                    uint32_t* crosses);
  int InitStreetCrossesEnum(uint32_t street);
  int GetNextStreetCross(double* a, double* b, uint32_t* cookie);
  int GetTownStreetsNumber(uint32_t town, uint32_t* count);
  int GetCookieByExternalIndex(uint32_t i, uint32_t* cookie);
  int GetItemIndByRoadObj(uint32_t roadObject) const;
  virtual int InitBuildingsEnum(uint32_t street);
  virtual int GetNextBuilding(double* lat, double* lon, const vxchar** number);

  // The regions (Part of the address search): the in-search flag of each,
  // links one level deep (a region with links takes the regions linked to
  // it along), the main region renamed, the names sorted without regard to
  // case. Region indexes are masked to the 12 bits an item carries.
  int AreRegionsInSearch() const;
  int AddRegionInSearchByInd(uint32_t region, int include);
  // A POI index takes every region (result 0); else the region's index, -1
  // when no region has the name.
  int AddRegionInSearchByName(const vxchar* name, int include);
  int GetRegionInd(const vxchar* name);
  // Gives the first main region this name unless a region has it; the old
  // name stays in the pool.
  int SetMainRegion(const vxchar* name);
  const vxchar* GetAreaName(uint32_t region);
  const vxchar* GetRegionNameSorted(uint32_t position, uint32_t* region);
  uint32_t GetRegionFlags(uint32_t region, uint32_t* flags);
  int GetRegionStateInSearch(uint32_t region) const;
  int HasLinks(uint32_t region) const;
  int GetLinkedRegion(uint32_t region) const;
  int FillChartInds();

  // The name enumeration (see InitItemEnumFull above). TestItem: 1 the word
  // sorts before the typed text, 0 it is the text, -1 after it or (the flag
  // set) it begins with it, -2 a failed read. Inclusion: the item's region
  // is in the search and, with the spatial test, it lies in the box.
  int TestItem(uint32_t item, int* startsWith);
  int IsIncludedInSearch(int spatial, uint32_t item);
  // The first item of a letter's range whose word begins with the typed
  // text, 0xFFFFFFFF when none does.
  uint32_t FastPosition(uint32_t first, uint32_t count);
  // As InitItemEnumFull, each name given once from now on (a bitmap that
  // outlives Close); 0 when the names section is empty.
  int InitItemEnumTool(const vxchar* text, const vxchar** letters);
  // The capital letters that may follow the typed text; null when no set
  // is available (a street-like index of kind 5, a letter of more than 2000
  // items, a scan past 2000 words or a failed read).
  int FillLetters(const vxchar** letters);
  int FillFirstLetters(int spatial, const vxchar** letters);
  int FillSecondLetters(const vxchar* typed, const vxchar** letters);
  // A found name by its cookie (an item index, or a name record's offset
  // with bit 31 set): its name and point in degrees; by a name record's
  // offset with the word at a byte offset of the record; the record offset
  // a cookie stands for (-1 when its item cannot be read).
  int GetItemByCookie(uint32_t cookie, const vxchar** name, double* lat, double* lon);
  int GetSearchNameByOffset(uint32_t offset, uint32_t wordByte, double* lat, double* lon, const vxchar** name,
                            const vxchar** word);
  int64_t GetVizibleIndex(uint32_t cookie);

  // A search of the typed text with a limit of 1000 results: a map's POI
  // index, a town or street index and an editable POI index collect them
  // (their number; more set when the limit cut the search), any other
  // index places the cursor (1 or 0).
  int InitItemEnum(const vxchar* text, int* more, const vxchar** letters);
  // Appends a collected result with its display name (a tag, when given,
  // and one blank before the name): the number of results, -1 on failure.
  int AddResortedRec(VX_SEARCH_RESORTED_REC r, const vxchar* tag, const vxchar* name);
  uint32_t GetResortedRecsNumber() const { return uint32_t(m_results.size()); }
  // Of two results with one name record within 200 results of each other
  // the later stays; the order is kept.
  void RemoveDoubleResortedRecs();
  // The letters after the typed text in the collected results (the full
  // scan of FillLetters when wanted); sorted without repeats for results
  // with category tags.
  int FillResortedLetters(int fullScan, const vxchar** letters);
  int FillResortedLettersCatTags(const vxchar** letters);
  static int CmpLetters(const void* a, const void* b);
  // The 21 characters a word is compared without at its start.
  static bool IsWordSeparator(vxchar c);

  // The POI search of a map index (kind 4): the POIs of the categories
  // marked for search whose word begins with the text (null: the stored
  // one), nearest tiles first, sorted by distance with a radius, else by
  // the resort attribute, else alphabetically for an empty text.
  int InitItemEnumPoi(const vxchar* text, uint32_t limit, int* more, const vxchar** letters);
  int InitItemEnumPoiCatTags(uint32_t limit, int* more, const vxchar** letters);
  int InitItemEnumPoiIntern(const vxchar* text, uint32_t limit, int* more, int* fromNames);
  void SetCatSearchTags(VxPoiSearchTags* tags) { m_tags = tags; }
  // The corridor along a route (search_along_track.h): while its track is
  // set, the POI search keeps only the POIs inside it, with their distance
  // along the route, nearest first. Made on first use; null out of memory.
  class VxAlongTrack;
  VxAlongTrack* AlongTrack();

  // The ranked search of a town or street index (and the name-order
  // collection of an editable POI index): main towns and streets, big-town
  // names, exact names and streets of unlinked regions rank higher; the
  // main items of the typed letter are picked up past the limit.
  int InitItemEnumEx(uint32_t limit, int* more, const vxchar** letters);
  int PickUpBigTownsStreets();
  static int CmpTownResortedRecs(const void* a, const void* b);
  static int CmpStreetResortedRecs(const void* a, const void* b);
  // An attribute of kind 0 switches the attribute order off.
  int SetResorting(const VX_ATTRIBUTE* attr, int ascending);
  // The category and attributes of a POI by cookie or item index (its name
  // first); the next POI record of an index held whole from a byte
  // position of its names (deleted ones skipped, an empty name left out);
  // the straight distance (km) from the search centre.
  int GetPoiInfoByIndex(uint32_t cookie, uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs);
  int GetNextPoi(uint32_t* pos, tagPOINT* point, uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs);
  int GetDistance(uint32_t cookie, double* km);
  // The category test of the spiral walks: every POI without a dictionary
  // or with all its categories on, else those marked for search.
  int TestSpiralSemInd(uint32_t item);
  int TestSpiralNameRec(const uint8_t* record);

  // The spatial search: a centre (degrees) and a radius (km) give a box of
  // tiles; 0 when the centre lies outside the frame or the index has no
  // grid (the box then stays), a radius 0 sets the centre only. The spiral
  // walks the box's tiles from the centre tile outward ring by ring (-1 at
  // the end or without a spatial search), the items of a POI index's tiles
  // along their chain, and the name records of the tiles' blocks.
  int SetPoiSpaceSearch(double lat, double lon, double radius);
  void SetPoiSpaceSearchAllCenter();
  void ResetPoiSpaceSearch();
  int GetFirstSpiralSpaceInd();
  int GetNextSpiralSpaceInd();
  int GetFirstSpiralSemInd();
  int GetNextSpiralSemInd();
  const uint8_t* GetFirstSpiralNameRec(uint32_t* offset);
  const uint8_t* GetNextSpiralNameRec(uint32_t* offset);
  int InitSpaceNameRecs(uint32_t tile);
  // The item (its record) lies in a tile of the box; every item without a
  // radius.
  int IsInSearchSpace(const uint8_t* item) const;
  // The rows and columns (maximum excluded) a frame in map units meets.
  int GetSpaceInRange(const cFrame64* f, uint32_t* r1, uint32_t* r2, uint32_t* c1, uint32_t* c2) const;
  // The number of tile records, -1 when none or not rows x columns.
  int GetSpaceIndsNumber() const;
  // The rebuild grid's cell of a name record; the rebuild's orders of name
  // record offsets (g_pSearch's names) by that cell and of object codes.
  uint16_t ComputeSpaceIndex(const uint8_t* record) const;
  static int SearchCmpPoiCoords(const void* a, const void* b);
  static int SearchCmpUsedObjs(const void* a, const void* b);

  // The item cache: makes the item available (held whole, or a window of
  // records read from the stream from it on) and copies its record out.
  int InitIndexesCache(uint32_t first, uint32_t wanted, uint32_t window, uint8_t* out);
  // The name record of an item or a cookie in the one-record name cache;
  // read from the stream only when another record is asked for. A name cut
  // by the cache ends at its last whole unit. Null on failure.
  const uint8_t* ReadNameRecordU(uint32_t itemOrCookie);

  // The header's time stamp (version 10 and later, loaded in either mode),
  // else 0 with the stamp 0xFFFFFFFF.
  int GetTimeStamp(uint32_t* stamp) const;
  // Clears the items' region flags (bits 12-15) and sets header flag bit 1,
  // writing the file again through the stream's durable replace; 0 when
  // the stream cannot be replaced or the index is not loaded for search.
  int ProcToVer5();
  // 1000 for the address kinds, 1 for others, -1 when not loaded.
  int GetMaxInSearchCache() const;
  int IsMainItem() const { return 0; }
  // A cookie passes unchanged; an item index gives its name record's offset
  // with bit 31 set, 0xFFFFFFFF when the item cannot be read.
  uint32_t MakeOffsetCookie(uint32_t itemOrCookie);
  int GetNameOffset(uint32_t item, uint32_t* offset);
  void SetDictionary(VxDictionary* d) { m_dictionary = d; }
  // An 8-bit text of a code page (0: the index's) in UTF-16, in the letters
  // buffer until the next call.
  const vxchar* TransToWString(const char* text, uint32_t codePage);
  // The big towns' names of the resource pack ("search_big_towns"), ended
  // by a null pointer; texts owned by the resource catalog.
  const vxchar* const* BigTowns() const;

  // The answers of the dictionary by object code: 0 not asked yet (or a
  // code outside the array), 1 rejected, 2 remembered (value out).
  class VxObjIndDicCache {
   public:
    int Initialize();
    void Clear();
    void Reset();
    int GetObjIndDic(uint32_t code, uint16_t* value) const;
    void SetObjIndDic(uint32_t code, uint16_t value);
    void KillObjIndDic(uint32_t code);

   private:
    vx_vector<uint16_t> m_entries;
  };
  VxObjIndDicCache& ObjIndDicCache() { return m_dicCache; }

  // Little-endian values at an unaligned read pointer, which moves past it.
  static void CopyFromBuff(const uint8_t** at, uint8_t* out);
  static void CopyFromBuff(const uint8_t** at, uint16_t* out);
  static void CopyFromBuff(const uint8_t** at, uint32_t* out);
  static void CopyFromBuff(const uint8_t** at, int32_t* out);
  static void CopyFromBuff(const uint8_t** at, float* out);
  static void CopyFromBuff(const uint8_t** at, double* out);

  // Editing an index held in memory: one POI record, its cookie (offset,
  // bit 31 set) or -1; nameIndex: the text attribute that is the name, -1
  // for none. Ending a changed edit rebuilds the derived sections.
  int StartEdit();
  int64_t AddNextPoi(double lat, double lon, uint16_t code, int count, const VX_ATTRIBUTE* attrs, int nameIndex);
  int StopEdit();
  int RecreateIndexes();
  // Marks one record deleted (an item index or a cookie); queries pass it
  // over and the next rebuild drops it. Removing all drops every section.
  int RemovePoiByInd(uint32_t itemOrCookie);
  int RemoveAllPois();
  // The rebuild's order of word items (g_pSearch's names), and the 8-bit
  // twins of the region comparisons: a text against a region index, and
  // two region indexes, by their names in the 8-bit pool, ignoring case.
  static int SearchCmpItemInds(const void* a, const void* b);
  static int CmpSearchRecsS(const void* text, const void* region);
  static int CmpSortSearchRecsS(const void* a, const void* b);
  // Renumbering a map's street index after its road objects were numbered
  // anew: the table read from the file (its number of entries), the new
  // table filled entry by entry, then written in place over the old one;
  // and reading every item from the file.
  uint32_t StartObjIndexesResort();
  int SetNewIndexByOldIndex(uint32_t oldIndex, uint32_t newIndex);
  int SaveNewIndexes();
  int InitEntiereItemInds();

  const VX_SEARCH_FILE_HEADER& Header() const { return m_head; }
  VX_MAP_PROPERTY Property() const { return m_property; }
  uint32_t TileCount() const { return uint32_t(m_tiles.size()); }
  uint32_t GridSize() const { return m_grid; }
  bool HeldInMemory() const { return m_inMemory; }
  // The derived sections as the binary file holds them.
  const vx_vector<uint8_t>& WordItems() const { return m_items; }
  const vx_vector<uint8_t>& FirstLetters() const { return m_letters; }
  const vx_vector<uint8_t>& NameRecords() const { return m_names; }
  int EditState() const { return m_edit; }

  uint32_t m_visibleLimit = 0x7FFFFFFF;  // 31 bits: objects shown at most
  double m_modified = 0;                 // of the text a binary cache was built from

 protected:
  // A trace line naming the stream's file.
  static void TraceRefused(VxStream* s, const char* what);

 private:
  struct Tile {
    uint32_t offset, size, count, cachePos, cacheSize, firstCode, codes, scale1, scale2;
    // Loaded for search: the tile's first and last item in name order.
    uint32_t firstItem = 0xFFFFFFFF, lastItem = 0xFFFFFFFF;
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
  // A building record at a position of the street information section:
  // its point, its house number text and where the next one starts.
  struct Building {
    int32_t lat, lon;
    const char* text;
    size_t length;
    uint64_t next;
  };
  // A record kept through a rebuild: where it now lies and its point.
  struct Kept {
    uint32_t offset, length;
    int32_t lat, lon;
  };

  // The 224 header bytes from the stream's start; false when they are not there.
  bool parseHeader(VxStream* s);
  // Drawing: the header, the tables, the tiles' records.
  bool readHeader();
  // The grid's frame in units; false when the header's frame is no frame.
  bool gridFrame();
  bool readTables();
  bool readTopic(uint32_t length);
  bool readUnits(const VX_SEARCH_SECTION& s, uint32_t length, vx_vector<uint16_t>* out);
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

  // The regions' records.
  uint16_t regionFlags(uint32_t region) const;
  void setRegionFlags(uint32_t region, uint16_t flags);
  const vxchar* poolText(uint32_t at) const;

  // The address search.
  bool loadForSearch(VxStream* s);
  bool decipherNames();
  // The spatial search's tiles (loaded when not yet) and the box.
  bool spatialGrid();
  void wholeGrid();
  int nextSpiralItem();
  int stepSpiralItem();
  const uint8_t* nextSpiralNameRec(uint32_t* offset);
  int readTileBlock(const Tile& t);
  bool convertItems();
  bool linkPoiItems(uint32_t length);
  bool readBigTowns(VxResources* r);
  bool loadForNames(VxStream* s);
  bool readRegions(VxStream* s, uint32_t length);
  // Bytes of the stream at an offset of a section, inside it.
  bool readIn(const VX_SEARCH_SECTION& sec, uint64_t at, uint32_t n, uint8_t* out) const;
  bool readAll(const VX_SEARCH_SECTION& sec, uint32_t length, VxStream* s, vx_vector<uint8_t>* out);
  static const vxchar* textOf(const uint8_t* text, uint32_t units, VXString* out);
  // An item's record, held or read through the item cache; null when it
  // cannot be read.
  const uint8_t* itemRecord(uint32_t item);
  // The name record at an offset, held or through the name cache, with its
  // name's units up to the terminator or the end of what was read.
  const uint8_t* nameRecord(uint32_t offset, const uint8_t** text, uint32_t* units);
  // -1 the word sorts before the typed text, 0 it begins with it, 1 after,
  // -2 the item cannot be read.
  int testItem(uint32_t item);
  bool included(uint32_t item);
  int nameOfRecord(uint32_t offset, uint32_t wordByte, double* lat, double* lon, const vxchar** name,
                   const vxchar** word);
  bool wordOf(uint32_t item, const uint8_t** text, uint32_t* units, uint32_t* start);
  bool placeCursor();
  bool letterEntry(vxchar letter, uint32_t* first, uint32_t* count) const;
  bool seenBefore(uint32_t offset);
  bool withinRadius(const uint8_t* record) const;
  bool firstLetters(int spatial);
  bool secondLetters();
  bool longerLetters();
  bool readStreetInfo(uint32_t block);
  const uint8_t* recordOf(uint32_t cookie);
  bool streetBlock(uint32_t street);
  // The collected search.
  void clearResults();
  // Direct mode's next match (the cursor stepped).
  int stepItem(const vxchar** name, uint32_t* wordPos, double* lat, double* lon, uint32_t* region, uint32_t* item);
  int16_t rankOf(uint16_t regionWord, const vxchar* name, bool picked);
  bool countsOf(uint32_t item, const uint8_t* record, VX_SEARCH_RESORTED_REC* r);
  bool containsBigTown(const vxchar* name) const;
  int addResult(VX_SEARCH_RESORTED_REC r, const vxchar* tag, const vxchar* name);
  int procResorted(VX_SEARCH_RESORTED_REC r, const uint8_t* record, const vxchar* name, uint16_t code);
  int ProcResortedInd(uint32_t item);
  int ProcResortedNameRec(uint32_t offset, const uint8_t* record);
  bool poiMatches(uint32_t item, uint32_t first, uint32_t count);
  bool collectPoi(uint32_t limit, int* more, int* fromNames);
  bool categoryPasses(uint16_t code);
  void sortResults();
  int finishPoiSearch(int fromNames, int more, int cat, const vxchar** letters);
  // The straight distance (km) of a name record from the centre.
  double distanceOf(const uint8_t* record) const;
  vxchar resortedLetter(const VX_SEARCH_RESORTED_REC& r, bool skipSeparators) const;
  bool building(uint64_t at, Building* b) const;
  const vxchar* number(const char* text, size_t length);

  // Editing and the binary cache.
  bool loadText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r);
  bool addLine(const VxPoiTextLine& line, VxDictionary* d, unsigned codePage);
  bool rebuild();
  void compact(vx_vector<Kept>* kept);
  void addWords(const vx_vector<uint8_t>& names, uint32_t record, uint16_t code);
  void sortWords();
  void writeHeader(uint8_t* bytes) const;
  void countSections();
  // A record of an editable index starts at this offset of its names.
  bool isRecordStart(uint32_t offset) const;
  bool storeText(VxStream* s, VxResources* r);
  bool loadBookmarks(VxStream* s, VxResources* r);

  // The sections: the names (the whole section when held in memory, and
  // the records of an editable index), the header, the regions and their
  // name pool, the first letters, the items, the topic, the tiles and code
  // records, the used codes, the street information.
  vx_vector<uint8_t> m_names;
  VX_SEARCH_FILE_HEADER m_head;
  vx_vector<uint8_t> m_regionRecs;
  vx_vector<uint8_t> m_regionNames8;
  vx_vector<vxchar> m_regionNames;
  vx_vector<uint32_t> m_sortedRegions;
  vx_vector<uint8_t> m_letters;
  vx_vector<uint8_t> m_items;
  VXString m_topic;
  vx_vector<Tile> m_tiles;
  vx_vector<Code> m_codes;
  vx_vector<uint16_t> m_usedCodes;
  // The external index table, and its renumbered form while a renumbering
  // runs.
  vx_vector<uint32_t> m_externals, m_newExternals;
  // The street information buffer (the header's read size) and the
  // section offset of the block it holds.
  vx_vector<uint8_t> m_info;
  uint32_t m_infoAt = 0xFFFFFFFF, m_infoBytes = 0;
  // A POI index's items chained tile by tile: the next item of the tile,
  // or the tile's index with bit 31 set after its last item.
  vx_vector<uint32_t> m_chain;

  bool m_forSearch = false;  // loaded for search
  bool m_namesOnly = false;  // for naming streets: the items and names stay in the file
  bool m_loaded = false;     // loaded for drawing, or built in memory
  int64_t m_lon1 = 0, m_lat1 = 0, m_lon2 = 0, m_lat2 = 0;  // the grid's frame in geo units

  // The enumeration: the typed text, the texts handed out, the letters,
  // the cursor, the first item matched, and the names already given since
  // the last InitItemEnumTool (one bit a byte of the names section; kept
  // through Close).
  VXString m_typed, m_name, m_number, m_lettersBuf;
  uint32_t m_cursor = 0xFFFFFFFF, m_firstMatch = 0xFFFFFFFF;
  vx_vector<uint8_t> m_seen;
  // The street walk: the block, the next building and, for a run of house
  // numbers "N->M" on one side of a street, the number last given (-1: no
  // run), the run's ends and their points.
  uint32_t m_block = 0xFFFFFFFF, m_nextBuilding = 0, m_buildings = 0, m_nextCross = 0, m_crosses = 0;
  uint64_t m_buildingAt = 0;
  long m_runAt = -1, m_runFirst = 0, m_runLast = 0;
  Building m_runA{}, m_runB{};

  // The spatial search: centre (map units), the cosine of its latitude
  // (DBL_MAX: no centre), radius (km, 0: none), centre tile, box (maxima
  // excluded), spiral limit (-1: no spatial search) and position, the
  // walk's tile and item, and the name block of the tile walked.
  int32_t m_centerLat = 0, m_centerLon = 0;
  double m_cos = 1.7976931348623157e308, m_radius = 0;
  int m_cr = 0, m_cc = 0, m_rowMin = 0, m_rowMax = 0, m_colMin = 0, m_colMax = 0;
  int m_spiralLimit = -1, m_ring = 0, m_side = 0, m_step = -1;
  int m_spiralTile = -1;
  uint32_t m_spiralItem = 0xFFFFFFFF;
  vx_vector<uint8_t> m_tileBlock;
  const uint8_t* m_blockData = nullptr;
  uint32_t m_blockOffset = 0, m_blockSize = 0, m_blockPos = 0;
  // A tile block of the running name-record walk could not be read.
  bool m_tileUnread = false;

  // The collected results, their display names and the read position;
  // the POI search's tags, the resort attribute (kind 0: off) and order.
  bool m_collected = false;
  vx_vector<VX_SEARCH_RESORTED_REC> m_results;
  vx_vector<vxchar> m_resultNames;
  uint32_t m_resultPos = 0;
  VxPoiSearchTags* m_tags = nullptr;
  uint16_t m_resortCode = 0;
  vxulong m_resortKind = 0;
  int m_resortAscending = 1;

  // The attributes handed out by the POI reads and their texts.
  vx_vector<VX_ATTRIBUTE> m_attrs;
  vx_vector<vxchar> m_texts;  // UTF-16 texts and u16 lists
  vx_vector<char> m_narrow;   // 8-bit texts
  // The last record found, so the next one of the same tile is one step.
  uint32_t m_scanPack = 0xFFFFFFFF, m_scanPos = 0, m_scanAt = 0;
  const uint8_t* m_scanData = nullptr;

  // Editing: the grid, the POI added since the index was last closed, the
  // edit state (0 not editing, 1 editing, 2 changed), the rebuilt grid's
  // frame in units and a tile's width and height.
  uint32_t m_grid = kSmallGrid;
  uint32_t m_added = 0;
  int m_edit = 0;
  uint32_t m_nameCacheNeed = 0;
  int64_t m_boxLat1 = 0, m_boxLon1 = 0, m_boxLat2 = 0, m_boxLon2 = 0;
  double m_tileW = 0, m_tileH = 0;

  // The item cache's first item, the name cache and the offset of the
  // record it holds (0xFFFFFFFF: none).
  uint32_t m_itemOrigin = 0;
  vx_vector<uint8_t> m_nameCache;
  uint32_t m_nameCacheAt = 0xFFFFFFFF;

  bool m_inMemory = false;   // the names and items sections are in memory
  bool m_textBuilt = false;  // made by Create or from a text
  VxStream* m_stream = nullptr;
  VX_MAP_PROPERTY m_property = VX_MAP_PROPERTY(-1);
  uint32_t m_map = 0xFFFFFFFF;
  uint32_t m_codePage = 1251;
  vx_vector<const vxchar*> m_bigTowns;
  VxDictionary* m_dictionary = nullptr;
  VxObjIndDicCache m_dicCache;
  struct AlongTrackDelete {
    void operator()(VxAlongTrack* t) const;
  };
  std::unique_ptr<VxAlongTrack, AlongTrackDelete> m_along;
  bool alongTrack() const;
  // The user's own POI lists and bookmarks, searched by the ranked
  // operation over the tiles of their rebuild.
  bool editable() const { return m_textBuilt || (m_property >= 74 && m_property <= 76); }
  // Streamed reads of the items, names and street information go through a
  // few cached pages of the stream, so a search stepping through scattered
  // records seldom seeks the file; dropped with the stream or its rewrite.
  bool readStream(uint64_t at, uint32_t n, uint8_t* out) const;
  bool readPage(size_t slot, uint64_t page) const;
  void dropPages() const;
  mutable vx_vector<uint8_t> m_pages;
  mutable vx_vector<uint64_t> m_pageTags;  // page number + 1 per slot, 0 empty
  mutable uint64_t m_streamBytes = 0;
};

// The index the comparison functions of its sorts and bisections read; set
// just before each.
extern VxSearch* g_pSearch;

// A new index, null when out of memory.
VxSearch* VxNewSearch();
