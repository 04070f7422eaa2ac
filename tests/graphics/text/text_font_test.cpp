// Font selection and metrics: the derived integers, refused sizes, the
// name lookup and its fallbacks, style faces, direction and metrics.
#include "graphics/text/text_font.h"

#include <gtest/gtest.h>

#include "graphics/text/font_fixture.h"

namespace {

using FontSelect = vxtest::FontTest;

// This form of SetFont takes no width or kerning, so the height brings its own, 95 and 5. The em
// is 14 x 4 = 56 quarter pixels, and 56 x 95 / 100 = 53.2 is cut to 53.
TEST_F(FontSelect, HeightFourteenGivesEm56ScaledEm53ExtraAdvance340) {
  UseSquare();
  ASSERT_EQ(SetFont(vp, u"Square", 0, 0, 0, 0, 14.0, 0.0, 0), 1);
  EXPECT_EQ(vp->em, 56);
  EXPECT_EQ(vp->scaledEm, 53);
  EXPECT_EQ(vp->extraAdvance, 340);
  EXPECT_DOUBLE_EQ(vp->fontWidth, 95.0);
  EXPECT_DOUBLE_EQ(vp->kerning, 5.0);
}

TEST_F(FontSelect, ANewViewportTakesArialAtFourteen) {
  UseSystem(16, 16);
  ASSERT_NE(vp->curFont, nullptr);
  // The viewport holds a pointer into the library's array, so the library must outlive its use
  // there.
  EXPECT_EQ(vp->curFont, &lib->fonts[0]);
  EXPECT_EQ(std::u16string(vp->fontName), u"Arial");
  EXPECT_EQ(vp->em, 56);
}

TEST_F(FontSelect, OutOfRangeSizesAreRefusedAndChangeNothing) {
  UseSquare();
  // The values lie just outside the accepted ranges: 3 to 1500 for the height, 30 to 300 for the
  // width, -70 to 300 for the kerning.
  struct Case {
    int (*set)(VIEWPORT*, double);
    double value;
  } cases[] = {{SetFontHeight, 2.9}, {SetFontHeight, 1500.1}, {SetFontWidth, 29.9},
               {SetFontWidth, 300.1}, {SetKerning, -70.1}, {SetKerning, 300.1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.set(vp, c.value), 0) << c.value;
    EXPECT_DOUBLE_EQ(GetFontHeight(vp), 16.0);
    // These three integers are derived from height, width and kerning together, so a refused value
    // must not reach any of them.
    EXPECT_EQ(vp->em, 64);
    EXPECT_EQ(vp->scaledEm, 64);
    EXPECT_EQ(vp->extraAdvance, 0);
  }
  EXPECT_EQ(SetFont(vp, u"Square", 0, 0, 0, 0, 2.9, 0.0, 0), 0);
  // The height of 12 is valid here and only the width is not. The height still reads 16
  // afterwards, so the call must check all its values before it stores one.
  EXPECT_EQ(SetFont(vp, u"Square", 0, 0, 0, 0, 12.0, 301.0, 0.0, 0.0, 0), 0);
  EXPECT_DOUBLE_EQ(GetFontHeight(vp), 16.0);
  // The limits themselves are accepted, and the em follows as 1500 x 4 = 6000.
  EXPECT_EQ(SetFontHeight(vp, 3.0), 1);
  EXPECT_EQ(SetFontHeight(vp, 1500.0), 1);
  EXPECT_EQ(vp->em, 6000);
}

TEST_F(FontSelect, NamesMatchByCaseFreePrefix) {
  UseSquare(40, 24, {u"Square", u"Arial", u"S52-C", u"Tahoma"});
  // The requested name may be shorter than the font's but not longer: "ari" finds Arial, "Arial
  // Bold" finds nothing. "S52-X" still finds S52-C although the last letter differs.
  struct Case {
    const char16_t* name;
    int index;
  } cases[] = {{u"ari", 1},   {u"ARIAL", 1}, {u"Arial Bold", -1}, {u"S52-X", 2},
               {u"s52-C", 2}, {u"tah", 3},   {u"", 0},            {u"Courier", -1}};
  for (const Case& c : cases) EXPECT_EQ(FontExists(vp, c.name), c.index);
  EXPECT_EQ(FontExists(vp, nullptr), -1);
}

TEST_F(FontSelect, AnUnknownNameTakesTheFirstFontAndIsKept) {
  UseSquare(40, 24, {u"Square", u"Arial"});
  // The second font is chosen first, so that the fallback to the first one below is a visible
  // change.
  ASSERT_EQ(SetFontFace(vp, u"Arial", 0, 0, 0, 0), 1);
  EXPECT_EQ(vp->curFont, &lib->fonts[1]);
  ASSERT_EQ(SetFontFace(vp, u"A name much longer than thirty-one characters", 0, 0, 0, 0), 1);
  EXPECT_EQ(vp->curFont, &lib->fonts[0]);
  // The name is kept as requested, not as found, and cut to its first 31 characters.
  EXPECT_EQ(std::u16string(vp->fontName), u"A name much longer than thirty-");
  // A null name is refused, unlike an unknown one, which succeeds with the first font.
  EXPECT_EQ(SetFontFace(vp, nullptr, 0, 0, 0, 0), 0);
}

// A label asks for its font again and again: each request still gives the
// font its name picks in the viewport's library of the moment.
TEST_F(FontSelect, RepeatedNamesAndALibrarySwapPickByName) {
  UseSquare(40, 24, {u"Square", u"Arial", u"Tahoma"});
  // Repeats, a change of case, a prefix before the full name and an unknown name asked twice:
  // remembering the last request must not change what the lookup gives.
  struct Case {
    const char16_t* name;
    int index;
  } cases[] = {{u"Arial", 1}, {u"Arial", 1}, {u"ARIAL", 1}, {u"Tah", 2},     {u"Tahoma", 2},
               {u"Arial", 1}, {u"Square", 0}, {u"Courier", 0}, {u"Courier", 0}, {u"Tahoma", 2}};
  for (const Case& c : cases) {
    ASSERT_EQ(SetFontFace(vp, c.name, 0, 0, 0, 0), 1);
    EXPECT_EQ(vp->curFont, &lib->fonts[c.index]) << std::u16string(c.name).size();
  }
  // The same names in another order in a new library.
  const std::vector<uint8_t> bytes = vxtest::SquareLibrary({u"Tahoma", u"Arial", u"Square"});
  FONT_LIBRARY* other = internal_parseFontLibrary(bytes.data(), bytes.size());
  ASSERT_NE(other, nullptr);
  SetViewportFontLib(vp, other);
  // Tahoma was also the last name asked for before the swap. It was entry 2 there and is entry 0
  // here, so an answer remembered from the old library would fail.
  ASSERT_EQ(SetFontFace(vp, u"Tahoma", 0, 0, 0, 0), 1);
  EXPECT_EQ(vp->curFont, &other->fonts[0]);
  ASSERT_EQ(SetFontFace(vp, u"Square", 0, 0, 0, 0), 1);
  EXPECT_EQ(vp->curFont, &other->fonts[2]);
  // The viewport must leave the second library before that is deleted, because its font pointer
  // leads into it.
  SetViewportFontLib(vp, lib);
  ASSERT_EQ(SetFontFace(vp, u"Square", 0, 0, 0, 0), 1);
  EXPECT_EQ(vp->curFont, &lib->fonts[0]);
  DeleteFontLibrary(other);
}

TEST_F(FontSelect, StylesPickTheirFaces) {
  UseSquare();
  const VX_FONT& f = lib->fonts[0];
  ASSERT_EQ(SetFontStyle(vp, 1, 0, 1, 0), 1);
  // Each face has three glyphs, so the bold face's advances and offsets start three entries in.
  EXPECT_EQ(vp->faceAdvances, f.advances + 3);
  EXPECT_EQ(vp->faceOffsets, f.offsets + 3);
  EXPECT_EQ(vp->faceXWords, f.outline);
  // Both faces share one outline array: the x words of all 20 points come first, then the y words.
  // The offsets alone select the face's points.
  EXPECT_EQ(vp->faceYWords, f.outline + 20);
  EXPECT_EQ(vp->underlineFlag, 1);
  int b = -1, i = -1, u = -1, h = -1;
  ASSERT_EQ(GetFontStyle(vp, &b, &i, &u, &h), 1);
  // Packs the four flags into one decimal number, so 1010 reads as bold and underline set, italic
  // and halo clear.
  EXPECT_EQ(b * 1000 + i * 100 + u * 10 + h, 1010);
  ASSERT_EQ(SetFontStyle(vp, 0, 1, 0, 1), 1);
  EXPECT_EQ(vp->faceAdvances, f.advances);
}

TEST_F(FontSelect, AnglesGiveTheDirectionIntegers) {
  UseSquare();
  EXPECT_EQ(vp->textCos, 256);
  EXPECT_EQ(vp->textSin, 0);
  ASSERT_EQ(SetTextAngle(vp, 90.0), 1);
  EXPECT_EQ(vp->textCos, 0);  // trunc(cos(pi/2 rounded) x 256)
  // The sine is negated, as rows count downwards. It falls just short of 1, so cutting off the
  // fraction leaves 255, not 256; at 30 degrees 127 comes out in the same way.
  EXPECT_EQ(vp->textSin, -255);
  ASSERT_EQ(SetTextAngle(vp, 30.0), 1);
  EXPECT_EQ(vp->textCos, 221);
  EXPECT_EQ(vp->textSin, -127);
  ASSERT_EQ(SetTextDxDy(vp, 3, 4), 1);
  // A direction given as a vector has no angle, which reads back as -1, and the vector's numbers
  // are stored unscaled.
  EXPECT_DOUBLE_EQ(GetTextAngle(vp), -1.0);
  EXPECT_EQ(vp->textCos, 3);
  ASSERT_EQ(SetTextAngle(vp, 0.0), 1);
  EXPECT_EQ(vp->textCos, 256);
  EXPECT_EQ(vp->textSin, 0);
}

TEST_F(FontSelect, CharWidthsAndMetricsFollowTheFont) {
  UseSquare();
  EXPECT_DOUBLE_EQ(GetCharWidth(vp, u'a'), 12.0);  // 64 x 192 / 1024
  EXPECT_DOUBLE_EQ(GetCharWidth(vp, 'a'), 12.0);
  EXPECT_DOUBLE_EQ(GetCharWidth(vp, u'z'), 4.0);  // unmapped: code 0's glyph, advance 64
  // This code lies beyond the 128 entries of the font's map and falls back to the same glyph as an
  // unmapped one.
  EXPECT_DOUBLE_EQ(GetCharWidth(vp, char16_t(0x2026)), 4.0);
  ASSERT_EQ(SetFont(vp, u"Square", 0, 0, 0, 0, 14.0, 0.0, 0), 1);
  // The sum is in 1/1024 pixel: 340 + 53 x 192 = 10516, about 10.27 pixels.
  EXPECT_DOUBLE_EQ(GetCharWidth(vp, u'a'), (340 + 53 * 192) * 0.25 / 256);
  tagTEXTMETRICA m{};
  // A marker value: the check at the end shows that the call leaves this field alone.
  m.tmAveCharWidth = 77;
  ASSERT_EQ(AATextMetrics(vp, &m), 1);
  EXPECT_EQ(m.tmHeight, 14);
  EXPECT_EQ(m.tmAscent, 11);  // 0.5 + 192 x 14 / 256 = 11.0
  EXPECT_EQ(m.tmDescent, 4);  // 0.5 + 3.5
  // 0.5 + 16 x 14 / 256 = 1.375, cut to 1.
  EXPECT_EQ(m.tmInternalLeading, 1);
  EXPECT_EQ(m.tmAveCharWidth, 77);
}

TEST(FontSelectNoLibrary, EveryTextCallFailsWithoutAFont) {
  VIEWPORT* vp = CreateViewport(nullptr, 8, 8);
  ASSERT_NE(vp, nullptr);
  EXPECT_EQ(vp->curFont, nullptr);
  EXPECT_EQ(SetFont(vp, u"Arial", 0, 0, 0, 0, 14.0, 0.0, 0), 0);
  EXPECT_EQ(SetFontHeight(vp, 14.0), 0);
  EXPECT_EQ(SetFontStyle(vp, 1, 0, 0, 0), 0);
  EXPECT_EQ(SetTextAngle(vp, 10.0), 0);
  EXPECT_EQ(FontExists(vp, u"Arial"), -1);
  EXPECT_DOUBLE_EQ(GetCharWidth(vp, u'a'), 0.0);
  // The smoothing switch needs no font, so it works here where the text setters fail.
  SetAA(vp, false);
  EXPECT_FALSE(GetAA(vp));
  DeleteViewport(vp);
  EXPECT_EQ(SetFont(nullptr, u"Arial", 0, 0, 0, 0, 14.0, 0.0, 0), 0);
}

}  // namespace
