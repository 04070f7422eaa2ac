// Palettes, orientation values and the page cache on the menus' pack
// ("orientation.xml"): the palette switch and the image names that follow
// it, the values chosen by orientation and time of day with their
// fallback, the day/night switch keeping the palette's name, the page cache
// rebuilt with the palette of the screen; frames of one page in day and
// night, "_hor" and "_vert", in the palette's colours (left as PNG).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/cell_class.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/draw_frames.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_palette.h"
#include "gui/menus/menu_panel_hooks.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"

namespace {

std::string Text(const vxchar* id) { return guitest::Utf8(GetLangManager()->GetString(id, 0, u"-").c_str()); }

class Controller : public CVxCommand {
 public:
  bool night = false;
  int panelView = 1;
  bool GetNight() override { return night; }
  int GetPanelView() override { return panelView; }
};

int g_reinits = 0;

class MenuPalettes : public ::testing::Test {
 protected:
  void SetUp() override {
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(pack.Name("orientation.xml").c_str(), false);
    lm->AddString(u"curpalette", u"", 1033);  // a table for the values
    lm->SetDefaultCP(1033);
    VxSetCommandProcessor(&controller);
    VxSetPanelsHooks(nullptr, [] { ++g_reinits; });
  }
  void TearDown() override {
    VxSetPanelsHooks(nullptr, nullptr);
    VxSetCommandProcessor(nullptr);
    CLayoutDialog::ClearPageMap();
    CLayoutDialog::ClearLockedPageMap();
    CLayoutDialog::SetRectPageMap(tagRECT{0, 0, 0, 0});
    CLayoutCellClass::ClearClassMap();
    GetLangManager()->ResetManager();
    SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  }
  guitest::OpenPack pack{"menus.zip"};
  Controller controller;
};

TEST_F(MenuPalettes, APaletteSwitchPointsTheImagesAtIt) {
  SwitchPalette(u"day");
  EXPECT_EQ(Text(u"@curpalette"), "day");
  EXPECT_EQ(Text(u"@arrow"), "day:arrow");
  EXPECT_NE(CLayoutCellClass::GetCellClass(u"dayonly"), nullptr);
  // The same palette again: nothing is rewritten, the classes stay.
  GetLangManager()->AddString(u"arrow", u"kept");
  CLayoutCellClass::ClearClassMap();
  SwitchPalette(u"day");
  EXPECT_EQ(Text(u"@arrow"), "kept");
  EXPECT_EQ(CLayoutCellClass::GetCellClass(u"dayonly"), nullptr);
  SwitchPalette(u"night_2x");
  EXPECT_EQ(Text(u"@curpalette"), "night_2x");
  EXPECT_EQ(Text(u"@arrow"), "night_2x:arrow");
  EXPECT_EQ(Text(u"@home"), "night_2x:home");
  EXPECT_EQ(guitest::Utf8(GetLangManager()->GetString(u"@curpalette", 1033).c_str()), "night_2x");
}

TEST_F(MenuPalettes, ValuesFollowTheOrientationAndTheTimeOfDay) {
  const struct {
    int w, h;
    bool night;
    int panelView;
    const char* side;
    const char* upright;
  } cases[] = {
      {800, 480, true, 1, "wide at night", "-"},
      {800, 480, false, 2, "wide at night", "-"},  // the inverted view counts as night
      {800, 480, false, 1, "wide", "-"},           // no "hor_day": the orientation's list
      {480, 800, false, 1, "tall", "yes"},
      {480, 480, true, 1, "tall", "yes"},  // a square screen is upright
  };
  for (const auto& c : cases) {
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("orientation.xml").c_str(), false);
    GetLangManager()->AddString(u"empty", u"earlier", 1033);
    GetLangManager()->SetDefaultCP(1033);
    SetDeviceData(c.w, c.h, nullptr, nullptr, nullptr);
    controller.night = c.night;
    controller.panelView = c.panelView;
    ChangeVertHorItems();
    EXPECT_EQ(Text(u"@side"), c.side) << c.w << "x" << c.h;
    EXPECT_EQ(Text(u"@upright"), c.upright) << c.w << "x" << c.h;
    EXPECT_EQ(Text(u"@empty"), "earlier") << c.w << "x" << c.h;  // an empty value is skipped
  }
}

TEST_F(MenuPalettes, DayAndNightKeepThePaletteNameAndSwitchTheClasses) {
  SwitchPalette(u"day_2x");
  controller.night = true;
  VXM_ChangeDayNight();
  EXPECT_EQ(Text(u"@curpalette"), "day_2x");
  EXPECT_NE(CLayoutCellClass::GetCellClass(u"nightonly"), nullptr);
  EXPECT_EQ(CLayoutCellClass::GetCellClass(u"dayonly"), nullptr);
  EXPECT_EQ(Text(u"@side"), "wide at night");
  EXPECT_EQ(g_reinits, 1);
  controller.night = false;
  VXM_ChangeDayNight();
  EXPECT_NE(CLayoutCellClass::GetCellClass(u"dayonly"), nullptr);
  EXPECT_EQ(Text(u"@side"), "wide");
  EXPECT_EQ(g_reinits, 2);
}

TEST_F(MenuPalettes, TheCacheIsRebuiltWithThePaletteOfTheScreen) {
  const struct {
    int w, h;
    const char* palette;
  } cases[] = {{320, 240, "day"}, {800, 480, "day_2x"}, {1024, 600, "day_3x"}};
  for (const auto& c : cases) {
    ASSERT_EQ(CLayoutDialog::AddPage2Map(u"pal_page_hor", CLayoutDialog::FullScreenRect()), 1);
    SetDeviceData(c.w, c.h, nullptr, nullptr, nullptr);
    VXM_InitLayoutsMap();
    EXPECT_EQ(CLayoutDialog::FindPage(u"pal_page_hor"), nullptr) << c.w;
    EXPECT_EQ(CLayoutDialog::IsRecalcPageMap(), 0) << c.w;
    EXPECT_EQ(Text(u"@curpalette"), c.palette) << c.w;
    EXPECT_EQ(Text(u"@arrow"), std::string(c.palette) + ":arrow") << c.w;
  }
}

// The page drawn in day and night on a wide and an upright screen: its
// cell shows the colour of its palette's class.
TEST_F(MenuPalettes, FramesOfOnePageInEachPaletteAndOrientation) {
  const struct {
    int w, h;
    bool night;
    const vxchar* layout;
    uint32_t colour;  // 0x00BBGGRR
  } cases[] = {
      {800, 480, false, u"pal_page_hor", 0x40A0D0},
      {800, 480, true, u"pal_page_hor", 0x703020},
      {480, 800, false, u"pal_page_vert", 0x40A0D0},
      {480, 800, true, u"pal_page_vert", 0x703020},
  };
  for (const auto& c : cases) {
    SetDeviceData(c.w, c.h, nullptr, nullptr, nullptr);
    controller.night = c.night;
    VXM_ChangeDayNight();
    VXM_InitLayoutsMap();
    ASSERT_EQ(CLayoutDialog::AddPage2Map(c.layout, CLayoutDialog::FullScreenRect()), 1);
    guitest::SoftwareFrame frame(c.w, c.h, 0);
    CLayoutDialog::FindPage(c.layout)->DrawMenu(vxRect{0, 0, 0, 0}, frame.Port());
    const std::string name = guitest::Utf8(c.layout) + (c.night ? "_night" : "_day");
    frame.Save("menu_palette_" + name + ".png");
    EXPECT_EQ(frame.At(c.w / 2, c.h / 4), c.colour) << name;
    if (c.h > c.w) EXPECT_EQ(frame.At(c.w / 2, c.h * 3 / 4), 0u) << name << ": below the half-high cell";
  }
}

}  // namespace
