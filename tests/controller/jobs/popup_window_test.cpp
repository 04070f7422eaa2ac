// The popup window of the minimised program on the GUI tests' dialog pages:
// ignored sounds, a sound while minimised showing it at its fixed place,
// and the window made by the display, gone with 0 and made again. The
// window is one for the process: one test walks its whole life in order.

// The dialog pages and fonts are made by the GUI tests, which the
// ThreadSanitizer tree leaves out.
#ifdef VX_GUI_PACKS
#include <gtest/gtest.h>

#include "controller/jobs/popup_window.h"
#include "controller/main_command.h"
#include "gui/dialogs/dialog_pages.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"

namespace {

struct MinimisedController : CMainCommand {
  bool minimised = true;
  int paints = 0;
  bool IsMinimized() override { return minimised; }
  void PaintPopupWindow(VIEWPORT*, tagRECT) override { ++paints; }
};

int g_resets = 0;

class PopupWindow : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    VxSetCommandProcessor(&c);
    VxSetPopupScreenReset([](int) { ++g_resets; });
  }
  void TearDown() override {
    VxSetPopupScreenReset(nullptr);
    DialogPages::TearDown();
  }
  // The menu page of the window names its layout, as a pack's page does.
  static void GivePageALayout() { GetLangManager()->AddString(u"layout", u"options"); }
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
  MinimisedController c;
};

TEST_F(PopupWindow, ItsWholeLife) {
  c.SetShowPopupWindow(0);  // never made: nothing
  EXPECT_EQ(0, g_resets);

  CPopWindow* popup = GetPopWindow();
  EXPECT_EQ(popup, GetPopWindow());
  c.SetShowMinimizedIcons(true);
  for (const char16_t* sound : {u"tick", u"bzdyn", u"errorupdate"}) EXPECT_EQ(0, c.OnPlayWave(sound));
  EXPECT_FALSE(popup->IsEnabled());

  // A page without a layout: not made, tried again at the next display.
  GetLangManager()->AddString(u"layout", u"");
  c.DisplayPopupWindow();
  EXPECT_FALSE(popup->IsCreated());
  EXPECT_TRUE(CVXMenu2::m_arMenuName().empty());

  GivePageALayout();
  c.DisplayPopupWindow();
  ASSERT_TRUE(popup->IsCreated());
  EXPECT_EQ(1, c.paints);
  ASSERT_EQ(1u, CVXMenu2::m_arMenuName().size());
  EXPECT_EQ(VXString(u"PopupWindow"), CVXMenu2::m_arMenuName().back());

  c.minimised = false;
  EXPECT_EQ(0, c.OnPlayWave(u"speedcam"));  // not minimised
  EXPECT_FALSE(popup->IsEnabled());
  c.minimised = true;
  EXPECT_EQ(1, c.OnPlayWave(u"speedcam"));
  EXPECT_TRUE(popup->IsEnabled());
  const vxRect r = popup->GetDlgRect();
  EXPECT_EQ((std::vector<int>{100, 150, 166, 248}), (std::vector<int>{r.left, r.top, r.right, r.bottom}));
  EXPECT_EQ(0, c.OnPlayWave(u"speedcam"));  // already shown: nothing

  c.SetShowPopupWindow(1);
  EXPECT_TRUE(popup->IsCreated());
  c.SetShowPopupWindow(0);
  EXPECT_FALSE(popup->IsCreated());
  EXPECT_FALSE(popup->IsEnabled());
  EXPECT_EQ(1, g_resets);
  EXPECT_TRUE(CVXMenu2::m_arMenuName().empty());

  GivePageALayout();
  c.DisplayPopupWindow();
  EXPECT_TRUE(popup->IsCreated());
  EXPECT_EQ(2, c.paints);
  c.SetShowPopupWindow(0);
}

}  // namespace
#endif
