// TRoadGraphCachePtrHolder: an object a road graph holds (a cell
// enumerator, an index) with the memory it reported to the road-graph
// cache; letting it go returns that memory to the account. Routing.
#pragma once

#include <cstdint>

#include "mapdata/road_graph/road_graph_cache.h"

template <class T>
class TRoadGraphCachePtrHolder {
 public:
  TRoadGraphCachePtrHolder(VxRoadGraphCache* cache, uint32_t map, bool owning)
      : m_cache(cache), m_map(map), m_owning(owning) {}
  ~TRoadGraphCachePtrHolder() { SetPointer(nullptr); }
  TRoadGraphCachePtrHolder(const TRoadGraphCachePtrHolder&) = delete;
  TRoadGraphCachePtrHolder& operator=(const TRoadGraphCachePtrHolder&) = delete;

  T* get() const { return m_ptr; }
  uint32_t ReportedSize() const { return m_size; }
  // Null deletes an owned object and reports its size back; a pointer is
  // only stored.
  void SetPointer(T* p) {
    if (!p) {
      if (m_owning) delete m_ptr;
      if (m_cache && m_size) m_cache->MemoryDecrease(m_size);
      m_size = 0;
    }
    m_ptr = p;
  }
  // Reports bytes (more) to the cache for this map; the cache may drop
  // other maps' graphs.
  void Report(uint32_t bytes) {
    if (m_cache && bytes) m_cache->MemoryIncrease(m_map, bytes);
    m_size += bytes;
  }

 private:
  VxRoadGraphCache* m_cache;
  uint32_t m_map;
  bool m_owning;
  T* m_ptr = nullptr;
  uint32_t m_size = 0;
};
