// The settings-list dialog through the real modal loop on the writer's
// "settings_dlg" page: the group opened at start, Back inside a group and on
// the top level, an action row, commands that keep it open or close it, the
// bar's buttons; numbers typed in the nested text-entry dialog on the keys'
// centres: stored and flagged when they read, left alone (value and flags)
// when they do not or when the same text is confirmed. Frames as PNG.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "gui/widgets/edit_box.h"
#include "platform/command_interface.h"
#include "support/modal_ticks.h"

namespace {

VXSetingsList Radio(int choices) {
  VXSetingsList list;
  VXSetingsList& radio = list.AddRadioList(u"mode", true);
  for (int i = 0; i < choices; ++i) radio.AddChild(vxtest::Wide("choice" + std::to_string(i)).c_str(), i == 0, u"");
  return list;
}

// Five settings of every kind the rows toggle or edit, a radio list first.
VXSetingsList Five() {
  VXSetingsList list = Radio(2);
  list.AddBool(u"sound", true, true);
  VXSetingsList& check = list.AddCheckList(u"layers", true);
  check.AddChild(u"roads", true, u"");
  check.AddChild(u"poi", false, u"");
  list.AddAction(u"reset", u"reset_all", true, u"", u"");
  list.AddString(u"name", u"home", true);
  return list;
}

class OptionsDialogs : public dlgtest::DialogPages {
 protected:
  int Run(COptionsDlg& dlg, const std::string& png, std::function<void(int)> act) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass >= 1 && !png.empty()) Frame(dlg, png + "_" + std::to_string(pass) + ".png");
      act(pass);
    };
    ticks.Start();
    return dlg.DoModal();
  }
  void Frame(COptionsDlg& dlg, const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    dlg.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save(png);
  }
  static VXWindow* Row(COptionsDlg& dlg, int n) {
    VXWindow* row = dlg.GetList() ? dlg.GetList()->FirstChild() : nullptr;
    while (row && n-- > 0) row = row->NextSibling();
    return row;
  }

  // The lists keep the viewport they were drawn into: one for the test.
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(OptionsDialogs, TheWaysInAndOut) {
  struct Case {
    const char* what;
    VXSetingsList settings;
    int openGroup;
    // Done at pass 1, then at pass 2 when set.
    std::function<void(COptionsDlg&)> first, second;
    bool groupOpenAtStart;
    bool openAfterFirst;
    int code;
    const char* text;
  };
  auto invoke = [](const vxchar* command) { return [command](COptionsDlg& d) { d.Invoke(command); }; };
  auto selectAndEdit = [](int row) {
    return [row](COptionsDlg& d) {
      d.GetList()->SetActiveRow(Row(d, row));
      d.Invoke(u"edit");
    };
  };
  Case cases[] = {
      {"a single radio list opens its group; Back closes it, then the dialog", Radio(3), -1, invoke(u"StdButtonBack"),
       invoke(u"StdButtonBack"), true, true, 1, "menu_back"},
      {"openGroup 2 of five", Five(), 2, invoke(u"StdButtonClose"), nullptr, true, false, 1, ""},
      {"openGroup out of range, five settings: none", Five(), 5, invoke(u"StdButtonClose"), nullptr, false, false, 1, ""},
      {"Back on the top level", Five(), -1, invoke(u"StdButtonBack"), nullptr, false, false, 1, "menu_back"},
      {"an action row", Five(), -1, selectAndEdit(3), nullptr, false, false, 1, "reset_all"},
      {"a row's change report stays open", Five(), -1, invoke(u"set_changed_sound"), invoke(u"other_cmd"), false, true,
       1, "other_cmd"},
      {"the action button", Five(), -1, invoke(u"StdButtonAction"), nullptr, false, false, 1, "action"},
      {"next", Five(), -1, invoke(u"StdButtonNext"), nullptr, false, false, 1, ""},
      {"closedlg", Five(), -1, invoke(u"closedlg"), nullptr, false, false, 1, "closedlg"},
      {"setcheck is handled", Five(), -1, invoke(u"setcheck"), invoke(u"StdButtonClose"), false, true, 1, ""},
  };
  for (Case& c : cases) {
    COptionsDlg dlg(nullptr, u"settings_dlg", false);
    dlg.SetSettings(&c.settings);
    dlg.SetOpenGroup(c.openGroup);
    bool groupAtStart = false, openAfterFirst = false, secondRan = false;
    const int code = Run(dlg, "", [&](int pass) {
      if (pass == 1) {
        groupAtStart = dlg.GetList() && dlg.GetList()->IsGroupOpen();
        c.first(dlg);
        openAfterFirst = dlg.IsAlive();
      } else if (pass == 2 && c.second) {
        secondRan = true;
        c.second(dlg);
      } else if (pass == 3) {
        dlg.Invoke(u"StdButtonClose");
      }
    });
    EXPECT_EQ(groupAtStart, c.groupOpenAtStart) << c.what;
    EXPECT_EQ(openAfterFirst, c.openAfterFirst) << c.what;
    EXPECT_EQ(secondRan, c.openAfterFirst && c.second != nullptr) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(dlg.GetResultText().GetAString(), c.text) << c.what;
  }
}

TEST_F(OptionsDialogs, WithoutSettingsTheDialogClosesAtOnce) {
  COptionsDlg dlg(nullptr, u"settings_dlg", false);
  int passes = 0;
  EXPECT_EQ(Run(dlg, "", [&](int) { ++passes; }), 2);
  EXPECT_LE(passes, 1);
}

TEST_F(OptionsDialogs, TheRowsToggleAndTheirChangeIsReported) {
  VXSetingsList settings = Five();
  COptionsDlg dlg(nullptr, u"settings_dlg", false);
  dlg.SetSettings(&settings);
  std::vector<std::string> texts;
  const int code = Run(dlg, "options_rows", [&](int pass) {
    if (pass == 1) {
      for (int i = 0; i < 5; ++i) {
        VXWindow* row = Row(dlg, i);
        ASSERT_NE(row, nullptr) << i;
        auto* label = dynamic_cast<VXImageLabel*>(row->GetChildByName(u"largeText"));
        texts.push_back(label ? label->GetCell().GetProps()->GetPropertySTR(u"text", u"").GetAString() : "(none)");
      }
      dlg.GetList()->SetActiveRow(Row(dlg, 1));
      dlg.Invoke(u"edit");
      EXPECT_FALSE(dlg.IsChanged()) << "nothing changed yet";
    }
    if (pass == 2) {
      dlg.GetList()->GetStore()->CheckItem(1, false, true);
      dlg.Invoke(u"edit");
      EXPECT_TRUE(dlg.IsChanged()) << "the row's setting changed";
      dlg.Invoke(u"StdButtonClose");
    }
  });
  EXPECT_EQ(code, 1);
  // Each kind's row: the key in the large text, a string's value there instead.
  EXPECT_EQ(texts, (std::vector<std::string>{"mode", "sound", "layers", "reset", "home"}));
  EXPECT_FALSE(settings[1].checked);
  EXPECT_TRUE(settings[1].changed);
}

// Finger taps, each pressed at one pass and let go at the next (a press and
// release at the same tick is no click), on a row's text, its "image" or its
// "group" child, at centres computed from the writer's row layouts. The
// check list's head tapped twice opens its group (head alone over the
// choices, the head still the active row); a choice takes the list's two
// taps like any row, or one on its "image"; the head's "group" child opens
// and closes the group at once. Both check list kinds, the advanced one too.
TEST_F(OptionsDialogs, TapsOnACheckListsHeadAndChoices) {
  enum Where { kText, kImage, kGroup };
  struct Tap {
    int row;  // counted on the screen
    Where where;
  };
  struct Case {
    const char* what;
    std::vector<Tap> taps;
    bool roads, poi, groupOpen, changed;
  } cases[] = {
      {"the head twice opens the group", {{2, kText}, {2, kText}}, true, false, true, false},
      {"one tap on a choice only selects it", {{2, kText}, {2, kText}, {2, kText}}, true, false, true, false},
      {"two taps on a choice toggle it", {{2, kText}, {2, kText}, {2, kText}, {2, kText}}, true, true, true, true},
      {"both choices, two taps each",
       {{2, kText}, {2, kText}, {1, kText}, {1, kText}, {2, kText}, {2, kText}}, false, true, true, true},
      {"the active head twice more closes it", {{2, kText}, {2, kText}, {0, kText}, {0, kText}}, true, false, false,
       false},
      {"a choice's image toggles it at once", {{2, kText}, {2, kText}, {2, kImage}}, true, true, true, true},
      {"the group child opens at once", {{2, kGroup}}, true, false, true, false},
      {"opened by the group child, then a choice twice", {{2, kGroup}, {2, kText}, {2, kText}}, true, true, true, true},
      {"the active head's group child opens, a choice's image",
       {{2, kText}, {2, kGroup}, {2, kImage}}, true, true, true, true},
      {"the group child opens and closes", {{2, kGroup}, {0, kGroup}}, true, false, false, false},
  };
  for (unsigned kind : {3u, 13u})
    for (const Case& c : cases) {
      VXSetingsList settings = Five();
      settings[2].kind = kind;
      const std::string layout = kind == 3 ? "CheckList_hor" : "AdvCheckList_hor";
      COptionsDlg dlg(nullptr, u"settings_dlg", false);
      dlg.SetSettings(&settings);
      bool groupOpen = false;
      const int closeAt = 3 + 2 * static_cast<int>(c.taps.size());
      const int code = Run(dlg, "options_taps", [&](int pass) {
        const size_t n = static_cast<size_t>((pass - 2) / 2);
        if (pass >= 2 && n < c.taps.size()) {
          const Tap& t = c.taps[n];
          dlgtest::Point p = centres.OptionsRow(t.row);
          // The head's cells, or a choice's ("CheckBox").
          const bool head = t.row == 0 || !dlg.GetList()->IsGroupOpen();
          if (t.where != kText) p.x = centres.RowCellX(head ? layout : "CheckBox_hor", t.where == kImage ? "image" : "group");
          AddSystemMessage(pass % 2 == 0 ? MOUSE_DOWN : MOUSE_UP, p.x, p.y);
        }
        if (pass == closeAt) {
          groupOpen = dlg.GetList() && dlg.GetList()->IsGroupOpen();
          dlg.Invoke(u"StdButtonClose");
        }
      });
      const std::string what = std::string(c.what) + (kind == 3 ? "" : " (advanced)");
      EXPECT_EQ(code, 1) << what;
      EXPECT_EQ(groupOpen, c.groupOpen) << what;
      EXPECT_EQ(settings[2].children[0].checked, c.roads) << what;
      EXPECT_EQ(settings[2].children[1].checked, c.poi) << what;
      EXPECT_EQ(settings[2].changed, c.changed) << what;
    }
}

// A number typed on the nested text entry's numeric keyboard: each run
// types its keys (backspaces first) and confirms with Done.
TEST_F(OptionsDialogs, TypedNumbersAreStoredOnlyWhenTheyRead) {
  struct Case {
    const char* what;
    bool real;
    std::string keys;  // 'b' a backspace
    const char* shown;
    bool changed;
    int intValue;
    double realValue;
  } cases[] = {
      {"an integer", false, "bb42", "17", true, 42, 0},
      {"the same float text", true, "", "12.50", false, 0, 12.5},
      {"a float", true, "bbbbb0.25", "12.50", true, 0, 0.25},
      {"a dot alone", true, "bbbbb.", "12.50", false, 0, 12.5},
      {"an integer past 32 bits", false, "bb99999999999", "17", false, 17, 0},
      {"a minus alone", false, "bb-", "17", false, 17, 0},
  };
  for (const Case& c : cases) {
    VXSetingsList settings;
    if (c.real)
      settings.AddFloat(u"speed", 12.5, true);
    else
      settings.AddInt(u"count", 17, true);
    COptionsDlg dlg(nullptr, u"settings_dlg", false);
    dlg.SetSettings(&settings);
    std::string shown;
    std::vector<dlgtest::Point> taps;
    for (char k : c.keys) taps.push_back(centres.Digit(k == 'b' ? "key_backspace" : "key_" + dlgtest::KeyName(k)));
    taps.push_back(centres.EditBar("StdButtonNext"));
    const int code = Run(dlg, std::string("options_number_") + (c.real ? "real" : "int"), [&](int pass) {
      const int closeAt = static_cast<int>(taps.size()) + 3;
      if (pass == 1) {
        // Down selects the first row, the centre key edits it: the text
        // entry runs its own loop inside the outer one from here.
        AddSystemMessage(KEY_DOWN, 20, 0);
        AddSystemMessage(KEY_DOWN, 23, 0);
      } else if (pass == 2) {
        VXEditBox* box = VXUIContext::GetSharedEditBox();
        shown = box ? box->GetText().GetAString() : "";
      } else if (pass == closeAt) {
        dlg.Invoke(u"StdButtonClose");
      }
      if (pass >= 2 && pass - 2 < static_cast<int>(taps.size())) vxtest::PostTap(taps[pass - 2].x, taps[pass - 2].y);
    });
    EXPECT_EQ(code, 1) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(settings[0].changed, c.changed) << c.what;
    EXPECT_EQ(dlg.IsChanged(), c.changed) << c.what;
    if (c.real)
      EXPECT_DOUBLE_EQ(settings[0].real_value, c.realValue) << c.what;
    else
      EXPECT_EQ(settings[0].int_value, c.intValue) << c.what;
  }
}

TEST_F(OptionsDialogs, LoginAndPasswordAreTypedOnTheEnglishKeyboard) {
  const struct {
    const vxchar* key;
    const char* language;
  } cases[] = {{u"subset_login", "en"}, {u"subset_password", "en"}, {u"name", "de"}};
  for (const auto& c : cases) {
    VXSetingsList settings;
    settings.AddString(c.key, u"", true);
    COptionsDlg dlg(nullptr, u"settings_dlg", false);
    dlg.SetSettings(&settings);
    std::string during;
    Run(dlg, "", [&](int pass) {
      if (pass == 1) {
        CLayoutDialog::FindPage(u"options_hor")->SetKeyboardLanguage(VXString(u"de"));
        AddSystemMessage(KEY_DOWN, 20, 0);
        AddSystemMessage(KEY_DOWN, 23, 0);
      } else if (pass == 2) {
        during = VXUIContext::GetKeyboardLanguage().GetAString();
        const dlgtest::Point done = centres.EditBar("StdButtonNext");
        vxtest::PostTap(done.x, done.y);
      } else if (pass == 4) {
        dlg.Invoke(u"StdButtonClose");
      }
    });
    EXPECT_EQ(during, c.language) << VXString(c.key).GetAString();
    CLayoutDialog::FindPage(u"options_hor")->SetKeyboardLanguage(VXString(u"en"));
  }
}

TEST(SettingNumbers, ReadLikeTheScanfFormsWithinRange) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } ints[] = {{"42", true, 42},           {" -7", true, -7},         {"12abc", true, 12},
              {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
              {"99999999999999999999", false, 0}, {"", false, 0},        {"abc", false, 0}};
  for (const auto& c : ints) {
    int v = -1;
    EXPECT_EQ(ParseSettingInt(VXString(vxtest::Wide(c.text).c_str()), v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -1) << c.text;
  }
  const struct {
    const char* text;
    bool ok;
    double value;
  } reals[] = {{"12.50", true, 12.5}, {"-0.25x", true, -0.25}, {"1e3", true, 1000},  {"inf", false, 0},
               {"nan", false, 0},     {"1e999", false, 0},     {".", false, 0},      {"", false, 0}};
  for (const auto& c : reals) {
    double v = -1;
    EXPECT_EQ(ParseSettingReal(VXString(vxtest::Wide(c.text).c_str()), v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -1) << c.text;
  }
}

}  // namespace
