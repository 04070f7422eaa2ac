// The list page run as a dialog through the real modal loop: the touches of
// a fast drag posted as system messages one tick apart, the widget timer
// 555 of the dialog playing the fling (on a clock that moves 1 ms a read
// inside it), the frames handed over as the dialog paints.
#include <gtest/gtest.h>

#include "graphics/viewport/system_buffer.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/scroll_list_support.h"
#include "support/modal_ticks.h"

namespace {

TEST(ScrollListModal, AFastDragPostedThroughTheModalLoopFlings) {
  guitest::OpenPack pack;
  GetLangManager()->ResetManager();
  GetLangManager()->InitFromXMLFile(pack.Name("widgets.xml").c_str(), false);
  listtest::Controller controller;
  VxSetCommandProcessor(&controller);
  VIEWPORT* frame = CreateViewport(nullptr, 800, 480);
  VXDialog::SetBuffViewPort(frame);
  // Static, because the hand-over callback captures nothing and could not reach a local variable.
  static int handed = 0;
  VxSetPaintHandOver(nullptr, [](VIEWPORT*, int) { ++handed; });
  {
    CSimpleLayoutDlg dialog(nullptr, u"list_page_hor");
    vxtest::ModalTicks ticks(12);
    VXScrollList* list = nullptr;
    size_t aboveAtRelease = 0, aboveAfter = 0;
    int handedAtRelease = 0;
    ticks.beforePass = [&](int pass) {
      // The page is looked up from inside the running loop. If the list is not there, the dialog
      // closes at once and the assertion after DoModal reports it.
      if (pass == 1) {
        VXUIContext* page = dialog.GetLayoutManager();
        list = page && page->GetRoot() ? static_cast<VXScrollList*>(page->GetRoot()->GetChildByName(u"list")) : nullptr;
        if (list == nullptr) {
          dialog.Close(2);
          return;
        }
        list->SetElementManager(di::IntrusivePtr<VXElementManager>(new listtest::RowManager(40)));
        list->SetStore(di::IntrusivePtr<VXListStore>(new listtest::Store(200)));
        list->InvalidateLayout();
      }
      // The finger goes down at y 380 on pass 3 and moves up 60 px a pass: 320, 260, 200 and 140
      // on passes 4 to 7.
      const int y = 380 - 60 * (pass - 3);
      if (pass == 3) AddSystemMessage(MOUSE_DOWN, 100, y);
      if (pass > 3 && pass < 8) AddSystemMessage(MOUSE_MOVE, 100, y);
      if (pass == 8) {
        // On pass 8 the formula gives 80, and adding 60 releases the finger at 140, where the last
        // move left it.
        AddSystemMessage(MOUSE_UP, 100, y + 60);
      }
      // The counts are taken before the clock starts to run, so they serve as the base for what
      // the fling adds.
      if (pass == 9 && list) {
        aboveAtRelease = list->RowsAbove().Size();
        handedAtRelease = handed;
        vx_set_tick_source([] { return vxtest::AdvanceTick(&vxtest::TestTick(), 1); });
      }
      if (pass == 14) {
        // The clock goes back to plain reads before the dialog closes.
        vx_set_tick_source([] { return vxtest::ReadTick(&vxtest::TestTick()); });
        if (list) aboveAfter = list->RowsAbove().Size();
        dialog.Close(1);
      }
    };
    ticks.Start();
    dialog.DoModal();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(aboveAtRelease, 0u) << "the drag moved the rows";
    // The drag covers 240 px, less than six rows of 41 px with their gap, so twenty more rows can
    // only come from the fling.
    EXPECT_GT(aboveAfter, aboveAtRelease + 20) << "the fling carried them on";
    EXPECT_GT(handed, handedAtRelease + 10) << "each fling step reached the screen";
    EXPECT_EQ(VXScrollList::RunningList(), nullptr);
  }
  VxSetPaintHandOver(nullptr, nullptr);
  // The dialogs must let go of the buffer before it is deleted.
  VXDialog::SetBuffViewPort(nullptr);
  DeleteViewport(frame);
  VXScrollList::DeleteScrollBuff();
  CLayoutDialog::ClearPageMap();
  CLayoutDialog::ClearLockedPageMap();
  VxSetCommandProcessor(nullptr);
  GetLangManager()->ResetManager();
}

}  // namespace
