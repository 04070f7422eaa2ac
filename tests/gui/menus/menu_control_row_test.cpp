// The menu with a control-button row over the menus' pack: the row's height
// on each screen, its buttons' rectangles (a hidden one zero-wide at 0), a
// rectangle without width still building the row, the default button, the
// control-button names of the current build only, and the menu drawn into
// a viewport: the cell classes by menu name, the header, line and
// delimiters where this test reckons them, the "control" filter. The
// frames are left as PNG.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/dialogs/dialog.h"
#include "gui/draw_frames.h"
#include "gui/gui_packs.h"
#include "gui/images/image_container.h"
#include "gui/images/image_test_pack.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/advanced_menu_ex.h"
#include "gui/xml/libxml_tree.h"

namespace {

class ControlRow : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("menus.xml").c_str(), false);
    VxSetLangPackZip(images_pack.Zip().Handle());
    RegisterPackImages(&images);
    VxSetLangPackZip(pack.Zip());
    SetDeviceData(480, 800, nullptr, nullptr, nullptr);
    CFullScreenDialog::SetUpdRect(tagRECT{0, 0, 0, 0});
    CLayoutCellClass::ClearClassMap();
    menu.SetImageContainer(&images);
  }
  void TearDown() override {
    CLayoutCellClass::ClearClassMap();
    GetLangManager()->ResetManager();
    CFullScreenDialog::SetUpdRect(tagRECT{0, 0, 0, 0});
  }
  static bool Is(const vxRect& r, int l, int t, int rr, int b) {
    return r.left == l && r.top == t && r.right == rr && r.bottom == b;
  }
  guitest::OpenPack pack{"menus.zip"};
  imagetest::PackInMemory images_pack;
  CImageContainer images;
  CAdvancedMenuEx menu;
};

TEST_F(ControlRow, HeightsOfEachScreen) {
  const struct {
    int w, h, height;
  } cases[] = {{480, 800, 63}, {320, 240, 31}, {0, 0, 35}, {800, 480, 63}, {1080, 1920, 143}};
  for (const auto& c : cases) {
    SetDeviceData(c.w, c.h, nullptr, nullptr, nullptr);
    EXPECT_EQ(CAdvancedMenuEx::CalcControlButtonsHeight(), c.height) << c.w << "x" << c.h;
  }
  SetDeviceData(480, 800, nullptr, nullptr, nullptr);
  EXPECT_EQ(menu.CalcControlButtonsHeightExtDel(), 60);  // less the 3-pixel line
}

TEST_F(ControlRow, TheRowUnderTheGrid) {
  ASSERT_EQ(menu.SetCurrentMenu(u"ctrl", false), 0);
  EXPECT_EQ(menu.CreateRegularMenu(vxRect{0, 0, 480, 800}, 0), 0);
  ASSERT_EQ(menu.Buttons().size(), 4u + 3u);
  EXPECT_EQ(menu.GetDrawRect().bottom, 800 - 63);
  const CADMButton& back = menu.Buttons()[4];
  EXPECT_EQ(back.GetName(), VXString(u"Back"));
  EXPECT_TRUE(Is(back.GetRect(), 0, 740, 240, 800));
  EXPECT_TRUE(Is(menu.Buttons()[5].GetRect(), 0, 740, 0, 800));
  EXPECT_TRUE(Is(menu.Buttons()[6].GetRect(), 240, 740, 480, 800));
  // Without a class a control button is "control", with its colours.
  EXPECT_EQ(back.GetClass(), VXString(u"control"));
  EXPECT_EQ(back.GetLook(false).colour, 0x5FA3FCu);
  EXPECT_EQ(back.GetLook(false).textColour, 0xA05C03u);
  EXPECT_EQ(back.GetFontSize(), 14);
  EXPECT_EQ(menu.Buttons()[6].GetLook(false).colour, 0u);
  EXPECT_TRUE(menu.IsControlButton(menu.FindButtonByName(u"ok")));
  EXPECT_FALSE(menu.IsControlButton(menu.FindButtonByName(u"i0")));
  EXPECT_FALSE(menu.IsControlButton(nullptr));
  // The grid's grid: four items in 737 pixels of 3 rows of 2.
  EXPECT_TRUE(Is(menu.Buttons()[0].GetRect(), 1, 1, 239, 244));
}

// The control row of a menu as libxml2 reads the menus' document, with the
// line's height as Pillow reads the picture: the rectangles of the Part's
// build on a 480 x 800 screen.
std::vector<std::pair<std::u16string, vxRect>> ExpectedRow(const std::u16string& menuName) {
  const auto tree = guitest::ParseWithLibxml(guitest::EntryBytes("menus.zip", "menus.xml"));
  int line = 0;
  for (const auto& p : imagetest::PillowPictures())
    if (p.first == "general/menu_line_down.bmp") line = p.second.height;
  const int full = static_cast<int>(std::lround((480 - 5) * 0.4 / 3.0)), h = full - line;
  std::vector<const guitest::XNode*> items;
  for (const auto& m : tree->children)
    if (m->tag == u"menu" && m->Attr(u"name") && *m->Attr(u"name") == menuName)
      for (const auto& c : m->children)
        if (c->tag == u"controlbuttons")
          for (const auto& i : c->children) items.push_back(i.get());
  auto hidden = [](const guitest::XNode* n) { return n->Attr(u"hidden") && *n->Attr(u"hidden") != u"0"; };
  int visible = 0;
  for (const auto* i : items) visible += hidden(i) ? 0 : 1;
  const int w = visible ? 480 / visible : 0;
  std::vector<std::pair<std::u16string, vxRect>> out;
  int k = 0;
  for (const auto* i : items) {
    const vxRect r = hidden(i) ? vxRect{0, 800 - h, 0, 800} : vxRect{k * w, 800 - h, k * w + w, 800};
    if (!hidden(i)) ++k;
    out.push_back({*i->Attr(u"name"), r});
  }
  return out;
}

TEST_F(ControlRow, TheRowsAsTheDocumentDescribesThem) {
  for (const char16_t* name : {u"ctrl", u"ctrl2"}) {
    menu.SetCurrentMenu(name, false);
    menu.CreateRegularMenu(vxRect{0, 0, 480, 800}, 0);
    const auto want = ExpectedRow(name);
    ASSERT_FALSE(want.empty());
    ASSERT_GE(menu.Buttons().size(), want.size());
    const size_t first = menu.Buttons().size() - want.size();
    for (size_t i = 0; i < want.size(); ++i) {
      const CADMButton& b = menu.Buttons()[first + i];
      EXPECT_TRUE(std::u16string(b.GetName().c_str()) == want[i].first);
      const vxRect& r = want[i].second;
      EXPECT_TRUE(Is(b.GetRect(), r.left, r.top, r.right, r.bottom)) << i;
    }
  }
}

TEST_F(ControlRow, ARefFindsNoSharedSetAndTheMenusOwnItemsServe) {
  menu.SetExternalControlButtons(u"elsewhere");
  menu.SetCurrentMenu(u"ctrl2", false);
  menu.CreateRegularMenu(vxRect{0, 0, 480, 800}, 0);
  ASSERT_EQ(menu.Buttons().size(), 2u + 1u);
  EXPECT_EQ(menu.Buttons()[2].GetName(), VXString(u"c0"));
  EXPECT_TRUE(Is(menu.Buttons()[2].GetRect(), 0, 740, 480, 800));
}

TEST_F(ControlRow, ARectangleWithoutWidthStillBuildsTheRow) {
  CFullScreenDialog::SetUpdRect(tagRECT{0, 0, 480, 800});
  menu.SetCurrentMenu(u"ctrl", false);
  menu.CreateRegularMenu(vxRect{100, 0, 100, 800}, 0);
  ASSERT_EQ(menu.Buttons().size(), 3u);
  EXPECT_TRUE(Is(menu.Buttons()[0].GetRect(), 0, 740, 240, 800));
  menu.CreateRegularMenu(vxRect{0, 0, 480, 800}, 1);  // clear only: the row alone
  EXPECT_EQ(menu.Buttons().size(), 3u);
}

TEST_F(ControlRow, ALaterMenusItemIsNoControlButton) {
  menu.SetCurrentMenu(u"ctrl", false);
  menu.CreateRegularMenu(vxRect{0, 0, 480, 800}, 0);
  ASSERT_TRUE(menu.IsControlButton(menu.FindButtonByName(u"Back")));
  menu.SetCurrentMenu(u"laterback", false);
  menu.UpdateRegularMenu();
  ASSERT_NE(menu.FindButtonByName(u"Back"), nullptr);
  EXPECT_FALSE(menu.IsControlButton(menu.FindButtonByName(u"Back")));
  EXPECT_TRUE(menu.ControlButtonNames().empty());
}

TEST_F(ControlRow, TheDefaultButtonNeedsItsWholeRectangle) {
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"menu", u"ctrl");
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->Navigate(u"\\\\menu:name=ctrl\\controlbuttons", 0), 0);
  ASSERT_EQ(doc->Navigate(u"item", 0), 0);
  EXPECT_EQ(menu.CreateDefaultButton(doc, nullptr), nullptr);  // no "x", "y", "cx", "cy"
  EXPECT_TRUE(menu.Buttons().empty());
  EXPECT_EQ(menu.CreateDefaultButton(nullptr, nullptr), nullptr);
  vxRect r{1, 2, 3, 4};
  CADMButton* b = menu.CreateDefaultButton(doc, &r);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetName(), VXString(u"Back"));
  EXPECT_EQ(menu.SetExternalControlButtons(u"set"), VXString());
  EXPECT_EQ(menu.SetExternalControlButtons(nullptr), VXString(u"set"));
}

class RowDrawing : public ControlRow {
 protected:
  static const int kW = 500, kH = 820;
  void Build() {
    menu.SetCurrentMenu(u"ctrl", false);
    menu.CreateRegularMenu(vxRect{0, 0, 480, 800}, 0);
  }
};

TEST_F(RowDrawing, TheCellClassByMenuNameElseListElseNothing) {
  Build();
  guitest::AddClass(u"list_bg", {{u"bgcolor", u"#000080"}});
  guitest::SoftwareFrame none(kW, kH, 0);
  menu.PreDrawMenu(vxRect{0, 0, 480, 800}, none.Port());
  EXPECT_EQ(none.At(200, 300), 0u);  // a background class alone draws nothing
  guitest::AddClass(u"list", {{u"bgcolor", u"#800000"}});
  guitest::SoftwareFrame list(kW, kH, 0);
  menu.PreDrawMenu(vxRect{0, 0, 480, 800}, list.Port());
  list.Save("menu_predraw_list.png");
  EXPECT_EQ(list.At(200, 300), 0x800000u);  // "list" has no picture: the background class fills
  guitest::AddClass(u"list_ctrl", {{u"bgimage", u"mark"}});
  guitest::SoftwareFrame own(kW, kH, 0);
  menu.PreDrawMenu(vxRect{0, 0, 480, 800}, own.Port());
  own.Save("menu_predraw_own.png");
  EXPECT_EQ(own.At(200, 300), 0x00F800u);  // "list_ctrl"'s picture stretched over the rectangle
  EXPECT_EQ(own.At(479, 799), 0x00F800u);
  EXPECT_EQ(own.At(481, 300), 0u);
}

TEST_F(RowDrawing, HeaderLineAndDelimitersOfTheControlFilter) {
  Build();
  guitest::AddClass(u"list_header", {{u"bgcolor", u"#000080"}});
  guitest::AddClass(u"text", {{u"bgcolor", u"#800000"}});
  guitest::SoftwareFrame frame(kW, kH, 0);
  menu.PostDrawMenu(vxRect{0, 0, 480, 800}, frame.Port(), u"control");
  frame.Save("menu_control_row.png");
  EXPECT_EQ(frame.At(100, 300), 0u);  // the grid's buttons are not drawn
  EXPECT_EQ(frame.At(490, 790), 0u);  // the header ends at the rectangle's right
  // "Ok", of another class, is left to the header and gets no delimiter.
  EXPECT_EQ(frame.At(478, 799), 0x800000u);
  EXPECT_EQ(frame.At(481, 770), 0u);
  VXBmp* line = images.GetMenuItemImage(u"@menu_line_down", nullptr, nullptr, false);
  VXBmp* delimiter = images.GetMenuItemImage(u"@menu_delimiter", nullptr, nullptr, false);
  ASSERT_TRUE(line && delimiter);
  // The line: left edge at 0, bottom edge at the first control button's top.
  for (int x : {0, 17, 39}) EXPECT_EQ(frame.At(x, 737), imagetest::PixelAt(line->m_bmp, x, 0) & 0xF8F8F8) << x;
  EXPECT_EQ(frame.At(0, 739), imagetest::PixelAt(line->m_bmp, 0, 2) & 0xF8F8F8);
  // The delimiter after "Back", centred: (740 + 800 - 30) / 2 = 755.
  for (int y : {755, 770, 784})
    EXPECT_EQ(frame.At(241, y), imagetest::PixelAt(delimiter->m_bmp, 1, y - 755) & 0xF8F8F8) << y;
  EXPECT_NE(frame.At(240, 754), imagetest::PixelAt(delimiter->m_bmp, 0, 0) & 0xF8F8F8);
  // The whole menu draws the grid too.
  guitest::SoftwareFrame all(kW, kH, 0);
  menu.DrawMenu(vxRect{0, 0, 480, 800}, all.Port());
  all.Save("menu_whole.png");
  EXPECT_EQ(all.At(100, 100), 0x000080u);  // the grid's class "text"
  // Unfiltered, "Ok" is drawn, still without a delimiter (it is no "control").
  EXPECT_EQ(all.At(481, 770), 0u);
}

}  // namespace

namespace {

TEST(MenuColours, TextsAndTheSchemeKeptAcrossMenus) {
  const struct {
    const char16_t* text;
    unsigned long colour;
  } cases[] = {{u"#102030", 0x302010}, {u"102030", 0xFFFFFF}, {u"#10203", 0xFFFFFF}, {u"#1020304", 0xFFFFFF},
               {u"#GG2030", 0x3020FF}, {u"#FF8000", 0x0080FF}, {nullptr, 0xFFFFFF}, {u"", 0xFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(CAdvancedMenu::ColorFromString(c.text), c.colour);
  CAdvancedMenu menu;
  EXPECT_EQ(menu.GetButtonColor(u"x", u"CONTROL"), 0x5FA3FCu);
  EXPECT_EQ(menu.GetPressedButtonColor(u"x", u"control"), 0x5FA3FCu);
  EXPECT_EQ(menu.GetButtonColor(u"x", u"text"), 0u);
}

TEST_F(ControlRow, AColourLoadedForOneMenuStaysForTheNext) {
  menu.SetCurrentMenu(u"seven", false);
  menu.CreateRegularMenu(vxRect{0, 0, 480, 800}, 0);
  EXPECT_EQ(menu.GetColor(0), 0x302010u);
  menu.SetCurrentMenu(u"arrows", false);  // no colour keys
  menu.UpdateRegularMenu();
  EXPECT_EQ(menu.GetColor(0), 0x302010u);
  EXPECT_EQ(menu.GetColor(9), 0xB6A99Au);
}

TEST_F(RowDrawing, TheSelectedButtonFilterDrawsTheActiveOneAlone) {
  Build();
  guitest::AddClass(u"text", {{u"bgcolor", u"#800000"}});
  menu.SetActiveButton(menu.FindButtonByName(u"i1"));
  guitest::SoftwareFrame frame(kW, kH, 0);
  menu.PostDrawMenu(vxRect{0, 0, 480, 800}, frame.Port(), u"sel_btn_draw");
  EXPECT_EQ(frame.At(100, 100), 0u);
  EXPECT_EQ(frame.At(300, 100), 0x000080u);
}

}  // namespace
