// Dates and times as text: the fixed forms, the size each writer keeps to,
// and every zone and date of the table against Python's datetime and
// zoneinfo, across both daylight-saving changes and past 2038.
#include "controller/texts/time_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text/wide_string.h"
#include "foundation/time/local_clock.h"

namespace {

std::string Text(const vxchar* w) { return narrow(VXString(w)); }

TEST(TimeTexts, FieldsGetALeadingZeroUpToNine) {
  vxchar w[32];
  char a[32];
  struct Case {
    int h, m, s;
    const char* text;
  };
  for (const Case& c : {Case{8, 5, 9, "08:05:09"}, Case{12, 30, 0, "12:30:00"}, Case{23, 59, 10, "23:59:10"}}) {
    EXPECT_EQ(Text(time2wstr(c.h, c.m, c.s, w, 32)), c.text);
  }
  EXPECT_EQ(Text(date2wstr(2024, 12, 1, w, 32)), "2024.12.01");
  EXPECT_EQ(Text(date2wstr(2024, 5, 7, w, 32)), "2024.05.07");
  EXPECT_EQ(Text(date2wstr(99, 10, 10, w, 32)), "99.10.10");
  EXPECT_EQ(Text(datetime2wstr(2024, 5, 7, 8, 5, 9, w, 32)), "2024.05.07,08:05:09");
  EXPECT_STREQ(datetime2str(2024, 5, 7, 8, 5, 9, a, 32), "2024.05.07,08:05:09");
}

// A size of n keeps n - 1 characters and the terminator; nothing at all
// is written for a size below 1.
TEST(TimeTexts, EveryWriterKeepsToTheSize) {
  struct Case {
    int size;
    const char* time;
    const char* date;
    const char* dateTime;
  };
  for (const Case& c : {Case{5, "08:0", "2024", "2024"}, Case{1, "", "", ""}, Case{9, "08:05:09", "2024.05.", "2024.05."},
                        Case{20, "08:05:09", "2024.05.07", "2024.05.07,08:05:09"}}) {
    SCOPED_TRACE(c.size);
    vxchar w[32];
    char a[32];
    for (vxchar& u : w) u = u'#';
    EXPECT_EQ(Text(time2wstr(8, 5, 9, w, c.size)), c.time);
    EXPECT_EQ(w[c.size], u'#');
    EXPECT_EQ(Text(date2wstr(2024, 5, 7, w, c.size)), c.date);
    EXPECT_EQ(Text(datetime2wstr(2024, 5, 7, 8, 5, 9, w, c.size)), c.dateTime);
    EXPECT_EQ(w[c.size], u'#');
    for (char& u : a) u = '#';
    EXPECT_STREQ(datetime2str(2024, 5, 7, 8, 5, 9, a, c.size), c.dateTime);
    EXPECT_EQ(a[c.size], '#');
  }
  vxchar w[2] = {u'#', u'#'};
  EXPECT_EQ(time2wstr(8, 5, 9, w, 0), w);
  EXPECT_EQ(datetime2wstr(2024, 5, 7, 8, 5, 9, w, 0), w);
  EXPECT_EQ(w[0], u'#');
}

int64_t FixedNow() { return 1715069109; }  // 2024-05-07 08:05:09 UTC

TEST(TimeTexts, NowComesFromTheClock) {
  setenv("TZ", "UTC", 1);
  tzset();
  vx_set_time_source(FixedNow);
  vxchar w[32];
  EXPECT_EQ(Text(getLocalTimeW(w, 32)), "2024.05.07,08:05:09");
  EXPECT_EQ(Text(getLocalTimeW()), "2024.05.07,08:05:09");
  EXPECT_STREQ(getLocalTimeStr(), "2024.05.07,08:05:09");
  vx_set_time_source(nullptr);
}

struct Expected {
  unsigned seconds;
  int fields[6];
  std::string text;
};

std::vector<Expected> FromPython(const char* zone, const std::vector<unsigned>& seconds) {
  std::string command = std::string(VX_PYTHON) + " " + VX_TIME_TEXTS + " " + zone;
  for (unsigned s : seconds) command += " " + std::to_string(s);
  std::vector<Expected> out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    Expected e;
    in >> e.seconds;
    for (int& f : e.fields) in >> f;
    in >> e.text;
    out.push_back(e);
  }
  pclose(p);
  return out;
}

// 1970, a leap day, the first second past signed 32 bits, 2100 (no leap
// year), the last second of unsigned 32 bits, and the two seconds around
// each of Berlin's changes in 2024.
TEST(TimeTexts, SecondsReadAsPythonReadsThemInEveryZone) {
  const std::vector<unsigned> seconds = {0u,          951825600u,  2147483648u, 4107542400u, 4294967295u,
                                         1711846799u, 1711846800u, 1729990799u, 1729990800u};
  const char* zones[] = {"UTC", "Europe/Berlin", "Asia/Kathmandu", "America/St_Johns", "Australia/Sydney",
                         "Pacific/Kiritimati"};
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    const std::vector<Expected> expected = FromPython(zone, seconds);
    ASSERT_EQ(expected.size(), seconds.size());
    setenv("TZ", zone, 1);
    tzset();
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.seconds);
      vxchar w[32];
      char a[32];
      EXPECT_EQ(Text(sec2wstr(e.seconds, w, 32)), e.text);
      EXPECT_STREQ(sec2str(e.seconds, a, 32), e.text.c_str());
      const int* f = e.fields;
      EXPECT_EQ(Text(datetime2wstr(f[0], f[1], f[2], f[3], f[4], f[5], w, 32)), e.text);
    }
  }
  unsetenv("TZ");
  tzset();
}

}  // namespace
