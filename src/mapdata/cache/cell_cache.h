// VxCacheCell: the memory-bounded cache of data cells the frame enumeration
// asks for through the catalog. Above its limit it releases, in batches of
// the release target, the cells least referenced and farthest from the
// current frame, never a cell in use; a full reset follows heavy churn or
// process growth. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"

class VxDataCell;
class VxDataReader;
class VxMapCatalog;

struct VX_CACHE_CELL_RECORD {
  uint32_t map;    // 0xFFFFFFFF = free
  uint32_t cell;   // 0xFFFFFFFF = free slot
  int32_t cx;      // centre of the cell's geo frame
  int32_t cy;
  VxDataCell* object;  // owned; kept (emptied) while the slot is free
  uint32_t refs;       // refreshed from the catalog before each trimming
};

// Test seam: the process's virtual size in bytes (0xFFFFFFFF when it cannot
// be told); null restores the platform's figure.
typedef uint32_t (*VxVirtualSizeSource)();
void vx_set_virtual_size_source(VxVirtualSizeSource source);

class VxCacheCell : public VxOwnNewDelete {
 public:
  explicit VxCacheCell(VxMapCatalog* catalog);
  ~VxCacheCell();
  VxCacheCell(const VxCacheCell&) = delete;
  VxCacheCell& operator=(const VxCacheCell&) = delete;

  VxDataCell* GetCell(cFrame64* frame, VxDataReader* reader, uint32_t map, uint32_t cell);
  void AdjustCacheSize(cFrame64* frame);
  int ReleaseDataCell(VX_CACHE_CELL_RECORD* r);
  // Every cell object deleted, or emptied and left to a caller that holds it.
  void Reset(uint32_t map);
  // A cached cell of the map in use by a caller.
  bool AnyHeld(uint32_t map) const;
  void SetOldFormat();
  // The trimming order of two records (by position): fewer references first,
  // then the one farther from the current frame's centre (Manhattan
  // distance); negative when a goes first, 0 when they tie.
  int CmpCellsByDist(uint32_t a, uint32_t b) const;

  void SetMemoryLimit(uint32_t bytes) { m_limit = bytes; }
  void SetReleaseTarget(uint32_t bytes) { m_releaseTarget = bytes; }
  uint32_t GetMemoryLimit() const { return m_limit; }
  uint32_t GetUsedMemory() const { return m_used; }
  uint32_t GetReleaseTarget() const { return m_releaseTarget; }
  uint32_t GetLoadedSinceReset() const { return m_loadedSinceReset; }
  double GetGrowthFactor() const { return m_growth; }
  double GetResetFactor() const { return m_resetFactor; }
  bool HasFreeSlots() const { return m_freeSlots; }
  uint32_t GetRecordsNumber() const { return m_records.getCount(); }
  VX_CACHE_CELL_RECORD* GetRecord(uint32_t i) const;
  const cFrame64& GetCurrentFrame() const { return m_frame; }

 private:
  bool fullResetDue();
  void fullReset();
  int findSlot();
  void refreshRefs();

  cFrame64 m_frame;
  cMemStruct m_records;
  VxMapCatalog* m_catalog;
  uint32_t m_limit = 3000000;
  uint32_t m_used = 0;
  uint32_t m_releaseTarget = 1500000;
  uint32_t m_loadedSinceReset = 0;
  uint32_t m_virtualSize;
  bool m_freeSlots = true;
  double m_growth = 0.5;
  double m_resetFactor = 2.0;
};
