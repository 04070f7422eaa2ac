// What the route manager asks of the committed route: the maps it needs,
// the summary of lengths and times ahead, the route graphs made ready, and
// the per-map edge sets behind the edges-info accessor.
#include <cfloat>

#include "foundation/diagnostics/trace.h"
#include "guidance/accessors/route_edges_info.h"
#include "guidance/route_maker/route_maker.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/jams/jam_manager.h"
#include "routing/route/route_map_catalog.h"
#include "routing/snapping/edge_math.h"

namespace {

constexpr uint32_t kNoMap = 0xFFFFFFFF;
// An edge set holds at most this many bits.
constexpr uint32_t kMaxEdgeSetBits = 0xFFFFFE;

double CountedLength(const vx_unit::c_dist& d) { return d.value < 0 || d.value == DBL_MAX ? 0 : d.value; }

double CountedTime(const vx_unit::c_dtime& t) { return t.is_valid() ? t.value : 0; }

// How far a route point lies from where it meets its edge.
double OffRoad(const jRcOnMap::c_point_info& p) { return vx_geo::calc_dist_met(p.point, p.edgePoint); }

// The bit count of a map's graph of a level: the router-edge count for the
// main graph, the last spare word for the yard graph.
uint32_t EdgeCountOf(const jRcMapInfo& info, unsigned level) {
  return level == 0 ? info.identity.extra : info.spare[2];
}


}  // namespace

unsigned jRouMaker::GetMapIndexArray(unsigned max, unsigned* out) const {
  vx_set<unsigned> maps;
  for (const jRouMakerCut& cut : m_lastCuts) {
    const uint32_t named[] = {cut.start.mapIndex, cut.mapIndex, cut.finish.mapIndex, cut.start.ownMapIndex,
                              cut.finish.ownMapIndex};
    bool full = false;
    for (uint32_t map : named) {
      if (map == kNoMap) continue;
      if (maps.size() >= max) {
        full = true;
        break;
      }
      maps.insert(map);
    }
    if (full) break;
  }
  unsigned n = 0;
  for (unsigned map : maps) out[n++] = map;
  return n;
}

jRcPolyRouteInfo jRouMaker::GetPolyRouteInfo() const {
  jRcPolyRouteInfo info;
  info.clear();
  const jRcOnMap* first = m_calcCont->GetFirstSegment();
  if (!first) return info;
  const uint32_t leg = first->segNo, part = first->segPart;
  for (const jRcOnMap* piece : m_calcCont->pieces()) {
    if (piece == first || (piece->segNo == leg && piece->segPart == part)) {
      info[1] = CountedLength(piece->length);
      info[2] = CountedTime(piece->time);
      if (leg == 0 && part == 0) info[0] = OffRoad(piece->start);
    } else if (piece->segNo == leg) {
      info[3] += CountedLength(piece->length);
      info[4] += CountedTime(piece->time);
    } else if (!piece->edges.empty()) {
      info[5] += CountedLength(piece->length);
      info[6] += CountedTime(piece->time);
      if (piece->finishKind == ERouBoundType::kRouteEnd) info[7] = OffRoad(piece->finish);
    }
  }
  return info;
}

void jRouMaker::initialize_rg(unsigned map, unsigned level) {
  jRouMapInfo* info = m_catalog.GetMapInfo(map);
  if (!info) return;
  jRouterGraph* graph = info->RouterGraph(level, 0);
  if (!graph) {
    graph = info->RouterGraph(level, 1);
    if (level == 0 && m_jams) {
      const uint32_t kicked = map;
      m_jams->KickNotifiers(&kicked);
    }
    if (!graph) return;
  }
  jCtxChartBase* chart = graph->GetRouterChart();
  if (chart) chart->UploadToMemory();
  graph->RgNdx();
  if (chart) {
    jRcMapInfo record = info->MapInfo();
    if (level == 0 && record.identity.extra == 0) {
      record.identity.extra = chart->getEdgeNum();
      info->SetMapInfo(record);
    } else if (level != 0 && record.spare[2] == 0 && chart->CellEnum()) {
      record.spare[2] = chart->getEdgeNum();
      info->SetMapInfo(record);
    }
  }
  info->FixInMemory(0, true);
  info->FixInMemory(1, true);
}

void jRouMaker::recalc_mapdata_cont() {
  delete m_edgesInfo;
  m_edgesInfo = nullptr;
  m_edgeSets.clear();
  for (const jRcOnMap& piece : m_route) {
    jRouMapInfo* info = piece.MapInfo();
    if (!info) continue;
    const CRcMapKey key{piece.mapIndex, piece.level};
    auto found = m_edgeSets.find(key);
    if (found == m_edgeSets.end()) {
      CRcMapData data;
      const uint32_t bits = EdgeCountOf(info->MapInfo(), piece.level);
      if (bits > kMaxEdgeSetBits)
        trace("VIn");
      else
        data.flags = vx_shared_ptr<jRouEdgeFlags>(new jRouEdgeFlags(bits));
      found = m_edgeSets.emplace(key, data).first;
    }
    // A graph too large for a set keeps no bits: its edges are not marked.
    jRouEdgeFlags* flags = found->second.flags.GetRef();
    if (!flags) continue;
    for (int32_t e : piece.edges) flags->set(vx_edge_math::EdgeOf(e));
  }
}

jRouAccEdgesInfo* jRouMaker::RouteEdgesInfo(unsigned map, unsigned level, bool prepare) {
  const CRcMapKey key{map, level};
  if (m_edgesInfo && m_edgesInfo->IsEqual(key)) return m_edgesInfo;
  delete m_edgesInfo;
  m_edgesInfo = nullptr;
  if (!m_catalog.GetMapInfo(map)) return nullptr;
  if (prepare) initialize_rg(map, level);
  CRcMapData* route = nullptr;
  auto found = m_edgeSets.find(key);
  if (found != m_edgeSets.end()) {
    if (!VX_ASSERT(found->second.flags.GetRef() != nullptr, "RouteEdgesInfo: an edge set without bits"))
      return nullptr;
    route = &found->second;
  }
  m_edgesInfo = new jRouAccEdgesInfo(*m_catalog.MapCatalog(), key, route);
  return m_edgesInfo;
}
