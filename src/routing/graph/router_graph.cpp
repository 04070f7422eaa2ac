// The route graph's creation, life cycle, edge questions, unit conversions
// and jam accessors.
#include "routing/graph/router_graph.h"

#include <cmath>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/enumerators/catalog_link.h"
#include "route_params/route_params.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/index/way_types.h"
#include "routing/jam_data/jam_data_access.h"

namespace {

constexpr uint32_t kHasYards = 0x800;

// Without a link, a catalog or the link's function the flags read as 0, which makes the cache's
// overload refuse a yard graph.
uint32_t MapFlags(VxMapCatalog* catalog, unsigned map) {
  const VxCatalogLink* link = VxGetCatalogLink();
  return link && catalog && link->GetMapFlags ? link->GetMapFlags(catalog, map) : 0;
}

jRouterGraph* CreateKind(VxRoadGraphCache* cache, jCtxChartBase* chart, unsigned kind, jRouteParamUser* params) {
  if (chart) chart->UploadToMemory();
  if (kind == 0) return jRouterGraphMain::CreateMainRouterGraph(cache, chart, params);
  return jRouterGraphYard::CreateYardRouterGraph(cache, chart, params);
}

}  // namespace

// ---- creation ----

jRouterGraph* jRouterGraph::CreateRouterGraph(VxRoadGraphCache& cache, unsigned map, unsigned kind,
                                              jRouteParamUser* params) {
  if (kind > 1 || (kind == 1 && !(MapFlags(cache.GetCatalog(), map) & kHasYards))) return nullptr;
  // Declared outside the lambda so that an allocation failing inside leaves it null, and null is
  // what the caller then gets.
  jRouterGraph* made = nullptr;
  VxFailOnNoMemory("make a route graph", [&] {
    jCtxChartBase* chart = jCtxChartUsingAL::Create(cache, map, kind ? jCtxChartUsingALBase::kYardGraph
                                                                     : jCtxChartUsingALBase::kMainGraph);
    made = CreateKind(&cache, chart, kind, params);
    return 1;
  });
  return made;
}

// The map's yard flag is not consulted here, unlike in the cache's overload. The kinds receive a
// null cache, which their holders are built with.
jRouterGraph* jRouterGraph::CreateRouterGraph(VxMapCatalog& catalog, unsigned map, unsigned kind,
                                              jRouteParamUser* params) {
  if (kind > 1) return nullptr;
  jRouterGraph* made = nullptr;
  VxFailOnNoMemory("make a route graph", [&] {
    jCtxChartBase* chart = jCtxChartUsingALMapCtlg::Create(catalog, map, kind ? jCtxChartUsingALBase::kYardGraph
                                                                              : jCtxChartUsingALBase::kMainGraph);
    made = CreateKind(nullptr, chart, kind, params);
    return 1;
  });
  return made;
}

// Both m_composite and the fallback &m_ownParams are taken before the graph is complete. That
// works because only a reference and an address are stored here; neither may be read through
// during construction.
jRouterGraph::jRouterGraph(VxRoadGraphCache* cache, jCtxChartBase* chart, jRouteParamUser* params)
    : m_chart(chart),
      m_cacheHolder(cache, chart ? chart->MapIndex() : 0, true),
      m_cache(cache),
      m_params(params ? params : &m_ownParams),
      m_statHolder(cache, chart ? chart->MapIndex() : 0, false),
      m_aliveHolder(cache, chart ? chart->MapIndex() : 0, false),
      m_composite(*this) {}

// A false return may leave m_info allocated; the destructor frees it when the graph is deleted.
bool jRouterGraph::StartUp() {
  if (!m_chart) return false;
  m_info = new c_rta_graph_info(*this);
  return m_chart->MakeIdentityData(m_identity);
}

// The chart goes last, after the parts loaded through it. A kind's own members, such as its lane
// graph, are already destroyed when this body runs, so a kind whose jams point at them must call
// ReleaseJams in its own destructor.
jRouterGraph::~jRouterGraph() {
  ReleaseJams();
  delete m_statFile;
  delete m_info;
  m_bypass.clear();
  m_cacheHolder.SetPointer(nullptr);
  delete m_chart;
}

void jRouterGraph::ReleaseJams() {
  DeleteAliveJams();
  DeleteStatisticJams();
}

// ---- loading ----

bool jRouterGraph::load_nch() {
  // The old cache is dropped before the file is opened, so a failed load leaves the holder empty
  // rather than holding stale data.
  m_cacheHolder.SetPointer(nullptr);
  VxIo::CBinStream* s = OpenReported(46, m_cacheHolder);
  if (!s) return false;
  jRgNdxCache* cache = jRgNdxCache::LoadNdxCache(*s, m_identity);
  delete s;
  // A refused file gives its reported size back at once.
  m_cacheHolder.SetPointer(cache);
  return cache != nullptr;
}

void jRouterGraph::ForgetUpdates() {
  delete m_statFile;
  m_statFile = nullptr;
  m_statPos = vx_jams_statistic::c_cur_pos();
  m_updatesApplied = false;
}

// Rereads into the existing cache object, so pointers to it held by the lane graph stay good.
// False when no cache is loaded yet: this never does a first load.
bool jRouterGraph::reloadCache() {
  jRgNdxCache* cache = m_cacheHolder.get();
  if (!cache || !m_chart) return false;
  VxIo::CBinStream* s = m_chart->GetFile(46, false);
  if (!s) return false;
  const bool ok = cache->Reload(*s, m_identity);
  delete s;
  return ok;
}

// A failed load is not remembered: the holder stays empty and the next call tries the file again.
jRgNdxCache* jRouterGraph::NdxCache() {
  if (!m_cacheHolder.get() && m_chart) load_nch();
  return m_cacheHolder.get();
}

VxEnumDataCell* jRouterGraph::CellEnum() { return m_chart ? m_chart->CellEnum() : nullptr; }

// Edge 0 has no direction, so it is answered at once without loading the index.
uint32_t jRouterGraph::DirectedEdge(int edge) {
  jRgNdxBase* ndx = edge ? RgNdx() : nullptr;
  return ndx ? ndx->edge2lane(edge) : kNoDirectedEdge;
}

bool jRouterGraph::IsDirectedEdgeDrivable(uint32_t directed) {
  jRgNdxBase* ndx = RgNdx();
  return ndx && directed != kNoDirectedEdge && ndx->isLaneOpen(directed);
}

uint8_t jRouterGraph::JamSpeedByte(uint32_t directed) {
  const CJamDataAccessIFace* jams = JamDataAccessIFaceAlive();
  return jams && directed != kNoDirectedEdge ? jams->GetLaneAnySpeed(directed) : kNoJamSpeed;
}

// The index is asked for only when live jams exist, so a map without them answers false without
// loading anything.
bool jRouterGraph::IsEdgeClosed(int edge) {
  const CJamDataAccessIFace* jams = JamDataAccessIFaceAlive();
  jRgNdxBase* ndx = jams ? RgNdx() : nullptr;
  return ndx && ::IsEdgeClosed(*ndx, *jams, edge);
}

bool jRouterGraph::IsOneWayDivided(unsigned marker, unsigned roadClass) { return ::IsOneWayDivided(marker, roadClass); }

// A file that is absent still gives true, with an empty statistics object. A file that is refused
// gives false and leaves the pointer null, so a later call reads it again.
bool jRouterGraph::CreateStatisticFile() {
  if (m_statFile) return true;
  m_statFile = new vx_jams_statistic::c_statistic_file();
  VxIo::CBinStream* s = m_chart ? m_chart->GetFile(62, true) : nullptr;
  if (s) {
    const int code = m_statFile->load_file_bs(*s, false, "JVS", m_identity.uniqueId, m_identity.version,
                                              m_identity.extra, nullptr);
    delete s;
    if (code) {
      trace("route graph: the jam statistics of map %u refused (%d)", mapIndex(), code);
      delete m_statFile;
      m_statFile = nullptr;
    }
  }
  return m_statFile != nullptr;
}

// ---- edge questions ----

bool jRouterGraph::IsEdgeOpen(int edge) {
  const jRgNdxCache* cache = NdxCache();
  return cache && cache->isEdgeOpen(edge);
}

// Adds up the straight segments and cuts the fraction off once, at the end: points (0,0), (3,4),
// (3,10) give 5 + 6 = 11. Coordinates become double before the subtraction, so integer differences
// cannot overflow.
unsigned jRouterGraph::getEdgeLength(unsigned edge) {
  if (!m_chart) return 0;
  jCcPnts points(*m_chart, edge);
  if (points.count() < 2) return 0;
  double sum = 0;
  for (unsigned i = 1; i < points.count(); ++i)
    sum += std::hypot(double(points[i].x) - points[i - 1].x, double(points[i].y) - points[i - 1].y);
  return unsigned(sum);
}

jRgRouteParameters jRouterGraph::searchParameters() const { return MakeRouteParameters(*m_params); }

// ---- units ----

double jRouterGraph::map2meters(double x) {
  // The factor is kept only once it is positive; until then each call asks the chart again and the
  // result is 0.
  if (m_metersPerUnit <= 0 && m_chart && m_chart->CellEnum()) {
    const double f = m_chart->MetersInMapUnit();
    if (f > 0) m_metersPerUnit = f;
  }
  return m_metersPerUnit > 0 ? x * m_metersPerUnit : 0.0;
}

double jRouterGraph::meters2map(double x) {
  // Called only for its side effect of fetching the factor.
  map2meters(0);
  // Without a factor there is no distance in map units to give.
  return m_metersPerUnit > 0 ? x / m_metersPerUnit : 0.0;
}

void jRouterGraph::SetRouteParameters(jRouteParamUser* params) {
  if (params == m_params) return;
  if (params) {
    m_params = params;
    return;
  }
  // Null means the current owner is going, so its values are copied while m_params still points at
  // them; the caller must pass null before destroying them.
  m_ownParams = *m_params;
  m_params = &m_ownParams;
}

double jRouterGraph::ReRouteDistInMap() { return meters2map(double(m_params->Get<c_rpar_xte_met>())) * m_quality; }

// Clamps hdop to 2.5..10, giving a factor of 1 to 4. A worse fix takes effect at once, a better
// one gradually: each call closes a tenth of the gap, but at least 0.1. From 4.0 with hdop 2.5 the
// gap is 3, so the next value is 3.7. The branch needs a gap above 0.1, so a step cannot
// overshoot.
void jRouterGraph::SetCurHDop(double hdop) {
  const double h = hdop < 2.5 ? 2.5 : (hdop > 10.0 ? 10.0 : hdop);
  const double f = h / 2.5;
  if (f < m_quality - 0.1) {
    const double step = (m_quality - f) / 10.0;
    m_quality -= step > 0.1 ? step : 0.1;
  } else {
    m_quality = f;
  }
}

// Length 1000 at speed 40 gives 1250. Speed 0 and any larger result give 0xFFFFFF, and the limit
// is tested in double, before the cast could go out of range.
uint32_t jRouterGraph::calcWeight(double length, double speed) {
  if (speed == 0) return 0xFFFFFF;
  const double w = std::round(length * 50.0 / speed);
  return w >= double(0xFFFFFF) ? 0xFFFFFF : uint32_t(w);
}

// Raising a to at least 1 avoids dividing by zero. With a = 128 and n = 100 the speed is 50, then
// held within lo and hi.
double jRouterGraph::calcSpeed(double a, double n, double lo, double hi) {
  const double s = n * 64.0 / (a > 1.0 ? a : 1.0);
  return s < lo ? lo : (s > hi ? hi : s);
}

// ---- jam accessors ----

CJamDataAccessIFace* jRouterGraph::JamDataAccessIFaceAlive() const {
  if (m_aliveDense) return m_aliveDense;
  return m_aliveCompact;
}

CJamDataAccessIFace* jRouterGraph::JamDataAccessIFaceStatistic() const {
  if (m_statDense) return m_statDense;
  return m_statCompact;
}

// The index is the order of preference. Entries 0 and 1 are null while the graph has no such jams,
// so a reader must test each one.
CJamDataAccessIFace* jRouterGraph::c_jdca_rg::JdcaJamData(unsigned i) const {
  switch (i) {
    case 0: return m_graph.JamDataAccessIFaceAlive();
    case 1: return m_graph.JamDataAccessIFaceStatistic();
    case 2: return &m_ndx;
    default: return nullptr;
  }
}

// ---- graph information ----

// The cache counts a nasty direction as open; it is open here only when allowed.
bool jRouterGraph::c_rta_graph_info::IsEdgeOpen(int edge, bool allowNasty) {
  // Called for its effect: in the main kind, loading the lane graph also applies the updates and
  // preference closures, which the checks below must see. The cache alone would load without them.
  m_graph.RgNdx();
  return m_graph.IsEdgeOpen(edge) && (allowNasty || !m_graph.IsEdgeNasty(edge));
}

bool jRouterGraph::c_rta_graph_info::IsEdgesAdjacent(int from, int to) {
  jRgNdxBase* ndx = m_graph.RgNdx();
  return ndx && is_edges_agjacent(*ndx, from, to);
}

// Without an index, out is left as the caller passed it.
void jRouterGraph::c_rta_graph_info::GetAdjacentEdges(int from, vx_vector<int>& out) {
  if (jRgNdxBase* ndx = m_graph.RgNdx()) get_agjacent_edges(*ndx, from, out);
}
