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
    ASSERT_EQ(sun_rise_set(&t, r.zone / 60.0, r.lat, r.lon, &rise, &set), 0) << r.place;
    EXPECT_LT(hoursApart(rise, r.rise - kSuncalcLateHours) * 60, 2) << r.place << " " << r.month << "/" << r.day;
    EXPECT_LT(hoursApart(set, r.set - kSuncalcLateHours) * 60, 2) << r.place << " " << r.month << "/" << r.day;
  }
}

// An independent reference in the manner of NOAA's solar calculator: the
// Sun's apparent longitude from its mean elements and equation of centre,
// the equation of time, the zenith 90.833 degrees, and each event
// recomputed with the Sun as it stands at that event until it settles.
// Returns local clock hours, or false when the Sun does not cross.
struct NoaaSun {
  double decl, eqTimeMin;
};

NoaaSun noaaSun(double jd) {
  const double d2r = M_PI / 180;
  double t = (jd - 2451545.0) / 36525;
  double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
  double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  double c = std::sin(m * d2r) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
             std::sin(2 * m * d2r) * (0.019993 - 0.000101 * t) + std::sin(3 * m * d2r) * 0.000289;
  double omega = 125.04 - 1934.136 * t;
  double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(omega * d2r);
  double eps0 = 23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60) / 60;
  double eps = eps0 + 0.00256 * std::cos(omega * d2r);
  double decl = std::asin(std::sin(eps * d2r) * std::sin(lambda * d2r)) / d2r;
  double y = std::tan(eps * d2r / 2);
  y *= y;
  double eq = y * std::sin(2 * l0 * d2r) - 2 * e * std::sin(m * d2r) +
              4 * e * y * std::sin(m * d2r) * std::cos(2 * l0 * d2r) -
              0.5 * y * y * std::sin(4 * l0 * d2r) - 1.25 * e * e * std::sin(2 * m * d2r);
  return {decl, 4 * eq / d2r};
}

bool noaaEvent(int year, int month, int day, double zoneHours, double lat, double lon, bool rise,
               double* local) {
  const double d2r = M_PI / 180;
  // Julian date of 0h UT of the civil date (Meeus).
  int y = year, mo = month;
  if (mo <= 2) y -= 1, mo += 12;
  int a = y / 100, b = 2 - a + a / 4;
  double jd0 = std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (mo + 1)) + day + b - 1524.5;
  double utMin = 720 - zoneHours * 60;  // first guess: local noon
  for (int pass = 0; pass < 6; ++pass) {
    NoaaSun s = noaaSun(jd0 + utMin / 1440);
    double cosH = std::cos(90.833 * d2r) / (std::cos(lat * d2r) * std::cos(s.decl * d2r)) -
                  std::tan(lat * d2r) * std::tan(s.decl * d2r);
    if (cosH > 1 || cosH < -1) return false;
    double ha = std::acos(cosH) / d2r * (rise ? 1 : -1);
    utMin = 720 - 4 * (lon + ha) - s.eqTimeMin;
  }
  *local = std::fmod(utMin / 60 + zoneHours + 48, 24.0);
  return true;
}

// Far from the equator the declination moves between noon and the events;
// up to 65 degrees north and south (and a little beyond, where the Sun
// grazes the horizon in midsummer) the times stay within two minutes of the
// reference on every third day of a year.
TEST(SunRiseSet, AgreesWithTheNoaaReferenceUpToSixtyFiveDegrees) {
  struct Place {
    double lat, lon, zone;
  };
  const Place places[] = {{60, 25, 2},    {62.5, -114.4, -7}, {64.1, -21.9, 0}, {65, 25.5, 2},
                          {-60, -45, -3}, {-65, 140, 10},     {63.8, -20, -1.5}, {66, 25, 2}};
  int compared = 0;
  for (const Place& p : places) {
    for (int k = 0; k < 122; ++k) {
      tm t = date(2025, 1, 1 + 3 * k);
      std::mktime(&t);  // normalises the day of the year into month and day
      const int year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
      tm ours = date(year, month, day);
      double rise, set, refRise, refSet;
      if (!noaaEvent(year, month, day, p.zone, p.lat, p.lon, true, &refRise) ||
          !noaaEvent(year, month, day, p.zone, p.lat, p.lon, false, &refSet))
        continue;
      ASSERT_EQ(sun_rise_set(&ours, p.zone, p.lat, p.lon, &rise, &set), 0)
          << p.lat << " " << month << "/" << day;
      EXPECT_LT(hoursApart(rise, refRise) * 60, 2) << p.lat << " " << month << "/" << day;
      EXPECT_LT(hoursApart(set, refSet) * 60, 2) << p.lat << " " << month << "/" << day;
      ++compared;
    }
  }
  EXPECT_GT(compared, 900);
}

TEST(SunRiseSet, ZoneInHoursAndTheRecordAtMidnight) {
  // Moscow on 21 June 2013 in zone 4 and in zone 5.5: the local clock moves
  // by the zone (the reference puts the events at 4.76 and 22.30 in zone 4).
  tm t = date(2013, 6, 21, 15, 30);
  double rise, set;
  ASSERT_EQ(sun_rise_set(&t, 4.0, 55.75, 37.62, &rise, &set), 0);
  double refRise, refSet;
  ASSERT_TRUE(noaaEvent(2013, 6, 21, 4.0, 55.75, 37.62, true, &refRise));
  ASSERT_TRUE(noaaEvent(2013, 6, 21, 4.0, 55.75, 37.62, false, &refSet));
  EXPECT_NEAR(rise, refRise, 2.0 / 60);
  EXPECT_NEAR(set, refSet, 2.0 / 60);
  EXPECT_NEAR(rise, 4.83, 0.1);
  EXPECT_NEAR(set, 22.34, 0.1);
  tm later = date(2013, 6, 21);
  double rise55, set55;
  ASSERT_EQ(sun_rise_set(&later, 5.5, 55.75, 37.62, &rise55, &set55), 0);
  EXPECT_NEAR(rise55 - rise, 1.5, 1.0 / 600);
  EXPECT_NEAR(set55 - set, 1.5, 1.0 / 600);
  EXPECT_EQ(t.tm_hour, 0);
  EXPECT_EQ(t.tm_min, 0);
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

// Three minutes either side of the reference events at the table's places
// and dates; IsDay takes whole hours, so the half-hour zones sit this out.
// The times come from the NOAA-style reference: at 60 degrees the suncalc
// table takes the Sun at noon and sets up to two minutes late in August.
TEST(DayDetection, SwitchesAroundTheReferenceRiseAndSet) {
  int rows = 0;
  for (const SunRow& r : readReference()) {
    if (r.zone % 60 != 0) continue;
    ++rows;
    const int zone = r.zone / 60;
    double rise, set;
    ASSERT_TRUE(noaaEvent(r.year, r.month, r.day, zone, r.lat, r.lon, true, &rise));
    ASSERT_TRUE(noaaEvent(r.year, r.month, r.day, zone, r.lat, r.lon, false, &set));
    EXPECT_FALSE(IsDay(at(r, rise - 0.05), zone, r.lat, r.lon)) << r.place << " " << r.month;
    EXPECT_TRUE(IsDay(at(r, rise + 0.05), zone, r.lat, r.lon)) << r.place << " " << r.month;
    EXPECT_TRUE(IsDay(at(r, set - 0.05), zone, r.lat, r.lon)) << r.place << " " << r.month;
    EXPECT_FALSE(IsDay(at(r, set + 0.05), zone, r.lat, r.lon)) << r.place << " " << r.month;
  }
  EXPECT_GT(rows, 100);
}

TEST(DayDetection, ZoneIsInHours) {
  // Moscow on 21 June 2013 (zone 4): the Sun rises about 4.83 and sets about
  // 22.34 on the local clock.
  EXPECT_FALSE(IsDay(local(2013, 6, 21, 4, 30), 4, 55.75, 37.62));
  EXPECT_TRUE(IsDay(local(2013, 6, 21, 5, 10), 4, 55.75, 37.62));
  EXPECT_TRUE(IsDay(local(2013, 6, 21, 22, 0), 4, 55.75, 37.62));
  EXPECT_FALSE(IsDay(local(2013, 6, 21, 22, 40), 4, 55.75, 37.62));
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
