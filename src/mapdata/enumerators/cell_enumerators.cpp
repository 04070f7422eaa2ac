// The cell content enumerators: the queries they share, the enumerator over
// the map's loaded cells and the one that owns its cell.
#include "mapdata/enumerators/cell_enumerators.h"

#include <cstring>

#include "foundation/memory/memory_boundary.h"
#include "mapdata/enumerators/catalog_link.h"
#include "mapdata/resources/loaded_cells.h"

namespace {

const uint32_t kEndOfObjects = 0xFFFFFFFE;

// Null both without a catalog and while no link is registered, so callers need a single test.
VxCellsCollection* collectionOf(VxMapCatalog* catalog, uint32_t map) {
  const VxCatalogLink* link = VxGetCatalogLink();
  return catalog && link ? link->GetCellCollection(catalog, map) : nullptr;
}

// The text of a property: the name of the cell it holds.
const char* cellName(VxCellsCollection* collection, VX_MAP_PROPERTY property) {
  // The type starts at 0, so a query that leaves the variant untouched gives null; the text member
  // is read for type 5 alone.
  VX_VARIANT v{0, {0}};
  return collection && collection->GetProperty(property, &v) && v.type == 5 ? v.v.a : nullptr;
}

// The fields compared here decide whether takeHeader(false) copies the header and sets the
// projection again.
bool sameHeader(const VX_CELL_METRIC_INFO& a, const VX_CELL_METRIC_INFO& b) {
  return a.originLon == b.originLon && a.originLat == b.originLat && a.scale == b.scale &&
         a.unitsPerMetre == b.unitsPerMetre && a.stdLat == b.stdLat && a.frame.x1 == b.frame.x1 &&
         a.frame.y1 == b.frame.y1 && a.frame.x2 == b.frame.x2 && a.frame.y2 == b.frame.y2 &&
         a.objects == b.objects && a.edges == b.edges && a.unitsPerMm == b.unitsPerMm && a.shift == b.shift &&
         a.flags == b.flags;
}

}  // namespace

VxCellEnumCore::VxCellEnumCore() : VxProjection(false), m_attrs(sizeof(VX_ATTRIBUTE), 128) {}

// Nobody tells the enumerator that its cell was orphaned; the mark is looked at on access. The
// first query afterwards gives up the hold and forgets the pointer. That is why the public
// operations call cell() before they touch m_cell.
VxDataCell* VxCellEnumCore::cell() {
  if (m_cell && m_cell->m_orphaned) {
    VxReleaseHeldCell(m_cell);
    m_cell = nullptr;
  }
  return m_cell;
}

uint32_t VxCellEnumCore::GetObjectsNumber() { return cell() ? m_metric.objects : 0; }
uint32_t VxCellEnumCore::GetEdgesNumber() { return cell() ? m_metric.edges : 0; }

void VxCellEnumCore::fill(uint32_t i, CCellObject* out) {
  // Every handle points at the enumerator's one attribute buffer, so the attributes read through
  // one handle do not outlast a read through another.
  if (out) *out = CCellObject{i, m_cell, &m_attrs, 0xFFFFFFFF};
}

int VxCellEnumCore::GetObjectByIndex(uint32_t i, CCellObject* out) {
  if (!cell() || i >= m_metric.objects || !m_cell->IsObjectValid(i)) return 0;
  fill(i, out);
  return 1;
}

int VxCellEnumCore::GetNextAllObjects(uint32_t* i, CCellObject* out) {
  if (!cell() || !i) return 0;
  // With 3 objects and *i at 0, objects 1 and 2 are tried; if neither is valid, *i ends at 3 and
  // the result is 0. A start of 0xFFFFFFFF wraps to 0 and so includes object 0.
  for (++*i; *i < m_metric.objects; ++*i)
    if (m_cell->IsObjectValid(*i)) {
      fill(*i, out);
      return 1;
    }
  return 0;
}

int VxCellEnumCore::SetEnumUnitsFrame(const cFrame* frame, uint32_t scale) {
  if (!cell()) return 0;
  // Scale and frame are stored in the cell, not in the enumerator: two enumerators bound to one
  // cell of the loaded set change each other's running enumeration.
  m_cell->SetEnumScale(scale);
  m_cell->SetEnumFrame(frame);
  return 1;
}

int VxCellEnumCore::unitsFrameFromScreen(cFrame* screen, uint32_t scale) {
  cFrame units;
  if (!cell() || !screen || !ScreenToUnits(screen, &units)) return 0;
  return SetEnumUnitsFrame(&units, scale);
}

int VxCellEnumCore::GetNextObject(CCellObject* out) {
  if (!cell()) return 0;
  const uint32_t i = m_cell->GetNextObject();
  // Two values end the enumeration, and neither may reach fill() as an object index.
  if (i == kEndOfObjects || i == 0xFFFFFFFF) return 0;
  fill(i, out);
  return 1;
}

int VxCellEnumCore::GetEdgeByIndex(uint32_t edge, cFrame* frame, uint32_t* count, tagPOINT** points,
                                   short** heights) {
  if (!cell()) return 0;
  // The heights are written before the edge is looked up, even when that lookup fails, so the
  // caller must test the result first. They are passed on without a copy.
  if (heights) *heights = const_cast<short*>(m_cell->GetZCoords(edge));
  return m_cell->GetEdgeByIndex(edge, frame, count, points, nullptr);
}

int VxCellEnumCore::GetObjEdgeSize(uint32_t edge, uint32_t* size) {
  return cell() ? m_cell->GetObjEdgeSize(edge, size) : 0;
}

int VxCellEnumCore::GetCellProjInfo(double* unitsPerMillimetre, double* scale, tagPOINT* lowerLeft,
                                    tagPOINT* upperRight) {
  if (!cell()) return 0;
  if (unitsPerMillimetre) *unitsPerMillimetre = m_metric.unitsPerMm;
  if (scale) *scale = double(m_metric.scale);
  if (lowerLeft) *lowerLeft = tagPOINT{int32_t(m_metric.frame.x1), int32_t(m_metric.frame.y1)};
  if (upperRight) *upperRight = tagPOINT{int32_t(m_metric.frame.x2), int32_t(m_metric.frame.y2)};
  return 1;
}

int VxCellEnumCore::GetCellMetricInfo(VX_CELL_METRIC_INFO* out) {
  if (!cell() || !out) return 0;
  *out = m_metric;
  return 1;
}

// Works from the copied header, so m_metric must already be that of the current cell.
void VxCellEnumCore::applyCellProjection() {
  SetMapProjection(m_metric.originLon, m_metric.originLat, m_metric.stdLat, double(m_metric.scale),
                   double(m_metric.unitsPerMetre));
  ApplyParams();
}

void VxCellEnumCore::takeHeader(bool always) {
  VX_CELL_METRIC_INFO* info = nullptr;
  m_cell->GetCellMetricInfo(&info);
  // An equal header leaves the projection as it is. A caller that has overwritten the projection
  // must therefore call applyCellProjection itself, as Activate does.
  if (!info || (!always && sameHeader(*info, m_metric))) return;
  m_metric = *info;
  applyCellProjection();
}

// VxCellContentEnum

VxCellContentEnum::VxCellContentEnum() = default;
VxCellContentEnum::~VxCellContentEnum() { bind(nullptr); }

void VxCellContentEnum::bind(VxDataCell* c) {
  // Binding the same cell again must not release it first: the release could drop the last hold
  // before the new one is taken.
  if (c == m_cell) return;
  VxReleaseHeldCell(m_cell);
  m_cell = c;
  VxHoldDataCell(m_cell);
}

void VxCellContentEnum::CleanMembers() {
  bind(nullptr);
  m_catalog = nullptr;
  m_map = 0xFFFFFFFF;
  m_uniqueId = 0xFFFFFFFF;
  m_property = 0xFFFFFFFF;
  m_proj = nullptr;
  m_metric = VX_CELL_METRIC_INFO();
}

void VxCellContentEnum::ResetEnum() {
  m_attrs.erase();
  CleanMembers();
}

// The old hold is given up before anything can fail, so after a 0 the enumerator has no cell.
// Catalog, map and property are not recorded here; InitByResourceName does that.
int VxCellContentEnum::InitByCellName(VxCellsCollection* collection, const char* name) {
  bind(nullptr);
  VxCellsCollection::VxLoadedCells* cells = collection ? collection->GetLoadedCells() : nullptr;
  VxDataCell* loaded = nullptr;
  if (!cells || cells->LoadDataCell(name, collection->GetEncrKey(), &loaded) < 0 || !loaded) return 0;
  bind(loaded);
  takeHeader(false);
  return 1;
}

int VxCellContentEnum::InitByResourceName(VxMapCatalog* catalog, uint32_t map, VX_MAP_PROPERTY property) {
  VxCellsCollection* collection = collectionOf(catalog, map);
  const char* name = cellName(collection, property);
  if (!name || !InitByCellName(collection, name)) return 0;
  // Recorded only after the cell is bound. A failure above keeps the earlier catalog, map and
  // property, though the earlier cell may be gone.
  m_catalog = catalog;
  m_map = map;
  const VxCatalogLink* link = VxGetCatalogLink();
  // The id is remembered beside the index because an atlas made anew can give the map another
  // index.
  m_uniqueId = link && link->GetUniqueId ? link->GetUniqueId(catalog, map) : 0xFFFFFFFF;
  m_property = property;
  return 1;
}

// The stored index stands while its id still matches, or when there is no id to compare. Otherwise
// the catalog is searched: a map bound at index 2 with id 70 that now sits at index 0 gives 0. A
// map that has left the catalog gives 0xFFFFFFFF.
uint32_t VxCellContentEnum::currentMap(const VxCatalogLink* link) const {
  if (!link->GetUniqueId || m_uniqueId == 0xFFFFFFFF || link->GetUniqueId(m_catalog, m_map) == m_uniqueId)
    return m_map;
  const uint32_t n = link->GetMapsNumber(m_catalog);
  for (uint32_t i = 0; i < n; ++i)
    if (link->GetUniqueId(m_catalog, i) == m_uniqueId) return i;
  return 0xFFFFFFFF;
}

// Binds the cell again from the remembered catalog, map and property, opening the map when needed.
// The hold on the old cell is dropped first, so a failure leaves the enumerator without a cell.
int VxCellContentEnum::Activate(VxProjection* proj) {
  const VxCatalogLink* link = VxGetCatalogLink();
  VxMapCatalog* catalog = m_catalog;
  const VX_MAP_PROPERTY property = m_property;
  bind(nullptr);
  if (!catalog || !link) return 0;
  if (m_map < link->GetMapsNumber(catalog) && !link->IsUpLoaded(catalog, m_map)) link->UpLoadMap(catalog, m_map);
  // Opening may have found the map file changed and made the atlas anew.
  const uint32_t map = m_map = currentMap(link);
  // Also catches the 0xFFFFFFFF of a map no longer found, which is above any map count.
  if (map >= link->GetMapsNumber(catalog)) return 0;
  // The index may have moved since the first attempt, so the map found under the new index is
  // opened in its turn.
  if (!link->IsUpLoaded(catalog, map)) link->UpLoadMap(catalog, map);
  if (!link->IsFixed(catalog, map) && !link->IsUpLoaded(catalog, map)) return 0;
  VxCellsCollection* collection = link->GetCellCollection(catalog, map);
  const char* name = cellName(collection, property);
  if (!name || !InitByCellName(collection, name)) return 0;
  m_proj = proj;
  if (proj) {
    // The assignment replaces the whole projection, including the map part that InitByCellName may
    // have set, so the cell's own part is put back at once. Later changes to *proj are not seen
    // until the next Activate.
    VxProjection::operator=(*proj);
    applyCellProjection();
  }
  return 1;
}

int VxCellContentEnum::SetEnumScreenFrame(cFrame* screen, uint32_t scale) {
  // m_proj only shows that a projection was given; the conversion uses the copy held in this
  // object.
  return m_proj ? unitsFrameFromScreen(screen, scale) : 0;
}

// VxEnumDataCell

VxEnumDataCell::VxEnumDataCell() = default;
VxEnumDataCell::~VxEnumDataCell() { dropCell(); }

void VxEnumDataCell::dropCell() {
  delete m_cell;
  m_cell = nullptr;
}

// Null when memory runs out or the load fails; other exceptions pass through. The caller ends the
// object with Destroy.
VxEnumDataCell* VxEnumDataCell::Create(VxMapCatalog* catalog, uint32_t map, VX_MAP_PROPERTY property) {
  VxEnumDataCell* e = nullptr;
  try {
    e = new VxEnumDataCell();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
  if (e->Load(catalog, map, property)) return e;
  delete e;
  return nullptr;
}

int VxEnumDataCell::Load(VxMapCatalog* catalog, uint32_t map, VX_MAP_PROPERTY property) {
  return Load(collectionOf(catalog, map), property);
}

int VxEnumDataCell::Load(VxCellsCollection* collection, VX_MAP_PROPERTY property) {
  // Without a collection the present cell stays; past this line it is dropped, whether or not the
  // new one loads.
  if (!collection) return 0;
  dropCell();
  m_cell = VxNewDataCell(collection);
  const char* name = nullptr;
  uint32_t offset = 0, length = 0, flags = 0;
  if (!m_cell || !collection->GetInBlobByNameProperty(property, &name, &offset, &length, &flags) ||
      !m_cell->Load(int(flags & 1), name, offset, length, collection->GetDataReader(), collection->GetEncrKey())) {
    dropCell();
    return 0;
  }
  // Forced, because dropCell leaves the old header copy behind: an equal header would otherwise
  // skip the projection, which SetScreenProj may have replaced while no cell was held.
  takeHeader(true);
  m_property = property;
  return 1;
}

void VxEnumDataCell::SetScreenProj(VxProjection* proj) {
  if (!proj) return;
  VxProjection::operator=(*proj);
  // The assignment wiped the cell's map projection; without a cell, the next Load sets it.
  if (m_cell) applyCellProjection();
}
