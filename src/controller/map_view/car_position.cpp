// The car position as the controller hands it to other parts: the view's
// car location, the last one kept, the GPS accuracy and the fix state.
#include "controller/main_command.h"
#include "mapview/location/location_store.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "mapview/workspace/work_space.h"

namespace {

constexpr double kNoPosition = 1000000.0;
constexpr double kNoLocation = -2.0;

}  // namespace

bool CMainCommand::GetLastCarData(double& lat, double& lon, double& speed) {
  if (!m_view) return false;
  VX_LOCATION_TYPE kind = VX_NO_LOCATION;
  GEO_POINT car{0, 0};
  m_view->GetCarLocation(&kind, &car, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (kind == VX_NO_LOCATION) return false;
  lat = car.lat;
  lon = car.lon;
  speed = m_view->GetViewSettings()->carSpeed;
  return true;
}

void CMainCommand::SaveLastCarPos() {
  double speed = 0;
  if (!GetLastCarData(m_lastCarLat, m_lastCarLon, speed)) m_lastCarLat = m_lastCarLon = kNoPosition;
}

// The state of the last fix the location store took.
double CMainCommand::GetLastHDOP() {
  VxLocation* location = m_document && m_workSpace ? m_workSpace->GetLocation(nullptr) : nullptr;
  if (!location) return kNoLocation;
  VX_LOCATION_DATA now;
  VX_LOCATION_DATA* last = nullptr;
  location->GetExtrapolatedLocation(now, &last);
  return last ? double(last->state) : double(now.state);
}

bool CMainCommand::IsSimulatorGPS() { return m_view && m_view->GetRouteSteering()->IsSimulating(); }

bool CMainCommand::IsRunning() { return IsSimulatorGPS() || (GetGPS() && GetLastHDOP() > kNoLocation); }

int CMainCommand::IsNoFix() {
  if (IsSimulatorGPS()) return 0;
  const double hdop = GetLastHDOP();
  return hdop < -1.0 ? 2 : hdop < 0.0 ? 1 : 0;
}
