/*
 * Walks one compile-time list of parameter types both to register a set's own members and to copy
 * values between sets. Construction registers, and assignment only copies values. A parameter left
 * out of the list would be neither registered nor copied.
 */
#include "route_params/route_params.h"

namespace {

// Every parameter in the order of the bases: registration and assignment walk it.
template <class... P>
struct ParamList {
  // The cast selects the base subobject inside this very set, so the registry refers to the set's
  // own storage. The comma fold runs in list order.
  static void Register(jRouteParamUser& set) { (set.RegisterParam(static_cast<t_cfg_param<P>*>(&set)), ...); }
  static void Copy(jRouteParamUser& to, const jRouteParamUser& from) { ((to.Get<P>() = from.Get<P>()), ...); }
};

using AllParams = ParamList<c_rpar_routype,
                             c_rpar_smooth_route,
                             c_rpar_avoid_turns,
                             c_rpar_xte_met,
                             c_rpar_xte_met_cfg,
                             c_rpar_warn_sec,
                             c_rpar_use_limits,
                             c_rpar_use_yards,
                             c_rpar_use_paid_roads,
                             c_rpar_use_ground_roads,
                             c_rpar_use_side_ways,
                             c_rpar_say_new_route,
                             c_rpar_say_jam_update_error,
                             c_rpar_detailed_route,
                             c_rpar_calc_using_jams,
                             c_rpar_calc_forecast_datetime,
                             c_rpar_check_two_way,
                             c_rpar_allow_uturn,
                             c_rpar_warn_short_dist,
                             c_rpar_warn_long_dist,
                             c_rpar_warn_long_dist_periodic,
                             c_rpar_update_file_near_map>;

}  // namespace

jRouteParamUser::jRouteParamUser() { AllParams::Register(*this); }

// Delegates first, so the new set registers its own members before the values of the other arrive
// by assignment.
jRouteParamUser::jRouteParamUser(const jRouteParamUser& other) : jRouteParamUser() { *this = other; }

jRouteParamUser& jRouteParamUser::operator=(const jRouteParamUser& other) {
  if (this != &other) AllParams::Copy(*this, other);
  return *this;
}
