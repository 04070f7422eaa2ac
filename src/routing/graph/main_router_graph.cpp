// The main route graph: the route index cache and the lane-graph index of
// the map's ordinary roads, loaded on first use.
#include <memory>

#include "routing/graph/router_graph_kinds.h"

jRouterGraphMain::jRouterGraphMain(VxRoadGraphCache* cache, jCtxChartBase* chart, jRouteParamUser* params)
    : jRouterGraph(cache, chart, params), m_xi(cache, chart ? chart->MapIndex() : 0, true) {}

jRouterGraphMain* jRouterGraphMain::CreateMainRouterGraph(VxRoadGraphCache* cache, jCtxChartBase* chart,
                                                          jRouteParamUser* params) {
  return Start<jRouterGraphMain>(cache, chart, params);
}

// The jams point at the lane graph, which points at the cache.
jRouterGraphMain::~jRouterGraphMain() {
  ReleaseJams();
  m_xi.SetPointer(nullptr);
}

bool jRouterGraphMain::load_ndx() {
  jRgNdxCache* cache = m_cacheHolder.get();
  if (!cache) return false;
  std::unique_ptr<VxIo::CBinStream> s(OpenReported(kLaneGraph, m_xi));
  if (!s) return false;
  jRgNdxXi* xi = new jRgNdxXi(*cache);
  jRgNdxLoaderParameters p;
  p.prefix = 1;
  vxchar path[jCtxChartBase::kPathSize] = {0};
  m_chart->FilePath(path);
  if (!xi->load(*s, p, Identity(), path)) {
    delete xi;
    m_xi.SetPointer(nullptr);
    return false;
  }
  m_xi.SetPointer(xi);
  return true;
}

// All or nothing: a first use cut short by a failed allocation leaves
// nothing loaded, and the next use starts again.
jRgNdxBase* jRouterGraphMain::RgNdx() {
  if (m_xi.get()) return m_xi.get();
  bool whole = false;
  VxFailOnNoMemory("load a route graph", [&] {
    if (!NdxCache() || !load_ndx()) return 0;
    LoadUpdates(nullptr);
    CreateStatisticFile();
    whole = true;
    return 1;
  });
  if (!whole) {
    ReleaseJams();
    m_xi.SetPointer(nullptr);
    m_cacheHolder.SetPointer(nullptr);
    ForgetUpdates();
  }
  return m_xi.get();
}

bool jRouterGraphMain::reload_data() {
  if (!reloadCache()) return false;
  jRgNdxXi* xi = m_xi.get();
  if (!xi) return true;
  std::unique_ptr<VxIo::CBinStream> s(m_chart->GetFile(kLaneGraph, false));
  if (!s) return false;
  jRgNdxLoaderParameters p;
  p.prefix = 1;
  vxchar path[jCtxChartBase::kPathSize] = {0};
  m_chart->FilePath(path);
  return xi->reload(*s, p, Identity(), path);
}

bool jRouterGraphMain::IsEdgeOpen(int edge) {
  if (!jRouterGraph::IsEdgeOpen(edge)) return false;
  const jRgJamData* live = AliveJamsDense();
  return !(live && live->IsValid() && live->GetEdgeSpeed(edge) == 0);
}

bool jRouterGraphMain::IsEdgeNasty(int edge) {
  const jRgNdxCache* cache = NdxCache();
  return cache && cache->isNastyEdge(edge);
}

unsigned jRouterGraphMain::getEdgeLength(unsigned edge) {
  if (const jRgNdxXi* xi = m_xi.get()) return xi->getEdgeLength(edge);
  return jRouterGraph::getEdgeLength(edge);
}

bool jRouterGraphMain::GetRouEdgeInfo(unsigned edge, CRouEdgeInfo& info) {
  const jRgNdxCache* cache = NdxCache();
  return cache && cache->GetRouEdgeInfo(edge, info);
}
