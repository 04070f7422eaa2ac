#include "routing/graph/route_graph_owner.h"

#include "mapdata/catalog/map_catalog.h"
#include "routing/graph/router_graph.h"

jRouteGraphOwner::jRouteGraphOwner(VxMapCatalog& catalog, CJamManager* jams) : m_catalog(catalog), m_jams(jams) {
  m_catalog.SetRouteGraphCacheTraits(this);
  if (m_jams) m_jams->SetNotifier(CJamManager::kSourceRoute, this);
}

jRouteGraphOwner::~jRouteGraphOwner() {
  if (m_jams) m_jams->SetNotifier(CJamManager::kSourceRoute, nullptr);
  m_catalog.SetRouteGraphCacheTraits(nullptr);
}

void jRouteGraphOwner::JmnRefreshJams(uint32_t map, const void* data, unsigned size, unsigned kind, double now,
                                      double dataTime) {
  // Only a graph already built: a refresh never builds one.
  if (VxRoadGraphBase* g = m_catalog.GetRoadGraph(map, 0, 0))
    static_cast<jRouterGraph*>(g)->SetAliveJams(size, data, kind, now, dataTime, false);
}

void jRouteGraphOwner::RoadPreferencesChanged() {
  for (uint32_t map = 0; map < m_catalog.GetMapsNumber(); ++map)
    if (VxRoadGraphBase* g = m_catalog.GetRoadGraph(map, 0, 0)) static_cast<jRouterGraph*>(g)->LoadUpdates(nullptr);
  if (m_jams) m_jams->KickNotifiers(nullptr);
}
