// The lifetime of a data cell shared between its owner and its holders.
#include "mapdata/cells/data_cell.h"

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
