/*
 * Finds or makes the edge cache for a point, map and level, and resolves the chart behind it on
 * each request. A calculation clears the used flags, its users set the flag on the entries they
 * need, since at() does not, and erase_not_used then drops the rest.
 */
#include "guidance/route_maker/geo_point_cache.h"

#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"

jCtxChartBase* jRouChartEdgeCacheRouGraph::get_ctx_chart() {
  jRouMapInfo* info = m_catalog.GetMapInfo(m_map);
  jRouterGraph* graph = info ? info->RouterGraph(m_level, 0) : nullptr;
  return graph ? graph->GetRouterChart() : nullptr;
}

bool jRouMakerGpntCache::c_order::operator()(const c_pnt& a, const c_pnt& b) const {
  if (a.mapIndex != b.mapIndex) return a.mapIndex < b.mapIndex;
  if (a.level != b.level) return a.level < b.level;
  // Coordinates are compared exactly, with no tolerance, so a point moved by the smallest step
  // gets an entry of its own. Equal latitudes fall through to the longitude.
  if (a.position.lat < b.position.lat) return true;
  if (b.position.lat < a.position.lat) return false;
  return a.position.lon < b.position.lon;
}

jRouMakerGpntCache::c_info& jRouMakerGpntCache::at(const cGeoPoint& point, unsigned map, unsigned level,
                                                   jRouMapCatalog& catalog) {
  const c_pnt key{point, map, level};
  auto it = m_entries.find(key);
  if (it != m_entries.end()) return it->second;
  c_info& info = m_entries[key];
  info.cache = vx_shared_ptr<jRouChartEdgeCacheRouGraph>(new jRouChartEdgeCacheRouGraph(catalog, map, level));
  return info;
}

void jRouMakerGpntCache::clear_used_flags() {
  for (auto& e : m_entries) e.second.used = false;
}

void jRouMakerGpntCache::erase_not_used() {
  for (auto it = m_entries.begin(); it != m_entries.end();) it = it->second.used ? std::next(it) : m_entries.erase(it);
}

void jRouMakerGpntCache::erase_for_map_index(unsigned map) {
  for (auto it = m_entries.begin(); it != m_entries.end();)
    it = it->first.mapIndex == map ? m_entries.erase(it) : std::next(it);
}
