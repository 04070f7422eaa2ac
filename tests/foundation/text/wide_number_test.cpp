#include "foundation/text/wide_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

const double kInf = std::numeric_limits<double>::infinity();

TEST(WideNumber, Integers) {
  struct Case {
    const vxchar* text;
    int base;
    bool is_unsigned;
    vxulong want;
    int consumed;
  };
  const Case cases[] = {
      {u"2147483648", 10, false, 0x7FFFFFFF, 10},
      {u"-2147483648", 10, false, 0x80000000, 11},
      {u"-2147483649", 10, false, 0x80000000, 11},
      {u"99999999999x", 10, false, 0x7FFFFFFF, 11},
      {u"-1", 10, true, 0xFFFFFFFF, 2},
      {u"-99999999999", 10, true, 1, 12},
      {u"4294967296", 10, true, 0xFFFFFFFF, 10},
      {u"  +42z", 10, false, 42, 5},
      {u"0x1F", 0, false, 31, 4},
      {u"017", 0, false, 15, 3},
      {u"19", 0, false, 19, 2},
      {u"0XfF", 16, true, 255, 4},
      {u"0xg", 16, true, 0, 0},
      {u"zz", 36, false, 1295, 2},
      {u"129", 8, false, 10, 2},
      {u"abc", 10, false, 0, 0},
      {u"", 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    vxchar* end = nullptr;
    const vxulong got = c.is_unsigned ? vxwcstoul(c.text, &end, c.base)
                                      : static_cast<vxulong>(vxwcstol(c.text, &end, c.base));
    EXPECT_EQ(got, c.want) << std::u16string(c.text).size();
    EXPECT_EQ(end - c.text, c.consumed) << c.want;
  }
  EXPECT_EQ(vxwcstol(u"2147483648", nullptr, 10), 0x7FFFFFFF);
  EXPECT_EQ(vxwcstoul(u"99999999999", nullptr, 10), 0xFFFFFFFFu);
}

TEST(WideNumber, Reals) {
  struct Case {
    const vxchar* text;
    double want;
    int error;
    int consumed;  // -1: end left as it was
  };
  const Case cases[] = {
      {u"1.5", 1.5, 0, 3},        {u" -2.25e2x", -225.0, 0, 8},
      {u".5", 0.5, 0, 2},         {u"1e", 1.0, 0, 2},
      {u"1e+", 1.0, 0, 3},        {u"12E-1", 1.2, 0, 5},
      {u"abc", 0.0, 34, 0},       {u"  .", 0.0, 34, 0},
      {u"1e400", kInf, 34, 5},    {u"-1e400", -kInf, 0, 6},
      {u"1e2000", kInf, 34, -1},  {u"-1e2000", kInf, 34, -1},
      {u"1e99999999999999", kInf, 34, -1},
  };
  for (const Case& c : cases) {
    vxchar sentinel = 0;
    vxchar* end = &sentinel;
    int error = -5;
    const double got = vxwcstod_ex(c.text, &end, &error);
    EXPECT_DOUBLE_EQ(got, c.want) << c.want;
    EXPECT_EQ(error, c.error) << c.want;
    if (c.consumed < 0)
      EXPECT_EQ(end, &sentinel);
    else
      EXPECT_EQ(end - c.text, c.consumed) << c.want;
  }
  EXPECT_DOUBLE_EQ(vxwcstod(u"3.25", nullptr), 3.25);
  // A long fraction is balanced by a long exponent: 0.000...01e100001 is 1.
  const std::u16string long_fraction =
      u"0." + std::u16string(100000, u'0') + u"1e100001";
  EXPECT_DOUBLE_EQ(vxwcstod(long_fraction.c_str(), nullptr), 1.0);
}

// A zero mantissa stays zero (with its sign) however large the exponent;
// scaling would otherwise form 0 x infinity.
TEST(WideNumber, ZeroMantissaWithHugeExponent) {
  struct Case {
    const vxchar* text;
    bool negative;
  };
  const Case cases[] = {{u"0e600", false},     {u"-0.0e1024", true}, {u"0.000e-1021", false},
                        {u"+00e2000", false},  {u"-.0E99999", true}};
  for (const Case& c : cases) {
    vxchar* end = nullptr;
    int error = -5;
    const double got = vxwcstod_ex(c.text, &end, &error);
    EXPECT_EQ(got, 0.0) << got;
    EXPECT_EQ(std::signbit(got), c.negative);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(*end, 0);
  }
}

TEST(WideNumber, IntegerLikePercentI) {
  struct Case {
    const vxchar* text;
    int want;
  };
  const Case cases[] = {
      {u"010", 8}, {u"0x1F", 31}, {u"  -42abc", -42}, {u"", 0}, {u"abc", 0},
      {u"123", 123},
  };
  for (const Case& c : cases) EXPECT_EQ(vxwtoi(c.text), c.want) << c.want;
}

}  // namespace
