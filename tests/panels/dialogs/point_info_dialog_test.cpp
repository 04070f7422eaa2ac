// The point information dialog through the real modal loop on the writer's
// "point_info" page over the point information's Monaco map (Data (c)
// OpenStreetMap contributors, ODbL 1.0) and the resource pack's dictionary:
// the map's title, the coordinates and the nearest address (against the
// brute force over the extract, nearest_reference.py), then the POIs within
// 180 screen pixels against a plain scan of the writer's listing
// (point_info_rows.py), nearest first and cut at 125 rows; "ShowInfo" on
// the text rows does nothing and on a POI row opens its information; a
// point off every map cancels the dialog, also through the controller's
// info command.
#include "panels/dialogs/point_info_dialog.h"

#include <gtest/gtest.h>

#ifdef VX_POINT_INFO_MAP

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "controller/main_command.h"
#include "gui/gui_packs.h"
#include "mapdata/catalog/map_catalog.h"
#include "panels/dialogs/dialog_reset.h"
#include "platform/dialog_runs.h"
#include "projection/map_projection.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_info_dialog.h"
#include "support/modal_ticks.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kUnitsPerDegree = 4294967296.0 / 360.0;
constexpr int kW = 800, kH = 480;
// The writer's bar: 40 pixels high, back first, "ShowInfo" and next last,
// 150 wide each.
constexpr int kBarY = 20, kBackX = 75, kShowInfoX = kW - 150 - 75;
// The POI information's bar: Back first, Close last.
constexpr int kInfoCloseX = kW - 75;

struct Place {
  const char* name;
  double lat, lon;
};
const Place kCasino{"casino", 43.7394, 7.4282}, kPort{"port", 43.7350, 7.4215},
    kFontvieille{"fontvieille", 43.7285, 7.4150};
// The sea south of the coast, outside the map's coverage.
const Place kSea{"sea", 43.60, 7.60};

std::string Folder() { return std::filesystem::path(VX_POINT_INFO_MAP).parent_path().string(); }

std::u16string FromHex(const std::string& hex) {
  std::u16string out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) out += char16_t(std::stoul(hex.substr(i, 4), nullptr, 16));
  return out;
}

struct Controller : CMainCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return resources; }
  VxProjection* GetVxProjection() override { return projection; }
  VxMapCatalog* catalog = nullptr;
  VxResources* resources = nullptr;
  VxProjection* projection = nullptr;
};

// A POI the scan finds: where it is in map units, its distance, its texts.
struct Scanned {
  double metres;
  bool border;
  std::u16string label, name;
};
using Units = std::pair<long long, long long>;

std::multimap<Units, Scanned> Scan(const Place& at, double radius, std::vector<double>* inside) {
  std::ostringstream cmd;
  cmd.precision(12);
  cmd << VX_PYTHON << " " << VX_ROWS_SCAN << " " << Folder() << "/point_info_poi.txt " << VX_DICTIONARY_SOURCE << " "
      << at.lat << " " << at.lon << " " << radius;
  int status = -1;
  std::istringstream out(vxtest::RunCommand(cmd.str(), &status));
  EXPECT_EQ(status, 0) << cmd.str();
  std::multimap<Units, Scanned> found;
  std::string kind, label, name;
  double metres = 0;
  long long lat = 0, lon = 0;
  while (out >> kind >> metres >> label >> name >> lat >> lon) {
    found.insert({{lat, lon}, {metres, kind == "b", FromHex(label), FromHex(name)}});
    if (kind == "p") inside->push_back(metres);
  }
  return found;
}

// The brute force's nearest address of a point: the house numbers of the
// nearest houses, else the names of the nearest streets.
struct Reference {
  std::vector<std::u16string> houses, streets;
};

Reference NearestAddress(const std::string& folder, const Place& at) {
  const std::string in = folder + "/points.txt", out = folder + "/reference.txt";
  {
    std::ofstream f(in);
    f.precision(12);
    f << at.lat << " " << at.lon << "\n";
  }
  std::ostringstream cmd;
  cmd << VX_PYTHON << " " << VX_NEAREST_REFERENCE << " " << VX_MONACO_PBF << " " << Folder()
      << "/point_info_search.txt " << Folder() << "/point_info_poi.txt " << in << " " << out << " 1000 100 0";
  EXPECT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  Reference ref;
  std::ifstream f(out);
  std::string line;
  int points = 0;
  while (std::getline(f, line)) {
    std::istringstream l(line);
    std::string kind, a, b, c;
    l >> kind;
    if (kind == "q" && ++points > 1) break;  // the points the reference adds
    if (kind == "s" && l >> a >> b) ref.streets.push_back(FromHex(b));
    if (kind == "h" && l >> a >> b >> c >> c) ref.houses.push_back(FromHex(c));
  }
  return ref;
}

class Dialog : public CInfoDlg {
 public:
  Dialog() : CInfoDlg(VXString(u"point_info"), nullptr) {}
  void OnCancel() override {
    ++cancels;
    CInfoDlg::OnCancel();
  }
  int cancels = 0;
};

struct Row {
  std::u16string label, text;
  unsigned id;
};

class PointInfoDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::LoadEditDialogPages(pack, u"point_info");
    map = (dir.path() / "monaco.vxmap").string();
    std::filesystem::copy_file(VX_POINT_INFO_MAP, map);
    ASSERT_EQ(catalog.AddMap(vxtest::Wide(map).c_str()), 0);
    ASSERT_EQ(catalog.CompleteAtlas(1), 1);
    catalog.SwitchOn(0, 1);
    const std::string caches = (dir.path() / "res").string();
    std::filesystem::create_directories(caches);
    ASSERT_EQ(resources.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(caches).c_str(),
                                   vxtest::Wide(caches).c_str()),
              1);
    controller.catalog = &catalog;
    controller.resources = &resources;
    controller.projection = &projection;
    VxSetCommandProcessor(&controller);
    if (const char* tmp = std::getenv("VX_TEST_TMP"))
      std::ofstream(std::string(tmp) + "/point_info_dialog_ATTRIBUTION.txt")
          << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  }
  void TearDown() override { paneltest::ResetDialogs(); }

  // The map at the given scale, north up, centred on the point.
  void View(const Place& at, unsigned scale) {
    const tagPOINT centre{kW / 2, kH / 2};
    projection.SetScreenGeo(&centre);
    const GEO_POINT geo{at.lat, at.lon};
    const double rotation = 0, pitch = 0;
    projection.SetProjCamera(&scale, &geo, &rotation, &pitch);
    projection.ApplyParams();
  }
  static std::vector<Row> Rows(Dialog& dialog) {
    std::vector<Row> rows;
    const auto& store = dialog.Store();
    for (int i = 0; i < store->GetSize(); ++i) {
      const SEngineDataItem* r = store->GetDataAt(store->GetIndexAt(i));
      rows.push_back({r->area ? r->area : u"", r->name ? r->name : u"", r->id});
    }
    return rows;
  }
  // The dialog's input as ProcessInfoDlg gives it, with the test's index;
  // the index of the run before is done with, as ProcessInfoDlg leaves it.
  void Prepare(Dialog& dialog, const Place& at) {
    search.ResetPoiSpaceSearch();
    search.Close();
    in = VXPropertyPageData();
    in.nKind = 1;
    in.point = jFL{at.lat * kRad, at.lon * kRad};
    dialog.SetData(&in);
    dialog.SetPoint(in.point);
    dialog.Keyboard().SetPoiSearch(&search);
  }
  // Runs the dialog on the point; act at pass 2, then Back unless it closed.
  void Run(Dialog& dialog, const Place& at, const std::function<void()>& act, int* passes = nullptr) {
    Prepare(dialog, at);
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 2) act();
      if (pass >= 4 && pass % 4 == 0) vxtest::PostTap(kBackX, kBarY);
    };
    ticks.Start();
    dialog.DoModal();
    if (passes) *passes = ticks.Passes();
  }

  guitest::OpenPack pack;
  paneltest::DialogScreen screen{kW, kH};
  vxtest::TempDir dir;
  std::string map;
  VxMapCatalog catalog{nullptr};
  VxResources resources;
  VxProjection projection{false};
  Controller controller;
  VxSearch search;
  VXPropertyPageData in;
};

// Three Monaco points, the first two at a scale where every POI the scan
// finds fits and the third where the rows stop at 125: the title and
// coordinate rows, the address of the nearest house (else street) the
// brute force finds, then the scan's POIs nearest first with their kind's
// name from the dictionary.
TEST_F(PointInfoDialog, RowsAreTheMapThePointItsAddressAndTheScansPois) {
  const struct {
    Place at;
    unsigned scale;
  } cases[] = {{kCasino, 8000}, {kFontvieille, 8000}, {kPort, 30000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.name);
    View(c.at, c.scale);
    const double radius = projection.ScreenToMeters(180.0);
    ASSERT_GT(radius, 10.0);
    ASSERT_LT(radius, 5000.0);
    std::vector<double> inside;
    const std::multimap<Units, Scanned> scan = Scan(c.at, radius, &inside);
    const Reference address = NearestAddress(dir.path().string(), c.at);
    Dialog dialog;
    std::vector<Row> rows;
    Run(dialog, c.at, [&] { rows = Rows(dialog); });
    EXPECT_EQ(dialog.cancels, 0);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, u"Map");
    EXPECT_EQ(rows[0].text, u" Monaco");
    char coords[64];
    std::snprintf(coords, sizeof coords, " N%.5f* : E%.5f*", c.at.lat, c.at.lon);
    std::u16string expected(coords, coords + std::strlen(coords));
    for (char16_t& ch : expected)
      if (ch == u'*') ch = u'\u00B0';
    EXPECT_EQ(rows[1].label, u"Coordinates");
    EXPECT_EQ(rows[1].text, expected);
    size_t first = 2;
    const bool hasAddress = !address.houses.empty() || !address.streets.empty();
    if (hasAddress) {
      ASSERT_GT(rows.size(), 2u);
      EXPECT_EQ(rows[2].label, u"Address");
      bool matched = false;
      for (const auto& end : address.houses.empty() ? address.streets : address.houses)
        matched |= rows[2].text.size() > end.size() + 2 &&
                   rows[2].text.compare(rows[2].text.size() - end.size() - 2, std::u16string::npos, u", " + end) == 0;
      EXPECT_TRUE(matched) << guitest::Utf8(VXString(rows[2].text.c_str()).c_str());
      first = 3;
    }
    for (size_t i = 0; i < first; ++i) EXPECT_EQ(rows[i].id, CInfoDlg::kTextRow);
    const size_t room = CInfoDlg::kMaxRows - first, pois = rows.size() - first;
    if (inside.size() >= room) {
      EXPECT_EQ(rows.size(), size_t(CInfoDlg::kMaxRows));
    } else {
      EXPECT_GE(pois, inside.size());
    }
    ASSERT_GT(pois, 20u);
    // Each row is a POI of the scan with its kind and name; their distances
    // are the scan's nearest, in order.
    for (size_t i = first; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      const vxchar* name = nullptr;
      double lat = 0, lon = 0;
      ASSERT_EQ(search.GetItemByCookie(rows[i].id, &name, &lat, &lon), 1);
      const Units at{std::llround(lat * kUnitsPerDegree), std::llround(lon * kUnitsPerDegree)};
      const Scanned* match = nullptr;
      const auto range = scan.equal_range(at);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second.label == rows[i].label && u" " + it->second.name == rows[i].text) match = &it->second;
      ASSERT_NE(match, nullptr) << guitest::Utf8(VXString(rows[i].text.c_str()).c_str());
      if (!match->border && i - first < inside.size()) {
        EXPECT_NEAR(match->metres, inside[i - first], 0.01);
      }
    }
  }
}

// "ShowInfo" on the title, coordinate and address rows leaves the dialog
// open; tapped on a POI row it opens that POI's information (the writer's
// "SearchPOI_infoDlg") over the dialog's own index: left with Back the
// dialog stays, closed there it closes too.
TEST_F(PointInfoDialog, ShowInfoSkipsTheTextRowsAndOpensAPoisInformation) {
  GetLangManager()->InitFromXMLFile(pack.Name("poi_info_dialogs.xml").c_str(), false);
  View(kCasino, 8000);
  Dialog dialog;
  const int before = VxLastPoiInfoCall().calls;
  std::vector<Row> rows;
  int stillOpen = 0, afterBack = -1;
  size_t poi = 0;
  Prepare(dialog, kCasino);
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass == 2) {
      rows = Rows(dialog);
      for (; poi < rows.size() && rows[poi].id == CInfoDlg::kTextRow; ++poi) {
        dialog.Keyboard().SelectResult(int(poi));
        dialog.Invoke(u"ShowInfo");
        stillOpen += dialog.IsAlive() ? 1 : 0;
      }
      dialog.Keyboard().SelectResult(int(poi));
    }
    if (pass == 2 || pass == 10) vxtest::PostTap(kShowInfoX, kBarY);
    if (pass == 6) vxtest::PostTap(kBackX, kBarY);
    if (pass == 10) afterBack = VxLastPoiInfoCall().calls - before;
    if (pass == 14) vxtest::PostTap(kInfoCloseX, kBarY);
    if (pass == 40) vxtest::PostTap(kBackX, kBarY);
  };
  ticks.Start();
  dialog.DoModal();
  ASSERT_GE(poi, 2u);
  ASSERT_LT(poi, rows.size());
  EXPECT_EQ(stillOpen, int(poi));
  EXPECT_EQ(afterBack, 1);
  EXPECT_EQ(VxLastPoiInfoCall().calls, before + 2);
  EXPECT_EQ(VxLastPoiInfoCall().poiIndex, rows[poi].id);
  EXPECT_EQ(VxLastPoiInfoCall().search, &search);
  EXPECT_EQ(VxLastPoiInfoCall().layout, u"SearchPOI_infoDlg");
  EXPECT_LT(ticks.Passes(), 40);
}

// Off every map the dialog cancels itself before its loop runs, also when
// the controller's info command opens it for the last tap; on the map the
// info command shows it until Back.
TEST_F(PointInfoDialog, APointOffEveryMapCancelsTheDialog) {
  View(kSea, 1000);
  Dialog dialog;
  int passes = 0;
  Run(dialog, kSea, [] {}, &passes);
  EXPECT_EQ(dialog.cancels, 1);
  EXPECT_EQ(dialog.Store()->GetSize(), 0);
  EXPECT_LE(passes, 1);

  VxRegisterInfoDialog();
  for (const bool onMap : {false, true}) {
    const Place& at = onMap ? kCasino : kSea;
    SCOPED_TRACE(at.name);
    controller.SetGeoClick(jFL{at.lat * kRad, at.lon * kRad});
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 2) vxtest::PostTap(kBackX, kBarY);
    };
    ticks.Start();
    EXPECT_EQ(controller.InfoMenu(), 0);
    if (onMap) {
      EXPECT_GE(ticks.Passes(), 3);
    } else {
      EXPECT_LE(ticks.Passes(), 1);
    }
  }
  VxDialogRunTable() = VxDialogRuns();
}

}  // namespace

#else
TEST(PointInfoDialog, NeedsTheBuildsMap) { GTEST_SKIP() << "the Monaco point information map is not built here"; }
#endif
