// The quick-menu editor through the real modal loop on the writer's
// "settings_mymenu" page, driven by the arrow and centre keys: an assigned
// slot ends the page with its invoke name, a free one opens the catalogue
// ("QMEditDlg") whose focused row is stored in the slot, the slot's map
// entry and "QM.dat"; Back from the catalogue changes and writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gui/dialogs/dialog_pages.h"
#include "gui/menus/quick_menu.h"
#include "gui/menus/quick_menu_edit.h"
#include "support/modal_ticks.h"

namespace {

// The "-" is what comes back for an id without an entry, so a missing slot text shows up as "-"
// and not as an empty string.
std::string Text(const char* id) { return GetLangManager()->GetString(vxtest::Wide(id).c_str(), 0, u"-").GetAString(); }

class QuickMenuEdit : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    GetLangManager()->InitFromXMLFile(pack.Name("quick_menu.xml").c_str(), false);
    InitArQMItems();
    // The second test picks catalogue row 1 and reads m_arQmItems()[1], so fewer than two entries
    // stop the test here.
    ASSERT_GE(CVXMenu2::m_arQmItems().size(), 2u);
    // This loop has to run before the two calls below, or it would free their slots again. Indexes
    // count from 0 and names from 1: quick1 and quick3 end up assigned, quick2 and quick4 free.
    for (int n = 0; n < 12; ++n) AddQuickMenuItem(n, u"@2settings", u"add");
    AddQuickMenuItem(0, u"Zoom in", u"zoom_plus");
    AddQuickMenuItem(2, u"Route", u"route");
    for (const char* key : {"quick1", "quick2", "quick3", "quick4"}) given.AddAction(vxtest::Wide(key).c_str(), u"", true, u"", u"");
  }
  void TearDown() override {
    // These containers are reached through static accessors and outlive the fixture, so whatever a
    // test left in them is dropped here.
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    CVXMenu2::m_arQmItems().clear();
    DialogPages::TearDown();
  }
  // Down n times then the centre key, posted at the given pass.
  static void Choose(int downs) {
    for (int i = 0; i < downs; ++i) AddSystemMessage(KEY_DOWN, 20, 0);
    AddSystemMessage(KEY_DOWN, 23, 0);
  }
  std::string File() const {
    std::ifstream in(pack.Documents("QM.dat"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // An existing but empty file gives "", so "(none)" means that QM.dat could not be opened.
    return in ? s.str() : "(none)";
  }
  VXSetingsList given;
};

TEST_F(QuickMenuEdit, TheRowsShowTheSlots) {
  VXQMEditDlg dlg(nullptr, u"settings_mymenu", false);
  dlg.SetSettings(&given);
  ASSERT_TRUE(dlg.InitBySettings());
  const VXSetingsList& rows = dlg.GetRows();
  ASSERT_EQ(rows.Size(), 4u);
  // The row went in with the key "quick1"; InitBySettings has put the slot's text in its place.
  EXPECT_EQ(rows[0].key.GetAString(), "Zoom in");
  EXPECT_EQ(rows[0].value_text.GetAString(), "zoom_plus");
  EXPECT_EQ(rows[0].second_text.GetAString(), "Action_QM");
  EXPECT_EQ(rows[1].value_text.GetAString(), "add") << "a free slot";
  EXPECT_EQ(rows[2].key.GetAString(), "Route");

  VXSetingsList none;
  VXQMEditDlg empty(nullptr, u"settings_mymenu", false);
  empty.SetSettings(&none);
  EXPECT_EQ(empty.DoModal(), 2) << "no rows: the run does not start";
  EXPECT_FALSE(VXQMEditDlg::SetQMItem(0, nullptr, nullptr, nullptr));
  // SetUp writes no QM.dat, so this shows that neither the run without rows nor the refused
  // SetQMItem created one.
  EXPECT_EQ(File(), "(none)");
}

TEST_F(QuickMenuEdit, SlotsAreChosenAndAssigned) {
  const struct {
    const char* what;
    int row;           // from 0
    int catalogueRow;  // -1: Back from the catalogue
    const char* resultText;
    bool assigned;
  } cases[] = {
      {"an assigned slot ends the page", 2, -1, "quick3", false},
      {"a free slot takes the catalogue's second entry", 3, 1, "", true},
      {"Back from the catalogue", 1, -1, "", false},
  };
  for (const auto& c : cases) {
    // Slot texts and images are not reset between cases. That works because the cases use
    // different slots: quick3, quick4 and quick2.
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    const std::string old = "1|QM|65001\n\"Old\" \"old\" \"old_cmd\"\n";
    std::ofstream(pack.Documents("QM.dat"), std::ios::binary) << old;
    VXSetingsList list = given;
    VXQMEditDlg dlg(nullptr, u"settings_mymenu", false);
    dlg.SetSettings(&list);
    vxtest::ModalTicks ticks(20);
    int outer = 0, during = 0;
    ticks.beforePass = [&](int pass) {
      if (pass == 1) outer = VXDialog::dialogscounter;
      if (pass == 2) during = VXDialog::dialogscounter;
      // The first Down lands on row 0, so row 2 takes three Downs before the centre key. The
      // catalogue counts the same way: its row 1 takes two.
      if (pass == 1) Choose(c.row + 1);
      if (pass == 2 && c.catalogueRow >= 0) Choose(c.catalogueRow + 1);
      if (pass == 2 && c.catalogueRow < 0) AddSystemMessage(KEY_DOWN, 27, 0);  // Esc: Back
      // An assigned slot has already ended the page by itself; the other two cases return to it
      // from the catalogue and need this close for DoModal to return.
      if (pass == 4 && dlg.IsAlive()) dlg.Invoke(u"StdButtonClose");
    };
    ticks.Start();
    EXPECT_EQ(dlg.DoModal(), 1) << c.what;
    EXPECT_EQ(dlg.GetResultText().GetAString(), c.resultText) << c.what;
    // Row 2 is left out because an assigned slot opens no catalogue. For the others, one more
    // dialog is counted at pass 2 than at pass 1.
    if (c.row != 2) EXPECT_EQ(during, outer + 1) << c.what << ": the catalogue is open at pass 2";
    const std::string slot = "quick" + std::to_string(c.row + 1);
    const qmItem_t& second = CVXMenu2::m_arQmItems()[1];
    if (c.assigned) {
      EXPECT_EQ(Text(("@" + slot + "_txt").c_str()), second.tip.GetAString()) << c.what;
      EXPECT_EQ(Text(("@" + slot + "_img").c_str()), second.image.GetAString()) << c.what;
      // The map is keyed by the bare slot name, without the "@" and suffix of the text ids. A
      // missing entry would be created empty here and fail against the name.
      EXPECT_EQ(CVXMenu2::mapMatchInvoke2Cmd()[vxtest::Wide(slot).c_str()].GetAString(), second.name.GetAString());
      EXPECT_EQ(dlg.GetRows()[c.row].key.GetAString(), second.tip.GetAString());
      EXPECT_TRUE(dlg.GetRows()[c.row].changed);
      EXPECT_TRUE(dlg.IsChanged());
      const std::string line = "\"" + second.tip.GetAString() + "\" \"" + second.image.GetAString() + "\" \"" +
                               second.name.GetAString() + "\"\n";
      // rfind with position 0 tests for a prefix: the header has to be the very start of the file.
      EXPECT_EQ(File().rfind("1|QM|65001\n", 0), 0u) << File();
      EXPECT_NE(File().find(line), std::string::npos) << File();
    } else {
      EXPECT_EQ(File(), old) << c.what << ": nothing written";
      EXPECT_FALSE(dlg.IsChanged()) << c.what;
      EXPECT_EQ(Text(("@" + slot + "_img").c_str()), c.row == 2 ? "route" : "add") << c.what;
    }
  }
}

}  // namespace
