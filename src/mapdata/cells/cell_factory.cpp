// The one place that knows the cell classes by format version.
#include "mapdata/cells/cell_factory.h"

#include <new>

#include "mapdata/cells/classic_cell.h"

VxDataCell* VxCreateDataCell(uint32_t formatVersion) {
  // The block cell joins here once it exists; until then a block-cell map
  // has no cells to give.
  if (formatVersion == 1) return nullptr;
  try {
    return new CDataCell();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
