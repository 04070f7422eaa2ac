// What map data and the map view need of the road graphs that routing
// builds: the graph as an owned object with its cell, directed edges and jam
// bytes (routing's jRouterGraph derives from VxRoadGraphBase), and the
// factory and jam-listener call that routing registers (without them no
// graph is ever built). Map data.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"

class VxRoadGraphCache;
class jRouteParamUser;
class CJamManager;
class VxEnumDataCell;

// A map's road graph; deleting it frees its parts, which report the freed
// memory to the cache that made it. The default bodies answer as a graph
// with no cell, no index and no jam data.
class VxRoadGraphBase : public VxOwnNewDelete {
 public:
  static constexpr uint32_t kNoDirectedEdge = 0xFFFFFFFF;
  static constexpr uint8_t kNoJamSpeed = 255;

  virtual ~VxRoadGraphBase() = default;
  // The road graph's data cell, owned by the graph; null without one.
  virtual VxEnumDataCell* CellEnum() { return nullptr; }
  // The directed edge of a signed edge id (negative: against the edge's own
  // point order); kNoDirectedEdge without an index.
  virtual uint32_t DirectedEdge(int /*edge*/) { return kNoDirectedEdge; }
  // Whether the index lets a car drive the directed edge.
  virtual bool IsDirectedEdgeDrivable(uint32_t /*directed*/) { return false; }
  // Whether jam data is held at all; without it every speed byte is 255.
  virtual bool HasJamData() { return false; }
  // The jam speed byte of a directed edge (km/h), kNoJamSpeed for none.
  virtual uint8_t JamSpeedByte(uint32_t /*directed*/) { return kNoJamSpeed; }
  // The jam data closes the edge (both directions).
  virtual bool IsEdgeClosed(int /*edge*/) { return false; }
  // A one-way road of this marker and road class is one carriageway of a
  // divided road.
  virtual bool IsOneWayDivided(unsigned /*marker*/, unsigned /*roadClass*/) { return false; }
  // The route parameters the graph reads from now on; null: the graph keeps
  // its own copy of the ones it read until now.
  virtual void SetRouteParameters(jRouteParamUser* /*params*/) {}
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
