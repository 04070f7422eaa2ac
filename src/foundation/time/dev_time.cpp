#include "foundation/time/dev_time.h"

#include "foundation/time/local_clock.h"

namespace {

constexpr unsigned kBaseYear = 2011;
constexpr unsigned kMinutesPerDay = 1440;
constexpr unsigned kMinutesPerMonth = 32 * kMinutesPerDay;
constexpr unsigned kMinutesPerYear = 13 * kMinutesPerMonth;

SYSTEMTIME now() {
  SYSTEMTIME t{};
  VXGetLocalTime(&t);
  return t;
}

}  // namespace

void cDevTime::GetDate(unsigned int* year, unsigned int* month, unsigned int* day,
                       unsigned int* hour, unsigned int* minute) {
  const SYSTEMTIME t = now();
  *year = t.wYear;
  *month = t.wMonth;
  *day = t.wDay;
  *hour = t.wHour;
  *minute = t.wMinute;
}

uint32_t cDevTime::CreateTimeStamp() {
  const SYSTEMTIME t = now();
  if (t.wYear < kBaseYear) return 0;
  const uint64_t stamp = (((uint64_t{t.wYear} - kBaseYear) * 13 + t.wMonth) * 32 + t.wDay) * kMinutesPerDay +
                         t.wHour * 60u + t.wMinute;
  return stamp > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(stamp);
}

uint16_t cDevTime::CreateTimeStampInWord() {
  const SYSTEMTIME t = now();
  return static_cast<uint16_t>(t.wYear * 8928u + t.wMonth * 744u + t.wDay * 24u + t.wHour + 2656u);
}

void cDevTime::GetDateByTimeStamp(unsigned int stamp, unsigned int* year, unsigned int* month,
                                  unsigned int* day, unsigned int* hour, unsigned int* minute) {
  *year = kBaseYear + stamp / kMinutesPerYear;
  stamp %= kMinutesPerYear;
  *month = stamp / kMinutesPerMonth;
  stamp %= kMinutesPerMonth;
  *day = stamp / kMinutesPerDay;
  stamp %= kMinutesPerDay;
  *hour = stamp / 60;
  *minute = stamp % 60;
}
