// Text routines: bounded copies, searches, comparisons, tokens, number
// parsing and formatting, case and the code pages.
#include "foundation/text/string_proc.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/code_converter.h"

namespace {

typedef std::u16string W;

TEST(CopyAndInsert, BoundsCountBytesOfTheDestination) {
  vxchar buf[8];
  cStrProc::CopyStrU(buf, u"abcdefg", 10);
  EXPECT_EQ(W(u"abcd"), W(buf));
  buf[0] = 'x';
  cStrProc::CopyStrU(buf, u"abc", 3);
  EXPECT_EQ(0, buf[0]);
  cStrProc::CopyNStrU(buf, u"abcdef", 2, 0x7FFFFFFF);
  EXPECT_EQ(W(u"ab"), W(buf));
  char s[4];
  cStrProc::CopyStrS(s, "abcdef", 4);
  EXPECT_STREQ("abc", s);
}

TEST(CopyAndInsert, InsertSymbolMovesTheTail) {
  vxchar buf[8] = u"abc";
  cStrProc::InsertSymbolU(buf, 0, 'X');
  EXPECT_EQ(W(u"Xabc"), W(buf));
  vxchar same[8] = u"abc";
  cStrProc::InsertSymbolU(same, 3, 'X');
  EXPECT_EQ(W(u"abc"), W(same));
  EXPECT_EQ(nullptr, cStrProc::InsertSymbolU(nullptr, 0, 'X'));
}

TEST(Searches, CharactersSetsAndPatterns) {
  const vxchar* t = u"abcabc";
  EXPECT_EQ(t + 1, cStrProc::FindFirstCharU(t, 'b'));
  EXPECT_EQ(t + 4, cStrProc::FindRevCharU(t, 'b'));
  EXPECT_EQ(nullptr, cStrProc::FindFirstCharU(t, 0));
  EXPECT_EQ(t + 1, cStrProc::FindFirstCharSetU(t, u"cb"));
  EXPECT_EQ(t + 5, cStrProc::FindRevCharSetU(t, u"cb"));
  EXPECT_EQ(nullptr, cStrProc::FindFirstCharSetU(t, u""));
  EXPECT_EQ(t + 2, cStrProc::SkipW(u"ab", t));
  EXPECT_EQ(t, cStrProc::SkipW(u"", t));
  const vxchar* abc = u"abc";
  EXPECT_EQ(abc + 2, cStrProc::FindStrU(abc, u"b", 1));
  EXPECT_EQ(nullptr, cStrProc::FindStrU(abc, u"B", 1));
  EXPECT_EQ(abc + 2, cStrProc::FindStrU(abc, u"B", 0));
  EXPECT_EQ(abc, cStrProc::FindStrU(abc, u"", 1));
  vxchar r[] = u"a-b-c";
  EXPECT_EQ(W(u"abc"), W(cStrProc::RemoveSymbolsU(r, u"-")));
}

TEST(Searches, PrefixStaysWithinTheLine) {
  const char* t = "key=1\nname=2";
  EXPECT_STREQ("1\nname=2", cStrProc::GetByPrefixS("key=", t));
  EXPECT_EQ(nullptr, cStrProc::GetByPrefixS("name=", t));
  EXPECT_EQ(nullptr, cStrProc::GetByPrefixS("k", "\nkey"));
}

TEST(PrefixTests, CountReportsWhereTheMatchStopped) {
  struct Case {
    const vxchar* text;
    int result;
    unsigned count;
  } cases[] = {{u"abd", 0, 3}, {u"ab", 0, 2}, {u"abcd", 1, 3}};
  for (const Case& c : cases) {
    unsigned count = 99;
    EXPECT_EQ(c.result, cStrProc::StrStartTestU(c.text, u"abc", &count));
    EXPECT_EQ(c.count, count);
  }
  unsigned untouched = 99;
  EXPECT_EQ(0, cStrProc::StrStartTestU(nullptr, u"abc", &untouched));
  EXPECT_EQ(99u, untouched);
}

TEST(PrefixTests, CaseAndSkipVariants) {
  EXPECT_EQ(1, cStrProc::StrStartTestSensU(u"Hello", u"HEL", 0));
  EXPECT_EQ(0, cStrProc::StrStartTestSensU(u"Hello", u"HEL", 1));
  EXPECT_EQ(0, cStrProc::StrStartTestSensU(u"Hello", u"", 0));
  EXPECT_EQ(1, cStrProc::StrStartTestSensS("Hello", "HEL", 0));
  EXPECT_EQ(0, cStrProc::StrStartTestSensS("Hello", "HEL", 1));
  EXPECT_EQ(1, cStrProc::StrStartTestSensS("Hello", "Hel", 1));
  EXPECT_EQ(0, cStrProc::StrStartTestSensS("He", "Hel", 0));
  EXPECT_EQ(0, cStrProc::StrStartTestSensS("Hello", nullptr, 0));
  EXPECT_EQ(1, cStrProc::StrStartTestSensS("\xE0\xE1x", "\xC0\xC1", 0));  // code page 1251 capitals
  EXPECT_EQ(1, cStrProc::StrStartTestSkipU(u"s-t r", u"STR", u"- "));
  EXPECT_EQ(0, cStrProc::StrStartTestSkipU(u"s-t", u"STR", u"-"));
}

TEST(Comparisons, StopSetEndsBothTexts) {
  struct Case {
    const vxchar* a;
    const vxchar* b;
    int result;
  } cases[] = {{u"abc;x", u"abc;y", 0}, {u"ab", u"abc", -1}, {u"abc", u"ab;", 1}, {u"abd", u"abc", 1}};
  for (const Case& c : cases) EXPECT_EQ(c.result, cStrProc::StringCompareW(c.a, c.b, 1, u";")) << c.result;
  EXPECT_EQ(0, cStrProc::StringCompareW(u"ABC", u"abc", 0, u""));
  EXPECT_EQ(0, cStrProc::StringCompareS(nullptr, "", 1, ""));
}

TEST(Comparisons, ANullStopOrSkipSetIsAnEmptyOne) {
  const vxchar* none = nullptr;
  unsigned m = 0;
  EXPECT_EQ(-1, cStrProc::StringCompareW(u"ab;", u"ab;c", 1, none));
  EXPECT_EQ(0, cStrProc::StringCompareS("ab", "AB", 0, static_cast<const char*>(nullptr)));
  EXPECT_EQ(0, cStrProc::StringCompareSkipW(u"ab", u"AB", none, &m));
  EXPECT_EQ(0, cStrProc::StrStartTestSkipU(u"s-t", u"ST", none));
}

TEST(Comparisons, MatchedCountsAgreedCharacters) {
  struct Case {
    const vxchar* a;
    const vxchar* b;
    int result;
    unsigned matched;
  } cases[] = {{u"abx", u"abc", 1, 2}, {u"abc", u"ab", 1, 2}, {u"ab", u"ab", 0, 2},
               {u"a", u"abc", -1, 1},  {u"x", u"", 1, 0}};
  for (const Case& c : cases) {
    unsigned matched = 99;
    EXPECT_EQ(c.result, cStrProc::StringCompareW(c.a, c.b, 1, &matched)) << c.result;
    EXPECT_EQ(c.matched, matched) << c.result;
  }
  unsigned m = 0;
  EXPECT_EQ(0, cStrProc::StringCompareSkipW(u"a-B", u"AB", u"-", &m));
  EXPECT_EQ(2u, m);
  EXPECT_EQ(1, cStrProc::StringCompareSkipW(u"ab-", u"AB", u"-", &m));
  EXPECT_EQ(-1, cStrProc::StringCompareSkipW(u"a-", u"AB", u"-", &m));
}

TEST(Tokens, StepsOverSeparatorRuns) {
  unsigned len = 99;
  const vxchar* t = u"ab,,cd";
  EXPECT_EQ(t + 4, cStrProc::GetNextTokenW(u",", t, &len, nullptr));
  EXPECT_EQ(2u, len);
  const vxchar* x = u",x";
  EXPECT_EQ(x + 1, cStrProc::GetNextTokenW(u",", x, &len, nullptr));
  EXPECT_EQ(0u, len);
  const char* sep = nullptr;
  const char* seps = ":;";
  EXPECT_EQ(nullptr, cStrProc::GetNextTokenS(seps, "abc;", &len, &sep));
  EXPECT_EQ(4u, len);
  EXPECT_EQ(seps + 1, sep);
  EXPECT_EQ(nullptr, cStrProc::GetNextTokenS(seps, "abc", &len, nullptr));
  EXPECT_EQ(3u, len);
  len = 99;
  EXPECT_EQ(nullptr, cStrProc::GetNextTokenS(seps, nullptr, &len, nullptr));
  EXPECT_EQ(99u, len);
}

TEST(Numbers, DecimalIntegers) {
  const vxchar* end = nullptr;
  const vxchar* t = u"  -42 ";
  EXPECT_EQ(-42, cStrProc::TokenToLongU(t, &end));
  EXPECT_EQ(t + 5, end);
  const vxchar* a = u"7a";
  EXPECT_EQ(7, cStrProc::TokenToLongU(a, &end));
  EXPECT_EQ(a + 1, end);
  const char* sentinel = "s";
  const char* send = sentinel;
  EXPECT_EQ(12, cStrProc::TokenToLongS("12-3", &send));
  EXPECT_EQ(sentinel, send);
  // The 8-bit form counts a number as started only once it is not 0.
  EXPECT_EQ(5, cStrProc::TokenToLongS("0 5", nullptr));
  EXPECT_EQ(0, cStrProc::TokenToLongU(u"0 5", nullptr));
}

TEST(Numbers, BinaryAndHexadecimal) {
  const vxchar* end = nullptr;
  EXPECT_EQ(31, cStrProc::HexTokenToLongU(u"0x1F", nullptr));
  EXPECT_EQ(31, cStrProc::HexTokenToLongU(u"1f", nullptr));
  const vxchar* z = u"0A-";
  EXPECT_EQ(10, cStrProc::HexTokenToLongU(z, &end));
  EXPECT_EQ(z + 2, end);
  EXPECT_EQ(5, cStrProc::BinTokenToLongU(u" 0b101", nullptr));
  const vxchar* nb = u"07";
  EXPECT_EQ(0, cStrProc::BinTokenToLongU(nb, &end));
  EXPECT_EQ(nb + 1, end);
}

TEST(Numbers, RealsAndMapUnits) {
  const vxchar* end = nullptr;
  EXPECT_DOUBLE_EQ(12.34, cStrProc::TokenToDoubleU(u"12.34", nullptr));
  const vxchar* h = u"-0.5x";
  EXPECT_DOUBLE_EQ(-0.5, cStrProc::TokenToDoubleU(h, &end));
  EXPECT_EQ(h + 4, end);
  const vxchar* e = u"1e5";
  EXPECT_DOUBLE_EQ(1, cStrProc::TokenToDoubleU(e, &end));
  EXPECT_EQ(e + 1, end);
  EXPECT_EQ(1073741824, cStrProc::TokenToNormGeoU(u"90", nullptr));
  EXPECT_EQ(0x7FFFFFFF, cStrProc::TokenToNormGeoU(u"180", nullptr));
  EXPECT_EQ(INT32_MIN, cStrProc::TokenToNormGeoS("-180", nullptr));
  // So many fraction digits that both accumulators overflow: no map unit.
  std::u16string digits = u"0." + std::u16string(400, u'1');
  EXPECT_EQ(0, cStrProc::TokenToNormGeoU(digits.c_str(), nullptr));
}

TEST(Numbers, IsNumericalClassifies) {
  struct Case {
    const vxchar* text;
    int kind;
  } cases[] = {{u"", 4}, {u"-12", 1}, {u"3.", 3}, {u"1.2.3", 4}, {u"+-1", 4},
               {u"5-", 1}, {u".5", 3}, {u"1a", 4}, {u"-", 4}};
  for (const Case& c : cases) EXPECT_EQ(c.kind, cStrProc::IsNumerical(c.text));
}

TEST(Formatting, UnsignedAndReal) {
  vxchar buf[40];
  unsigned len = 0;
  EXPECT_EQ(W(u"FF"), W(cStrProc::UIntToStrW(255, 16, buf, &len)));
  EXPECT_EQ(2u, len);
  EXPECT_EQ(W(u"0"), W(cStrProc::UIntToStrW(0, 10, buf, &len)));
  struct Case {
    double value;
    unsigned decimals;
    const vxchar* text;
  } cases[] = {{-3.75, 1, u"-3.7"}, {5.0, 0, u"5."}, {1.5, 3, u"1.5"}, {2.0, 3, u"2."}, {0.126, 2, u"0.12"}};
  for (const Case& c : cases) {
    cStrProc::DblToStrW(c.value, c.decimals, buf, &len);
    EXPECT_EQ(W(c.text), W(buf));
    EXPECT_EQ(W(c.text).size(), len);
  }
}

TEST(Formatting, HexValuesAreAlwaysTerminated) {
  char out[16];
  EXPECT_EQ(1, cStrProc::FillHexValues(u"A", out, 6));
  EXPECT_STREQ("0041 ", out);
  EXPECT_EQ(0, cStrProc::FillHexValues(u"AB", out, 10));
  EXPECT_STREQ("0041 ", out);
  out[0] = 'x';
  EXPECT_EQ(0, cStrProc::FillHexValues(u"A", out, 5));
  EXPECT_EQ('x', out[0]);
  EXPECT_EQ(1, cStrProc::FillHexValues(u"", out, 6));
  EXPECT_STREQ("", out);
}

TEST(Case, Windows1251Bytes) {
  struct Case {
    unsigned char in, upper;
  } cases[] = {{0xE0, 0xC0}, {0xB8, 0xA8}, {0xB5, 0xB5}, {'q', 'Q'}, {0xFF, 0xDF}, {0x30, 0x30}};
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<char>(c.upper), cStrProc::SmallToCapitalCharS(static_cast<char>(c.in))) << int(c.in);
  EXPECT_EQ(static_cast<char>(0xE0), cStrProc::CapitalToSmallCharS(static_cast<char>(0xC0)));
  char s[] = "aB\xE0";
  EXPECT_STREQ("AB\xC0", cStrProc::SmallToCapitalStrS(s));
}

TEST(CodePage, OwnSingleBytePage) {
  EXPECT_EQ(0x04, static_cast<unsigned char>(cStrProc::FromUnicode(static_cast<vxchar>(0x404))));
  EXPECT_EQ(0xB9, static_cast<unsigned char>(cStrProc::FromUnicode(static_cast<vxchar>(0x2116))));
  EXPECT_EQ(0x410, cStrProc::ToUnicode(static_cast<char>(0xC0)));
  EXPECT_EQ(0x451, cStrProc::ToUnicode(static_cast<char>(0xB8)));
  EXPECT_EQ(0xAA, cStrProc::ToUnicode(static_cast<char>(0xAA)));
}

TEST(CodePage, ConverterKeepsWholeUtf8Sequences) {
  cConvSU conv;
  // Three units of three bytes each need nine bytes, more than 2n + 1.
  const vxchar text[] = {0x20AC, 0x20AC, 0x20AC, 0};
  EXPECT_STREQ("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", conv.UStrToSStr(65001, text, 0));
  EXPECT_EQ(W(text), W(conv.SStrToUStr(65001, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 0)));
  EXPECT_STREQ("\xD0\xAF", conv.UStrToSStr(65001, u"\u042F!", 1));
  EXPECT_STREQ("", conv.UStrToSStr(1251, nullptr, 0));
  EXPECT_EQ(W(u"\u0410b"), W(conv.SStrToUStr(1251, "\xC0" "b", 0)));
}

TEST(RandomText, UsesTheAlphabetAndKeepsTheLength) {
  char s[] = "abcdefghijklmnop";
  cStrProc::FillRandom(s);
  EXPECT_EQ(16u, std::string(s).size());
  EXPECT_EQ(std::string::npos, std::string(s).find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}

}  // namespace
