// Unit-safe values of the navigation layers: distance in metres, duration in
// seconds, speed in km/h and angle in degrees, each one double with -1e10 as
// its unset value. Foundation layer.
#pragma once

namespace vx_unit {

constexpr double kUnset = -1e10;

// One double; each unit below is a type of its own.
struct unit_value {
  double value = kUnset;
  unit_value() = default;
  explicit unit_value(double v) : value(v) {}
};

// A distance in metres.
struct c_dist : unit_value {
  using unit_value::unit_value;
};

// A duration in seconds.
struct c_dtime : unit_value {
  using unit_value::unit_value;
};

// A speed in km/h.
struct c_speed : unit_value {
  using unit_value::unit_value;
};

// A direction in degrees.
struct c_angle : unit_value {
  using unit_value::unit_value;
};

}  // namespace vx_unit
