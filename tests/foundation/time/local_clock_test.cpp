// The calendar, time-zone and double-time functions under a set TZ and a set
// "now".
#include "foundation/time/local_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

void set_zone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

int64_t g_now = 0;
int64_t fixed_now() { return g_now; }

class LocalClock : public ::testing::Test {
 protected:
  void SetUp() override { vx_set_time_source(fixed_now); }
  void TearDown() override {
    vx_set_time_source(nullptr);
    set_zone("UTC0");
  }
};

TEST_F(LocalClock, TimeZoneIsTheLocalOffsetInMinutesEastPositive) {
  struct Case {
    const char* tz;
    int minutes;
  } cases[] = {{"UTC0", 0}, {"<+03>-3", 180}, {"<-05>5", -300}, {"<+0530>-5:30", 330}};
  for (const Case& c : cases) {
    set_zone(c.tz);
    EXPECT_EQ(GetTimeZone(), c.minutes) << c.tz;
  }
}

TEST_F(LocalClock, TimeZoneFallsBackWhenNowHasNoLocalTime) {
  set_zone("<+03>-3");
  g_now = INT64_MAX;  // beyond any broken-down year
  EXPECT_EQ(GetTimeZone(), 240);
}

TEST_F(LocalClock, SplitsSecondsIntoLocalCalendar) {
  set_zone("<+03>-3");
  int y, mo, d, h, mi, s;
  sec2time(0, &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(std::to_string(y) + "-" + std::to_string(mo) + "-" + std::to_string(d) + " " +
                std::to_string(h) + ":" + std::to_string(mi) + ":" + std::to_string(s),
            "1970-1-1 3:0:0");
  // Every out-pointer may be left out.
  sec2time(3600, nullptr, nullptr, nullptr, &h, nullptr, nullptr);
  EXPECT_EQ(h, 4);

  GetCurrentDeviceTime(86399, &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(y, 70);  // years since 1900
  EXPECT_EQ(d, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(mi, 59);
  EXPECT_EQ(s, 59);
}

TEST_F(LocalClock, LocalCalendarBackToSeconds) {
  set_zone("<+03>-3");
  EXPECT_EQ(time2sec(1970, 1, 1, 3, 0, 0), 0);
  EXPECT_EQ(time2sec(2000, 1, 1, 3, 0, 0), 946684800);
}

// Central European rules: summer time from the last Sunday of March at 01:00
// UTC to the last Sunday of October at 01:00 UTC.
const char kCentralEurope[] = "CET-1CEST,M3.5.0,M10.5.0/3";

std::string local_text(uint32_t seconds) {
  int y, mo, d, h, mi, s;
  sec2time(seconds, &y, &mo, &d, &h, &mi, &s);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return out;
}

TEST_F(LocalClock, CalendarAcrossDaylightSavingEdges) {
  set_zone(kCentralEurope);
  struct Case {
    uint32_t seconds;
    const char* local;
    int y, mo, d, h, mi, s;
  } cases[] = {
      {1711846799u, "2024-03-31 01:59:59", 2024, 3, 31, 1, 59, 59},   // last winter second
      {1711846800u, "2024-03-31 03:00:00", 2024, 3, 31, 3, 0, 0},     // clocks jump an hour
      {1729990799u, "2024-10-27 02:59:59", 2024, 10, 27, 2, 59, 59},  // last summer second
      {1729994400u, "2024-10-27 03:00:00", 2024, 10, 27, 3, 0, 0},    // after the repeated hour
      {1729987199u, "2024-10-27 01:59:59", 2024, 10, 27, 1, 59, 59},  // before it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(local_text(c.seconds), c.local) << c.seconds;
    EXPECT_EQ(time2sec(c.y, c.mo, c.d, c.h, c.mi, c.s), static_cast<int64_t>(c.seconds)) << c.local;
  }
  // The first second of the repeated hour is 02:00 winter time.
  EXPECT_EQ(local_text(1729990800u), "2024-10-27 02:00:00");
  // A local time the spring jump skips is still turned into some second.
  EXPECT_NE(time2sec(2024, 3, 31, 2, 30, 0), -1);
}

TEST_F(LocalClock, TimeZoneFollowsDaylightSavingOfNow) {
  set_zone(kCentralEurope);
  g_now = 1705276800;  // 2024-01-15 00:00 UTC
  EXPECT_EQ(GetTimeZone(), 60);
  g_now = 1719792000;  // 2024-07-01 00:00 UTC
  EXPECT_EQ(GetTimeZone(), 120);
}

TEST_F(LocalClock, CurrentLocalTimeFollowsTheSeam) {
  set_zone("<+03>-3");
  g_now = 946684800 + 3723;  // 2000-01-01 01:02:03 UTC
  SYSTEMTIME t;
  t.wDayOfWeek = 77;
  VXGetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2000);
  EXPECT_EQ(t.wMonth, 1);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wHour, 4);
  EXPECT_EQ(t.wMinute, 2);
  EXPECT_EQ(t.wSecond, 3);
  EXPECT_EQ(t.wMilliseconds, 0);
  EXPECT_EQ(t.wDayOfWeek, 77);  // the eighth field is left as it was

  int hour = 0, minute = 0;
  jGetCurrentTime(nullptr, nullptr, nullptr, &hour, &minute, nullptr);
  EXPECT_EQ(hour, 4);
  EXPECT_EQ(minute, 2);
}

TEST_F(LocalClock, DoubleTimeCountsUtcDaysFrom1899) {
  set_zone("<+03>-3");  // the double time is UTC, whatever the zone
  EXPECT_DOUBLE_EQ(vx_seconds_to_double_time(0), 25569.0);
  EXPECT_DOUBLE_EQ(vx_seconds_to_double_time(43200), 25569.5);
  g_now = 86400;
  EXPECT_DOUBLE_EQ(GetCurrentDoubleTime(), 25570.0);
  EXPECT_DOUBLE_EQ(GetCurrentDoubleTimeLocal(), 25570.0);
  EXPECT_DOUBLE_EQ(GetCurrentDoubleTimeUtc(), 25570.0);
}

TEST(ShortTexts, TimeAndDateForms) {
  char out[16];
  time2str(7, 5, 9, out, sizeof out);
  EXPECT_STREQ(out, "07:05:09");
  date2str(2024, 3, 7, out, sizeof out);
  EXPECT_STREQ(out, "2024.03.07");
  date2str(2024, 3, 7, out, 5);
  EXPECT_STREQ(out, "2024");  // cut to the size given, terminated
}

}  // namespace
