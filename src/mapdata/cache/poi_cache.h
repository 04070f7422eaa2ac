// VxCachePoi: a ring buffer of tagged byte portions in which the search
// module keeps blocks of POI records; a portion overwritten by a wrap is
// found out by its header. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_manager.h"
#include "mapdata/map_file/cells_collection.h"

class VxMapCatalog;

class VxCachePoi : public VxOwnNewDelete {
 public:
  static constexpr uint32_t kMarker = 0xEEEEEEEE;
  static constexpr uint32_t kHeaderSize = 24;

  explicit VxCachePoi(VxMapCatalog* catalog) : m_catalog(catalog), m_buffer(1, 0x40000) {}
  void SetCacheSize(uint32_t n);
  void Reset();
  int PrepareBuffer(uint32_t map, VX_MAP_PROPERTY property, uint32_t key, uint32_t size, uint32_t* offset,
                    uint8_t** ptr);
  int GetAddrInCache(uint32_t map, VX_MAP_PROPERTY property, uint32_t key, uint32_t size, uint32_t offset,
                     uint8_t** ptr);
  uint8_t* GetFirstRecsPortion(uint32_t* map, VX_MAP_PROPERTY* property, uint32_t* size);
  uint8_t* GetNextRecsPortion(uint8_t* data, uint32_t* map, VX_MAP_PROPERTY* property, uint32_t* size);

  VxMapCatalog* GetCatalog() const { return m_catalog; }
  uint32_t GetCacheSize() const { return m_limit; }
  uint32_t GetBufferSize() const { return m_buffer.getCount(); }
  uint32_t GetWritePosition() const { return m_write; }
  uint32_t GetHighWater() const { return m_highWater; }

 private:
  bool headerAt(uint32_t at) const;
  uint8_t* portionAt(uint32_t at, uint32_t* map, VX_MAP_PROPERTY* property, uint32_t* size);
  bool growTo(uint32_t bytes);

  VxMapCatalog* m_catalog;
  cMemStruct m_buffer;
  uint32_t m_limit = 0x400000;
  uint32_t m_write = 0;
  uint32_t m_highWater = 0;
};
