/*
 * Checks conversion between packed colours and hue, lightness and saturation, and two ways of
 * adjusting them: getAdjustedRgb scales lightness and saturation by factors, while
 * getAdjustedRgbEx shifts the hue and moves lightness towards white or black. Red is packed in the
 * low byte, green next and blue third, so 0x000000FF is red.
 */
#include "foundation/runtime/colour.h"

#include <gtest/gtest.h>

namespace {

TEST(Colour, PureRedToHlsAndBack) {
  cColor red(0x000000FF);
  EXPECT_NEAR(red.hue(), 0.0, 1e-9);
  EXPECT_NEAR(red.lightness(), 0.5, 1e-9);
  EXPECT_NEAR(red.saturation(), 1.0, 1e-9);
  EXPECT_EQ(red.getAdjustedRgb(), 0x000000FFu);
}

TEST(Colour, HueOfEachDominantChannel) {
  struct Case {
    unsigned rgb;
    double hue;
  } cases[] = {
      {0x0000FF00, 120}, {0x00FF0000, 240}, {0x0000FFFF, 60}, {0x00FF00FF, 300}, {0x00FFFF00, 180},
  };
  for (const Case& c : cases) {
    cColor col(c.rgb);
    EXPECT_NEAR(col.hue(), c.hue, 1e-9) << std::hex << c.rgb;
    EXPECT_EQ(col.getAdjustedRgb(1.0, 1.0), c.rgb) << std::hex << c.rgb;
  }
}

TEST(Colour, GreyKeepsNoHueAndScalesByLightnessOnly) {
  cColor grey(0x00808080);
  EXPECT_EQ(grey.hue(), 0.0);
  EXPECT_EQ(grey.saturation(), 0.0);
  // 0x80 / 255 x 0.5 x 255 = 64 (truncated)
  for (double sf : {0.0, 0.5, 3.0}) EXPECT_EQ(grey.getAdjustedRgb(0.5, sf), 0x00404040u) << sf;
}

TEST(Colour, LightnessBeyondOneClampsToWhite) {
  cColor light(0x009FE09F);  // lightness (0.878 + 0.624) / 2 = 0.75, saturation 0.51
  EXPECT_NEAR(light.lightness(), 0.75, 0.002);
  // Lightness would become 0.75 x 2 = 1.5; held at 1, it gives white whatever the hue.
  EXPECT_EQ(light.getAdjustedRgb(2.0, 1.0), 0x00FFFFFFu);
}

TEST(Colour, StoredFactorsAndRgbArgument) {
  cColor c(0);
  c.setLightnessFactor(0.0);
  // The argument becomes the stored colour, as rgb() then shows, while the zero lightness factor
  // blackens only the returned value.
  EXPECT_EQ(c.getAdjustedRgb(0x000000FFu), 0u);
  EXPECT_EQ(c.rgb(), 0x000000FFu);
}

TEST(Colour, HueShiftAndLightnessMoves) {
  cColor red(0x000000FF);
  // The first argument is a fraction of a full turn: 0.5 adds 180 degrees, taking red to cyan.
  EXPECT_EQ(red.getAdjustedRgbEx(0.5, 0, 1), 0x00FFFF00u);
  EXPECT_EQ(red.getAdjustedRgbEx(-1.0 / 3, 0, 1), 0x00FF0000u);  // 0 - 120 wraps to 240: blue
  EXPECT_EQ(red.getAdjustedRgbEx(0, 1.0, 1), 0x00FFFFFFu);      // all the way to white
  EXPECT_EQ(red.getAdjustedRgbEx(0, -1.0, 1), 0x00000000u);     // all the way to black
  EXPECT_EQ(red.getAdjustedRgbEx(0, 0, 0), 0x007F7F7Fu);        // no saturation: grey of L 0.5
}

TEST(Colour, HueShiftWrapsPastThreeSixty) {
  // Hue 350 (red with a little blue), lightness 0.5, saturation 1.
  cColor c(0x002A00FF);
  EXPECT_NEAR(c.hue(), 350.1, 0.1);
  // Shifted by 36 degrees to about 26: red full, green 26/60 of the way up.
  unsigned shifted = c.getAdjustedRgbEx(0.1, 0, 1);
  EXPECT_EQ(shifted & 0xFF, 0xFFu);
  EXPECT_NEAR(double((shifted >> 8) & 0xFF), 26.1 / 60 * 255, 1.5);
  EXPECT_EQ(shifted >> 16, 0u);
}

TEST(Colour, ComponentPieces) {
  struct Case {
    double h, expected;
  } cases[] = {{30, 0.5}, {60, 1.0}, {179, 1.0}, {210, 0.5}, {240, 0.0}, {300, 0.0}};
  // Between limits 0 and 1 the component climbs from 0 to 60 degrees, stays full to 180 and falls
  // until 240, so 210 gives (240 - 210) / 60 = 0.5.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(cColor::getRgbComponent(0.0, 1.0, c.h), c.expected) << c.h;
}

}  // namespace

TEST(Colour, RedAndBlueBytesExchange) {
  EXPECT_EQ(0x00332211u, cColor::SwapRBComponents(0x00112233u));
  EXPECT_EQ(0xFF0000FFu, cColor::SwapRBComponents(0xFFFF0000u));  // the top byte stays
  EXPECT_EQ(0x00112233u, cColor::SwapRBComponents(cColor::SwapRBComponents(0x00112233u)));
}
