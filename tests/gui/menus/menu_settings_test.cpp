// Settings sub-pages and dynamic menu items on the writer's "quick_menu.xml":
// the sub-pages read from "menulist" (the page by default, a later one of a
// name replacing the earlier), their item lists from the controller's list
// with allBool and action rows, the edited items copied back; the dynamic
// names bound to their places (a name twice, a favourites item, a name no
// menu holds); the Boolean and radio items and their quick slot following
// the setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_page.h"
#include "gui/menus/quick_menu.h"

namespace {

std::string Text(const vxchar* id) { return guitest::Utf8(GetLangManager()->GetString(id, 0, u"-").c_str()); }
std::string Utf8(const VXString& s) { return guitest::Utf8(s.c_str()); }

class MenuSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::LoadQuickMenuPages(pack);
    CLangManager* lm = GetLangManager();
    lm->AddString(u"curpalette", u"day");
    CVXMenu2::m_arAllMenuList() = {VXString(u"QuickMenu"), VXString(u"settings"), VXString(u"settings_more")};
    list.AddBool(u"sound", true, true);
    list.AddBool(u"voice", false, true);
    VXSetingsList& route = list.AddRadioList(u"route_mode", true);
    route.AddChild(u"fast", false, nullptr);
    route.AddChild(u"short", true, nullptr);
    route[0].value_text = u"fastest";
    route[1].value_text = u"shortest";
  }
  void TearDown() override {
    CVXMenu2::m_arAllMenuList().clear();
    CVXMenu2::m_mapSubSettings().clear();
    CVXMenu2::m_arNonStaticItems().clear();
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    GetLangManager()->ResetManager();
  }
  guitest::OpenPack pack;
  VXSetingsList list;
};

TEST_F(MenuSettings, SubPagesAndTheirItemLists) {
  InitMapSubSettings();
  ASSERT_NE(CVXMenu2::GetSubSet(u"settings_plain"), nullptr);
  EXPECT_EQ(Utf8(CVXMenu2::GetSubSet(u"settings_plain")->menu), "OptionsDlg");
  EXPECT_EQ(Utf8(CVXMenu2::GetSubSet(u"settings_twice")->menu), "Second");
  ASSERT_NE(CVXMenu2::GetSubSet(u"settings_route"), nullptr);
  ASSERT_EQ(CVXMenu2::GetSubSet(u"settings_route")->items.size(), 2u);
  EXPECT_EQ(Utf8(CVXMenu2::GetSubSet(u"settings_route")->items[1].info), "Forget");

  bool allBool = false;
  VXSetingsList sound = CVXMenu2::GetSettingsSubList(VXString(u"settings_sound"), allBool, &list);
  EXPECT_TRUE(allBool);
  ASSERT_EQ(sound.size(), 2u);
  EXPECT_EQ(Utf8(sound[1].key), "voice");
  EXPECT_EQ(Utf8(list.GetSetting(u"voice")->second_text), "Row_bool");  // the row layout, in the list itself

  VXSetingsList route = CVXMenu2::GetSettingsSubList(VXString(u"settings_route"), allBool, &list);
  EXPECT_FALSE(allBool);
  ASSERT_EQ(route.size(), 2u);
  EXPECT_EQ(route[1].kind, unsigned(kSetAction));
  EXPECT_EQ(Utf8(route[1].key), "clear_history");
  EXPECT_EQ(Utf8(route[1].value_text), "clear_history");
  EXPECT_EQ(Utf8(route[1].second_text), "Row_action");
  EXPECT_EQ(Utf8(route[1].third_text), "Forget");

  allBool = true;
  EXPECT_EQ(CVXMenu2::GetSettingsSubList(VXString(u"no_such_page"), allBool, &list).size(), 0u);
  EXPECT_TRUE(allBool);  // untouched

  sound[0].checked = false;
  sound[0].changed = true;
  CVXMenu2::FillSettingsBySubSettings(sound, &list);
  EXPECT_FALSE(list.GetSetting(u"sound")->checked);
  EXPECT_TRUE(list.GetSetting(u"sound")->changed);
}

TEST_F(MenuSettings, DynamicNamesBindToTheirFirstPlaces) {
  InitArNonStaticItems();
  std::vector<std::string> bound;
  for (const nonStatItem_t& d : CVXMenu2::m_arNonStaticItems()) bound.push_back(Utf8(d.item) + "@" + Utf8(d.menu));
  EXPECT_EQ(bound, (std::vector<std::string>{"sound@settings", "route_mode@settings", "sound@settings_more"}));
}

TEST_F(MenuSettings, DynamicItemsAndTheirQuickSlotFollowTheSetting) {
  InitArNonStaticItems();
  for (int n = 0; n < 12; ++n) AddQuickMenuItem(n, u"@2settings", u"add");
  CVXMenu2::mapMatchInvoke2Cmd()[VXString(u"quick5")] = VXString(u"sound");
  GetLangManager()->AddString(u"settings_more_sound_on", u"speaker_on");
  GetLangManager()->AddString(u"settings_more_sound_off", u"speaker_off");
  const struct {
    bool on;
    const char* image;
    const char* text;
    const char* status;
  } cases[] = {{true, "day:settings_sound_on", "Sound on", "day:stat_on"},
               {false, "day:settings_sound_off", "Sound off", "day:stat_off"}};
  for (const auto& c : cases) {
    list.GetSetting(u"sound")->checked = c.on;
    CVXMenu2 menu(nullptr, 0, u"settings");
    menu.SetSettings(&list);
    menu.InitTexts();
    ASSERT_EQ(InitMenuPage(u"settings"), 1);
    EXPECT_EQ(Text(u"@icon2_image"), c.image);
    EXPECT_EQ(Text(u"@icon2_text"), c.text);
    EXPECT_EQ(Text(u"@icon2_status"), c.status);
    EXPECT_EQ(Text(u"@icon3_text"), "Route mode - Shortest");
    EXPECT_EQ(Text(u"@icon1_text"), "Favourite");  // a favourites item stays
    EXPECT_EQ(Text(u"@quick5_txt"), c.text);
    // The slot follows each place of the name, the last one bound last.
    EXPECT_EQ(Text(u"@quick5_img"), std::string("speaker_") + (c.on ? "on" : "off"));
    // The name's second place, on a page of its own.
    ASSERT_EQ(InitMenuPage(u"settings_more"), 1);
    EXPECT_EQ(Text(u"@icon2_text"), c.text);
    EXPECT_EQ(Text(u"@icon2_image"), std::string("day:speaker_") + (c.on ? "on" : "off"));
    EXPECT_EQ(Text(u"@icon1_text"), "Route again");  // bound on the first page only
  }
  // Without a settings list nothing follows.
  list.GetSetting(u"sound")->checked = true;
  CVXMenu2 bare(nullptr, 0, u"settings");
  bare.InitTexts();
  ASSERT_EQ(InitMenuPage(u"settings"), 1);
  EXPECT_EQ(Text(u"@icon2_text"), "Sound off");
}

}  // namespace
