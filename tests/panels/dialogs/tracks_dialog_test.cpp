// The tracks dialog over files the track recorder wrote while the Monaco
// drive (host/demo/data/sample_track.csv) was fed to it as GPS fixes, with
// copies under other names: the name table, the rows (the recorded track
// first while logging), and through the real modal loop on the writer's
// "TracksDlg" page: load of a file row and of the current row, delete that
// removes nothing, replay with exactly the file's points. Map data ©
// OpenStreetMap contributors, ODbL 1.0.
#include "panels/dialogs/tracks_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "mapview/location/track_recorder.h"
#include "platform/dialog_runs.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;
using guitest::Utf8;
using vxtest::Wide;

TEST(TrackNames, DatedNamesOnly) {
  struct Case {
    const char* name;
    int dated;
    unsigned short year, month, day;
  } cases[] = {{"2024_05_17_gps.log", 1, 2024, 5, 17}, {"2024_05_17_GPS.LOG", 1, 2024, 5, 17},
               {"2025_01_01_gps.plt", 1, 2025, 1, 1},  {"2024_5_17_gps.log", 0, 0, 0, 0},
               {"trip_2024_05_17_gps.log", 0, 0, 0, 0}, {"2024-05-17_gps.log", 0, 0, 0, 0},
               {"2024_05_17_trk.log", 0, 0, 0, 0},     {"2024_05_17_gps.lo", 0, 0, 0, 0},
               {"", 0, 0, 0, 0},                        {"abcd_ef_gh_gps.log", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    unsigned short y = 0, m = 0, d = 0;
    EXPECT_EQ(CTracksDlg::ParseFileName(Wide(c.name), y, m, d), c.dated) << c.name;
    if (c.dated) {
      EXPECT_EQ(y, c.year) << c.name;
      EXPECT_EQ(m, c.month) << c.name;
      EXPECT_EQ(d, c.day) << c.name;
    }
  }
}

// What the dialog asks of the controller and the view.
class Controller : public CVxCommand {
 public:
  CTrackProc* recorder = nullptr;
  bool inMenu = false;
  std::vector<bool> redraws;
  CTrackProc* GetTrackProc() override { return recorder; }
  bool IsInCommandMenu() override { return inMenu; }
  void RedrawAll(bool full) override { redraws.push_back(full); }
};

class View : public IVxTrackView {
 public:
  int shown = 0;
  const vx_vector<CTP_TrackSeg>* segments = nullptr;
  const CTP_TrackSeg* current = nullptr;
  std::vector<std::vector<GEO_POINT>> replays;
  void ShowTrack(const vx_vector<CTP_TrackSeg>* s, const CTP_TrackSeg* c) override {
    ++shown;
    segments = s;
    current = c;
  }
  void Replay(unsigned count, const GEO_POINT* points) override { replays.emplace_back(points, points + count); }
};

class TracksDialog : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    controller.recorder = &recorder;
    VxSetCommandProcessor(&controller);
    VxSetTrackView(&view);
    recorder.SetCurPath(Wide(dir.str()).c_str());
    ASSERT_TRUE(recorder.LogStart());
    std::ifstream csv(VX_SAMPLE_TRACK);
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
      double lat = 0, lon = 0;
      if (std::sscanf(line.c_str(), "%lf,%lf", &lat, &lon) != 2) continue;
      if (recorder.AddCoords(lat, lon, 1.0f, -1000, 0)) recorded.push_back(GEO_POINT{lat, lon});
    }
    ASSERT_GT(recorded.size(), 100u);
    std::fflush(recorder.GetCurFile());
    const fs::path day = dir.path() / "2025_01_01_gps.plt";
    ASSERT_TRUE(fs::exists(day));
    for (const char* copy : {"2024_05_17_gps.log", "2024_5_17_gps.log", "trip_2024_05_17_gps.log",
                             "2024_05_17_GPS.LOG"})
      fs::copy_file(day, dir.path() / copy);
    fs::copy_file(day, dir.path() / "old_drive.plt");
    std::ofstream(dir.path() / "a.log.bak") << "not a track\n";
  }
  void TearDown() override {
    VxSetTrackView(nullptr);
    DialogPages::TearDown();
  }
  // The labels, commands and values of the dialog's rows.
  static std::vector<std::string> Rows(const CTracksDlg& dlg) {
    std::vector<std::string> rows;
    const VXSetingsList* list = const_cast<CTracksDlg&>(dlg).GetSettings();
    for (unsigned i = 0; list && i < list->Size(); ++i)
      rows.push_back(Utf8((*list)[i].key.c_str()) + "|" + Utf8((*list)[i].value_text.c_str()) + "|" +
                     Utf8((*list)[i].third_text.c_str()));
    return rows;
  }
  static int RowOf(const CTracksDlg& dlg, const std::string& value) {
    const std::vector<std::string> rows = Rows(dlg);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].substr(rows[i].rfind('|') + 1) == value) return int(i);
    return -1;
  }
  // Runs the dialog: at pass 2 the row of that value is focused and the
  // command invoked; back ends a dialog the command left open.
  int Run(CTracksDlg& dlg, const std::string& value, const vxchar* command) {
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      if (pass == 2) {
        const int row = RowOf(dlg, value);
        EXPECT_GE(row, 0) << value;
        dlg.GetList()->SetActiveIndex(row);
        dlg.Invoke(command);
      }
      if (pass > 3) dlg.Invoke(u"StdButtonBack");
    };
    ticks.Start();
    return dlg.DoModal();
  }
  void BackTap() { vxtest::PostTap(centres.OptionsBar("StdButtonBack").x, centres.OptionsBar("StdButtonBack").y); }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000, 1735732800};
  CTrackProc recorder;
  std::vector<GEO_POINT> recorded;
  Controller controller;
  View view;
};

TEST_F(TracksDialog, TheRowsTheCurrentTrackFirstWhileLogging) {
  CTracksDlg dlg(nullptr);
  EXPECT_EQ(Utf8(dlg.GetFolder().c_str()), dir.str());
  ASSERT_EQ(dlg.InitSettings(), 1);
  std::vector<std::string> rows = Rows(dlg);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], "current|load|");
  // The ".log" names in the folder's order, then the ".plt" ones; the
  // search's mask counts case, so the upper-case copy is not listed.
  const std::set<std::string> logs(rows.begin() + 1, rows.begin() + 5);
  EXPECT_EQ(logs, (std::set<std::string>{"2024.05.17|show|2024_05_17_gps.log", "2024_5_17_gps|show|2024_5_17_gps.log",
                                          "trip_2024_05_17_gps|show|trip_2024_05_17_gps.log",
                                          "a.log|show|a.log.bak"}));
  const std::set<std::string> plts(rows.begin() + 5, rows.end());
  EXPECT_EQ(plts, (std::set<std::string>{"2025.01.01|show|2025_01_01_gps.plt", "old_drive|show|old_drive.plt"}));

  ASSERT_TRUE(recorder.LogStop());
  ASSERT_EQ(dlg.InitSettings(), 1);
  rows = Rows(dlg);
  ASSERT_EQ(rows.size(), 6u) << "no current row without logging";
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "current|load|"), 0);

  vx_vector<VXString> none;
  CTracksDlg::ScanFolder(Wide((dir.path() / "missing").string()).c_str(), none);
  EXPECT_TRUE(none.empty());
}

TEST_F(TracksDialog, LoadShowsAFileOrTheRecordedTrack) {
  struct Case {
    const char* value;
    const char* result;
    bool file;
  } cases[] = {{"2025_01_01_gps.plt", "show", true}, {"", "load", false}};
  for (const Case& c : cases) {
    view = View();
    CTracksDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg, c.value, u"load"), 1) << c.value;
    EXPECT_EQ(Utf8(dlg.GetResultText().c_str()), c.result) << c.value;
    ASSERT_EQ(view.shown, 1) << c.value;
    EXPECT_EQ(view.segments, c.file ? &recorder.GetSegments() : nullptr) << c.value;
    EXPECT_EQ(view.current, c.file ? nullptr : &recorder.GetCurSegment()) << c.value;
    // Either way the drive's points are what was loaded.
    size_t points = 0;
    for (const CTP_TrackSeg& s : recorder.GetSegments()) points += s.points.size();
    EXPECT_EQ(points, recorded.size()) << c.value;
    EXPECT_TRUE(view.replays.empty());
  }
}

TEST_F(TracksDialog, ReplayDrivesExactlyTheFilesPoints) {
  struct Case {
    const char* value;
    bool replays;
  } cases[] = {{"2025_01_01_gps.plt", true}, {"old_drive.plt", true}, {"", true}, {"a.log.bak", false}};
  for (const Case& c : cases) {
    view = View();
    CTracksDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg, c.value, u"replay"), 1) << c.value;
    EXPECT_EQ(Utf8(dlg.GetResultText().c_str()), *c.value ? "show" : "load") << c.value;
    ASSERT_EQ(view.replays.size(), c.replays ? 1u : 0u) << c.value;
    if (!c.replays) continue;
    const std::vector<GEO_POINT>& points = view.replays[0];
    ASSERT_EQ(points.size(), recorded.size()) << c.value;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].lat, recorded[i].lat, 1e-6) << c.value << " " << i;
      EXPECT_NEAR(points[i].lon, recorded[i].lon, 1e-6) << c.value << " " << i;
    }
  }
}

// A file gone since the list was made is not read: the track loaded before
// it is not replayed in its place.
TEST_F(TracksDialog, AFileThatCannotBeReadReplaysNothing) {
  CTracksDlg first(nullptr);
  Run(first, "old_drive.plt", u"load");
  ASSERT_FALSE(recorder.GetSegments().empty());
  view = View();
  CTracksDlg dlg(nullptr);
  vxtest::ModalTicks ticks(100);
  ticks.beforePass = [&](int pass) {
    if (pass == 2) {
      dlg.GetList()->SetActiveIndex(RowOf(dlg, "2024_05_17_gps.log"));
      fs::remove(dir.path() / "2024_05_17_gps.log");
      dlg.Invoke(u"replay");
    }
    if (pass > 3) dlg.Invoke(u"StdButtonBack");
  };
  ticks.Start();
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_TRUE(view.replays.empty());
}

TEST_F(TracksDialog, DeleteClosesLikeBackAndRemovesNothing) {
  const auto before = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  for (const vxchar* command : {u"delete", u"StdButtonBack"}) {
    CTracksDlg dlg(nullptr);
    EXPECT_EQ(Run(dlg, "2024_05_17_gps.log", command), 2) << Utf8(command);
    EXPECT_EQ(Utf8(dlg.GetResultText().c_str()), "") << Utf8(command);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), before);
  EXPECT_TRUE(fs::exists(dir.path() / "2024_05_17_gps.log"));
  EXPECT_EQ(view.shown, 0);
}

// Through the run table: back hands nothing back (1); the centre key on a
// row hands back its command (0); the redraw by where the dialog ran.
TEST_F(TracksDialog, TheRunFunctionsResultsAndRedraw) {
  VxRegisterTracksDialog();
  struct Case {
    bool inMenu;
    bool edit;
    int code;
    const char* out;
  } cases[] = {{false, false, 1, ""}, {true, false, 1, ""}, {false, true, 0, "load"}};
  for (const Case& c : cases) {
    controller.inMenu = c.inMenu;
    controller.redraws.clear();
    controller.SetNeedDrawMap(false);
    VXString out(u"old");
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      if (pass == 2 && c.edit) {
        AddSystemMessage(KEY_DOWN, 20, 0);
        AddSystemMessage(KEY_DOWN, 23, 0);
      }
      if (pass == 4) BackTap();
    };
    ticks.Start();
    EXPECT_EQ(VxDialogRunTable().tracksDlg(nullptr, &out), c.code);
    EXPECT_EQ(Utf8(out.c_str()), c.out);
    EXPECT_EQ(controller.redraws, c.inMenu ? std::vector<bool>{} : std::vector<bool>{true});
    EXPECT_EQ(controller.GetNeedDrawMap(), c.inMenu);
  }
  VxDialogRunTable() = VxDialogRuns();
}

}  // namespace
