// The jam layer's speed colour ramps by their tables, and their caches:
// speeds beyond 0..127 traced and coloured as 127, night colours at half
// the lightness (an HLS reference written from the rules, not cColor).
#include <gtest/gtest.h>

#include "mapview/layers/hls_reference.h"
#include "routing/jam_draw/jam_draw.h"
#include "support/trace_log.h"

namespace {

// Pins the speed ramps to literal colours first, then uses the ramps themselves as expected values
// for the cached colours. A wrong ramp therefore shows in the table tests, while a cache test that
// fails alone points at the caching or the night conversion. Colours are packed with red in the
// lowest byte, so Rgb(128, 96, 96) is 0x606080.
constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

unsigned HalfLight(unsigned rgb) { return vxtest::ReferenceNightColour(rgb, 0.0, -0.5, 1.0); }

struct RampCase {
  int speed;
  unsigned rgb;
};

TEST(JamColourRamps, LineRampByItsTable) {
  // The speeds sit on both sides of each break: green climbs to 198 at 39, falls back to 175 at
  // 40, and does so again from 49 to 50. Fractions are cut: 25 x 5.1 = 127.5 is expected as 127.
  const RampCase cases[] = {
      {0, 0x606080},           {1, Rgb(255, 5, 0)},     {25, Rgb(255, 127, 0)},  {39, Rgb(255, 198, 0)},
      {40, Rgb(255, 175, 0)},  {45, Rgb(255, 190, 0)},  {49, Rgb(255, 202, 0)},  {50, Rgb(255, 175, 0)},
      {60, Rgb(127, 175, 0)},  {69, Rgb(12, 175, 0)},   {70, Rgb(0, 175, 0)},    {100, Rgb(0, 175, 0)},
      {127, Rgb(0, 175, 0)},
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(jamdraw_calc_speed2color_line(c.speed), c.rgb);
  }
  EXPECT_EQ(Rgb(128, 96, 96), 0x606080u) << "speed 0 as (red, green, blue)";
}

TEST(JamColourRamps, DigitRampByItsTable) {
  // Unlike the line ramp this one has no drops, and its fractions round: 127.5 at speed 25 is
  // expected as 128.
  const RampCase cases[] = {
      {0, 0x606080},          {1, Rgb(255, 5, 0)},    {25, Rgb(255, 128, 0)}, {50, Rgb(255, 255, 0)},
      {51, Rgb(250, 255, 0)}, {75, Rgb(128, 255, 0)}, {100, Rgb(0, 255, 0)},  {120, Rgb(0, 255, 0)},
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(jamdraw_calc_speed2color_digit(c.speed), c.rgb);
  }
}

TEST(JamColourCaches, DayGivesTheRampAndNightHalfItsLightness) {
  // Each speed is asked by day and then by night, so an entry shared between the two palettes
  // would fail the night checks.
  for (int speed : {0, 1, 25, 45, 60, 100, 127}) {
    SCOPED_TRACE(speed);
    EXPECT_EQ(jamdraw_cached_color_line(speed, true), jamdraw_calc_speed2color_line(speed));
    EXPECT_EQ(jamdraw_cached_color_digit(speed, true), jamdraw_calc_speed2color_digit(speed));
    EXPECT_EQ(jamdraw_cached_color_line(speed, false), HalfLight(jamdraw_calc_speed2color_line(speed)));
    EXPECT_EQ(jamdraw_cached_color_digit(speed, false), HalfLight(jamdraw_calc_speed2color_digit(speed)));
    // Asked again: the cached entry.
    EXPECT_EQ(jamdraw_cached_color_line(speed, false), HalfLight(jamdraw_calc_speed2color_line(speed)));
  }
  EXPECT_EQ(jamdraw_cached_color_outline(true), 0xFFFFFFu);
  EXPECT_EQ(jamdraw_cached_color_outline(false), HalfLight(0xFFFFFF));
  // Ties the reference itself to a literal: half of 255 is 127.5, cut to 0x7F.
  EXPECT_EQ(HalfLight(0xFFFFFF), 0x7F7F7Fu);
}

TEST(JamColourCaches, ASpeedOutsideTheCacheIsTracedAndColouredAs127) {
  // 128 is the first speed past the end; -1 must also give the colour of 127, not that of 0.
  struct Case {
    int speed;
    bool day;
  } cases[] = {{200, true}, {200, false}, {128, true}, {-1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    unsigned line = 0, digit = 0;
    const std::string log = vxtest::TraceOf([&] {
      line = jamdraw_cached_color_line(c.speed, c.day);
      digit = jamdraw_cached_color_digit(c.speed, c.day);
    });
    // One trace entry for each of the two lookups.
    EXPECT_EQ(vxtest::TagCount(log, "VIn"), 2u);
    const unsigned line127 = Rgb(0, 175, 0), digit127 = Rgb(0, 255, 0);
    EXPECT_EQ(line, c.day ? line127 : HalfLight(line127));
    EXPECT_EQ(digit, c.day ? digit127 : HalfLight(digit127));
  }
  // A speed inside the cache writes nothing.
  EXPECT_EQ(vxtest::TraceOf([] { jamdraw_cached_color_line(127, true); }).find("VIn"), std::string::npos);
}

}  // namespace
