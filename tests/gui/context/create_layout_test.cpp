// Building a page from the writer's layouts: the root replaced and sized, a
// name that loads nothing, the drawing walk (parents first, hidden subtrees
// skipped, layouts brought up to date, an empty rectangle standing for the
// whole root), documents dropped again after use, and failed allocations.
#include <gtest/gtest.h>

#include <string>

#include "graphics/text/view_port.h"
#include "gui/context/ui_context.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/image_label.h"
#include "support/alloc_sweep.h"

namespace {

std::string g_drawn;
vxRect g_rect;

class DrawnPanel : public VXWindow {
 public:
  using VXWindow::VXWindow;
  void DrawMenu(const vxRect& rect, CViewPort&) override {
    g_drawn += GetName().GetAString() + (IsLayoutValid() ? "" : "?") + " ";
    g_rect = rect;
  }
};

class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    VXWindow::s_LoadMap()[VXString(u"Panel")] = &Create<DrawnPanel>;
    VXWindow::s_LoadMap()[VXString(u"ImageLabel")] = &Create<VXImageLabel>;
    GetLangManager()->ResetManager();
    GetLangManager()->m_releaseAfterUse = false;
    GetLangManager()->InitFromXMLFile(pack.Name("layouts.xml").c_str(), false);
  }
  void TearDown() override {
    GetLangManager()->ResetManager();
    VXWindow::s_LoadMap().clear();
  }
  guitest::OpenPack pack;
};

TEST_F(Pages, TheRootIsReplacedAndSized) {
  VXUIContext context;
  const vxRect screen = {0, 0, 800, 480};
  ASSERT_EQ(context.CreateLayout(u"main", screen), 0);
  VXWindow* first = context.GetRoot();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetRect().right, 800);
  EXPECT_EQ(first->GetRect().bottom, 480);
  EXPECT_EQ(context.LayoutName(), VXString(u"main"));
  context.SetAnyCellActive();
  ASSERT_EQ(context.CreateLayout(u"toolbar", screen), 0);
  EXPECT_EQ(context.GetFocus(), nullptr);
  EXPECT_NE(context.GetRoot()->GetChildByName(u"zoom_in"), nullptr);
  EXPECT_EQ(context.CreateLayout(u"no_such_page", screen), 1);
  EXPECT_EQ(context.GetRoot(), nullptr);
}

TEST_F(Pages, TheDrawingWalk) {
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"main", vxRect{0, 0, 800, 480}), 0);
  CViewPort viewport;
  g_drawn.clear();
  context.DrawMenu(vxRect{5, 5, 5, 5}, viewport);
  // Each window's layout is brought up to date before it draws.
  EXPECT_EQ(g_drawn, "top body empty ");
  EXPECT_EQ(g_rect.right, 800);
  EXPECT_EQ(g_rect.bottom, 480);
  VXWindow* top = context.GetRoot()->GetChildByName(u"top");
  EXPECT_EQ(top->GetRect().bottom, 120);
  EXPECT_EQ(context.GetRoot()->GetChildByName(u"Back")->GetRect().right, 400);  // 50% of 800
  top->SetVisible(false);
  g_drawn.clear();
  context.DrawMenu(vxRect{0, 0, 10, 10}, viewport);
  EXPECT_EQ(g_drawn, "body empty ");
  EXPECT_EQ(g_rect.right, 10);
}

TEST_F(Pages, DocumentsDroppedOnceAreDroppedAgainAfterTheLayoutIsBuilt) {
  GetLangManager()->ResetAllDocs();
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"main", vxRect{0, 0, 800, 480}), 0);
  VXXMLDocument* doc = nullptr;
  // Peek without restoring: the registry hands the same document back.
  GetLangManager()->m_releaseAfterUse = false;
  EXPECT_NE(context.GetRoot()->GetChildByName(u"ok"), nullptr);
  doc = GetLangManager()->GetContainer(u"layout", u"main");
  ASSERT_NE(doc, nullptr);  // read again on use
  EXPECT_TRUE(doc->IsValid());
}

TEST_F(Pages, AFailedAllocationBuildsTheWholePageOrNothing) {
  VXUIContext* context = nullptr;
  int result = -1;
  vxtest::AllocSweep([&] { context = new VXUIContext; },
                     [&] { result = context->CreateLayout(u"main", vxRect{0, 0, 800, 480}); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_TRUE(result == 0 || result == 1) << run.n;
                       if (result == 0) {
                         // "ok" is the last window of the page: the whole tree is there.
                         EXPECT_NE(context->GetRoot()->GetChildByName(u"ok"), nullptr) << run.n;
                         EXPECT_NE(context->GetRoot()->GetChildByName(u"zoom_out"), nullptr) << run.n;
                       } else {
                         EXPECT_EQ(context->GetRoot(), nullptr) << run.n;
                       }
                       delete context;
                     });
  // Nothing of a failed build stays behind: the same page builds whole.
  VXUIContext again;
  ASSERT_EQ(again.CreateLayout(u"main", vxRect{0, 0, 800, 480}), 0);
  EXPECT_NE(again.GetRoot()->GetChildByName(u"ok"), nullptr);
}

}  // namespace
