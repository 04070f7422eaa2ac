// The panels' image copy and composition on bitmaps the test draws itself,
// registered in the image container under the palette's names: a copy, a
// composition whose overlays are wider and taller than the base in turn
// (the composed picture must come from a viewport that covers both), an
// overlay masked with and without the flip, and a missing source. Each
// result is left as PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/bitmaps/bitmap.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "gui/images/image_container.h"
#include "panels/map/panel_base.h"
#include "panels/map/solid_bitmap.h"
#include "support/png_file.h"

namespace {

// 16-bit 5-6-5 words of three key colours.
const uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;
// The base is copied word for word: it keeps its red.

using paneltest::Solid;

// An 8-bit grey mask: black (transparent) left half, white right half.
BMP* HalfMask(int w, int h) {
  BMP* bmp = CreateBmp();
  bmp->width = w;
  bmp->height = h;
  bmp->bitCount = 8;
  bmp->bytesPerLine = (w + 3) & ~3;
  bmp->paletteCount = 256;
  bmp->palette = static_cast<uint32_t*>(vx_malloc(256 * sizeof(uint32_t)));
  for (uint32_t i = 0; i < 256; ++i) bmp->palette[i] = i | (i << 8) | (i << 16);
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(size_t(bmp->bytesPerLine) * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp->pixels[y * bmp->bytesPerLine + x] = x < w / 2 ? 0 : 255;
  return bmp;
}

uint16_t Word(BMP* bmp, int x, int y) {
  uint16_t w;
  std::memcpy(&w, bmp->pixels + y * bmp->bytesPerLine + x * 2, 2);
  return w;
}

void SavePng(BMP* bmp, const std::string& name) {
  std::vector<uint32_t> rgb;
  for (int y = 0; y < bmp->height; ++y)
    for (int x = 0; x < bmp->width; ++x) {
      const uint16_t w = Word(bmp, x, y);
      const bool five = bmp->greenMask == 0x03E0;
      const uint32_t r = five ? (w >> 10) & 0x1F : w >> 11, g = five ? (w >> 5) & 0x1F : (w >> 5) & 0x3F;
      rgb.push_back((r << 3) | (g << (five ? 11 : 10)) | ((w & 0x1F) << 19));
    }
  EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(name), bmp->width, bmp->height, rgb.data()));
}

class PanelImages : public ::testing::Test {
 protected:
  void SetUp() override {
    palette = GetCurPaletteName();
    Add(u"base", Solid(4, 4, kRed));
    Add(u"wide", Solid(8, 2, kGreen));
    Add(u"tall", Solid(2, 6, kBlue));
    Add(u"a", Solid(6, 3, kGreen));
    Add(u"m", HalfMask(6, 3));
  }
  void Add(const vxchar* name, BMP* bmp) {
    GetImageContainer()->AddImageInfo((palette + u":" + name).c_str(), bmp);
  }
  BMP* Result(const vxchar* target) {
    VXBmp* found = GetImageContainer()->_internal_get_image(target);
    return found ? found->m_bmp : nullptr;
  }
  VXPanel panel{nullptr, 0, u"NavPanel"};
  VXString palette;
};

TEST_F(PanelImages, OverlaysWiderAndTallerGiveTheirCommonSize) {
  vx_vector<VXString> overlays{VXString(u"wide"), VXString(u"tall")};
  ASSERT_TRUE(VXPanel::ChangeBMP(u"composed", u"base", &overlays, false));
  BMP* out = Result(u"composed");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->width, 8);
  ASSERT_EQ(out->height, 6);
  SavePng(out, "panel_compose_wide_tall");
  EXPECT_EQ(Word(out, 0, 0), out->blueMask);
  // Overlays are drawn in the viewport's own pixel form: pure green is its
  // green mask.
  EXPECT_EQ(Word(out, 5, 1), out->greenMask);
  EXPECT_EQ(Word(out, 1, 5), out->blueMask);
  EXPECT_EQ(Word(out, 3, 3), kRed);
}

TEST_F(PanelImages, MaskFlippedOnlyWhenFlipsAreAsked) {
  ASSERT_TRUE(VXPanel::ChangeBMP(u"base_only", u"base", nullptr, false));  // nothing to do with masks: a copy
  Add(u"black", Solid(6, 3, 0));
  vx_vector<VXString> flipped{VXString(u"a|m_FLIP_VER")};
  ASSERT_TRUE(VXPanel::ChangeBMP(u"masked", u"black", &flipped, true));
  BMP* out = Result(u"masked");
  ASSERT_NE(out, nullptr);
  SavePng(out, "panel_compose_mask_flipped");
  const uint16_t left = Word(out, 0, 1), right = Word(out, 5, 1);
  EXPECT_NE(left, right);

  Add(u"black", Solid(6, 3, 0));
  Add(u"a", Solid(6, 3, kGreen));
  vx_vector<VXString> plain{VXString(u"a|m_FLIP_VER")};
  ASSERT_TRUE(VXPanel::ChangeBMP(u"unmasked", u"black", &plain, false));
  BMP* whole = Result(u"unmasked");
  ASSERT_NE(whole, nullptr);
  SavePng(whole, "panel_compose_mask_unflipped");
  // The mask "m_FLIP_VER" does not exist: the overlay is drawn whole.
  EXPECT_EQ(Word(whole, 0, 1), whole->greenMask);
  EXPECT_EQ(Word(whole, 5, 1), whole->greenMask);
}

TEST_F(PanelImages, CopyAndMissingSource) {
  ASSERT_TRUE(VXPanel::ChangeBMP(u"copied", u"base", nullptr, false));
  BMP* out = Result(u"copied");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->width, 4);
  EXPECT_EQ(Word(out, 2, 2), kRed);
  SavePng(out, "panel_copy");
  ASSERT_TRUE(VXPanel::ChangeBMP(u"empty", u"nosuchimage", nullptr, false));
  BMP* none = Result(u"empty");
  EXPECT_TRUE(none == nullptr || none->width == 0);
}

}  // namespace
