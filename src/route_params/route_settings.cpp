/*
 * Copies the user's route parameters between the parameter set and the compact record. Five
 * numeric fields are copied by name, while thirteen flags pair a list of parameter types with a
 * table of member pointers by position. Writing back checks the record before the first
 * assignment, so a refused record leaves the set as it was.
 */
#include "route_params/route_settings.h"

#include "foundation/diagnostics/trace.h"
#include "route_params/route_params.h"

namespace {

// The flag parameters in the record's order, beside the table of their
// fields below: both directions walk the two together.
template <class... P>
struct FlagList {
  template <class Fields>
  static void Out(const jRouteParamUser& from, CRouteSettings& to, const Fields& fields) {
    unsigned i = 0;
    ((to.*fields[i++] = from.Get<P>() ? 1 : 0), ...);
  }
  template <class Fields>
  static void In(const CRouteSettings& from, jRouteParamUser& to, const Fields& fields) {
    // Any nonzero byte becomes true, and Out writes only 0 or 1, so a flag byte of 2 comes back as
    // 1.
    unsigned i = 0;
    ((to.Get<P>() = from.*fields[i++] != 0), ...);
  }
};

using Flags = FlagList<c_rpar_use_limits, c_rpar_use_yards, c_rpar_use_paid_roads, c_rpar_use_ground_roads,
                       c_rpar_use_side_ways, c_rpar_say_new_route, c_rpar_say_jam_update_error,
                       c_rpar_detailed_route, c_rpar_check_two_way, c_rpar_allow_uturn, c_rpar_warn_short_dist,
                       c_rpar_warn_long_dist, c_rpar_warn_long_dist_periodic>;

// Must follow the order and length of Flags. All fields have the same type, so two swapped entries
// would compile and silently exchange two settings.
uint8_t CRouteSettings::* const kFlagFields[] = {
    &CRouteSettings::use_limits,      &CRouteSettings::use_yards,      &CRouteSettings::use_paid_roads,
    &CRouteSettings::use_ground_roads, &CRouteSettings::use_side_ways, &CRouteSettings::say_new_route,
    &CRouteSettings::say_jam_update_error, &CRouteSettings::detailed_route, &CRouteSettings::check_two_way,
    &CRouteSettings::allow_uturn,     &CRouteSettings::warn_short_dist, &CRouteSettings::warn_long_dist,
    &CRouteSettings::warn_long_dist_periodic};

}  // namespace

bool CRouteSettings::is_valid() const {
  if (routype < 3 && smooth_route < 3 && avoid_turns < 3 && xte_met < 0xFFFFF && warn_sec < 600) return true;
  trace("VIn");
  return false;
}

CRouteSettings CRouteSettings::FromParams(const jRouteParamUser& params) {
  CRouteSettings s;
  s.routype = params.Get<c_rpar_routype>();
  s.smooth_route = params.Get<c_rpar_smooth_route>();
  s.avoid_turns = params.Get<c_rpar_avoid_turns>();
  // Only the configured distance is carried. With xte_met_cfg at 30 and xte_met at 50, a copy out
  // and back leaves both at 30.
  s.xte_met = params.Get<c_rpar_xte_met_cfg>();
  s.warn_sec = params.Get<c_rpar_warn_sec>();
  Flags::Out(params, s, kFlagFields);
  return s;
}

bool CRouteSettings::ToParams(jRouteParamUser& params) const {
  if (!is_valid()) return false;
  params.Get<c_rpar_routype>() = routype;
  params.Get<c_rpar_smooth_route>() = smooth_route;
  params.Get<c_rpar_avoid_turns>() = avoid_turns;
  params.Get<c_rpar_xte_met_cfg>() = xte_met;
  params.Get<c_rpar_xte_met>() = xte_met;
  params.Get<c_rpar_warn_sec>() = warn_sec;
  Flags::In(*this, params, kFlagFields);
  return true;
}
