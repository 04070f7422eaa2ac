#include "guidance/route_info/route_info_manager.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "guidance/route_info/edge_attr_maker.h"
#include "guidance/route_info/route_seek_params.h"
#include "guidance/route_info/turn_calcer.h"
#include "routing/graph/router_graph.h"
#include "routing/index/ndx_base.h"
#include "routing/route/route_map_catalog.h"
#include "routing/route/route_on_map.h"

using vx_unit::c_angle;

namespace {

// The maps whose guidance names one-way streets after a turn.
bool AnnouncesOneWay(uint32_t uniqueId) { return uniqueId == 114500 || uniqueId == 119202; }

// The piece's street of edge i, -1 for none or an empty street.
int NameIndexOf(const jRcOnMap& piece, size_t i) {
  if (i >= piece.nameIndexes.size() || piece.nameIndexes[i] == 0xFFFF) return -1;
  const unsigned n = piece.nameIndexes[i];
  if (n >= piece.streetNames.size()) {
    trace("VIn");
    return -1;
  }
  return piece.streetNames[n].empty() ? -1 : int(n);
}

// The other roads out of the junction at the end of `edge`, in the order of
// the turn loop, each with whether it may be entered from the route.
struct Exit {
  int edge;
  bool enterable;
};

vx_vector<Exit> ExitsOf(jRgNdxBase& index, int edge, int nextEdge, bool last) {
  vx_vector<Exit> exits;
  const unsigned lane = index.edge2lane(edge);
  if (index.isBoundLane(lane)) return exits;
  for (bool more = index.turnloop_start(lane, false); more; more = index.turnloop_next()) {
    const unsigned target = index.turnloop_cur_lane();
    const int e = index.lane2edge(target);
    if (!last && e == nextEdge) continue;
    exits.push_back({e, index.isLaneOpen(target) && !index.turnloop_cur_noturn()});
  }
  return exits;
}

// The records of every edge with their own attributes, lengths and times.
void MakeRecords(const jRcOnMap& piece, jRouterGraph& graph, uint32_t measure, double metersPerUnit,
                 vx_vector<CRsEdgeInfo>& records) {
  const size_t n = piece.edges.size();
  jRgNdxBase* index = graph.RgNdx();
  for (size_t i = 0; i < n; ++i) {
    CRsEdgeInfo& r = records[i];
    r.index = uint32_t(i);
    const jRouResData* rec = i < piece.resData.size() ? &piece.resData[i] : nullptr;
    RsMakeEdgeAttr(graph, measure, piece.edges[i], rec, NameIndexOf(piece, i), r.attr);
    r.length = vx_unit::c_dist(r.attr.length * metersPerUnit);
    if (rec) r.time = r.length / vx_unit::c_speed(rec->speed * 3.6);
    if (!index) continue;
    const bool last = i + 1 == n;
    for (const Exit& x : ExitsOf(*index, piece.edges[i], last ? 0 : piece.edges[i + 1], last)) {
      CRsEdgeAttr b;
      RsMakeEdgeAttr(graph, measure, x.edge, nullptr, -1, b);
      b.enterable = b.branch_enterable = x.enterable;
      r.branches.push_back(b);
    }
  }
}

// Distances and times to the next manoeuvre and to the end, from the last
// record back. Without a working converter every distance stays unset; an
// unset time leaves the times to the end before it unset.
void AddDistances(const jRcOnMap& piece, vx_vector<CRsEdgeInfo>& records) {
  const jRcOnMap::c_map2geo* conv = piece.Map2Geo();
  const bool metres = conv && conv->valid;
  double toEnd = 0, toManeuver = 0, time = 0;
  bool timed = true;
  uint32_t maneuver = uint32_t(records.size() - 1);
  for (size_t k = records.size(); k-- > 0;) {
    CRsEdgeInfo& r = records[k];
    if (r.turn.kind != c_rs_none) {
      toManeuver = 0;
      maneuver = r.index;
    }
    if (metres) {
      const double len = conv->proj.UnitsToMeters(r.attr.length);
      toEnd += len;
      toManeuver += len;
      r.dist_to_end = vx_unit::c_dist(toEnd);
      r.dist_to_maneuver = vx_unit::c_dist(toManeuver);
    }
    r.maneuver_index = maneuver;
    timed = timed && r.time.is_valid();
    if (timed) {
      time += r.time.value;
      r.time_to_end = vx_unit::c_dtime(time);
    }
  }
}

}  // namespace

void c_turn_calcer::calc_last_turn(CRsEdgeInfo& last, const jRcOnMap& piece, const jRcOnMap* nextPiece) {
  if (piece.finishKind != 3 || !nextPiece || nextPiece->edges.empty()) {
    calc_last_turn(last, piece.finishKind, false, nullptr, nullptr);
    return;
  }
  // The last segment of the piece's line, repeated points left out.
  const jXY* end = nullptr;
  const jXY* before = nullptr;
  for (const jXY& pt : piece.points) {
    if (end && pt.x == end->x && pt.y == end->y) continue;
    before = end;
    end = &pt;
  }
  if (!before) {
    calc_last_turn(last, 0, false, nullptr, nullptr);
    return;
  }
  const c_angle lastDir = RsSegmentDir(*before, *end);
  jRouMapInfo* info = nextPiece->MapInfo();
  jRouterGraph* graph = info ? info->RouterGraph(nextPiece->level, 1) : nullptr;
  if (!graph) {
    calc_last_turn(last, piece.finishKind, piece.level != 0, nullptr, &lastDir);
    return;
  }
  CRsEdgeAttr next;
  const jRouResData* rec = nextPiece->resData.empty() ? nullptr : &nextPiece->resData[0];
  RsMakeEdgeAttr(*graph, m_minLength, nextPiece->edges[0], rec, -1, next);
  calc_last_turn(last, piece.finishKind, piece.level != 0, &next, &lastDir);
}

bool CRsInfoManager::Make(const jRcOnMap& piece, const jRcOnMap* nextPiece) {
  // Without memory for it the piece is not described and the old
  // information stays.
  try {
    return MakeData(piece, nextPiece);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
}

bool CRsInfoManager::MakeData(const jRcOnMap& piece, const jRcOnMap* nextPiece) {
  jRouteSeekParams params;
  jRouMapInfo* info = piece.MapInfo();
  jRouterGraph* graph = info ? info->RouterGraph(piece.level, 1) : nullptr;
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  const size_t n = piece.edges.size();
  if (!chart || n == 0) return false;
  chart->UploadToMemory();
  jRgNdxIdentityData identity;
  chart->MakeIdentityData(identity);
  const double metersPerUnit = chart->MetersInMapUnit();
  c_turn_calcer calc(metersPerUnit, params, AnnouncesOneWay(identity.uniqueId));
  const uint32_t measure =
      RsMetersToMapUnits(params.Get<c_rspar_minlength_to_calc_edgeangle_meters>(), metersPerUnit);

  vx_vector<CRsEdgeInfo> records(n);
  MakeRecords(piece, *graph, measure, metersPerUnit, records);
  // Linked whole first, so the road-class walk of the drop rule sees the
  // route ahead and not only the next edge.
  RsLinkEdges(records);
  for (size_t i = 1; i < n; ++i) RsJunctionAngles(records[i - 1], records[i], calc);
  for (size_t i = 0; i + 1 < n; ++i) calc.make_turn(records[i]);
  calc.calc_last_turn(records[n - 1], piece, nextPiece);
  calc.run_passes(records[0]);
  AddDistances(piece, records);

  std::unique_ptr<CRsInfoData> data(new CRsInfoData(piece));
  data->SetEdges(std::move(records));
  m_data = vx_shared_ptr<CRsInfoData>(data.get());
  data.release();
  return true;
}
