// The cell cache: lookup through the cell-cache slot of the map's cell
// record, loading into a free record, and trimming by references and
// distance from the current frame.
#include "mapdata/cache/cell_cache.h"

#include <algorithm>
#include <cstdlib>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/resources/loaded_cells.h"
#include "platform/memory_info.h"

namespace {

// Marks a free record, an unset catalog slot and an unknown memory size, and stands for all maps
// in Reset.
const uint32_t kNone = 0xFFFFFFFF;

uint32_t platformVirtualSize() {
  unsigned total = 0, used = 0;
  return GetAvailableMemory(&total, &used) ? used : kNone;
}

VxVirtualSizeSource g_virtualSize = nullptr;

uint32_t virtualSize() { return g_virtualSize ? g_virtualSize() : platformVirtualSize(); }

// Each half is cut before adding, so 3 and 5 give 3, not 4. That is close enough for ranking cells
// by distance.
int32_t halfSum(int64_t a, int64_t b) { return int32_t(a / 2 + b / 2); }

}  // namespace

void vx_set_virtual_size_source(VxVirtualSizeSource source) { g_virtualSize = source; }

VxCacheCell::VxCacheCell(VxMapCatalog* catalog)
    : m_records(sizeof(VX_CACHE_CELL_RECORD), 4096), m_catalog(catalog), m_virtualSize(virtualSize()) {}

// Reset writes to the catalog, so a catalog given to the cache must outlive it.
VxCacheCell::~VxCacheCell() { Reset(kNone); }

VX_CACHE_CELL_RECORD* VxCacheCell::GetRecord(uint32_t i) const {
  return i < m_records.getCount() ? reinterpret_cast<VX_CACHE_CELL_RECORD*>(m_records.getByIndex(i, nullptr))
                                  : nullptr;
}

void VxCacheCell::SetOldFormat() {
  // Nothing here sets these back: one map of another format changes the reset thresholds for the
  // whole cache.
  m_growth = 0.3;
  m_resetFactor = 0.8;
}

// The use count is not raised here. A caller that keeps the cell across another GetCell must hold
// it, or trimming may empty or delete it.
VxDataCell* VxCacheCell::GetCell(cFrame64* frame, VxDataReader* reader, uint32_t map, uint32_t cell) {
  uint32_t slot = kNone;
  if (!m_catalog || !m_catalog->GetCellCacheIndex(map, cell, &slot)) return nullptr;
  if (slot != kNone) {
    VX_CACHE_CELL_RECORD* r = GetRecord(slot);
    return r ? r->object : nullptr;
  }
  // Trimming must come before findSlot, because it can free or erase records and would make a
  // chosen index stale. Without a frame nothing is trimmed and the cache may grow past its limit.
  if (frame) AdjustCacheSize(frame);
  VX_CELL_CATALOG_INFO info;
  cFrame geo;
  if (!m_catalog->GetCellCatalogInfo(map, cell, &info) || !m_catalog->GetCellGeoFrame(map, cell, &geo))
    return nullptr;
  const int at = findSlot();
  if (at < 0) return nullptr;
  VX_VARIANT format;
  // A map without the property counts as version 0 and so as old format.
  const uint32_t version = m_catalog->GetProperty(map, VX_PROP_FORMAT, &format) ? uint32_t(format.v.l) : 0;
  if (version != 1) SetOldFormat();
  VxCellsCollection* collection = m_catalog->GetCollection(map);
  VxDataCell* object = collection ? VxNewDataCell(collection) : nullptr;
  if (!object) return nullptr;
  if (!object->Load(info.flags & 1, info.name, info.offset, info.length, reader,
                    uint32_t(m_catalog->GetEncrKey(map)))) {
    delete object;
    return nullptr;
  }
  // The record is filled only after a successful load, and the catalog learns the index last, so a
  // failed load leaves no slot pointing to an empty record.
  VX_CACHE_CELL_RECORD* r = GetRecord(uint32_t(at));
  *r = {map, cell, halfSum(geo.x1, geo.x2), halfSum(geo.y1, geo.y2), object, 0};
  const uint32_t bytes = object->GetUsedMemory();
  m_used += bytes;
  m_loadedSinceReset += bytes;
  m_catalog->SetCellCacheIndex(map, cell, uint32_t(at));
  return object;
}

// The first free record (its old object deleted) while free slots may
// exist, else a new record.
int VxCacheCell::findSlot() {
  // The flag is only a hint. A scan that finds nothing clears it, so later loads append without
  // walking all records again.
  if (m_freeSlots) {
    for (uint32_t i = 0; i < m_records.getCount(); ++i) {
      VX_CACHE_CELL_RECORD* r = GetRecord(i);
      if (r->cell != kNone) continue;
      VxDropDataCell(r->object);
      *r = {kNone, kNone, 0, 0, nullptr, 0};
      return int(i);
    }
  }
  m_freeSlots = false;
  const VX_CACHE_CELL_RECORD empty = {kNone, kNone, 0, 0, nullptr, 0};
  unsigned at = 0;
  return m_records.addOne(&at, &empty) ? int(at) : -1;
}

// Gives 1 when the record is free afterwards and 0 when the cell is in use. The object is emptied
// but stays attached until findSlot or a reset disposes of it.
int VxCacheCell::ReleaseDataCell(VX_CACHE_CELL_RECORD* r) {
  if (r->cell == kNone) {
    m_freeSlots = true;
    return 1;
  }
  if (r->object && r->object->m_useCount) return 0;
  if (r->object) r->object->Reset();
  if (m_catalog) m_catalog->SetCellCacheIndex(r->map, r->cell, kNone);
  r->cell = kNone;
  return 1;
}

void VxCacheCell::Reset(uint32_t map) {
  uint32_t used = 0;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    VX_CACHE_CELL_RECORD* r = GetRecord(i);
    // Records of other maps stay, and their bytes are summed afresh to become m_used.
    if (map != kNone && r->map != map) {
      if (r->cell != kNone && r->object) used += r->object->GetUsedMemory();
      continue;
    }
    if (r->cell != kNone && m_catalog) m_catalog->SetCellCacheIndex(r->map, r->cell, kNone);
    // A cell a caller still holds is emptied and left to it.
    VxDropDataCell(r->object);
    *r = {kNone, kNone, 0, 0, nullptr, 0};
  }
  m_used = used;
  if (map == kNone) {
    m_records.erase();
    m_loadedSinceReset = 0;
  }
}

bool VxCacheCell::AnyHeld(uint32_t map) const {
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_CACHE_CELL_RECORD* r = GetRecord(i);
    if (r->map == map && r->cell != kNone && r->object && r->object->m_useCount) return true;
  }
  return false;
}

bool VxCacheCell::fullResetDue() {
  // With a limit of 1000 and the old-format factors, a reset is due once more than 800 bytes were
  // loaded since the last one, or once process memory moved by more than 300 either way.
  if (m_loadedSinceReset > uint32_t(m_limit * m_resetFactor)) return true;
  const uint32_t now = virtualSize();
  // Without a reading now or at the last reset there is nothing to compare, so only the load count
  // decides.
  if (now == kNone || m_virtualSize == kNone) return false;
  return std::llabs(int64_t(now) - int64_t(m_virtualSize)) > int64_t(int(m_limit * m_growth));
}

// Cells in use stay: the caller holds a pointer to them.
void VxCacheCell::fullReset() {
  uint32_t used = 0;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    VX_CACHE_CELL_RECORD* r = GetRecord(i);
    if (r->cell != kNone && r->object && r->object->m_useCount) {
      used += r->object->GetUsedMemory();
      continue;
    }
    if (r->cell != kNone && m_catalog) m_catalog->SetCellCacheIndex(r->map, r->cell, kNone);
    delete r->object;
    *r = {kNone, kNone, 0, 0, nullptr, 0};
  }
  // While held bytes remain the records keep their places, because the catalog slots of held cells
  // are indexes into them.
  if (!used) m_records.erase();
  m_used = used;
  m_loadedSinceReset = 0;
  m_freeSlots = true;
  if (m_catalog) m_catalog->NotifyResetMemory();
  // Measured after the deletions and the catalog's notice, so that growth is counted from the
  // reduced size.
  m_virtualSize = virtualSize();
}

void VxCacheCell::refreshRefs() {
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    VX_CACHE_CELL_RECORD* r = GetRecord(i);
    // Free records get the highest count and so sort behind the loaded cells.
    r->refs = r->cell == kNone || !m_catalog ? kNone : uint32_t(m_catalog->GetCellRefs(r->map, r->cell));
  }
}

// A negative result means a is released before b: fewer references first, then the greater
// distance. With equal references and the frame centred on 0,0, a cell at 100,0 goes before one at
// 10,5, as 100 exceeds 15.
int VxCacheCell::CmpCellsByDist(uint32_t a, uint32_t b) const {
  const VX_CACHE_CELL_RECORD *ra = GetRecord(a), *rb = GetRecord(b);
  if (!ra || !rb) return ra ? -1 : rb ? 1 : 0;
  if (ra->refs != rb->refs) return ra->refs < rb->refs ? -1 : 1;
  const int32_t cx = halfSum(m_frame.x1, m_frame.x2), cy = halfSum(m_frame.y1, m_frame.y2);
  auto distance = [&](const VX_CACHE_CELL_RECORD* r) {
    return std::llabs(int64_t(r->cx) - cx) + std::llabs(int64_t(r->cy) - cy);
  };
  const int64_t da = distance(ra), db = distance(rb);
  return da == db ? 0 : da > db ? -1 : 1;
}

// The frame must not be null; it is read as soon as the limit is reached and no full reset is due.
void VxCacheCell::AdjustCacheSize(cFrame64* frame) {
  if (m_used < m_limit) return;
  if (fullResetDue()) {
    fullReset();
    return;
  }
  m_frame = *frame;
  refreshRefs();
  const uint32_t n = m_records.getCount();
  cMemStruct order(4, n ? n : 1);
  uint32_t* pos = reinterpret_cast<uint32_t*>(order.addEx(n));
  if (pos) {
    for (uint32_t i = 0; i < n; ++i) pos[i] = i;
    // Indexes are sorted, not records, since the catalog refers to records by index. If the index
    // array could not be had, the release below runs in record order.
    std::stable_sort(pos, pos + n, [this](uint32_t a, uint32_t b) { return CmpCellsByDist(a, b) < 0; });
  }
  m_used = 0;
  m_freeSlots = true;
  uint32_t released = 0;
  for (uint32_t k = 0; k < n; ++k) {
    VX_CACHE_CELL_RECORD* r = GetRecord(pos ? pos[k] : k);
    if (r->cell == kNone || !r->object) continue;
    // Read before the release, which empties the object. With a target of 300 and cells of 200,
    // two go and 400 is released; the rest are counted into m_used.
    const uint32_t bytes = r->object->GetUsedMemory();
    if (released < m_releaseTarget && ReleaseDataCell(r)) released += bytes;
    else m_used += bytes;
  }
  // If that was not enough, more cells go in plain record order until the total is below the
  // limit. Held cells stay, so it may remain above.
  for (uint32_t i = 0; i < n && m_used >= m_limit; ++i) {
    VX_CACHE_CELL_RECORD* r = GetRecord(i);
    if (r->cell == kNone || !r->object) continue;
    const uint32_t bytes = r->object->GetUsedMemory();
    if (ReleaseDataCell(r)) m_used -= bytes;
  }
}
