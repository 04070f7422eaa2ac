// The map information, jam information and map atlas dialogs over the atlas
// writer's map folder (tools/map_writer/make_atlas_maps.py over the Monaco
// extract, Data (c) OpenStreetMap contributors, ODbL 1.0): the rows of each
// case as tables (no point, a point without a map, a release date or none,
// dates and "N/A", the connection states, errors and countdowns), "show",
// the atlas's groups, keys and values in both modes with the digit
// prefixes, next applying only the groups changed, and the atlas loop
// through the real modal loop on the writer's pages (no maps, back at
// once, "info" then back, "info" then "show").
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/workspace/work_space.h"
#include "panels/dialogs/map_atlas_dialog.h"
#include "panels/dialogs/map_info_dialogs.h"
#include "platform/dialog_runs.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRad = 0.017453292519943295;

std::string Utf8(const VXString& text) { return text.GetAString(); }

// Each row as "H key" (a header) or "T key" (a text row); anything else
// (a row kind or layout the dialogs never make) shows itself.
std::vector<std::string> Rows(const VXSetingsList& rows) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < rows.size(); ++i) {
    const VXSetting& r = rows[i];
    const std::string layout = Utf8(r.second_text);
    const bool plain = r.kind == kSetAction && r.value_text.empty() && r.stored && r.third_text.empty();
    const std::string mark = !plain ? "?" : layout == "ListHeader" ? "H" : layout == "ListInfo" ? "T" : "?" + layout;
    out.push_back(mark + " " + Utf8(r.key));
  }
  return out;
}

// What the dialogs ask of the controller.
class Controller : public CVxCommand {
 public:
  VxMapCatalog* catalog = nullptr;
  bool dates = true;
  unsigned jamTime = 0, updateTime = 0;
  std::vector<jFL> centres;
  std::vector<double> scales;
  int redraws = 0;
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  bool GetChartUpdInfo(unsigned, unsigned& jam, unsigned& update) override {
    if (!dates) return false;
    jam = jamTime;
    update = updateTime;
    return true;
  }
  bool centerGeoPoint(double lat, double lon) override {
    centres.push_back(jFL{lat, lon});
    return true;
  }
  void SetScale(double scale) override { scales.push_back(scale); }
  void RedrawAll(bool) override { ++redraws; }
};

class MapDialogs : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    fs::create_directories(maps);
    fs::create_directories(dir.path() / "write");
    for (const char* name : {"world.vxmap", "77_land.vxmap", "12_34west.vxmap", "east.vxmap", "outside.vxmap"})
      fs::copy_file(fs::path(VX_ATLAS_MAPS) / "maps" / name, maps / name);
    int rebuilt = 0;
    ASSERT_EQ(doc.Initialize(&ws, vxtest::Wide(maps.string() + "/").c_str(),
                             vxtest::Wide(dir.str() + "/write/").c_str(), &rebuilt),
              5);
    controller.catalog = doc.GetCatalog();
    VxSetCommandProcessor(&controller);
    CLangManager* lm = GetLangManager();
    lm->AddString(u"chart_info_copyright", u"Copyright: ");
    lm->AddString(u"chart_info_releasedate", u"Released: ");
    lm->AddString(u"chart_version", u"Version");
    lm->AddString(u"search_chart_global", u"General maps");
    lm->AddString(u"search_chart_nocountry", u"Other maps");
  }
  VxMapCatalog& Catalog() { return *doc.GetCatalog(); }
  int Map(const char* file) {
    for (uint32_t i = 0; i < Catalog().GetMapsNumber(); ++i)
      if (fs::path(Utf8(Catalog().GetMapPath(i))).filename() == file) return int(i);
    ADD_FAILURE() << file;
    return -1;
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{0x7FFF0000u, 1798459200};
  fs::path maps = dir.path() / "maps";
  VxWorkSpace ws;
  VxDocument doc;
  Controller controller;
};

// ---- the map information rows ----

const std::vector<std::string> kCoords = {"H coords", "T N43.73840 : E7.42460"};

TEST_F(MapDialogs, MapInformationRows) {
  const int east = Map("east.vxmap"), west = Map("12_34west.vxmap");
  const std::string copyright = "T Copyright: (c) OpenStreetMap contributors, ODbL 1.0";
  const std::vector<std::string> eastRows = {"H map_title", "T East 1.0", "T east.vxmap", copyright,
                                             "T Released: 2024-05-01"};
  const std::vector<std::string> westRows = {"H map_title", "T West 1.0", "T 12_34west.vxmap", copyright};
  const std::vector<std::string> noDates = {"H chart_info_jam", "T N/A", "H chart_info_upd", "T N/A", "H "};
  struct Case {
    const char* what;
    int map;
    bool point;
    bool dates;
    unsigned jam, update;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"nothing", -1, false, true, 0, 0, {}},
      {"a point without a map", -1, true, true, 0, 0, {kCoords}},
      {"a map with its release date", east, false, true, 1246881600u, 0,
       {eastRows, {"H chart_info_jam", "T 06.07.09 12:00", "H chart_info_upd", "T N/A", "H "}}},
      {"a point and a map without one", west, true, false, 5, 5, {kCoords, westRows, noDates}},
  };
  for (const Case& c : cases) {
    controller.dates = c.dates;
    controller.jamTime = c.jam;
    controller.updateTime = c.update;
    VXChartInfoDlg dialog(u"ChartInfo_Dlg", nullptr);
    dialog.SetMapIndex(c.map);
    if (c.point) dialog.SetPoint(jFL{43.7384 * kRad, 7.4246 * kRad});
    EXPECT_TRUE(dialog.InitBySettings()) << c.what;
    std::vector<std::string> expected;
    for (const auto& part : c.rows) expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(Rows(dialog.GetRows()), expected) << c.what;
  }
}

TEST_F(MapDialogs, WithoutAMapCatalogOnlyThePointIsShown) {
  controller.catalog = nullptr;
  VXChartInfoDlg dialog(u"ChartInfo_Dlg", nullptr);
  dialog.SetMapIndex(2);
  dialog.SetPoint(jFL{43.7384 * kRad, 7.4246 * kRad});
  EXPECT_TRUE(dialog.InitBySettings());
  EXPECT_EQ(Rows(dialog.GetRows()), kCoords);
}

TEST_F(MapDialogs, ShowMovesTheMapToTheOverviewAndAMinusOneStaysOpen) {
  VXChartInfoDlg none(u"ChartInfo_Dlg", nullptr);
  none.OnCmdShow();
  EXPECT_TRUE(controller.centres.empty());
  EXPECT_EQ(none.GetResult(), 2);  // not closed
  const int east = Map("east.vxmap");
  GEO_POINT centre{0, 0};
  uint32_t scale = 0;
  ASSERT_TRUE(Catalog().GetOverviewPosition(uint32_t(east), &centre, &scale));
  VXChartInfoDlg dialog(u"ChartInfo_Dlg", nullptr);
  dialog.SetMapIndex(east);
  dialog.OnCmdShow();
  ASSERT_EQ(controller.centres.size(), 1u);
  EXPECT_DOUBLE_EQ(controller.centres[0].lat, centre.lat * kRad);
  EXPECT_DOUBLE_EQ(controller.centres[0].lon, centre.lon * kRad);
  EXPECT_EQ(controller.scales, std::vector<double>{double(scale)});
  EXPECT_EQ(dialog.GetResult(), 1);
  EXPECT_TRUE(dialog.GetResultText().empty());
}

// ---- the jam information rows ----

TEST_F(MapDialogs, JamInformationRows) {
  const uint32_t now = vxtest::TestTick();
  const std::vector<std::string> dates = {"H chart_info_jam", "T 06.07.09 12:00", "H chart_info_upd", "T N/A"};
  struct Case {
    const char* what;
    bool record;
    int state, code;
    uint32_t span, age;
    std::vector<std::string> rows;
  } cases[] = {
      {"no record", false, 0, 0, 180000, 0, {}},
      {"off", true, 0, 0, 180000, 1000, {"H jam_info_state", "T jam_info_state_off"}},
      {"busy", true, 3, 0, 180000, 1000, {"H jam_info_state", "T jam_info_state_busy"}},
      {"error without a code", true, 2, 0, 180000, 118500,
       {"H jam_info_state", "T jam_info_state_err", "H jam_info_nextupd", "T 1:01\""}},
      {"error of the socket", true, 2, 3, 180000, 0,
       {"H jam_info_state", "T jam_info_state_err", "T jam_info_upderr_socket", "H jam_info_nextupd", "T 3:00\""}},
      {"an unknown code", true, 2, 10, 180000, 179999,
       {"H jam_info_state", "T jam_info_state_err", "H jam_info_nextupd", "T 0:00\""}},
      {"working, minutes modulo 60", true, 1, 0, 4000000, 275000,
       {"H jam_info_state", "T jam_info_state_ok", "H jam_info_nextupd", "T 2:05\""}},
      {"older than its interval", true, 1, 0, 180000, 180000, {"H jam_info_state", "T jam_info_state_ok"}},
  };
  controller.jamTime = 1246881600u;
  for (const Case& c : cases) {
    CJamManager::c_inet_info info;
    info.state = static_cast<CJamManager::c_inet_info::EState>(c.state);
    info.value = c.code;
    info.span = c.span;
    info.tick = now - c.age;
    VXJamInfoDlg dialog(u"JamInfo_Dlg", nullptr);
    dialog.SetMapIndex(-1);
    if (c.record) dialog.SetInetInfo(&info);
    EXPECT_TRUE(dialog.InitBySettings()) << c.what;
    std::vector<std::string> expected = dates;
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    expected.push_back("H ");
    EXPECT_EQ(Rows(dialog.GetRows()), expected) << c.what;
  }
}

// The record was made before the tick count wrapped: 61.5 s are still left.
TEST_F(MapDialogs, TheCountdownRunsAcrossTheTickCountsWrap) {
  vxtest::TestTick() = 1000;
  CJamManager::c_inet_info info;
  info.state = static_cast<CJamManager::c_inet_info::EState>(1);
  info.tick = 0xFFFFFFFFu - 117499u;  // 118500 ms ago
  VXJamInfoDlg dialog(u"JamInfo_Dlg", nullptr);
  dialog.SetInetInfo(&info);
  ASSERT_TRUE(dialog.InitBySettings());
  const std::vector<std::string> rows = Rows(dialog.GetRows());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], "T 1:01\"");
}

TEST(MapDialogTexts, DatesAndCountdowns) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    unsigned seconds;
    const char* text;
  } dates[] = {{0, "N/A"}, {1246881600u, "06.07.09 12:00"}, {946684799u, "31.12.99 23:59"}, {1u, "01.01.70 00:00"}};
  for (const auto& c : dates) EXPECT_EQ(Utf8(VxInfoDateText(c.seconds)), c.text) << c.seconds;
  struct Count {
    uint64_t ms;
    const char* text;
  } counts[] = {{61500, "1:01\""}, {3725000, "2:05\""}, {999, "0:00\""}, {59999, "0:59\""}, {3600000, "0:00\""}};
  for (const auto& c : counts) EXPECT_EQ(Utf8(VxJamCountdownText(c.ms)), c.text) << c.ms;
}

// ---- the atlas's groups ----

struct Group {
  std::string title;
  int kind, value;
  std::vector<std::string> rows;  // "name|ticked|detail"
  bool operator==(const Group& o) const {
    return title == o.title && kind == o.kind && value == o.value && rows == o.rows;
  }
};
std::ostream& operator<<(std::ostream& out, const Group& g) {
  out << g.title << " " << g.kind << " " << g.value << " [";
  for (const std::string& r : g.rows) out << r << "; ";
  return out << "]";
}

std::vector<Group> Groups(VXChartAtlasDlg& dialog) {
  std::vector<Group> out;
  const VXSetingsList& list = dialog.GetMapList();
  for (unsigned i = 0; i < list.size(); ++i) {
    Group g{Utf8(list[i].key), int(list[i].kind), list[i].int_value, {}};
    for (unsigned j = 0; j < list[i].children.size(); ++j) {
      const VXSetting& c = list[i].children[j];
      g.rows.push_back(Utf8(c.key) + "|" + (c.checked ? "1" : "0") + "|" + Utf8(c.second_text));
    }
    out.push_back(g);
  }
  return out;
}

TEST(MapAtlasNames, TheFileNamesLeadingDigitsPrefixTheName) {
  struct Case {
    const vxchar* path;
    const vxchar* name;
    const char* row;
  } cases[] = {{u"/maps/77_moscow.vxmap", u"Moscow", "77 Moscow"}, {u"/maps/12_34west.vxmap", u"West", "12 West"},
               {u"/maps/west12.vxmap", u"West", "West"},         {u"maps.2/x.vxmap", u"X", "X"},
               {u"77_moscow.vxmap", u"Moscow", "Moscow"},        {nullptr, u"Moscow", "Moscow"},
               {u"/maps/77_moscow.vxmap", nullptr, ""},          {u"/9/", u"Y", "Y"}};
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(VXChartAtlasDlg::FormatChartName(c.path, c.name)), c.row) << c.row;
}

TEST_F(MapDialogs, CheckModeGroupsEveryMapWithItsTickAndVersion) {
  const bool westFirst = Map("12_34west.vxmap") < Map("east.vxmap");
  std::vector<std::string> country = {"Testland|1|Version 1.0"};
  const std::string west = "12 West|1|Version 1.0", east = "East|0|Version 1.0";
  country.push_back(westFirst ? west : east);
  country.push_back(westFirst ? east : west);
  Catalog().SwitchOn(uint32_t(Map("east.vxmap")), 0);
  VXChartAtlasDlg dialog(u"ChartAtlas_Dlg", nullptr);
  ASSERT_EQ(dialog.InitBySettings(true), 1);
  const std::vector<Group> expected = {{"General maps", kSetAdvCheckList, 1, {"World|1|Version 1.0"}},
                                       {"Testland", kSetAdvCheckList, 2, country},
                                       {"Other maps", kSetAdvCheckList, 1, {"Outside|1|Version 1.0"}}};
  EXPECT_EQ(Groups(dialog), expected);
  const auto& names = dialog.GetNameTable();
  const std::vector<std::pair<std::string, int>> keys = {
      {"General mapsWorld", Map("world.vxmap")},  {"Testland", Map("77_land.vxmap")},
      {"TestlandTestland", Map("77_land.vxmap")}, {"Testland12 West", Map("12_34west.vxmap")},
      {"TestlandEast", Map("east.vxmap")},        {"Other mapsOutside", Map("outside.vxmap")}};
  EXPECT_EQ(names.size(), keys.size());
  for (const auto& k : keys) {
    auto it = names.find(vxtest::Wide(k.first));
    ASSERT_NE(it, names.end()) << k.first;
    EXPECT_EQ(int(it->second), k.second) << k.first;
  }
}

TEST_F(MapDialogs, ChoiceModeShowsOnlyTheMapsSwitchedOn) {
  Catalog().SwitchOn(uint32_t(Map("east.vxmap")), 0);
  VXChartAtlasDlg dialog(u"ChartAtlas_Dlg", nullptr);
  ASSERT_EQ(dialog.InitBySettings(false), 1);
  const std::vector<Group> expected = {{"General maps", kSetRadioList, 1, {"World|0|"}},
                                       {"Testland", kSetRadioList, 2, {"Testland|0|", "12 West|0|"}},
                                       {"Other maps", kSetRadioList, 1, {"Outside|0|"}}};
  EXPECT_EQ(Groups(dialog), expected);
  EXPECT_EQ(dialog.GetNameTable().count(u"TestlandEast"), 0u);
}

TEST_F(MapDialogs, WithoutMapsTheAtlasHasNothingToShow) {
  controller.catalog = nullptr;
  VXChartAtlasDlg dialog(u"ChartAtlas_Dlg", nullptr);
  EXPECT_EQ(dialog.InitBySettings(true), 0);
  EXPECT_EQ(dialog.OnInitDialog(), 0);
  EXPECT_TRUE(dialog.GetMapList().empty());
}

// Only a group the user changed is applied: an untouched group's unticked
// row switches nothing off.
TEST_F(MapDialogs, NextAppliesOnlyTheGroupsChanged) {
  VXChartAtlasDlg dialog(u"ChartAtlas_Dlg", nullptr);
  ASSERT_EQ(dialog.InitBySettings(true), 1);
  VXSetingsList& list = dialog.GetMapList();
  for (unsigned g = 0; g < list.size(); ++g) {
    VXSetting& group = list[g];
    for (unsigned i = 0; i < group.children.size(); ++i) {
      if (group.children[i].key == VXString(u"East")) {
        group.children[i].checked = false;
        group.changed = true;
      }
      if (group.children[i].key == VXString(u"Outside")) group.children[i].checked = false;
    }
  }
  dialog.OnCmdNext();
  EXPECT_EQ(Catalog().IsSwitchedOn(uint32_t(Map("east.vxmap"))), 0);
  EXPECT_NE(Catalog().IsSwitchedOn(uint32_t(Map("outside.vxmap"))), 0);
  EXPECT_NE(Catalog().IsSwitchedOn(uint32_t(Map("12_34west.vxmap"))), 0);
  EXPECT_TRUE(dialog.IsChanged());
  EXPECT_EQ(dialog.GetResult(), 1);
}

}  // namespace

// ---- the dialogs through the real modal loop ----

class MapDialogsModal : public MapDialogs {
 protected:
  // Taps by pass: a bar button by name or a list row by number, pressed in
  // that pass and let go in the next (a list takes no press shorter than
  // 5 ms).
  struct Step {
    int pass;
    const char* button;
    int row;
  };
  int RunLoop(const std::vector<Step>& steps, VXString* out) {
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      for (const Step& s : steps) {
        if (s.pass != pass && s.pass + 1 != pass) continue;
        const dlgtest::Point p = s.button ? centres.OptionsBar(s.button) : centres.OptionsRow(s.row);
        AddSystemMessage(s.pass == pass ? MOUSE_DOWN : MOUSE_UP, p.x, p.y);
      }
      // Left open by mistake: back, pressed and let go, until it ends.
      if (pass > steps.back().pass + 20) {
        ADD_FAILURE_AT(__FILE__, __LINE__) << "still open at pass " << pass;
        AddSystemMessage(pass % 2 ? MOUSE_DOWN : MOUSE_UP, centres.OptionsBar("StdButtonBack").x, 20);
      }
    };
    // A new dialog of the loop starts without the pending timer message:
    // when no pass has come for 50 ms, one is posted to go on.
    std::atomic<int> passes{0};
    std::atomic<bool> done{false};
    auto counted = ticks.beforePass;
    ticks.beforePass = [&, counted](int pass) {
      ++passes;
      counted(pass);
    };
    std::thread restarter([&] {
      int seen = -1;
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (passes == seen) AddSystemMessage(JAVA_TIMER);
        seen = passes;
      }
    });
    ticks.Start();
    const int result = ProcessChartAtlasDlg(nullptr, out);
    done = true;
    restarter.join();
    return result;
  }
  // The list row of East once Testland's group is open at the top.
  int EastRow() { return Map("12_34west.vxmap") < Map("east.vxmap") ? 3 : 2; }
  static constexpr const char* kInfo = "StdButtonAction";  // the atlas's "info", the information's "show"
};

TEST_F(MapDialogsModal, WithoutMapsTheLoopEndsAtOnceWithNothing) {
  controller.catalog = nullptr;
  VXString out(u"kept");
  EXPECT_EQ(RunLoop({{1, "StdButtonBack", 0}}, &out), 1);
  EXPECT_TRUE(out.empty());
}

// Back closes the open group first; the second back leaves the atlas with
// "menu_back" and applies the tick the user took off.
TEST_F(MapDialogsModal, BackAtOnceAppliesTheChanges) {
  VXString out(u"kept");
  EXPECT_EQ(RunLoop({{3, nullptr, 1},
                     {5, nullptr, 1},  // a second tap on the focused group opens it
                     {8, nullptr, EastRow()},
                     {10, nullptr, EastRow()},  // and on a focused map row takes its tick
                     {13, "StdButtonBack", 0},
                     {16, "StdButtonBack", 0}},
                    &out),
            0);
  EXPECT_EQ(Utf8(out), "kept");
  EXPECT_EQ(Catalog().IsSwitchedOn(uint32_t(Map("east.vxmap"))), 0);
  EXPECT_NE(Catalog().IsSwitchedOn(uint32_t(Map("12_34west.vxmap"))), 0);
}

// "info" on a map row opens its information; back from there returns to
// a fresh atlas pass, where the next choice decides: "info" then "show"
// moves the map to that map's overview and ends the loop with a map.
TEST_F(MapDialogsModal, InfoThenBackThenInfoAndShowEndsWithTheMap) {
  const int east = Map("east.vxmap");
  GEO_POINT centre{0, 0};
  uint32_t scale = 0;
  ASSERT_TRUE(Catalog().GetOverviewPosition(uint32_t(east), &centre, &scale));
  VXString out(u"kept");
  EXPECT_EQ(RunLoop({{3, nullptr, 1},
                     {5, nullptr, 1},
                     {8, nullptr, EastRow()},
                     {10, kInfo, 0},
                     {14, "StdButtonBack", 0},  // back from the information
                     {19, nullptr, 1},
                     {21, nullptr, 1},
                     {24, nullptr, EastRow()},
                     {26, kInfo, 0},
                     {30, kInfo, 0}},  // "show"
                    &out),
            1);
  EXPECT_EQ(Utf8(out), "kept");
  ASSERT_EQ(controller.centres.size(), 1u);
  EXPECT_DOUBLE_EQ(controller.centres[0].lat, centre.lat * kRad);
  EXPECT_DOUBLE_EQ(controller.centres[0].lon, centre.lon * kRad);
  EXPECT_EQ(controller.scales, std::vector<double>{double(scale)});
}

// "info" on a group row does nothing: the atlas stays until back.
TEST_F(MapDialogsModal, InfoOnAGroupRowDoesNothing) {
  VXString out(u"kept");
  EXPECT_EQ(RunLoop({{3, nullptr, 0}, {6, kInfo, 0}, {9, "StdButtonBack", 0}}, &out), 0);
  EXPECT_TRUE(controller.centres.empty());
  EXPECT_EQ(Utf8(out), "kept");
}

// The atlas, its open group and the two information dialogs as frames
// (PNG files beside the test) on the writer's pages.
TEST_F(MapDialogsModal, FramesOfTheAtlasAndTheInformation) {
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
  auto save = [&](CVXMenu2& dlg, const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    dlg.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save(png);
  };
  VXChartAtlasDlg atlas(u"ChartAtlas_Dlg", nullptr);
  vxtest::ModalTicks ticks(100);
  ticks.beforePass = [&](int pass) {
    if (pass == 2) save(atlas, "atlas.png");
    if (pass == 3 || pass == 5) AddSystemMessage(MOUSE_DOWN, centres.OptionsRow(1).x, centres.OptionsRow(1).y);
    if (pass == 4 || pass == 6) AddSystemMessage(MOUSE_UP, centres.OptionsRow(1).x, centres.OptionsRow(1).y);
    if (pass == 8) EXPECT_TRUE(atlas.GetList() && atlas.GetList()->IsGroupOpen());
    if (pass == 8) save(atlas, "atlas_group.png");
    if (pass == 9) atlas.Invoke(u"StdButtonBack");
    if (pass == 10) atlas.Invoke(u"StdButtonBack");
  };
  ticks.Start();
  atlas.DoModal();
  EXPECT_EQ(Utf8(atlas.GetResultText()), "menu_back");
  controller.jamTime = 1246881600u;
  VXChartInfoDlg info(u"ChartInfoClick_Dlg", nullptr);
  info.SetMapIndex(Map("east.vxmap"));
  info.SetTitle(u"East");
  info.SetPoint(jFL{43.7384 * kRad, 7.4246 * kRad});
  CJamManager::c_inet_info state;
  state.state = static_cast<CJamManager::c_inet_info::EState>(2);
  state.value = 3;
  state.tick = vxtest::TestTick();
  VXJamInfoDlg jams(u"JamInfo_Dlg", nullptr);
  jams.SetInetInfo(&state);
  for (COptionsDlg* dialog : std::vector<COptionsDlg*>{&info, &jams}) {
    vxtest::ModalTicks more(100);
    more.beforePass = [&](int pass) {
      if (pass == 2) save(*dialog, dialog == &info ? "map_info.png" : "jam_info.png");
      if (pass == 3) dialog->Invoke(u"StdButtonBack");
    };
    more.Start();
    dialog->DoModal();
    EXPECT_EQ(Utf8(dialog->GetResultText()), "menu_back");
  }
}
