// The set of loaded cells of one map: slots found by name, reference counts,
// and the release and restore of their content around route search.
#include "mapdata/resources/loaded_cells.h"

#include <cstring>

#include "foundation/memory/memory_boundary.h"
#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/cells/data_cell.h"
#include "foundation/text/string_proc.h"

namespace {
// Keeps a collection's loaded cells in a table of slots whose indices callers use as handles.
// LoadDataCell finds a cell by name or loads it into a free slot but adds no reference; a caller
// that wants to keep it calls AddRefDataCell and later ReleaseDataCell. A slot with a null cell is
// free, and clearing one never shifts the others, so an index holds until its slot is cleared or
// Reset runs. ReleaseMemoryCells empties the cells but leaves names, keys and counts, from which
// RestoreCells loads them again.
const uint32_t kBlockFormat = 1;
}

VxDataCell* VxNewDataCell(VxCellsCollection* collection) {
  VX_VARIANT format{0, {0}};
  collection->GetProperty(VX_PROP_FORMAT, &format);
  // Without the property the type stays 0, so the collection gets plain cells.
  const bool block = format.type == 1 && uint32_t(format.v.l) == kBlockFormat;
  try {
    if (block) return new CDataCellBcm();
    return new CDataCell();
  } catch (...) {
    // Only a lack of memory becomes null; other exceptions go on to the caller.
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

VxCellsCollection::VxLoadedCells::VxLoadedCells(VxCellsCollection* collection)
    : m_collection(collection), m_slots(sizeof(Slot), 16) {}

VxCellsCollection::VxLoadedCells::~VxLoadedCells() { Reset(); }

VxCellsCollection::VxLoadedCells::Slot* VxCellsCollection::VxLoadedCells::slot(uint32_t i) const {
  return i < m_slots.getCount() ? reinterpret_cast<Slot*>(m_slots.getByIndex(i, nullptr)) : nullptr;
}

VxDataCell* VxCellsCollection::VxLoadedCells::GetCell(uint32_t i) const {
  const Slot* s = slot(i);
  return s ? s->cell : nullptr;
}

int VxCellsCollection::VxLoadedCells::GetRefs(uint32_t i) const {
  const Slot* s = slot(i);
  return s && s->cell ? s->refs : 0;
}

void VxCellsCollection::VxLoadedCells::clearSlot(Slot* s) {
  VxDropDataCell(s->cell);
  s->cell = nullptr;
  s->name[0] = 0;
  s->refs = 0;
  s->key = 0;
}

// The first free slot, or a new one at the end; -1 when none can be had.
int VxCellsCollection::VxLoadedCells::freeSlot() {
  for (uint32_t i = 0; i < m_slots.getCount(); ++i)
    if (!slot(i)->cell) return int(i);
  unsigned at = 0;
  Slot* s = reinterpret_cast<Slot*>(m_slots.addOne(&at, nullptr));
  if (!s) return -1;
  // Marks the new slot as free until a load into it succeeds.
  s->cell = nullptr;
  return int(at);
}

int VxCellsCollection::VxLoadedCells::LoadDataCell(const char* name, uint32_t key, VxDataCell** cell) {
  *cell = nullptr;
  // While the cells are released, nothing is loaded or even looked up, so memory given up for the
  // route search is not taken again.
  if (m_released || !name) return -1;
  for (uint32_t i = 0; i < m_slots.getCount(); ++i) {
    Slot* s = slot(i);
    // The name alone decides; the key is not compared for a cell already loaded.
    if (s->cell && cStrProc::StringCompareS(name, s->name, 0, static_cast<unsigned*>(nullptr)) == 0) {
      *cell = s->cell;
      return int(i);
    }
  }
  const int at = freeSlot();
  if (at < 0) return -1;
  Slot* s = slot(uint32_t(at));
  s->cell = nullptr;
  clearSlot(s);
  VxDataCell* made = VxNewDataCell(m_collection);
  uint32_t offset = 0, length = 0, flags = 0;
  if (!made || !m_collection->GetInBlob(name, &offset, &length, &flags) ||
      !made->Load(int(flags & 1), name, offset, length, m_collection->GetDataReader(), key)) {
    // The slot keeps its null cell and so serves the next load. Deleting null is allowed when no
    // cell could be made.
    delete made;
    return -1;
  }
  s->cell = made;
  s->key = key;
  std::strncpy(s->name, name, sizeof s->name - 1);
  s->name[sizeof s->name - 1] = 0;
  *cell = made;
  return at;
}

int VxCellsCollection::VxLoadedCells::AddRefDataCell(uint32_t i) {
  Slot* s = slot(i);
  if (!s || !s->cell) return 0;
  return ++s->refs;
}

int VxCellsCollection::VxLoadedCells::ReleaseDataCell(uint32_t i) {
  Slot* s = slot(i);
  if (!s || !s->cell) return 0;
  // From 2 references the count drops to 1 and the cell stays. From 1, or from 0 when no reference
  // was ever added, the slot is cleared and 0 returned.
  if (--s->refs > 0) return s->refs;
  clearSlot(s);
  return 0;
}

void VxCellsCollection::VxLoadedCells::Reset() {
  // Cells go whatever their counts, and indices handed out before no longer stand for them.
  for (uint32_t i = 0; i < m_slots.getCount(); ++i) VxDropDataCell(slot(i)->cell);
  m_slots.reset();
}

void VxCellsCollection::VxLoadedCells::ReleaseUnused() {
  for (uint32_t i = 0; i < m_slots.getCount(); ++i) {
    Slot* s = slot(i);
    // A cell can be held in two ways, by the slot's references or by its own use count, and both
    // must be zero.
    if (s->cell && s->refs <= 0 && !s->cell->m_useCount) clearSlot(s);
  }
}

bool VxCellsCollection::VxLoadedCells::AnyHeld() const {
  for (uint32_t i = 0; i < m_slots.getCount(); ++i) {
    const Slot* s = slot(i);
    if (s->cell && (s->refs > 0 || s->cell->m_useCount)) return true;
  }
  return false;
}

void VxCellsCollection::VxLoadedCells::ReleaseMemoryCells() {
  // The flag makes LoadDataCell refuse until RestoreCells clears it.
  m_released = 1;
  for (uint32_t i = 0; i < m_slots.getCount(); ++i)
    if (VxDataCell* c = slot(i)->cell) c->Reset();
}

void VxCellsCollection::VxLoadedCells::RestoreCells() {
  // Without a release before it, the loop would load over content still in place.
  if (!m_released) return;
  m_released = 0;
  for (uint32_t i = 0; i < m_slots.getCount(); ++i) {
    Slot* s = slot(i);
    if (!s->cell) continue;
    uint32_t offset = 0, length = 0, flags = 0;
    if (!m_collection->GetInBlob(s->name, &offset, &length, &flags)) return;
    if (!s->cell->Load(int(flags & 1), s->name, offset, length, m_collection->GetDataReader(), s->key)) {
      // Leaves the cell empty rather than with whatever a failed load put there.
      s->cell->Reset();
      return;
    }
  }
}

uint32_t VxCellsCollection::VxLoadedCells::GetInfrouterMemory() {
  for (uint32_t i = 0; i < m_slots.getCount(); ++i) {
    VxDataCell* c = slot(i)->cell;
    if (!c) continue;
    VX_CELL_METRIC_INFO* info = nullptr;
    c->GetCellMetricInfo(&info);
    // The first cell with flag bit 0 set ends the search; the memory of further ones is not added.
    if (info && (info->flags & 1)) return c->GetUsedMemory();
  }
  return 0;
}
