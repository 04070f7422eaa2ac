// The yard route graph: the yard graph of the map's courtyards and service
// areas, loaded on first use, with its default speed.
#include <memory>

#include "foundation/diagnostics/trace.h"
#include "routing/graph/router_graph_kinds.h"

jRouterGraphYard::jRouterGraphYard(VxRoadGraphCache* cache, jCtxChartBase* chart, jRouteParamUser* params)
    : jRouterGraph(cache, chart, params), m_yard(cache, chart ? chart->MapIndex() : 0, true) {}

jRouterGraphYard* jRouterGraphYard::CreateYardRouterGraph(VxRoadGraphCache* cache, jCtxChartBase* chart,
                                                          jRouteParamUser* params) {
  return Start<jRouterGraphYard>(cache, chart, params);
}

jRouterGraphYard::~jRouterGraphYard() {
  // Jams are released while the yard graph is still held, before its holder is emptied.
  ReleaseJams();
  m_yard.SetPointer(nullptr);
}

// Loads once and then returns the held graph. After a failure the holder stays empty, so the next
// call tries again.
jRgNdxBase* jRouterGraphYard::RgNdx() {
  if (m_yard.get()) return m_yard.get();
  VxFailOnNoMemory("load a yard graph", [&] {
    std::unique_ptr<VxIo::CBinStream> s(OpenReported(kYardIndex, m_yard));
    if (!s) return 0;
    // Owned by this function until SetPointer hands it over, so a refused load must delete it.
    jRgNdxYard* yard = new jRgNdxYard(Identity());
    vxchar path[jCtxChartBase::kPathSize] = {0};
    m_chart->FilePath(path);
    if (!yard->load(*s, jRgNdxLoaderParameters(), Identity(), path)) {
      delete yard;
      m_yard.SetPointer(nullptr);
      return 0;
    }
    // Set before the graph is handed over, so a speed chosen before loading already counts in the
    // first search.
    yard->data().setDefaultSpeed(m_speed);
    m_yard.SetPointer(yard);
    return 1;
  });
  return m_yard.get();
}

// Does not load: until RgNdx() has run, every edge counts as closed.
bool jRouterGraphYard::IsEdgeOpen(int edge) {
  const jRgNdxYard* yard = m_yard.get();
  return yard && yard->isLaneOpen(yard->edge2lane(edge));
}

unsigned jRouterGraphYard::getEdgeLength(unsigned edge) {
  if (const jRgNdxYard* yard = m_yard.get()) return yard->getEdgeLength(edge);
  return jRouterGraph::getEdgeLength(edge);
}

void jRouterGraphYard::SetYardSpeedKmh(uint8_t kmh) {
  if (kmh == 0 || kmh > kMaxSpeedKmh) {
    trace("MBe");
    // The speed is never 0: 0 gives 1, and 35 gives 20.
    kmh = kmh == 0 ? 1 : kMaxSpeedKmh;
  }
  m_speed = kmh;
  // A loaded graph takes the new speed at once; otherwise it gets it on loading.
  if (jRgNdxYard* yard = m_yard.get()) yard->data().setDefaultSpeed(kmh);
}

bool jRouterGraphYard::dijkstra_nn(unsigned nStart, const jRgPoint* starts, unsigned nFinish,
                                   const jRgPoint* finishes, unsigned, jRouResData*, jDijkstraResult& out) {
  // Several starts or finishes are refused outright, not cut down to the first pair.
  if (nStart != 1 || nFinish != 1 || !starts || !finishes) return false;
  return dijkstra_11(starts[0], finishes[0], out);
}
