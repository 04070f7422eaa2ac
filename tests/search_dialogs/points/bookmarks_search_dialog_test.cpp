// The bookmarks dialog's usage count over a user POI index of Monaco places
// read with the sample resource pack's "GeneralPOI" dictionary: each finish
// raises "OBJUSG" by one, keeps every other attribute (those the dictionary
// does not know, and a nameless bookmark's empty name, included), and
// "_nPoiInd" follows the rebuilt record; "Poi.bkm" read back after each
// step; a kill during the counter's save leaves the old file or the new,
// and so does a failed allocation, which the count reports.
#include "search_dialogs/points/bookmarks_search_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "panels/dialogs/dialog_reset.h"
#include "resources/object_dictionary.h"
#include "search/user_poi_fixture.h"
#include "platform/dialog_runs.h"
#include "search_dialogs/points/coords_search_dialog.h"
#include "search_dialogs/points/history_search_dialog.h"
#include "search_dialogs/points/point_dialogs_fixture.h"
#include "search_dialogs/points/point_search_registration.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"

namespace {

constexpr uint16_t kUsage = 11, kUnknown = 900;
constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Controller : CVxCommand {
  VxMapCatalog* catalog = nullptr;
  VxResources* resources = nullptr;
  std::vector<jFL> finishes;
  std::vector<std::u16string> said;
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return resources; }
  bool OnSetFinish(double a, double b) override { return finishes.push_back(jFL{a, b}), true; }
  int Say(const vxchar* text, unsigned) override { return said.emplace_back(text), 7; }
};

// Six Monaco places: the casino with its address, phone and web page and
// the most uses, the museum with a count of 4, a nameless point, the
// palace, a cafe with a phone only, a hotel with a street and a web page.
const char kBookmarks[] =
    "2|GeneralPOI|65001\r\n"
    "201|Casino|43.7394|7.4282|9|Place du Casino|10|1|19|+377 98 06 21 21|21|www.casino-monte-carlo.com|11|9|\r\n"
    "201|Musee Oceanographique|43.7308|7.4253|11|4|\r\n"
    "202||43.7350|7.4215|\r\n"
    "203|Palais Princier|43.7314|7.4199|\r\n"
    "201|Cafe de Paris|43.7395|7.4275|19|+377 98 06 76 23|\r\n"
    "201|Hotel de Paris|43.7390|7.4270|9|Place du Casino|21|www.hoteldeparis.mc|\r\n";

class Bookmarks : public vxtest::UserPoiTest {
 protected:
  void SetUp() override {
    UserPoiTest::SetUp();
    pointtest::OpenBookmarks(dir.path(), kBookmarks, res, doc, index);
    controller.catalog = doc.GetCatalog();
    controller.resources = &res;
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    paneltest::ResetDialogs();
  }
  // The saved file as the next start reads it.
  std::vector<vxtest::Poi> Saved() {
    VxSearch again;
    EXPECT_EQ(controller.catalog->InitSearchByText(74, &again), 1);
    return vxtest::AllPoi(again);
  }
  static const vxtest::Poi* Find(const std::vector<vxtest::Poi>& all, int32_t lat) {
    for (const vxtest::Poi& p : all)
      if (p.lat == lat) return &p;
    return nullptr;
  }
  // The record's cookie by its latitude in map units.
  uint32_t CookieAt(int32_t lat) { return CookieAt(index, lat); }
  static uint32_t CookieAt(VxSearch& x, int32_t lat) {
    uint32_t pos = 0;
    tagPOINT at{0, 0};
    for (uint32_t start = 0; x.GetNextPoi(&pos, &at, nullptr, nullptr, nullptr); start = pos)
      if (at.y == lat) return start | 0x80000000u;
    ADD_FAILURE() << "no record";
    return kNone;
  }
  // The count the record holds in memory: -1 for none.
  int64_t UsageOf(uint32_t cookie) {
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    if (!index.GetPoiInfoByIndex(cookie, &code, &count, &attrs)) return -2;
    for (uint16_t i = 1; i < count; ++i)
      if (attrs[i].code == kUsage) return attrs[i].value.v.l;
    return -1;
  }
  static std::vector<vxtest::Attr> Without(std::vector<vxtest::Attr> attrs, uint16_t code) {
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [&](const vxtest::Attr& a) { return a.code == code; }),
                attrs.end());
    std::sort(attrs.begin(), attrs.end(), [](const vxtest::Attr& a, const vxtest::Attr& b) { return a.code < b.code; });
    return attrs;
  }
  static int64_t SavedUsage(const vxtest::Poi& p) {
    for (const vxtest::Attr& a : p.attrs)
      if (a.code == kUsage) return a.values.at(0);
    return -1;
  }

  Controller controller;
  VxDocument doc;
  VxSearch index;
};

TEST_F(Bookmarks, EachFinishRaisesTheCountKeepsTheRestAndTheIndexFollowsTheRecord) {
  const struct {
    const char* what;
    double lat, lon;
    std::u16string name;
    int64_t before;
  } cases[] = {
      {"address, phone and web page", 43.7394, 7.4282, u"Casino", 9},
      {"a count already", 43.7308, 7.4253, u"Musee Oceanographique", 4},
      {"nameless", 43.7350, 7.4215, u"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t lat = vxtest::Units(c.lat);
    const std::vector<vxtest::Poi> first = Saved();
    const vxtest::Poi* original = Find(first, lat);
    ASSERT_NE(original, nullptr);
    VXBookmarksSearchDlg dlg(nullptr);
    dlg.SetVxSearch(&index, 74);
    dlg.m_data.nPoiInd = int32_t(CookieAt(lat));
    dlg.m_data.PoiTitle = c.name.c_str();
    dlg.m_data.res = VXBookmarksSearchDlg::kChosen;
    for (int64_t step = 1; step <= 2; ++step) {
      controller.finishes.clear();
      dlg.ProcessFinish();
      ASSERT_EQ(controller.finishes.size(), 1u);
      const int64_t expected = (c.before < 0 ? 0 : c.before) + step;
      ASSERT_NE(uint32_t(dlg.m_data.nPoiInd), kNone);
      EXPECT_EQ(UsageOf(uint32_t(dlg.m_data.nPoiInd)), expected) << "_nPoiInd names the counted record";
      const std::vector<vxtest::Poi> saved = Saved();
      ASSERT_EQ(saved.size(), first.size()) << "nothing lost or doubled";
      const vxtest::Poi* now = Find(saved, lat);
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(SavedUsage(*now), expected);
      EXPECT_EQ(now->name, c.name);
      EXPECT_EQ(now->code, original->code);
      EXPECT_EQ(now->lon, original->lon);
      EXPECT_EQ(Without(now->attrs, kUsage), Without(original->attrs, kUsage));
    }
  }
}

// The text form cannot carry codes its dictionary does not know, so such a
// bookmark exists only as added in memory; counting keeps its codes.
TEST_F(Bookmarks, CodesTheDictionaryDoesNotKnowStayWithTheBookmark) {
  VX_ATTRIBUTE attrs[3] = {{1, {VX_ATTR_TEXT, {0}}}, {kUnknown, {VX_ATTR_INT, {77}}}, {kUnknown + 1, {VX_ATTR_TEXT, {0}}}};
  attrs[0].value.v.s = u"Port Hercule";
  attrs[2].value.v.s = u"quay";
  ASSERT_EQ(index.StartEdit(), 1);
  ASSERT_GE(index.AddNextPoi(43.7347, 7.4206, 201, 3, attrs, 0), 0);
  ASSERT_EQ(index.StopEdit(), 1);
  VXBookmarksSearchDlg dlg(nullptr);
  dlg.SetVxSearch(&index, 74);
  dlg.m_data.nPoiInd = int32_t(CookieAt(vxtest::Units(43.7347)));
  ASSERT_TRUE(dlg.AddUsage2POI(uint32_t(dlg.m_data.nPoiInd)));
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* now = nullptr;
  ASSERT_EQ(index.GetPoiInfoByIndex(uint32_t(dlg.m_data.nPoiInd), &code, &count, &now), 1);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(std::u16string(now[0].value.v.s), u"Port Hercule");
  EXPECT_EQ(now[1].code, kUnknown);
  EXPECT_EQ(now[1].value.v.l, 77);
  EXPECT_EQ(now[2].code, kUnknown + 1);
  EXPECT_EQ(std::u16string(now[2].value.v.s), u"quay");
  EXPECT_EQ(now[3].code, kUsage);
  EXPECT_EQ(now[3].value.v.l, 1);
}

TEST_F(Bookmarks, TheDetailLinesTakeTheFirstFreeLineInTheirOrder) {
  const struct {
    double lat;
    std::vector<std::pair<std::u16string, std::u16string>> lines;
  } cases[] = {
      {43.7394,
       {{u"Place du Casino, 1", u"@poi_address"}, {u"+377 98 06 21 21", u"@PHONES_img"},
        {u"www.casino-monte-carlo.com", u"@WEBPGE_img"}}},
      {43.7395, {{u"+377 98 06 76 23", u"@PHONES_img"}, {u"", u""}, {u"", u""}}},
      {43.7390, {{u"Place du Casino", u"@poi_address"}, {u"www.hoteldeparis.mc", u"@WEBPGE_img"}, {u"", u""}}},
      {43.7308, {{u"", u""}, {u"", u""}, {u"", u""}}},
  };
  VxDictionary* dict = nullptr;
  ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &dict), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat);
    VXBookmarksSearchDlg dlg(nullptr);
    dlg.SetVxSearch(&index, 74);
    dlg.m_data.nPoiInd = int32_t(CookieAt(vxtest::Units(c.lat)));
    dlg.m_data.Attr4Val = u"kept";
    dlg.FillDetailLines(dict);
    const VXPOISearchData& d = dlg.m_data;
    const std::pair<const VXString*, const VXString*> got[] = {
        {&d.Attr1Val, &d.Attr1Img}, {&d.Attr2Val, &d.Attr2Img}, {&d.Attr3Val, &d.Attr3Img}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::u16string(got[i].first->c_str()), c.lines[i].first) << i;
      EXPECT_EQ(std::u16string(got[i].second->c_str()), c.lines[i].second) << i;
    }
    EXPECT_EQ(d.Attr4Val, u"kept") << "the fourth line is never filled";
  }
}

TEST_F(Bookmarks, NothingToCountLeavesTheIndexAsItWas) {
  VXBookmarksSearchDlg dlg(nullptr);
  EXPECT_FALSE(dlg.AddUsage2POI(0)) << "no index";
  dlg.SetVxSearch(&index, 74);
  EXPECT_FALSE(dlg.AddUsage2POI(kNone));
  EXPECT_FALSE(dlg.AddUsage2POI(0x7FFFFFF0u)) << "no such record";
  EXPECT_EQ(Saved().size(), 6u);
}

TEST_F(Bookmarks, AKillDuringTheCountersSaveLeavesTheOldFileOrTheNew) {
  const int32_t lat = vxtest::Units(43.7314);
  for (const VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    std::ofstream(dir.path() / "write" / "Poi.bkm", std::ios::binary | std::ios::trunc) << kBookmarks;
    // A fresh index: one loaded again keeps what it held.
    VxSearch fresh;
    ASSERT_EQ(controller.catalog->InitSearchByText(74, &fresh), 1);
    const uint32_t cookie = CookieAt(fresh, lat);
    vxtest::RunKilledAt(step, [&] {
      VXBookmarksSearchDlg dlg(nullptr);
      dlg.SetVxSearch(&fresh, 74);
      dlg.AddUsage2POI(cookie);
    });
    const std::vector<vxtest::Poi> saved = Saved();
    ASSERT_EQ(saved.size(), 6u);
    const vxtest::Poi* palace = Find(saved, lat);
    ASSERT_NE(palace, nullptr);
    const int64_t usage = SavedUsage(*palace);
    EXPECT_TRUE(usage == -1 || usage == 1) << usage;
  }
}

// Each allocation of the count and its save failed in turn: the count
// answers false and the old file stays, or it answers true and the file
// and the index in memory hold the new count; no temporary file is left.
TEST_F(Bookmarks, AFailedAllocationDuringTheCountLeavesTheOldFileAndSaysSo) {
  const int32_t lat = vxtest::Units(43.7314);
  const std::filesystem::path file = dir.path() / "write" / "Poi.bkm";
  std::unique_ptr<VxSearch> fresh;
  std::unique_ptr<VXBookmarksSearchDlg> dlg;
  uint32_t cookie = kNone;
  bool counted = false;
  uint64_t refused = 0;
  std::set<std::filesystem::path> before;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "write")) before.insert(e.path());
  vxtest::AllocSweep(
      [&] {
        vxtest::WriteBytes(file.string(), kBookmarks);
        fresh = std::make_unique<VxSearch>();
        ASSERT_EQ(controller.catalog->InitSearchByText(74, fresh.get()), 1);
        cookie = CookieAt(*fresh, lat);
        dlg = std::make_unique<VXBookmarksSearchDlg>(nullptr);
        dlg->SetVxSearch(fresh.get(), 74);
      },
      [&] { counted = dlg->AddUsage2POI(cookie); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (!run.injected) {
          EXPECT_TRUE(counted);
        }
        refused += counted ? 0 : 1;
        if (counted) {
          const vxtest::Poi* palace = nullptr;
          const std::vector<vxtest::Poi> saved = Saved();
          palace = Find(saved, lat);
          ASSERT_NE(palace, nullptr) << run.n;
          EXPECT_EQ(SavedUsage(*palace), 1) << run.n;
          EXPECT_EQ(vxtest::AllPoi(*fresh).size(), 6u) << run.n;
        } else {
          EXPECT_EQ(vxtest::ReadBytes(file.string()), kBookmarks) << run.n;
        }
        dlg.reset();
        fresh.reset();
      });
  EXPECT_GT(refused, 0u);
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "write"))
    EXPECT_TRUE(before.count(e.path())) << e.path() << " left";
}

// The controller reaches the three dialogs through the run table; without
// a bookmark index or a navigation view to bind, nothing opens and the
// entries answer 0.
TEST_F(Bookmarks, TheRunTableReachesTheEntriesAndWithoutAViewNothingOpens) {
  VxDialogRuns& runs = VxDialogRunTable();
  runs = VxDialogRuns();
  VxRegisterPointSearchDialogs();
  EXPECT_EQ(runs.bookmarksSearch, &ProcessBookmarksSearch);
  EXPECT_EQ(runs.historySearch, &ProcessHistorySearch);
  EXPECT_EQ(runs.coordsSearch, &ProcessCoordsSearch);
  EXPECT_EQ(runs.bookmarksSearch(nullptr, true), 0) << "no navigation view";
  controller.catalog = nullptr;
  EXPECT_EQ(runs.bookmarksSearch(nullptr, false), 0) << "no bookmark index";
  EXPECT_EQ(runs.historySearch(nullptr, false), 0);
  EXPECT_EQ(runs.coordsSearch(nullptr, true), 0);
  runs = VxDialogRuns();
}

}  // namespace
