// The text-entry dialog run through the real modal loop on the writer's
// "EditKbd_Dlg" page, typed on its on-screen keyboard by touches posted on
// the keys' centres (from the layout read with libxml2): "Rue Grimaldi"
// typed and confirmed, Back leaving the text, a numeric run switching to the
// numeric keyboard and back, a run opened on the numeric keyboard, the type
// cycle, a resize mid-typing keeping the text. Every frame is left as PNG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/dialogs/edit_dialog.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "gui/widgets/edit_box.h"
#include "gui/widgets/keyboard.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"

namespace {

// Each test builds a CEditDlg and a list of tap points, then hands both to Run, which blocks in
// DoModal while a per-pass hook feeds the taps in. Results are checked in two places: state that
// exists only while the dialog runs is captured by the extra callback, and the return code, text
// and changed flag are read afterwards.
class EditDialogs : public dlgtest::DialogPages {
 protected:
  // Taps posted one a pass from pass 1; the frame of every pass saved.
  int Run(CEditDlg& dlg, const std::vector<dlgtest::Point>& taps, const std::string& png,
          std::function<void(int)> extra = nullptr) {
    // Within a pass the order is frame, extra, tap. A saved frame therefore shows the page before
    // that pass's extra and tap act on it, and extra sees only the taps of earlier passes.
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass >= 1) Frame(dlg, png + "_" + std::to_string(pass) + ".png");
      if (extra) extra(pass);
      if (pass >= 1 && pass <= static_cast<int>(taps.size()))
        vxtest::PostTap(taps[pass - 1].x, taps[pass - 1].y);
    };
    // The hook must be set and the ticks started first, because DoModal does not return until the
    // dialog closes.
    ticks.Start();
    return dlg.DoModal();
  }
  void Frame(CEditDlg& dlg, const std::string& png) {
    // Cleared first so that nothing from the previous pass's drawing stays in the saved picture.
    FillViewport(frame.Port().vp, 0);
    dlg.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save(png);
  }
  // Gives the taps for letters and spaces. A capital costs two, shift and then the lower-case key,
  // so "Rue Grimaldi" with 12 characters becomes 14 taps. Shift is tapped once per capital and
  // never tapped off, so it has to apply to one letter only.
  std::vector<dlgtest::Point> Type(const std::string& text) {
    std::vector<dlgtest::Point> taps;
    for (char c : text) {
      if (c >= 'A' && c <= 'Z') {
        taps.push_back(centres.Letter("key_shift"));
        c = static_cast<char>(c - 'A' + 'a');
      }
      taps.push_back(centres.Letter(c == ' ' ? "key_space" : std::string("key_") + c));
    }
    return taps;
  }
  // Reads the edit box while the dialog is running; a missing box gives a marker text, so the
  // comparison fails readably instead of crashing.
  static std::string Typed() {
    VXEditBox* box = VXUIContext::GetSharedEditBox();
    return box ? box->GetText().GetAString() : "(no edit box)";
  }

  // The lists keep the viewport they were drawn into: one for the test.
  guitest::SoftwareFrame frame{800, 480, 0};
  // Must stay declared after frame, since members are built in declaration order and this one
  // takes frame's viewport.
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(EditDialogs, TypedTextIsConfirmedWithDone) {
  CEditDlg dlg(VXString(u"EditKbd_Dlg"), nullptr, VXString(u"Street name"), u"", false);
  std::vector<dlgtest::Point> taps = Type("Rue Grimaldi");
  taps.push_back(centres.EditBar("StdButtonNext"));
  std::string title;
  EXPECT_EQ(Run(dlg, taps, "edit_typed",
                [&](int pass) {
                  if (pass == 1) title = GetLangManager()->GetString(u"@EditKbd_title", 0, u"").GetAString();
                }),
            1);
  EXPECT_TRUE(dlg.IsChanged());
  EXPECT_EQ(dlg.GetText().GetAString(), "Rue Grimaldi");
  EXPECT_EQ(title, "Street name") << "the page's caption";
}

// The return code tells which button closed the dialog, not whether the text changed: Done on an
// untouched "start" returns 1 with IsChanged false. Back returns 2 and drops the typed "x".
TEST_F(EditDialogs, BackAndAnUnchangedTextReportNoChange) {
  const struct {
    const char* what;
    std::string typed;
    const char* button;
    int code;
    bool changed;
    const char* text;
  } cases[] = {
      {"Back after typing", "x", "StdButtonBack", 2, false, "start"},
      {"Done without typing", "", "StdButtonNext", 1, false, "start"},
  };
  for (const auto& c : cases) {
    CEditDlg dlg(VXString(u"EditKbd_Dlg"), nullptr, VXString(u"t"), u"start", false);
    std::vector<dlgtest::Point> taps = Type(c.typed);
    taps.push_back(centres.EditBar(c.button));
    EXPECT_EQ(Run(dlg, taps, "edit_back"), c.code) << c.what;
    EXPECT_EQ(dlg.IsChanged(), c.changed) << c.what;
    EXPECT_EQ(dlg.GetText().GetAString(), c.text) << c.what;
  }
}

TEST_F(EditDialogs, ANumericRunUsesTheNumericKeyboardAndGivesTheTypeBack) {
  CEditDlg dlg(VXString(u"EditKbd_Dlg"), nullptr, VXString(u"n"), u"12", true);
  std::string during;
  bool numericFlag = false;
  // Backspace turns "12" into "1", then 5 makes "15", which also shows that editing starts at the
  // end of the given text.
  const std::vector<dlgtest::Point> taps = {centres.Digit("key_backspace"), centres.Digit("key_5"),
                                            centres.EditBar("StdButtonNext")};
  EXPECT_EQ(Run(dlg, taps, "edit_numeric",
                [&](int pass) {
                  // Sampled inside the loop, because the keyboard type and the numeric flag are
                  // both put back by the time Run returns.
                  if (pass != 1) return;
                  during = VXUIContext::GetKeyboardType().GetAString();
                  numericFlag = VXAbstractKeyboard::IsNumericKeyboard();
                }),
            1);
  EXPECT_EQ(during, "Digits");
  EXPECT_TRUE(numericFlag);
  EXPECT_EQ(dlg.GetText().GetAString(), "15");
  EXPECT_EQ(dlg.GetSavedType().GetAString(), "Qwerty");
  EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "Qwerty") << "given back";
  EXPECT_FALSE(VXAbstractKeyboard::IsNumericKeyboard());

  // With "Digits" already current there is no type to switch from, so the saved type stays empty
  // and "Digits" remains after the run. The numeric flag is still cleared.
  VXUIContext::SetDefaultKeyboardType(u"Digits");
  CEditDlg again(VXString(u"EditKbd_Dlg"), nullptr, VXString(u"n"), u"3", true);
  EXPECT_EQ(Run(again, {centres.EditBar("StdButtonNext")}, "edit_numeric_already"), 1);
  EXPECT_TRUE(again.GetSavedType().empty()) << "the numeric keyboard was current";
  EXPECT_FALSE(VXAbstractKeyboard::IsNumericKeyboard()) << "cleared all the same";
  EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "Digits");
}

TEST_F(EditDialogs, AQuarterTurnKeepsTheTypedTextAndTheTypeCycles) {
  VxRegisterDialogs();
  CEditDlg dlg(VXString(u"EditKbd_Dlg"), nullptr, VXString(u"t"), u"", false);
  std::vector<dlgtest::Point> taps = Type("mon");
  std::string afterTurn, layoutAfterTurn, afterCycle;
  const int code = Run(dlg, taps, "edit_turn", [&](int pass) {
    // The three letters go out in passes 1 to 3, so by pass 4 the whole word is typed before the
    // screen turns. The result is read one pass later, once the loop has handled the size message.
    if (pass == 4) {
      SetDeviceData(480, 800, nullptr, nullptr, nullptr);
      AddSystemMessage(SCREEN_SIZE, 480, 800);
    }
    if (pass == 5) {
      afterTurn = Typed();
      layoutAfterTurn = dlg.GetLayout().GetAString();
      // Two steps go from Qwerty to Digits and back to Qwerty, so the run ends on the type it
      // began with.
      dlg.OnChangeKeyboardType();
      afterCycle = VXUIContext::GetKeyboardType().GetAString();
      dlg.OnChangeKeyboardType();
    }
    // Invoked by name, so closing does not depend on where the button sits on the turned page.
    if (pass == 6) dlg.Invoke(u"Button_Done");
  });
  // The device data outlives the dialog, so the landscape size is put back for the tests that
  // follow.
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(layoutAfterTurn, "editkbd_vert");
  EXPECT_EQ(afterTurn, "mon") << "the page built again for the new size";
  EXPECT_EQ(afterCycle, "Digits");
  EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "Qwerty") << "round the cycle";
  EXPECT_EQ(dlg.GetText().GetAString(), "mon");
}

}  // namespace
