// The command dialog hosting a button menu, run through the real modal loop
// with posted touches and keys: a tap outside closes with 2, a derived close
// handler replaces the base's, Escape paints nothing, a resize of no width
// lays nothing out, a tap over a button with a handler runs the handler, the
// arrows move the menu's focus, the pressed button is painted within its
// own event; and a menu over part of the screen drawn onto the cached image.
#include <gtest/gtest.h>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/command_dialog.h"
#include "gui/draw_frames.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/advanced_menu.h"
#include "platform/command_interface.h"
#include "support/modal_ticks.h"

namespace {

class Controller : public CVxCommand {
 public:
  void ReFillBackViewPortByCtx(int cx, int cy) override { refills.push_back({cx, cy}); }
  void PlayTickWave() override { ++ticks; }
  std::vector<std::pair<int, int>> refills;
  int ticks = 0;
};

class Host : public CADMBaseDialog {
 public:
  explicit Host(bool ownClose) : CADMBaseDialog(nullptr) {
    if (ownClose) RegisterHandler(u"StdButtonClose", [this] { Close(7); });
  }
  int OnPaint() override {
    ++paints;
    CADMButton* active = GetMenu() ? GetMenu()->GetActiveButton() : nullptr;
    paintedActive.push_back(active ? active->GetName().GetAString() : "");
    return 1;
  }
  int OnADMItemSelected(CADMButton* b) override {
    executed.push_back(b->GetName().GetAString());
    Close(5);
    return 0;
  }
  int paints = 0;
  std::vector<std::string> paintedActive, executed;
};

vxPoint Centre(CAdvancedMenu& menu, const vxchar* name) {
  const vxRect& r = menu.FindButtonByName(name)->GetRect();
  return vxPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class MenuHost : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::DrainQueue();
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("menus.xml").c_str(), false);
    SetDeviceData(480, 800, nullptr, nullptr, nullptr);
    VxSetCommandProcessor(&controller);
    CADMBaseDialog::SetRuleByKeys(false);
    menu.SetCurrentMenu(u"press", false);
  }
  void TearDown() override {
    CADMBaseDialog::SetRuleByKeys(false);
    VxSetCommandProcessor(nullptr);
    GetLangManager()->ResetManager();
    vxtest::DrainQueue();
  }
  // Runs the dialog with the menu laid out over the screen; act posts the
  // input before the first timer pass.
  int Run(Host& host, const std::function<void()>& act) {
    vxtest::ModalTicks ticks(20);
    host.RegisterMenu(&menu, 0);
    ticks.beforePass = [&](int pass) {
      if (pass == 0) {
        host.OnSize(0, 480, 800);
        act();
      }
      if (pass == 50) host.Close(9);
    };
    ticks.Start();
    return host.DoModal();
  }
  guitest::OpenPack pack{"menus.zip"};
  Controller controller;
  CAdvancedMenu menu;
};

TEST_F(MenuHost, ATapOutsideClosesWithTwo) {
  Host host(false);
  EXPECT_EQ(Run(host, [] { AddSystemMessage(MOUSE_DOWN, -1, 10); }), 2);
}

TEST_F(MenuHost, ADerivedCloseHandlerReplacesTheBases) {
  Host base(false), derived(true);
  EXPECT_EQ(Run(base, [&] { base.Invoke(VXString(u"StdButtonClose")); }), 2);
  EXPECT_EQ(Run(derived, [&] { derived.Invoke(VXString(u"StdButtonClose")); }), 7);
}

TEST_F(MenuHost, EscapeIsHandledWithoutPaint) {
  Host host(false);
  EXPECT_EQ(host.OnKeyDown(27, 0, 0), 1);
  EXPECT_EQ(host.paints, 0);
  EXPECT_EQ(host.OnKeyDown(38, 0, 0), 0);  // no menu yet: arrows are not handled
}

TEST_F(MenuHost, AResizeOfNoWidthLaysNothingOut) {
  Host host(false);
  host.RegisterMenu(&menu, 0);
  EXPECT_EQ(host.OnSize(0, 0, 800), 0);
  ASSERT_EQ(controller.refills.size(), 1u);
  EXPECT_EQ(controller.refills[0], std::make_pair(0, 800));
  const tagRECT upd = CFullScreenDialog::GetUpdRect();
  EXPECT_TRUE(upd.right == 0 && upd.bottom == 800);
  EXPECT_TRUE(menu.Buttons().empty());
  host.OnSize(0, 480, 800);
  EXPECT_EQ(menu.Buttons().size(), 6u);
  EXPECT_EQ(host.GetRect().right, 480);
}

TEST_F(MenuHost, ATapOverAButtonWithAHandlerRunsTheHandler) {
  Host host(false);
  int handled = 0;
  host.RegisterHandler(u"plain", [&] {
    ++handled;
    host.Close(4);
  });
  const int result = Run(host, [&] {
    const vxPoint p = Centre(menu, u"plain");
    vxtest::PostTap(p.x, p.y);
  });
  EXPECT_EQ(result, 4);
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(host.executed.empty());
  // Without a handler the item reaches the dialog's selection.
  Host other(false);
  EXPECT_EQ(Run(other, [&] {
              const vxPoint p = Centre(menu, u"plain");
              vxtest::PostTap(p.x, p.y);
            }),
            5);
  EXPECT_EQ(other.executed, std::vector<std::string>{"plain"});
}

TEST_F(MenuHost, ArrowKeysMoveTheMenusFocus) {
  CADMBaseDialog::SetRuleByKeys(true);
  EXPECT_TRUE(CADMButton::GetSelectActiveButton());
  EXPECT_TRUE(CAdvancedMenu::GetRuleByKeys());
  Host host(false);
  Run(host, [&] {
    AddSystemMessage(KEY_DOWN, 22, 0);  // right
    AddSystemMessage(KEY_DOWN, 20, 0);  // down
  });
  ASSERT_GE(host.paintedActive.size(), 2u);
  EXPECT_EQ(host.paintedActive[host.paintedActive.size() - 2], "onlynext");
  EXPECT_EQ(menu.GetActiveButton()->GetName(), VXString(u"plain"));
}

TEST_F(MenuHost, ThePressedButtonIsPaintedWithinItsOwnEvent) {
  Host host(false);
  int paintsAtDown = -1;
  std::string activeAtDown;
  Run(host, [&] {
    const vxPoint p = Centre(menu, u"both");
    const int before = host.paints;
    EXPECT_EQ(host.OnLButtonDown(1, p), 1);
    paintsAtDown = host.paints - before;
    activeAtDown = host.paintedActive.back();
    host.Close(3);
  });
  EXPECT_EQ(paintsAtDown, 1);
  EXPECT_EQ(activeAtDown, "both");
  EXPECT_EQ(controller.ticks, 1);
}

TEST_F(MenuHost, AMenuOverPartOfTheScreenDrawsOntoTheCachedImage) {
  CLayoutCellClass::ClearClassMap();
  guitest::AddClass(u"list", {});
  guitest::AddClass(u"list_bg", {{u"bgcolor", u"#0000F8"}});
  guitest::SoftwareFrame frame(480, 800, 0x00F800), back(480, 800, 0x00F800);
  CViewPort savedCur(VXDialog::cur_vp.vp);
  VIEWPORT* savedBack = VXDialog::back_vp;
  VXDialog::cur_vp.vp = frame.Port().vp;
  VXDialog::back_vp = back.Port().vp;
  CADMBaseDialog host(nullptr);
  host.RegisterMenu(&menu, 0);
  menu.CreateRegularMenu(vxRect{0, 0, 240, 400}, 0);
  host.ProcessMenuDraw(host.GetAbstractMenu());
  frame.Save("menu_host_part.png");
  EXPECT_EQ(frame.At(300, 500), 0x00F800u);  // outside: the cached image's pixels
  EXPECT_EQ(frame.At(0, 0), 0xF80000u);      // inside: the menu's background
  EXPECT_EQ(back.At(0, 0), 0xF80000u);       // drawn onto the cached image
  EXPECT_EQ(frame.At(120, 100), back.At(120, 100));
  VXDialog::cur_vp.vp = savedCur.vp;
  VXDialog::back_vp = savedBack;
  savedCur.vp = nullptr;
  CLayoutCellClass::ClearClassMap();
}

}  // namespace
