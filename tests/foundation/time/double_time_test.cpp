// Double times split into calendar fields and shown in local time, and the
// compact time stamps of the local clock, under a set TZ.
#include "foundation/time/double_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "foundation/time/dev_time.h"
#include "foundation/time/local_clock.h"

namespace {

// One row: the double time, the expected return value and the expected fields, which are zeros
// when the time is refused.
struct DateCase {
  double time;
  int ok, year, month, day, hour, minute, second;
};

TEST(Ole2Time, SplitsDaysSince1899IntoCalendarFields) {
  // Whole days count up to 25569 for 1970-01-01, and a time just below that is refused. The
  // fraction is the time of day, so .5 is noon. For 25993 the distance is 424 = 365 + 59 days,
  // which is 1 March 1971.
  const DateCase cases[] = {
      {25569.5, 1, 1970, 1, 1, 12, 0, 0},
      {25568.99, 0, 0, 0, 0, 0, 0, 0},
      {25627.0, 1, 1970, 2, 28, 0, 0, 0},
      {25993.0, 1, 1971, 3, 1, 0, 0, 0},
      {26358.0, 1, 1972, 2, 29, 0, 0, 0},  // 1972-01-01 is 26299
      {-1.0, 0, 0, 0, 0, 0, 0, 0},
      {1e300, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const DateCase& c : cases) {
    vx_datetime t;
    EXPECT_EQ(ole2time(c.time, t), c.ok) << c.time;
    EXPECT_EQ(t.year, c.year) << c.time;
    EXPECT_EQ(t.month, c.month) << c.time;
    EXPECT_EQ(t.day, c.day) << c.time;
    EXPECT_EQ(t.hour, c.hour) << c.time;
    EXPECT_EQ(t.minute, c.minute) << c.time;
    EXPECT_EQ(t.second, c.second) << c.time;
  }
}

TEST(Ole2Time, TimeJustBelowAFullSecondRoundsUp) {
  int y, mo, d, h, mi, s;
  // Few seconds are exact as a fraction of a day, so cutting off the fraction could show one
  // second too few. Rounding must also carry: this is 00:01:00, not 59 or 60 seconds.
  ASSERT_EQ(ole2time(25569.0 + 59.9999999 / 86400.0, &y, &mo, &d, &h, &mi, &s), 1);
  EXPECT_EQ(mi, 1);
  EXPECT_EQ(s, 0);
}

// Runs its tests three hours east of UTC on a clock that returns s_now. The clock function is
// static so that it can be handed over as a plain function.
class LocalZone : public ::testing::Test {
 protected:
  static int64_t s_now;
  static int64_t now() { return s_now; }
  void SetUp() override {
    setenv("TZ", "UTC-3", 1);  // POSIX sign: three hours east
    // The C library is sure to take up a changed TZ only after tzset.
    tzset();
    vx_set_time_source(now);
  }
  void TearDown() override {
    // The time source and TZ outlive the fixture, so both are put back for later tests.
    vx_set_time_source(nullptr);
    unsetenv("TZ");
    tzset();
  }
};
int64_t LocalZone::s_now = 0;

TEST_F(LocalZone, DoubleTimeIsShownInTheLocalZone) {
  EXPECT_EQ(DoubleTimeToString(25569.5, true), VXString(u"15:00"));
  EXPECT_EQ(DoubleTimeToString(25569.5, false), VXString(u"01.01.1970 15:00:00"));
}

// 2011-01-01 00:00 local is 2010-12-31 21:00 UTC at UTC+3.
constexpr int64_t kStart2011 = 1293829200;

TEST_F(LocalZone, TimeStampOfTheCalendarStart) {
  s_now = kStart2011;
  // Month and day keep their values from 1: ((0 x 13 + 1) x 32 + 1) x 1440 = 33 x 1440 = 47520.
  EXPECT_EQ(cDevTime::CreateTimeStamp(), 47520u);
  unsigned y, mo, d, h, mi;
  cDevTime::GetDateByTimeStamp(47520, &y, &mo, &d, &h, &mi);
  EXPECT_EQ(y, 2011u);
  EXPECT_EQ(mo, 1u);
  EXPECT_EQ(d, 1u);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(mi, 0u);
}

TEST_F(LocalZone, TimeStampRoundTripsOverAYear) {
  // 37 shares no factor with 60, so the samples reach each minute of the hour. 366 days run one
  // day into 2012 and so cross the new year. The steps are whole minutes, which is all a stamp can
  // hold.
  for (int64_t t = kStart2011; t < kStart2011 + 366 * 86400; t += 37 * 60) {
    s_now = t;
    unsigned year, month, day, hour, minute;
    cDevTime::GetDate(&year, &month, &day, &hour, &minute);
    unsigned y, mo, d, h, mi;
    cDevTime::GetDateByTimeStamp(cDevTime::CreateTimeStamp(), &y, &mo, &d, &h, &mi);
    ASSERT_EQ(y, year) << t;
    ASSERT_EQ(mo, month) << t;
    ASSERT_EQ(d, day) << t;
    ASSERT_EQ(h, hour) << t;
    ASSERT_EQ(mi, minute) << t;
  }
}

// Months and years of the calendar never spill into the next slot: the last
// minute of a year stays below 13 x 32 x 1,440 = 599,040 minutes per year.
TEST_F(LocalZone, TimeStampAtMonthAndYearEnds) {
  // Stamps keep the order of times but do not measure them: the minute after 92159 is 93600, a
  // jump of 1441.
  struct Case {
    int64_t secondsAfter2011;
    uint32_t stamp;
    unsigned year, month, day, hour, minute;
  } cases[] = {
      // 2011-01-31 23:59: ((0 x 13 + 1) x 32 + 31) x 1440 + 1439
      {30 * 86400 + 23 * 3600 + 59 * 60, 92159, 2011, 1, 31, 23, 59},
      // 2011-02-01 00:00: ((0 x 13 + 2) x 32 + 1) x 1440
      {31 * 86400, 93600, 2011, 2, 1, 0, 0},
      // 2011-12-31 23:59: ((0 x 13 + 12) x 32 + 31) x 1440 + 1439
      {364 * 86400 + 23 * 3600 + 59 * 60, 599039, 2011, 12, 31, 23, 59},
      // 2012-01-01 00:00: ((1 x 13 + 1) x 32 + 1) x 1440
      {365 * 86400, 646560, 2012, 1, 1, 0, 0},
      // 2012-02-29 12:00: ((1 x 13 + 2) x 32 + 29) x 1440 + 720
      {(365 + 59) * 86400 + 12 * 3600, 733680, 2012, 2, 29, 12, 0},
  };
  for (const Case& c : cases) {
    s_now = kStart2011 + c.secondsAfter2011;
    EXPECT_EQ(cDevTime::CreateTimeStamp(), c.stamp) << c.stamp;
    unsigned y, mo, d, h, mi;
    cDevTime::GetDateByTimeStamp(c.stamp, &y, &mo, &d, &h, &mi);
    EXPECT_EQ(y, c.year) << c.stamp;
    EXPECT_EQ(mo, c.month) << c.stamp;
    EXPECT_EQ(d, c.day) << c.stamp;
    EXPECT_EQ(h, c.hour) << c.stamp;
    EXPECT_EQ(mi, c.minute) << c.stamp;
  }
}

TEST_F(LocalZone, ClockBeforeTheCalendarGivesTheSmallestStamp) {
  // The stamp is unsigned, so a time before 2011 must stop at 0 and not wrap to a huge value.
  s_now = kStart2011 - 60;
  EXPECT_EQ(cDevTime::CreateTimeStamp(), 0u);
}

TEST_F(LocalZone, HourStampInSixteenBits) {
  s_now = kStart2011 + 5 * 3600;  // 2011-01-01 05:00
  // 8928 is 12 x 31 x 24 hours. The sum is 17957637, of which the low 16 bits, 773, remain, so
  // these stamps repeat after a little over seven years.
  EXPECT_EQ(cDevTime::CreateTimeStampInWord(),
            static_cast<uint16_t>(2011 * 8928 + 744 + 24 + 5 + 2656));
}

}  // namespace
