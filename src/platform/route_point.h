// VXRoutePoint: one point of a route as it is exchanged with other users and
// between the controller and the paging client, and its 280-byte wire
// record. Platform layer.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/vx_types.h"

struct VXRoutePoint {
  static constexpr unsigned kNameUnits = 128;
  // The wire record: latitude, longitude, time (little-endian doubles), then
  // the name as 128 little-endian UTF-16 units.
  static constexpr unsigned kWireBytes = 280;

  double latitude = 0.0;   // radians
  double longitude = 0.0;  // radians
  double time = 0.0;       // UTC day number, 0 when not set; the arrival in a route's last point
  vxchar name[kNameUnits] = {};  // zero-terminated, at most 127 units

  // Times within four minutes count as the same; names are not compared.
  bool operator==(const VXRoutePoint& o) const {
    return latitude == o.latitude && longitude == o.longitude && std::fabs(time - o.time) < 1.0 / 360;
  }
  bool operator!=(const VXRoutePoint& o) const { return !(*this == o); }

  // Takes the text's first 127 units and ends it there.
  void SetName(const vxchar* text);
  // The wire record of this point; the units after the name's end are 0.
  void ToWire(uint8_t out[kWireBytes]) const;
  // A wire record from another user; false, the point unchanged, when a
  // coordinate is not a finite number. The name is taken within its 128
  // units and ended at the 127th when it fills them.
  bool FromWire(const uint8_t in[kWireBytes]);
};
