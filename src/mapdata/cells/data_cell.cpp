// The lifetime of a data cell shared between its owner and its holders, and
// the stored-edge query of a cell that keeps no other form.
#include "mapdata/cells/data_cell.h"

#include <algorithm>
#include <atomic>

#include "mapdata/cells/object_grid.h"
#include "mapdata/cells/point_code.h"

// The first number handed out is 1, so the initial 0 of m_sizesOf matches no generation.
uint64_t VxDataCell::NextGeneration() {
  // Cells may be loaded on any thread.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

void VxDataCell::FindSizes(uint32_t objects) {
  // Marked before the room is asked for: when that fails, m_sizes stays empty, BelowLeastSize
  // passes over nothing, and the search is not repeated for every object.
  m_sizesOf = m_generation;
  m_sizes.reset();
  if (!objects || !m_sizes.add(objects, nullptr, nullptr)) return;
  int64_t* sizes = reinterpret_cast<int64_t*>(m_sizes.getAll(nullptr));
  for (uint32_t i = 0; i < objects; ++i) {
    tagPOINT key;
    cFrame* f = nullptr;
    const VX_OBJECT_LOCATION kind = GetObjMetricInfo(i, nullptr, &key, &f, nullptr);
    // A frame of 100..180 by 20..50 gives max(80, 30) = 80: passed over at a least size of 80,
    // kept at 79.
    sizes[i] = (kind == VX_LOCATION_LINE || kind == VX_LOCATION_AREA) && f
                   ? std::max(int64_t(f->x2) - f->x1, int64_t(f->y2) - f->y1)
                   : INT64_MAX;
  }
}

void VxDataCell::GetObjFrames(const uint32_t* objects, uint32_t count, cFrame* frames, uint8_t* boxed) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t i = objects[k];
    // Both tables are indexed by object number, not by k; without a box frames[i] keeps its old
    // value.
    boxed[i] = VxObjectGrid::CellObjectBox(this, i, &frames[i]);
  }
}

int VxDataCell::GetNextStoredEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags,
                                  VxStoredEdge* out) {
  tagPOINT* points = nullptr;
  *out = VxStoredEdge{};
  if (!GetNextEdge(obj, path, state, edge, flags, &out->frame, &out->count, &points)) return 0;
  out->form = VxStoredEdge::kPoints;
  out->framed = true;
  out->p = reinterpret_cast<const unsigned char*>(points);
  return 1;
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
  // A count of 0 must not be lowered: it would wrap, and VxDropDataCell would take the cell for
  // held.
  if (!cell || !cell->m_useCount) return;
  if (--cell->m_useCount == 0 && cell->m_orphaned) delete cell;
}
