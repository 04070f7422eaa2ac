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

namespace {
template <class T>
void DeleteAndClear(T*& p) {
  delete p;
  p = nullptr;
}
}  // namespace

// ---- the analysis' chart ----

jRouterGraph* c_rta_chart_info::graph(unsigned level) const { return m_owner.GetOrCreateRouterGraph(m_map, level); }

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
  m_logParams.LoadFromDocuments();
  if (m_jams) m_jams->SetDoTrace(m_logParams.Get<c_rlog_jams>());
  initialize_log();
}

CRouteManagerImpl::~CRouteManagerImpl() {
  m_catalog.SetRouteGraphCacheTraits(nullptr);
  m_catalog.RemoveNotifier(this);
  DeleteAndClear(m_tari);
  DeleteAndClear(m_approach);
  if (m_jams) {
    m_jams->SetConverter(nullptr);
    m_jams->SetNotifier(CJamManager::kSourceRoute, nullptr);
    m_jams->SetNotifier(CJamManager::kSourceView, nullptr);
  }
  DeleteAndClear(m_analysis);
  DeleteAndClear(m_legend);
  DeleteAndClear(m_geometry);
  DeleteAndClear(m_maker);
  release_router_graphs(true);
  DeleteAndClear(m_routeCatalog);
  DeleteAndClear(m_lastPos);
  DeleteAndClear(m_lastOnRoutePos);
  DeleteAndClear(m_adapters);
}

void CRouteManagerImpl::makeRouteMaker(IRouteSet* set) {
  vxchar state[VX_PATH_UNITS];
  m_maker = new jRouMaker(*m_routeCatalog, this, m_jams, m_params(), AddDocumentsFolder(state, u"rmstate.bin"),
                          m_lowMemory);
  m_maker->SetRouteSet(set);
  m_geometry = new jRouAccDrawGeometry(*m_maker);
}

void CRouteManagerImpl::SetDeleteAfterUse(c_delete_after_use* owner) {
  if (owner != m_adapters) delete m_adapters;
  m_adapters = owner;
}

void CRouteManagerImpl::create_appr_to_pos() {
  DeleteAndClear(m_approach);
  m_approach = new VxRouTool::CApproachingToPosition(double(m_params().Get<c_rpar_xte_met>()));
}

// Whatever points into the route maker or names a map of the old catalog:
// the legend and the drawable geometry read the maker's pieces, the
// analysis and the route information name maps by index.
void CRouteManagerImpl::dropRouteViews() {
  DeleteAndClear(m_legend);
  DeleteAndClear(m_geometry);
  DeleteAndClear(m_analysis);
  m_chartInfo.SetMapInfo(0xFFFFFFFF, 0xFFFFFFFF);
  m_messager.ClearRouteInfo();
  m_routeInfo = vx_shared_ptr<CRsInfoData>();
  m_curEdge = 0;
}

void CRouteManagerImpl::CatalogChanged() {
  IRouteSet* set = m_maker->GetRouteSet();
  dropRouteViews();
  DeleteAndClear(m_maker);
  DeleteAndClear(m_routeCatalog);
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
  const uint32_t back = m_curTick - tick;
  if (m_tickSet && back >= 1 && back <= 1000) return;
  m_curTick = tick;
  m_tickSet = true;
}

void CRouteManagerImpl::SetSrvProtData(IAbstractProtocolHistory* history, VXProcessManager* protocols) {
  DeleteAndClear(m_tari);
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

IRouteLegend* CRouteManagerImpl::RouteLegend() {
  if (!m_legend) m_legend = new jRouAccLegend(m_maker);
  return m_legend;
}

VxRouteEdgesInfo* CRouteManagerImpl::RouteEdgesInfo(unsigned map, unsigned level, bool prepare) {
  return m_maker ? m_maker->RouteEdgesInfo(map, level, prepare) : nullptr;
}

bool CRouteManagerImpl::GetCurEdgeInfo(CRouEdgeInfo& out) {
  if (!m_analysis) return false;
  bool onRoute = false;
  const int edge = m_analysis->GetCurEdgeNum(nullptr, &onRoute, nullptr);
  if (edge == 0 || !onRoute) return false;
  jCtxChartBase* chart = m_analysis->GetRtaChartInfo().CtxChart();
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
  auto* g = static_cast<jRouterGraph*>(m_catalog.GetRoadGraph(map, level == 0 ? 0 : 1, 1));
  if (m_jams) m_jams->KickNotifiers(&map);
  return g;
}

jRouterGraph* CRouteManagerImpl::GetOrCreateRouterGraph(unsigned map, unsigned level) {
  jRouMapInfo* info = m_routeCatalog->GetMapInfo(map);
  if (!info) return nullptr;
  unsigned maps[2];
  const unsigned n = m_maker->GetMapIndexArray(2, maps);
  for (unsigned i = 0; i < n; ++i)
    if (maps[i] == map) return GetRouterGraph(map, level);
  return GetOrCreateRouterGraph(info, level);
}

void CRouteManagerImpl::release_router_graphs(bool all) {
  if (all || !m_jams) return;
  unsigned maps[2];
  const unsigned n = m_maker->GetMapIndexArray(2, maps);
  if (n == 0) return;
  for (int m = int(m_catalog.GetMapsNumber()) - 1; m >= 0; --m) {
    const unsigned map = unsigned(m);
    if (map == maps[0] || (n > 1 && map == maps[1])) continue;
    if (!GetRouterGraph(map, 1) && !GetRouterGraph(map, 0)) continue;
    if (m_jams->GetMapForDraw() == map) m_jams->SetMapForDraw(0xFFFFFFFF);
  }
}

void CRouteManagerImpl::RenewRtaManager(unsigned map, unsigned level) {
  if (m_analysis && m_chartInfo.MapIndex() == map && m_chartInfo.GraphLevel() == level) return;
  DeleteAndClear(m_analysis);
  m_chartInfo.SetMapInfo(map, level);
  m_analysis = new CRtaManager(m_chartInfo, vx_unit::c_dist(double(m_params().Get<c_rpar_xte_met>())),
                               m_logParams.Get<c_rlog_tari>());
}

// ---- making routes ----

void CRouteManagerImpl::AllowToMakeRoute() {
  const bool before = m_makeAllowed;
  m_makeAllowed = true;
  if (!before && m_jams && m_maker->IsRouteSetEmpty()) m_jams->KickNotifiers(nullptr);
}

void CRouteManagerImpl::SetRouteSet(IRouteSet* set) {
  m_maker->SetRouteSet(set);
  make_route(jRouMaker::kRoutePointsChanged, nullptr);
}

bool CRouteManagerImpl::MakeRoute(uint32_t reason, const CRouteCarPos* pos) {
  if (!m_makeAllowed) {
    InvalidateScreen();
    return true;
  }
  DeleteAndClear(m_legend);
  char name[32];
  std::snprintf(name, sizeof name, "make route: %u", reason);
  vx_trace_time_raii timer(name, m_logParams.Get<c_rlog_mrt_ticks>(), false);
  m_messager.ClearRouteInfo();
  m_maker->MakeRoute(jRouMaker::EMakeRouteReason(reason), pos ? pos : m_lastOnRoutePos);
  if (reason != jRouMaker::kAllJamsProcessed) m_remakeDelay.SetStartTick(m_curTick);
  if (m_jams) {
    unsigned maps[2];
    const unsigned n = m_maker->GetMapIndexArray(2, maps);
    m_jams->QueryJam(CJamManager::kSourceRoute, n, maps);
    if (n) m_jams->SetMapForDraw(maps[0]);
  }
  release_router_graphs(false);
  const jRcOnMap* first = m_maker->RouSegContCalc()->GetFirstSegment();
  if (first && !first->edges.empty()) {
    CRsInfoManager info;
    const jRcOnMap* next = m_maker->RouSegContCalc()->SegmentsCount() > 1 ? m_maker->RouSegContCalc()->GetSegment(1)
                                                                          : nullptr;
    if (info.Make(*first, next)) m_routeInfo = info.Data();
    m_messager.SetRouteInfoData(m_routeInfo, unsigned(m_maker->RouSegContDraw()->GetIndex(first)),
                                m_maker->GetPolyRouteInfo());
    InvalidateScreen();
    return true;
  }
  m_curEdge = 0;
  m_routeInfo = vx_shared_ptr<CRsInfoData>(new CRsInfoData());
  m_messager.SetRouteInfoData(m_routeInfo, 0xFFFFFFFF, m_maker->GetPolyRouteInfo());
  if (m_analysis) m_analysis->SetRouteInfo(vx_shared_ptr<CRsInfoData>());
  InvalidateScreen();
  return false;
}

void CRouteManagerImpl::SetRouteSettings(const CRouteSettings& settings) {
  const double xte = double(m_params().Get<c_rpar_xte_met>());
  if (!settings.ToParams(m_params())) return;
  if (double(m_params().Get<c_rpar_xte_met>()) != xte) create_appr_to_pos();
}

void CRouteManagerImpl::Bypass() {}

// The position is kept for the state on the route; nothing is placed yet.
bool CRouteManagerImpl::CalcStateOnRoute(const CRouteCarPos& pos, bool) {
  if (!pos.IsSet()) {
    DeleteAndClear(m_lastPos);
    DeleteAndClear(m_lastOnRoutePos);
    return false;
  }
  if (!m_lastPos) m_lastPos = new CRouteCarPos();
  *m_lastPos = pos;
  return false;
}

// ---- jam manager and traffic reports ----

uint32_t CRouteManagerImpl::uniqueId(unsigned map) { return m_catalog.GetMapCtlgInfo(map).UniqueId(); }

void CRouteManagerImpl::JmnRefreshUpdate(unsigned map, uint32_t size, const void* data) {
  try {
    save_into_log(kRlogUpdate, uniqueId(map), data, size);
    jRouteGraphOwner::JmnRefreshUpdate(map, size, data);
  } catch (...) {
    SetExceptionString("JmnRefreshUpdate");
  }
}

void CRouteManagerImpl::JmnRefreshJams(unsigned map, uint32_t size, const void* data, uint32_t kind,
                                       unsigned char yardSpeed, double time, bool flag) {
  try {
    const double now = GetCurrentDoubleTimeUtc();
    save_into_log(kRlogJams, [&](VxIo::CBinStream& s) {
      VxIo::WriteLE(s, uniqueId(map), 4);
      VxIo::WriteLE(s, kind, 4);
      s << time;
      VxIo::WriteLE(s, flag ? 1 : 0, 1);
      s << now;
      if (data && size) WriteRouteLogBlock(s, data, size);
    });
    jRouteGraphOwner::JmnRefreshJams(map, size, data, kind, yardSpeed, time, flag);
  } catch (...) {
    SetExceptionString("JmnRefreshJams");
  }
}

void CRouteManagerImpl::JmnClearJams(unsigned map) {
  try {
    save_into_log(kRlogClearJams, uniqueId(map), nullptr, 0);
    jRouteGraphOwner::JmnClearJams(map);
  } catch (...) {
    SetExceptionString("JmnClearJams");
  }
}

void CRouteManagerImpl::JmnAllMapsProceeded() {
  try {
    save_into_log(kRlogAllMaps, [](VxIo::CBinStream& s) { VxIo::WriteLE(s, 0, 1); });
  } catch (...) {
    SetExceptionString("JmnAllMapsProceeded");
  }
}

CJamManConverter::c_ndx_jam_data CRouteManagerImpl::JmnGetNdxJamData(unsigned map) {
  c_ndx_jam_data out;
  try {
    jRouterGraph* g = m_maker && !m_maker->IsRouteSetEmpty() ? GetRouterGraph(map, 0) : GetOrCreateRouterGraph(map, 0);
    if (!g) return out;
    out.ndx = g->RgNdx();
    out.jams = g->JamDataAccessIFace();
    jCtxChartBase* chart = g->GetRouterChart();
    out.leftTraffic = chart && chart->isLeftTraffic();
  } catch (...) {
    SetExceptionString("JmnGetNdxJamData");
    return c_ndx_jam_data();
  }
  return out;
}

void CRouteManagerImpl::JmnFillRouteFlagVec(unsigned, vx_bool_array& flags) {
  try {
    if (!IsRoute()) flags.clear();
  } catch (...) {
    SetExceptionString("JmnFillRouteFlagVec");
  }
}

void CRouteManagerImpl::append_tari_data(vx_vector<CSrvProtTrafficAri::c_ari>&) {}

// ---- log and exceptions ----

void CRouteManagerImpl::SetExceptionString(const char* name) {
  trace("exception occured %s", name);
  m_exceptionText.clear();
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
  for (vxchar c : m_logPath)
    if (at + 1 < sizeof path) path[at++] = c < 0x80 ? char(c) : '?';
  path[at] = 0;
  trace("brta : %d %s", m_log.GetRef()->IsValid() ? 1 : 0, path);
}

void CRouteManagerImpl::save_into_log(uint32_t kind, uint32_t value, const void* data, uint32_t size) {
  save_into_log(kind, [&](VxIo::CBinStream& s) {
    VxIo::WriteLE(s, value, 4);
    if (data && size) WriteRouteLogBlock(s, data, size);
  });
}
