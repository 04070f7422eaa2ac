// The lifetime of a data cell shared between its owner and its holders.
#include "mapdata/cells/data_cell.h"

#include <atomic>

#include "mapdata/cells/object_grid.h"

uint64_t VxDataCell::NextGeneration() {
  // Cells may be loaded on any thread.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

void VxDataCell::GetObjFrames(const uint32_t* objects, uint32_t count, cFrame* frames, uint8_t* boxed) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t i = objects[k];
    boxed[i] = VxObjectGrid::CellObjectBox(this, i, &frames[i]);
  }
}

void VxDropDataCell(VxDataCell* cell) {
  if (!cell) return;
  if (!cell->m_useCount) {
    delete cell;
    return;
  }
  cell->Reset();
  cell->m_orphaned = true;
}

void VxHoldDataCell(VxDataCell* cell) {
  if (cell) ++cell->m_useCount;
}

void VxReleaseHeldCell(VxDataCell* cell) {
  if (!cell || !cell->m_useCount) return;
  if (--cell->m_useCount == 0 && cell->m_orphaned) delete cell;
}
