// The dispatch of a settings sub-page, a single setting and the quick-menu
// sub-page in their dialogs, through the real modal loop on the writer's
// dialog pages: the dialog's kind and title, the edited items copied back
// into the list and applied (not for the quick-menu editor), Back
// returning to the page the settings were opened from, a close ending the
// dispatch, and a name that is neither going to the controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/menus/menu_loop.h"
#include "gui/menus/quick_menu_edit.h"
#include "support/modal_ticks.h"

namespace {

class Applying : public CVxCommand {
 public:
  std::vector<std::string> applied;
  bool ProcessVXSettings(VXSetingsList& items, bool) override {
    std::string keys;
    for (unsigned i = 0; i < items.Size(); ++i) keys += items[i].key.GetAString() + (items[i].changed ? "*" : "") + " ";
    applied.push_back(keys);
    return true;
  }
};

subSetItem_t Page(const char* menu, std::vector<const char*> names) {
  subSetItem_t page;
  page.menu = vxtest::Wide(menu).c_str();
  for (const char* n : names) page.items.push_back(subSetting_t{VXString(vxtest::Wide(n).c_str()), VXString(), VXString()});
  return page;
}

class MenuSettingsDialogs : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    VxSetCommandProcessor(&controller);
    CVXMenu2::m_mapSubSettings()[VXString(u"settings_sound")] = Page("SoundDlg", {"sound", "voice"});
    CVXMenu2::m_mapSubSettings()[VXString(u"settings_mymenu")] = Page("settings_mymenu", {"quick1", "quick2"});
    for (int n = 0; n < 12; ++n) AddQuickMenuItemFree(n);
    // The title is a reference to the name's own text.
    for (const char* name : {"settings_sound", "voice", "settings_mymenu"})
      GetLangManager()->AddString(vxtest::Wide(name).c_str(), vxtest::Wide(std::string("Title of ") + name).c_str());
  }
  void TearDown() override {
    CVXMenu2::m_mapSubSettings().clear();
    DialogPages::TearDown();
  }
  static void AddQuickMenuItemFree(int n);
  Applying controller;
};

void MenuSettingsDialogs::AddQuickMenuItemFree(int n) {
  VXString key;
  key.Format(u"quick%d_txt", n + 1);
  GetLangManager()->AddString(key.c_str(), u"@2settings");
  key.Format(u"quick%d_img", n + 1);
  GetLangManager()->AddString(key.c_str(), u"add");
}

TEST_F(MenuSettingsDialogs, SubPagesAndSingleSettingsOpenTheirDialog) {
  const struct {
    const char* what;
    const char* name;
    bool toggleFirst;  // toggle the first row and report it
    const vxchar* close;
    bool qmEditor;
    const char* titleKey;
    const char* result;
    std::vector<std::string> applied;
    bool soundAfter;
  } cases[] = {
      {"a sub-page, toggled, Back", "settings_sound", true, u"StdButtonBack", false, "@SoundDlg_title", "settings",
       {"sound* voice "}, false},
      {"a sub-page closed unchanged", "settings_sound", false, u"StdButtonClose", false, "@SoundDlg_title", "", {}, true},
      {"a single setting", "voice", true, u"StdButtonClose", false, "@OptionsDlg_title", "", {"voice* "}, true},
      {"the quick-menu sub-page", "settings_mymenu", false, u"StdButtonBack", true, "@settings_mymenu_title",
       "settings", {}, true},
  };
  for (const auto& c : cases) {
    controller.applied.clear();
    VXSetingsList list;
    list.AddBool(u"sound", true, true);
    list.AddBool(u"voice", false, true);
    list.AddBool(u"other", false, true);
    vx_vector<VXString> history{VXString(u"settings")};
    bool editor = false;
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      // The page's commands go to the dialog showing it.
      VXUIContext* page = CLayoutDialog::FindPage(u"options_hor");
      auto* dlg = page ? dynamic_cast<COptionsDlg*>(page->GetConnection()) : nullptr;
      if (pass != 1 || dlg == nullptr) return;
      editor = dynamic_cast<VXQMEditDlg*>(dlg) != nullptr;
      if (c.toggleFirst) {
        dlg->GetList()->GetStore()->CheckItem(0, false, true);
        dlg->GetList()->SetActiveRow(dlg->GetList()->FirstChild());
        dlg->Invoke(u"edit");
      }
      dlg->Invoke(c.close);
    };
    ticks.Start();
    const VXString result = VXM_ProcessMenuDialogs(nullptr, vxtest::Wide(c.name).c_str(), &list, history);
    EXPECT_EQ(result.GetAString(), c.result) << c.what;
    EXPECT_EQ(editor, c.qmEditor) << c.what;
    EXPECT_EQ(GetLangManager()->GetString(vxtest::Wide(c.titleKey).c_str(), 0, u"").GetAString(),
              "Title of " + std::string(c.name))
        << c.what;
    EXPECT_EQ(controller.applied, c.applied) << c.what;
    EXPECT_EQ(list[0].checked, c.soundAfter) << c.what << ": copied back into the list";
  }
}

TEST_F(MenuSettingsDialogs, OtherNamesGoToTheController) {
  VXSetingsList list;
  list.AddBool(u"sound", true, true);
  vx_vector<VXString> history;
  EXPECT_EQ(VXM_ProcessMenuDialogs(nullptr, u"zoom_in", &list, history).GetAString(), "zoom_in");
  EXPECT_EQ(VXM_ProcessMenuDialogs(nullptr, u"sound", nullptr, history).GetAString(), "sound") << "no list";
  EXPECT_TRUE(history.empty());
  EXPECT_TRUE(controller.applied.empty());
}

}  // namespace
