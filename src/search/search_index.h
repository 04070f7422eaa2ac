// VxSearch as the map catalog holds it: one search index of a map or of a
// side file, opened on a stream it takes over. The catalog makes each one
// through VxNewSearch. Search layer.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"
#include "resources/map_property.h"
#include "resources/object_attribute.h"

class VxStream;
class VxResources;

class VxSearch : public VxOwnNewDelete {
 public:
  VxSearch() = default;
  virtual ~VxSearch() = default;
  VxSearch(const VxSearch&) = delete;
  VxSearch& operator=(const VxSearch&) = delete;

  // Each opening takes the stream over, also when it fails.
  virtual int LoadToDraw(VxStream* s, VX_MAP_PROPERTY p, uint32_t map) = 0;
  virtual int LoadToSearch(VxResources* r, VxStream* s, uint32_t codePage, VX_MAP_PROPERTY p, uint32_t map,
                           int tool) = 0;
  virtual int LoadToFindStreet(VxStream* s, uint32_t map) = 0;
  // The text form of a side file and the older bookmarks read the stream
  // and leave it to the caller.
  virtual int LoadFromText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r) = 0;
  virtual int LoadBookmarks(VxStream* s, VxResources* r) = 0;
  virtual int StoreToTextFile(VxStream* s, VxResources* r) = 0;
  virtual int StoreToBinaryFile(VxStream* s) = 0;
  virtual int Create(VX_MAP_PROPERTY p, int a, int b) = 0;
  virtual const vxchar* GetTopicName() = 0;
  virtual uint32_t GetUsedObjects(uint16_t** codes) = 0;
  virtual int GetTileGeoFrame(uint32_t tile, cFrame* f) = 0;
  virtual int SetScalesSpaceRecord(uint32_t pack, uint32_t min, uint32_t max) = 0;
  virtual int GetScalesSpaceRecord(uint32_t pack, uint32_t* min, uint32_t* max) = 0;
  // The POI tile (pack) records as the POI cache holds them.
  virtual int GetPosInCache(uint32_t pack, uint32_t* position, uint32_t* size) = 0;
  virtual int GetInfoSpaceRecord(uint32_t pack, uint32_t* firstOrdinal, uint32_t* records, uint32_t* size,
                                 uint32_t* firstCode, uint32_t* codes) = 0;
  virtual int LoadInCache(uint32_t pack, uint32_t position, uint32_t size, uint8_t* buffer) = 0;
  // Queries on a pack's records as the POI cache holds them (size bytes at
  // data): the POI at a position of the pack (point x = longitude units,
  // y = latitude units); a code group's object code, first record and count;
  // the two stored words of a POI; and the stored words of every record
  // masked (word = (word & and) | or).
  virtual int GetPoiRecord(uint32_t pack, uint32_t pos, uint32_t size, const uint8_t* data, tagPOINT* point,
                           int* visible, uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) = 0;
  // code is 0xFFFF on failure.
  virtual int SetPoiCodesRecord(uint32_t pack, uint32_t group, uint32_t size, const uint8_t* data, uint16_t* code,
                                uint32_t* first, uint32_t* count) = 0;
  virtual int SetStoredInfo(uint32_t pack, uint32_t size, uint8_t* data, uint32_t ordinal, uint16_t word1,
                            uint16_t word2) = 0;
  // Both words are 0xFFFF when the record cannot be reached.
  virtual int GetStoredInfo(uint32_t pack, uint32_t size, const uint8_t* data, uint32_t ordinal, uint16_t* word1,
                            uint16_t* word2) = 0;
  virtual int MaskAllStoredInfo(uint8_t* data, uint32_t size, uint16_t and1, uint16_t or1, uint16_t and2,
                                uint16_t or2) = 0;
  // A street's name, its second name and the marker that tells whether the
  // second one may be shown (0: yes).
  virtual const vxchar* GetStreetNameBySearchIndex(uint32_t i, const vxchar** second, int* marker) = 0;
  virtual const vxchar* GetStreetNameByExternalIndex(uint32_t i, const vxchar** second, int* marker) = 0;
  virtual int GetSearchIndexByExternalIndex(uint32_t i) = 0;
  // Adds the index's space tiles that meet the frame to a POI set.
  virtual int AddSpaceIndsList(VX_MAP_PROPERTY p, uint32_t map, cFrame64* frame, cMemStruct* set) = 0;

  // The address search of a town or street index (loaded for search): its
  // regions, the items whose word begins with a text (empty: all), in word
  // order, and the buildings of a street (a cookie, bit 31 set, or an item
  // index). Positions are in degrees; texts stay valid until the next call
  // of the same kind.
  virtual uint32_t GetRegionsNumber() = 0;
  virtual const vxchar* GetRegionName(uint32_t region) = 0;
  virtual void AddAllRegionsInSearch(int include) = 0;
  virtual int InitItemEnumFull(const vxchar* text, const vxchar** letters) = 0;
  virtual int GetNextItem(const vxchar** name, uint32_t* wordPos, double* lat, double* lon, uint32_t* region,
                          uint32_t* item, uint32_t* extra) = 0;
  virtual int InitBuildingsEnum(uint32_t street) = 0;
  virtual int GetNextBuilding(double* lon, double* lat, const vxchar** number) = 0;

  uint32_t m_visibleLimit = 0x7FFFFFFF;  // 31 bits: objects shown at most
  double m_modified = 0;                 // of the text a binary cache was built from
};

// A new index (the user POI index, which reads every kind), null when out of
// memory.
VxSearch* VxNewSearch();
