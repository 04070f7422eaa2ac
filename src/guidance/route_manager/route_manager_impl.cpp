/*
 * Sets up and tears down the route manager and answers the queries that need no position pass. The
 * route maker stands on the route catalog, and the geometry, legend, analysis and route
 * information depend on the maker or on map numbers, so they are built from the bottom up and
 * dropped from the top down. A catalog change rebuilds that stack around the same route set. The
 * analysis reaches its graphs through c_rta_chart_info, which asks the manager anew on each call
 * and keeps no graph pointer. OnTimer supplies the tick that log records and position passes use.
 */
#include "guidance/route_manager/route_manager_impl.h"

#include <cstdio>

#include "foundation/diagnostics/trace.h"
#include "foundation/diagnostics/trace_timer.h"
#include "foundation/storage/wide_file.h"
#include "foundation/time/local_clock.h"
#include "guidance/accessors/draw_geometry.h"
#include "guidance/accessors/route_edges_info.h"
#include "guidance/accessors/legend_access.h"
#include "guidance/route_info/route_info_manager.h"
#include "guidance/track_match/rta_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/folders.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"

// ---- the analysis' chart ----

jRouterGraph* c_rta_chart_info::graph(unsigned level) const { return m_owner.GetOrCreateRouterGraph(m_map, level); }

// Never null: a missing graph, or one without information, is answered with the dummy, so the
// caller needs no check.
CRouGraphInfo* c_rta_chart_info::RtaGraphInfo() const {
  jRouterGraph* g = graph(m_level);
  CRouGraphInfo* info = g ? g->RouGraphInfo() : nullptr;
  return info ? info : &m_graphDummy;
}

jCtxChartBase* c_rta_chart_info::CtxChart() const {
  jRouterGraph* g = graph(m_level);
  jCtxChartBase* chart = g ? g->GetRouterChart() : nullptr;
  return chart ? chart : &m_chartDummy;
}

// The other level is 1 - m_level, so level 0 asks for 1 and level 1 for 0. Unlike RtaGraphInfo
// this may return null, and no dummy stands in.
CRouGraphInfo* c_rta_chart_info::ExtraRtaGraphInfo() const {
  jRouterGraph* g = graph(1 - m_level);
  return g ? g->RouGraphInfo() : nullptr;
}

jCtxChartBase* c_rta_chart_info::ExtraCtxChart() const {
  jRouterGraph* g = graph(1 - m_level);
  return g ? g->GetRouterChart() : nullptr;
}

// ---- life ----

CRouteManagerImpl::CRouteManagerImpl(CJamManager* jams, VxMapCatalog& catalog, jRouteParam*, bool lowMemory)
    : jRouteGraphOwner(catalog, jams), m_lowMemory(lowMemory), m_catalog(catalog), m_jams(jams) {
  // Must come before makeRouteMaker, which dereferences the route catalog.
  m_routeCatalog = new jRouMapCatalogAL(&m_catalog);
  vxchar path[VX_PATH_UNITS];
  m_routeIni = AddDocumentsFolder(path, u"route.ini");
  makeRouteMaker(nullptr);
  m_catalog.AddNotifier(this);
  m_catalog.SetRouteGraphCacheTraits(this);
  if (m_jams) {
    m_jams->SetConverter(this);
    m_jams->SetNotifier(CJamManager::kSourceRoute, this);
    m_jams->SetNotifier(CJamManager::kSourceView, this);
  }
  create_appr_to_pos();
  RemoveFile(m_routeIni.c_str());
  // The switches have to be loaded before the two steps below, which read them.
  m_logParams.LoadFromDocuments();
  if (m_jams) m_jams->SetDoTrace(m_logParams.Get<c_rlog_jams>());
  initialize_log();
}

// The catalog registrations go first, so no notice from it can reach a half-destroyed manager. The
// geometry and legend go before the maker they read, and the maker before the route catalog it was
// given by reference.
CRouteManagerImpl::~CRouteManagerImpl() {
  m_catalog.SetRouteGraphCacheTraits(nullptr);
  m_catalog.RemoveNotifier(this);
  drop(m_tari);
  drop(m_approach);
  if (m_jams) {
    m_jams->SetConverter(nullptr);
    m_jams->SetNotifier(CJamManager::kSourceRoute, nullptr);
    m_jams->SetNotifier(CJamManager::kSourceView, nullptr);
  }
  drop(m_analysis);
  drop(m_legend);
  drop(m_geometry);
  drop(m_maker);
  // With all set the call returns before it reads m_maker, which is already null here.
  release_router_graphs(true);
  drop(m_routeCatalog);
  drop(m_lastPos);
  drop(m_lastOnRoutePos);
  drop(m_adapters);
}

// Overwrites m_maker and m_geometry without deleting them, so a caller that has old ones must drop
// both first, as CatalogChanged does.
void CRouteManagerImpl::makeRouteMaker(IRouteSet* set) {
  vxchar state[VX_PATH_UNITS];
  m_maker = new jRouMaker(*m_routeCatalog, this, m_jams, m_params(), AddDocumentsFolder(state, u"rmstate.bin"),
                          m_lowMemory);
  m_maker->SetRouteSet(set);
  m_geometry = new jRouAccDrawGeometry(*m_maker);
}

// Takes ownership. Handing in the owner already held changes nothing, and null just deletes the
// old one.
void CRouteManagerImpl::SetDeleteAfterUse(c_delete_after_use* owner) {
  if (owner != m_adapters) delete m_adapters;
  m_adapters = owner;
}

// The parameter is read once, at creation; a changed value takes effect only when this is called
// again.
void CRouteManagerImpl::create_appr_to_pos() {
  drop(m_approach);
  m_approach = new VxRouTool::CApproachingToPosition(double(m_params().Get<c_rpar_xte_met>()));
}

// Whatever points into the route maker or names a map of the old catalog:
// the legend and the drawable geometry read the maker's pieces, the
// analysis and the route information name maps by index.
void CRouteManagerImpl::dropRouteViews() {
  drop(m_legend);
  drop(m_geometry);
  drop(m_analysis);
  m_chartInfo.SetMapInfo(0xFFFFFFFF, 0xFFFFFFFF);
  m_messager.ClearRouteInfo();
  m_routeInfo = vx_shared_ptr<CRsInfoData>();
  m_curEdge = 0;
}

// The route set is fetched while the old maker still exists, and handed to the new one. The remake
// gets no car position.
void CRouteManagerImpl::CatalogChanged() {
  IRouteSet* set = m_maker->GetRouteSet();
  dropRouteViews();
  drop(m_maker);
  drop(m_routeCatalog);
  m_routeCatalog = new jRouMapCatalogAL(&m_catalog);
  makeRouteMaker(set);
  make_route(jRouMaker::kMapCatalogChanged, nullptr);
}

void CRouteManagerImpl::OnRouMakeEventNewRouteFound() {
  if (m_player) m_player->PlayWave(u"newroute", false);
}

void CRouteManagerImpl::OnRouMakeEventMapIndexNotUsed(unsigned map) {
  if (m_jams && m_jams->GetMapForDraw() == map) m_jams->SetMapForDraw(0xFFFFFFFF);
}

// A tick a little behind the stored one comes from a caller that sampled
// the clock earlier in the same pass: keeping the later one keeps the
// delays from running backwards.
void CRouteManagerImpl::OnTimer(uint32_t tick) {
  // Unsigned arithmetic tells back from forward. With 5000 stored, 4990 gives 10 and is ignored,
  // while 5010 wraps to 4294967286 and is stored. A step back of more than 1000, say to 3000, is
  // also stored, as a new time base.
  const uint32_t back = m_curTick - tick;
  if (m_tickSet && back >= 1 && back <= 1000) return;
  m_curTick = tick;
  m_tickSet = true;
}

void CRouteManagerImpl::SetSrvProtData(IAbstractProtocolHistory* history, VXProcessManager* protocols) {
  drop(m_tari);
  if (protocols) m_tari = CSrvProtTrafficAriManagerSinceSeven::Create(*this, history, *protocols);
}

void CRouteManagerImpl::SetWavePlayer(VxPlayWave* player) {
  m_player = player;
  m_messager.SetWavePlayer(player);
}

void CRouteManagerImpl::AnswerJamSuspicion(bool yes) {
  if (m_analysis) m_analysis->AnswerJamSuspicion(yes);
}

// ---- the route's views ----

VxRouteGeometry* CRouteManagerImpl::RouteGeometry() { return m_geometry; }

// Made at the first request and kept until dropRouteViews or the destructor; it reads m_maker and
// must not outlive it.
IRouteLegend* CRouteManagerImpl::RouteLegend() {
  if (!m_legend) m_legend = new jRouAccLegend(m_maker);
  return m_legend;
}

VxRouteEdgesInfo* CRouteManagerImpl::RouteEdgesInfo(unsigned map, unsigned level, bool prepare) {
  return m_maker ? m_maker->RouteEdgesInfo(map, level, prepare) : nullptr;
}

// False without an analysis, without a current edge, or with the car off the route. The edge
// number's sign is dropped for the lookup, so -7 and 7 find the same record.
bool CRouteManagerImpl::GetCurEdgeInfo(CRouEdgeInfo& out) {
  if (!m_analysis) return false;
  bool onRoute = false;
  const int edge = m_analysis->GetCurEdgeNum(nullptr, &onRoute, nullptr);
  if (edge == 0 || !onRoute) return false;
  jCtxChartBase* chart = m_analysis->GetRtaChartInfo().CtxChart();
  // CtxChart never returns null, so the chart needs no check; the edges information may be missing
  // and is checked below.
  jRouAccEdgesInfo* info = m_maker->RouteEdgesInfo(chart->MapIndex(), chart->GraphLevel() ? 1 : 0, false);
  return info && info->GetEdgeInfo(unsigned(edge < 0 ? -edge : edge), out);
}

// ---- route graphs ----

jRouterGraph* CRouteManagerImpl::GetRouterGraph(unsigned map, unsigned level) {
  jRouMapInfo* info = m_routeCatalog->GetMapInfo(map);
  return info ? info->RouterGraph(level, 0) : nullptr;
}

jRouterGraph* CRouteManagerImpl::GetOrCreateRouterGraph(jRouMapInfo* info, unsigned level) {
  if (!info) return nullptr;
  if (jRouterGraph* g = info->RouterGraph(level, 0)) return g;
  const unsigned map = info->MapInfo().mapIndex;
  // The downcast relies on the cache making route graphs through this object, which the
  // constructor installed as its traits.
  auto* g = static_cast<jRouterGraph*>(m_catalog.GetRoadGraph(map, level == 0 ? 0 : 1, 1));
  // Only a newly made graph gets here; an existing one returned above without another round of jam
  // notices.
  if (m_jams) m_jams->KickNotifiers(&map);
  return g;
}

// For the one or two maps the maker reports, only an existing graph is returned, so the answer can
// be null although the map is known. For other known maps a missing graph is made.
jRouterGraph* CRouteManagerImpl::GetOrCreateRouterGraph(unsigned map, unsigned level) {
  jRouMapInfo* info = m_routeCatalog->GetMapInfo(map);
  if (!info) return nullptr;
  unsigned maps[2];
  const unsigned n = m_maker->GetMapIndexArray(2, maps);
  for (unsigned i = 0; i < n; ++i)
    if (maps[i] == map) return GetRouterGraph(map, level);
  return GetOrCreateRouterGraph(info, level);
}

// Deletes no graph: the one effect is to take the jam drawing off a map that has a graph but is
// not among the maker's maps. Nothing happens when all is set or there is no jam manager.
void CRouteManagerImpl::release_router_graphs(bool all) {
  if (all || !m_jams) return;
  unsigned maps[2];
  const unsigned n = m_maker->GetMapIndexArray(2, maps);
  // Without this return maps[0] would be compared below while uninitialised; maps[1] is guarded by
  // n in the same way.
  if (n == 0) return;
  for (int m = int(m_catalog.GetMapsNumber()) - 1; m >= 0; --m) {
    const unsigned map = unsigned(m);
    if (map == maps[0] || (n > 1 && map == maps[1])) continue;
    if (!GetRouterGraph(map, 1) && !GetRouterGraph(map, 0)) continue;
    if (m_jams->GetMapForDraw() == map) m_jams->SetMapForDraw(0xFFFFFFFF);
  }
}

// Called for each position fed to the analysis, so an unchanged map and level keep the existing
// analysis and what it has gathered. Otherwise the old one is deleted before m_chartInfo, which it
// refers to, is pointed elsewhere.
void CRouteManagerImpl::RenewRtaManager(unsigned map, unsigned level) {
  if (m_analysis && m_chartInfo.MapIndex() == map && m_chartInfo.GraphLevel() == level) return;
  drop(m_analysis);
  m_chartInfo.SetMapInfo(map, level);
  m_analysis = new CRtaManager(m_chartInfo, vx_unit::c_dist(double(m_params().Get<c_rpar_xte_met>())),
                               m_logParams.Get<c_rlog_tari>());
}

// ---- log and exceptions ----

void CRouteManagerImpl::SetExceptionString(const char* name) {
  trace("exception occured %s", name);
  m_exceptionText.clear();
  // Widens byte by byte, which suits plain ASCII call names; name must not be null.
  for (const char* c = name; *c; ++c) m_exceptionText.push_back(vxchar(*c));
  ++m_exceptionCount;
}

void CRouteManagerImpl::initialize_log() {
  if (!m_logParams.Get<c_rlog_brta>()) return;
  SYSTEMTIME now{};
  VXGetLocalTime(&now);
  m_log = OpenRouteLog(m_logParams, now, &m_logPath);
  char path[VX_PATH_UNITS * 3] = "";
  unsigned at = 0;
  // Characters outside ASCII become '?', and a path too long for the buffer is cut with room left
  // for the closing zero.
  for (vxchar c : m_logPath)
    if (at + 1 < sizeof path) path[at++] = c < 0x80 ? char(c) : '?';
  path[at] = 0;
  trace("brta : %d %s", m_log.GetRef()->IsValid() ? 1 : 0, path);
}

// The payload is the value as four little-endian bytes, then the block unless data is null or size
// is 0. The lambda runs before the call returns, so data need only live that long.
void CRouteManagerImpl::save_into_log(uint32_t kind, uint32_t value, const void* data, uint32_t size) {
  save_into_log(kind, [&](VxIo::CBinStream& s) {
    VxIo::WriteLE(s, value, 4);
    if (data && size) WriteRouteLogBlock(s, data, size);
  });
}
