// The two kinds of route graph: jRouterGraphMain over the lane-graph index
// of the ordinary roads, jRouterGraphYard over the yard graph (courtyards
// and service areas). Routing.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_boundary.h"

#include "routing/graph/router_graph.h"
#include "routing/index/lane_graph.h"
#include "routing/index/yard_graph.h"

// The graph with the lane-graph index and its cache, and so the one that can take jams, updates
// and nasty edges. Its searches choose between compact and dense jam data.
class jRouterGraphMain : public jRouterGraph {
 public:
  static constexpr VX_MAP_PROPERTY kLaneGraph = 48;

  // Null for a null chart or one that gives no identity (the chart is then deleted).
  static jRouterGraphMain* CreateMainRouterGraph(VxRoadGraphCache* cache, jCtxChartBase* chart,
                                                 jRouteParamUser* params);
  ~jRouterGraphMain() override;

  jRgNdxBase* RgNdx() override;
  // Never loads: null until RgNdx() has brought the index in, which is why the searches call
  // RgNdx() first.
  jRgNdxXi* GetRgNdxXi() override { return m_xi.get(); }
  bool IsEdgeOpen(int edge) override;
  bool IsEdgeNasty(int edge) override;
  unsigned getEdgeLength(unsigned edge) override;
  bool GetRouEdgeInfo(unsigned edge, CRouEdgeInfo& info) override;
  bool reload_data() override;
  bool dijkstra_nn(unsigned nStart, const jRgPoint* starts, unsigned nFinish, const jRgPoint* finishes,
                   unsigned nRes, jRouResData* res, jDijkstraResult& out) override;
  // Forward, the first point is the origin and the rest are targets; backward, the last point is
  // the origin. Fewer than two points, or null, give an empty result.
  vx_vector<jDijRes> dijkstra_1nn(unsigned count, const jRgPoint* points, bool forward) override;

 private:
  // Start() in the base class calls the private constructor.
  friend class jRouterGraph;
  jRouterGraphMain(VxRoadGraphCache* cache, jCtxChartBase* chart, jRouteParamUser* params);
  bool load_ndx();

  TRoadGraphCachePtrHolder<jRgNdxXi> m_xi;
};

// Has neither a cache nor a lane-graph index, so the base class's jam and update methods return
// early or do nothing here.
class jRouterGraphYard : public jRouterGraph {
 public:
  static constexpr VX_MAP_PROPERTY kYardIndex = 89;
  static constexpr uint8_t kDefaultSpeedKmh = 10;
  static constexpr uint8_t kMaxSpeedKmh = 20;

  static jRouterGraphYard* CreateYardRouterGraph(VxRoadGraphCache* cache, jCtxChartBase* chart,
                                                 jRouteParamUser* params);
  ~jRouterGraphYard() override;

  jRgNdxCache* NdxCache() override { return nullptr; }
  jRgNdxBase* RgNdx() override;
  jRgNdxXi* GetRgNdxXi() override { return nullptr; }
  jRgNdxYard* GetRgNdxYard() override { return m_yard.get(); }
  bool IsEdgeOpen(int edge) override;
  bool IsEdgeNasty(int) override { return false; }
  unsigned getEdgeLength(unsigned edge) override;
  // 0 becomes 1 and values above 20 become 20, each traced "MBe".
  void SetYardSpeedKmh(uint8_t kmh) override;
  uint8_t YardSpeedKmh() const { return m_speed; }
  // One start with one finish only.
  bool dijkstra_nn(unsigned nStart, const jRgPoint* starts, unsigned nFinish, const jRgPoint* finishes,
                   unsigned nRes, jRouResData* res, jDijkstraResult& out) override;
  // One-to-many search is not offered: the result is empty whatever the points.
  vx_vector<jDijRes> dijkstra_1nn(unsigned, const jRgPoint*, bool) override { return vx_vector<jDijRes>(); }

 private:
  friend class jRouterGraph;
  jRouterGraphYard(VxRoadGraphCache* cache, jCtxChartBase* chart, jRouteParamUser* params);
  bool dijkstra_11(const jRgPoint& start, const jRgPoint& finish, jDijkstraResult& out);

  TRoadGraphCachePtrHolder<jRgNdxYard> m_yard;
  // Kept here as well as in the yard graph, because it may be set before that graph is loaded;
  // RgNdx() passes it on.
  uint8_t m_speed = kDefaultSpeedKmh;
};

// Makes a graph in two steps, and the chart's ownership follows them. If construction fails the
// chart is deleted here; once the graph exists, only the graph is deleted. The caller must not use
// the chart after a null result.
template <class G>
G* jRouterGraph::Start(VxRoadGraphCache* cache, jCtxChartBase* chart, jRouteParamUser* params) {
  if (!chart) return nullptr;
  G* g = nullptr;
  if (!VxFailOnNoMemory("make a route graph", [&] {
        g = new G(cache, chart, params);
        return 1;
      })) {
    delete chart;
    return nullptr;
  }
  // StartUp runs apart from the constructor so that a refusal can be told from lack of memory and
  // the whole graph deleted.
  if (!VxFailOnNoMemory("start a route graph", [&] { return g->StartUp() ? 1 : 0; })) {
    delete g;
    return nullptr;
  }
  return g;
}
