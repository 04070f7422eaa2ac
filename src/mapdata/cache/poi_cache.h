// VxCachePoi: a ring buffer of tagged byte portions in which the search
// module keeps blocks of POI records; a portion overwritten by a wrap is
// found out by its header, and the walk over the portions follows the
// starts the buffer wrote, never a marker search in the data. Map data.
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

  explicit VxCachePoi(VxMapCatalog* catalog) : m_catalog(catalog), m_buffer(1, 0x40000), m_starts(4, 256) {}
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
  // Moves on whenever a portion may be written, cut or dropped: a pointer
  // into the buffer stays good while it stands still.
  uint64_t GetChanges() const { return m_changes; }

 private:
  bool headerAt(uint32_t at) const;
  uint8_t* portionAt(uint32_t at, uint32_t* map, VX_MAP_PROPERTY* property, uint32_t* size);
  bool growTo(uint32_t bytes);
  // The position in m_starts of the first start at or after `at`.
  uint32_t startIndex(uint32_t at) const;
  uint32_t startAt(uint32_t i) const;
  // Records a portion written over [at, end): the starts it overwrote go.
  bool notePortion(uint32_t at, uint32_t end);

  VxMapCatalog* m_catalog;
  cMemStruct m_buffer;
  // The start of every intact portion, ascending: a wrap leaves older
  // portions after the write position, and their data may hold bytes that
  // look like markers, so only these starts say where a portion begins.
  cMemStruct m_starts;
  uint32_t m_limit = 0x400000;
  uint32_t m_write = 0;
  uint32_t m_highWater = 0;
  uint64_t m_changes = 0;
};
