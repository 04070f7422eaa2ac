// jRouAccEdgesInfo: the route's view of the edges of one map and graph
// level for the map view (each edge's record with its average jam speeds
// and whether the route uses it), read from the road graphs already cached,
// and c_jam_average_speed_sink, which averages the speeds a jam source
// reports for a lane. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "guidance/route_maker/route_edge_sets.h"
#include "mapview/route_links/route_edges_info.h"
#include "routing/jam_data/jam_data_access.h"

class VxMapCatalog;
class jRouterGraph;

class c_jam_average_speed_sink : public CJamDataAccessIFace::c_lane_speeds_sink {
 public:
  void sink(unsigned char speed, unsigned int) override {
    m_sum += speed;
    ++m_count;
  }
  unsigned count() const override { return m_count; }
  uint32_t sum() const { return m_sum; }

 private:
  uint32_t m_sum = 0;
  uint32_t m_count = 0;
};

class jRouAccEdgesInfo : public VxRouteEdgesInfo, public VxOwnNewDelete {
 public:
  // The yard graphs carry no jams: every yard edge averages this.
  static constexpr double kYardSpeedKmh = 5.0;

  // The route data is the route maker's and may be null (no route here).
  jRouAccEdgesInfo(VxMapCatalog& catalog, CRcMapKey key, CRcMapData* route)
      : m_key(key), m_route(route), m_catalog(&catalog) {}

  bool IsEqual(const CRcMapKey& key) const { return key == m_key; }
  // The on-route flag is written first, so it holds also when the edge is
  // not read (no cached graph, an unknown edge).
  bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& out) const override;
  jRgNdxBase* GetNdx() const override;
  CJamDataAccessIFace* GetJamDataAccessIFace(bool composite) const override;

  // The mean of what the jams report for the signed edge's lane; false,
  // with speed untouched, when nothing is reported or the data is missing.
  static bool get_average_speed(unsigned level, jRgNdxBase* ndx, CJamDataAccessIFace* jams, int edge,
                                double& speed);

 private:
  // Only a graph already in the road-graph cache: none is built here.
  jRouterGraph* cachedGraph() const;
  bool onRoute(unsigned edge) const;

  CRcMapKey m_key;
  CRcMapData* m_route;
  VxMapCatalog* m_catalog;
};
