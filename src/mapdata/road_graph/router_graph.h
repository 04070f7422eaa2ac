// What map data needs of the road graphs that routing builds: the graph as
// an owned object (routing's jRouterGraph derives from VxRoadGraphBase), and
// the factory and jam-listener call that routing registers (without them no
// graph is ever built). Map data.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"

class VxRoadGraphCache;
class jRouteParamUser;
class CJamManager;
class VxEnumDataCell;

// A map's road graph; deleting it frees its parts, which report the freed
// memory to the cache that made it.
class VxRoadGraphBase : public VxOwnNewDelete {
 public:
  virtual ~VxRoadGraphBase() = default;
  // The enumeration of the graph's data cell; null without one.
  virtual VxEnumDataCell* CellEnum() { return nullptr; }
};

struct VxRoadGraphServices {
  // Kind 0 the main graph, 1 the yard graph; null when it cannot be built.
  VxRoadGraphBase* (*CreateRouterGraph)(VxRoadGraphCache& cache, uint32_t map, uint32_t kind,
                                         jRouteParamUser* params);
  // Has the jam manager notify its listeners for the map.
  void (*KickNotifiers)(CJamManager* jams, uint32_t map);
};

// Null (also the state before any registration) builds nothing.
void VxSetRoadGraphServices(const VxRoadGraphServices* services);

VxRoadGraphBase* CreateRouterGraph(VxRoadGraphCache& cache, uint32_t map, uint32_t kind, jRouteParamUser* params);
