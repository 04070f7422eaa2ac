// VxCellsCollection::VxLoadedCells: the data cells of one map that are loaded
// now, by name, with reference counts and the key each was loaded with, and
// their release and restore around route search on small devices. A cell
// referenced or held outlives an unforced unload. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "mapdata/map_file/cells_collection.h"

class VxCellsCollection::VxLoadedCells : public VxOwnNewDelete {
 public:
  explicit VxLoadedCells(VxCellsCollection* collection);
  ~VxLoadedCells();
  VxLoadedCells(const VxLoadedCells&) = delete;
  VxLoadedCells& operator=(const VxLoadedCells&) = delete;

  // The slot of the cell of this name (letter case ignored), loaded when it
  // is not; -1 on failure or while released. Counts are not changed here.
  int LoadDataCell(const char* name, uint32_t key, VxDataCell** cell);
  int AddRefDataCell(uint32_t slot);
  // At a count of 0 or below the cell is deleted and the slot freed (0).
  int ReleaseDataCell(uint32_t slot);
  // Every slot freed; a cell an enumerator still holds is emptied and left
  // to it rather than deleted under it.
  void Reset();
  // Frees the slots whose cells nobody references or holds (an unforced
  // unload of the map); the others stay loaded.
  void ReleaseUnused();
  // A slot referenced through AddRefDataCell or a cell held by an enumerator.
  bool AnyHeld() const;
  // Empties every loaded cell's content; slots and counts stay.
  void ReleaseMemoryCells();
  void RestoreCells();
  uint32_t GetInfrouterMemory();

  int IsReleased() const { return m_released; }
  uint32_t GetSlotsNumber() const { return m_slots.getCount(); }
  // The cell of a slot, null for a free or bad slot.
  VxDataCell* GetCell(uint32_t slot) const;
  int GetRefs(uint32_t slot) const;
  void SetCollection(VxCellsCollection* collection) { m_collection = collection; }

 private:
  struct Slot {
    VxDataCell* cell;
    char name[256];
    int refs;
    uint32_t key;
  };
  Slot* slot(uint32_t i) const;
  int freeSlot();
  void clearSlot(Slot* s);

  VxCellsCollection* m_collection;
  cMemStruct m_slots;
  int m_released = 0;
};

// The data cell kind the map's format version selects (property 1 = 1: the
// block cell), new and empty; null when it cannot be made.
VxDataCell* VxNewDataCell(VxCellsCollection* collection);

// Test seam: the device's physical memory in bytes as the route-search swap
// sees it; null restores the platform's figure.
typedef uint32_t (*VxPhysicalMemorySource)();
void vx_set_physical_memory_source(VxPhysicalMemorySource source);
