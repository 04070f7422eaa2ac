// Menu-item images over the menus' pack: the keys of requests (ids, items,
// pressed states, folders, "general:"), the "|" mask with and without a mask
// in the request, masks laid on every request, and removal by key.
#include <gtest/gtest.h>

#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "image_test_pack.h"

namespace {

using imagetest::AlphaAt;

class MenuImages : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLangManager()->ResetManager();
    GetLangManager()->SetDefaultCP(1033);
    GetLangManager()->AddString(u"home_pic", u"Nav:Arrow", 1033);
    RegisterPackImages(&images);
  }
  void TearDown() override { GetLangManager()->ResetManager(); }
  imagetest::PackInMemory pack;
  CImageContainer images;
};

TEST_F(MenuImages, KeysOfRequests) {
  const struct {
    const char16_t *name, *item, *menu;
    bool selected;
    const char* key;
  } cases[] = {
      {u"Home", u"3", u"Main", true, "main:home_down_3"},
      {u"Home", u"3", u"Main", false, "main:home_up_3"},
      {u"general:Back", nullptr, nullptr, false, "back"},
      {u"GENERAL:Back", nullptr, u"Main", false, "back"},
      {u"Nav:Arrow", nullptr, u"Main", false, "nav:arrow"},
      {u"Logo", nullptr, u"", false, "logo"},
      {u"Logo", nullptr, nullptr, true, "logo"},
      {u"@nosuch_id", nullptr, nullptr, false, "nosuch_id"},
      {u"@home_pic", nullptr, u"Main", false, "nav:arrow"},
      {u"Logo|Back_Mask", nullptr, nullptr, false, "logo|back_mask"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetMapName(c.name, c.item, c.menu, c.selected), vxtest::Wide(c.key)) << c.key;
    EXPECT_EQ(images._internal_get_name(c.name, c.item, c.menu, c.selected, nullptr), vxtest::Wide(c.key));
  }
  VXString mask;
  EXPECT_EQ(images._internal_get_name(u"Logo|Back_Mask", nullptr, nullptr, false, &mask), VXString(u"logo"));
  EXPECT_EQ(mask, VXString(u"back_mask"));
}

TEST_F(MenuImages, ItemsAndFoldersFindTheirPictures) {
  VXBmp* down = images.GetMenuItemImage(u"Home", u"3", u"Main", true);
  VXBmp* up = images.GetMenuItemImage(u"Home", u"3", u"Main", false);
  ASSERT_TRUE(down && up);
  // First pixels (16, 20, 0) and (16, 21, 0) as 0x00BBGGRR.
  EXPECT_EQ(imagetest::PixelAt(down->m_bmp, 0, 0), 0x1410u);
  EXPECT_EQ(imagetest::PixelAt(up->m_bmp, 0, 0), 0x1510u);
  EXPECT_EQ(images.GetMenuItemImage(u"Home", u"3", u"Main", true), down);  // from the bitmap map
  EXPECT_EQ(images.GetMenuItemImage(u"Home", u"4", u"Main", true), nullptr);
  EXPECT_EQ(images._internal_get_image(u"main:home_down_4"), nullptr);  // nothing stored for a miss
}

TEST_F(MenuImages, ABarNamesTheMaskOnlyWhenTheRequestNamesNone) {
  VXBmp* logo = images.GetMenuItemImage2(u"Logo|Back_Mask", nullptr, 0);
  ASSERT_NE(logo, nullptr);
  ASSERT_EQ(logo->m_bmp->transparency, BMP_ALPHA_MASK);
  // The 12-pixel ramp of "back" stretched over the 16 x 8 logo: clear at the
  // left, opaque at the right.
  EXPECT_EQ(AlphaAt(logo->m_bmp, 0, 4), 0);
  EXPECT_EQ(AlphaAt(logo->m_bmp, 15, 4), 255);
  EXPECT_NE(images._internal_get_image(u"back_mask"), nullptr);
  EXPECT_EQ(images.GetMenuItemImage2(u"Logo|Back_Mask", u"back_mask", 0), nullptr);
}

TEST_F(MenuImages, TheMaskIsLaidOnEveryRequestAlsoFromTheMap) {
  VXBmp* plain = images.GetMenuItemImage(u"logo", nullptr, nullptr, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(plain->m_bmp->transparency, BMP_ALPHA_MASK);
  VXBmp* masked = images.GetMenuItemImage2(u"logo", u"back_mask", 0);
  ASSERT_NE(masked, nullptr);
  EXPECT_EQ(masked->m_bmp->transparency, BMP_ALPHA_MASK);
  EXPECT_EQ(images.GetMenuItemImage2(u"logo", u"back_mask", 0), masked);
  EXPECT_EQ(AlphaAt(masked->m_bmp, 0, 0), 0);
  // The cache keeps the picture as decoded.
  VXBmp* cached = images.GetCachedBmp(u"logo");
  ASSERT_NE(cached, nullptr);
  EXPECT_NE(cached->m_bmp->transparency, BMP_ALPHA_MASK);
}

TEST_F(MenuImages, AMaskWithoutFolderIsLookedForInTheImagesFolder) {
  VXBmp* us = images.GetMenuItemImage2(u"satellites:us", u"ru_mask", 0);
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(us->m_bmp->transparency, BMP_ALPHA_MASK);
  EXPECT_NE(images._internal_get_image(u"satellites:ru_mask"), nullptr);
  // A mask that is nowhere leaves the picture as it is.
  VXBmp* logo = images.GetMenuItemImage2(u"logo", u"nosuch", 0);
  ASSERT_NE(logo, nullptr);
  EXPECT_NE(logo->m_bmp->transparency, BMP_ALPHA_MASK);
}

TEST_F(MenuImages, RemovalUsesTheKeyWithoutSplittingABar) {
  ASSERT_NE(images.GetMenuItemImage2(u"Logo|Back_Mask", nullptr, 0), nullptr);
  images.RemoveMenuItemImage(u"Logo|Back_Mask", nullptr, nullptr, false);
  EXPECT_NE(images._internal_get_image(u"logo"), nullptr);
  images.RemoveMenuItemImage(u"Logo", nullptr, nullptr, false);
  EXPECT_EQ(images._internal_get_image(u"logo"), nullptr);
  images.RemoveMenuItemImage(u"Logo", nullptr, nullptr, false);  // nothing left: nothing happens
}

}  // namespace
