// VxPoiFrameEnum: the POI of the catalog's POI indexes and side files that
// lie in a screen or geographic frame, walked pack (space tile) by pack
// through the POI cache; CPoiFrameObject, the handle through which the
// caller reads the current POI and its stored state. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"
#include "mapdata/map_file/cells_collection.h"
#include "resources/object_attribute.h"

class VxMapCatalog;
class VxProjection;
class VxSearch;
class VxPoiFrameEnum;

// The handle of the enumerator's current POI.
class CPoiFrameObject {
 public:
  CPoiFrameObject() = default;
  explicit CPoiFrameObject(VxPoiFrameEnum* e) : m_enum(e) {}

  // Record index, pack, map (0xFFFF: the side files), map property, each
  // 16 bits from the lowest.
  uint64_t GetIndPoiObj() const;
  uint16_t GetIndPoiRec() const { return uint16_t(GetIndPoiObj()); }
  uint16_t GetIndSpaceInd() const { return uint16_t(GetIndPoiObj() >> 16); }
  uint16_t GetIndMap() const { return uint16_t(GetIndPoiObj() >> 32); }
  VX_MAP_PROPERTY GetMapProp() const { return VX_MAP_PROPERTY(uint16_t(GetIndPoiObj() >> 48)); }
  void GetCoords(tagPOINT* p) const;
  uint16_t GetObjCode() const;
  int IsVizible() const;
  // Reads the record with its attributes on first use.
  int GetAttributes(uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attributes);
  int InitByObjInd(uint64_t index);
  // Bits 0-14 of the first stored word are the value (0x7FFF reads as
  // 0xFFFF), bit 15 set means not cluttered.
  int GetStoredInfo(uint16_t* value, uint16_t* extra, int* cluttered);
  int SetStoredInfo(uint16_t value, uint16_t extra);
  int SetCluttered(int cluttered);

 private:
  friend class VxPoiFrameEnum;
  VxPoiFrameEnum* m_enum = nullptr;
};

class VxPoiFrameEnum : public VxOwnNewDelete {
 public:
  explicit VxPoiFrameEnum(VxProjection* projection);
  VxPoiFrameEnum(const VxPoiFrameEnum&) = delete;
  VxPoiFrameEnum& operator=(const VxPoiFrameEnum&) = delete;

  void SetMapCatalog(VxMapCatalog* catalog) { m_catalog = catalog; }
  VxMapCatalog* GetMapCatalog() const { return m_catalog; }
  // The number of packs; null sign and camera frames mean the main frame.
  int InitByScreenFrame(const cFrame* screen, unsigned cut, const cFrame* signs, const cFrame* cams);
  int InitByGeoFrame(const cFrame* geo, const cFrame* signs, const cFrame* cams);
  int GetNextObject(CPoiFrameObject* obj);
  int GetNextObjPack(unsigned* map, unsigned* pack, VX_MAP_PROPERTY* property);
  int GetNextObjInPack(CPoiFrameObject* obj);
  // Restrict GetNextObjInPack to one code group of the current pack.
  int SetFirstObjCodesSet(uint16_t* codes);
  int SetNextObjCodesSet(uint16_t* codes);
  int InitByObjInd(uint64_t index);
  void ResetEnum();
  const cFrame64* GetFrameByMapProp(VX_MAP_PROPERTY p) const;
  // Reads the current POI's record with its attributes.
  int GetPoiRecord();

  uint32_t m_margin = 3;  // pixels added to every side of a screen frame

 private:
  friend class CPoiFrameObject;
  struct Entry {
    uint32_t map, pack, property;
  };

  bool nextEntry();
  bool readSpaceRecord();
  bool readCurrent();
  bool inFrame() const;
  bool packInView() const;
  int selectGroup(uint16_t* codes);
  void setObject(uint32_t record);
  // Drops the pack's records when the cache changed since they were found.
  void checkData();

  uint64_t m_object = 0;
  Entry m_entry{0xFFFFFFFF, 0, 0};
  VxMapCatalog* m_catalog = nullptr;
  uint32_t m_record = 0xFFFFFFFF, m_firstGroup = 0xFFFFFFFF, m_group = 0xFFFFFFFF, m_groups = 0;
  uint32_t m_groupFirst = 0, m_groupCount = 0;
  VxProjection* m_projection;
  cMemStruct m_set;
  uint32_t m_setIndex = 0xFFFFFFFF;
  // The current pack's index and its records in the POI cache, kept from
  // call to call while the cache has not changed since they were found.
  VxSearch* m_search = nullptr;
  uint8_t* m_data = nullptr;
  uint64_t m_dataChanges = 0;
  uint32_t m_size = 0;
  uint32_t m_firstRecord = 0xFFFFFFFF, m_records = 0;
  cFrame64 m_main, m_signs, m_cams;
  const cFrame64* m_frame = &m_main;  // the current entry's kind's frame
  cFrame m_screen;
  tagPOINT m_pos{0, 0};
  int m_visible = 0;
  uint16_t m_code = 0xFFFF, m_count = 0xFFFF;
  VX_ATTRIBUTE* m_attrs = nullptr;
  uint32_t m_cut = 0xFFFFFFFF, m_viewPoints = 0;
  tagPOINT m_view[16];
};
