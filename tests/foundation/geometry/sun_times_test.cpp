#include "foundation/geometry/sun_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

tm date(int year, int month, int day, int hour = 0, int minute = 0) {
  tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

SYSTEMTIME local(int year, int month, int day, int hour, int minute) {
  SYSTEMTIME s = {};
  s.wYear = uint16_t(year);
  s.wMonth = uint16_t(month);
  s.wDay = uint16_t(day);
  s.wHour = uint16_t(hour);
  s.wMinute = uint16_t(minute);
  return s;
}

// Hours apart on the 24-hour circle.
double hoursApart(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 24.0);
  return std::min(d, 24 - d);
}

TEST(SunEphemeris, JulianDaysSinceJ2000) {
  struct Case { int y, mo, d, h; double days; };
  const Case cases[] = {{2000, 1, 1, 12, 0.0}, {2024, 2, 29, 18, 8825.25}, {1999, 12, 31, 6, -1.25}};
  for (const Case& c : cases) {
    tm t = date(c.y, c.mo, c.d, c.h);
    EXPECT_DOUBLE_EQ(getJG(&t), c.days) << c.y;
  }
}

TEST(SunEphemeris, SiderealTimeAtJ2000) {
  EXPECT_NEAR(star_time(0.0), 18.697, 0.001);
  // Negative days split at their own 0h: one solar day later is ~3m56s more.
  EXPECT_NEAR(std::fmod(star_time(-1.0) + 24.0657, 24), star_time(0.0), 1e-4);
}

struct SunRow {
  std::string place;
  double lat, lon;
  int zone, year, month, day;
  double rise, set;
};

std::vector<SunRow> readReference() {
  std::vector<SunRow> rows;
  std::ifstream in(VX_SUN_TABLE);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream s(line);
    SunRow r;
    std::string f[9];
    for (auto& field : f) std::getline(s, field, ',');
    r.place = f[0];
    r.lat = std::stod(f[1]);
    r.lon = std::stod(f[2]);
    r.zone = std::stoi(f[3]);
    r.year = std::stoi(f[4]);
    r.month = std::stoi(f[5]);
    r.day = std::stoi(f[6]);
    r.rise = std::stod(f[7]);
    r.set = std::stod(f[8]);
    rows.push_back(r);
  }
  return rows;
}

// suncalc adds a fixed 0.0009 day (its J0, meant for terrestrial time) to
// every event it returns in UT, so its times run 1.3 minutes late against
// the real sun; that constant is taken off before comparing.
const double kSuncalcLateHours = 0.0009 * 24;

TEST(SunRiseSet, AgreesWithSuncalcWithinTwoMinutesOverAYear) {
  std::vector<SunRow> rows = readReference();
  ASSERT_GT(rows.size(), 150u);
  for (const SunRow& r : rows) {
    tm t = date(r.year, r.month, r.day);
    double rise, set;
    ASSERT_EQ(sun_rise_set(&t, r.zone, r.lat, r.lon, &rise, &set), 0) << r.place;
    EXPECT_LT(hoursApart(rise, r.rise - kSuncalcLateHours) * 60, 2) << r.place << " " << r.month << "/" << r.day;
    EXPECT_LT(hoursApart(set, r.set - kSuncalcLateHours) * 60, 2) << r.place << " " << r.month << "/" << r.day;
  }
}

TEST(SunRiseSet, EquinoxAtTheEquatorFollowsTheRealSun) {
  tm t = date(2013, 3, 21);
  double rise, set;
  ASSERT_EQ(sun_rise_set(&t, 0, 0, 0, &rise, &set), 0);
  EXPECT_NEAR(rise, 6.08, 1.0 / 60);
  EXPECT_NEAR(set, 18.16, 1.0 / 60);
}

TEST(SunRiseSet, PolarDayAndNight) {
  double rise, set;
  tm june = date(2013, 6, 21), december = date(2013, 12, 21);
  EXPECT_EQ(sun_rise_set(&june, 0, 80, 0, &rise, &set), -2);
  EXPECT_EQ(sun_rise_set(&december, 0, 80, 0, &rise, &set), -1);
  for (int hour : {0, 6, 12, 18, 23}) {
    EXPECT_TRUE(IsDay(local(2013, 6, 21, hour, 0), 0, 80, 0)) << hour;
    EXPECT_FALSE(IsDay(local(2013, 12, 21, hour, 0), 0, 80, 0)) << hour;
  }
}

// Minutes of a local clock as a record of that day.
SYSTEMTIME at(const SunRow& r, double hours) {
  int minutes = int(std::lround(hours * 60));
  minutes = ((minutes % 1440) + 1440) % 1440;
  return local(r.year, r.month, r.day, minutes / 60, minutes % 60);
}

TEST(DayDetection, SwitchesAroundTheReferenceRiseAndSet) {
  for (const SunRow& r : readReference()) {
    EXPECT_FALSE(IsDay(at(r, r.rise - 0.05), r.zone, r.lat, r.lon)) << r.place << " " << r.month;
    EXPECT_TRUE(IsDay(at(r, r.rise + 0.05), r.zone, r.lat, r.lon)) << r.place << " " << r.month;
    EXPECT_TRUE(IsDay(at(r, r.set - 0.05), r.zone, r.lat, r.lon)) << r.place << " " << r.month;
    EXPECT_FALSE(IsDay(at(r, r.set + 0.05), r.zone, r.lat, r.lon)) << r.place << " " << r.month;
  }
}

int64_t s_now;
int64_t fixedNow() { return s_now; }

TEST(DayDetection, ReadsTheLocalClock) {
  setenv("TZ", "UTC", 1);
  tzset();
  vx_set_time_source(&fixedNow);
  s_now = 1363867200;  // 2013-03-21 12:00 UTC
  EXPECT_TRUE(IsDay(0, 0, 0));
  s_now = 1363824000;  // 2013-03-21 00:00 UTC
  EXPECT_FALSE(IsDay(0, 0, 0));
  vx_set_time_source(nullptr);
}

}  // namespace
