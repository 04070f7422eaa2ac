// The nearest edge search: jRouChartEdgeCacheBase gathers the road edges
// around a point from the map's road-graph cell, or a grid of its road
// edges shared with it (kept while the point stays near and the radius does
// not grow), and GetNearestEdgeEx places a point on the best of them by
// distance, heading and a preferred edge. Routing.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/units.h"
#include "routing/snapping/edge_grid.h"
#include "routing/snapping/point_on_edge.h"

class jCtxChartBase;
class CRouGraphInfo;
class jRouMapInfo;

// One cache per map and use; never shared between concurrent searches.
class jRouChartEdgeCacheBase : public VxOwnNewDelete {
 public:
  jRouChartEdgeCacheBase() { clear(); }
  virtual ~jRouChartEdgeCacheBase() { clear(); }
  jRouChartEdgeCacheBase(const jRouChartEdgeCacheBase&) = delete;
  jRouChartEdgeCacheBase& operator=(const jRouChartEdgeCacheBase&) = delete;

  virtual jCtxChartBase* get_ctx_chart() = 0;

  // do_find_edges; a failure clears the cache.
  bool find_edges(double x, double y, double r, bool trace);
  // The road edges (road kinds 1 to 3) whose frames cross the square of
  // half-side r around c, unless the list held already serves.
  bool do_find_edges(const cDblPoint& c, double r, bool trace);
  // The list was gathered with a radius of at least r around a centre at
  // most k x that radius away (k clamped to 0..1 with "MBe").
  bool is_same(double x, double y, double r, double k) const;
  // Within r of the view point last accepted; otherwise the point becomes it.
  bool same_view(double x, double y, double r);
  void clear();

  unsigned count() const { return m_count; }
  // An entry of 0 is an edge the last search dropped.
  uint32_t* edges() { return m_edges; }
  const uint32_t* edges() const { return m_edges; }
  double radius() const { return m_radius; }
  const cDblPoint& centre() const { return m_centre; }
  bool headingUsable() const { return m_headingUsable; }
  void setHeadingUsable(bool usable) { m_headingUsable = usable; }
  // The grid the gathering reads while it fits the chart (else it walks the
  // cell): one grid for all the caches over a map.
  void share_grid(const vx_shared_ptr<jRouEdgeGrid>& grid) { m_grid = grid; }
  const jRouEdgeGrid* grid() const { return m_grid.GetRef(); }

 private:
  bool gather(jCtxChartBase& chart, const cFrame& frame, unsigned edgeTotal);
  bool append(uint32_t edge, unsigned edgeTotal, unsigned& capacity);

  cDblPoint m_centre;
  cDblPoint m_view;
  double m_radius = 0;
  unsigned m_count = 0;
  uint32_t* m_edges = nullptr;
  bool m_headingUsable = true;
  vx_shared_ptr<jRouEdgeGrid> m_grid;
  vx_vector<uint32_t> m_scratch;
};

// 1 with the outputs filled, 0 when no edge qualifies (outputs untouched).
// The course counts only within -1080..1080; the preference factor is
// clamped to 1..1000 ("MBe"); with checkOpen the graph info's openness, way
// types (6, 7 and 14 kept only with anyWayType) and, given a map info, the
// coverage of both end points decide which edges count.
int GetNearestEdgeEx(jCtxChartBase& chart, CRouGraphInfo& graph, const cDblPoint& point, vx_unit::c_angle course,
                     double radius, double maxRadius, unsigned preferredEdge, double preferenceFactor,
                     bool checkOpen, bool anyWayType, jRouChartEdgeCacheBase& cache, const jRouMapInfo* mapInfo,
                     unsigned& edge, bool& forward, bool& backward, CPointOnEdgeInfoEx& info, bool trace);

// Any distance, no preferred edge, every way type, no coverage test.
int GetNearestEdge(jCtxChartBase& chart, CRouGraphInfo& graph, const cDblPoint& point, vx_unit::c_angle course,
                   double radius, bool checkOpen, jRouChartEdgeCacheBase& cache, unsigned& edge, bool& forward,
                   bool& backward, CPointOnEdgeInfoEx& info);
