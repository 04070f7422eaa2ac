// jRouMaker, which turns the user's route points into a route of pieces on
// maps and graph levels: its state (route, edge sets, cuts, caches, the two
// views of the route), the make-route reasons, the listener and the
// say-new-route rule; the calculation of one piece on one map with its
// yards, and one-to-many routes (route_onmap.cpp, route_yards.cpp); making a
// route across maps (route_across_maps.cpp, route_leg_points.cpp,
// route_cuts.cpp) and its first leg alone after fresh jams
// (route_first_segment.cpp); the queries and drops (route_queries.cpp,
// route_drops.cpp). Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_frame.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "foundation/time/tick_delay.h"
#include "guidance/route_maker/geo_point_cache.h"
#include "guidance/route_maker/route_edge_sets.h"
#include "guidance/route_maker/route_maker_points.h"
#include "guidance/route_maker/segment_containers.h"
#include "route_params/route_params.h"
#include "routing/route/route_on_map.h"
#include "routing/search/search_results.h"
#include "routing/snapping/point_on_edge_info.h"

class CJamManager;
class CRouGraphInfo;
class IRouteSet;
class jCtxChartBase;
class jRouAccEdgesInfo;
class jRouChartEdgeCacheBase;
class jRouMapCatalog;
class jRouMapCatalogAL;
class jRouMapInfo;

// Implemented by the route manager; both are empty here.
class jRouMakerListener {
 public:
  virtual ~jRouMakerListener() = default;
  virtual void OnRouMakeEventNewRouteFound() {}
  virtual void OnRouMakeEventMapIndexNotUsed(unsigned) {}
};

class jRouMaker : public VxOwnNewDelete {
 public:
  // Who asks for a route; the values are what callers pass.
  enum EMakeRouteReason : uint32_t {
    kAllJamsProcessed = 0,
    kBypassSet = 1,
    kRoutePointsChanged = 2,
    kMapChanged = 3,
    kSettingsChanged = 4,
    kStateOnRoute = 5,
    kTrafficReportPosition = 6,
    kStateOnRouteWithoutCar = 7,
    kMapCatalogChanged = 8,
    kStateOnRouteNewOnly = 9,
  };
  static bool keep_course_anyway(unsigned reason) {
    return reason == kAllJamsProcessed || reason == kSettingsChanged || reason == kStateOnRouteWithoutCar;
  }
  static bool only_first_segment(unsigned reason) { return reason == kAllJamsProcessed; }

  using c_gpnt_cache = jRouMakerGpntCache;

  // The announcement comes at most once a delay: when enabled, with a
  // route, and the delay over, the delay restarts and the listener (if
  // any) hears of the new route. True when it did.
  static bool say_new_route_rule(bool enabled, bool routeEmpty, CTickDelay& delay, jRouMakerListener* listener);
  static constexpr uint32_t kSayNewRouteMs = 5000;
  static constexpr unsigned kStatePathMax = 255;

  // A null path means no state file; a longer one is cut to 255 characters.
  // The release flag is the route manager's and asks nothing of the maker:
  // the route graphs stay in the road-graph cache.
  jRouMaker(jRouMapCatalogAL& catalog, jRouMakerListener* listener, CJamManager* jams, jRouteParamUser& params,
            const vxchar* statePath, bool releaseFlag);
  ~jRouMaker();
  jRouMaker(const jRouMaker&) = delete;
  jRouMaker& operator=(const jRouMaker&) = delete;

  void SetRouteSet(IRouteSet* set) { m_routeSet = set; }
  IRouteSet* GetRouteSet() const { return m_routeSet; }
  // No set, or one with neither a finish nor via points.
  bool IsRouteSetEmpty() const;
  void SetNeedFullRebuild() { m_needFullRebuild = true; }
  void RouteParamUserChanged() { m_needFullRebuild = true; }
  // A change asks for a full rebuild.
  void SetDetailedRoute(bool detailed);
  bool NeedFullRebuild() const { return m_needFullRebuild; }
  bool DetailedRoute() const { return m_detailedRoute; }

  const jRouMakerSegmentContainer* RouSegContCalc() const { return m_calcCont; }
  const jRouMakerSegmentContainer* RouSegContDraw() const { return m_drawCont; }
  uint32_t RouteId() const { return m_routeCounter; }
  // Of the route points and of every piece with edges; all DBL_MAX when empty.
  const cGeoFrame& RouteFrame() const { return m_routeFrame; }
  const vx_wstring& StatePath() const { return m_statePath; }
  c_gpnt_cache& GpntCache() { return *m_gpntCache; }

  void say_new_route();

  // ---- One piece on one map, yards, one-to-many routes ----
  // (route_onmap.cpp, route_yards.cpp)

  // A point placed on the road graph.
  struct c_snapped {
    jRgPoint point;
    CPointOnEdgeInfoEx info;
    cGeoPoint onEdge{DBL_MAX, DBL_MAX};
    // A point on a junction (and no course to choose by): the ends of every
    // usable edge meeting there, positions 0 or 255, undirected; else empty.
    vx_vector<jRgPoint> junction;
  };

  // The piece from start to finish on one map and graph level; result is
  // seeded with the straight line even when the call fails.
  bool do_make_route_onmap(jRouMapInfo* map, unsigned level, jRouMakerPoint& start, jRouMakerPoint& finish,
                           unsigned startOwnMap, unsigned finishOwnMap, unsigned segmentNumber, unsigned segmentPart,
                           bool plausibility, bool yardRouteKnown, jRcOnMap& result, jRcOnMap* previousPiece,
                           bool checkTwoWay, bool routeType2);
  // The nearest usable edge of the chart to point; traceTag null: quiet.
  static bool search_route_point(jCtxChartBase& chart, CRouGraphInfo& info, const cGeoPoint& point, bool checkTwoWay,
                                 const char* traceTag, vx_unit::c_angle course, double firstRadius, double maxRadius,
                                 jRouChartEdgeCacheBase& cache, const jRouMapInfo* ownMap, bool routeType2,
                                 c_snapped& out);
  // 255ths of the edge from its start; 0 for an edge without length.
  static uint8_t route_point_position(double along, double edgeLength);
  // Whether an end in a yard starts or finishes at the yard's gates; dMain
  // is the end's distance to the main graph in metres. May drop exits
  // closed both ways or forget the yard.
  static bool use_yard_exits(jRouMakerYardResInfo& yard, double dMain, CRouGraphInfo& info, bool yardRouteKnown);
  // The gates as search ends; an empty list when not used.
  static vx_vector<jRgPoint> expand_yard_exits(bool use, const vx_vector<jRgPoint>& exits, CRouGraphInfo& info,
                                               bool forStart);
  // The junction's edge ends as search ends: those that can be left (a
  // start) or arrived by (a finish), every one when closures do not count.
  static vx_vector<jRgPoint> junction_ends(const vx_vector<jRgPoint>& atNode, CRouGraphInfo& info, bool forStart,
                                           bool anyDirection);
  // A straight line more than three times the route and over 200 m: the
  // route cannot be the one asked for.
  static bool implausible(double straightMetres, double routeMetres);
  static void fill_point_info(jRcOnMap::c_point_info& pi, unsigned edge, const cGeoPoint& requested,
                              const cGeoPoint& onEdge, const CPointOnEdgeInfoEx& info);
  static void fill_rom_from_result(jRcOnMap& piece, jRouMapInfo* map, jRouMapCatalog* catalog, unsigned level,
                                   const jDijkstraResult& res);
  // records finish first, as the searches give them.
  static void fill_rom_from_resdata(jRcOnMap& piece, jRouMapInfo* map, jRouMapCatalog* catalog, unsigned level,
                                    const vx_vector<jRouResData>& records);
  static void calc_rom_time(jRcOnMap& piece, double metersInMapUnit);

  // Fills the point's yard info when it lies in a yard of map's graph of
  // level with gates usable for it; otherwise leaves it alone.
  bool calc_subgraph_info(jRouMakerPoint& point, bool isStart, unsigned map, unsigned level,
                          ERouBoundType::EPointType kind, unsigned segmentNumber);
  // Routes from the first point to each other (forward) or from each to the
  // last (backward) on the best common map, apart from the maker's route.
  bool MakeRoute1ToN(unsigned n, const cGeoPoint* points, bool forward, vx_vector<jRcOnMap>& out);
  bool make_1ToN_route(unsigned map, unsigned level, unsigned n, const cGeoPoint* points, bool forward,
                       vx_vector<jRcOnMap>& out);

  // ---- queries, edge sets and drops (route_queries.cpp, route_drops.cpp) ----
  // The maps the last cuts name (their points' maps, own maps and cut
  // maps), ascending, at most max of them: the first value met once max
  // are held ends the walk.
  unsigned GetMapIndexArray(unsigned max, unsigned* out) const;
  // Metres and seconds of the pieces ahead: this piece, the rest of its
  // leg, the later legs, and how far the route's ends lie off the road.
  jRcPolyRouteInfo GetPolyRouteInfo() const;
  // Builds and loads the map's route graph of the level and learns the
  // graph's edge count into the map information.
  void initialize_rg(unsigned map, unsigned level);
  // The per-map edge sets again from the route.
  void recalc_mapdata_cont();
  const vx_map<CRcMapKey, CRcMapData>& EdgeSets() const { return m_edgeSets; }
  // The route's edges of a map and level, kept by the maker until the route
  // or the key changes; null for a map without information and for a set
  // too large to hold bits. With prepare the map's graph is made ready.
  jRouAccEdgesInfo* RouteEdgesInfo(unsigned map, unsigned level, bool prepare);
  // Nothing to lock: every call comes from the engine thread.
  void RouteEdgesInfosLock(bool) {}
  // Empties the route and the route-point set (saved).
  void DropRoute();
  // The yard piece just left is no longer ahead.
  void DropRouteOnYardGate(const CRouteCarPos* carPos);
  // The pieces of the map just left go; the route is made again from the
  // next one's start.
  void DropRouteOnChangeMap(const CRouteCarPos* carPos);
  // The via point reached becomes the start; the first leg goes.
  void DropRouteHead(const CRouteCarPos* carPos);

  // ---- Making a route across maps ----
  // (route_across_maps.cpp, route_leg_points.cpp, route_cuts.cpp)

  // Makes the route of the route points anew and either commits it (true)
  // or keeps the previous one (false), by the reason's rule.
  bool MakeRoute(EMakeRouteReason reason, const CRouteCarPos* carPos);
  bool make_route(EMakeRouteReason reason, const CRouteCarPos* carPos) { return MakeRoute(reason, carPos); }
  // The reason and the car position of the last call (what the drops asked).
  uint32_t LastMakeRouteReason() const { return m_lastMakeReason; }
  const CRouteCarPos& LastMakeRouteCarPos() const { return m_lastMakeCarPos; }
  // Whether the route differs from the previous one beyond the pieces
  // already driven past (all but the last previousCalcCount).
  bool is_new_route(const jRcSegmentCont& previous, unsigned previousCalcCount) const {
    return routes_differ(previous, m_route, previousCalcCount);
  }
  static bool routes_differ(const jRcSegmentCont& previous, const jRcSegmentCont& route, unsigned previousCalcCount);
  // The set's points in the order the route runs through them (degrees),
  // the car position first when it is known; empty past 30 via points. The
  // set loses its empty and repeated via points on the way.
  static vx_vector<cGeoPoint> route_points(IRouteSet& set, const CRouteCarPos* carPos);
  // One cut per leg of the n points, on the map each leg is searched on.
  static vx_vector<jRouMakerCut> make_cuts_by_points(jRouMapCatalog& catalog, unsigned ti, unsigned n,
                                                     const cGeoPoint* points, const CRouteCarPos* carPos,
                                                     unsigned& startMap, bool keepCourse, bool detailed,
                                                     uint32_t firstKind, uint32_t lastKind);
  // Map units of the map between two points; -1 when the map has no chart.
  double dist_mapunits(const cGeoPoint& a, const cGeoPoint& b, unsigned map);
  // Whether the cut's route with its yard ends is shorter (or quicker, by
  // the route type) than the direct yard piece.
  bool cut_better_than_rom(const jRouMakerCut& cut, const jRcOnMap& yardPiece) const;
  // Where the piece, walked from its start or from its end, leaves the map;
  // along gets the piece's map units walked to get there.
  bool break_route(jRcOnMap& piece, const jRouMapInfo* map, bool fromStart, jRouMakerPoint& breakPoint,
                   double* along = nullptr);

  const jRcSegmentCont& Route() const { return m_route; }
  const vx_vector<jRouMakerCut>& LastCuts() const { return m_lastCuts; }
  uint32_t StartMapIndex() const { return m_startMapIndex; }
  uint32_t FirstCutMapIndex() const { return m_firstCutMapIndex; }

  // ---- The first leg again after fresh jams (route_first_segment.cpp) ----
  // Length (metres) and time (seconds) of search records.
  struct c_cost {
    double length = 0;
    double time = 0;
  };
  // The first record's covered length comes from firstOverride when given;
  // speeds are clamped to [0.1, 120.1], or [1e-10, 120.1] for the previous
  // route. weights gets the records' weights added.
  static c_cost calc_resdata_cost(double metersInMapUnit, const jRouResData* firstOverride,
                                  const jRouResData* records, unsigned count, uint64_t& weights, bool previous);
  // What the new first leg must save: a minute, and a minute more for
  // every six minutes of driving both legs share.
  static double elastic_threshold_seconds(double commonSeconds);
  // Whether the jams (jamTime) or route updates (updateTime) of the first
  // cut's map, date-times in days, are new enough for a search over all
  // maps; stamp (the same pair, as the route was made) then takes them.
  // known false: the map has no jam information.
  static bool first_segment_general_mode(bool sameMaps, bool known, double jamTime, double updateTime,
                                         double stamp[2]);
  // Whether the new first leg cur replaces the old one, first (the old
  // leg's first main-graph piece); yardFirst: a yard piece comes before
  // cur. metersInMapUnit null: cur has no projection.
  static bool elastic_tail_accepts(const jRcOnMap& cur, const jRcOnMap& first, bool yardFirst,
                                   const double* metersInMapUnit);

 private:
  void make_route_rs(IRouteSet* set, const CRouteCarPos* carPos, jRcSegmentCont& previous, bool keepCourse,
                     bool firstSegmentOnly, bool& ok);
  void make_route_pnts(unsigned ti, unsigned n, const cGeoPoint* points, const CRouteCarPos* carPos,
                       jRcSegmentCont& previous, bool keepCourse);
  bool make_route_first_segment(unsigned ti, const CRouteCarPos* carPos, jRcSegmentCont& previous, bool& ok);
  // The start map and first cut's map of the route before this call.
  uint32_t m_previousStartMapIndex = 0xFFFFFFFF;
  uint32_t m_previousFirstCutMapIndex = 0xFFFFFFFF;
  void make_route_cuts(const vx_vector<jRouMakerCut>& cuts, jRcOnMap* previousPiece, vx_list<jRouMakerCut>& out);
  // The work list of make_route_cuts and the cuts of it still to calculate.
  struct c_cut_pass;
  using c_pending_cut = vx_list<vx_list<jRouMakerCut>::iterator>::iterator;
  void make_cuts_on_map(c_cut_pass& pass, unsigned map);
  // Calculates the pending cut at `at`; gives the next pending one.
  c_pending_cut make_one_cut(c_cut_pass& pass, unsigned map, c_pending_cut at);
  // Splits the cut where its piece leaves the maps of its ends and makes
  // its middle; false when the cut is done with (its ends meet, or its
  // middle is too short to search).
  bool split_at_borders(c_cut_pass& pass, c_pending_cut at, unsigned map, jRcOnMap& piece, bool& splitOff);
  bool calc_route_cut(unsigned map, unsigned level, jRouMakerPoint& start, jRouMakerPoint& finish, jRcOnMap& result,
                      jRcOnMap* previousPiece, bool plausibility, bool yardRouteKnown, unsigned startOwnMap,
                      unsigned finishOwnMap);
  // The parameters a reused leg depends on differ from the committed ones.
  bool route_params_changed() const;
  void keep_previous_route(jRcSegmentCont& previous, unsigned previousCalcCount);
  void commit_route(const CRouteCarPos* carPos);
  void widen_route_frame(const jRcOnMap& piece);
  // The parts of each leg counted again from 0.
  void number_segment_parts();
  uint32_t m_lastMakeReason = 0xFFFFFFFF;
  CRouteCarPos m_lastMakeCarPos;


 private:
  friend struct jRouMakerProbe;  // tests put routes and cuts in place
  jRouAccEdgesInfo* m_edgesInfo = nullptr;  // points into m_edgeSets
  // ---- the state file (route_state_file.cpp) ----
  // Takes over the route and cuts of the last maker's file, when they fit
  // the maps loaded.
  void initialize_from_storage();
  // Only a route over four maps or more is kept.
  void save_into_storage();
  void delete_storage_file();

  jRouMapCatalogAL& m_catalog;
  jRouMakerListener* m_listener;
  CJamManager* m_jams;
  jRouteParamUser& m_params;
  bool m_detailedRoute = true;
  IRouteSet* m_routeSet = nullptr;
  jRcSegmentCont m_route;
  vx_map<CRcMapKey, CRcMapData> m_edgeSets;
  uint32_t m_startMapIndex = 0xFFFFFFFF;
  uint32_t m_firstCutMapIndex = 0xFFFFFFFF;
  uint32_t m_routeCounter = 0;
  cGeoFrame m_routeFrame{DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
  bool m_needFullRebuild = false;
  jRouteParamUser m_committedParams;
  vx_vector<jRouMakerCut> m_lastCuts;
  c_gpnt_cache* m_gpntCache;
  CTickDelay m_sayNewRoute{kSayNewRouteMs};
  c_rmsc_ptr* m_calcCont;
  c_rmsc_trivial* m_drawCont;
  vx_wstring m_statePath;
  bool m_traceMakeRoute = false;
};
