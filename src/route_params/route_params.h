// The route parameters: the 22 typed c_rpar_* values (tag, default, text and
// binary forms) that govern route calculation and guidance, and their set
// jRouteParamUser, registered by tag. Route parameters, below routing.
#pragma once

#include "foundation/storage/cfg_param.h"

#define VX_RPAR(name, type, tag, value)                    \
  struct c_rpar_##name {                                   \
    typedef type value_type;                               \
    static const vxchar* Tag() { return tag; }             \
    static value_type DefaultValue() { return value; }     \
  };

VX_RPAR(routype, unsigned char, u"routype", 0)
VX_RPAR(smooth_route, unsigned char, u"smooth_route", 0)
VX_RPAR(avoid_turns, unsigned char, u"avoid_turns", 0)
VX_RPAR(xte_met, vxulong, u"xte_met", 30)
VX_RPAR(xte_met_cfg, vxulong, u"xte_met_cfg", 30)
VX_RPAR(warn_sec, vxulong, u"warn_sec", 3)
VX_RPAR(use_limits, bool, u"use_limits", false)
VX_RPAR(use_yards, bool, u"use_yards", true)
VX_RPAR(use_paid_roads, bool, u"use_paid_roads", true)
VX_RPAR(use_ground_roads, bool, u"use_ground_roads", true)
VX_RPAR(use_side_ways, bool, u"use_side_ways", false)
VX_RPAR(say_new_route, bool, u"say_new_route", false)
VX_RPAR(say_jam_update_error, bool, u"say_jam_update_error", false)
VX_RPAR(detailed_route, bool, u"detailed_route", true)
VX_RPAR(calc_using_jams, bool, u"calc_using_jams", true)
VX_RPAR(calc_forecast_datetime, double, u"calc_forecast", 0.0)
VX_RPAR(check_two_way, bool, u"check_two_way", true)
VX_RPAR(allow_uturn, bool, u"allow_uturn", true)
VX_RPAR(warn_short_dist, bool, u"warn_short_dist", true)
VX_RPAR(warn_long_dist, bool, u"warn_long_dist", true)
VX_RPAR(warn_long_dist_periodic, bool, u"warn_long_dist_periodic", true)
VX_RPAR(update_file_near_map, bool, u"update_file_near_map", false)

#undef VX_RPAR

// The set: the registry first, then the 22 parameters in this order; the
// owners read and write the values as members (c_rpar_xte_met::m_value ...).
// Assignment copies the values only; each set's registry points at its own members.
class jRouteParamUser : public c_cfg_param_manager_on_set,
                        public t_cfg_param<c_rpar_routype>,
                        public t_cfg_param<c_rpar_smooth_route>,
                        public t_cfg_param<c_rpar_avoid_turns>,
                        public t_cfg_param<c_rpar_xte_met>,
                        public t_cfg_param<c_rpar_xte_met_cfg>,
                        public t_cfg_param<c_rpar_warn_sec>,
                        public t_cfg_param<c_rpar_use_limits>,
                        public t_cfg_param<c_rpar_use_yards>,
                        public t_cfg_param<c_rpar_use_paid_roads>,
                        public t_cfg_param<c_rpar_use_ground_roads>,
                        public t_cfg_param<c_rpar_use_side_ways>,
                        public t_cfg_param<c_rpar_say_new_route>,
                        public t_cfg_param<c_rpar_say_jam_update_error>,
                        public t_cfg_param<c_rpar_detailed_route>,
                        public t_cfg_param<c_rpar_calc_using_jams>,
                        public t_cfg_param<c_rpar_calc_forecast_datetime>,
                        public t_cfg_param<c_rpar_check_two_way>,
                        public t_cfg_param<c_rpar_allow_uturn>,
                        public t_cfg_param<c_rpar_warn_short_dist>,
                        public t_cfg_param<c_rpar_warn_long_dist>,
                        public t_cfg_param<c_rpar_warn_long_dist_periodic>,
                        public t_cfg_param<c_rpar_update_file_near_map>,
                        public VxOwnNewDelete {
 public:
  jRouteParamUser();
  jRouteParamUser(const jRouteParamUser& other);
  jRouteParamUser& operator=(const jRouteParamUser& other);

  // The value of parameter P, e.g. Get<c_rpar_xte_met>().
  template <class P>
  typename P::value_type& Get() { return t_cfg_param<P>::m_value; }
  template <class P>
  const typename P::value_type& Get() const { return t_cfg_param<P>::m_value; }
};
