// The POI result page and the distance page through the real modal loop on
// the writer's "SearchPOI_poiDlg" and "SearchPOI_distDlg" over the Monaco
// map's POI index (Data (c) OpenStreetMap contributors, ODbL 1.0) and the
// resource pack's "GeneralPOI" dictionary: a category around three points
// within 1.5 km and without a radius, its rows against a plain scan of the
// writer's listing (poi_scan.py) nearest first, the keyboard shown or
// hidden, the title, the row handed on; the bookmarks' given index; the
// distance page's rows and the radius it hands on. Frames as PNG.
#include "search_dialogs/poi/poi_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "controller/main_command.h"
#include "datafiles/file_streams.h"
#include "gui/widgets/edit_box.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_search_pages.h"
#include "support/modal_ticks.h"
#include "support/run_command.h"
#include "support/wide_text.h"

namespace {

constexpr VX_MAP_PROPERTY kPoi = 66;
constexpr uint16_t kFood = 202;
constexpr double kRad = 0.017453292519943295;
constexpr double kDegreesPerUnit = 360.0 / 4294967296.0;
// Within this many metres two distances count as the same place in the order.
constexpr double kSameDistance = 0.5;

struct Place {
  const char* name;
  double lat, lon;
};
const Place kCasino{"casino", 43.7394, 7.4282}, kPort{"port", 43.7350, 7.4215},
    kFontvieille{"fontvieille", 43.7285, 7.4150};

struct Commands : CMainCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return resources; }
  VxMapCatalog* catalog = nullptr;
  VxResources* resources = nullptr;
};

// A POI by its place in map units, latitude first.
using Units = std::pair<int64_t, int64_t>;

struct Scanned {
  std::vector<std::pair<double, Units>> inside;
  std::set<Units> border;
};

Scanned Scan(const Place& at, int radius) {
  std::ostringstream cmd;
  cmd.precision(10);
  cmd << VX_PYTHON << " " << VX_POI_SCAN << " " << VX_MONACO_POI_LISTING << " " << kPoi << " " << kFood << " "
      << at.lat << " " << at.lon << " " << radius;
  int status = -1;
  std::istringstream out(vxtest::RunCommand(cmd.str(), &status));
  EXPECT_EQ(status, 0);
  Scanned s;
  std::string kind;
  double dist = 0;
  int64_t lat = 0, lon = 0;
  while (out >> kind >> dist >> lat >> lon) {
    if (kind == "b") s.border.insert({lat, lon});
    else s.inside.push_back({dist, {lat, lon}});
  }
  return s;
}

double ScanDistance(const Place& at, const Units& p) {
  const double dy = (p.first * kDegreesPerUnit - at.lat) * 111120.0;
  const double dx = (p.second * kDegreesPerUnit - at.lon) * 111120.0 * std::cos(at.lat * kRad);
  return std::hypot(dx, dy);
}

class Page : public VXPoiPage {
 public:
  Page() : VXPoiPage(VXString(u"SearchPOI_poiDlg"), nullptr, u"POI") {}
  int Result() const { return m_pageResult; }
};

class PoiPages : public poitest::PoiSearchPages {
 protected:
  void SetUp() override {
    poitest::PoiSearchPages::SetUp();
    Load(u"SearchPOI_poiDlg");
    OpenResources();
    controller.catalog = &catalog;
    controller.resources = &resources;
    VxSetCommandProcessor(&controller);
  }
  // Runs the page; act at pass 2, once its rows are drawn, then Close.
  int Run(VXPropertyPage& page, const std::function<void()>& act, const std::string& png) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 2) {
        Frame(page, png);
        act();
      }
      if (pass == 5) page.Invoke(u"StdButtonClose");
    };
    ticks.Start();
    return page.DoModal();
  }
  VXPropertyPageData FoodAround(const Place& at, int radius) {
    VXPropertyPageData in;
    in.nKind = VXPoiPage::kMapPoint | VXPoiPage::kCategory;
    in.Text0 = vxtest::Wide(map);
    in.point = jFL{at.lat * kRad, at.lon * kRad};
    in.nDist = radius;
    in.nItemNdx = dict->GetIndByObjCode(kFood);
    in.nPoiRes = kPoi;
    return in;
  }
  // Every row the page's keyboard can load: its place in map units and the
  // index's distance from the search centre (metres, -1 without a centre).
  struct Row {
    Units at;
    double metres;
  };
  std::vector<Row> Rows(Page& page) {
    page.Keyboard().AddNextItems(100000, true);
    std::vector<Row> out;
    const auto& store = page.Store();
    for (int i = 0; i < store->GetSize(); ++i) {
      const SEngineDataItem* row = store->GetDataAt(store->GetIndexAt(i));
      const vxchar* name = nullptr;
      double lat = 0, lon = 0, km = 0;
      EXPECT_EQ(search.GetItemByCookie(row->id, &name, &lat, &lon), 1);
      const bool centred = search.GetDistance(row->id, &km) == 1;
      out.push_back({{std::llround(lat / kDegreesPerUnit), std::llround(lon / kDegreesPerUnit)}, centred ? km * 1000 : -1});
    }
    return out;
  }
  bool Visible(Page& page, const vxchar* name) {
    VXWindow* w = page.GetLayoutManager()->GetRoot()->GetChildByName(name);
    return w && w->IsVisible();
  }

  Commands controller;
  VxSearch search;
};

// Kind 9 around three points: 1.5 km hides the keyboard and the rows are
// the scan's nearest first (places at the same distance in either order;
// those the scan finds on the radius itself may fall on either side); no
// radius shows the keyboard and every POI of the category, centred on the
// point (the index orders them by name then).
TEST_F(PoiPages, ACategoryAroundAPointIsTheScansNearestFirst) {
  // The shown keyboard first: the frames of a page that shows it after one
  // that hid it draw the keyboard at the top in their first frame.
  const struct {
    Place at;
    int radius;
  } cases[] = {{kPort, 0}, {kCasino, 1500}, {kPort, 1500}, {kFontvieille, 1500}};
  for (const auto& c : cases) {
    const std::string what = std::string(c.at.name) + "_" + std::to_string(c.radius);
    SCOPED_TRACE(what);
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
    const Scanned scan = Scan(c.at, c.radius);
    ASSERT_GT(scan.inside.size(), 5u);
    Page page;
    page.Keyboard().SetPoiSearch(&search);
    VXPropertyPageData in = FoodAround(c.at, c.radius);
    ASSERT_EQ(page.SetData(&in), 1);
    std::vector<Row> rows;
    bool hidden = false, shownControl = false, hiddenControl = false;
    EXPECT_EQ(Run(page,
                  [&] {
                    hidden = page.GetLayoutManager()->IsKeyboardHidden();
                    shownControl = Visible(page, u"KBD_Control_shown");
                    hiddenControl = Visible(page, u"KBD_Control_hidden");
                    rows = Rows(page);
                  },
                  "poi_page_" + what + ".png"),
              1);
    EXPECT_EQ(hidden, c.radius > 0);
    EXPECT_EQ(shownControl, !hidden);
    EXPECT_EQ(hiddenControl, hidden);
    EXPECT_EQ(std::u16string(GetLangManager()->GetString(u"@title").c_str()), u"Monaco \u203A POI");
    std::vector<Row> kept;
    for (const Row& r : rows)
      if (!scan.border.count(r.at)) kept.push_back(r);
    ASSERT_EQ(kept.size(), scan.inside.size());
    std::multiset<Units> expected, found;
    for (const auto& s : scan.inside) expected.insert(s.second);
    for (const Row& r : kept) found.insert(r.at);
    EXPECT_EQ(found, expected);
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_NEAR(kept[i].metres, ScanDistance(c.at, kept[i].at), kSameDistance) << i;
      if (c.radius > 0) {
        EXPECT_NEAR(ScanDistance(c.at, kept[i].at), scan.inside[i].first, kSameDistance) << i;
      }
    }
    search.Close();
    page.Keyboard().SetPoiSearch(nullptr);
  }
}

// The first row chosen, then Next: the row's name and point, and its first
// text (the category and address, for the caller to cut); a title in Text3
// is the page title. The page opened with row 0 of page 0 as its saved
// selection.
TEST_F(PoiPages, NextHandsOnTheChosenRowWithItsFirstText) {
  Page page;
  page.Keyboard().SetPoiSearch(&search);
  VXPropertyPageData in = FoodAround(kCasino, 1500);
  in.Text3 = u"Near the casino";
  ASSERT_EQ(page.SetData(&in), 1);
  std::u16string area, name;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass == 2) {
      Frame(page, "poi_page_next.png");
      page.Keyboard().SelectResult(0);
    }
    if (pass == 3) {
      const SEngineDataItem* row = page.Keyboard().GetSelectedItem();
      if (row) area = row->area, name = row->name;
      page.Invoke(u"StdButtonNext");
    }
    if (pass == 6) page.Invoke(u"StdButtonClose");
  };
  ticks.Start();
  EXPECT_EQ(page.DoModal(), 1);
  EXPECT_EQ(page.GetState().selRow, 0);
  EXPECT_EQ(page.GetState().page, 0);
  EXPECT_EQ(page.Result(), VXPropertyPage::kNext);
  EXPECT_EQ(GetLangManager()->GetString(u"@title").GetAString(), "Near the casino");
  const VXPropertyPageData& out = *page.GetData();
  EXPECT_EQ(out.nKind, 3u);
  ASSERT_FALSE(area.empty());
  EXPECT_EQ(std::u16string(out.Text1.c_str()), area);
  const Scanned scan = Scan(kCasino, 1500);
  ASSERT_FALSE(scan.inside.empty());
  EXPECT_NEAR(out.point.lat / kRad / kDegreesPerUnit, double(scan.inside[0].second.first), 1.0);
  EXPECT_NEAR(out.point.lon / kRad / kDegreesPerUnit, double(scan.inside[0].second.second), 1.0);
  page.Keyboard().SetPoiSearch(nullptr);
}

// The bookmarks' way in: a given, loaded index, kind 0x11 without a point:
// every category, no spatial search (no distances), the keyboard hidden.
TEST_F(PoiPages, AGivenIndexByUsageSearchesItWholeWithTheKeyboardHidden) {
  ASSERT_EQ(catalog.UpLoadMap(0), 1);
  ASSERT_EQ(catalog.InitSearchByRes(0, kPoi, &search, 1), 1);
  Page page;
  page.Keyboard().SetPoiSearch(&search);
  page.SetGivenIndex(true);
  VXPropertyPageData in;
  in.nKind = VXPoiPage::kMapPoint | VXPoiPage::kByUsage;
  in.Text0 = u"/nowhere/bookmarks.vxmap";
  in.Text3 = u"Bookmarks";
  in.nPoiRes = kPoi;
  ASSERT_EQ(page.SetData(&in), 1);
  bool hidden = false;
  std::vector<Row> rows;
  EXPECT_EQ(Run(page,
                [&] {
                  hidden = page.GetLayoutManager()->IsKeyboardHidden();
                  rows = Rows(page);
                },
                "poi_page_given.png"),
            1);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(GetLangManager()->GetString(u"@title").GetAString(), "Bookmarks");
  ASSERT_GT(rows.size(), 0u);
  for (const Row& r : rows) EXPECT_EQ(r.metres, -1) << "no centre";
  for (int c = dict->GetIndFirstObj(dict->GetIndFirstCat(false), false); c >= 0; c = dict->GetIndNextObj(c, false))
    EXPECT_NE(dict->GetStatusMarks(c) & VX_MARK_SEARCH, 0u) << c;
  page.Keyboard().SetPoiSearch(nullptr);
}

// A user index by usage, as the bookmarks list runs it: the most used first,
// one never used last.
TEST_F(PoiPages, ByUsageTheMostUsedComeFirst) {
  const std::string text = "2|GeneralPOI|65001\r\n"
                           "100|Sometimes|43.7310|7.4230|11|5|\r\n"
                           "100|Never|43.7320|7.4240|\r\n"
                           "100|Often|43.7330|7.4250|11|9|\r\n"
                           "100|Once|43.7340|7.4260|11|1|\r\n";
  const std::string file = (dir.path() / "Poi.bkm").string();
  std::ofstream(file, std::ios::binary) << text;
  VxStreamBinFile stream;
  stream.SetSourceName(vxtest::Wide(file).c_str(), false);
  ASSERT_EQ(stream.Open(), 1);
  ASSERT_EQ(search.LoadFromText(&stream, 74, &resources), 1);
  Page page;
  page.Keyboard().SetPoiSearch(&search);
  page.SetGivenIndex(true);
  VXPropertyPageData in;
  in.nKind = VXPoiPage::kMapPoint | VXPoiPage::kByUsage;
  in.nPoiRes = 74;
  ASSERT_EQ(page.SetData(&in), 1);
  std::vector<std::string> names;
  Run(page,
      [&] {
        page.Keyboard().AddNextItems(100, true);
        const auto& store = page.Store();
        for (int i = 0; i < store->GetSize(); ++i)
          names.push_back(VXString(store->GetDataAt(store->GetIndexAt(i))->name).GetAString());
      },
      "poi_page_usage.png");
  EXPECT_EQ(names, (std::vector<std::string>{"Often", "Sometimes", "Once", "Never"}));
  VX_ATTRIBUTE off{0, {0, {0}}};
  search.SetResorting(&off, 1);
  page.Keyboard().SetPoiSearch(nullptr);
}

// Without input, or with a map the catalog lacks, the page goes back at once.
TEST_F(PoiPages, APageThatCannotRunGoesBack) {
  Page none;
  none.Keyboard().SetPoiSearch(&search);
  EXPECT_EQ(none.OnInitDialog(), 0);
  EXPECT_EQ(none.Result(), VXPropertyPage::kBack);
  Page missing;
  missing.Keyboard().SetPoiSearch(&search);
  VXPropertyPageData in = FoodAround(kCasino, 1500);
  in.Text0 = u"/nowhere/nice.vxmap";
  ASSERT_EQ(missing.SetData(&in), 1);
  EXPECT_EQ(missing.OnInitDialog(), 0);
  EXPECT_EQ(missing.Result(), VXPropertyPage::kBack);
  none.Keyboard().SetPoiSearch(nullptr);
  missing.Keyboard().SetPoiSearch(nullptr);
}

class DistancePage : public VXDistancePage {
 public:
  DistancePage() : VXDistancePage(VXString(u"SearchPOI_distDlg"), nullptr) {}
  int Result() const { return m_pageResult; }
};

// Everywhere, then 0.5 to 20 km in the "@within" text, valued in metres;
// row 0 the saved selection at start; Next hands on the chosen radius over
// a copy of a map-and-point input (without a chosen row, its own).
TEST_F(PoiPages, TheDistancePageOffersTenRadii) {
  const std::vector<std::string> texts = {"Everywhere",    "Within 0.5 km", "Within 1 km",  "Within 2 km",
                                          "Within 3 km",   "Within 4 km",   "Within 5 km",  "Within 10 km",
                                          "Within 15 km",  "Within 20 km"};
  const std::vector<unsigned> values = {0, 500, 1000, 2000, 3000, 4000, 5000, 10000, 15000, 20000};
  for (int chosen : {-1, 3}) {
    SCOPED_TRACE(chosen);
    DistancePage page;
    VXPropertyPageData in, other;
    in.nKind = 1;
    in.Text0 = u"monaco";
    in.nDist = 777;
    other.nKind = 2;
    EXPECT_EQ(page.SetData(&other), 1);
    EXPECT_EQ(page.m_pInData, nullptr) << "no map and point";
    EXPECT_EQ(page.SetData(&in), 1);
    std::vector<std::string> shown, firsts;
    std::vector<unsigned> ids;
    int selected = -1;
    Run(page,
        [&] {
          const auto& store = page.Store();
          for (int i = 0; i < store->GetSize(); ++i) {
            const SEngineDataItem* row = store->GetDataAt(store->GetIndexAt(i));
            shown.push_back(VXString(row->name).GetAString());
            firsts.push_back(VXString(row->area).GetAString());
            ids.push_back(row->id);
          }
          selected = page.GetState().selRow;
          if (chosen >= 0) page.Keyboard().SelectResult(chosen);
          page.Invoke(u"StdButtonNext");
        },
        "distance_page_" + std::to_string(chosen) + ".png");
    EXPECT_EQ(shown, texts);
    EXPECT_EQ(firsts, std::vector<std::string>(10, ""));
    EXPECT_EQ(ids, values);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(page.Result(), VXPropertyPage::kNext);
    EXPECT_EQ(GetLangManager()->GetString(u"@title").GetAString(), "Distance");
    EXPECT_EQ(page.GetData()->nDist, chosen >= 0 ? int32_t(values[size_t(chosen)]) : in.nDist);
    EXPECT_EQ(page.GetData()->nKind, 1u);
    EXPECT_EQ(page.GetData()->Text0.GetAString(), "monaco");
  }
}

}  // namespace
