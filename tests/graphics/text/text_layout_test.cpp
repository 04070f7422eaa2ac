// Text preparation, measuring, fitting, clipping and wrapping on the square
// font: 'a' advances 12 pixels (16 in bold), 'b' 128, everything else 4.
#include "graphics/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text/text_font.h"
#include "graphics/text/font_fixture.h"

namespace {

using TextLayout = vxtest::FontTest;

// Width in 1/1024 pixel of n advances of 1/256 em at scaled em 64.
int32_t Units(int advances) { return 64 * advances; }

TEST_F(TextLayout, TagsSwitchStylesAndAreNotMeasured) {
  UseSquare();
  struct Case {
    const char16_t* text;
    int32_t width;
  } cases[] = {
      {u"aaa", Units(3 * 192)},
      {u"a<b>a</b>a", Units(192 + 256 + 192)},
      {u"a<B>a</B>a", Units(192 + 256 + 192)},
      {u"<u>a</u><i>a</i><sub>a</sub><SUPER>a</super>", Units(4 * 192)},
      {u"a<x>a", Units(192 + 3 * 64 + 192)},      // an unknown tag is three characters
      {u"a<sup>a", Units(192 + 5 * 64 + 192)},
      {u"a</>a", Units(192 + 3 * 64 + 192)},
  };
  for (const Case& c : cases) {
    // Tags switch the style on the viewport itself, so each case is started from the regular face.
    ASSERT_EQ(SetFontStyle(vp, 0, 0, 0, 0), 1);
    ASSERT_EQ(internal_prepareText(vp, c.text, -1), 1);
    // The table holds one entry more than there are lines, the last one marking the end of the
    // text.
    EXPECT_EQ(vp->lineCount, 2);
    EXPECT_EQ(vp->lineWidths[0], c.width) << std::string(c.text, c.text + 8);
    EXPECT_EQ(vp->widestLine, c.width);
  }
}

TEST_F(TextLayout, ATagCutByTheLengthEndsTheText) {
  UseSquare();
  // Four characters end the text inside "<b>", before its closing bracket. The unfinished tag is
  // neither measured nor applied, and the line ends at index 2, where it began.
  ASSERT_EQ(internal_prepareText(vp, u"aa<b>a", 4), 1);
  EXPECT_EQ(vp->lineStarts[1], 2);
  EXPECT_EQ(vp->lineWidths[0], Units(2 * 192));
  EXPECT_EQ(vp->bold, 0);
}

TEST_F(TextLayout, LineFeedsBuildTheLineTable) {
  UseSquare();
  ASSERT_EQ(internal_prepareText(vp, u"aa\naa", -1), 1);
  ASSERT_EQ(vp->lineCount, 3);
  EXPECT_EQ(vp->lineStarts[0], 0);
  // The second line's entry is the index of the line feed itself, not of the character after it.
  // The equal widths below show that the line feed adds nothing.
  EXPECT_EQ(vp->lineStarts[1], 2);
  EXPECT_EQ(vp->lineStarts[2], 5);
  EXPECT_EQ(vp->lineWidths[0], Units(384));
  EXPECT_EQ(vp->lineWidths[1], Units(384));
  tagSIZE size{0, 0};
  ASSERT_EQ(AATextExtent(vp, &size, u"aa\naa", -1), 1);
  EXPECT_EQ(size.cx, 24);
  EXPECT_EQ(size.cy, 32) << "two lines of the 16-pixel font";
  // The line feed at the end opens a third, empty line, so the height is 3 x 16 = 48. The width is
  // that of the widest line, 3 x 12 = 36.
  ASSERT_EQ(AATextExtent(vp, &size, u"a\naaa\n", -1), 1);
  EXPECT_EQ(size.cx, 36);
  EXPECT_EQ(size.cy, 48);
}

TEST_F(TextLayout, TheLineTableGrowsPastItsFirst32Entries) {
  UseSquare();
  std::u16string text;
  for (int i = 0; i < 100; ++i) text += u"a\n";
  ASSERT_EQ(internal_prepareText(vp, text.c_str(), -1), 1);
  // 100 line feeds make 101 lines, the last one empty, and the end entry makes 102. That entry
  // holds 200, the length of the text.
  EXPECT_EQ(vp->lineCount, 102);
  EXPECT_EQ(vp->lineCapacity % 32, 0);
  EXPECT_EQ(vp->lineStarts[101], 200);
}

TEST_F(TextLayout, ExtentIsTheAdvanceSumAtTheExampleSize) {
  UseSquare();
  ASSERT_EQ(SetFont(vp, u"Square", 0, 0, 0, 0, 14.0, 0.0, 0), 1);
  tagSIZE size{0, 0};
  // The advances are summed in 1/1024 pixel and cut to whole pixels once at the end: 24764 / 1024
  // gives 24.
  ASSERT_EQ(AATextExtent(vp, &size, u"aza", -1), 1);
  // Each advance is 340 + 53 x its glyph's 1/256 em: 2 x 10516 + 3732.
  EXPECT_EQ(size.cx, (2 * (340 + 53 * 192) + (340 + 53 * 64)) >> 10);
  EXPECT_EQ(size.cy, 14);
  // The length of 2 leaves out the last character, so only 'a' and 'z' count: 14248 / 1024 is cut
  // to 13.
  ASSERT_EQ(AATextExtent(vp, &size, "aza", 2), 1);
  EXPECT_EQ(size.cx, (2 * 340 + 53 * 256) >> 10);
}

TEST_F(TextLayout, ExtentExAddsTheHaloAndItalicAllowance) {
  UseSquare();
  // The extra size starts at 9 so that the zeros checked below must have been written by the call.
  tagSIZE size{0, 0}, extra{9, 9};
  ASSERT_EQ(AATextExtentEx(vp, &size, &extra, u"aa", -1), 1);
  EXPECT_EQ(size.cx, 24);
  EXPECT_EQ(extra.cx, 0);
  EXPECT_EQ(extra.cy, 0);
  ASSERT_EQ(SetFontStyle(vp, 0, 0, 0, 1), 1);
  ASSERT_EQ(AATextExtentEx(vp, &size, &extra, u"aa", -1), 1);
  EXPECT_EQ(size.cx, 24 + 2);  // trunc(16 x 0.15)
  EXPECT_EQ(size.cy, 16 + 2);  // trunc(16 x 0.14)
  EXPECT_EQ(extra.cx, 1);      // trunc(2 x 0.75)
  EXPECT_EQ(extra.cy, 0);      // 2 >> 2
  ASSERT_EQ(SetFontStyle(vp, 0, 1, 0, 1), 1);
  ASSERT_EQ(AATextExtentEx(vp, &size, &extra, u"aa", -1), 1);
  // The italic allowance is taken from the height with the halo already added: 18 x 0.12 = 2.16
  // gives 2, while 16 x 0.12 would give just 1.
  EXPECT_EQ(size.cx, 24 + 2 + 2);  // trunc(18 x 0.12)
}

TEST_F(TextLayout, FitCountsTheLeadingCharactersThatFit) {
  UseSquare();
  tagSIZE size{0, 0};
  EXPECT_EQ(GetFitStrLen(vp, u"aaaa", 48, &size), 4);
  EXPECT_EQ(size.cx, 48);
  // Two characters take 24 pixels and a third would need 36. The size returned is that of the part
  // that fits, not of the box.
  EXPECT_EQ(GetFitStrLen(vp, u"aaaa", 30, &size), 2);
  EXPECT_EQ(size.cx, 24);
  EXPECT_EQ(GetFitStrLen(vp, u"aaaa", 5, &size), 0);
  EXPECT_EQ(GetFitStrLen(vp, u"aaaa", 0, &size), 0);
  // The size may be left out when only the count is wanted.
  EXPECT_EQ(GetFitStrLen(vp, "aaaa", 30, nullptr), 2);
}

TEST_F(TextLayout, ClipKeepsTheLongestStartThatFitsWithTheEllipsis) {
  UseSquare();
  // The ellipsis is unmapped in this font and takes 4 pixels. At 28 two letters and the ellipsis
  // fit exactly, 24 + 4; at 27 one letter has to go. At 3 not even the ellipsis fits, yet it is
  // still written.
  struct Case {
    const char16_t* text;
    int width;
    std::u16string out;
  } cases[] = {
      {u"aaaa", 48, u"aaaa"},    {u"aaaa", 47, u"aaa\u2026"}, {u"aaaa", 40, u"aaa\u2026"},
      {u"aaaa", 28, u"aa\u2026"}, {u"aaaa", 27, u"a\u2026"},   {u"aaaa", 3, u"\u2026"},
      {u"", 10, u""},
  };
  for (const Case& c : cases) {
    char16_t out[16];
    ClipString(vp, out, c.text, c.width);
    EXPECT_EQ(std::u16string(out), c.out) << c.width;
  }
}

TEST_F(TextLayout, HyphenBreaksAtSeparatorsAndInsideLongWords) {
  UseSquare();
  // Two words need 24 + 4 + 24 = 52 pixels, too much for 40, so each gets its own line. With keep
  // set, the space stays in front of the break. In the tagged case 12 + 16 = 28 fits into 30, and
  // the next bold letter goes to a new line while the tags take no width.
  struct Case {
    const char16_t* text;
    int width;
    bool keep;
    std::u16string out;
    int lines;
  } cases[] = {
      {u"aaaa", 30, false, u"aa\naa", 2},
      {u"aa aa aa", 40, false, u"aa\naa\naa", 3},
      {u"aa aa aa", 40, true, u"aa \naa \naa", 3},
      {u"aa\naa", 100, false, u"aa\naa", 2},
      {u"a<b>aa</b>a", 30, false, u"a<b>a\na</b>a", 2},
      {u"", 30, false, u"", 1},
  };
  for (const Case& c : cases) {
    std::u16string buffer(c.text);
    // The text is broken in place and may gain a line feed for nearly each character, so the
    // buffer needs twice the length plus the terminator.
    buffer.resize(2 * buffer.size() + 1);
    EXPECT_EQ(HyphenString(vp, buffer.data(), c.width, u' ', c.keep), c.lines) << c.width;
    EXPECT_EQ(std::u16string(buffer.c_str()), c.out);
  }
  char narrow[16] = "aaaa";
  EXPECT_EQ(HyphenString(vp, narrow, 30, ' ', false), 2);
  EXPECT_STREQ(narrow, "aa\naa");
}

TEST_F(TextLayout, HyphenWithACharacterWiderThanTheBoxEndsInsideItsBuffer) {
  UseSquare();
  // 'b' is 128 pixels wide, the box 50: each stays alone on its line.
  const std::u16string text = u"bbab";
  // Four marker characters follow the 2 x 4 + 1 = 9 that the call may use; the loop below checks
  // that they survive.
  std::vector<char16_t> buffer(2 * text.size() + 1 + 4, u'#');
  std::copy(text.begin(), text.end(), buffer.begin());
  // The copy brought no terminator and the rest of the buffer is filled with markers, so it is set
  // by hand.
  buffer[text.size()] = 0;
  EXPECT_EQ(HyphenString(vp, buffer.data(), 50, u' ', false), 4);
  EXPECT_EQ(std::u16string(buffer.data()), u"b\nb\na\nb");
  for (size_t i = 2 * text.size() + 1; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], u'#');
  std::u16string zero(u"aa");
  zero.resize(5);
  // Even a box of width 0 takes one character per line, so the breaking always moves forward and
  // ends.
  EXPECT_EQ(HyphenString(vp, zero.data(), 0, u' ', false), 2);
  EXPECT_EQ(std::u16string(zero.c_str()), u"a\na");
}

}  // namespace
