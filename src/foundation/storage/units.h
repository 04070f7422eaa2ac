// Unit-safe values of the navigation layers: distance in metres, duration in
// seconds, speed in km/h and angle in degrees, each one double with -1e10 as
// its unset value; the angle window and the angle, time and speed arithmetic
// guidance relies on. Foundation layer.
#pragma once

#include <cfloat>
#include <cmath>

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
  bool is_valid() const { return value >= 0 && value < 1e20 && value != DBL_MAX; }
};

// A speed in km/h.
struct c_speed : unit_value {
  using unit_value::unit_value;
};

// x brought into (upper - 360, upper] by whole turns; a value beyond
// +-36000 (or not a number) is 0, so a runaway sum never loops.
inline double correct_deg(double x, double upper) {
  if (!(x >= -36000 && x <= 36000)) return 0;
  double r = std::fmod(x, 360.0);
  while (r > upper) r -= 360;
  while (r <= upper - 360) r += 360;
  return r;
}

// A direction or turn in degrees. Differences live in (-180, 180], sums in
// (0, 360]; the comparisons are those of the plain reals.
struct c_angle : unit_value {
  using unit_value::unit_value;
  bool is_valid() const { return value >= -1080 && value <= 1080 && value != DBL_MAX; }
  double deg() const { return value; }
  c_angle& negate() {
    value = -value;
    return *this;
  }
  c_angle& correct_deg(double upper) {
    value = vx_unit::correct_deg(value, upper);
    return *this;
  }
  // Turned by half a turn, back in (-180, 180].
  c_angle plus_pi() const { return c_angle(vx_unit::correct_deg(value + 180, 180)); }
};

inline c_angle abs(c_angle a) { return c_angle(std::fabs(a.value)); }
inline c_angle operator-(c_angle a, c_angle b) { return c_angle(correct_deg(a.value - b.value, 180)); }
inline c_angle operator+(c_angle a, c_angle b) { return c_angle(correct_deg(a.value + b.value, 360)); }
inline bool operator<(c_angle a, c_angle b) { return a.value < b.value; }
inline bool operator>(c_angle a, c_angle b) { return a.value > b.value; }
// x lies strictly inside the turn from `from` to `to` by increasing angle.
inline bool is_angle_between(c_angle x, c_angle from, c_angle to) {
  return correct_deg(x.value - from.value, 360) < correct_deg(to.value - from.value, 360);
}

// The time to cover a distance at a speed; unset without a speed.
inline c_dtime operator/(c_dist d, c_speed v) {
  return v.value >= 1e-10 ? c_dtime(d.value / (v.value / 3.6)) : c_dtime();
}

}  // namespace vx_unit
