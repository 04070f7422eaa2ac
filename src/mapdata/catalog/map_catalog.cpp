// The catalog's records and pools, opening and closing maps, and what the
// cell cache asks of an open map.
#include "mapdata/catalog/map_catalog.h"

#include <new>

#include "datafiles/stream.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_convert.h"
#include "mapdata/cache/cell_cache.h"
#include "mapdata/cache/poi_cache.h"
#include "mapdata/catalog/catalog_notifier.h"
#include "mapdata/catalog/work_space_link.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/document/map_document.h"
#include "mapdata/enumerators/catalog_link.h"
#include "mapdata/resources/loaded_cells.h"
#include "mapdata/road_graph/road_graph_cache.h"
#include "search/search_index.h"

namespace {
const uint32_t kNone = 0xFFFFFFFF;
const double kDegreesPerUnit = 360.0 / 4294967296.0;

// What the cell enumerators and the road-graph cache ask of the catalog.
const VxCatalogLink kLink = {
    [](VxMapCatalog* c) { return c->GetMapsNumber(); },
    [](VxMapCatalog* c, uint32_t map) { return c->IsSwitchedOn(map) ? c->GetCollection(map) : nullptr; },
    [](VxMapCatalog* c, uint32_t map) { return c->UpLoadMap(map); },
    [](VxMapCatalog* c, uint32_t map) { return c->IsFixed(map); },
    [](VxMapCatalog* c, uint32_t map) { return c->IsUpLoaded(map); },
    [](VxMapCatalog* c, uint32_t map) {
      const VX_MAP_RECORD* r = c->GetRecord(map);
      return r ? r->flags : 0u;
    },
    [](VxMapCatalog* c, uint32_t map) { return c->GetUniqueId(map); },
};
}  // namespace

// The frame is inverted on purpose, lower bounds at the maximum and upper bounds at the minimum,
// so the first frame given to widenAtlasFrame replaces all four sides.
cFrame VxEmptyGeoFrame() { return cFrame(0x7FFFFFFF, 0x7FFFFFFF, int32_t(0x80000000), int32_t(0x80000000)); }

VxMapCatalog::VxMapCatalog(VxWorkSpace* ws)
    : m_workSpace(ws), m_records(sizeof(VX_MAP_RECORD), 100), m_paths(256, 512), m_coverage(1, 2048),
      m_strings(2, 256), m_atlasFrame(VxEmptyGeoFrame()), m_availableMemory(kNone) {
  // The road-graph cache's limit comes from the memory the work space
  // measured at start; 0 (or no work space) counts as not measured.
  const VxCatalogWorkSpace* link = VxGetCatalogWorkSpace();
  if (ws && link) {
    m_resources = link->GetResources(ws);
    const uint32_t measured = link->GetAvailableMemoryOnStart(ws);
    if (measured) m_availableMemory = measured;
  }
  // Has to follow the memory lookup: the road-graph cache made in there is given m_availableMemory
  // as it stands at that moment.
  InitValues();
}

const vxchar* VxMapCatalog::GetLogFolder() const {
  const VxCatalogWorkSpace* link = VxGetCatalogWorkSpace();
  return m_workSpace && link ? link->GetLogFolder(m_workSpace) : nullptr;
}

// Can be called again: a cache that already exists is kept, and only the link table is set anew.
// The table holds no catalog of its own, as each of its functions is passed one.
void VxMapCatalog::InitValues() {
  if (!m_cellCache) m_cellCache = new VxCacheCell(this);
  if (!m_poiCache) m_poiCache = new VxCachePoi(this);
  if (!m_roadGraphs) m_roadGraphs = new VxRoadGraphCache(this, m_availableMemory);
  VxSetCatalogLink(&kLink);
}

VxMapCatalog::~VxMapCatalog() {
  // Closing comes before the deletes because CloseAtlas resets all three caches through their
  // pointers. It also still notifies CatalogClosed if there were records.
  CloseAtlas();
  ResetEnvironment();
  delete m_cellCache;
  delete m_poiCache;
  delete m_roadGraphs;
  if (VxGetCatalogLink() == &kLink) VxSetCatalogLink(nullptr);
}

// The pointer leads into the record array itself, so it must not be kept across anything that
// rebuilds or empties the atlas. An index past the end gives null, which the callers rely on as
// their range check.
VX_MAP_RECORD* VxMapCatalog::GetRecord(uint32_t map) const {
  return map < m_records.getCount() ? reinterpret_cast<VX_MAP_RECORD*>(m_records.getByIndex(map, nullptr))
                                    : nullptr;
}

const vxchar* VxMapCatalog::GetPathString(uint32_t offset) const {
  return offset < m_paths.m_poolW.getCount() ? m_paths.getStrW(offset) : nullptr;
}

const vxchar* VxMapCatalog::GetMapPath(uint32_t map) const {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r ? GetPathString(r->path) : nullptr;
}

const vxchar* VxMapCatalog::GetPoolString(uint32_t offset) const {
  return offset < m_strings.getCount() ? reinterpret_cast<const vxchar*>(m_strings.getByIndex(offset, nullptr))
                                       : nullptr;
}

// The path table stores a record number with each path. A number with no record behind it counts
// as not found.
int VxMapCatalog::GetMapInd(const vxchar* path) {
  if (!path) return -1;
  const int record = m_paths.findStrW(path, nullptr, nullptr);
  return record >= 0 && uint32_t(record) < m_records.getCount() ? record : -1;
}

// Appends the text with its terminator and returns the offset of its first character. In an empty
// pool "AB" puts the shared empty text at 0, A and B at 1 and 2 and the terminator at 3, so it
// returns 1 and the next text starts at 4. Equal texts are not shared, and an empty text also gets
// an offset of its own.
uint32_t VxMapCatalog::addString(const vxchar* text) {
  if (!text) return VX_NO_STRING;
  // Offset 0 holds the empty text, so a country word of 0 reads as none.
  static const vxchar kEmpty = 0;
  if (!m_strings.getCount() && !m_strings.addOne(nullptr, &kEmpty)) return VX_NO_STRING;
  const uint32_t at = m_strings.getCount();
  uint32_t n = 0;
  while (text[n]) ++n;
  if ((n && !m_strings.add(n, nullptr, text)) || !m_strings.addOne(nullptr, &kEmpty)) {
    // Cuts off a text that was added without its terminator; left in place, it would run on into
    // the next one.
    m_strings.truncate(at);
    return VX_NO_STRING;
  }
  return at;
}

uint32_t VxMapCatalog::addString(const char* text, uint32_t codePage) {
  if (!text) return VX_NO_STRING;
  vxchar wide[512];
  // A code page that is absent (0xFFFFFFFF) or 0 is read as 1251.
  str2wide(codePage == kNone || codePage == 0 ? 1251 : codePage, text, -1, wide, 512);
  return addString(wide);
}

uint32_t VxMapCatalog::addPath(const vxchar* path, uint32_t record) {
  const int pos = m_paths.addSortedStrW(path, record);
  return pos < 0 ? kNone : uint32_t(pos);
}

void VxMapCatalog::widenAtlasFrame(const cFrame& f) {
  // The sides are tested separately, without else: the first frame after a reset has to set both
  // the lower and the upper bound of each axis.
  if (f.x1 < m_atlasFrame.x1) m_atlasFrame.x1 = f.x1;
  if (f.y1 < m_atlasFrame.y1) m_atlasFrame.y1 = f.y1;
  if (f.x2 > m_atlasFrame.x2) m_atlasFrame.x2 = f.x2;
  if (f.y2 > m_atlasFrame.y2) m_atlasFrame.y2 = f.y2;
}

void VxMapCatalog::CatalogChanged() {
  notify([](VxMapCatalogNotifier* n) { n->CatalogChanged(); });
}
void VxMapCatalog::NotifyResetMemory() {
  notify([](VxMapCatalogNotifier* n) { n->ResetMemory(); });
}

namespace {
struct NarrowPath {
  explicit NarrowPath(const vxchar* path) { wide2str(1251, path ? path : u"", -1, text, sizeof text); }
  char text[512];
};
}  // namespace

void VxTraceRefusedMap(const vxchar* path, const char* reason) {
  trace("Map '%s' not loaded: %s.", NarrowPath(path).text, reason && *reason ? reason : "it cannot be read");
}

void VxTraceSharedId(const vxchar* a, const vxchar* b, uint32_t id, const vxchar* left) {
  // The NarrowPath temporaries live until the end of the whole call expression, so their text
  // buffers are still valid while trace formats them.
  trace("Maps '%s' and '%s' share the unique id %u; '%s' is left out.", NarrowPath(a).text, NarrowPath(b).text,
        unsigned(id), NarrowPath(left).text);
}

// The flag makes UpLoadMap give up before it touches the file, so a bad map is traced once and not
// at each request while the flag stands.
void VxMapCatalog::markCorrupted(VX_MAP_RECORD* r, const char* reason) {
  r->flags |= VX_MAP_CORRUPTED;
  VxTraceRefusedMap(GetPathString(r->path), reason);
}

// Deletes what was opened for the map and nulls each pointer, so a second call does nothing. A
// null collection is what marks a map as closed throughout the catalog. The cell caches are not
// touched here; UnLoadMap and ResetAtlas reset them first.
void VxMapCatalog::closeMapObjects(VX_MAP_RECORD* r) {
  for (VxSearch** s : {&r->poiSearch, &r->signSearch, &r->camSearch, &r->streetSearch}) {
    delete *s;
    *s = nullptr;
  }
  delete r->models;
  r->models = nullptr;
  delete r->collection;
  r->collection = nullptr;
}

// An enciphered map's key is its own property 91, else the document's key
// holder's; a map that is not enciphered reads with key 0.
void VxMapCatalog::assignKey(VX_MAP_RECORD* r) {
  if (!r->collection) return;
  uint32_t key = 0;
  if (r->flags & VX_MAP_ENCIPHERED) {
    key = uint32_t(r->collection->GetEncrKey());
    if (key == 0 || key == kNone)
      key = uint32_t(m_document ? m_document->GetEncrKey(r->uniqueId, GetPoolString(r->issueDate)) : -1);
  }
  int unused = 0;
  // With no document to ask, an enciphered map lacking its own key is assigned -1, that is
  // 0xFFFFFFFF.
  r->collection->AssignEncrKey(key, &unused);
}

// Opens the map if needed and returns 1 when it is open. Each call also takes back a pending
// release and refills the countdown, so a map asked for in every frame is never closed by unforced
// UnLoadMap calls in between. A map that is switched off or marked corrupted gives 0.
int VxMapCatalog::UpLoadMap(uint32_t map) {
  VX_MAP_RECORD* r = GetRecord(map);
  if (!r) return 0;
  r->flags &= ~VX_MAP_RELEASED;
  r->countdown = kOpenCountdown;
  if ((r->flags & VX_MAP_CORRUPTED) || !(r->flags & VX_MAP_SWITCHED_ON)) return 0;
  if (r->collection) return 1;
  VxCellsCollection* c = nullptr;
  try {
    c = new VxCellsCollection();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    // The record is not marked corrupted here, so a later request tries again.
    return 0;
  }
  int form = 0;
  cFrame frame;
  if (!c->LoadMap(GetPathString(r->path), &form, &frame)) {
    // The reason is asked of the collection, so this has to come before the delete.
    markCorrupted(r, c->LoadFailure());
    delete c;
    return 0;
  }
  uint32_t count = 0;
  const uint32_t* w = c->GetPropsPtr(&count);
  // A word the file lacks counts as equal; versions are the stored 16 bits.
  auto changed = [&](unsigned p, uint32_t stored, bool narrow) {
    if (p >= count || w[p] == kNone) return false;
    // Both sides are cut to 16 signed bits: a stored version of -1 arrives as 65535 and still
    // equals a file word of 65535. The unique id is compared in full.
    return narrow ? int16_t(w[p]) != int16_t(stored) : w[p] != stored;
  };
  if (changed(VX_PROP_VERSION, uint16_t(r->version), true) || changed(VX_PROP_SUBVERSION, uint16_t(r->subVersion), true) ||
      changed(VX_PROP_UNIQUE_ID, r->uniqueId, false)) {
    // The map file changed under the atlas: the whole atlas is made anew,
    // at once or, while a walk holds record indices, when it ends.
    delete c;
    // When no walk is running, the next call rebuilds the atlas at once. The record r and the
    // caller's index may then no longer stand for this map, so nothing reads r afterwards.
    m_rebuildDue = true;
    runDueRebuild();
    return 0;
  }
  if (form == 1) r->flags |= VX_MAP_CONTAINER;
  r->frame = frame;
  r->collection = c;
  // Needs r->collection set, as assignKey returns at once without it. Listeners are told last,
  // when the map is open and has its key.
  assignKey(r);
  notify([map](VxMapCatalogNotifier* n) { n->MapUpLoaded(map); });
  return 1;
}

bool VxMapCatalog::runDueRebuild() {
  if (!m_rebuildDue || m_walks) return false;
  // Cleared before the rebuild starts, so that a nested call made while CreateMapAtlas runs does
  // not start it again for the same finding.
  m_rebuildDue = false;
  if (m_document) m_document->CreateMapAtlas();
  return true;
}

// Marks the map released and closes it when allowed. Unforced calls count down: from 3, the first
// two only lower the count, and the third closes the map unless a cell is held. If one is, the
// count stays at 0 and each later call tests again. A forced call skips both the countdown and the
// test for held cells.
void VxMapCatalog::UnLoadMap(uint32_t map, int force) {
  VX_MAP_RECORD* r = GetRecord(map);
  if (!r) return;
  r->flags |= VX_MAP_RELEASED;
  // A fixed map stays open even when forced, yet it is already marked released, so IsLoaded
  // answers 0 for it until the next UpLoadMap.
  if (!r->collection || (r->flags & VX_MAP_FIXED)) return;
  if (!force) {
    // Only what nobody holds is let go; a map whose cells are held stays
    // open until they are released.
    if (VxCellsCollection::VxLoadedCells* loaded = r->collection->GetLoadedCells()) loaded->ReleaseUnused();
    if (--r->countdown > 0) return;
    r->countdown = 0;
    if (cellsHeld(map)) return;
  } else {
    r->countdown = -1;
  }
  // A holder of one of the map's cells is left an empty cell it deletes.
  ResetCache(map);
  // Follows the cache reset because cached cells were read through the collection's data reader,
  // which goes away with the collection.
  closeMapObjects(r);
  notify([map](VxMapCatalogNotifier* n) { n->MapDownLoaded(map); });
}

// A cell of the map held by an enumerator, a caller of GetDataCell or a
// cell set.
bool VxMapCatalog::cellsHeld(uint32_t map) const {
  const VX_MAP_RECORD* r = GetRecord(map);
  if (!r || !r->collection) return false;
  // These are the references that CreateCellsSet takes with AddCellRef and ResetCellsSet gives
  // back.
  if (r->collection->GetCellRefsTotal()) return true;
  const VxCellsCollection::VxLoadedCells* loaded = r->collection->GetLoadedCells();
  return (loaded && loaded->AnyHeld()) || m_cellCache->AnyHeld(map);
}

void VxMapCatalog::UnLoadAllMaps() {
  for (uint32_t i = 0; i < m_records.getCount(); ++i) UnLoadMap(i, 1);
}

// The record stays in the array, so the indices of the other maps do not shift. VX_MAP_REMOVED
// then keeps SwitchOn from turning the map on again.
int VxMapCatalog::RemoveMap(uint32_t map) {
  VX_MAP_RECORD* r = GetRecord(map);
  if (!r) return 0;
  UnLoadMap(map, 1);
  r->flags = (r->flags & ~VX_MAP_SWITCHED_ON) | VX_MAP_REMOVED | VX_MAP_RELEASED;
  return 1;
}

void VxMapCatalog::SwitchOn(uint32_t map, int on) {
  VX_MAP_RECORD* r = GetRecord(map);
  if (!r) return;
  if (on) {
    if (r->flags & VX_MAP_REMOVED) return;
    r->flags |= VX_MAP_SWITCHED_ON;
  } else {
    r->flags &= ~VX_MAP_SWITCHED_ON;
    // Unforced, so a map just switched off may stay open until its countdown runs out and its
    // cells are released.
    UnLoadMap(map, 0);
  }
  // Only for a country map. ResetAtlas closes every open map, fixed ones and those with held cells
  // included, before the atlas is completed again.
  if (r->parent == VX_MAP_REGION_TOP && !(r->flags & VX_MAP_GENERAL)) {
    ResetAtlas();
    CompleteAtlas(0);
    CatalogChanged();
  }
}

void VxMapCatalog::UploadFix(uint32_t map, int fix) {
  if (VX_MAP_RECORD* r = GetRecord(map)) r->flags = fix ? r->flags | VX_MAP_FIXED : r->flags & ~VX_MAP_FIXED;
}
// Acts only on an open map; on a closed one the mark stays, whereas UploadFix with 0 clears it
// either way.
void VxMapCatalog::UnFix(uint32_t map) {
  VX_MAP_RECORD* r = GetRecord(map);
  if (r && r->collection) r->flags &= ~VX_MAP_FIXED;
}
int VxMapCatalog::IsFixed(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r && (r->flags & VX_MAP_FIXED) ? 1 : 0;
}
int VxMapCatalog::IsUpLoaded(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r && r->collection ? 1 : 0;
}
// Stricter than IsUpLoaded: a map that is still open but already released counts as not loaded.
int VxMapCatalog::IsLoaded(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r && r->collection && !(r->flags & VX_MAP_RELEASED) ? 1 : 0;
}
int VxMapCatalog::IsSwitchedOn(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r && (r->flags & VX_MAP_SWITCHED_ON) ? 1 : 0;
}
int VxMapCatalog::Reopen(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r && r->collection ? r->collection->Reopen() : 0;
}

// Closes every map but keeps records, pools and flags, so the maps can be opened again. Unlike
// UnLoadMap it heeds neither VX_MAP_FIXED nor held cells, and it sends no MapDownLoaded.
void VxMapCatalog::ResetAtlas() {
  m_cellCache->Reset(kNone);
  m_poiCache->Reset();
  m_roadGraphs->Reset(kNone);
  for (uint32_t i = 0; i < m_records.getCount(); ++i) closeMapObjects(GetRecord(i));
}

void VxMapCatalog::CloseAtlas() {
  ResetAtlas();
  // Read before the records are erased, so closing an already empty catalog sends no notification.
  const bool had = m_records.getCount() != 0;
  emptyAtlas();
  if (had) notify([](VxMapCatalogNotifier* n) { n->CatalogClosed(); });
}

// The pools are emptied together with the records, whose path, text and coverage offsets point
// into them. The maps must be closed first, as in CloseAtlas: erasing a record does not delete its
// collection.
void VxMapCatalog::emptyAtlas() {
  m_records.erase();
  m_coverage.erase();
  m_paths.resetAll();
  m_strings.erase();
  m_atlasFrame = VxEmptyGeoFrame();
  m_atlasFlags = 0;
}

void VxMapCatalog::ResetCache(uint32_t map) {
  m_cellCache->Reset(map);
  // The POI cache is emptied for all maps, even when only one is being closed.
  m_poiCache->Reset();
  m_roadGraphs->Reset(map);
}

VxCellsCollection* VxMapCatalog::GetCollection(uint32_t map) const {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r ? r->collection : nullptr;
}

int VxMapCatalog::GetProperty(uint32_t map, VX_MAP_PROPERTY p, VX_VARIANT* out) {
  VxCellsCollection* c = GetCollection(map);
  if (c) return c->GetProperty(p, out);
  // A closed map still leaves a defined, zeroed value in out.
  if (out) *out = VX_VARIANT{0, {0}};
  return 0;
}

// Gives -1 for an unknown map and 0 for one that is closed or has no key word. Unlike assignKey it
// does not go on to ask the document.
int VxMapCatalog::GetEncrKey(uint32_t map) {
  if (!GetRecord(map)) return -1;
  VxCellsCollection* c = GetCollection(map);
  uint32_t count = 0;
  const uint32_t* w = c ? c->GetPropsPtr(&count) : nullptr;
  return w && count > VX_PROP_MAP_KEY && w[VX_PROP_MAP_KEY] != kNone ? int(w[VX_PROP_MAP_KEY]) : 0;
}

int VxMapCatalog::GetCellGeoFrame(uint32_t map, uint32_t cell, cFrame* frame) {
  VxCellsCollection* c = GetCollection(map);
  return c ? c->GetCellGeoFrame(cell, frame) : 0;
}

int VxMapCatalog::SetCellCacheIndex(uint32_t map, uint32_t cell, uint32_t slot) {
  if (map == kNone || cell == kNone) return 0;
  VxCellsCollection* c = GetCollection(map);
  return c ? c->SetCellCaheIndex(cell, slot) : 0;
}

int VxMapCatalog::GetCellCacheIndex(uint32_t map, uint32_t cell, uint32_t* slot) {
  VxCellsCollection* c = GetCollection(map);
  return c ? c->GetCellCaheIndex(cell, slot) : 0;
}

// A closed or unknown map gives -1, which tells it apart from a cell with no references.
int VxMapCatalog::GetCellRefs(uint32_t map, uint32_t cell) {
  VxCellsCollection* c = GetCollection(map);
  return c ? c->GetCellRefs(cell) : -1;
}

int VxMapCatalog::GetCellCatalogInfo(uint32_t map, uint32_t cell, VX_CELL_CATALOG_INFO* info) {
  VxCellsCollection* c = GetCollection(map);
  VX_CELL_RECORD* r = nullptr;
  if (!c || !c->GetCollectCellRecord(cell, &r) || !info) return 0;
  *info = {r->offset, r->length, c->GetCellName(cell), r->frame, r->flags, r->areaHeight, r->priority};
  return 1;
}

// Returns the cell held for the caller, who gives it back with ReleaseDataCell; until then
// cellsHeld keeps an unforced UnLoadMap from closing the map. The map must already be open, as
// nothing here opens it; otherwise the result is null.
VxDataCell* VxMapCatalog::GetDataCell(cFrame64* frame, uint32_t map, uint32_t cell) {
  VxCellsCollection* c = GetCollection(map);
  VxDataCell* d = c ? m_cellCache->GetCell(frame, c->GetDataReader(), map, cell) : nullptr;
  VxHoldDataCell(d);
  return d;
}

void VxMapCatalog::ReleaseDataCell(VxDataCell* cell) { VxReleaseHeldCell(cell); }

// ---- VxMapCtlgInfo ----

uint32_t VxMapCtlgInfo::UniqueId() const { return m_record ? m_record->uniqueId : 0; }
int VxMapCtlgInfo::Version() const { return m_record ? m_record->version : 0; }
int VxMapCtlgInfo::SubVersion() const { return m_record ? m_record->subVersion : 0; }
uint32_t VxMapCtlgInfo::RouterEdgesNumber() const { return m_record ? m_record->routerEdges : 0; }
uint32_t VxMapCtlgInfo::RouterObjectsNumber() const { return m_record ? m_record->routerObjects : 0; }
uint32_t VxMapCtlgInfo::RouterManeuversNumber() const { return m_record ? m_record->routerManoeuvres : 0; }
double VxMapCtlgInfo::MainScale() const { return m_record ? double(m_record->mainScale) : 0; }
uint32_t VxMapCtlgInfo::GetFlags() const { return m_record ? m_record->flags : 0; }

int VxMapCtlgInfo::GeoFrame(GEO_POINT* min, GEO_POINT* max) const {
  if (!m_record) return 0;
  const cFrame& f = m_record->frame;
  // Latitude comes first and is taken from y, longitude from x: an x1 of -0x40000000 becomes -90
  // degrees of longitude.
  if (min) *min = {f.y1 * kDegreesPerUnit, f.x1 * kDegreesPerUnit};
  if (max) *max = {f.y2 * kDegreesPerUnit, f.x2 * kDegreesPerUnit};
  return 1;
}

// The scale is the return value, so 0 can mean either no record or a stored scale of 0.
uint32_t VxMapCtlgInfo::GetOverViewPosition(GEO_POINT* out) const {
  if (!m_record) return 0;
  if (out) *out = {m_record->overviewLat * kDegreesPerUnit, m_record->overviewLon * kDegreesPerUnit};
  return m_record->overviewScale;
}

const vxchar* VxMapCtlgInfo::MapName() const { return m_record ? m_catalog->GetPoolString(m_record->name) : nullptr; }
const vxchar* VxMapCtlgInfo::MapIssueDate() const {
  return m_record ? m_catalog->GetPoolString(m_record->issueDate) : nullptr;
}
const vxchar* VxMapCtlgInfo::MapCopyRight() const {
  return m_record ? m_catalog->GetPoolString(m_record->copyright) : nullptr;
}
const vxchar* VxMapCtlgInfo::MapCountryName() const {
  // Offset 0 is the shared empty text written by addString; it is reported as null, not as an
  // empty name.
  return m_record && m_record->country ? m_catalog->GetPoolString(m_record->country) : nullptr;
}
const vxchar* VxMapCtlgInfo::MapPath() const { return m_record ? m_catalog->GetPathString(m_record->path) : nullptr; }

// Meant for two calls: with a null out it returns the number of points, then with a buffer it
// fills it and returns the number decoded. A return of 0 covers no record, no outline, a buffer
// too small and data that does not match the record.
uint32_t VxMapCtlgInfo::Coverage(uint32_t maxPoints, NORM_GEO_POINT* out) const {
  if (!m_record || !m_record->coverageSize) return 0;
  const uint32_t n = m_record->coveragePoints;
  if (!out) return n;
  // Eight units of maxPoints are required per point, so an outline of 100 points needs at least
  // 800. The product is taken in 64 bits so that a large count cannot wrap.
  if (uint64_t(maxPoints) < uint64_t(n) * 8) return 0;
  const cMemStruct& pool = m_catalog->GetCoveragePool();
  if (uint64_t(m_record->coverageOffset) + m_record->coverageSize > pool.getCount()) return 0;
  cCoordTool tool;
  const unsigned char* data = pool.getByIndex(m_record->coverageOffset, nullptr);
  // A first pass without output only counts the points. Writing starts only if that count equals
  // the record's, the number the buffer was checked against.
  if (tool.decompressCoords(data, m_record->coverageSize, nullptr) != n) return 0;
  return tool.decompressCoords(data, m_record->coverageSize, out);
}

int VxMapCtlgInfo::LoadCellMetricInfo(const char* name, VX_CELL_METRIC_INFO* info) const {
  if (!m_record || !name) return 0;
  const VX_MAP_RECORD* first = m_catalog->GetRecord(0);
  // The map index is the record's distance from record 0, so m_record must point into the
  // catalog's own array. A closed map is opened here and left open. When UpLoadMap fails the
  // record is not read again, since the atlas may have been rebuilt.
  if (!m_record->collection && !m_catalog->UpLoadMap(uint32_t(m_record - first))) return 0;
  return m_record->collection ? m_record->collection->LoadDataCellMetricInfo(name, info) : 0;
}
