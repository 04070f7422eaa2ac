// The tow-truck form on the writer's "sendsos" page through the real modal
// loop: its rows from the stored name and number, Next queueing the SOS
// request of kind 1 (decoded by the message server's envelope reader) with
// or without the car position, the typed name and number kept unless
// cleared, Back sending nothing, and the technical support entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/lists/scroll_list.h"
#include "gui/widgets/edit_box.h"
#include "online/dialogs/request_dialog_pages.h"
#include "online/dialogs/sos_dialog.h"
#include "platform/dialog_runs.h"

namespace {

using requesttest::Utf8;

// Degrees as the request carries them: 2^24 / 180 steps, truncated.
std::string Steps(double degrees) { return std::to_string(int32_t(std::trunc(degrees * 16777216.0 / 180.0))); }

// The form runs inside a modal loop that does not return until the page closes, so a test cannot
// act on it step by step from outside. Fill therefore hands Run two callbacks: one opens the form,
// the other receives a pass number and plays one step of the script on each pass.
class SosForm : public requesttest::Pages {
 protected:
  void SetUp() override {
    Pages::SetUp();
    // The base's SetUp comes first, then the pager is pointed at the fixture's own client, whose
    // queue the Back and technical support tests read afterwards.
    controller.pager = &client;
  }
  static VXWindow* Child(const vxchar* name) {
    // A page that is not open, or has no root, gives null here, which EditRow turns into a test
    // failure instead of a null dereference.
    VXUIContext* page = CLayoutDialog::FindPage(u"sendsos_hor");
    return page && page->GetRoot() ? page->GetRoot()->GetChildByName(name, true) : nullptr;
  }
  static void EditRow(int n) {
    // The cast of a null child is null too, so a missing page and a child of another type both
    // stop at the assertion.
    auto* list = dynamic_cast<VXScrollList*>(Child(u"list"));
    ASSERT_NE(list, nullptr);
    list->SetActiveIndex(n);
    // The key message names no row, so the active index has to be set before it is posted.
    AddSystemMessage(KEY_DOWN, 23, 0);
  }
  // Row n typed over with text, then the bar's Next or Back.
  int Fill(std::vector<std::pair<int, const vxchar*>> edits, bool next, VXString* followUp) {
    // Passes go in pairs, the odd one opening a row and the even one typing into it. With two
    // edits, passes 1 and 2 serve the first, 3 and 4 the second, 5 does nothing and 6 taps the
    // bar; with no edits the tap comes on pass 2.
    return Run([&](void* parent) { return Sos_Cartug(parent, followUp); }, [&](int pass) {
      const size_t edit = size_t(pass - 1) / 2;
      if (pass >= 1 && edit < edits.size()) {
        if (pass % 2 == 1) EditRow(edits[edit].first);
        else TypeAndConfirm(edits[edit].second);
      } else if (pass == int(2 * edits.size()) + 2) {
        TapBar(next);
      }
    });
  }

  VXPagingClientImpl client;
};

TEST_F(SosForm, NextQueuesKindOneWithTheRowsAsTheyAre) {
  struct Case {
    const char* what;
    const vxchar *storedName, *storedNumber;
    std::vector<std::pair<int, const vxchar*>> edits;
    bool fix;
    // The record is what goes out, while name and number are what the controller must hold
    // afterwards. They part in the third case: the cleared name is sent as an empty field 30, yet
    // "Anna" stays stored. Steps cuts the fraction: 43.7395 degrees is about 4076816.88 steps and
    // is expected as 4076816.
    std::string record, name, number;
  } cases[] = {
      {"all empty, no fix", u"", u"", {}, false, "rec code=45 n=4 8:1:1 30:4:\"\" 32:4:\"\" 7:4:\"\"", "", ""},
      {"stored rows and a comment at the car", u"Anna", u"+377 555", {{2, u"flat tyre"}}, true,
       "rec code=45 n=6 8:1:1 30:4:\"Anna\" 32:4:\"+377 555\" 7:4:\"flat tyre\" 25:1:" + Steps(43.7395) +
           " 26:1:" + Steps(7.4277),
       "Anna", "+377 555"},
      {"the name cleared, a new number", u"Anna", u"+377 555", {{0, u""}, {1, u"+33 600"}}, false,
       "rec code=45 n=4 8:1:1 30:4:\"\" 32:4:\"+33 600\" 7:4:\"\"", "Anna", "+33 600"},
  };
  for (const Case& c : cases) {
    // A client for each case keeps the queue to one record, so the whole list can be compared.
    VXPagingClientImpl fresh;
    controller.pager = &fresh;
    controller.myName = c.storedName;
    controller.myNumber = c.storedNumber;
    controller.fix = c.fix;
    // The position is set in every case, so its absence from the record without a fix is due to
    // the fix flag alone.
    controller.carLat = 43.7395;
    controller.carLon = 7.4277;
    VXString followUp;
    EXPECT_EQ(Fill(c.edits, true, &followUp), 0) << c.what;
    EXPECT_EQ(Utf8(followUp), "menu_back") << c.what;
    EXPECT_EQ(vxtest::QueuedRecords(fresh, u"SOSA"), std::vector<std::string>{c.record}) << c.what;
    EXPECT_EQ(Utf8(controller.myName), c.name) << c.what;
    EXPECT_EQ(Utf8(controller.myNumber), c.number) << c.what;
  }
}

TEST_F(SosForm, TheRowsShowTheStoredNameAndNumberUnderTheTitle) {
  controller.myName = u"Anna";
  controller.myNumber = u"555";
  VXSetingsList rows;
  CSosCarTugDlg dlg(nullptr, u"sendsos");
  // The dialog fills this local list through the pointer, so the list must be set before
  // InitBySettings and the rows can be read directly.
  dlg.SetSettings(&rows);
  dlg.InitBySettings();
  ASSERT_EQ(rows.Size(), 3u);
  EXPECT_EQ(Utf8(rows[0].key) + "|" + Utf8(rows[0].value_text), "Name|Anna");
  EXPECT_EQ(Utf8(rows[1].key) + "|" + Utf8(rows[1].value_text), "Telephone|555");
  EXPECT_EQ(Utf8(rows[2].key) + "|" + Utf8(rows[2].value_text), "Comment|");
  EXPECT_EQ(Utf8(dlg.GetName()), "Anna");
  EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@send_sos_title")), "Call a tow truck");
  // The getters read the rows and not the controller: with the list emptied the number is gone,
  // although the controller still holds "555".
  rows.clear();
  EXPECT_EQ(Utf8(dlg.GetTelephone()), "") << "no row, no text";
}

TEST_F(SosForm, BackSendsNothingButKeepsATypedName) {
  VXString followUp;
  EXPECT_EQ(Fill({{0, u"Bea"}}, false, &followUp), 0);
  EXPECT_EQ(Utf8(followUp), "menu_back");
  EXPECT_TRUE(vxtest::QueuedRecords(client, u"SOSA").empty());
  EXPECT_EQ(Utf8(controller.myName), "Bea");
}

TEST_F(SosForm, TechnicalSupportOnlyGoesBack) {
  VxRegisterSosDialogs();
  VXString followUp;
  // The entry is reached through the run table, which is why the registration has to come before
  // it.
  EXPECT_EQ(VxDialogRunTable().sosTechSupport(nullptr, &followUp), 0);
  EXPECT_EQ(Utf8(followUp), "menu_back");
  EXPECT_EQ(VxDialogRunTable().sosTechSupport(nullptr, nullptr), 0);
  EXPECT_TRUE(CVXMenu2::m_arMenuName().empty()) << "no page opened";
  EXPECT_TRUE(vxtest::QueuedRecords(client, u"SOSA").empty());
  // The table outlives the test, so it is put back to its default state for the tests that follow.
  VxDialogRunTable() = VxDialogRuns();
}

}  // namespace
