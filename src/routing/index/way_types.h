// The route index cache's vocabulary per edge: way types (road classes 0-18)
// with their speeds, priorities and two-way/divided flags, and marker types
// (structures and features of the road, 0-28) with their names and the
// one-way predicates of guidance. Routing.
#pragma once

#include <cstdint>

struct jRgNdxCacheWayType {
  enum EType : uint8_t {
    c_ground = 12,  // unpaved: closed when the user excludes ground roads
    c_count = 19,
  };
};

// Codes outside 0-18 assert and read as 60, 60, 0, not two-way, not divided.
int WayType2StandardSpeedKmhRestriction(unsigned wayType);
int WayType2AverageSpeedKmh(unsigned wayType);
int WayType2Priority(unsigned wayType);
bool IsTwoWay(unsigned wayType);
// Its carriageways are separate one-way edges.
bool IsDividedWayType(unsigned wayType);

struct jRgNdxCacheMarkerType {
  enum EType : uint8_t {
    c_none = 0,
    c_circle = 1,
    c_sideway = 2,
    c_exit = 3,
    c_uturn = 4,
    c_bridge = 5,
    c_tunnel = 6,
    c_ferry = 7,
    c_separator = 8,
    c_twoway = 9,
    c_under_bridge = 10,
    c_viaduct = 11,
    c_under_viaduct = 12,
    c_minor_way = 13,
    c_railway_cross = 14,
    c_ford = 15,
    c_fuel_station = 16,
    c_exit2 = 21,  // the second "exit"
    c_parking = 22,
    c_near_parking = 23,
    c_embankment = 24,
    c_embankment_under_bridge = 25,
    c_magistral = 27,
    c_yard = 28,
    c_count = 29,
  };
  // Null for 0; null with an assertion for the codes without a name (17-20, 26, 29 on).
  static const char* to_str(unsigned marker);
};

bool is_embankment(unsigned marker);
// Under-viaduct reads as viaduct, under-bridge and embankment-under-bridge as bridge.
unsigned narrow_marker(unsigned marker);
bool IsOneWayDivided(unsigned marker, unsigned wayType);
bool DoSayOneWay(unsigned marker, unsigned wayType);
