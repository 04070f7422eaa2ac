/*
 * Turns jam-manager notifications into calls on a map's main graph, looked up afresh at each call,
 * so no graph pointer is kept here. Registration spans the object's life: the constructor
 * registers with the catalog and then the jam manager, and the destructor undoes both in reverse.
 * A map whose lookup gives null is skipped.
 */
#include "routing/graph/route_graph_owner.h"

#include "foundation/storage/bin_stream.h"
#include "foundation/time/local_clock.h"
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

namespace {
// The downcast is unchecked: it relies on the registered factory making nothing but jRouterGraph
// objects.
jRouterGraph* BuiltGraph(VxMapCatalog& catalog, unsigned map) {
  return static_cast<jRouterGraph*>(catalog.GetRoadGraph(map, 0, 0));
}
}  // namespace

void jRouteGraphOwner::JmnRefreshJams(unsigned map, uint32_t size, const void* data, uint32_t kind, unsigned char,
                                      double dateTime, bool) {
  if (jRouterGraph* g = BuiltGraph(m_catalog, map))
    g->SetAliveJams(size, data, kind, GetCurrentDoubleTime(), dateTime, false);
}

// No live jams still ages the bypasses and moves the statistic slot.
void jRouteGraphOwner::JmnClearJams(unsigned map) {
  const double now = GetCurrentDoubleTime();
  if (jRouterGraph* g = BuiltGraph(m_catalog, map)) g->SetAliveJams(0, nullptr, 0xFFFFFFFFu, now, now, false);
}

void jRouteGraphOwner::JmnRefreshUpdate(unsigned map, uint32_t size, const void* data) {
  if (jRouterGraph* g = BuiltGraph(m_catalog, map)) {
    VxIo::CBinStreamReadMemBuf s(data, size);
    g->LoadProdUpdates(s);
  }
}

void jRouteGraphOwner::RoadPreferencesChanged() {
  for (uint32_t map = 0; map < m_catalog.GetMapsNumber(); ++map)
    if (VxRoadGraphBase* g = m_catalog.GetRoadGraph(map, 0, 0)) static_cast<jRouterGraph*>(g)->LoadUpdates(nullptr);
  // Kicked after the loop, so the jams handed again land on graphs whose closures are already
  // renewed.
  if (m_jams) m_jams->KickNotifiers(nullptr);
}
