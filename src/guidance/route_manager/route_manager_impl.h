// CRouteManagerImpl, the route manager behind its facade: it owns the route
// maker with its drawable geometry and legend, the messager with the state
// on the route, the track matcher and the traffic-report queue, reads the
// log switches, listens to the jam manager and the map catalog, and makes
// the route graphs of the catalog's road-graph cache (as the route graphs'
// owner it grew from); and c_rta_chart_info, the map graph it hands the
// track matcher. Guidance layer; engine thread only.
#pragma once

#include <cstdint>

#include "foundation/memory/shared_ptr.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "foundation/time/tick_delay.h"
#include "guidance/messager/route_messager.h"
#include "guidance/route_maker/route_maker.h"
#include "guidance/route_manager/car_in_map.h"
#include "guidance/route_manager/route_log.h"
#include "guidance/route_manager/route_manager_links.h"
#include "guidance/track_match/rta_chart_info.h"
#include "guidance/traffic_reports/traffic_ari_queue.h"
#include "mapdata/catalog/catalog_notifier.h"
#include "route_params/route_settings.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/jam_draw/jam_converter.h"

class CRouteManagerImpl;
class jRouteParam;
class CRsInfoData;
class CRtaManager;
class IRouteLegend;
class jRouAccDrawGeometry;
class jRouAccLegend;
class VxPlayWave;
class VxDevRecord;
class VxProjection;
class cMaskMap;
struct VX_VIEW_SETTINGS;

// A graph that has nothing: every edge closed, nothing adjacent.
typedef c_rta_empty_graph_info CRouGraphInfoDummy;
// A chart that has nothing; one map unit relates to one.
class jCtxChartBaseDummy : public c_rta_empty_chart {
 public:
  double getRelate() override { return 1.0; }
};

// The graph of the route manager's map and level, and the map's other
// graph; the dummies stand in while the graph is missing.
class c_rta_chart_info : public CRtaChartInfo {
 public:
  explicit c_rta_chart_info(CRouteManagerImpl& owner) : m_owner(owner) {}
  CRouGraphInfo* RtaGraphInfo() const override;
  jCtxChartBase* CtxChart() const override;
  CRouGraphInfo* ExtraRtaGraphInfo() const override;
  jCtxChartBase* ExtraCtxChart() const override;
  void SetMapInfo(unsigned map, unsigned level) {
    m_map = map;
    m_level = level;
  }
  unsigned MapIndex() const { return m_map; }
  unsigned GraphLevel() const { return m_level; }

 private:
  jRouterGraph* graph(unsigned level) const;

  CRouteManagerImpl& m_owner;
  uint32_t m_map = 0xFFFFFFFF;
  uint32_t m_level = 0xFFFFFFFF;
  mutable CRouGraphInfoDummy m_graphDummy;
  mutable jCtxChartBaseDummy m_chartDummy;
};

class CRouteManagerImpl : public CRouteInfos,
                          public jRouteGraphOwner,
                          public CJamManConverter,
                          public CSrvProtTrafficAriManagerSinceSeven::c_tari_data_source,
                          public jRouMakerListener,
                          public VxMapCatalogNotifier,
                          public VxOwnNewDelete {
 public:
  static constexpr uint32_t kRemakeDelayMs = 6000;
  static constexpr uint32_t kFirstFixDelayMs = 2000;
  static constexpr uint32_t kNoRouteDelayMs = 8000;

  // The route parameter argument is not used.
  CRouteManagerImpl(CJamManager* jams, VxMapCatalog& catalog, jRouteParam*, bool lowMemory);
  ~CRouteManagerImpl() override;
  CRouteManagerImpl(const CRouteManagerImpl&) = delete;
  CRouteManagerImpl& operator=(const CRouteManagerImpl&) = delete;

  // ---- What the facade wraps; virtual so a test can make any of them fail ----
  virtual CRouteInfos* GetRouteInfos() { return this; }
  virtual CRouteSettings RouteSettings() const { return CRouteSettings::FromParams(m_params()); }
  virtual void SetRouteSettings(const CRouteSettings& settings);
  virtual CStateOnRoute* GetStateOnRoute() { return &m_messager.State(); }
  virtual VxRouteGeometry* RouteGeometry();
  virtual uint32_t RouteId() const { return m_maker->RouteId(); }
  virtual void OnTimer(uint32_t tick);
  virtual bool IsRoute() const { return !m_maker->RouSegContDraw()->IsEmpty(); }
  virtual unsigned GetMapIndexArray(unsigned max, unsigned* out) const { return m_maker->GetMapIndexArray(max, out); }
  virtual VxRouteEdgesInfo* RouteEdgesInfo(unsigned map, unsigned level, bool prepare);
  virtual bool GetCurEdgeInfo(CRouEdgeInfo& out);
  virtual void RouteEdgesInfosLock(bool lock) { m_maker->RouteEdgesInfosLock(lock); }
  virtual IRouteLegend* RouteLegend();
  virtual void AnswerJamSuspicion(bool yes);
  virtual void SetSrvProtData(IAbstractProtocolHistory* history, VXProcessManager* protocols);
  virtual void SetWavePlayer(VxPlayWave* player);
  virtual void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  virtual void Bypass();
  virtual void SetRouteSet(IRouteSet* set);
  virtual bool MakeRoute(uint32_t reason, const CRouteCarPos* pos);
  virtual bool CalcStateOnRoute(const CRouteCarPos& pos, bool mayRemake);
  void SetAriCriticalHdop(int hdop) { m_criticalHdop = hdop; }
  void SetScreenInvalidater(CRouScreenInvalidater* s) { m_invalidater = s; }
  void SetMarkerSetter(CRouMarkerSetter* s) { m_markers = s; }
  void SetLocationPositioner(CRouLocationPositioner* s) { m_positioner = s; }
  void SetDeleteAfterUse(c_delete_after_use* owner);

  void AllowToMakeRoute();
  // After a make or a drop: the probe, the route information for the
  // messager and the analysis, one pass over the last position.
  void CalcInitialState(bool afterDrop);
  void DropRoute();
  void DropRouteHead();
  void DropRouteOnYardGate();
  void DropRouteOnChangeMap();
  bool make_route(uint32_t reason, const CRouteCarPos* pos) { return MakeRoute(reason, pos); }
  void InvalidateScreen() {
    if (m_invalidater) m_invalidater->InvalidateScreen();
  }
  IRouteSet* GetRouteSet() const { return m_maker->GetRouteSet(); }

  // ---- Route graphs ----
  // The map's graph of the level when it exists; never makes one.
  jRouterGraph* GetRouterGraph(unsigned map, unsigned level);
  // Made when missing; the jam manager then hands the map's jams again.
  jRouterGraph* GetOrCreateRouterGraph(jRouMapInfo* info, unsigned level);
  jRouterGraph* GetOrCreateRouterGraph(unsigned map, unsigned level);
  void release_router_graphs(bool all);

  // ---- Listeners ----
  void OnRouMakeEventNewRouteFound() override;
  void OnRouMakeEventMapIndexNotUsed(unsigned map) override;
  void CatalogChanged() override;
  // The route graphs' owner installs them; each is logged first.
  void JmnRefreshUpdate(unsigned map, uint32_t size, const void* data) override;
  void JmnRefreshJams(unsigned map, uint32_t size, const void* data, uint32_t kind, unsigned char yardSpeed,
                      double time, bool flag) override;
  void JmnClearJams(unsigned map) override;
  void JmnAllMapsProceeded() override;
  c_ndx_jam_data JmnGetNdxJamData(unsigned map) override;
  void JmnFillRouteFlagVec(unsigned map, vx_bool_array& flags) override;
  void append_tari_data(vx_vector<CSrvProtTrafficAri::c_ari>& records) override;
  unsigned GetGeoPoints(unsigned count, cGeoPoint* out) override;

  // ---- The route log and the exception record ----
  void initialize_log();
  // One record of the kind with the value and, when data is given, its
  // bytes as an LZF block; counted whether or not a log is open.
  void save_into_log(uint32_t kind, uint32_t value, const void* data, uint32_t size);
  // A record with a payload of its own; write fills it.
  template <class F>
  void save_into_log(uint32_t kind, F write) {
    if (VxIo::CBinStream* s = m_log.GetRef()) {
      WriteRouteLogHead(*s, m_logNumber, m_curTick, kind);
      write(*s);
    }
    ++m_logNumber;
  }
  void SetExceptionString(const char* name);
  const VXString& LastException() const { return m_exceptionText; }
  uint32_t ExceptionCount() const { return m_exceptionCount; }
  const VXString& LogPath() const { return m_logPath; }
  uint32_t LogRecordNumber() const { return m_logNumber; }

  // ---- For the state on the route and its tests ----
  uint32_t CurrentTick() const { return m_curTick; }
  bool MakeAllowed() const { return m_makeAllowed; }
  const CRouteLogParams& LogParams() const { return m_logParams; }
  jRouMaker& Maker() { return *m_maker; }
  jRouMapCatalogAL& RouteMapCatalog() { return *m_routeCatalog; }
  VxMapCatalog& Catalog() { return m_catalog; }
  CRtaManager* Analysis() const { return m_analysis; }
  CJamManager* JamManager() const { return m_jams; }
  CSrvProtTrafficAriManagerSinceSeven* TrafficQueue() const { return m_tari; }
  VxPlayWave* WavePlayer() const { return m_player; }
  VxRouTool::CCarInMap& CarInMap() { return m_carInMap; }
  VxRouTool::CApproachingToPosition* Approach() const { return m_approach; }
  c_rta_chart_info& ChartInfo() { return m_chartInfo; }
  const VXString& RouteIniPath() const { return m_routeIni; }
  void create_appr_to_pos();
  int32_t CurrentEdge() const { return m_curEdge; }
  const CRouteCarPos* LastPosition() const { return m_lastPos; }
  const CRouteCarPos* LastOnRoutePosition() const { return m_lastOnRoutePos; }
  CTickDelayLocal& FirstFixDelay() { return m_firstFixDelay; }
  // One pass; light passes skip the map lookup, the jam query and the probe.
  bool DoCalcStateOnRoute(const CRouteCarPos& pos, bool mayRemake, bool light);
  void NewPosForTrafficAri(bool mayRemake, const CRouteCarPos& pos, bool* remade, bool retry);
  static void set_car_pos(const CRouteCarPos& pos, CRouteCarPos*& slot);
  bool check_appr_to_finish(uint32_t tick);
  bool LastPassWasLight() const { return m_lastPassLight; }
  // The analysis works on that map and level from now on.
  void RenewRtaManager(unsigned map, unsigned level);

 private:
  uint32_t uniqueId(unsigned map);
  jRouteParamUser& m_params() const { return *const_cast<CRouteManagerImpl*>(this)->GetRouteParameters(); }
  template <class T>
  static void drop(T*& p) {
    delete p;
    p = nullptr;
  }
  void makeRouteMaker(IRouteSet* set);
  void arrived(const jRcOnMap& first);
  bool roadsChanged(const CRouteSettings& a, const CRouteSettings& b) const;
  void dropRouteViews();

  bool m_lowMemory;
  VxMapCatalog& m_catalog;
  CJamManager* m_jams;
  CRouteCarPos* m_lastPos = nullptr;
  CRouteCarPos* m_lastOnRoutePos = nullptr;
  bool m_makeAllowed = false;
  uint32_t m_fullPassTick = 0;
  bool m_fullPassDone = false;  // the very first pass is always full
  bool m_lastPassLight = false;
  int32_t m_curEdge = 0;
  jRouMapCatalogAL* m_routeCatalog = nullptr;
  c_rta_chart_info m_chartInfo{*this};
  CRtaManager* m_analysis = nullptr;
  VxRouTool::CCarInMap m_carInMap;
  VxRouTool::CApproachingToPosition* m_approach = nullptr;
  CRouteLogParams m_logParams;
  VXString m_routeIni;
  int32_t m_criticalHdop = 0x7FFFFFFF;
  c_delete_after_use* m_adapters = nullptr;
  VxPlayWave* m_player = nullptr;
  CRouScreenInvalidater* m_invalidater = nullptr;
  CRouMarkerSetter* m_markers = nullptr;
  CRouLocationPositioner* m_positioner = nullptr;
  CSrvProtTrafficAriManagerSinceSeven* m_tari = nullptr;
  jRouMaker* m_maker = nullptr;
  jRouAccDrawGeometry* m_geometry = nullptr;
  jRouAccLegend* m_legend = nullptr;
  vx_shared_ptr<CRsInfoData> m_routeInfo;
  CRouMessager m_messager;
  CTickDelayLocal m_remakeDelay{kRemakeDelayMs, 0, true};
  CTickDelayLocal m_firstFixDelay{kFirstFixDelayMs};
  int32_t m_lastNoRouteEdge = 0;
  CTickDelay m_noRouteDelay{kNoRouteDelayMs};
  uint32_t m_curTick = 0;
  bool m_tickSet = false;
  uint32_t m_logNumber = 0;
  vx_shared_ptr<VxIo::CBinStream> m_log;
  VXString m_logPath;
  VXString m_exceptionText;
  uint32_t m_exceptionCount = 0;
};
