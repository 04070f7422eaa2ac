// The menu system's start-up over the writer's "quick_menu.xml": the list of
// all menus and the quick menu's marked ones, then the sub-pages, the
// dynamic items bound over that list, the catalogue, the quick menu's file
// and the page cache; the shut-down emptying the cache; the main-screen
// slots and their images.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gui/dialogs/layout_dialog.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_loop.h"

namespace {

std::string Text(const vxchar* id) { return guitest::Utf8(GetLangManager()->GetString(id, 0, u"-").c_str()); }

std::vector<std::string> Names(const vx_vector<VXString>& names) {
  std::vector<std::string> out;
  for (const VXString& n : names) out.push_back(guitest::Utf8(n.c_str()));
  return out;
}

class MenuStartup : public ::testing::Test {
 protected:
  void SetUp() override { guitest::LoadQuickMenuPages(pack); }
  void TearDown() override {
    VXM_FinitStartupDialog();
    CLayoutDialog::SetRectPageMap(tagRECT{0, 0, 0, 0});
    for (auto* list : {&CVXMenu2::m_arAllMenuList(), &CVXMenu2::m_arQMMenuList()}) list->clear();
    CVXMenu2::m_arNonStaticItems().clear();
    CVXMenu2::m_arQmItems().clear();
    CVXMenu2::m_mapSubSettings().clear();
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    GetLangManager()->ResetManager();
  }
  guitest::OpenPack pack;
};

TEST_F(MenuStartup, TheMenuSystemIsBuiltInOrder) {
  std::ofstream(pack.Documents("QM.dat"), std::ios::binary) << "1|QM|65001\n\"Zoom\" \"zoom\" \"zoom_in\"\n";
  GetLangManager()->AddString(u"quick12_txt", u"stale");
  VXM_InitStartupDialog();
  EXPECT_EQ(Names(CVXMenu2::m_arAllMenuList()), (std::vector<std::string>{"QuickMenu", "settings", "settings_more"}));
  EXPECT_EQ(Names(CVXMenu2::m_arQMMenuList()), (std::vector<std::string>{"QuickMenu"}));
  // The dynamic items are bound over the menus just listed.
  ASSERT_EQ(CVXMenu2::m_arNonStaticItems().size(), 3u);
  EXPECT_NE(CVXMenu2::GetSubSet(u"settings_sound"), nullptr);
  EXPECT_EQ(CVXMenu2::m_arQmItems().size(), 3u);
  EXPECT_EQ(Text(u"@quick1_txt"), "Zoom");  // the file read after the free slots
  EXPECT_EQ(Text(u"@quick12_txt"), "Free slot");
  const tagRECT r = CLayoutDialog::GetRectPageMap();
  EXPECT_EQ((std::vector<int>{r.right, r.bottom, CLayoutDialog::IsRecalcPageMap()}), (std::vector<int>{800, 480, 0}));
  ASSERT_EQ(CLayoutDialog::AddPage2Map(u"dlg_hor", CLayoutDialog::FullScreenRect()), 0);  // no layouts here
  VXM_FinitStartupDialog();
  EXPECT_EQ(CLayoutDialog::FindPage(u"dlg_hor"), nullptr);
}

TEST_F(MenuStartup, MainScreenSlotsShowTheirPageAndRunIt) {
  GetLangManager()->AddString(u"curpalette", u"night");
  AddMainScreensItem(0, u"search");
  AddMainScreensItem(1, u"map");
  EXPECT_EQ(Text(u"@main1_txt"), "Find");
  EXPECT_EQ(Text(u"@main1_img"), "night:find");
  EXPECT_EQ(Text(u"@main2_img"), "night:su_map");  // not among the main commands
  EXPECT_EQ(guitest::Utf8(CVXMenu2::mapMatchInvoke2Cmd()[VXString(u"main2")].c_str()), "map");
}

}  // namespace
