/*
 * Pins the contract of the 16-bit and byte string routines with literal inputs and exact expected
 * results. Tables drive the character classes, the case mapping and the comparisons, while
 * copying, searching and in-place case conversion work on small local buffers. The tests share no
 * state, so they can run in any order. Several of them pass null on purpose, because the routines
 * answer it with a fixed result.
 */
#include "foundation/text/wide_runtime.h"

#include <gtest/gtest.h>

#include <string>

TEST(WideRuntime, CharacterClasses) {
  struct Case {
    vxchar unit;
    unsigned char classes;
  };
  // Classes are bit masks: '7' carries both the digit and the hex bit, while 'G', one past the
  // last hex digit, is upper case alone. Letters beyond ASCII, such as 0x0410, have no class at
  // all.
  const Case cases[] = {
      {0, VX_CT_CONTROL},           {9, VX_CT_SPACE | VX_CT_CONTROL},
      {13, VX_CT_SPACE | VX_CT_CONTROL}, {31, VX_CT_CONTROL},
      {32, VX_CT_SPACE | VX_CT_BLANK},   {'!', VX_CT_PUNCT},
      {'7', VX_CT_DIGIT | VX_CT_HEX},    {'F', VX_CT_UPPER | VX_CT_HEX},
      {'G', VX_CT_UPPER},                {'f', VX_CT_LOWER | VX_CT_HEX},
      {'z', VX_CT_LOWER},                {'~', VX_CT_PUNCT},
      {127, VX_CT_CONTROL},              {0xC0, 0},
      {0x0410, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vxwctype(c.unit), c.classes) << int(c.unit);
}

TEST(WideRuntime, OwnCaseMap) {
  struct Case {
    vxchar in, lower, upper;
  };
  // 0x00C0 and 0x0460 must come back unchanged in both directions, so the mapping stops short of
  // Latin-1 letters and of Cyrillic beyond the basic alphabet.
  const Case cases[] = {
      {'A', 'a', 'A'},         {'z', 'z', 'Z'},         {0x0401, 0x0451, 0x0401},
      {0x0416, 0x0436, 0x0416}, {0x0451, 0x0451, 0x0401}, {0x0436, 0x0436, 0x0416},
      {0x00C0, 0x00C0, 0x00C0}, {0x0460, 0x0460, 0x0460},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(towlower(c.in), c.lower) << int(c.in);
    EXPECT_EQ(towupper(c.in), c.upper) << int(c.in);
  }
}

TEST(WideRuntime, CopyAndAppend) {
  vxchar buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  // The count leaves out the terminator: three units are copied and a zero follows at index 3, so
  // the buffer needs count + 1 units.
  EXPECT_EQ(vxwcsncpy(buffer, u"abcdef", 3), buffer);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(buffer[4], u'x');  // no zero filling
  vxwcsncpy(buffer, u"a", 5);
  EXPECT_EQ(std::u16string(buffer), u"a");
  vxwcscpy(buffer, u"ab");
  vxwcscat(buffer, u"cd");
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  EXPECT_EQ(vxwcscpy(buffer, nullptr), buffer);
  EXPECT_EQ(vxwcscat(nullptr, u"a"), nullptr);
  EXPECT_EQ(vxwcslen(nullptr), 0u);
  EXPECT_EQ(vxwcslen(u"abcd"), 4u);
}

TEST(WideRuntime, Compare) {
  struct Case {
    const vxchar* a;
    const vxchar* b;
    int want;
  };
  // Null sorts below the empty string and equals another null. Results are exactly -1, 0 or 1, not
  // a difference of units.
  const Case cases[] = {
      {nullptr, u"", -1}, {u"", nullptr, 1},    {nullptr, nullptr, 0},
      {u"ab", u"ab", 0},  {u"ab", u"abc", -1},  {u"b", u"a", 1},
      {u"\uFFFF", u"a", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(vxwcscmp(c.a, c.b), c.want);
  EXPECT_EQ(vxwcsncmp(u"abX", u"abY", 2), 0);
  EXPECT_EQ(vxwcsncmp(u"a", u"b", 0), 0);
  // A zero count looks at neither side, so even null compares equal here.
  EXPECT_EQ(vxwcsncmp(nullptr, u"b", 0), 0);
  EXPECT_EQ(vxwcsicmp(u"Hello \u0416", u"hELLO \u0436"), 0);
  EXPECT_EQ(vxwcsnicmp(u"ABc", u"abd", 2), 0);
  EXPECT_EQ(vxwcsicmp(u"a", u"B"), -1);
  EXPECT_EQ(vxstricmp("MiXed", "mixED"), 0);
  EXPECT_EQ(vxstricmp("a", "\xE0"), -1);  // bytes compare unsigned
  EXPECT_EQ(vxstrnicmp("abX", "ABy", 2), 0);
  EXPECT_EQ(vxstricmp(nullptr, ""), -1);
}

TEST(WideRuntime, Search) {
  const vxchar* text = u"abcabc";
  EXPECT_EQ(vxwcschr(text, u'c'), text + 2);
  EXPECT_EQ(vxwcsrchr(text, u'c'), text + 5);
  // Unlike the standard wcschr, a search for the zero unit does not find the terminator.
  EXPECT_EQ(vxwcschr(text, 0), nullptr);
  EXPECT_EQ(vxwcsrchr(text, 0), nullptr);
  EXPECT_EQ(vxwcschr(text, u'z'), nullptr);
  EXPECT_EQ(vxwcsstr(text, u"ca"), text + 2);
  EXPECT_EQ(vxwcsstr(text, u"cb"), nullptr);
  // An empty needle matches at the start of a non-empty text, but an empty text gives null even
  // then.
  EXPECT_EQ(vxwcsstr(u"", u""), nullptr);
  EXPECT_EQ(vxwcsstr(text, u""), text);
  EXPECT_EQ(vxwcscspn(text, u"c"), 2u);
  EXPECT_EQ(vxwcscspn(text, u"xyz"), 6u);
  EXPECT_EQ(vxwcscspn(nullptr, u"a"), 0u);
  vxchar mutable_text[] = u"xyz";
  *vxwcschr(mutable_text, u'y') = u'Y';
  EXPECT_EQ(std::u16string(mutable_text), u"xYz");
}

TEST(WideRuntime, CaseConversionInPlace) {
  vxchar wide[] = u"Ab\u0416\u0436";
  EXPECT_EQ(vxwcslwr(wide), 0);
  EXPECT_EQ(std::u16string(wide), u"ab\u0436\u0436");
  EXPECT_EQ(vxwcsupr(wide), 0);
  EXPECT_EQ(std::u16string(wide), u"AB\u0416\u0416");
  char bytes[] = "Ab\xE0";
  EXPECT_EQ(vxstrupr(bytes), 0);
  // Only ASCII letters change in the byte versions; 0xE0 survives both directions.
  EXPECT_EQ(std::string(bytes), "AB\xE0");
  EXPECT_EQ(vxstrlwr(bytes), 0);
  EXPECT_EQ(std::string(bytes), "ab\xE0");
  EXPECT_EQ(vxwcslwr(nullptr), -1);
  EXPECT_EQ(vxwcsupr(nullptr), -1);
  EXPECT_EQ(vxstrlwr(nullptr), -1);
  EXPECT_EQ(vxstrupr(nullptr), -1);
}
