// VxRoadGraphCache: each map's main and yard road graphs, made on demand,
// kept while their reported memory stays under a limit chosen from the
// device memory, least recently used maps dropped first. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "mapdata/road_graph/router_graph.h"

class VxMapCatalog;

struct VX_ROAD_GRAPH_REC {
  VxRoadGraphBase* main;   // kind 0, owned
  VxRoadGraphBase* yard;   // kind 1, owned
  uint32_t map;         // 0xFFFFFFFF = free record
  uint32_t reserved;
  uint64_t stamp;       // larger = used more recently
};

// Implemented by the route manager.
class VxRouteGraphCacheTraits {
 public:
  virtual ~VxRouteGraphCacheTraits() = default;
  virtual jRouteParamUser* GetRouteParameters() = 0;
  virtual CJamManager* GetJamManager() = 0;
};

class VxRoadGraphCache : public VxOwnNewDelete {
 public:
  VxRoadGraphCache(VxMapCatalog* catalog, uint32_t availableMemory);
  ~VxRoadGraphCache();
  VxRoadGraphCache(const VxRoadGraphCache&) = delete;
  VxRoadGraphCache& operator=(const VxRoadGraphCache&) = delete;

  // kind 0 the main graph, any other the yard graph; built only with create.
  VxRoadGraphBase* GetRoadGraph(uint32_t kind, uint32_t map, int create);
  // Reported by a graph as it allocates; drops other maps' graphs, least
  // recently used first, while the total is above the limit.
  void MemoryIncrease(uint32_t map, uint32_t bytes);
  void MemoryDecrease(uint32_t bytes);
  // 0xFFFFFFFF or 0xFFFFFFFE: every record; else the first record of map.
  void Reset(uint32_t map);
  // Every graph already built reads the new traits' route parameters (its
  // own copy when traits is null), so none is left reading a dead owner's.
  void SetRouteGraphCacheTraits(VxRouteGraphCacheTraits* traits);

  VxMapCatalog* GetCatalog() const { return m_catalog; }
  uint32_t GetMemoryUsed() const { return m_used; }
  uint32_t GetMemoryLimit() const { return m_limit; }
  static uint32_t LimitFor(uint32_t availableMemory);

 private:
  VX_ROAD_GRAPH_REC* rec(uint32_t i) const;
  // The map's record, made when it has none; -1 only when none can be made.
  int GetRec(uint32_t map);
  int FindToRelease(uint32_t exceptMap) const;
  void ResetRec(uint32_t i);

  uint32_t m_last = 0xFFFFFFFF;
  VxMapCatalog* m_catalog;
  uint32_t m_used = 0;
  uint32_t m_limit;
  cMemStruct m_records;
  VxRouteGraphCacheTraits* m_traits = nullptr;
};
