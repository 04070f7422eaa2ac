// What the catalog answers only for an open map, straight from its map file:
// frames, children, layers, properties and their texts, cell bytes, and the
// routing cells loaded across the open maps.
#include <cmath>

#include "foundation/text/text_convert.h"
#include "mapdata/cache/cell_cache.h"
#include "mapdata/cache/poi_cache.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/resources/loaded_cells.h"
#include "mapdata/road_graph/road_graph_cache.h"

namespace {
// The scale of the stored coordinates: a full circle is 2^32 units, so 90 degrees are 1073741824.
const double kUnitsPerDegree = 4294967296.0 / 360.0;

// Rounds in 64 bits and then keeps the low 32, so -90 degrees become -1073741824 and 180 degrees
// wrap to -2147483648.
vxlong Units(double degrees) { return vxlong(uint32_t(int64_t(std::llround(degrees * kUnitsPerDegree)))); }
}  // namespace

// The gate for answers given only on switched-on maps: frames, children and the layer test. The
// other methods call GetCollection directly and leave that switch out.
VxCellsCollection* VxMapCatalog::GetCellCollection(uint32_t map) {
  return IsSwitchedOn(map) ? GetCollection(map) : nullptr;
}

// On 0 the four outputs are left as they were, which is why the overload below starts its own at
// zero.
int VxMapCatalog::GetMapGeoFrame(uint32_t map, double* right, double* top, double* left, double* bottom) {
  VxCellsCollection* c = GetCellCollection(map);
  if (!c) return 0;
  c->GetMapGeoFrame(right, top, left, bottom);
  return 1;
}

// The order changes here: the map file gives right, top, left, bottom, while cFrame takes left,
// bottom, right, top. Swapping two of them would compile without complaint.
int VxMapCatalog::GetMapGeoFrame(uint32_t map, cFrame* out) {
  double right = 0, top = 0, left = 0, bottom = 0;
  if (!out || !GetMapGeoFrame(map, &right, &top, &left, &bottom)) return 0;
  *out = cFrame(Units(left), Units(bottom), Units(right), Units(top));
  return 1;
}

// 0 means either no children or no usable map.
uint32_t VxMapCatalog::GetChildsNumber(uint32_t map) {
  VxCellsCollection* c = GetCellCollection(map);
  return c ? c->GetChildsNumber() : 0;
}

const char* VxMapCatalog::GetChildName(uint32_t map, uint32_t i) {
  VxCellsCollection* c = GetCellCollection(map);
  return c ? c->GetChildName(i) : nullptr;
}

int VxMapCatalog::IsPoiLayer(uint32_t map, uint32_t layer) {
  VxCellsCollection* c = GetCellCollection(map);
  return c ? c->IsPoiLayer(layer) : 0;
}

// Without a collection the output is cleared, so the caller does not read a value left from an
// earlier call.
int VxMapCatalog::GetIndProperty(uint32_t map, VX_MAP_PROPERTY p, uint32_t i, VX_VARIANT* out) {
  VxCellsCollection* c = GetCollection(map);
  if (c) return c->GetIndProperty(p, i, out);
  if (out) *out = VX_VARIANT{0, {0}};
  return 0;
}

// An 8-bit text property in the map's code page (1251 when it names none).
const vxchar* VxMapCatalog::GetPropUStr(uint32_t map, VX_MAP_PROPERTY p) {
  VX_VARIANT v{0, {0}};
  if (!GetProperty(map, p, &v) || v.type != 5 || !v.v.a) return nullptr;
  const uint32_t page = GetRecord(map)->codePage;
  vxchar wide[512];
  str2wide(page == 0 || page == 0xFFFFFFFF ? 1251 : page, v.v.a, -1, wide, 512);
  // The text is kept in one catalog member, so the returned pointer holds only until the next
  // call. A caller that needs two texts must copy the first.
  m_propText = wide;
  return m_propText.c_str();
}

int VxMapCatalog::GetToolOverviewPosition(uint32_t map, GEO_POINT* p, uint32_t* scale) {
  VxCellsCollection* c = GetCollection(map);
  if (!c) return 0;
  double lon = 0, lat = 0;
  uint32_t s = 0;
  // The collection reports longitude first, and GEO_POINT takes latitude first. Either output may
  // be null when it is not wanted.
  c->GetMainPoint(&lon, &lat, &s);
  if (p) *p = {lat, lon};
  if (scale) *scale = s;
  return 1;
}

int VxMapCatalog::IsInfRouter(uint32_t map, uint32_t cell) {
  VxCellsCollection* c = GetCollection(map);
  return c ? c->IsInfRouter(cell) : 0;
}

int VxMapCatalog::GetDataCellLength(uint32_t map, const char* name) {
  VxCellsCollection* c = GetCollection(map);
  return c ? c->GetDataCellLength(name) : 0;
}

int VxMapCatalog::ReadDataCellPortion(uint32_t map, const char* name, void* buf, uint32_t n) {
  VxCellsCollection* c = GetCollection(map);
  return c ? c->ReadDataCellPortion(name, buf, n) : 0;
}

// The last error becomes 0 on success and 2 on failure. A map without a collection counts as a
// failure too.
int VxMapCatalog::ExtractDataCell(uint32_t map, const char* name, const vxchar* path) {
  VxCellsCollection* c = GetCollection(map);
  const int ok = c ? c->ExtractDataCell(name, path) : 0;
  m_lastError = ok ? 0 : 2;
  return ok;
}

// Counts the maps whose loaded cells hold router memory and adds up that memory. Maps without a
// collection, without loaded cells or with zero bytes are passed over.
uint32_t VxMapCatalog::GetInfRoutersNumber(uint32_t* memory) {
  uint32_t count = 0, total = 0;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    VxCellsCollection* c = GetCollection(i);
    VxCellsCollection::VxLoadedCells* loaded = c ? c->GetLoadedCells() : nullptr;
    const uint32_t bytes = loaded ? loaded->GetInfrouterMemory() : 0;
    if (!bytes) continue;
    ++count;
    total += bytes;
  }
  if (memory) *memory = total;
  return count;
}

void VxMapCatalog::SetPoisCacheSize(uint32_t n) { m_poiCache->SetCacheSize(n); }
void VxMapCatalog::ResetPoiCache() { m_poiCache->Reset(); }
void VxMapCatalog::SetCellsCacheSize(uint32_t n) { m_cellCache->SetMemoryLimit(n); }
void VxMapCatalog::SetRouteGraphCacheTraits(VxRouteGraphCacheTraits* traits) {
  m_roadGraphs->SetRouteGraphCacheTraits(traits);
}
// Asks only for a valid record, not for an open map. The cache takes the kind before the map, the
// other way round from this method.
VxRoadGraphBase* VxMapCatalog::GetRoadGraph(uint32_t map, uint32_t kind, int create) {
  return GetRecord(map) ? m_roadGraphs->GetRoadGraph(kind, map, create) : nullptr;
}

// Cells released for routing leave every cached cell stale.
int VxMapCatalog::SwapRouteSearch(uint32_t map, int release) {
  VxCellsCollection* c = GetCollection(map);
  const int released = c ? c->SwapRouteSearch(release) : 0;
  // 0xFFFFFFFF stands for all maps rather than one. When nothing was released the cache is kept.
  if (released) ResetCache(0xFFFFFFFF);
  return released;
}
