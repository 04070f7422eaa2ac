// The location store's filter, extrapolation, run ends and route mode, and
// the stored form of a location.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mapview/location/location_store.h"
#include "support/test_clocks.h"

namespace {
// Degrees of latitude. The tests apply it to latitude alone, as a degree of longitude is shorter
// away from the equator.
const double kDegPerMetre = 1.0 / 111111.11111111111;
const uint32_t kStart = 1000000;

// A plain struct and not a fixture, so that a test can make a new store for each row of a table.
// The clocks are declared first: they are set before the VxLocation is built and outlive it.
struct Store {
  vxtest::FixedClocks clocks{kStart};
  VxLocation location{nullptr};

  // A fix at tick kStart + ms with the GPS time ms + 1000.
  void Fix(uint32_t ms, double lat, double lon, double kmh, int state = 2, unsigned flags = 0x10,
           double course = 0.0) {
    vxtest::TestTick() = kStart + ms;
    location.SetMeasuredLocation(lat, lon, kmh / 3.6, course, 0, state, ms + 1000, 0, 0.0, 0.0, flags);
  }
  // Moves the clock and asks for the location. The return value and the pointer to the latest fix
  // go out only when the caller asks for them.
  VX_LOCATION_DATA At(uint32_t ms, bool* ok = nullptr, VX_LOCATION_DATA** last = nullptr) {
    vxtest::TestTick() = kStart + ms;
    VX_LOCATION_DATA out;
    VX_LOCATION_DATA* fix = nullptr;
    const bool r = location.GetExtrapolatedLocation(out, last ? last : &fix);
    if (ok) *ok = r;
    return out;
  }
  // The latest accepted fix itself, not the extrapolated position, taken without moving the clock.
  // It is returned as a copy, or as a default location when the store has no fix to point to.
  VX_LOCATION_DATA Latest() {
    VX_LOCATION_DATA* fix = nullptr;
    VX_LOCATION_DATA out;
    location.GetExtrapolatedLocation(out, &fix);
    return fix ? *fix : VX_LOCATION_DATA();
  }
};

TEST(LocationFilter, PlausibilityOfASecondFix) {
  struct Case {
    const char* what;
    double metres;  // north of the first fix
    double speed1, speed2;
    // Moves the tick and the GPS time alike, so 0 puts the second fix at the very moment of the
    // first.
    uint32_t gpsStep;
    uint32_t count;
    // The count cannot tell a dropped fix from a jump, since both leave 1. After a drop the latest
    // is still the first fix; after a jump it is the second, from which a new run starts.
    bool latestIsSecond;
  } cases[] = {
      {"40 m in 1 s (144 km/h) is taken", 40, 100, 100, 1000, 2, true},
      {"80 m in 1 s (288 km/h) becomes the reference", 80, 100, 100, 1000, 1, true},
      {"30 km/h faster within 1 s is taken (halved)", 10, 36, 66, 1000, 2, true},
      {"30 km/h slower within 1 s is dropped", 10, 66, 36, 1000, 1, false},
      {"no GPS time progress is dropped", 10, 36, 36, 0, 1, false},
  };
  for (const Case& c : cases) {
    Store s;
    s.Fix(0, 55.0, 37.0, c.speed1);
    s.Fix(c.gpsStep, 55.0 + c.metres * kDegPerMetre, 37.0, c.speed2);
    EXPECT_EQ(s.location.GetFixCount(), c.count) << c.what;
    // Every row moves the second fix north, so a latitude of exactly 55.0 can only be the first
    // fix.
    EXPECT_EQ(s.Latest().latitude == 55.0, !c.latestIsSecond) << c.what;
  }
}

TEST(LocationFilter, CourseAndSpeedFallBackToTheLastValidValues) {
  Store s;
  s.Fix(0, 55.0, 37.0, 36, 2, 0x10, 90.0);
  EXPECT_EQ(s.Latest().course, 90.0);
  s.Fix(1000, 55.0 + 10 * kDegPerMetre, 37.0, 36, 2, 0x00, 180.0);
  EXPECT_EQ(s.Latest().course, 90.0);  // no valid-course flag
  // Called directly, so the tick stays at 1000 ms while the GPS time goes on from 2000 to 3000.
  // The 10 m step is still accepted, so progress in GPS time is enough here.
  s.location.SetMeasuredLocation(55.0 + 20 * kDegPerMetre, 37.0, -1.0, 400.0, 0, 2, 3000, 0, 0, 0, 0x10);
  EXPECT_EQ(s.Latest().course, 90.0);  // out of range
  EXPECT_NEAR(s.Latest().speed, 36.0, 1e-9);  // unknown speed
  // A bad course or speed is replaced on its own; the fix that brought it still counts.
  EXPECT_EQ(s.location.GetFixCount(), 3u);
}

// A fix whose coordinates are no place on the earth is not taken, however
// plausible its speed: the car stays where the last good fix put it.
TEST(LocationFilter, CoordinatesOffTheEarthAreRefused) {
  const double nan = std::nan(""), inf = INFINITY;
  // One coordinate is bad in each pair, so both have to be checked. NaN compares false with
  // everything, and a plain test for "too large or too small" would let it through.
  const double cases[][2] = {{nan, 37.0}, {55.0, nan}, {inf, 37.0}, {55.0, -inf}, {90.5, 37.0}, {55.0, 180.5}};
  for (const auto& c : cases) {
    Store s;
    s.Fix(0, 55.0, 37.0, 36.0);
    s.Fix(1000, c[0], c[1], 36.0);
    EXPECT_EQ(s.location.GetFixCount(), 1u) << c[0] << " " << c[1];
    EXPECT_EQ(s.Latest().latitude, 55.0) << c[0] << " " << c[1];
    EXPECT_EQ(s.Latest().longitude, 37.0) << c[0] << " " << c[1];
    // A first fix off the earth starts no run.
    Store fresh;
    // A first fix has no earlier one to be compared with, so the distance and speed checks cannot
    // catch it; the coordinates must be tested by themselves.
    fresh.Fix(0, c[0], c[1], 36.0);
    EXPECT_EQ(fresh.location.GetFixCount(), 0u) << c[0] << " " << c[1];
  }
  // NaN speed and course fall back to the last valid values.
  Store s;
  s.Fix(0, 55.0, 37.0, 36.0, 2, 0x10, 90.0);
  // NaN divided by 3.6 is still NaN, so the bad speed does reach the store.
  s.Fix(1000, 55.0 + 10 * kDegPerMetre, 37.0, nan, 2, 0x10, nan);
  EXPECT_EQ(s.location.GetFixCount(), 2u);
  EXPECT_EQ(s.Latest().course, 90.0);
  EXPECT_NEAR(s.Latest().speed, 36.0, 1e-9);
}

TEST(LocationExtrapolation, MovesAlongTheLastStepWithTheBlendedSpeed) {
  Store s;
  const double step = 10 * kDegPerMetre;
  s.Fix(0, 55.0, 37.0, 36.0);
  s.Fix(1000, 55.0 + step, 37.0, 43.2);  // +7.2 km/h in 1 s: 0.0072, halved
  bool ok = false;
  VX_LOCATION_DATA out = s.At(1500, &ok);
  ASSERT_TRUE(ok);
  // Half a step ahead, plus 500^2 * 0.0036 / 1000 / 3.6 / 2 = 0.125 m of
  // acceleration at 9e-6 degrees per metre.
  EXPECT_NEAR(out.latitude, 55.0 + 1.5 * step + 0.125 * 9e-06, 1e-10);
  EXPECT_NEAR(out.longitude, 37.0, 1e-12);
  // HDOP 2: k = 0.5 / 2, speed = 43.2 + 7.2 * 0.25.
  EXPECT_NEAR(out.speed, 45.0, 1e-9);
  // Age is the time since the fix (1500 - 1000), while tickOffset stays that of the fix and does
  // not move with the query.
  EXPECT_EQ(out.age, 500u);
  EXPECT_EQ(out.tickOffset, 1000u);
}

TEST(LocationExtrapolation, ARejectedFixLeavesTheAccelerationOfTheLastAcceptedStep) {
  Store s;
  const double step = 10 * kDegPerMetre;
  s.Fix(0, 55.0, 37.0, 36.0);
  s.Fix(1000, 55.0 + step, 37.0, 43.2);
  s.Fix(1100, 55.0 + 1.1 * step, 37.0, 0.0);  // -0.43 km/h per ms: dropped
  EXPECT_EQ(s.location.GetFixCount(), 2u);
  // The same latitude as in the test before, where the third fix was never sent: a dropped fix may
  // change neither the last step nor its acceleration.
  EXPECT_NEAR(s.At(1500).latitude, 55.0 + 1.5 * step + 0.125 * 9e-06, 1e-10);
}

TEST(LocationExtrapolation, AJumpIsNotShownUntilAFixConfirmsIt) {
  Store s;
  const double step = 10 * kDegPerMetre;
  s.Fix(0, 55.0, 37.0, 36.0);
  s.Fix(1000, 55.0 + step, 37.0, 36.0);
  const double before = s.At(1900).latitude;
  s.Fix(2000, 55.0 + 500 * step, 37.0, 36.0);  // 5 km away
  // Exactly the position shown at 1900, 1.9 steps on. The old run is not carried further, which
  // would give 2.5 steps, and the jump is not shown either.
  EXPECT_EQ(s.At(2500).latitude, before);
  // 10 m in 1 s from the jump, so the two fixes make a step, and half of it is added at 3500.
  s.Fix(3000, 55.0 + 501 * step, 37.0, 36.0);  // consistent with the jump
  EXPECT_NEAR(s.At(3500).latitude, 55.0 + 501.5 * step, 1e-9);
}

TEST(LocationExtrapolation, StandingFreezesThePositionUntilTheCarMovesAgain) {
  Store s;
  s.Fix(0, 55.0, 37.0, 2.0);
  // At 1 km/h the car counts as standing: the speed is shown as 0 and the position no longer
  // follows the small steps between fixes.
  s.Fix(1000, 55.0 + 0.5 * kDegPerMetre, 37.0, 1.0);
  const VX_LOCATION_DATA first = s.At(1400);
  EXPECT_EQ(first.speed, 0.0);
  const VX_LOCATION_DATA later = s.At(1900);
  EXPECT_EQ(later.latitude, first.latitude);
  EXPECT_EQ(later.speed, 0.0);
  // 4.5 m in 1 s at 18 km/h ends the standstill, and the position runs ahead of the fix again.
  s.Fix(2000, 55.0 + 5 * kDegPerMetre, 37.0, 18.0);
  EXPECT_GT(s.At(2500).latitude, 55.0 + 5 * kDegPerMetre);
}

TEST(LocationExtrapolation, StopsAfterFiveSecondsAndEndsTheRunAfterTwoMinutes) {
  Store s;
  const double step = 10 * kDegPerMetre;
  s.Fix(0, 55.0, 37.0, 36.0);
  s.Fix(1000, 55.0 + step, 37.0, 36.0);
  const double at5s = s.At(6000).latitude;
  bool ok = false;
  // 5001 ms after the fix, one past the limit. The answer is still valid and its age goes on
  // growing, but the position stands still.
  const VX_LOCATION_DATA later = s.At(6001, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(later.latitude, at5s);
  EXPECT_EQ(later.age, 5001u);
  // 120001 ms after the fix, one past two minutes. Now the query fails with state -2 and the fixes
  // are gone, so the next one is taken wherever it lies.
  const VX_LOCATION_DATA lost = s.At(121001, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(lost.state, -2);
  EXPECT_EQ(s.location.GetFixCount(), 0u);
  s.Fix(200000, 56.0, 38.0, 36.0);  // a new run: offsets count from here
  EXPECT_EQ(s.Latest().tickOffset, 0u);
  EXPECT_EQ(s.Latest().gpsTimeOffset, 0u);
}

TEST(LocationStates, NoFixAndReceiverOff) {
  Store s;
  const double step = 10 * kDegPerMetre;
  s.Fix(0, 55.0, 37.0, 36.0);
  s.Fix(1000, 55.0 + step, 37.0, 36.0);
  // State -1 does not stop the extrapolation, and its 0, 0 must not be taken for a place.
  s.Fix(1500, 0.0, 0.0, 0.0, -1);
  bool ok = false;
  EXPECT_NEAR(s.At(1500, &ok).latitude, 55.0 + 1.5 * step, 1e-9);
  EXPECT_TRUE(ok);
  // State -3 does stop it, at once and without the five seconds. The caller can still read the
  // state through the pointer to the last fix.
  s.Fix(1600, 0.0, 0.0, 0.0, -3);
  VX_LOCATION_DATA* last = nullptr;
  s.At(1700, &ok, &last);
  EXPECT_FALSE(ok);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->state, -3);
}

TEST(LocationStates, NothingBeforeTheFirstFix) {
  Store s;
  // Both outputs start with the opposite of what is expected, so the test sees that the call
  // really sets them.
  bool ok = true;
  VX_LOCATION_DATA dummy;
  VX_LOCATION_DATA* last = &dummy;
  EXPECT_EQ(s.At(0, &ok, &last).state, -2);
  EXPECT_FALSE(ok);
  EXPECT_EQ(last, nullptr);
}

TEST(LocationRouteMode, TheSimulatorTakesThePlaceOfTheReceiver) {
  Store s;
  s.Fix(0, 55.0, 37.0, 36.0);
  s.Fix(1000, 56.0, 37.0, 36.0);  // a jump the receiver never confirms
  s.location.SetByRouteMode(1);
  // With route mode on, a receiver fix is ignored and the earlier run is gone, so the count is 0.
  s.Fix(0, 55.0, 37.0, 36.0);
  EXPECT_EQ(s.location.GetFixCount(), 0u);
  vxtest::TestTick() = kStart;
  s.location.SetRouteLocation(55.0, 37.0, 36.0, 0.0, 1, 0);
  s.location.SetRouteLocation(55.1, 37.0, 36.0, 0.0, 0, 0);  // state other than 1
  vxtest::TestTick() = kStart + 1000;
  s.location.SetRouteLocation(55.0001, 37.0, 36.0, 0.0, 1, 0);
  // The tick has not moved since the line above, so this position is dropped and 55.0001 stays the
  // latest.
  s.location.SetRouteLocation(55.0002, 37.0, 36.0, 0.0, 1, 0);  // not later than the latest
  EXPECT_EQ(s.location.GetFixCount(), 2u);
  EXPECT_EQ(s.Latest().latitude, 55.0001);
  // Half of the last 0.0001 degree step, 500 ms after it.
  EXPECT_NEAR(s.At(1500).latitude, 55.00015, 1e-12);  // moves between route positions
  s.location.SetByRouteMode(0);
  // Leaving the mode empties the store too, so no route position becomes the base of a receiver
  // run.
  EXPECT_EQ(s.location.GetFixCount(), 0u);
}

TEST(LocationRecord, StoredLittleEndianFieldByField) {
  VX_LOCATION_DATA d;
  d.latitude = 1.0;
  d.longitude = -2.0;
  d.speed = 0.5;
  d.course = 0.0;
  d.state = -1;
  d.noExtrapolation = 1;
  d.tickOffset = 0x01020304;
  d.gpsTimeOffset = 0xA0B0C0D0;
  d.age = 7;
  const unsigned char expected[56] = {
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,
      0, 0, 0, 0, 0, 0, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 4, 3, 2, 1,
      0xD0, 0xC0, 0xB0, 0xA0, 7, 0, 0, 0, 0, 0, 0, 0};
  // Left uninitialised on purpose: the encoder has to write all 56 bytes, the four zeros after the
  // age included.
  unsigned char bytes[56];
  VxEncodeLocation(d, bytes);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 56), std::vector<unsigned char>(expected, expected + 56));
  // Decodes the bytes written by hand and not the encoder's output, so a mistake made alike in
  // both directions cannot cancel out.
  const VX_LOCATION_DATA back = VxDecodeLocation(expected);
  EXPECT_EQ(back.longitude, -2.0);
  EXPECT_EQ(back.state, -1);
  EXPECT_EQ(back.gpsTimeOffset, 0xA0B0C0D0u);
}

TEST(LocationRecord, ALogKeepsOnlyItsWholeRecords) {
  std::vector<unsigned char> bytes(56 * 2 + 30, 0);
  vx_vector<VX_LOCATION_DATA> out;
  ASSERT_TRUE(VxParseGpsLog(bytes.data(), bytes.size(), out));
  EXPECT_EQ(out.size(), 2u);
  // One byte short of a record is still a successful parse with no records. The two from the call
  // before are gone, so the output is replaced and not added to.
  ASSERT_TRUE(VxParseGpsLog(bytes.data(), 55, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
