#include "foundation/text/code_page.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CodePage, SingleByteTable) {
  struct Case {
    unsigned char byte;
    vxchar unit;
  };
  const Case cases[] = {
      {0x41, 0x0041}, {0x85, 0x2026}, {0x96, 0x0096}, {0xA0, 0x00A0},
      {0xA8, 0x0401}, {0xAA, 0x0404}, {0xAF, 0x0407}, {0xB2, 0x0406},
      {0xB3, 0x0456}, {0xB8, 0x0451}, {0xB9, 0x2116}, {0xBA, 0x0454},
      {0xBF, 0x0457}, {0xC0, 0x0410}, {0xFF, 0x044F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUnicode(static_cast<char>(c.byte)), c.unit) << int(c.byte);
    EXPECT_EQ(static_cast<unsigned char>(FromUnicode(c.unit)), c.byte)
        << int(c.unit);
  }
}

TEST(CodePage, UnitsOutsideThePageKeepTheirLowByte) {
  EXPECT_EQ(static_cast<unsigned char>(FromUnicode(0x20AC)), 0xAC);
  EXPECT_EQ(static_cast<unsigned char>(FromUnicode(0x0450)), 0x50);
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(FromUnicode(ToUnicode(c)), c) << b;
  }
}

TEST(CodePage, WholeTextConvertsThroughTheTerminator) {
  const char bytes[] = {'a', static_cast<char>(0xC0), static_cast<char>(0xB8),
                        0, 'x'};
  vxchar units[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(ToUnicode(units, bytes), units);
  const vxchar want[] = {u'a', 0x0410, 0x0451, 0, 9};
  EXPECT_EQ(0, std::memcmp(units, want, sizeof want));

  char back[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(FromUnicode(back, units), back);
  const char want_back[] = {'a', static_cast<char>(0xC0),
                            static_cast<char>(0xB8), 0, 9};
  EXPECT_EQ(0, std::memcmp(back, want_back, sizeof want_back));
}
