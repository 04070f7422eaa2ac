// The speed colour ramps and their caches, kept for the whole process.
#include <algorithm>
#include <cmath>

#include "foundation/diagnostics/trace.h"
#include "foundation/runtime/colour.h"
#include "routing/jam_draw/jam_draw.h"

namespace {

constexpr unsigned kClosedColour = 0x606080;
constexpr int kCachedSpeeds = 128;

// Red goes into the lowest byte: rgb(255, 102, 0) is 0x0066FF.
unsigned rgb(unsigned r, unsigned g, unsigned b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

unsigned round_byte(double v) { return unsigned(std::lround(v)); }

// Filled on first use; 0 marks an empty entry.
struct c_ramp_cache {
  unsigned day[kCachedSpeeds] = {};
  unsigned night[kCachedSpeeds] = {};
};

unsigned cached(c_ramp_cache& cache, unsigned (*ramp)(int), int speed, bool day) {
  if (speed < 0 || speed >= kCachedSpeeds) {
    trace("VIn");
    speed = kCachedSpeeds - 1;
  }
  // The range check above keeps the index inside the tables. The entry is taken by reference, so a
  // computed colour stays there for later calls.
  unsigned& entry = day ? cache.day[speed] : cache.night[speed];
  // 0 can mark an empty entry because neither ramp gives black for any speed.
  if (entry == 0) entry = day ? ramp(speed) : cColor(ramp(speed)).getAdjustedRgb(0.5, 1.0);
  return entry;
}

}  // namespace

unsigned jamdraw_calc_speed2color_line(int v) {
  if (v <= 0) return kClosedColour;
  // Green grows with speed in whole-number arithmetic: 20 gives 20 * 255 / 50 = 102.
  if (v < 40) return rgb(255, unsigned(v * 255 / 50), 0);
  if (v < 50) return rgb(255, unsigned(204 - 29 * (50 - v) / 10), 0);
  // Red fades out while green stays: 60 gives 10 * 255 / 20 = 127, and from 70 on none is left.
  if (v < 70) return rgb(unsigned((70 - v) * 255 / 20), 175, 0);
  return rgb(0, 175, 0);
}

unsigned jamdraw_calc_speed2color_digit(int v) {
  if (v <= 0) return kClosedColour;
  if (v <= 50) return rgb(255, round_byte(v * 255.0 / 50.0), 0);
  // Speeds above 100 count as 100, which keeps red from going negative; 75 gives 127.5, rounded to
  // 128.
  return rgb(round_byte((100 - std::min(v, 100)) * 255.0 / 50.0), 255, 0);
}

unsigned jamdraw_cached_color_line(int speed, bool day) {
  // Each ramp has its own static cache, as the same speed has different colours in the two.
  static c_ramp_cache cache;
  return cached(cache, jamdraw_calc_speed2color_line, speed, day);
}

unsigned jamdraw_cached_color_digit(int speed, bool day) {
  static c_ramp_cache cache;
  return cached(cache, jamdraw_calc_speed2color_digit, speed, day);
}

unsigned jamdraw_cached_color_outline(bool day) {
  static unsigned entry[2] = {0, 0};
  unsigned& e = entry[day ? 1 : 0];
  if (e == 0) e = day ? 0xFFFFFF : cColor(0xFFFFFF).getAdjustedRgb(0.5, 1.0);
  return e;
}
