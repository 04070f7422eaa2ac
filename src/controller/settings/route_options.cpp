// CMainCommand's route options: the process-wide pending route parameters a
// settings batch collects, handed to the view's route manager once at the
// batch's end when they differ from its own; the getters read the route
// manager's current parameters.
#include "controller/main_command.h"
#include "guidance/route_manager/route_manager.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "route_params/route_settings.h"

namespace {

// The program-start values are the record a route manager falls back on.
CRouteSettings ProgramStart() { return CRouteManagerFacade::FallbackSettings(); }

// The fields the controller writes, compared one by one.
bool SameOptions(const CRouteSettings& a, const CRouteSettings& b) {
  // The test is exact equality, field by field. A field that gains a setter must be listed here
  // too: StopProcessVXSettings returns when this answers true, so a batch that changed just the
  // unlisted field would never reach the route manager.
  return a.routype == b.routype && a.smooth_route == b.smooth_route && a.xte_met == b.xte_met &&
         a.warn_sec == b.warn_sec && a.use_limits == b.use_limits && a.use_yards == b.use_yards &&
         a.use_paid_roads == b.use_paid_roads && a.use_ground_roads == b.use_ground_roads &&
         a.use_side_ways == b.use_side_ways && a.say_new_route == b.say_new_route &&
         a.say_jam_update_error == b.say_jam_update_error && a.detailed_route == b.detailed_route &&
         a.check_two_way == b.check_two_way && a.allow_uturn == b.allow_uturn &&
         a.warn_short_dist == b.warn_short_dist && a.warn_long_dist == b.warn_long_dist &&
         a.warn_long_dist_periodic == b.warn_long_dist_periodic;
}

}  // namespace

// The record is a function-local static, filled from ProgramStart on the first call. It is
// returned by reference, so the setters, the start and the end of a batch all work on the same
// record.
CRouteSettings& VxPendingRouteSettings() {
  static CRouteSettings pending = ProgramStart();
  return pending;
}

// Assigns into the existing record, so references obtained earlier stay valid and see the reset
// values.
void VxResetPendingRouteSettings() { VxPendingRouteSettings() = ProgramStart(); }

CRouteManager* CMainCommand::RouteManager() const { return m_view ? m_view->GetRouteManager() : nullptr; }

// False without a route manager, and otherwise whatever GetRouteSettings reports. Callers read the
// record only on true.
bool CMainCommand::CurrentRouteSettings(CRouteSettings& out) const {
  CRouteManager* routes = RouteManager();
  return routes && routes->GetRouteSettings(out);
}

// Seeds the pending record with the manager's own parameters, so that options the batch leaves
// alone compare equal at its end and go back unchanged. Without a manager the pending record keeps
// the values it had.
void CMainCommand::StartProcessVXSettings() {
  CRouteSettings current;
  if (CurrentRouteSettings(current)) VxPendingRouteSettings() = current;
}

void CMainCommand::StopProcessVXSettings() {
  CRouteSettings current;
  if (!CurrentRouteSettings(current) || SameOptions(current, VxPendingRouteSettings())) return;
  // A manager exists here, since CurrentRouteSettings has just succeeded through it. The whole
  // record is handed over, including fields SameOptions does not compare.
  RouteManager()->SetRouteSettings(VxPendingRouteSettings());
}

// Reads the manager's parameters and not the pending ones, so inside a batch a getter still
// answers the old value after its setter has run. The argument without is the answer when no
// parameters can be read.
template <class Field>
int CMainCommand::RouteOption(Field CRouteSettings::*field, int without) {
  CRouteSettings current;
  return CurrentRouteSettings(current) ? current.*field : without;
}

// Route type, recalculation, limit updates, turn warning and the two
// announcements are written only while a route manager exists.
template <class Field>
void CMainCommand::SetRouteOption(Field CRouteSettings::*field, int value, bool needsManager) {
  if (needsManager && !RouteManager()) return;
  // The value goes into the pending record alone; StopProcessVXSettings carries it to the manager.
  // Field is deduced from the member pointer, so the int is converted to the member's own type.
  VxPendingRouteSettings().*field = Field(value);
}

int CMainCommand::GetRouteType() { return RouteOption(&CRouteSettings::routype, 0); }
void CMainCommand::SetRouteType(int type) { SetRouteOption(&CRouteSettings::routype, type, true); }
int CMainCommand::GetSmoothRoute() { return RouteOption(&CRouteSettings::smooth_route, 1); }
void CMainCommand::SetSmoothRoute(int smooth) { SetRouteOption(&CRouteSettings::smooth_route, smooth, false); }

int CMainCommand::GetRouteRecalc() { return RouteOption(&CRouteSettings::xte_met, 50); }
void CMainCommand::SetRouteRecalc(int metres) { SetRouteOption(&CRouteSettings::xte_met, metres, true); }
int CMainCommand::GetWarnTurn() { return RouteOption(&CRouteSettings::warn_sec, 0); }
void CMainCommand::SetWarnTurn(int seconds) { SetRouteOption(&CRouteSettings::warn_sec, seconds, true); }

// Flags travel through the int helpers: the setter passes on as 0 or 1, the getter turns any
// non-zero value into true and answers false without a manager.
#define VX_ROUTE_FLAG(Get, Set, field, needsManager)                                    \
  bool CMainCommand::Get() { return RouteOption(&CRouteSettings::field, 0) != 0; }      \
  void CMainCommand::Set(bool on) { SetRouteOption(&CRouteSettings::field, on, needsManager); }

VX_ROUTE_FLAG(GetUsingLimitsUpd, SetUsingLimitsUpd, use_limits, true)
VX_ROUTE_FLAG(GetUseInnerPassages, SetUseInnerPassages, use_yards, false)
VX_ROUTE_FLAG(GetUseTollRoads, SetUseTollRoads, use_paid_roads, false)
VX_ROUTE_FLAG(GetUseGroundRoads, SetUseGroundRoads, use_ground_roads, false)
VX_ROUTE_FLAG(GetUseSideWays, SetUseSideWays, use_side_ways, false)
VX_ROUTE_FLAG(GetWarnNewRoute, SetWarnNewRoute, say_new_route, true)
VX_ROUTE_FLAG(GetWarnInet, SetWarnInet, say_jam_update_error, true)
VX_ROUTE_FLAG(GetCalcDetailedRoute, SetCalcDetailedRoute, detailed_route, false)
VX_ROUTE_FLAG(GetCheckTwoWay, SetCheckTwoWay, check_two_way, false)
VX_ROUTE_FLAG(GetAllowUTurn, SetAllowUTurn, allow_uturn, false)
VX_ROUTE_FLAG(GetWarnShortDist, SetWarnShortDist, warn_short_dist, false)
VX_ROUTE_FLAG(GetWarnLongDist, SetWarnLongDist, warn_long_dist, false)
VX_ROUTE_FLAG(GetWarnLongDistPeriodic, SetWarnLongDistPeriodic, warn_long_dist_periodic, false)

#undef VX_ROUTE_FLAG
