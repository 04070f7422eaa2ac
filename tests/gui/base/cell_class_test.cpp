// Style classes: every attribute read by SetProps as a table (the "ref"
// rules, scaled radii, decorations), the class map where the first
// definition wins, and the palettes of the layout document chosen by day,
// night and the inverted panel view, with "default" as the fallback.
#include <gtest/gtest.h>

#include "gui/base/cell_class.h"
#include "gui/base/property_container.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"

namespace {

// Reads attribute lists into style classes and checks the resulting fields, then the map that
// finds classes by name, then the palettes loaded from layout documents. This helper goes through
// a temporary property container, the same SetProps route the references use. The class map, the
// device data and the language manager are shared by all tests, so the fixtures set them up and
// clear them around each one. Palettes adds a fake display whose state decides which palette
// InitMapCellClasses loads.
CLayoutCellClass Read(std::initializer_list<std::pair<const char16_t*, const char16_t*>> attributes) {
  CPropertyContainer props;
  for (const auto& a : attributes) props.SetProperty(a.first, a.second);
  CLayoutCellClass cls;
  cls.SetProps(&props);
  return cls;
}

class CellClasses : public ::testing::Test {
 protected:
  // The map is static and the first definition of a name wins, so a class left over from another
  // test would block a new one. It is cleared both before and after.
  void SetUp() override {
    SetDeviceData(800, 480, nullptr, nullptr, nullptr);
    CLayoutCellClass::ClearClassMap();
  }
  void TearDown() override { CLayoutCellClass::ClearClassMap(); }
};

TEST_F(CellClasses, ANewClassAndANullContainer) {
  CLayoutCellClass cls;
  EXPECT_EQ(cls.alpha, 256);
  EXPECT_EQ(cls.imageAlign, 4);
  EXPECT_EQ(cls.decoration, 1u);
  EXPECT_EQ(cls.textColor, 0xFFFFFFu);
  EXPECT_EQ(cls.fontSize, 12);
  EXPECT_EQ(cls.selColor, 0xFB9728u);
  EXPECT_EQ(cls.bgImageAlpha, 256);
  // A null container must leave the fields as the constructor set them.
  cls.SetProps(nullptr);
  EXPECT_EQ(cls.alpha, 256);
}

TEST_F(CellClasses, FillsFromTheColourAttributes) {
  // One colour gives fill 1, two give 2 with "fillvert" 1 and 3 otherwise; an "alpha" attribute
  // adds 3, so these become 4, 5 and 6. Once "bgcolor" is present, a missing "alpha" is stored as
  // -1, while without it the initial 256 stays. In a gradient alpha2 follows alpha unless it is
  // given itself.
  const struct {
    std::initializer_list<std::pair<const char16_t*, const char16_t*>> attributes;
    int fill, alpha, alpha2;
    uint32_t bg, bg2;
  } cases[] = {
      {{}, 0, 256, 256, 0, 0},
      {{{u"bgcolor", u"#102030"}}, 1, -1, 256, 0x302010, 0},
      {{{u"bgcolor", u"#102030"}, {u"alpha", u"128"}}, 4, 128, 256, 0x302010, 0},
      {{{u"bgcolor", u"#102030"}, {u"bgcolor2", u"#405060"}, {u"fillvert", u"1"}}, 2, -1, -1, 0x302010, 0x605040},
      {{{u"bgcolor", u"#102030"}, {u"bgcolor2", u"#405060"}, {u"fillvert", u"2"}}, 3, -1, -1, 0x302010, 0x605040},
      {{{u"bgcolor", u"#102030"}, {u"bgcolor2", u"#405060"}, {u"fillvert", u"1"}, {u"alpha", u"100"}},
       5, 100, 100, 0x302010, 0x605040},
      {{{u"bgcolor", u"#102030"}, {u"bgcolor2", u"#405060"}, {u"alpha", u"100"}, {u"alpha2", u"50"}},
       6, 100, 50, 0x302010, 0x605040},
      {{{u"bgcolor2", u"#405060"}}, 0, 256, 256, 0, 0},  // a second colour alone does nothing
      {{{u"bgcolor", u"102030"}}, 1, -1, 256, 0xFFFFFF, 0},
      {{{u"bgcolor", u"#GG2030"}}, 1, -1, 256, 0x3020FF, 0},
  };
  for (const auto& c : cases) {
    // "#102030" is stored with red in the low byte, 0x302010. Text without "#" gives white, and a
    // pair that is not hexadecimal gives 0xFF for its channel alone: "#GG2030" becomes 0x3020FF.
    const CLayoutCellClass cls = Read(c.attributes);
    EXPECT_EQ(cls.fill, c.fill);
    EXPECT_EQ(cls.alpha, c.alpha);
    EXPECT_EQ(cls.alpha2, c.alpha2);
    EXPECT_EQ(cls.bgcolor, c.bg);
    EXPECT_EQ(cls.bgcolor2, c.bg2);
  }
}

TEST_F(CellClasses, EveryOtherAttribute) {
  const CLayoutCellClass cls =
      Read({{u"border", u"3"}, {u"bordercolor", u"#FF0000"}, {u"valign", u"bottom"}, {u"align", u"right"},
            {u"bgimage", u"logo"}, {u"bgimagealpha", u"77"}, {u"bgmode", u"FILL"}, {u"imagealign", u"Left"},
            {u"textcolor", u"#112233"}, {u"fontsize", u"17"}, {u"selcolor", u"#445566"},
            {u"textdecoration", u"BIUWCS"}, {u"widetextbg", u"#778899"}, {u"padding", u"4"}, {u"margins", u"6"}});
  EXPECT_EQ(cls.border, 3);
  EXPECT_EQ(cls.borderColor, 0x0000FFu);
  EXPECT_EQ(cls.alignFlags, 8u | 2u);
  EXPECT_EQ(cls.bgImage, VXString(u"logo"));
  EXPECT_EQ(cls.bgImageAlpha, 77);
  // "FILL" and "Left" above are matched whatever their case.
  EXPECT_EQ(cls.bgMode, 2);
  EXPECT_EQ(cls.imageAlign, 1);
  EXPECT_EQ(cls.textColor, 0x332211u);
  EXPECT_EQ(cls.fontSize, 17);
  EXPECT_EQ(cls.selColor, 0x665544u);
  EXPECT_EQ(cls.decoration, 1u + 2 + 4 + 8 + 16 + 32);
  EXPECT_EQ(cls.wideTextBg, 0x998877u);
  // One number sets all four sides.
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(cls.padding[k] == 4 && cls.margins[k] == 6);
  // The pointer to member lets a row name the field it checks, so one loop can test different
  // fields.
  const struct {
    const char16_t *attribute, *value;
    int32_t CLayoutCellClass::*field;
    int32_t expected;
  } words[] = {{u"bgmode", u"scale", &CLayoutCellClass::bgMode, 1},
               {u"bgmode", u"DirectDraw", &CLayoutCellClass::bgMode, 3},
               {u"bgmode", u"tile", &CLayoutCellClass::bgMode, 0},
               {u"imagealign", u"top", &CLayoutCellClass::imageAlign, 0},
               {u"imagealign", u"bottom", &CLayoutCellClass::imageAlign, 2},
               {u"imagealign", u"right", &CLayoutCellClass::imageAlign, 3},
               {u"imagealign", u"middle", &CLayoutCellClass::imageAlign, 4}};
  for (const auto& w : words) EXPECT_EQ(Read({{w.attribute, w.value}}).*w.field, w.expected) << w.value;
}

TEST_F(CellClasses, DecorationLettersTakeOneLineMode) {
  const struct {
    const char16_t* letters;
    uint32_t decoration;
  } cases[] = {{u"", 1}, {u"CS", 33}, {u"RC", 65}, {u"R", 129}, {u"b", 1}, {u"W", 17}, {u"IUB", 15}};
  for (const auto& c : cases) EXPECT_EQ(Read({{u"textdecoration", c.letters}}).decoration, c.decoration);
  EXPECT_EQ(Read({{u"widetextbg", u"#778899"}}).wideTextBg, 0u);  // only with W
}

TEST_F(CellClasses, RadiiFollowTheShorterSideAndNeverVanish) {
  // The radius is multiplied by the shorter side over 240: on 800 x 480, 10 * 480 / 240 = 20. On
  // 100 x 100 a radius of 1 would come to 0.4 and vanish, so it is raised to 1, while a radius
  // given as 0 stays 0.
  const struct {
    int w, h;
    const char16_t* radius;
    int32_t expected;
  } cases[] = {{800, 480, u"10", 20}, {100, 100, u"1", 1}, {480, 800, u"3", 6}, {320, 240, u"0", 0}, {320, 240, u"7", 7}};
  for (const auto& c : cases) {
    SetDeviceData(c.w, c.h, nullptr, nullptr, nullptr);
    EXPECT_EQ(Read({{u"roundrad", c.radius}}).roundRad, c.expected) << c.w << "x" << c.h;
  }
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
}

TEST_F(CellClasses, AReferenceKeepsSomeFieldsAndNotOthers) {
  CLayoutCellClass centred = Read({{u"align", u"center"}, {u"valign", u"middle"}, {u"bgimage", u"ok"},
                                   {u"textcolor", u"#102030"}, {u"bgcolor", u"#F80000"}, {u"border", u"2"},
                                   {u"bgmode", u"scale"}, {u"fontsize", u"20"}, {u"padding", u"3"}});
  CLayoutCellClass::AddClass2Map(u"Centred", centred);
  // The lookup ignores case: the class was added as "Centred". Alignment, text colour, fill and
  // background mode come over from it; image, border, font size and padding go back to the values
  // of a new class.
  const CLayoutCellClass left = Read({{u"ref", u"centred"}, {u"align", u"left"}});
  // Alignment words are added to the inherited flags and do not replace them, so a class cannot
  // undo the centring of the one it refers to.
  EXPECT_EQ(left.alignFlags, 30u);  // "left" adds nothing
  EXPECT_TRUE(left.bgImage.empty());
  EXPECT_EQ(left.textColor, 0x302010u);
  EXPECT_EQ(left.fill, 1);
  EXPECT_EQ(left.bgcolor, 0x0000F8u);
  EXPECT_EQ(left.bgMode, 1);
  EXPECT_EQ(left.border, 0);
  EXPECT_EQ(left.fontSize, 12);
  EXPECT_EQ(left.padding[0], 0);
  const CLayoutCellClass other = Read({{u"ref", u"centred"}, {u"bgcolor", u"#0000F8"}});
  // The class's own attributes are applied over the inherited ones, so its colour wins.
  EXPECT_EQ(other.bgcolor, 0xF80000u);
  // An unknown reference is no error; the class is read as if it had none.
  EXPECT_EQ(Read({{u"ref", u"missing"}}).alignFlags, 0u);
}

TEST_F(CellClasses, TheFirstDefinitionWins) {
  CLayoutCellClass first = Read({{u"bgcolor", u"#0000F8"}}), second = Read({{u"bgcolor", u"#F80000"}});
  EXPECT_EQ(CLayoutCellClass::AddClass2Map(u"Button", first), 1);
  // The result is 1 although the second definition is dropped, so a caller cannot tell from it
  // whether its class was stored.
  EXPECT_EQ(CLayoutCellClass::AddClass2Map(u"button", second), 1);
  const CLayoutCellClass* found = CLayoutCellClass::GetCellClass(u"BUTTON");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->bgcolor, first.bgcolor);
  EXPECT_EQ(CLayoutCellClass::GetCellClass(u""), nullptr);
  EXPECT_EQ(CLayoutCellClass::GetCellClass(nullptr), nullptr);
}

// Plays the display for the palette choice: a test sets the two fields and the code under test
// reads them through the command interface. The tests use view 2 for the inverted panel.
class Display : public CVxCommand {
 public:
  bool GetNight() override { return night; }
  int GetPanelView() override { return view; }
  bool night = false;
  int view = 1;
};

class Palettes : public CellClasses {
 protected:
  void SetUp() override {
    CellClasses::SetUp();
    // The processor is registered as a pointer to a member of the fixture, so TearDown has to take
    // it out again before the fixture is destroyed.
    VxSetCommandProcessor(&display);
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("palettes.xml").c_str(), false);
  }
  void TearDown() override {
    GetLangManager()->ResetManager();
    VxSetCommandProcessor(nullptr);
    CellClasses::TearDown();
  }
  guitest::OpenPack pack{"menus.zip"};
  Display display;
};

TEST_F(Palettes, TheDisplayChoosesThePalette) {
  // In the third row both conditions hold and the night palette is expected, so night comes before
  // the inverted view.
  const struct {
    bool night;
    int view;
    const char16_t* only;
    uint32_t solid;
  } cases[] = {{false, 1, u"plain", 0x0000F8}, {true, 1, u"nightonly", 0x800000},
               {true, 2, u"nightonly", 0x800000}, {false, 2, u"invertonly", 0xF8F8F8}};
  for (const auto& c : cases) {
    display.night = c.night, display.view = c.view;
    // Called again for each row without clearing the map here. Since first definitions win,
    // "solid" can change its colour only if the old classes are dropped before the new palette is
    // read.
    InitMapCellClasses();
    EXPECT_NE(CLayoutCellClass::GetCellClass(c.only), nullptr) << c.night << c.view;
    ASSERT_NE(CLayoutCellClass::GetCellClass(u"solid"), nullptr);
    EXPECT_EQ(CLayoutCellClass::GetCellClass(u"solid")->bgcolor, c.solid);
  }
}

TEST_F(Palettes, TheDayPaletteOfThePack) {
  InitMapCellClasses();
  const CLayoutCellClass* button = CLayoutCellClass::GetCellClass(u"button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->bgcolor, 0xF80000u);  // "#0000F8", the first of the two
  const CLayoutCellClass* leftmore = CLayoutCellClass::GetCellClass(u"LeftMore");
  ASSERT_NE(leftmore, nullptr);
  // Flags and text colour come through references, each class having taken its values from the one
  // before it, so a class has to be in the map before another refers to it.
  EXPECT_EQ(leftmore->alignFlags, 30u);
  EXPECT_EQ(leftmore->textColor, 0x302010u);  // along the chain from "centred"
  EXPECT_EQ(leftmore->fill, 1);
  EXPECT_EQ(CLayoutCellClass::GetCellClass(u"rounded")->roundRad, 20);
  EXPECT_EQ(CLayoutCellClass::GetCellClass(u"full")->roundRad, 2);
  // Classes of the other palettes must not be loaded along with the day's.
  EXPECT_EQ(CLayoutCellClass::GetCellClass(u"nightonly"), nullptr);
}

TEST_F(Palettes, AMissingPaletteFallsBackToDefaultAndNoneLeavesTheMap) {
  GetLangManager()->InitFromXMLFile(pack.Name("palettes_default.xml").c_str(), false);
  InitMapCellClasses();
  EXPECT_NE(CLayoutCellClass::GetCellClass(u"fallback"), nullptr);
  EXPECT_EQ(CLayoutCellClass::GetCellClass(u"plain"), nullptr);
  GetLangManager()->InitFromXMLFile(pack.Name("palettes_none.xml").c_str(), false);
  InitMapCellClasses();
  // With no usable palette the map is left as it was, so this still finds the class from the
  // document loaded before. The check depends on that earlier load.
  EXPECT_NE(CLayoutCellClass::GetCellClass(u"fallback"), nullptr);
}

}  // namespace
