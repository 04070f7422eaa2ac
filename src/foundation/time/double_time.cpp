#include "foundation/time/double_time.h"

#include <cstdint>

#include "foundation/time/local_clock.h"

namespace {

constexpr int64_t kDay1970 = 25569;
// 9999-12-31: beyond it the day count means no calendar date.
constexpr double kLastDay = 2958465.0;

bool isLeap(int year) { return year % 4 == 0; }

int monthLength(int month, int year) {
  static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kLengths[month - 1];
}

void splitDays(int64_t days, vx_datetime& out) {
  int64_t n = days - kDay1970;
  out.year = 1970 + static_cast<int>(4 * (n / 1461));
  n %= 1461;
  static const int kYearLengths[4] = {365, 365, 366, 365};
  for (int i = 0; i < 3 && n >= kYearLengths[i]; ++i) {
    n -= kYearLengths[i];
    ++out.year;
  }
  out.month = 1;
  while (n >= monthLength(out.month, out.year)) {
    n -= monthLength(out.month, out.year);
    ++out.month;
  }
  out.day = static_cast<int>(n) + 1;
}

}  // namespace

int ole2time(double time, vx_datetime& out) {
  out = vx_datetime{0, 0, 0, 0, 0, 0};
  const double shifted = time + 0.000001;
  // The negated test also refuses NaN.
  if (!(shifted >= static_cast<double>(kDay1970)) || shifted > kLastDay + 1) return 0;
  const int64_t days = static_cast<int64_t>(shifted);
  splitDays(days, out);
  const int seconds = static_cast<int>((shifted - static_cast<double>(days)) * 86400.0);
  out.hour = seconds / 3600;
  out.minute = seconds / 60 % 60;
  out.second = seconds % 60;
  return 1;
}

int ole2time(double time, int* year, int* month, int* day, int* hour, int* minute, int* second) {
  vx_datetime t;
  const int ok = ole2time(time, t);
  *year = t.year;
  *month = t.month;
  *day = t.day;
  *hour = t.hour;
  *minute = t.minute;
  *second = t.second;
  return ok;
}

VXString DoubleTimeToString(double time, bool timeOnly) {
  vx_datetime t;
  ole2time(time + GetTimeZone() / 1440.0, t);
  VXString out;
  if (timeOnly) {
    out.Format(u"%02d:%02d", t.hour, t.minute);
  } else {
    out.Format(u"%02d.%02d.%02d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
  }
  return out;
}
