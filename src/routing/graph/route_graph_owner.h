// jRouteGraphOwner: the least of the route parameter set's owner as the
// route graphs need it (the route manager grows from it): it holds the
// user's route parameters and the jam manager for the road-graph cache,
// hands a map's live jams to its main graph, and applies changed road
// preferences to every loaded graph. Routing.
#pragma once

#include <cstdint>

#include "mapdata/road_graph/road_graph_cache.h"
#include "route_params/route_params.h"
#include "routing/jams/jam_manager.h"

class VxMapCatalog;

class jRouteGraphOwner : public VxRouteGraphCacheTraits, public CJamManNotifier {
 public:
  // Registers with the catalog's road-graph cache and as the jam manager's
  // route listener; both are undone when it goes.
  jRouteGraphOwner(VxMapCatalog& catalog, CJamManager* jams);
  ~jRouteGraphOwner() override;
  jRouteGraphOwner(const jRouteGraphOwner&) = delete;
  jRouteGraphOwner& operator=(const jRouteGraphOwner&) = delete;

  jRouteParamUser* GetRouteParameters() override { return &m_params; }
  CJamManager* GetJamManager() override { return m_jams; }
  // The listener's side: live jams and updates to the map's main graph,
  // when that graph is built (a notification never builds one).
  void JmnRefreshUpdate(unsigned map, uint32_t size, const void* data) override;
  void JmnRefreshJams(unsigned map, uint32_t size, const void* data, uint32_t kind, unsigned char extra,
                      double dateTime, bool stale) override;
  void JmnClearJams(unsigned map) override;
  void JmnAllMapsProceeded() override {}
  // After the route type or the paid, ground, side-way or limits choice
  // changed: every loaded main graph reapplies its updates and closures,
  // and the jam manager hands the jams again.
  void RoadPreferencesChanged();

 private:
  VxMapCatalog& m_catalog;
  CJamManager* m_jams;
  jRouteParamUser m_params;
};
