// jRouterGraph, the road graph of one map as the rest of the engine sees it:
// it owns the map's chart context, loads the route index on first use,
// keeps the map's jam data (live, statistic, forecast) and the edges the
// driver bypasses, answers edge questions and runs the searches with the
// right jams and the user's route parameters. The kinds (main, yard) are in
// router_graph_kinds.h. Routing.
#pragma once

#include <cstdint>

#include "mapdata/road_graph/router_graph.h"
#include "routing/chart/ctx_chart.h"
#include "routing/chart/road_graph_holder.h"
#include "routing/graph/rou_graph_info.h"
#include "routing/index/ndx_cache.h"
#include "routing/jam_data/jam_data_compact.h"
#include "routing/jam_data/jam_data_dense.h"
#include "routing/jam_data/statistic_file.h"
#include "routing/search/route_parameters.h"
#include "routing/search/search_results.h"
#include "route_params/route_params.h"

class jRgNdxXi;
class jRgNdxYard;
class VxEnumDataCell;
class VxMapCatalog;

class jRouterGraph : public VxRoadGraphBase {
 public:
  // An edge the driver asked to avoid, with the tick (ms) it was added.
  struct c_bypass_edge {
    int edge;
    uint32_t tick;
  };

  // The index's own speeds, asked of this graph.
  class c_jda_ndx_rg : public CJamDataNdxAccess {
   public:
    explicit c_jda_ndx_rg(jRouterGraph& graph) : m_graph(graph) {}
    jRgNdxCache* NdxCache() const override { return m_graph.NdxCache(); }
    jRgNdxBase* RgNdx() const override { return m_graph.RgNdx(); }

   private:
    jRouterGraph& m_graph;
  };

  // Live jams, then statistic jams, then the index's speeds.
  class c_jdca_rg : public CJamDataCompositeAccess {
   public:
    explicit c_jdca_rg(jRouterGraph& graph) : m_graph(graph), m_ndx(graph) {}
    unsigned JdcaCount() const override { return 3; }
    CJamDataAccessIFace* JdcaJamData(unsigned i) const override;

   private:
    jRouterGraph& m_graph;
    mutable c_jda_ndx_rg m_ndx;
  };

  // The information nearest-edge search and track analysis read.
  class c_rta_graph_info : public CRouGraphInfo {
   public:
    explicit c_rta_graph_info(jRouterGraph& graph) : m_graph(graph) {}
    bool IsEdgeOpen(int edge, bool allowNasty) override;
    unsigned GetEdgeLength(unsigned edge) override { return m_graph.getEdgeLength(edge); }
    bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& info) override { return m_graph.GetRouEdgeInfo(edge, info); }
    bool IsEdgesAdjacent(int from, int to) override;
    void GetAdjacentEdges(int from, vx_vector<int>& out) override;

   private:
    jRouterGraph& m_graph;
  };

  // Kind 0 the main graph, 1 the yard graph (only for maps whose catalog
  // flags have 0x800); null otherwise or when the map cannot give a chart.
  static jRouterGraph* CreateRouterGraph(VxRoadGraphCache& cache, unsigned map, unsigned kind,
                                         jRouteParamUser* params);
  // The same over a catalog, its chart's cell owned, memory not accounted.
  static jRouterGraph* CreateRouterGraph(VxMapCatalog& catalog, unsigned map, unsigned kind,
                                         jRouteParamUser* params);

  ~jRouterGraph() override;
  jRouterGraph(const jRouterGraph&) = delete;
  jRouterGraph& operator=(const jRouterGraph&) = delete;

  VxEnumDataCell* CellEnum() override;
  // The map view's questions: directed edges are the lane index's lanes,
  // jam bytes the live jams.
  uint32_t DirectedEdge(int edge) override;
  bool IsDirectedEdgeDrivable(uint32_t directed) override;
  bool HasJamData() override { return JamDataAccessIFaceAlive() != nullptr; }
  uint8_t JamSpeedByte(uint32_t directed) override;
  bool IsEdgeClosed(int edge) override;
  bool IsOneWayDivided(unsigned marker, unsigned roadClass) override;
  // The route index cache, loaded on first need.
  virtual jRgNdxCache* NdxCache();
  // The lane graph, loaded (with the cache, the updates and the statistics
  // file) on first need.
  virtual jRgNdxBase* RgNdx() = 0;
  virtual jRgNdxXi* GetRgNdxXi() = 0;
  virtual jRgNdxYard* GetRgNdxYard() { return nullptr; }
  virtual jCtxChartBase* GetRouterChart() { return m_chart; }
  // The base bodies: the cache's direction is open; the chart's polyline
  // length in map units.
  virtual bool IsEdgeOpen(int edge) = 0;
  virtual bool IsEdgeNasty(int edge) = 0;
  virtual unsigned getEdgeLength(unsigned edge) = 0;
  virtual void SetYardSpeedKmh(uint8_t) {}
  virtual CRouGraphInfo* RouGraphInfo() { return m_info; }
  virtual bool GetRouEdgeInfo(unsigned, CRouEdgeInfo&) { return true; }
  virtual bool reload_data() { return true; }
  // The search of starts to finishes; `res`, the caller's nRes records in
  // travel order, are timed again. out must be empty.
  virtual bool dijkstra_nn(unsigned nStart, const jRgPoint* starts, unsigned nFinish, const jRgPoint* finishes,
                           unsigned nRes, jRouResData* res, jDijkstraResult& out) = 0;
  // Forward: from the first point to the others; backward: from the others
  // to the last one. Empty for fewer than two points.
  virtual vx_vector<jDijRes> dijkstra_1nn(unsigned count, const jRgPoint* points, bool forward) = 0;

  // The route-index updates ("prod", "limits" with the parameter
  // "use_limits", "user"; a second call rereads the index first), then the
  // closures for the user's road preferences; prodStream stands for the
  // "prod" update file when given.
  bool LoadUpdates(VxIo::CBinStream* prodStream);
  // A "prod" update received later: applied with all the others unless its
  // stamp is the one applied last (its header is read, then rewound).
  bool LoadProdUpdates(VxIo::CBinStream& stream);

  // Map units and metres, by the chart's factor (taken once).
  double map2meters(double x);
  double meters2map(double x);
  // How far off the route the car may be before a new route, in map units.
  double ReRouteDistInMap();
  void SetCurHDop(double hdop);
  double PositionQualityFactor() const { return m_quality; }
  static uint32_t calcWeight(double length, double speed);
  static double calcSpeed(double a, double n, double lo, double hi);

  // Dense live jams, else compact ones; null without.
  CJamDataAccessIFace* JamDataAccessIFaceAlive() const;
  CJamDataAccessIFace* JamDataAccessIFace() const { return JamDataAccessIFaceAlive(); }
  CJamDataAccessIFace* JamDataAccessIFaceStatistic() const;
  CJamDataAccessIFace* JamDataAccessIFaceComposite() { return &m_composite; }

  // The live jams of a jam-manager refresh (now and dataTime in days).
  // Kind 0xFFFFFFFF none, 0 a speed byte per lane and per turn record,
  // 1 a packed jam list, any other only the bypasses.
  bool SetAliveJams(unsigned size, const void* data, unsigned kind, double now, double dataTime, bool closuresOnly);
  // Days since 1899-12-30; below 1.0 or above 365250.0 clears it.
  void SetJamsForecast(double date);
  double JamsForecast() const { return m_forecast; }
  bool SetStatisticJams();
  void Bypass(const int* edges, unsigned count);
  const vx_deque<c_bypass_edge>& BypassEdges() const { return m_bypass; }

  jRouteParamUser& RouteParams() { return *m_params; }
  // The graph outlives the route manager whose parameters it reads: the
  // cache hands every built graph the next manager's, or null when the
  // manager goes, and the graph then keeps a copy of its own.
  void SetRouteParameters(jRouteParamUser* params) override;
  const jRgNdxIdentityData& Identity() const { return m_identity; }
  const jRgJamData* AliveJamsDense() const { return m_aliveDense; }
  const jRgJamDataCompact* AliveJamsCompact() const { return m_aliveCompact; }
  const jRgJamData* StatisticJamsDense() const { return m_statDense; }
  const jRgJamDataCompact* StatisticJamsCompact() const { return m_statCompact; }
  const vx_jams_statistic::c_statistic_file* StatisticFile() const { return m_statFile; }
  uint32_t ProdUpdateStamp() const { return m_prodStamp; }
  bool UpdatesApplied() const { return m_updatesApplied; }

  static constexpr unsigned kCompactLimit = 2048;
  static constexpr uint32_t kBypassAgeMs = 1200000;

 protected:
  jRouterGraph(VxRoadGraphCache* cache, jCtxChartBase* chart, jRouteParamUser* params);
  // Fills the identity from the chart; false deletes the graph.
  bool StartUp();
  // A kind made over the chart and started; null (the chart deleted) when
  // it cannot be.
  template <class G>
  static G* Start(VxRoadGraphCache* cache, jCtxChartBase* chart, jRouteParamUser* params);
  unsigned mapIndex() const { return m_chart ? m_chart->MapIndex() : 0; }
  VxRoadGraphCache* roadGraphCache() const { return m_cache; }
  // A fresh resource stream of the chart (owned by the caller) with its
  // length reported to the holder.
  template <class T>
  VxIo::CBinStream* OpenReported(VX_MAP_PROPERTY property, TRoadGraphCachePtrHolder<T>& holder) {
    VxIo::CBinStream* s = m_chart ? m_chart->GetFile(property, false) : nullptr;
    unsigned size = 0;
    if (s && s->GetSize(size)) holder.Report(size);
    return s;
  }
  // The search options from the user's parameters.
  jRgRouteParameters searchParameters() const;
  bool forecastSet() const { return m_forecast != -1.0 && m_forecast > 0; }
  // The dense jams a search takes: the live ones, or the statistic ones
  // when there are none or a forecast is set.
  const jRgJamData* denseJams() const { return m_aliveDense && !forecastSet() ? m_aliveDense : m_statDense; }
  // The jam objects go before the indexes they point at.
  void ReleaseJams();
  bool load_nch();
  // The statistics file and the updates' marks go with the index they were read for.
  void ForgetUpdates();
  bool reloadCache();
  bool CreateStatisticFile();

  // Held after start-up; the kinds fill the index parts.
  jCtxChartBase* m_chart;
  TRoadGraphCachePtrHolder<jRgNdxCache> m_cacheHolder;

 private:
  class c_jih_loader_rg;
  friend class c_jih_loader_rg;

  // Statistic jams.
  int64_t GetStatisticTime() const;
  bool DoSetStatisticJams();
  bool InitializeStatisticJams(unsigned count);
  void InsertStatisticJams(int edge, int next, int previous, unsigned char speed);
  void FinalizeStatisticJams(bool keep);
  void DeleteStatisticJams();
  // Live jams.
  bool InitializeAliveJams(unsigned kind, unsigned count);
  void FinalizeAliveJams(bool keep);
  void DeleteAliveJams();
  static void DeleteJams(jRgJamData*& dense, jRgJamDataCompact*& compact,
                         TRoadGraphCachePtrHolder<CJamDataAccessIFace>& holder);
  bool SetAliveJamsLanes(unsigned size, const uint8_t* bytes, bool closuresOnly);
  bool SetAliveJamsList(unsigned size, const void* data, double now, double dataTime);
  void actualize_bypass_jams();
  void apply_bypass_jams();
  // The closures for the user's road preferences.
  void CloseForPreferences(jRgNdxCache& cache);

  VxRoadGraphCache* m_cache;
  jRgNdxIdentityData m_identity;
  // The route manager's parameters while it lives; else the graph's own
  // copy of the last ones it was given.
  jRouteParamUser* m_params;
  jRouteParamUser m_ownParams;
  jRgJamData* m_statDense = nullptr;
  jRgJamData* m_aliveDense = nullptr;
  jRgJamDataCompact* m_statCompact = nullptr;
  jRgJamDataCompact* m_aliveCompact = nullptr;
  TRoadGraphCachePtrHolder<CJamDataAccessIFace> m_statHolder;
  TRoadGraphCachePtrHolder<CJamDataAccessIFace> m_aliveHolder;
  c_jdca_rg m_composite;
  double m_forecast = -1.0;
  vx_jams_statistic::c_statistic_file* m_statFile = nullptr;
  vx_jams_statistic::c_cur_pos m_statPos;
  c_rta_graph_info* m_info = nullptr;
  uint32_t m_prodStamp = 0;
  bool m_updatesApplied = false;
  double m_metersPerUnit = -1.0;
  double m_quality = 1.0;
  vx_deque<c_bypass_edge> m_bypass;
};
