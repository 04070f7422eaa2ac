/*
 * Passes calls on to CRouteManagerImpl; a guarded call that throws has its name recorded and
 * returns a fixed value. New settings, route sets, requests for a route and car positions are put
 * in the route log before they are carried out. SetRouteSet does not itself permit making:
 * MakeRoute gives that permission, after which jam data reaches the graphs too.
 */
#include "guidance/route_manager/route_manager.h"

#include <algorithm>

#include "guidance/route_manager/route_manager_impl.h"
#include "guidance/route_set/route_set_snapshot.h"
#include "routing/jams/jam_manager.h"

namespace {
// The name of a failed call, recorded without letting a second failure out.
void Record(CRouteManagerImpl* impl, const char* name) {
  // Runs inside the guards' catch blocks, where a second exception would leave the guard and reach
  // the caller.
  try {
    impl->SetExceptionString(name);
  } catch (...) {
  }
}
}  // namespace

// Returns the result of call, or failed after an exception. R is deduced from failed alone, which
// is why callers cast nullptr to the pointer type they return.
template <class R, class F>
R CRouteManagerFacade::guard(const char* name, R failed, F call) const {
  try {
    return call();
  } catch (...) {
    Record(m_impl, name);
    return failed;
  }
}

// For calls without a result: after an exception, whatever call had already done stays done.
template <class F>
void CRouteManagerFacade::guard(const char* name, F call) const {
  try {
    call();
  } catch (...) {
    Record(m_impl, name);
  }
}

CRouteManagerFacade::CRouteManagerFacade(VxMapCatalog& catalog, jRouteParam* params, bool lowMemory)
    : m_impl(new CRouteManagerImpl(nullptr, catalog, params, lowMemory)) {}

// The catalog is taken from the jam manager, so jams and routes work on the same maps.
CRouteManagerFacade::CRouteManagerFacade(CJamManager& jams, jRouteParam* params, bool lowMemory)
    : m_impl(new CRouteManagerImpl(&jams, jams.MapCatalog(), params, lowMemory)) {}

CRouteManagerFacade::~CRouteManagerFacade() {
  delete m_impl;
  m_impl = nullptr;
}

// Stands in when the settings cannot be read. It is passed to guard by value and so is built at
// every RouteSettings call, successful or not.
CRouteSettings CRouteManagerFacade::FallbackSettings() {
  CRouteSettings r;
  r.routype = 0;
  r.smooth_route = 1;
  r.avoid_turns = 1;
  r.xte_met = 30;
  r.warn_sec = 3;
  r.use_limits = 0;
  r.use_yards = 0;
  r.use_paid_roads = r.use_ground_roads = r.use_side_ways = 1;
  r.say_new_route = r.say_jam_update_error = 0;
  r.detailed_route = r.check_two_way = r.allow_uturn = 1;
  r.warn_short_dist = r.warn_long_dist = r.warn_long_dist_periodic = 1;
  return r;
}

CRouteInfos* CRouteManagerFacade::GetRouteInfos() {
  return guard("GetRouteInfos", static_cast<CRouteInfos*>(nullptr), [&] { return m_impl->GetRouteInfos(); });
}

CRouteSettings CRouteManagerFacade::RouteSettings() {
  return guard("RouteSettings", FallbackSettings(), [&] { return m_impl->RouteSettings(); });
}

void CRouteManagerFacade::SetRouteSettings(const CRouteSettings& settings) {
  guard("SetRouteSettings", [&] {
    // The record holds the structure's bytes as they lie in memory, so a change to the fields of
    // CRouteSettings or their order changes the log format. Settings that the implementation then
    // ignores as not valid are logged too.
    m_impl->save_into_log(kRlogSettings, [&](VxIo::CBinStream& s) { s.Write(&settings, sizeof settings); });
    m_impl->SetRouteSettings(settings);
  });
}

CStateOnRoute* CRouteManagerFacade::GetStateOnRoute() const {
  return guard("GetStateOnRoute", static_cast<CStateOnRoute*>(nullptr), [&] { return m_impl->GetStateOnRoute(); });
}

VxRouteGeometry* CRouteManagerFacade::RouteGeometry() {
  return guard("Geom", static_cast<VxRouteGeometry*>(nullptr), [&] { return m_impl->RouteGeometry(); });
}

int CRouteManagerFacade::RouteId() const {
  return guard("RouteId", 0, [&] { return int(m_impl->RouteId()); });
}

void CRouteManagerFacade::OnTimer(unsigned tick) {
  guard("OnTimer", [&] { m_impl->OnTimer(tick); });
}

int CRouteManagerFacade::IsRoute() const {
  return guard("IsRoute", 0, [&] { return m_impl->IsRoute() ? 1 : 0; });
}

unsigned CRouteManagerFacade::GetMapIndexArray(unsigned max, unsigned* out) {
  return guard("GetMapIndexArray", 0u, [&] { return m_impl->GetMapIndexArray(max, out); });
}

VxRouteEdgesInfo* CRouteManagerFacade::RouteEdgesInfo(unsigned map, unsigned level, bool prepare) {
  return guard("RouteEdgesInfo", static_cast<VxRouteEdgesInfo*>(nullptr),
               [&] { return m_impl->RouteEdgesInfo(map, level, prepare); });
}

int CRouteManagerFacade::GetCurEdgeInfo(CRouEdgeInfo& out) {
  return guard("GetCurEdgeInfo", 0, [&] { return m_impl->GetCurEdgeInfo(out) ? 1 : 0; });
}

void CRouteManagerFacade::RouteEdgesInfosLock(bool lock) {
  guard("RouteEdgesInfosLock", [&] { m_impl->RouteEdgesInfosLock(lock); });
}

IRouteLegend* CRouteManagerFacade::RouteLegend() {
  return guard("Legend", static_cast<IRouteLegend*>(nullptr), [&] { return m_impl->RouteLegend(); });
}

void CRouteManagerFacade::AnswerJamSuspicion(bool yes) {
  guard("AnswerJamSuspicion", [&] { m_impl->AnswerJamSuspicion(yes); });
}

void CRouteManagerFacade::SetSrvProtData(IAbstractProtocolHistory* history, VXProcessManager* protocols) {
  guard("SetSrvProtData", [&] { m_impl->SetSrvProtData(history, protocols); });
}

void CRouteManagerFacade::SetWavePlayer(VxPlayWave* player) {
  guard("SetWavePlayer", [&] { m_impl->SetWavePlayer(player); });
}

void CRouteManagerFacade::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                               cMaskMap* mask) {
  guard("Draw", [&] { m_impl->Draw(device, settings, projection, mask); });
}

void CRouteManagerFacade::Bypass() {
  guard("Bypass", [&] { m_impl->Bypass(); });
}

void CRouteManagerFacade::SetRouteSet(IRouteSet* set) {
  guard("SetRouteSet", [&] {
    // The snapshot serves the log alone; the implementation is given the set itself.
    const i_route_set snapshot(set);
    m_impl->save_into_log(kRlogRouteSet, [&](VxIo::CBinStream& s) { VxIo::ToBinStream<i_route_set>(s, snapshot); });
    m_impl->SetRouteSet(set);
  });
}

int CRouteManagerFacade::MakeRoute() {
  return guard("MakeRoute", 0, [&] {
    const i_route_set snapshot(m_impl->GetRouteSet());
    m_impl->save_into_log(kRlogMakeRoute,
                          [&](VxIo::CBinStream& s) { VxIo::ToBinStream<i_route_set>(s, snapshot); });
    // Has to come before the make, since without permission the implementation's MakeRoute only
    // redraws.
    m_impl->AllowToMakeRoute();
    return m_impl->make_route(jRouMaker::kRoutePointsChanged, nullptr) ? 1 : 0;
  });
}

int CRouteManagerFacade::CalcStateOnRoute(const CRouteCarPos& pos, unsigned tick) {
  return guard("CalcStateOnRoute", 0, [&] {
    // The tick is passed on first, so the timer work for it is done before the position is logged
    // and used.
    m_impl->OnTimer(tick);
    m_impl->save_into_log(kRlogCarPos, [&](VxIo::CBinStream& s) { VxIo::ToBinStream(s, pos); });
    return m_impl->CalcStateOnRoute(pos, true) ? 1 : 0;
  });
}

// Made again at every call: the array a caller holds stays valid until its
// next call.
int CRouteManagerFacade::GetRouteInfos(unsigned* count, const GEO_POINT** points) {
  // Gives the points from finish to start, the reverse of the driving order in which they arrive.
  // An empty route returns 0 with a count of 0 and null points; after an exception 0 comes back as
  // well, but possibly with neither output written.
  return guard("GetRouteInfos", 0, [&] {
    unsigned n = 0;
    cGeoPoint* route = GetRouteGeoPoints(*m_impl, n);
    vx_vector<GEO_POINT> reversed;
    try {
      // Copying can run out of memory; the raw array is then released here before the exception
      // goes on to guard.
      reversed.assign(route, route + n);
    } catch (...) {
      ReleaseRouteGeoPoints(*m_impl, route);
      throw;
    }
    ReleaseRouteGeoPoints(*m_impl, route);
    std::reverse(reversed.begin(), reversed.end());
    // Swapped in only when complete, so a failure before this point leaves the array from the
    // previous call valid.
    m_infoPoints.swap(reversed);
    if (count) *count = unsigned(m_infoPoints.size());
    if (points) *points = m_infoPoints.empty() ? nullptr : m_infoPoints.data();
    return m_infoPoints.empty() ? 0 : 1;
  });
}

void CRouteManagerFacade::SetAriCriticalHdop(int hdop) { m_impl->SetAriCriticalHdop(hdop); }
