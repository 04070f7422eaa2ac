/*
 * Exercises vxswscanf, a scanner over 16-bit input and format strings, by checking both its result
 * and what lands in the caller's variables. The result counts the stored fields; it is 0 when the
 * first field does not match and -1 when the input ends before it or an argument is null. Integer
 * and scan-set conversions run from tables, the others call by call.
 */
#include "foundation/text/wide_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

TEST(WideScan, DateAndTimeFields) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
  EXPECT_EQ(vxswscanf(u"12.05.2011 08:30", u"%02d.%02d.%d %02d:%02d", &day,
                      &month, &year, &hour, &minute),
            5);
  EXPECT_EQ(day, 12);
  EXPECT_EQ(month, 5);
  EXPECT_EQ(year, 2011);
  EXPECT_EQ(hour, 8);
  EXPECT_EQ(minute, 30);
}

TEST(WideScan, ResultCounts) {
  int a = 0, n = 0;
  EXPECT_EQ(vxswscanf(u"abc", u"%d", &a), 0);
  EXPECT_EQ(vxswscanf(u"", u"%d", &a), -1);
  EXPECT_EQ(vxswscanf(u"   ", u"%d", &a), -1);
  EXPECT_EQ(vxswscanf(nullptr, u"%d", &a), -1);
  EXPECT_EQ(vxswscanf(u"1", nullptr), -1);
  // %n stores how many units were consumed but is not counted, so the result stays 1.
  EXPECT_EQ(vxswscanf(u"5", u"%d%n", &a, &n), 1);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(vxswscanf(u"7,x", u"%d,%d", &a, &n), 1);  // stored fields stay
  // The starred field consumes the 1 without using an argument, so a receives the 2.
  EXPECT_EQ(vxswscanf(u"1 2", u"%*d %d", &a), 1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(vxswscanf(u"50%", u"%d%%", &a), 1);
}

TEST(WideScan, IntegerConversions) {
  struct Case {
    const vxchar* input;
    const vxchar* format;
    int want;
  };
  // A width includes the sign, so "%2d" reads -1 from -123. 4294967297 is 2^32 + 1 and keeps its
  // low 32 bits, giving 1.
  const Case cases[] = {
      {u"-17", u"%d", -17},    {u"+8", u"%u", 8},     {u"777", u"%o", 511},
      {u"0x1f", u"%x", 31},    {u"FF", u"%X", 255},   {u"0x10", u"%i", 16},
      {u"010", u"%i", 8},      {u"-9", u"%i", -9},    {u"12345", u"%3d", 123},
      {u"-123", u"%2d", -1},   {u"ab", u"%p", 0xAB},  {u"4294967297", u"%d", 1},
      {u"  42", u"%D", 42},
  };
  for (const Case& c : cases) {
    // No row expects -1000, so a conversion that is counted but not stored is caught.
    int v = -1000;
    EXPECT_EQ(vxswscanf(c.input, c.format, &v), 1) << c.want;
    EXPECT_EQ(v, c.want);
  }
  // The second element shows that %hd writes two bytes and no more. 70000 - 65536 = 4464 is
  // stored.
  int16_t halves[2] = {0, 0};
  EXPECT_EQ(vxswscanf(u"70000", u"%hd", &halves[0]), 1);
  EXPECT_EQ(halves[0], static_cast<int16_t>(70000));
  EXPECT_EQ(halves[1], 0);
  int v = 0;
  EXPECT_EQ(vxswscanf(u"12", u"%0d", &v), 0);
}

TEST(WideScan, Reals) {
  float f = 0;
  double d = 0;
  EXPECT_EQ(vxswscanf(u"1.5 -2e3", u"%f %lf", &f, &d), 2);
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_DOUBLE_EQ(d, -2000.0);
  EXPECT_EQ(vxswscanf(u"2.5", u"%Lg", &d), 1);
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_EQ(vxswscanf(u"x", u"%lf", &d), 0);
  EXPECT_EQ(vxswscanf(u"1e2000", u"%lf", &d), 0);
  // Starting at 7 proves that a zero was stored. A zero mantissa is accepted with an exponent that
  // would otherwise overflow.
  d = 7;
  f = 7;
  EXPECT_EQ(vxswscanf(u"0e600 -0.0e1024", u"%lf %f", &d, &f), 2);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(std::signbit(f));
}

TEST(WideScan, TextFields) {
  vxchar a[8], b[8];
  EXPECT_EQ(vxswscanf(u"ab cd", u"%s%s", a, b), 2);
  EXPECT_EQ(std::u16string(a), u"ab");
  EXPECT_EQ(std::u16string(b), u"cd");

  char bytes[8];
  // Each unit becomes one byte, 0x0416 giving 0xC6, and the width of 2 leaves the z unread.
  EXPECT_EQ(vxswscanf(u"\u0416\u0451z", u"%2S", bytes), 1);
  EXPECT_EQ(std::string(bytes), "\xC6\xB8");
  EXPECT_EQ(vxswscanf(u"\u0416q", u"%hs", bytes), 1);
  EXPECT_EQ(std::string(bytes), "\xC6q");

  vxchar c[4] = {u'-', u'-', u'-', u'-'};
  EXPECT_EQ(vxswscanf(u" xyz", u"%3c", c), 1);
  EXPECT_EQ(std::u16string(c, 4), u" xy-");  // no blank skip, no terminator

  int n = 0;
  EXPECT_EQ(vxswscanf(u"ab ", u"%s%n", a, &n), 1);
  EXPECT_EQ(n, 3);  // a last blank is taken with the field
}

TEST(WideScan, ScanSets) {
  struct Case {
    const vxchar* input;
    const vxchar* format;
    const vxchar* want;
  };
  // A range may run backwards, and a dash at either end of the set stands for itself.
  const Case cases[] = {
      {u"abc123", u"%[a-z]", u"abc"},     {u"cba9", u"%[c-a]", u"cba"},
      {u"]]x", u"%[]]", u"]]"},           {u"ab-c", u"%[-ab]", u"ab-"},
      {u"ab-c", u"%[ab-]", u"ab-"},       {u"hello world", u"%[^ ]", u"hello"},
      {u"a-z-", u"%[a-z-]", u"a-z-"},      {u"xyz,1", u"%2[^,]", u"xy"},
      {u"\u0416x", u"%[^a]", u"\u0416x"},
      {u"]^_`ax", u"%[]-a]", u"]^_`a"},  // a leading ']' can open a range
  };
  for (const Case& c : cases) {
    vxchar out[16] = {};
    EXPECT_EQ(vxswscanf(c.input, c.format, out), 1) << std::u16string(c.want).size();
    EXPECT_EQ(std::u16string(out), c.want);
  }
  vxchar out[4];
  EXPECT_EQ(vxswscanf(u"abc", u"%[abc", out), 0);  // an open set stops the scan
}
