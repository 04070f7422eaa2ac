// The user-status dialog through the real modal loop on the writer's
// "options" page: statuses of kinds 0, 1 and 2 give two items (kind 1 is the
// server's); a row toggled and the dialog closed applies both items, a
// dialog closed from outside applies none.

// The dialog pages and fonts are made by the GUI tests, which the
// ThreadSanitizer tree leaves out.
#ifdef VX_GUI_PACKS
#include <gtest/gtest.h>

#include "controller/main_command.h"
#include "gui/dialogs/dialog_pages.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/draw_frames.h"
#include "gui/lists/scroll_list.h"
#include "gui/system_fonts.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"

namespace {

// The page's list as the dialog bound it.
VXScrollList* PageList() {
  VXUIContext* page = CLayoutDialog::FindPage(u"options_hor");
  return page && page->GetRoot() ? dynamic_cast<VXScrollList*>(page->GetRoot()->GetChildByName(u"list")) : nullptr;
}

// The rows the list shows.
int Rows(VXScrollList* list) {
  int n = 0;
  for (VXWindow* row = list ? list->FirstChild() : nullptr; row; row = row->NextSibling()) ++n;
  return n;
}

// The row's check toggled as a touch on it does.
void ToggleRow(int index) {
  VXScrollList* list = PageList();
  ASSERT_NE(nullptr, list);
  list->GetStore()->CheckItem(index, false, true);
}

struct StatusController : CMainCommand {
  VXPagingClient pager;
  VXPagingClient* GetPager() override { return &pager; }
};

VxUserStatus Status(const char16_t* name, unsigned id, int type) {
  VxUserStatus s;
  s.name = name;
  s.id = id;
  s.type = type;
  return s;
}

class UserStatus : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    VxSetCommandProcessor(&c);
    auto& statuses = c.pager.GetStatuses();
    // Each status owns the bits of its identifier in the status word.
    statuses = {Status(u"busy", 0x1, 0), Status(u"server", 0x2, 1), Status(u"driving", 0x4, 2)};
    c.pager.SetStatusState(0x4, 0x4);  // "driving" on
    c.pager.SetStatusState(0x2, 0x2);
  }
  int Run(std::function<void(int)> act) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = act;
    ticks.Start();
    return c.OnSetStatus(nullptr);
  }
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
  StatusController c;
};

TEST_F(UserStatus, ConfirmingAppliesBothItems) {
  const dlgtest::Point close = centres.OptionsBar("StdButtonClose");
  int rows = 0;
  const int result = Run([&](int pass) {
    if (pass == 1) {
      rows = Rows(PageList());
      ToggleRow(0);  // "busy" on
    } else if (pass == 3) {
      vxtest::PostTap(close.x, close.y);
    } else if (pass == 40) {
      AddSystemMessage(CLOSE_ACTIVE_DLG);
    }
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(2, rows);
  EXPECT_EQ(0x1u, c.pager.GetStatusState(0x1));  // checked: its identifier
  EXPECT_EQ(0x4u, c.pager.GetStatusState(0x4));
  EXPECT_EQ(0x2u, c.pager.GetStatusState(0x2));  // the server's, untouched
}

TEST_F(UserStatus, ClosedFromOutsideChangesNothing) {
  const int result = Run([&](int pass) {
    if (pass == 1) {
      ToggleRow(0);
      ToggleRow(1);
    } else if (pass == 3) {
      AddSystemMessage(CLOSE_ACTIVE_DLG);
    }
  });
  EXPECT_EQ(0, result);
  EXPECT_EQ(0u, c.pager.GetStatusState(0x1));
  EXPECT_EQ(0x4u, c.pager.GetStatusState(0x4));
}

}  // namespace
#endif
