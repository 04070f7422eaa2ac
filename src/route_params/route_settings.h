// CRouteSettings: the compact 28-byte record of the user route parameters
// that the settings screens exchange with the route manager (and the route
// log stores as it lies in memory), its validity rule, and its copies from
// and into the parameter set. Route parameters layer.
#pragma once

#include <cstddef>
#include <cstdint>

class jRouteParamUser;

struct CRouteSettings {
  uint8_t routype = 0;
  uint8_t smooth_route = 0;
  uint8_t avoid_turns = 0;
  uint8_t padding1 = 0;
  uint32_t xte_met = 0;  // the user's cross-track distance, metres
  uint32_t warn_sec = 0;
  uint8_t use_limits = 0;
  uint8_t use_yards = 0;
  uint8_t use_paid_roads = 0;
  uint8_t use_ground_roads = 0;
  uint8_t use_side_ways = 0;
  uint8_t say_new_route = 0;
  uint8_t say_jam_update_error = 0;
  uint8_t detailed_route = 0;
  uint8_t check_two_way = 0;
  uint8_t allow_uturn = 0;
  uint8_t warn_short_dist = 0;
  uint8_t warn_long_dist = 0;
  uint8_t warn_long_dist_periodic = 0;
  uint8_t padding2[3] = {0, 0, 0};

  // Types below 3, a cross-track distance below 1048575 m and fewer than
  // 600 warning seconds; anything else traces "VIn".
  bool is_valid() const;

  // The record of the parameters' values (the distance is the user's
  // "xte_met_cfg"); the padding is zero.
  static CRouteSettings FromParams(const jRouteParamUser& params);
  // Writes every field into its parameter, the distance into "xte_met_cfg"
  // and "xte_met" both; a record that is not valid changes nothing (false).
  bool ToParams(jRouteParamUser& params) const;
};

// The route log holds the record's bytes as they lie in memory.
static_assert(sizeof(CRouteSettings) == 28, "the stored record is 28 bytes");
static_assert(offsetof(CRouteSettings, xte_met) == 4 && offsetof(CRouteSettings, warn_sec) == 8 &&
                  offsetof(CRouteSettings, use_limits) == 12 && offsetof(CRouteSettings, detailed_route) == 19 &&
                  offsetof(CRouteSettings, warn_long_dist_periodic) == 24 && offsetof(CRouteSettings, padding2) == 25,
              "the stored record's offsets");
