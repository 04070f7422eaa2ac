/*
 * Packs the graph factory and the jam kick into one static table and registers its address; the
 * kick does nothing without a jam manager.
 */
#include "routing/graph/graph_services.h"

#include "routing/graph/router_graph.h"
#include "routing/jams/jam_manager.h"

namespace {

VxRoadGraphBase* Create(VxRoadGraphCache& cache, uint32_t map, uint32_t kind, jRouteParamUser* params) {
  return jRouterGraph::CreateRouterGraph(cache, map, kind, params);
}

void Kick(CJamManager* jams, uint32_t map) {
  if (jams) jams->KickNotifiers(&map);
}

const VxRoadGraphServices kServices{Create, Kick};

}  // namespace

void VxRegisterRouterGraphs() { VxSetRoadGraphServices(&kServices); }
