// The route as the paging client sends it to other users: one record per
// via point and a last one with the arrival time, each named by the
// nearest address (kept from the last answer while the point stays).
#include "controller/main_command.h"
#include "foundation/time/local_clock.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "platform/dialog_runs.h"
#include "platform/route_point.h"

namespace {

constexpr double kDegPerRad = 57.29577951308232;

}  // namespace

// The address texts may be of any length: the result is built from them.
bool CMainCommand::GetNearestAddress(double lat, double lon, unsigned parts, VXString& out) {
  const VxDialogRuns& runs = VxDialogRunTable();
  VXString texts[3];
  if (!runs.nearestAddress || !runs.nearestAddress(jFL{lat, lon}, 1000, 100, texts)) return false;
  VXString joined;
  for (unsigned i = 0; i < 3; ++i) {
    if (i) joined += u',';
    if (parts & (1u << i)) joined += texts[i];
  }
  out = joined;
  return true;
}

// True when the name came from a record of previous at the same place.
bool CMainCommand::GetPointInfo(const vx_vector<VXRoutePoint>& previous, const jFL& point, double time,
                                VXRoutePoint& record) {
  record.latitude = point.lat;
  record.longitude = point.lon;
  record.time = time;
  for (const VXRoutePoint& old : previous) {
    if (old.latitude == point.lat && old.longitude == point.lon) {
      record.SetName(old.name);
      return true;
    }
  }
  record.SetName(nullptr);
  VXString address;
  if (GetNearestAddress(point.lat, point.lon, 7, address)) record.SetName(address.c_str());
  return false;
}

// The last record carries the finish, whose arrival time it holds, and the
// start only on a route without a finish.
int CMainCommand::GetData(vx_vector<VXRoutePoint>& points, double& lat, double& lon, unsigned& flags,
                          double& value, vxchar*) {
  if (!m_view) return 0;
  VX_LOCATION_TYPE kind = VX_NO_LOCATION;
  GEO_POINT car{0, 0}, onRoute{0, 0};
  double course = 0, distNext = 0, distAfter = 0;
  m_view->GetCarLocation(&kind, &car, &onRoute, &course, &value, &distNext, &distAfter);
  flags = kind != VX_NO_LOCATION ? (flags | 4u) : (flags & ~4u);
  lat = car.lat;
  lon = car.lon;
  const jRouteSet& set = *RouteSet();
  const jFL* start = set.GetStart();
  GEO_POINT centre{0, 0};
  if (!(flags & 4u) && start) {
    lat = start->lat * kDegPerRad;
    lon = start->lon * kDegPerRad;
  } else if (!(flags & 4u)) {
    if (!GetScreenCenterGeoPoint(centre)) return 0;
    lat = centre.lat;
    lon = centre.lon;
  }
  if (!start) return 0;
  flags |= 2u;
  vx_vector<VXRoutePoint> route(set.GetRoutePointsNum() + 1);
  for (unsigned i = 0; i + 1 < route.size(); ++i) GetPointInfo(points, *set.GetRoutePoint(i), 0, route[i]);
  CRouteManager* routes = RouteManager();
  const CStateOnRoute* state = routes ? routes->GetStateOnRoute() : nullptr;
  const double arrival = state ? GetCurrentDoubleTimeUtc() + state->TimeToFinishSec() / 86400 : 0;
  GetPointInfo(points, set.GetFinish() ? *set.GetFinish() : *start, arrival, route.back());
  if (route == points) return 0;
  points.swap(route);
  return 1;
}
