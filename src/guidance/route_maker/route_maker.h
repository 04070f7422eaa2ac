// jRouMaker, which turns the user's route points into a route of pieces on
// maps and graph levels: its state (route, edge sets, cuts, caches, the two
// views of the route), the make-route reasons, the listener and the
// say-new-route rule. The calculations come later. Guidance layer.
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

class CJamManager;
class IRouteSet;
class jRouMapCatalogAL;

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
  jRouMaker(jRouMapCatalogAL& catalog, jRouMakerListener* listener, CJamManager* jams, jRouteParamUser& params,
            const vxchar* statePath, bool releaseFlag);
  ~jRouMaker();
  jRouMaker(const jRouMaker&) = delete;
  jRouMaker& operator=(const jRouMaker&) = delete;

  void SetRouteSet(IRouteSet* set) { m_routeSet = set; }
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
  // Empties the route and the route-point set (saved).
  void DropRoute();
  // The yard piece just left is no longer ahead.
  void DropRouteOnYardGate(const CRouteCarPos* carPos);
  // The pieces of the map just left go; the route is made again from the
  // next one's start.
  void DropRouteOnChangeMap(const CRouteCarPos* carPos);
  // The via point reached becomes the start; the first leg goes.
  void DropRouteHead(const CRouteCarPos* carPos);
  // Stand-in for making a route (route_make_stand_in.cpp): counts the call,
  // keeps its reason and car position, rebuilds the edge sets, commits
  // nothing.
  bool MakeRoute(EMakeRouteReason reason, const CRouteCarPos* carPos);
  bool make_route(EMakeRouteReason reason, const CRouteCarPos* carPos) { return MakeRoute(reason, carPos); }
  uint32_t LastMakeRouteReason() const { return m_standInReason; }
  const CRouteCarPos& LastMakeRouteCarPos() const { return m_standInCarPos; }

 private:
  friend struct jRouMakerProbe;  // tests put routes and cuts in place
  uint32_t m_standInReason = 0xFFFFFFFF;
  CRouteCarPos m_standInCarPos;
  // The state file "rmstate.bin" is kept by later work: these stay empty.
  void read_state_file() {}
  void write_state_file() {}

  jRouMapCatalogAL& m_catalog;
  jRouMakerListener* m_listener;
  CJamManager* m_jams;
  jRouteParamUser& m_params;
  bool m_detailedRoute = true;
  bool m_releaseFlag;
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
