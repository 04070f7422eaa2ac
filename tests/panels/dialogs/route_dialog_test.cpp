// The saved-routes dialog through the real modal loop on the writer's
// "RoutesDlg" page over a route-point set of stored routes in Monaco: the
// rows newest first without the current route, two routes of one name
// (either row picks and deletes the first), a picked route made current and
// saved, the last deletion closing and saving, a deletion left with the back
// button saved before a kill, no dialog without a stored route, and a route
// stored without a name named by the date and time. Frames as PNG.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "guidance/bookmarks/routes.h"
#include "guidance/route_set/stored_route_set.h"
#include "panels/dialogs/dialog_reset.h"
#include "panels/dialogs/route_dialog.h"
#include "panels/dialogs/route_dialog_pages.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "support/modal_ticks.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

constexpr int kW = 800, kH = 480;
// The writer's bar: 40 pixels high, buttons 150 wide: back, delete, close;
// rows of 50 pixels under it.
constexpr int kBarY = 20, kBackX = 75, kDeleteX = 225;
int RowY(int row) { return 40 + 50 * row + 25; }

// Points in Monaco (radians): the casino, the palace, the harbour, the
// stadium.
const double kRad = 0.017453292519943295;
const jFL kCasino{43.7393 * kRad, 7.4277 * kRad}, kPalace{43.7314 * kRad, 7.4197 * kRad};
const jFL kHarbour{43.7347 * kRad, 7.4213 * kRad}, kStadium{43.7276 * kRad, 7.4155 * kRad};

class Controller : public CVxCommand {
 public:
  jRouteSet* GetVxRouteSet() override { return set; }
  void OnRouteChanged() override { ++changes; }
  jRouteSet* set = nullptr;
  int changes = 0;
};

class RouteDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    paneltest::LoadRoutesPage(pack);
    controller.set = &set;
    VxSetCommandProcessor(&controller);
    frame = CreateViewport(nullptr, kW, kH);
    map = CreateViewport(nullptr, kW, kH);
    VXDialog::SetBuffViewPort(frame);
    VXDialog::back_vp = map;
    paneltest::CaptureFrames<kW, kH>();
    set.Load();  // no file yet: an empty set a save may write
  }
  void TearDown() override {
    paneltest::ResetDialogs();
    DeleteViewport(frame);
    DeleteViewport(map);
  }
  static void SaveFrame(const std::string& name) {
    const std::vector<uint32_t>& frame = paneltest::LastFrame();
    if (frame.size() == size_t(kW * kH)) vxtest::WritePng(vxtest::PicturePath(name), kW, kH, frame.data());
  }
  // The current route given points, then stored under a name.
  void Store(const jFL& start, const jFL& finish, const vxchar* name) {
    set.SetStart(&start);
    set.SetFinish(&finish);
    ASSERT_EQ(CRouteDlg::AddCurRouteWithName(&set, name), 1);
  }
  // Runs the dialog as ProcessRouteDlg does; act(dialog, pass) before each
  // timer pass. The run's answer.
  template <class Act>
  int Run(Act act, VXString* out = nullptr) {
    vxtest::ModalTicks ticks(20);
    CRouteDlg dialog(nullptr, u"RoutesDlg", false);
    ticks.beforePass = [&](int pass) { act(&dialog, pass); };
    ticks.Start();
    return RunRouteDlg(dialog, &set, out);
  }
  static std::vector<std::string> Rows(CRouteDlg* d) {
    std::vector<std::string> rows;
    for (unsigned i = 0; d->GetSettings() && i < d->GetSettings()->Size(); ++i)
      rows.push_back(guitest::Utf8((*d->GetSettings())[i].key.c_str()));
    return rows;
  }
  static void Focus(CRouteDlg* d, int row) {
    d->GetList()->SetActiveIndex(row);
  }
  // The stored routes a fresh start reads from "routes.dat": names in the
  // list's order.
  std::vector<std::string> SavedNames() {
    jStoredRouteSet next(nullptr, folder().c_str());
    next.Load();
    std::vector<std::string> names;
    for (const jRoute* r = next.GetRoutes(); r; r = r->next) names.push_back(guitest::Utf8(r->getName()));
    return names;
  }
  VXString folder() const { return vxtest::Wide(dir.str() + "/"); }

  guitest::OpenPack pack;
  vxtest::TempDir dir;
  jStoredRouteSet set{nullptr, vxtest::Wide(dir.str() + "/").c_str()};
  Controller controller;
  VIEWPORT* frame = nullptr;
  VIEWPORT* map = nullptr;
};

bool Same(const jFL* a, const jFL& b) { return a && std::abs(a->lat - b.lat) < 1e-9 && std::abs(a->lon - b.lon) < 1e-9; }

TEST_F(RouteDialog, RowsNewestFirstWithoutTheCurrentRouteAndEitherTwinPicksTheFirst) {
  Store(kCasino, kPalace, u"Home");
  Store(kHarbour, kStadium, u"Work");
  Store(kPalace, kHarbour, u"Home");
  // A tap on a row runs its command; "edit" and "StdButtonNext" pick the
  // focused row too.
  int picks = 0;
  for (const vxchar* command : {u"su_route", u"edit", u"StdButtonNext"}) {
    set.SetStart(&kStadium);  // the current route moves on
    std::vector<std::string> rows;
    VXString out(u"untouched");
    const int answer = Run(
        [&](CRouteDlg* d, int pass) {
          if (pass == 2) {
            rows = Rows(d);
            if (!picks) SaveFrame("routes_three");
            d->GetList()->SetActiveIndex(2);  // the older "Home"
            d->Invoke(command);
          }
          if (pass == 3) d->Invoke(u"StdButtonBack");
        },
        &out);
    const std::string what = guitest::Utf8(command);
    EXPECT_EQ(rows, (std::vector<std::string>{"Home", "Work", "Home"})) << what;
    EXPECT_EQ(answer, 1) << what;
    EXPECT_TRUE(out.empty()) << what << " " << guitest::Utf8(out.c_str());
    EXPECT_EQ(controller.changes, ++picks) << what;
    // The first "Home" of the list, the newest, became current, and was
    // saved with the set.
    EXPECT_TRUE(Same(set.GetStart(), kPalace)) << what;
    EXPECT_TRUE(Same(set.GetFinish(), kHarbour)) << what;
    jStoredRouteSet next(nullptr, folder().c_str());
    ASSERT_TRUE(next.Load()) << what;
    EXPECT_TRUE(Same(next.GetStart(), kPalace)) << what;
    EXPECT_EQ(SavedNames().size(), 4u) << what;
  }
}

TEST_F(RouteDialog, DeletingEitherTwinRemovesTheFirstAndTheLastDeletionClosesAndSaves) {
  Store(kCasino, kPalace, u"Home");
  Store(kPalace, kHarbour, u"Home");
  std::vector<std::string> afterTwin, afterNoFocus;
  const int answer = Run([&](CRouteDlg* d, int pass) {
    if (pass == 1) {
      d->GetList()->SetActiveRow(nullptr);
      d->OnCmdDel();  // no focused row: nothing
      afterNoFocus = Rows(d);
      Focus(d, 1);
      vxtest::PostTap(kDeleteX, kBarY);
    } else if (pass == 2) {
      afterTwin = Rows(d);
      Focus(d, 0);
      vxtest::PostTap(kDeleteX, kBarY);
    } else if (pass == 3) {
      vxtest::PostTap(kBackX, kBarY);  // only when the last deletion left it open
    }
  });
  EXPECT_EQ(afterNoFocus, (std::vector<std::string>{"Home", "Home"}));
  EXPECT_EQ(afterTwin, std::vector<std::string>{"Home"});
  EXPECT_EQ(answer, 1) << "closed by the last deletion, not by back";
  EXPECT_EQ(controller.changes, 0);
  // The older twin was the one kept until the last deletion; nothing stored
  // is left but the current route.
  EXPECT_EQ(SavedNames(), std::vector<std::string>{"[CURRENT]"});
}

TEST_F(RouteDialog, ADeletionLeftWithTheBackButtonSurvivesAKill) {
  Store(kCasino, kPalace, u"Home");
  Store(kHarbour, kStadium, u"Work");
  ASSERT_TRUE(set.Save());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    VXString out;
    const int answer = Run(
        [&](CRouteDlg* d, int pass) {
          if (pass == 1) Focus(d, 0), vxtest::PostTap(kDeleteX, kBarY);
          if (pass == 2) vxtest::PostTap(kBackX, kBarY);
        },
        &out);
    // Killed before any shutdown could save the set.
    if (answer == 0 && out.empty()) raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the back button's answer";
  const std::vector<std::string> names = SavedNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Work"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Home"), 1);
}

TEST_F(RouteDialog, WithoutAStoredRouteTheDialogDoesNotOpenAndNothingIsSaved) {
  set.SetStart(&kCasino);
  set.SetFinish(&kPalace);
  int passes = 0;
  VXString out(u"untouched");
  VxDialogRunTable() = VxDialogRuns();
  VxRegisterRouteDlg();
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int) { ++passes; };
  ticks.Start();
  EXPECT_EQ(ProcessRouteDlg(nullptr, &out), 1);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(passes, 0);
  EXPECT_TRUE(SavedNames().empty()) << "no routes.dat";
  VxDialogRunTable() = VxDialogRuns();
}

TEST_F(RouteDialog, ARouteStoredWithoutANameIsNamedByTheDateAndTime) {
  vxtest::FixedClocks clocks(1000, 1735732800);  // 2025-01-01 12:00:00 UTC
  set.SetStart(&kCasino);
  set.AddRoutePoint(&kHarbour);
  set.SetFinish(&kPalace);
  VxRegisterRouteDlg();
  ASSERT_TRUE(VxDialogRunTable().addCurRouteWithName(u""));
  EXPECT_EQ(CRouteDlg::AddCurRouteWithName(nullptr, u"x"), 0);
  EXPECT_EQ(CRouteDlg::DelRouteByName(&set, nullptr), 0);
  EXPECT_EQ(CRouteDlg::DelRouteByName(nullptr, u"x"), 0);
  const jRoute* stored = set.GetRoutes();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(guitest::Utf8(stored->getName()), "2025-01-01 12:00");
  EXPECT_TRUE(stored->hasStart());
  EXPECT_TRUE(stored->hasFinish());
  int points = 0;
  for (const jBookmark* p = stored->getPoints(); p; p = p->nextBookmark()) ++points;
  EXPECT_EQ(points, 3);
  EXPECT_EQ(CRouteDlg::DelRouteByName(&set, u"2025-01-01 12:00"), 1);
  VxDialogRunTable() = VxDialogRuns();
}

}  // namespace
