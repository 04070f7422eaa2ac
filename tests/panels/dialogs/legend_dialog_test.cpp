// The route legend dialog: the distance, time and row texts of the legend's
// tables (missing and out-of-range values), the rows of the shown kinds with
// their points in step, and the dialog through the real modal loop on the
// writer's "LegendDlg" page: the walk to the current street's row after two
// seconds and on one row a second, a title matching nothing, a touch that
// stops it, "show" putting a marker and centring the map, back. Frames as PNG.
#include "panels/dialogs/legend_dialog.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/draw_frames.h"
#include "gui/lists/settings/settings_models.h"
#include "gui/system_fonts.h"
#include "guidance/accessors/legend_access.h"
#include "guidance/route_info/route_legend.h"
#include "platform/dialog_runs.h"
#include "routing/jam_draw/jam_draw.h"
#include "support/modal_ticks.h"
#include "support/wide_text.h"

namespace {

using guitest::Utf8;

CRouLegItem Item(unsigned kind, double metres, double seconds, const char* name, double lat = 43.73,
                 double lon = 7.42) {
  CRouLegItem item;
  item.kind = kind;
  item.dist.value = metres;
  item.time.value = seconds;
  item.point = cGeoPoint(lat, lon);
  const VXString wide = vxtest::Wide(name);
  for (size_t i = 0; i < wide.size() && i + 1 < CRouLegItem::kNameUnits; ++i) item.name[i] = wide[i];
  return item;
}

// Parts of items; a part listed in `failing` answers no info.
class Legend : public IRouteLegend {
 public:
  std::vector<std::vector<CRouLegItem>> parts;
  std::vector<unsigned> failing;
  unsigned GetPartsCount() const override { return unsigned(parts.size()); }
  bool GetPartInfo(unsigned part, CRouLegPartInfo& out) const override {
    for (unsigned f : failing)
      if (f == part) return false;
    out.items = unsigned(parts[part].size());
    return true;
  }
  bool GetPartItems(unsigned part, unsigned first, unsigned count, CRouLegItem* out) const override {
    if (count != 1 || first >= parts[part].size()) return false;
    *out = parts[part][first];
    return true;
  }
};

TEST(LegendTexts, DistanceTable) {
  struct Case {
    int metres;
    const char* text;
  } cases[] = {{950, "950 m"},     {1550, "1.5 km"}, {9999, "9.9 km"}, {10000, "10 km"}, {12800, "12 km"},
               {0, "0 m"},         {999, "999 m"},   {1000, "1.0 km"}, {1099, "1.0 km"}, {-1, ""},
               {2147483647, "2147483 km"}};
  for (const Case& c : cases) {
    VXString out(u"old");
    GenerateLegDistStrings(c.metres, out, u"m", u"km");
    EXPECT_EQ(Utf8(out.c_str()), c.text) << c.metres;
  }
}

TEST(LegendTexts, TimeTableWithTheOneMinuteFloor) {
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{20, "0:01'"}, {3720, "1:02'"}, {0, "0:01'"}, {59, "0:01'"}, {60, "0:01'"},
               {119, "0:01'"}, {3600, "1:00'"}, {7199, "1:59'"}, {90000, "25:00'"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(VxLegendTimeText(c.seconds).c_str()), c.text) << c.seconds;
}

// Values an int cannot hold count as missing, like the marks themselves.
TEST(LegendTexts, MissingValues) {
  struct Case {
    double value;
    bool distance, time;
    int whole;
  } cases[] = {{5.7, true, true, 5},          {0, true, true, 0},
               {-0.5, false, false, 0},       {DBL_MAX, false, false, 0},
               {1e20, false, false, 0},       {1e19, false, false, 0},
               {3e9, false, false, 0},        {2147483647.0, true, true, 2147483647},
               {2147483648.0, false, false, 0}, {std::nan(""), false, false, 0},
               {-1e10, false, false, 0}};
  for (const Case& c : cases) {
    int d = -7, t = -7;
    EXPECT_EQ(VxLegendDistance(c.value, d), c.distance) << c.value;
    EXPECT_EQ(VxLegendTime(c.value, t), c.time) << c.value;
    if (c.distance) {
      EXPECT_EQ(d, c.whole);
    }
    if (c.time) {
      EXPECT_EQ(t, c.whole);
    }
  }
}

TEST(LegendTexts, RowTextAndSpeedColour) {
  const int m = 1550, s = 3720, big = 12800;
  EXPECT_EQ(Utf8(VxLegendRowText(&m, &s, u"m", u"km").c_str()), "1.5 km, 1:02'");
  EXPECT_EQ(Utf8(VxLegendRowText(&m, nullptr, u"m", u"km").c_str()), "1.5 km");
  EXPECT_EQ(Utf8(VxLegendRowText(nullptr, &s, u"m", u"km").c_str()), "1:02'");
  EXPECT_EQ(Utf8(VxLegendRowText(nullptr, nullptr, u"m", u"km").c_str()), "");
  EXPECT_EQ(Utf8(VxLegendRowText(&big, &s, u"m", u"km").c_str()), "12 km, 1:02'");
  // 1000 m in 100 s: 36 km/h; red and blue change places.
  for (int speed : {0, 36, 60, 130}) {
    const unsigned line = jamdraw_calc_speed2color_line(speed) & 0xFFFFFF;
    const unsigned swapped = ((line & 0xFF) << 16) | (line & 0xFF00) | (line >> 16);
    const double seconds = speed == 0 ? 1e6 : 3600.0 / speed;
    EXPECT_EQ(VxLegendSpeedColour(speed == 0 ? 1.0 : 1000.0, seconds), swapped) << speed;
  }
  EXPECT_EQ(VxLegendSpeedColour(1000, 0), 0u);
  EXPECT_EQ(VxLegendSpeedColour(1000, 1e20), 0u);
  EXPECT_EQ(VxLegendSpeedColour(-1, 100), 0u);
  EXPECT_EQ(VxLegendSpeedColour(3e9, 100), 0u);
}

TEST(LegendRows, ShownKindsOnlyWithTheirPointsInStep) {
  Legend legend;
  legend.parts.resize(3);
  for (unsigned kind = 0; kind <= 10; ++kind)
    legend.parts[0].push_back(Item(kind, 100.0 * (kind + 1), 60.0 * kind, ("Street " + std::to_string(kind)).c_str(),
                                   43.7 + kind * 0.001, 7.4));
  legend.parts[1].push_back(Item(6, 950, 20, "Boulevard du Jardin Exotique (D6007)"));
  legend.parts[2].push_back(Item(7, 1, 1, "in a failing part"));
  legend.failing = {2};
  CLegendDlg dlg(nullptr, u"LegendDlg", false);
  EXPECT_EQ(dlg.InitBySettings(), 0) << "no legend";
  dlg.SetLegend(&legend);
  ASSERT_EQ(dlg.InitBySettings(), 1);
  const VXSetingsList& rows = dlg.GetRows();
  ASSERT_EQ(rows.Size(), 7u);
  ASSERT_EQ(dlg.GetRowPoints().size(), 7u);
  const char* pictures[] = {"Leg_Start", "Leg_Finish", "Leg_Merge", "Leg_Right", "Leg_Left", "Leg_Uturn"};
  for (unsigned i = 0; i < 6; ++i) {
    const VXSetting& row = rows[i];
    EXPECT_EQ(row.kind, unsigned(kSetAction));
    EXPECT_EQ(Utf8(row.key.c_str()), "Street " + std::to_string(i + 3));
    EXPECT_EQ(Utf8(row.value_text.c_str()), pictures[i]);
    EXPECT_EQ(Utf8(row.second_text.c_str()), "Action_legend");
    EXPECT_EQ(row.int_value, int(VxLegendSpeedColour(100.0 * (i + 4), 60.0 * (i + 3))));
    EXPECT_DOUBLE_EQ(dlg.GetRowPoints()[i].lat, 43.7 + (i + 3) * 0.001);
  }
  EXPECT_EQ(Utf8(rows[6].key.c_str()), "Boulevard du Jardin Exotique");
  EXPECT_EQ(Utf8(rows[6].value_text.c_str()), "Leg_Right");
  // The writer's pack has no unit texts: the keys come back without "@".
  EXPECT_EQ(Utf8(rows[6].third_text.c_str()), "950 legend_dist_M, 0:01'");
  // Built again from scratch, not appended.
  ASSERT_EQ(dlg.InitBySettings(), 1);
  EXPECT_EQ(dlg.GetRows().Size(), 7u);
  EXPECT_EQ(dlg.GetRowPoints().size(), 7u);

  Legend hidden;
  hidden.parts = {{Item(0, 1, 1, "a"), Item(1, 1, 1, "b"), Item(2, 1, 1, "c"), Item(9, 1, 1, "d")}};
  dlg.SetLegend(&hidden);
  EXPECT_EQ(dlg.InitBySettings(), 0);
  EXPECT_TRUE(dlg.GetRowPoints().empty());
}

// What the dialog asks of the controller.
class Controller : public CVxCommand {
 public:
  struct Marker {
    double lat, lon;
    std::string name;
  };
  std::vector<Marker> markers, centres;
  std::vector<bool> redraws;
  bool AddMarker(double lat, double lon, const vxchar* name) override {
    markers.push_back({lat, lon, Utf8(name)});
    return true;
  }
  bool centerGeoPoint(double lat, double lon) override {
    centres.push_back({lat, lon, ""});
    return true;
  }
  void RedrawAll(bool full) override { redraws.push_back(full); }
};

Legend Streets(int count) {
  Legend legend;
  legend.parts.resize(1);
  for (int i = 0; i < count; ++i)
    legend.parts[0].push_back(Item(i == 0 ? 3 : i + 1 == count ? 4 : 6 + i % 2, 120.0 * (i + 1), 30.0 * (i + 1),
                                   ("Rue " + std::to_string(i)).c_str(), 43.72 + i * 0.001, 7.41 + i * 0.001));
  return legend;
}

class LegendDialog : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    VxSetCommandProcessor(&controller);
  }
  // What the list showed before one timer pass.
  struct Seen {
    int focused;
    std::string top;
  };
  static std::string TopKey(CLegendDlg& dlg) {
    VXWindow* first = dlg.GetList() ? dlg.GetList()->FirstChild() : nullptr;
    auto* model = first ? dynamic_cast<VXSettingsDataModel*>(first->GetDataModel()) : nullptr;
    return model && model->GetSetting() ? Utf8(model->GetSetting()->key.c_str()) : "";
  }
  // Runs the dialog on 100 ms passes, noting the list before each; act may
  // end it.
  int Run(CLegendDlg& dlg, std::vector<Seen>& seen, const std::string& png, std::function<void(int)> act) {
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      if (pass < 1) return;
      seen.push_back({dlg.GetFocusedItemNdx(), TopKey(dlg)});
      if (!png.empty() && pass % 10 == 0) Frame(dlg, png + "_" + std::to_string(pass / 10) + ".png");
      act(pass);
    };
    ticks.Start();
    return dlg.DoModal();
  }
  void Frame(CLegendDlg& dlg, const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    dlg.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save(png);
  }

  // Ends a dialog that was left open by mistake.
  void BackTap() { vxtest::PostTap(centres.OptionsBar("StdButtonBack").x, centres.OptionsBar("StdButtonBack").y); }

  Controller controller;
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(LegendDialog, WithoutALegendNothingOpens) {
  vxtest::ModalTicks ticks(100);
  int passes = 0;
  ticks.beforePass = [&](int) { ++passes; };
  ticks.Start();
  VXString out(u"kept");
  EXPECT_EQ(ProcessLegendDlg(nullptr, &out, nullptr, u"Rue 1"), 1);
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(Utf8(out.c_str()), "kept");
  Legend hidden;
  hidden.parts = {{Item(0, 1, 1, "a")}};
  CLegendDlg dlg(nullptr, u"LegendDlg", false);
  dlg.SetLegend(&hidden);
  EXPECT_EQ(dlg.OnInitDialog(), 0) << "a legend without rows";
}

// Pass n is n x 100 ms after opening: the walk at 2000 ms puts the title's
// row at the top, then the selection moves on once a second to the last row
// and stays there.
TEST_F(LegendDialog, TheWalkScrollsTheStreetToTheTopThenStepsToTheEnd) {
  struct Case {
    const char* title;
    int rows;
    int start;  // the row the walk stops at
  } cases[] = {{"rue 3", 14, 3}, {"RUE 0", 14, 0}, {"Nowhere", 14, 13}, {"Rue 2", 5, 2}};
  for (const Case& c : cases) {
    Legend legend = Streets(c.rows);
    CLegendDlg dlg(nullptr, u"LegendDlg", false);
    dlg.SetLegend(&legend);
    dlg.SetTitle(vxtest::Wide(c.title).c_str());
    std::vector<Seen> seen;
    const std::string what = std::string(c.title) + " of " + std::to_string(c.rows);
    Run(dlg, seen, c.start == 3 ? "legend_walk" : "", [&](int pass) {
      if (pass >= 25 + 12 * (c.rows + 2)) dlg.Invoke(u"StdButtonClose");
    });
    ASSERT_GE(seen.size(), size_t(25 + 12 * (c.rows + 2))) << what;
    // seen[k] is noted at (k + 1) x 100 ms, before that pass's timers: the
    // changes of focus and the time each was first seen.
    std::vector<std::pair<int, int>> changes;  // (ms, focused row)
    for (size_t k = 0; k < seen.size(); ++k)
      if (k == 0 || seen[k].focused != seen[k - 1].focused) changes.push_back({int(k + 1) * 100, seen[k].focused});
    ASSERT_GE(changes.size(), 2u) << what;
    EXPECT_EQ(changes[0].second, -1) << what << ": nothing focused before the walk";
    EXPECT_GE(changes[1].first, 2100) << what;
    EXPECT_LE(changes[1].first, 2200) << what;
    EXPECT_EQ(changes[1].second, c.start) << what;
    // A row that can reach the top is scrolled there.
    const size_t walked = size_t(changes[1].first / 100 - 1);
    if (c.rows >= 9 && c.start + 9 <= c.rows) {
      EXPECT_EQ(seen[walked].top, "Rue " + std::to_string(c.start)) << what;
    }
    // Then one row a second (the timer's period counted from its last run),
    // ending at the last row.
    ASSERT_EQ(changes.size(), size_t(2 + (c.rows - 1 - c.start))) << what;
    for (size_t i = 2; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].second, changes[i - 1].second + 1) << what;
      const int gap = changes[i].first - changes[i - 1].first;
      EXPECT_GE(gap, 1000) << what;
      EXPECT_LE(gap, 1200) << what;
    }
    EXPECT_EQ(changes.back().second, c.rows - 1) << what;
  }
}

// The dialog's own repaints, which hand its frame to the screen.
class PaintCounting : public CLegendDlg {
 public:
  PaintCounting() : CLegendDlg(nullptr, u"LegendDlg", false) {}
  void Paint() override {
    ++paints;
    CLegendDlg::Paint();
  }
  int paints = 0;
};

// The walk and every step are repainted through the dialog: no input comes
// that would show them, and the frames never reached the screen.
TEST_F(LegendDialog, TheWalkAndEachStepReachTheScreen) {
  Legend legend = Streets(6);
  PaintCounting dlg;
  dlg.SetLegend(&legend);
  dlg.SetTitle(u"Rue 2");
  std::vector<Seen> seen;
  std::vector<int> paints;
  Run(dlg, seen, "", [&](int pass) {
    paints.push_back(dlg.paints);
    if (pass >= 25 + 12 * 6) dlg.Invoke(u"StdButtonClose");
  });
  int moves = 0;
  for (size_t k = 1; k < seen.size(); ++k) {
    if (seen[k].focused == seen[k - 1].focused) continue;
    ++moves;
    EXPECT_GT(paints[k], paints[k - 1]) << "the move to row " << seen[k].focused << " was not shown";
  }
  EXPECT_EQ(moves, 4) << "the walk to row 2, then rows 3, 4 and 5";
}

TEST_F(LegendDialog, ATouchBeforeTwoSecondsStopsTheWalkForGood) {
  Legend legend = Streets(4);
  CLegendDlg dlg(nullptr, u"LegendDlg", false);
  dlg.SetLegend(&legend);
  dlg.SetTitle(u"Rue 2");
  std::vector<Seen> seen;
  Run(dlg, seen, "", [&](int pass) {
    // Below the four rows: the list's empty part.
    if (pass == 5) vxtest::PostTap(400, 440);
    if (pass >= 60) dlg.Invoke(u"StdButtonClose");
  });
  ASSERT_GE(seen.size(), 60u);
  const int before = seen[4].focused;
  for (size_t k = 6; k < 60; ++k) EXPECT_EQ(seen[k].focused, before) << k;
  EXPECT_NE(before, 2);
}

TEST_F(LegendDialog, ShowMarksAndCentresTheRowsPointAndCloses) {
  {
    const vxchar* command = u"tap";
    Legend legend = Streets(6);
    controller.markers.clear();
    controller.centres.clear();
    controller.redraws.clear();
    controller.SetNeedDrawMap(true);
    bool needDrawDuring = true;
    int code = -1;
    VXString out(u"old");
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      if (pass == 1) needDrawDuring = GetCommandProcessor()->GetNeedDrawMap();
      // Down selects the first row and moves on to the fifth; the centre
      // key edits it, which shows it.
      if (pass == 2) {
        for (int i = 0; i < 5; ++i) AddSystemMessage(KEY_DOWN, 20, 0);
        AddSystemMessage(KEY_DOWN, 23, 0);
      }
      if (pass > 40) BackTap();
    };
    ticks.Start();
    code = ProcessLegendDlg(nullptr, &out, &legend, nullptr);
    const std::string what = Utf8(command);
    EXPECT_EQ(code, 1) << what;
    EXPECT_EQ(Utf8(out.c_str()), "") << what;
    EXPECT_FALSE(needDrawDuring) << what;
    EXPECT_TRUE(GetCommandProcessor()->GetNeedDrawMap()) << what << ": restored";
    ASSERT_EQ(controller.markers.size(), 1u) << what;
    const double rad = 3.141592653589793 / 180;
    EXPECT_NEAR(controller.markers[0].lat, (43.72 + 4 * 0.001) * rad, 1e-12);
    EXPECT_NEAR(controller.markers[0].lon, (7.41 + 4 * 0.001) * rad, 1e-12);
    EXPECT_EQ(controller.markers[0].name, "Rue 4");
    ASSERT_EQ(controller.centres.size(), 1u);
    EXPECT_NEAR(controller.centres[0].lat, controller.markers[0].lat, 1e-15);
    EXPECT_NEAR(controller.centres[0].lon, controller.markers[0].lon, 1e-15);
    EXPECT_EQ(controller.redraws, std::vector<bool>{false});
  }
}

TEST_F(LegendDialog, ShowAndEditOnTheFocusedRowAndWithoutFocus) {
  struct Case {
    const vxchar* command;
    int row;  // -1: no row focused
    size_t markers;
    bool closed;
  } cases[] = {{u"show", 2, 1, true}, {u"edit", 5, 1, true}, {u"show", -1, 0, false}};
  for (const Case& c : cases) {
    Legend legend = Streets(6);
    controller.markers.clear();
    CLegendDlg dlg(nullptr, u"LegendDlg", false);
    dlg.SetLegend(&legend);
    std::vector<Seen> seen;
    bool alive = false;
    const int code = Run(dlg, seen, "", [&](int pass) {
      if (pass == 2) {
        if (c.row >= 0) dlg.GetList()->SetActiveIndex(c.row);
        else dlg.GetList()->SetActiveRow(di::IntrusivePtr<VXWindow>());
        dlg.Invoke(c.command);
        alive = dlg.IsAlive();
      }
      if (pass == 3) dlg.Invoke(u"StdButtonBack");
    });
    ASSERT_EQ(controller.markers.size(), c.markers) << c.row;
    EXPECT_EQ(alive, !c.closed) << c.row;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Utf8(dlg.GetResultText().c_str()), c.closed ? "" : "menu_back");
    if (c.markers) {
      EXPECT_EQ(controller.markers[0].name, "Rue " + std::to_string(c.row));
    }
  }
}

TEST_F(LegendDialog, BackLeavesTheOutputAndRegistersInTheRunTable) {
  VxRegisterLegendDialog();
  Legend legend = Streets(3);
  VXString out(u"kept");
  vxtest::ModalTicks ticks(100);
  ticks.beforePass = [&](int pass) {
    if (pass == 2) BackTap();
  };
  ticks.Start();
  EXPECT_EQ(VxDialogRunTable().legendDlg(nullptr, &out, &legend, u""), 0);
  EXPECT_EQ(Utf8(out.c_str()), "kept");
  EXPECT_TRUE(controller.redraws.empty());
  VxDialogRunTable() = VxDialogRuns();
}

}  // namespace
