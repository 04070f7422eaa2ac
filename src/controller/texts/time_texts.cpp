#include "controller/texts/time_texts.h"

#include <cstdio>

#include "foundation/time/local_clock.h"

namespace {

// The 8-bit text copied unit for unit (it holds only digits and marks).
vxchar* Widened(const char* text, vxchar* buffer, int size) {
  if (!buffer || size < 1) return buffer;
  int i = 0;
  for (; i < size - 1 && text[i]; ++i) buffer[i] = vxchar(text[i]);
  buffer[i] = 0;
  return buffer;
}

struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

Parts Now() {
  Parts p;
  jGetCurrentTime(&p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
  return p;
}

Parts OfSeconds(unsigned seconds) {
  Parts p;
  sec2time(seconds, &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
  return p;
}

}  // namespace

vxchar* time2wstr(int hour, int minute, int second, vxchar* buffer, int size) {
  char text[48];
  time2str(hour, minute, second, text, sizeof text);
  return Widened(text, buffer, size);
}

vxchar* date2wstr(int year, int month, int day, vxchar* buffer, int size) {
  char text[48];
  date2str(year, month, day, text, sizeof text);
  return Widened(text, buffer, size);
}

vxchar* datetime2wstr(int year, int month, int day, int hour, int minute, int second, vxchar* buffer, int size) {
  char text[96];
  datetime2str(year, month, day, hour, minute, second, text, sizeof text);
  return Widened(text, buffer, size);
}

vxchar* getLocalTimeW(vxchar* buffer, int size) {
  const Parts p = Now();
  return datetime2wstr(p.year, p.month, p.day, p.hour, p.minute, p.second, buffer, size);
}

vxchar* getLocalTimeW() {
  static vxchar buffer[32];
  return getLocalTimeW(buffer, 32);
}

vxchar* sec2wstr(unsigned seconds, vxchar* buffer, int size) {
  const Parts p = OfSeconds(seconds);
  return datetime2wstr(p.year, p.month, p.day, p.hour, p.minute, p.second, buffer, size);
}

char* datetime2str(int year, int month, int day, int hour, int minute, int second, char* buffer, int size) {
  if (!buffer || size < 1) return buffer;
  char date[48], hms[48];
  date2str(year, month, day, date, sizeof date);
  time2str(hour, minute, second, hms, sizeof hms);
  std::snprintf(buffer, size_t(size), "%s,%s", date, hms);
  return buffer;
}

char* getLocalTimeStr() {
  static char buffer[32];
  const Parts p = Now();
  return datetime2str(p.year, p.month, p.day, p.hour, p.minute, p.second, buffer, 32);
}

char* sec2str(unsigned seconds, char* buffer, int size) {
  const Parts p = OfSeconds(seconds);
  return datetime2str(p.year, p.month, p.day, p.hour, p.minute, p.second, buffer, size);
}
