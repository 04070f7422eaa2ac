/*
 * Sets up and tears down the route maker and holds its small switches and the new-route
 * announcement. The constructor creates the point cache and the two route views, then takes over a
 * stored route. The destructor stores the route again before freeing them.
 */
#include "guidance/route_maker/route_maker.h"

#include "guidance/accessors/route_edges_info.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/route/route_map_catalog.h"

namespace {
vx_wstring CutPath(const vxchar* path) {
  vx_wstring p;
  if (!path) return p;
  for (unsigned i = 0; path[i] && i < jRouMaker::kStatePathMax; ++i) p.push_back(path[i]);
  return p;
}
}  // namespace

jRouMaker::jRouMaker(jRouMapCatalogAL& catalog, jRouMakerListener* listener, CJamManager* jams,
                     jRouteParamUser& params, const vxchar* statePath, bool /*releaseFlag*/)
    : m_catalog(catalog),
      m_listener(listener),
      m_jams(jams),
      m_params(params),
      m_gpntCache(new c_gpnt_cache),
      m_calcCont(new c_rmsc_ptr),
      m_drawCont(new c_rmsc_trivial(m_route)),
      m_statePath(CutPath(statePath)) {
  // The file must be read before it is deleted. Once taken over it is gone, so the same state is
  // not loaded twice.
  initialize_from_storage();
  delete_storage_file();
}

jRouMaker::~jRouMaker() {
  save_into_storage();
  // Freed in the body, while m_edgeSets, which it points into, still exists; members are destroyed
  // only afterwards.
  delete m_edgesInfo;
  delete m_calcCont;
  delete m_drawCont;
  delete m_gpntCache;
}

bool jRouMaker::IsRouteSetEmpty() const {
  return !m_routeSet || (!m_routeSet->GetFinish() && m_routeSet->GetRoutePointsNum() == 0);
}

void jRouMaker::SetDetailedRoute(bool detailed) {
  if (detailed == m_detailedRoute) return;
  m_detailedRoute = detailed;
  m_needFullRebuild = true;
}

bool jRouMaker::say_new_route_rule(bool enabled, bool routeEmpty, CTickDelay& delay, jRouMakerListener* listener) {
  // A refusal leaves the delay untouched, so a disabled or empty route does not postpone the next
  // announcement.
  if (!enabled || routeEmpty || !delay.IsTimeOver()) return false;
  delay.SetStartTick();
  if (listener) listener->OnRouMakeEventNewRouteFound();
  return true;
}

void jRouMaker::say_new_route() {
  say_new_route_rule(m_params.Get<c_rpar_say_new_route>() != 0, m_route.empty(), m_sayNewRoute, m_listener);
}
