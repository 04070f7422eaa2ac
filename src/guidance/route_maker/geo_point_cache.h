// The route maker's geo-point cache: one nearest-edge cache per point, map
// and graph level, kept from one calculation to the next for the points
// used again (jRouMakerGpntCache, the maker's c_gpnt_cache), and the edge
// cache over a map's route graph it holds. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/memory/shared_ptr.h"
#include "routing/snapping/nearest_edge.h"

class jRouMapCatalog;

// The nearest-edge cache of one map's route graph of one level.
class jRouChartEdgeCacheRouGraph : public jRouChartEdgeCacheBase {
 public:
  jRouChartEdgeCacheRouGraph(jRouMapCatalog& catalog, unsigned map, unsigned level)
      : m_catalog(catalog), m_map(map), m_level(level) {}
  // Null when the map, its graph of that level or the graph's chart is missing.
  jCtxChartBase* get_ctx_chart() override;

 private:
  jRouMapCatalog& m_catalog;
  unsigned m_map;
  unsigned m_level;
};

class jRouMakerGpntCache : public VxOwnNewDelete {
 public:
  struct c_pnt {
    cGeoPoint position;
    uint32_t mapIndex = 0;
    uint32_t level = 0;
  };
  struct c_info {
    bool used = false;
    // Null: the search through this entry fails.
    vx_shared_ptr<jRouChartEdgeCacheRouGraph> cache;
  };

  // The entry of the key, made (unused, with a new edge cache) when missing.
  c_info& at(const cGeoPoint& point, unsigned map, unsigned level, jRouMapCatalog& catalog);
  void clear_used_flags();
  void erase_not_used();
  void erase_for_map_index(unsigned map);
  void clear() { m_entries.clear(); }
  size_t size() const { return m_entries.size(); }

 private:
  // By map, level, latitude, longitude.
  struct c_order {
    bool operator()(const c_pnt& a, const c_pnt& b) const;
  };
  vx_map<c_pnt, c_info, c_order> m_entries;
};
