// The road-graph cache: records by map with use stamps, the memory account
// the graphs keep, and the registered graph factory.
#include "mapdata/road_graph/road_graph_cache.h"

#include "mapdata/enumerators/catalog_link.h"

namespace {

const uint32_t kHasSubRouter = 0x800;
const uint64_t kStampLimit = uint64_t(1) << 32;
const VxRoadGraphServices* g_services = nullptr;

}  // namespace

void VxSetRoadGraphServices(const VxRoadGraphServices* services) { g_services = services; }

// The one gate to the registered factory: before registration, or for a kind above 1, the answer
// is null and callers must cope with it.
VxRoadGraphBase* CreateRouterGraph(VxRoadGraphCache& cache, uint32_t map, uint32_t kind, jRouteParamUser* params) {
  if (!g_services || !g_services->CreateRouterGraph || kind > 1) return nullptr;
  return g_services->CreateRouterGraph(cache, map, kind, params);
}

uint32_t VxRoadGraphCache::LimitFor(uint32_t m) {
  // Both values stand for an unknown size and must be tested first, or 0 would fall into the
  // smallest class. A known 120000000 gives a limit of 40000000.
  if (m == 0 || m == 0xFFFFFFFF) return 100000000;
  if (m < 90000000) return 10000000;
  if (m < 150000000) return 40000000;
  return 100000000;
}

VxRoadGraphCache::VxRoadGraphCache(VxMapCatalog* catalog, uint32_t availableMemory)
    : m_catalog(catalog), m_limit(LimitFor(availableMemory)), m_records(sizeof(VX_ROAD_GRAPH_REC), 16) {}

VxRoadGraphCache::~VxRoadGraphCache() { Reset(0xFFFFFFFF); }

VX_ROAD_GRAPH_REC* VxRoadGraphCache::rec(uint32_t i) const {
  return i < m_records.getCount() ? reinterpret_cast<VX_ROAD_GRAPH_REC*>(m_records.getByIndex(i, nullptr)) : nullptr;
}

// The record used last already has the highest stamp, so raising it by one keeps the order without
// a scan. Otherwise the scan finds the highest stamp and the record gets one more: with stamps 3,
// 9 and 5, asking for the first map makes it 10. Freed records are reused before the array grows.
int VxRoadGraphCache::GetRec(uint32_t map) {
  if (VX_ROAD_GRAPH_REC* r = rec(m_last); r && r->map == map) {
    ++r->stamp;
    return int(m_last);
  }
  uint64_t largest = 0;
  int found = -1, lastFree = -1;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_ROAD_GRAPH_REC* r = rec(i);
    if (r->map == 0xFFFFFFFF) {
      lastFree = int(i);
      continue;
    }
    if (r->stamp > largest) largest = r->stamp;
    if (r->map == map && found < 0) found = int(i);
  }
  const uint64_t stamp = largest + 1;
  if (found < 0) {
    if (lastFree < 0) {
      unsigned at = 0;
      const VX_ROAD_GRAPH_REC zero{nullptr, nullptr, 0xFFFFFFFF, 0, 0};
      if (!m_records.addOne(&at, &zero)) return -1;
      lastFree = int(at);
    }
    found = lastFree;
    rec(uint32_t(found))->map = map;
  }
  rec(uint32_t(found))->stamp = stamp;
  m_last = uint32_t(found);
  return found;
}

// Picks the lowest stamp, the later record on a tie. The map named by exceptMap is passed over
// because its graph may be the one still being built.
int VxRoadGraphCache::FindToRelease(uint32_t exceptMap) const {
  int best = -1;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_ROAD_GRAPH_REC* r = rec(i);
    if (r->map == 0xFFFFFFFF || r->map == exceptMap || r->stamp >= kStampLimit) continue;
    if (best < 0 || r->stamp <= rec(uint32_t(best))->stamp) best = int(i);
  }
  return best;
}

void VxRoadGraphCache::ResetRec(uint32_t i) {
  VX_ROAD_GRAPH_REC* r = rec(i);
  if (!r) return;
  // Each deletion reports its freed memory back through MemoryDecrease.
  VxRoadGraphBase* main = r->main;
  VxRoadGraphBase* yard = r->yard;
  // The record is emptied before the graphs are deleted, so a call coming back from a destructor
  // finds it free and cannot delete them again. It stays in the array, which keeps other indexes
  // valid.
  r->main = r->yard = nullptr;
  r->map = 0xFFFFFFFF;
  r->stamp = 0;
  delete main;
  delete yard;
}

// Even a lookup without create makes or stamps the map's record, so it counts as use.
VxRoadGraphBase* VxRoadGraphCache::GetRoadGraph(uint32_t kind, uint32_t map, int create) {
  const int at = GetRec(map);
  if (at < 0) return nullptr;
  VX_ROAD_GRAPH_REC* r = rec(uint32_t(at));
  VxRoadGraphBase* have = kind == 0 ? r->main : r->yard;
  if (have || !create) return have;
  if (kind != 0) {
    const VxCatalogLink* link = VxGetCatalogLink();
    const uint32_t flags = link && m_catalog ? link->GetMapFlags(m_catalog, map) : 0;
    if (kind != 1 || !(flags & kHasSubRouter)) return nullptr;
  }
  VxRoadGraphBase* made = CreateRouterGraph(*this, map, kind, m_traits ? m_traits->GetRouteParameters() : nullptr);
  if (!made) return nullptr;
  // The build may have dropped other records, never this map's.
  r = rec(uint32_t(at));
  (kind == 0 ? r->main : r->yard) = made;
  // The listeners are told only after the graph is stored, so one that asks this cache for the map
  // gets that graph.
  if (m_traits && g_services && g_services->KickNotifiers)
    if (CJamManager* jams = m_traits->GetJamManager()) g_services->KickNotifiers(jams, map);
  return made;
}

// Graphs already built are told here; later ones take their parameters from m_traits in
// GetRoadGraph.
void VxRoadGraphCache::SetRouteGraphCacheTraits(VxRouteGraphCacheTraits* traits) {
  m_traits = traits;
  jRouteParamUser* params = traits ? traits->GetRouteParameters() : nullptr;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    VX_ROAD_GRAPH_REC* r = rec(i);
    if (r->main) r->main->SetRouteParameters(params);
    if (r->yard) r->yard->SetRouteParameters(params);
  }
}

// The total falls through the MemoryDecrease calls of the deleted graphs. With a limit of 10000000
// and 9000000 used, adding 4000000 drops the oldest other map; if that frees 5000000, the loop
// stops at 8000000. Each turn frees a record, so the loop ends, and a single map may stay above
// the limit.
void VxRoadGraphCache::MemoryIncrease(uint32_t map, uint32_t bytes) {
  m_used += bytes;
  while (m_used > m_limit) {
    const int victim = FindToRelease(map);
    if (victim < 0) break;
    ResetRec(uint32_t(victim));
  }
}

void VxRoadGraphCache::MemoryDecrease(uint32_t bytes) { m_used = bytes > m_used ? 0 : m_used - bytes; }

void VxRoadGraphCache::Reset(uint32_t map) {
  if (map == 0xFFFFFFFF || map == 0xFFFFFFFE) {
    // The graphs go first, since their destructors still report to m_used; only then are the
    // records and the total cleared. Setting m_last out of range turns off the shortcut in GetRec.
    for (uint32_t i = 0; i < m_records.getCount(); ++i) ResetRec(i);
    m_records.reset();
    m_used = 0;
    m_last = 0xFFFFFFFF;
    return;
  }
  for (uint32_t i = 0; i < m_records.getCount(); ++i)
    if (rec(i)->map == map) {
      ResetRec(i);
      return;
    }
}
