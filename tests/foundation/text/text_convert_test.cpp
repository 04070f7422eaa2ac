// UTF-8 and single-byte conversion between 16-bit and 8-bit text: the unit
// encodings, the too-small and malformed results, and the bounds.
#include "foundation/text/text_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string bytes(const char* p, int n) { return std::string(p, static_cast<size_t>(n)); }

TEST(Utf8Encode, EachUnitByItsRange) {
  struct Case {
    std::u16string src;
    std::string out;
  } cases[] = {
      {u"", ""},
      {u"A", "A"},
      {u"\u007F", "\x7F"},
      {u"\u0080", "\xC2\x80"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u07FF", "\xDF\xBF"},
      {u"\u0800", "\xE0\xA0\x80"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      // A surrogate pair is two units, each encoded on its own.
      {u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
  };
  for (const Case& c : cases) {
    char dst[16];
    int n = Wide2Char(VX_CP_UTF8, 0, c.src.c_str(), -1, dst, sizeof dst);
    ASSERT_EQ(n, static_cast<int>(c.out.size()));
    EXPECT_EQ(bytes(dst, n + 1), c.out + '\0');
  }
}

TEST(Utf8Encode, DestinationMustHoldTheUnitAndTheTerminator) {
  const vxchar e[] = u"\u00E9";
  char dst[3] = {'x', 'x', 'x'};
  EXPECT_EQ(Wide2Char(VX_CP_UTF8, 0, e, -1, dst, 3), 2);
  EXPECT_EQ(bytes(dst, 3), std::string("\xC3\xA9\0", 3));
  dst[0] = 'x';
  EXPECT_EQ(Wide2Char(VX_CP_UTF8, 0, e, -1, dst, 2), -1);
  EXPECT_EQ(dst[0], '\0');
  // The units before the one that did not fit stay.
  EXPECT_EQ(wide2str(VX_CP_UTF8, u"ab\u20AC", -1, dst, 4), -1);
  EXPECT_STREQ(dst, "ab");
  EXPECT_EQ(Wide2Char(VX_CP_UTF8, 0, e, -1, dst, 0), -1);
}

TEST(Utf8Encode, SourceLengthBoundsTheInput) {
  char dst[8];
  EXPECT_EQ(Wide2Char(VX_CP_UTF8, 0, u"abcdef", 2, dst, sizeof dst), 2);
  EXPECT_STREQ(dst, "ab");
}

TEST(Utf8Decode, EachSequenceForm) {
  struct Case {
    std::string src;
    std::u16string out;
  } cases[] = {
      {"", u""},
      {"Az", u"Az"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0", u"\u00F0"},        // four-byte leads stand for themselves
      {"\xBF", u"\u00BF"},        // so do lone continuation bytes other than 0x80
      {"a\xFF", u"a\u00FF"},
  };
  for (const Case& c : cases) {
    vxchar dst[16];
    int n = Char2Wide(VX_CP_UTF8, 0, c.src.data(), static_cast<int>(c.src.size()), dst, 16);
    ASSERT_EQ(n, static_cast<int>(c.out.size())) << c.src;
    EXPECT_EQ(std::u16string(dst, static_cast<size_t>(n) + 1), c.out + u'\0');
  }
}

TEST(Utf8Decode, MalformedInputGivesMinusTwo) {
  const char* cases[] = {"\xE2\x82", "\x80", "a\x80", "\xC3", "\xC3" "A", "\xE2\x41\x82", "\xE2\x82\x41"};
  for (const char* c : cases) {
    vxchar dst[16];
    EXPECT_EQ(str2wide(VX_CP_UTF8, c, -1, dst, 16), -2) << c;
  }
}

TEST(Utf8Decode, DestinationTooSmall) {
  vxchar dst[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(Char2Wide(VX_CP_UTF8, 0, "abc", -1, dst, 0), -1);
  EXPECT_EQ(Char2Wide(VX_CP_UTF8, 0, "abc", -1, dst, 3), -1);
  EXPECT_EQ(std::u16string(dst, 3), std::u16string(u"ab\0", 3));
  EXPECT_EQ(Char2Wide(VX_CP_UTF8, 0, "abc", -1, dst, 4), 3);
}

TEST(SingleByteMapping, AsciiAndCyrillicBothWays) {
  char narrow[8];
  EXPECT_EQ(Wide2Char(VX_CP_DEFAULT, 0, u"Aя", -1, narrow, sizeof narrow), 2);
  EXPECT_EQ(bytes(narrow, 3), std::string("A\xFF\0", 3));  // Windows-1251: я = 0xFF
  vxchar wide[8];
  EXPECT_EQ(Char2Wide("A\xC0", wide, 8), 2);
  EXPECT_EQ(std::u16string(wide), u"AА");
  EXPECT_EQ(Wide2Char(u"ok", narrow, sizeof narrow), 2);
  EXPECT_STREQ(narrow, "ok");
}

// The mapping writes one byte per unit; it must stop at the destination
// rather than convert the whole source.
TEST(SingleByteMapping, BoundedByTheLengthsGiven) {
  char narrow[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(wide2str(VX_CP_DEFAULT, u"abcdefgh", -1, narrow, 3), -1);
  EXPECT_EQ(bytes(narrow, 4), std::string("ab\0x", 4));
  EXPECT_EQ(wide2str(VX_CP_DEFAULT, u"abcdefgh", 2, narrow, 3), 2);
  EXPECT_STREQ(narrow, "ab");
  vxchar wide[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(Char2Wide("abcdefgh", wide, 3), -1);
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"ab\0x", 4));
  EXPECT_EQ(str2wide(VX_CP_DEFAULT, "abcdefgh", 3, wide, 4), 3);
  EXPECT_EQ(std::u16string(wide), u"abc");
}

}  // namespace
