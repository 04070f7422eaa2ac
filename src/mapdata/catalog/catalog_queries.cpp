// What the rest of the engine asks of the catalog's records: the maps walked
// by kind (general, country, outside countries, inside one country), jams
// permission and the record values that need no open map.
#include "mapdata/catalog/map_catalog.h"

namespace {
const uint32_t kNone = 0xFFFFFFFF;

// The unused int gives this test the signature walkKind takes. The other three tests call it
// first, so a general map never counts as a country map or as one inside a country, whatever its
// parent holds.
bool General(const VX_MAP_RECORD* r, int) { return (r->flags & VX_MAP_GENERAL) != 0; }
bool Country(const VX_MAP_RECORD* r, int) { return !General(r, 0) && r->parent == VX_MAP_REGION_TOP; }
bool NotCountry(const VX_MAP_RECORD* r, int) { return !General(r, 0) && r->parent == VX_MAP_NO_PARENT; }
bool InCountry(const VX_MAP_RECORD* r, int country) { return !General(r, 0) && r->parent == country; }
}  // namespace

// Steps through the records by index: a negative prev starts at record 0, and prev = 4 goes on
// from 5. The end is -1, which passed back in would start over, so a caller's loop has to stop on
// it. Indices are positions, so a walk must not span a rebuild of the records.
int VxMapCatalog::walkKind(int prev, bool (*match)(const VX_MAP_RECORD*, int), int arg) {
  for (uint32_t i = prev < 0 ? 0 : uint32_t(prev) + 1; i < m_records.getCount(); ++i)
    if (match(GetRecord(i), arg)) return int(i);
  return -1;
}

int VxMapCatalog::GetFirstGeneralMap() { return walkKind(-1, General, 0); }
int VxMapCatalog::GetNextGeneralMap(int prev) { return walkKind(prev, General, 0); }
int VxMapCatalog::GetFirstCountryMap() { return walkKind(-1, Country, 0); }
int VxMapCatalog::GetNextCountryMap(int prev) { return walkKind(prev, Country, 0); }
int VxMapCatalog::GetFirstNotCountryMap() { return walkKind(-1, NotCountry, 0); }
int VxMapCatalog::GetNextNotCountryMap(int prev) { return walkKind(prev, NotCountry, 0); }
int VxMapCatalog::GetFirstMapInCountry(int country) { return walkKind(-1, InCountry, country); }
int VxMapCatalog::GetNextMapInCountry(int country, int prev) { return walkKind(prev, InCountry, country); }

// The overload taking an index hands on GetRecord's null when the index is out of range, which
// answers 0 here.
int VxMapCatalog::IsGeneralMap(const VX_MAP_RECORD* r) { return r && General(r, 0) ? 1 : 0; }
int VxMapCatalog::IsGeneralMap(uint32_t map) { return IsGeneralMap(GetRecord(map)); }
int VxMapCatalog::IsCountryMap(const VX_MAP_RECORD* r) { return r && Country(r, 0) ? 1 : 0; }
int VxMapCatalog::IsCountryMap(uint32_t map) { return IsCountryMap(GetRecord(map)); }

// Goes by the kind of map alone: general and country maps answer 1, and VX_MAP_JAMS_ALLOWED is not
// looked at.
int VxMapCatalog::IsMapWithoutJams(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r && (General(r, 0) || r->parent == VX_MAP_REGION_TOP) ? 1 : 0;
}

void VxMapCatalog::SetJamsAllowed(uint32_t map, int allowed) {
  if (VX_MAP_RECORD* r = GetRecord(map))
    r->flags = allowed ? r->flags | VX_MAP_JAMS_ALLOWED : r->flags & ~VX_MAP_JAMS_ALLOWED;
}

int VxMapCatalog::IsJamsAllowed(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r && (r->flags & VX_MAP_JAMS_ALLOWED) ? 1 : 0;
}

// An unknown map gives 0xFFFFFFFF here, while VxMapCtlgInfo::UniqueId gives 0 when it has no
// record.
uint32_t VxMapCatalog::GetUniqueId(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r ? r->uniqueId : kNone;
}

uint32_t VxMapCatalog::GetMapScale(uint32_t map) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r ? r->mainScale : kNone;
}

// Records are kept sorted by their maximum scale, so the last one holds it.
uint32_t VxMapCatalog::GetMaxScale() {
  const uint32_t n = m_records.getCount();
  return n ? GetRecord(n - 1)->maxScale : kNone;
}

int VxMapCatalog::GetCoverageData(uint32_t map, uint32_t* points, uint32_t* size, unsigned char** data) {
  const VX_MAP_RECORD* r = GetRecord(map);
  // The end is summed in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
  // and pass the check. On 0 the outputs are left untouched.
  if (!r || !r->coverageSize || uint64_t(r->coverageOffset) + r->coverageSize > m_coverage.getCount()) return 0;
  if (points) *points = r->coveragePoints;
  if (size) *size = r->coverageSize;
  if (data) *data = m_coverage.getByIndex(r->coverageOffset, nullptr);
  return 1;
}

int VxMapCatalog::GetAtlasNormFrame(cFrame* out) {
  const cFrame& f = m_atlasFrame;
  // An atlas that no frame has widened still has the inverted frame of VxEmptyGeoFrame, x1 above
  // x2, and is refused here.
  if (!m_records.getCount() || f.x1 >= f.x2 || f.y1 >= f.y2) return 0;
  if (out) *out = f;
  return 1;
}

const vxchar* VxMapCatalog::GetMapName(uint32_t map) const {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r ? GetPoolString(r->name) : nullptr;
}
const vxchar* VxMapCatalog::GetMapIssueDate(uint32_t map) const {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r ? GetPoolString(r->issueDate) : nullptr;
}
const vxchar* VxMapCatalog::GetMapCopyRight(uint32_t map) const {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r ? GetPoolString(r->copyright) : nullptr;
}

int VxMapCatalog::GetOverviewPosition(uint32_t map, GEO_POINT* p, uint32_t* scale) {
  const VX_MAP_RECORD* r = GetRecord(map);
  if (!r) return 0;
  // A full turn is 2^32 units, so 0x40000000 comes out as 90 degrees.
  const double unit = 360.0 / 4294967296.0;
  if (p) *p = {r->overviewLat * unit, r->overviewLon * unit};
  if (scale) *scale = r->overviewScale;
  return 1;
}
