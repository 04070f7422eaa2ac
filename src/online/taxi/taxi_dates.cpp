/*
 * Converts between calendar fields, typed text and day counts whose fraction is the time of day.
 * Parsing fills in what the text omits from the current local time, checks the fields and leaves
 * the arithmetic to time2ole. The formatter writes a layout that the parser tries first, so a
 * shown date can be edited and read back.
 */
#include "online/taxi/taxi_dates.h"

#include "foundation/text/wide_scan.h"
#include "foundation/time/double_time.h"
#include "foundation/time/local_clock.h"

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The day count of 1970-01-01, where the year loop of time2ole starts.
constexpr double kDay1970 = 25569.0;

bool Leap(int year) { return year % 4 == 0; }

int MonthDays(int year, int month) { return month == 2 && Leap(year) ? 29 : kMonthDays[month - 1]; }


// Date-first layouts are tried first; "12:30 05.06.2030" fails them at the ":" and is read by the
// first time-first layout.
constexpr const vxchar* kDateFirst[] = {u"%02d.%02d.%d %02d:%02d", u"%02d-%02d-%d %02d:%02d",
                                        u"%02d/%02d/%d %02d:%02d"};
constexpr const vxchar* kTimeFirst[] = {u"%02d:%02d %02d.%02d.%d", u"%02d:%02d %02d-%02d-%d",
                                        u"%02d:%02d %02d/%02d/%d"};

// The first format giving all five fields; a scan that stops early has
// still written the fields before it, so the fields change only on success.
bool ScanFive(const vxchar* text, int& day, int& month, int& year, int& hour, int& minute) {
  for (int timeFirst = 0; timeFirst < 2; ++timeFirst) {
    for (const vxchar* f : timeFirst ? kTimeFirst : kDateFirst) {
      int v[5];
      if (vxswscanf(text, f, &v[0], &v[1], &v[2], &v[3], &v[4]) != 5) continue;
      const int* dateAt = timeFirst ? v + 2 : v;
      const int* timeAt = timeFirst ? v : v + 3;
      day = dateAt[0], month = dateAt[1], year = dateAt[2], hour = timeAt[0], minute = timeAt[1];
      return true;
    }
  }
  return false;
}

}  // namespace

bool time2ole(int year, int month, int day, int hour, int minute, int second, double& out) {
  if (year < 1970) return false;
  long days = 0;
  for (int y = 1970; y < year; ++y) days += Leap(y) ? 366 : 365;
  for (int m = 1; m < month && m <= 12; ++m) days += MonthDays(year, m);
  // The first of a month adds no day: 1970-01-02 12:00 gives 25569 + 1 + 0.5 = 25570.5.
  days += day - 1;
  out = kDay1970 + double(days) + (hour + minute / 60.0 + second / 3600.0) / 24.0;
  return true;
}

bool ParseDateTime(const vxchar* text, double& out) {
  if (!text || !*text) {
    out = 0.0;
    return true;
  }
  vx_datetime now{};
  ole2time(GetCurrentDoubleTimeLocal(), now);
  // With "hh:mm" alone the date stays today's, because ScanFive leaves these untouched when it
  // fails.
  int day = now.day, month = now.month, year = now.year, hour = 0, minute = 0;
  if (ScanFive(text, day, month, year, hour, minute)) {
    // Two-digit years are widened before the past-year test, so 30 is compared as 2030. Only the
    // year is compared: an earlier day of this year passes.
    if (year < 100) year += 2000;
    if (year < now.year) return false;
  } else if (vxswscanf(text, u"%02d:%02d", &hour, &minute) != 2) {
    return false;
  }
  // The month is checked before MonthDays uses it as an index into the table.
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || month < 1 || month > 12 || day < 1 ||
      day > MonthDays(year, month))
    return false;
  return time2ole(year, month, day, hour, minute, now.second, out);
}

VXString DoubleTimeToString_Taxi(double date) {
  vx_datetime t{};
  ole2time(date, t);
  VXString text;
  text.Format(u"%02d.%02d.%02d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
  return text;
}
