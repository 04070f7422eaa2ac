/*
 * Answers the map view's questions about the edges of one map and level by fetching the cached
 * road graph anew for each request. When no graph is cached, the index and jam getters return null
 * and GetEdgeInfo returns false. The on-route flag comes from the route's own data and needs no
 * graph.
 */
#include "guidance/accessors/route_edges_info.h"

#include "foundation/diagnostics/trace.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/graph/router_graph.h"
#include "routing/index/ndx_base.h"

jRouterGraph* jRouAccEdgesInfo::cachedGraph() const {
  // Level 0 asks for graph 0; every other level asks for graph 1.
  return static_cast<jRouterGraph*>(m_catalog->GetRoadGraph(m_key.mapIndex, m_key.level == 0 ? 0 : 1, 0));
}

jRgNdxBase* jRouAccEdgesInfo::GetNdx() const {
  jRouterGraph* graph = cachedGraph();
  return graph ? graph->RgNdx() : nullptr;
}

CJamDataAccessIFace* jRouAccEdgesInfo::GetJamDataAccessIFace(bool composite) const {
  jRouterGraph* graph = cachedGraph();
  if (!graph) return nullptr;
  return composite ? graph->JamDataAccessIFaceComposite() : graph->JamDataAccessIFace();
}

bool jRouAccEdgesInfo::onRoute(unsigned edge) const {
  const jRouEdgeFlags* flags = m_route ? m_route->flags.GetRef() : nullptr;
  if (!flags) return false;
  if (edge >= flags->count) {
    trace("VIn");
    return false;
  }
  return flags->test(edge);
}

bool jRouAccEdgesInfo::get_average_speed(unsigned level, jRgNdxBase* ndx, CJamDataAccessIFace* jams, int edge,
                                         double& speed) {
  // Tested before the pointers, because GetEdgeInfo passes a null index for these levels.
  if (level != 0) {
    speed = kYardSpeedKmh;
    return true;
  }
  if (!ndx || !jams || !jams->IsValid()) return false;
  c_jam_average_speed_sink sink;
  jams->GetLaneSpeeds(ndx->edge2lane(edge), sink);
  if (sink.count() == 0) return false;
  // Reported speeds 30, 40 and 50 give 120 / 3 = 40; the zero count was turned away above.
  speed = double(sink.sum()) / sink.count();
  return true;
}

bool jRouAccEdgesInfo::GetEdgeInfo(unsigned edge, CRouEdgeInfo& out) const {
  out.onRoute = onRoute(edge);
  jRouterGraph* graph = cachedGraph();
  if (!graph || !graph->GetRouEdgeInfo(edge, out)) return false;
  jRgNdxBase* ndx = m_key.level == 0 ? graph->RgNdx() : nullptr;
  CJamDataAccessIFace* jams = graph->JamDataAccessIFaceComposite();
  // The result is ignored: without jam reports the field keeps what GetRouEdgeInfo left in it. The
  // sign of the edge selects the direction, positive forward and negative backward.
  get_average_speed(m_key.level, ndx, jams, int(edge), out.jamSpeedForward);
  get_average_speed(m_key.level, ndx, jams, -int(edge), out.jamSpeedBackward);
  return true;
}
