#include "foundation/text/wide_printf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "support/temp_dir.h"

namespace {

std::u16string Print(const char16_t* format, ...) {
  vxchar buffer[1024];
  va_list args;
  va_start(args, format);
  const int n = vxvswprintf(buffer, format, args);
  va_end(args);
  EXPECT_EQ(static_cast<size_t>(n), std::u16string(buffer).size() + 1);
  return buffer;
}

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

struct IntCase {
  const char16_t* format;
  long long value;
  const char16_t* want;
};

TEST(WidePrintf, IntegerDirectives) {
  const IntCase cases[] = {
      {u"%5d", 42, u"   42"},       {u"%-5d|", 42, u"42   |"},
      {u"%05d", -42, u"-0042"},      {u"%+d", 5, u"+5"},
      {u"% d", 5, u" 5"},            {u"%08.3d", 5, u"     005"},
      {u"%x", 255, u"ff"},           {u"%#X", 255, u"0XFF"},
      {u"%#x", 0, u"0"},             {u"%#o", 8, u"010"},
      {u"%.0d", 0, u""},             {u"%x", -1, u"ffffffff"},
      {u"%hd", 65535, u"-1"},        {u"%hu", 65536, u"0"},
      {u"%i", -7, u"-7"},            {u"%u", -1, u"4294967295"},
  };
  for (const IntCase& c : cases)
    EXPECT_EQ(Print(c.format, static_cast<int>(c.value)), c.want)
        << Narrow(c.format);
  EXPECT_EQ(Print(u"%lld", -(1LL << 40)), u"-1099511627776");
  EXPECT_EQ(Print(u"%I64d", -(1LL << 40)), u"-1099511627776");
  EXPECT_EQ(Print(u"%I64d|%d", 1LL << 33, 7), u"8589934592|7");
  EXPECT_EQ(Print(u"%p", reinterpret_cast<void*>(0x1234)), u"00001234");
}

TEST(WidePrintf, TextDirectives) {
  const char bytes[] = {static_cast<char>(0xC0), static_cast<char>(0xE0), 0};
  EXPECT_EQ(Print(u"%s", static_cast<const vxchar*>(nullptr)), u"(null)");
  EXPECT_EQ(Print(u"%.2s", u"abc"), u"ab");
  EXPECT_EQ(Print(u"%hs", bytes), u"\u0410\u0430");
  EXPECT_EQ(Print(u"%S", bytes), u"\u0410\u0430");
  EXPECT_EQ(Print(u"%lS", u"ab"), u"ab");
  EXPECT_EQ(Print(u"%c", 0x416), u"\u0416");
  EXPECT_EQ(Print(u"%hc", 0xB8), u"\u0451");
  EXPECT_EQ(Print(u"%C", 0xB8), u"\u0451");
  EXPECT_EQ(Print(u"%05s", u"ab"), u"000ab");
  EXPECT_EQ(Print(u"%-4s|", u"ab"), u"ab  |");
  const VXCountedString narrow{2, 2, bytes};
  const VXCountedString wide{4, 4, u"xyz"};
  EXPECT_EQ(Print(u"%Z|%wZ", &narrow, &wide), u"\u0410\u0430|xy");
}

TEST(WidePrintf, ParserStates) {
  struct Case {
    const char16_t* format;
    const char16_t* want;
  };
  const Case cases[] = {
      {u"%%", u"%"}, {u"%y", u"y"},   {u"%5y", u"y"}, {u"%5-d", u"-d"},
      {u"ab%", u"ab"}, {u"%I5", u"I5"}, {u"", u""},   {u"a\u0416b", u"a\u0416b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Print(c.format), c.want) << Narrow(c.format);
  EXPECT_EQ(Print(u"%*d|%-*d|%.*d", 4, 1, -3, 2, 3, 9), u"   1|2  |009");
}

TEST(WidePrintf, ResultCountsTheTerminator) {
  vxchar buffer[8];
  EXPECT_EQ(vxswprintf(buffer, u"abc"), 4);
  EXPECT_EQ(vxswprintf(buffer, u""), 1);
  EXPECT_EQ(vxswprintf(nullptr, u"abc"), -1);
  EXPECT_EQ(vxswprintf(buffer, nullptr), -1);
  int seen = 0;
  EXPECT_EQ(Print(u"ab%nc", &seen), u"abc");
  EXPECT_EQ(seen, 2);
}

struct RealCase {
  const char16_t* format;
  double value;
  const char16_t* want;
};

TEST(WidePrintf, RealDirectives) {
  const RealCase cases[] = {
      {u"%f", 3.14159265, u"3.141593"},
      {u"%.0f", 2.5, u"3"},
      {u"%.0f", 0.5, u"1"},
      {u"%.0f", -0.3, u"-0"},
      {u"%.0f", 0.7, u"1"},
      {u"%.2f", 0.0, u"0.00"},
      {u"%.1f", 0.05, u"0.1"},
      {u"%.16f", 0.1, u"0.1000000000000000"},
      {u"%e", 12345.678, u"1.234568e+004"},
      {u"%e", 0.0, u"0.000000e+000"},
      {u"%.1e", 9.99, u"1.0e+001"},
      {u"%.0e", 1.0, u"1e+000"},
      {u"%#.0e", 1.0, u"1.e+000"},
      {u"%#.0f", 3.0, u"3."},
      {u"%.2E", 0.00012, u"1.20E-004"},
      {u"%g", 100000.0, u"100000"},
      {u"%g", 1000000.0, u"1e+006"},
      {u"%g", 0.0001, u"0.0001"},
      {u"%g", 0.00001, u"1e-005"},
      {u"%g", 0.0, u"0"},
      {u"%g", 1234567.0, u"1.23457e+006"},
      {u"%g", 1.5e10, u"1.5e+010"},
      {u"%.0g", 0.5, u"0.5"},
      {u"%.0G", 0.5, u"0.5"},
      {u"%#g", 3.0, u"3.00000"},
      {u"%#.0g", 3.0, u"3."},
      {u"%#.0g", 0.5, u"0.5"},  // the point is there already: not a second one
      {u"%+.1f", 2.0, u"+2.0"},
      {u"%08.2f", -3.14159, u"-0003.14"},
      {u"%.1f", 9.96, u"10.0"},
      {u"%5a|", 1.0, u"     |"},
  };
  for (const RealCase& c : cases)
    EXPECT_EQ(Print(c.format, c.value), c.want) << Narrow(c.format) << " " << c.value;
}

TEST(WidePrintf, NonFiniteRealsPrintFixedTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const RealCase cases[] = {
      {u"%f", inf, u"inf"},      {u"%e", -inf, u"-inf"}, {u"%G", inf, u"INF"},
      {u"%g", nan, u"nan"},      {u"%+f", inf, u"+inf"}, {u"%06f", -inf, u"  -inf"},
      {u"%#.0f", inf, u"inf"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(Print(c.format, c.value), c.want) << Narrow(c.format);
}

TEST(WidePrintf, LargeMagnitudesStayInsideTheBuffers) {
  EXPECT_EQ(Print(u"%.0e", 1e308), u"1e+308");
  EXPECT_EQ(Print(u"%.3e", 5e-324).substr(5), u"e-324");
  EXPECT_EQ(Print(u"%.200f", 1e308).size(), 309u + 1 + 39);
  EXPECT_EQ(Print(u"%.600d", 1).size(), 512u);
  // A precision too long for an int saturates; the real bound then applies.
  EXPECT_EQ(Print(u"%.99999999999f", 1.0).size(), 102u);
}

TEST(WidePrintf, BoundedFormStoresATerminatedPrefix) {
  vxchar buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  auto bounded = [&](size_t size, const vxchar* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vxvsnwprintf(buffer, size, format, args);
    va_end(args);
    return n;
  };
  EXPECT_EQ(bounded(4, u"abcdef"), 4);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(bounded(0, u"abcdef"), 1);
  EXPECT_EQ(buffer[0], u'a');
  EXPECT_EQ(bounded(8, u"%d", 12), 3);
  EXPECT_EQ(std::u16string(buffer), u"12");
}

TEST(WidePrintf, HugeWidthsSaturateAndStopAtTheBound) {
  vxchar buffer[8];
  auto bounded = [&](const vxchar* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vxvsnwprintf(buffer, 8, format, args);
    va_end(args);
    return n;
  };
  EXPECT_EQ(bounded(u"%99999999999d", 5), 8);
  EXPECT_EQ(std::u16string(buffer), u"       ");
  EXPECT_EQ(bounded(u"%*d", std::numeric_limits<int>::min(), 5), 8);
  EXPECT_EQ(std::u16string(buffer), u"5      ");
}

TEST(WidePrintf, IntegerToText) {
  vxchar buffer[16];
  EXPECT_EQ(std::u16string(vxitow(255, buffer, 16)), u"ff");
  EXPECT_EQ(std::u16string(vxitow(-5, buffer, 10)), u"-5");
  EXPECT_EQ(std::u16string(vxitow(10, buffer, 8)), u"10");
}

TEST(WidePrintf, FileFormWritesCodePageBytes) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/out.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(vxfwprintf(f, u"%s=%d", u"\u0416", 7), 3);
  EXPECT_EQ(vxfwprintf(f, nullptr), -1);
  EXPECT_EQ(vxfwprintf(f, u"a%cb", 0), 3);  // a zero unit is written as a byte
  std::fclose(f);
  f = std::fopen(path.c_str(), "rb");
  char got[8] = {};
  EXPECT_EQ(std::fread(got, 1, sizeof got, f), 6u);
  std::fclose(f);
  EXPECT_EQ(std::string(got, 6), std::string("\xC6=7a\0b", 6));
}

}  // namespace
