// The navigation panel's lane signs: the image stacks of a pack, the lanes
// laid out centred in the two rows of lane cells, and the change tracking
// over repeated and cleared packs. Cells are read back from the image
// container: a shown cell holds the background's size, a hidden one none.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/bitmaps/bitmap.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "gui/images/image_container.h"
#include "panels/map/nav_panel.h"

namespace {

// A lane pack enters through SetTrLaneParams, which turns each lane into a stack of "image|mask"
// names and notes whether anything changed. ProcessLanes then puts those stacks into the numbered
// cells of the image container. The tests can therefore read the names straight after the first
// call, but the cells only after the second. The container is reached through a global function,
// and the fixture fills it with small background pictures before each test.
std::string Narrow(const VXString& s) { return std::string(s.begin(), s.end()); }

// A 16-bit picture with 5-6-5 colour masks. Lines are padded to a multiple of 4 bytes: a side of 5
// needs 10 and takes 12, a side of 6 takes exactly 12. The fill value is arbitrary, since the
// tests look at sizes and not at pixels.
BMP* Square(int side) {
  BMP* bmp = CreateBmp();
  bmp->width = bmp->height = side;
  bmp->bitCount = 16;
  bmp->bytesPerLine = (side * 2 + 3) & ~3;
  bmp->blueMask = 0x001F, bmp->greenMask = 0x07E0, bmp->redMask = 0xF800;
  bmp->pixels = static_cast<uint8_t*>(vx_malloc(size_t(bmp->bytesPerLine) * side));
  std::memset(bmp->pixels, 0x5A, size_t(bmp->bytesPerLine) * side);
  return bmp;
}

// In each pair the first number holds the lane's direction bits and the second the preferred ones.
TrLaneSignPack Pack(std::vector<std::pair<uint32_t, uint32_t>> lanes) {
  TrLaneSignPack pack;
  pack.type = TrLaneSignPack::TypeRoute;
  for (const auto& l : lanes) pack.signs.push_back(TrLaneSign{l.first, l.second});
  return pack;
}

class NavLanes : public ::testing::Test {
 protected:
  void SetUp() override {
    const VXString palette = GetCurPaletteName();
    for (const vxchar* name : {u"navPanel_trlane_bg", u"navPanel_trlane_dir", u"navPanel_trlane_pref"})
      GetImageContainer()->AddImageInfo((palette + u":" + name).c_str(), Square(6));
    panel.ClearState();
  }
  // The cells of a row that hold a picture, by number.
  std::vector<int> ShownCells(int row) {
    std::vector<int> shown;
    // Row and cell are written as one digit each, which works up to 9; row 2, cell 5 is
    // "navpanel_trlane_2_5".
    for (int i = 1; i <= 9; ++i) {
      // The container keys its entries in lower case.
      const std::u16string cell = u"navpanel_trlane_" + std::u16string(1, u'0' + row) + u"_" + std::u16string(1, u'0' + i);
      VXBmp* image = GetImageContainer()->_internal_get_image(VXString(cell.c_str()).c_str());
      // An entry alone doesn't mean a shown cell, so the picture's width decides.
      if (image && image->m_bmp && image->m_bmp->width > 0) shown.push_back(i);
    }
    return shown;
  }
  std::vector<std::vector<std::string>> Stacks() {
    std::vector<std::vector<std::string>> out;
    for (const auto& lane : panel.GetLaneImages()) {
      out.emplace_back();
      for (const VXString& name : lane) out.back().push_back(Narrow(name));
    }
    return out;
  }
  VXNavPanel panel{nullptr, 0, u"NavPanel"};
};

TEST_F(NavLanes, ThreeLanesWithThePreferredMiddle) {
  // Bit 0x010 gives l_1, 0x100 gives r_1 and 0x200 gives c. In the two mixed lanes the lower bit
  // comes first in the stack.
  TrLaneSignPack pack = Pack({{0x010 | 0x200, 0}, {0x200, 0x200}, {0x200 | 0x100, 0}});
  panel.SetTrLaneParams(&pack);
  const std::vector<std::vector<std::string>> want = {
      {"navPanel_trlane_dir|navPanel_trlane_l_1_mask", "navPanel_trlane_dir|navPanel_trlane_c_mask"},
      {"navPanel_trlane_pref|navPanel_trlane_c_mask"},
      {"navPanel_trlane_dir|navPanel_trlane_r_1_mask", "navPanel_trlane_dir|navPanel_trlane_c_mask"}};
  EXPECT_EQ(Stacks(), want);
  panel.ProcessLanes();
  // Three lanes leave six of the nine cells free, three on each side, so they take 4 to 6.
  EXPECT_EQ(ShownCells(1), (std::vector<int>{4, 5, 6}));
  EXPECT_TRUE(ShownCells(2).empty());
}

TEST_F(NavLanes, ANoneLaneIsDroppedAndTheRestCentred) {
  TrLaneSignPack pack = Pack({{0x200, 0}, {TrLaneSign::SignNone, TrLaneSign::SignNone}, {0x100, 0x100}});
  panel.SetTrLaneParams(&pack);
  ASSERT_EQ(panel.GetLaneImages().size(), 2u);
  panel.ProcessLanes();
  // The row follows from the lanes left after dropping: two lanes go to row 2, while the three
  // handed in would have gone to row 1.
  EXPECT_EQ(ShownCells(2), (std::vector<int>{4, 5}));
  EXPECT_TRUE(ShownCells(1).empty());
}

TEST_F(NavLanes, TwelveLanesShowTheFirstNine) {
  TrLaneSignPack pack = Pack(std::vector<std::pair<uint32_t, uint32_t>>(12, {0x200, 0}));
  panel.SetTrLaneParams(&pack);
  panel.ProcessLanes();
  // Nine lanes fill the row from its first cell; the last three are left out without an error.
  EXPECT_EQ(ShownCells(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(NavLanes, APreferredOnlyBitStillShows) {
  // The preferred bit is absent from the first number, so the panel may not look for preferred
  // directions only among the ordinary ones.
  TrLaneSignPack pack = Pack({{0, 0x008}});
  panel.SetTrLaneParams(&pack);
  EXPECT_EQ(Stacks(), (std::vector<std::vector<std::string>>{{"navPanel_trlane_pref|navPanel_trlane_l_2_mask"}}));
}

TEST_F(NavLanes, SamePackTwiceChangesOnceAndNullHidesAll) {
  TrLaneSignPack pack = Pack({{0x200, 0}});
  panel.SetTrLaneParams(&pack);
  EXPECT_TRUE(panel.LanesChanged());
  panel.ProcessLanes();
  EXPECT_EQ(ShownCells(1), std::vector<int>{5});
  panel.SetTrLaneParams(&pack);
  EXPECT_FALSE(panel.LanesChanged());
  // The same pack object is edited in place, and only in its preferred bits. Comparing addresses,
  // or the first numbers alone, would miss this change.
  pack.signs[0].second = 0x200;
  panel.SetTrLaneParams(&pack);
  EXPECT_TRUE(panel.LanesChanged());
  panel.ProcessLanes();
  panel.SetTrLaneParams(nullptr);
  EXPECT_TRUE(panel.LanesChanged());
  panel.ProcessLanes();
  EXPECT_TRUE(ShownCells(1).empty());
  EXPECT_TRUE(ShownCells(2).empty());
}

TEST_F(NavLanes, PrefixGoesBeforeImageAndMask) {
  panel.SetPrefix(u"p_");
  VXString name;
  panel.GetLaneBySignVal(TrLaneSign::SignR_uturn, true, name);
  EXPECT_EQ(Narrow(name), "p_navPanel_trlane_pref|p_navPanel_trlane_r_4_mask");
  // The string still holds the name from the call above, so an empty result proves that a sign of
  // none clears it.
  panel.GetLaneBySignVal(TrLaneSign::SignNone, false, name);
  EXPECT_TRUE(name.empty());
}

}  // namespace
