// The menu command opens a page of the writer's language pack through the
// menu loop: the map memory is given back before the page is built, the
// controller is in the command menu while the page is on screen (a command
// of the page asks it, then ends the page), and the open-menu stack is empty
// again afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "support/modal_ticks.h"

namespace {

struct Journal : CMainCommand {
  std::vector<std::string> log;
  void ResetChartMemory() override {
    log.push_back("reset, menus open " + std::to_string(CVXMenu2::m_arMenuName().size()) + ", documents " +
                  (GetLangManager()->m_releaseAfterUse ? "to drop" : "kept"));
  }
};

TEST(CommandMenuPage, ThePageIsInTheCommandMenuUntilItCloses) {
  guitest::OpenPack pack;
  guitest::LoadDialogPages(pack);
  CLangManager* lm = GetLangManager();
  lm->m_releaseAfterUse = true;
  CVXMenu2::m_arAllMenuList() = {VXString(u"dlg_one")};  // as start-up lists the pages
  Journal c;
  VxSetCommandProcessor(&c);
  vxtest::ModalTicks ticks;
  ticks.beforePass = [&](int pass) {
    if (pass != 1) return;
    c.log.push_back(std::string("in the page: ") + (c.IsInCommandMenu() ? "in menu" : "not in menu"));
    VXUIContext* page = CLayoutDialog::FindPage(u"dlg_hor");
    ASSERT_NE(page, nullptr);
    page->GetConnection()->Invoke(u"cmd_any");
  };
  EXPECT_FALSE(c.IsInCommandMenu());
  ticks.Start();
  EXPECT_EQ(c.CommandMenu(nullptr, u"dlg_one"), 1);
  EXPECT_EQ(c.log, (std::vector<std::string>{"reset, menus open 0, documents kept", "in the page: in menu"}));
  EXPECT_TRUE(CVXMenu2::m_arMenuName().empty());
  EXPECT_FALSE(c.IsInCommandMenu());
  // "null" opens nothing.
  EXPECT_EQ(c.CommandMenu(nullptr, u"null"), 0);
  VxSetCommandProcessor(nullptr);
  CVXMenu2::m_arAllMenuList().clear();
  CLayoutDialog::ClearPageMap();
  lm->ResetManager();
}

}  // namespace
