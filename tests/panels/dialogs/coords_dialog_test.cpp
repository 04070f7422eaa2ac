// The coordinates dialog through the real modal loop on the writer's
// "coords" page: typed degrees in each notation checked on their row and
// shown back in normal form (a text beyond the globe refused with the box,
// the row and the point unchanged), next and back, the set-finish mode
// routing to the typed point and to the window centre; the point's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/gui_packs.h"
#include "gui/widgets/edit_box.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/scroll_list.h"
#include "panels/dialogs/coords_dialog.h"
#include "panels/dialogs/dialog_reset.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "support/modal_ticks.h"

namespace {

// Degrees to radians, pi / 180. The dialog's points and the controller's calls are in radians,
// while the tests type and list degrees.
constexpr double kRad = 0.017453292519943295;
constexpr int kW = 800, kH = 480;
// The writer's bar: 40 pixels high, back then next, 150 wide each.
constexpr int kBarY = 20, kBackX = 75, kNextX = 225;

// Stands in for the program's controller: it records what the dialog asks of it and gives fixed
// answers, so a test can check the calls once the loop has ended.
class Controller : public CVxCommand {
 public:
  std::vector<std::u16string> said;
  std::vector<unsigned> sayFlags;
  int searches = 0, searchKind = 0;
  jFL first{0, 0}, second{0, 0};
  std::u16string name;
  // Off, the border and point queries give no result; on, they describe an 800 x 480 window
  // centred on centrePoint.
  bool centre = false;
  // Radians: about 43.73 degrees north, 7.42 degrees east.
  jFL centrePoint{0.7633, 0.1295};
  // The last window pixel asked about; -1 means win2geo was not called.
  int x = -1, y = -1;

  int Say(const vxchar* text, unsigned flags) override {
    said.emplace_back(text);
    sayFlags.push_back(flags);
    return 1;
  }
  void ProcessSearch(int kind, jFL a, jFL b, const vxchar* text, bool, bool) override {
    ++searches;
    searchKind = kind;
    first = a;
    second = b;
    name = text;
  }
  void GetWinBorder(int* l, int* t, int* r, int* b) override {
    // The caller's own border values stay as they were, which is what gives the centre 0, 0 in the
    // next-and-back test.
    if (!centre) return;
    *l = 0, *t = 0, *r = 799, *b = 479;
  }
  bool win2geo(int wx, int wy, double* lat, double* lon) override {
    // Noted before the refusal below, so that a failed query still shows which pixel was asked
    // for.
    x = wx, y = wy;
    if (!centre) return false;
    *lat = centrePoint.lat, *lon = centrePoint.lon;
    return true;
  }
};

class CoordsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::LoadEditDialogPages(pack, u"coords");
    VxSetCommandProcessor(&controller);
  }
  // Runs before the members are destroyed, so the globals let go of the controller and the
  // viewports while both still exist.
  void TearDown() override { paneltest::ResetDialogs(); }
  // Makes a row the target of the next SetNewStr: 0 is the latitude, 1 the longitude. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  static void Focus(CCoordsDlg* d, int index) {
    ASSERT_NE(d->GetList(), nullptr);
    d->GetList()->SetActiveIndex(index);
    int at = -1;
    ASSERT_NE(d->GetFocusedSetting(at), nullptr);
    EXPECT_EQ(at, index);
  }
  // Returns a copy, so a text taken before an edit can be compared with the row after it.
  static std::u16string Row(VXSetingsList& rows, int i) { return rows[i].value_text.c_str(); }

  guitest::OpenPack pack;
  Controller controller;
  paneltest::DialogScreen screen{kW, kH};
};

TEST_F(CoordsDialog, TypedDegreesInEachNotationAreCheckedOnTheirRowAndShownBack) {
  // The cases share one dialog and run in order, so a refused text must leave the result of the
  // case before it: "95" leaves N55.50000 on the latitude row.
  const struct {
    int row;
    // Cyrillic hemisphere letters are taken as well as Latin ones: U+042E for south, U+0421 for
    // north, U+0417 for west.
    const char16_t* typed;
    const char16_t* shown;  // null: refused
    // The signed value meant by the text: 55 45 30 is 55 + 45/60 + 30/3600 = 55.758333, and south
    // and west are negative. Not read for refused texts.
    double degrees;
  } cases[] = {
      {0, u"55 45 30", u"N55.75833", 55.758333333},
      {0, u"55 45.5", u"N55.75833", 55.758333333},
      {0, u"43.7384", u"N43.73840", 43.7384},
      {0, u"S 10.5", u"S10.50000", -10.5},
      {0, u"\u042E 10.5", u"S10.50000", -10.5},
      {0, u"\u0421 55 30", u"N55.50000", 55.5},
      {0, u"95", nullptr, 0},
      {0, u"", nullptr, 0},
      {1, u"7 25 12", u"E7.42000", 7.42},
      {1, u"W 37.5", u"W37.50000", -37.5},
      {1, u"\u0417 37.5", u"W37.50000", -37.5},
      {1, u"179.5", u"E179.50000", 179.5},
      {1, u"181", nullptr, 0},
  };
  // Declared before the dialog, which is given its address, so the rows outlive it. The test reads
  // the edited texts from here.
  VXSetingsList rows = MakeCoordsRows({0, 0});
  CCoordsDlg dialog(nullptr, VXString(u"coords"), false);
  dialog.SetSettings(&rows);
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass != 1) return;
    for (const auto& c : cases) {
      SCOPED_TRACE(guitest::Utf8(c.typed));
      Focus(&dialog, c.row);
      const std::u16string before = Row(rows, c.row);
      const jFL point = dialog.GetPoint();
      // Emptied for each case so the box count belongs to this text alone. The flags keep growing,
      // hence back() below.
      controller.said.clear();
      dialog.SetNewStr(VXString(c.typed));
      const double now = c.row == 0 ? dialog.GetPoint().lat : dialog.GetPoint().lon;
      if (c.shown == nullptr) {
        EXPECT_EQ(Row(rows, c.row), before);
        // Exact comparison: a refusal must not touch the point at all, not even by a conversion
        // there and back.
        EXPECT_EQ(now, c.row == 0 ? point.lat : point.lon);
        ASSERT_EQ(controller.said.size(), 1u);
        EXPECT_EQ(controller.sayFlags.back(), 0u);
      } else {
        EXPECT_EQ(Row(rows, c.row), c.shown);
        // The nine decimals in the table are off by at most about 1e-11 radians, well inside the
        // tolerance.
        EXPECT_NEAR(now, c.degrees * kRad, 1e-9);
        EXPECT_TRUE(controller.said.empty());
        EXPECT_TRUE(rows[c.row].changed);
      }
    }
    // Only queued here; the modal loop handles it after this callback returns, and DoModal then
    // ends.
    vxtest::PostTap(kBackX, kBarY);
  };
  ticks.Start();
  dialog.DoModal();
  EXPECT_FALSE(dialog.IsConfirmed());
  EXPECT_EQ(controller.searches, 0);
}

// The options dialog's own editing of a row ends in the row's check: the
// typed text is shown back in normal form or refused with the box.
TEST_F(CoordsDialog, EditingARowOnTheKeyboardEndsInItsCheck) {
  dlgtest::LoadEditPages(pack);
  GetLangManager()->InitStringTables(GetLangManager()->GetContainer(u"menu", u"coords"));
  const dlgtest::Centres centres("first.zip", "_hor");
  const struct {
    const char16_t* typed;
    const char16_t* shown;
    // Boxes expected: 0 when the text is accepted, 1 when it is refused.
    size_t said;
  } cases[] = {{u"55 45 30", u"N55.75833", 0}, {u"95", u"N0.00000", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(guitest::Utf8(c.typed));
    controller.said.clear();
    VXSetingsList rows = MakeCoordsRows({0, 0});
    CCoordsDlg dialog(nullptr, VXString(u"coords"), false);
    dialog.SetSettings(&rows);
    std::u16string shown;
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 1) {
        // Down selects the latitude row, the centre key edits it.
        AddSystemMessage(KEY_DOWN, 20, 0);
        AddSystemMessage(KEY_DOWN, 23, 0);
      } else if (pass == 2) {
        // The keys queued in pass 1 have opened the edit box by now, and the same ticks keep
        // counting while it is up.
        VXEditBox* box = VXUIContext::GetSharedEditBox();
        ASSERT_NE(box, nullptr);
        box->SetText(c.typed);
        const dlgtest::Point next = centres.EditBar("StdButtonNext");
        vxtest::PostTap(next.x, next.y);
      } else if (pass == 4) {
        // Read before the tap on back, two passes after the edit box was confirmed, when the row's
        // check has already run.
        shown = Row(rows, 0);
        vxtest::PostTap(kBackX, kBarY);
      }
    };
    ticks.Start();
    dialog.DoModal();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(controller.said.size(), c.said);
    // A refused text leaves the starting latitude of 0.
    EXPECT_NEAR(dialog.GetPoint().lat, c.said ? 0.0 : 55.758333333 * kRad, 1e-9);
  }
}

TEST_F(CoordsDialog, NextConfirmsAndBackLeaves) {
  for (const int x : {kNextX, kBackX}) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 1) vxtest::PostTap(x, kBarY);
    };
    ticks.Start();
    EXPECT_EQ(ProcessCoordsDlg(nullptr, false), x == kNextX ? 1 : 0);
  }
  EXPECT_EQ(controller.searches, 0);
  // The window centre of the controller's default borders.
  EXPECT_EQ(controller.x, 0);
  EXPECT_EQ(controller.y, 0);
}

TEST_F(CoordsDialog, SetFinishRoutesToTheTypedPoint) {
  VXSetingsList rows = MakeCoordsRows({0, 0});
  CCoordsDlg dialog(nullptr, VXString(u"coords"), true);
  dialog.SetSettings(&rows);
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass != 1) return;
    // SetNewStr edits the focused row, so each text needs its own Focus first.
    Focus(&dialog, 0);
    dialog.SetNewStr(VXString(u"43 44 18"));
    Focus(&dialog, 1);
    dialog.SetNewStr(VXString(u"E 7 25 12"));
    vxtest::PostTap(kNextX, kBarY);
  };
  ticks.Start();
  dialog.DoModal();
  EXPECT_TRUE(dialog.IsConfirmed());
  ASSERT_EQ(controller.searches, 1);
  EXPECT_EQ(controller.searchKind, 4);
  EXPECT_NEAR(controller.first.lat, 43.738333333 * kRad, 1e-9);
  EXPECT_NEAR(controller.first.lon, 7.42 * kRad, 1e-9);
  // The same point is passed as both ends of the search.
  EXPECT_EQ(controller.second.lat, controller.first.lat);
  EXPECT_EQ(controller.second.lon, controller.first.lon);
  // The search name ends each number with an apostrophe, unlike GetCoordsStr, which uses the
  // degree sign.
  EXPECT_EQ(controller.name, u"N43.73833' : E7.42000'");
}

TEST_F(CoordsDialog, SetFinishWithoutTypingRoutesToTheWindowCentre) {
  // Must be set before the dialog runs, since the starting point is taken from the controller.
  controller.centre = true;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass == 1) vxtest::PostTap(kNextX, kBarY);
  };
  ticks.Start();
  EXPECT_EQ(ProcessCoordsDlg(nullptr, true), 1);
  // The borders 0 to 799 and 0 to 479 are inclusive, so the centre expected is 800 / 2 and 480 /
  // 2, not 399 and 239.
  EXPECT_EQ(controller.x, 400);
  EXPECT_EQ(controller.y, 240);
  ASSERT_EQ(controller.searches, 1);
  // Exact: an untyped centre must reach the search without being rounded through the five-decimal
  // row text.
  EXPECT_EQ(controller.first.lat, controller.centrePoint.lat);
  EXPECT_EQ(controller.first.lon, controller.centrePoint.lon);
}

// Registered at start-up, the controller's set-coordinates command runs the
// dialog without set-finish and answers whether the point was confirmed.
TEST_F(CoordsDialog, TheSetCoordinatesCommandRunsItWithoutSetFinish) {
  VxRegisterCoordsDialog();
  controller.centre = true;
  for (const int x : {kNextX, kBackX}) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 1) vxtest::PostTap(x, kBarY);
    };
    ticks.Start();
    EXPECT_EQ(controller.OnSetCoords(nullptr), x == kNextX ? 1 : 0);
    // Shows that the loop really ran: an answer of 0 alone could also come from a command that
    // opened nothing.
    EXPECT_GE(ticks.Passes(), 2);
  }
  EXPECT_EQ(controller.searches, 0);
  // The run table is global and TearDown does not reset it, so the registration is removed here.
  VxDialogRunTable() = VxDialogRuns();
}

TEST(CoordsText, HemisphereLettersAndFiveDecimals) {
  EXPECT_EQ(GetCoordsStr({43.7384 * kRad, 7.4246 * kRad}), u"N43.73840\u00B0 : E7.42460\u00B0");
  // The sign moves into the letter and the digits stay positive.
  EXPECT_EQ(GetCoordsStr({-10.5 * kRad, -37.5 * kRad}), u"S10.50000\u00B0 : W37.50000\u00B0");
  // Zero counts as north and east.
  EXPECT_EQ(GetCoordsStr({0, 0}), u"N0.00000\u00B0 : E0.00000\u00B0");
}

}  // namespace
