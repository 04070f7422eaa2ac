// The bookmarks dialog through the real modal loop on the writer's
// "SearchBookmarksPage" and its list "SearchBookmarks_bookmarksDlg" (the
// POI result layout), over a user index of Monaco places read with the
// sample resource pack's "GeneralPOI" dictionary: Back on the first list
// opens nothing and ends with Back; the chosen bookmark's name and detail
// lines (street and number, then the phone on line 2 and the web page on
// line 3); the list's action result finishing, counting and closing at
// once; "closedlg" asks only after a choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/points/bookmarks_search_dialog.h"
#include "search_dialogs/actions/action_pages.h"
#include "search_dialogs/poi/poi_pages.h"
#include "search_dialogs/points/point_dialogs_fixture.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr double kRad = 0.017453292519943295;
// The POI result page's bar: the title takes what the result count (80),
// four buttons (100) and the keyboard switch shown (80) leave of 800.
const dlgtest::Point kListBack{370, 20};

struct Controller : CVxCommand {
  VxMapCatalog* catalog = nullptr;
  VxResources* resources = nullptr;
  std::vector<jFL> finishes;
  std::vector<std::u16string> said;
  int answer = 6;
  int stored = 0;
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return resources; }
  bool OnSetFinish(double a, double b) override { return finishes.push_back(jFL{a, b}), true; }
  int Say(const vxchar* text, unsigned) override { return said.emplace_back(text), answer; }
  void SetBookmarksSearchData(const VXPOISearchData*) override { ++stored; }
};

const char kBookmarks[] =
    "2|GeneralPOI|65001\r\n"
    "201|Casino|43.7394|7.4282|9|Place du Casino|10|1|19|+377 98 06 21 21|21|www.casino-monte-carlo.com|11|9|\r\n"
    "201|Musee Oceanographique|43.7308|7.4253|11|4|\r\n";

std::string Text(const vxchar* id) { return GetLangManager()->GetString(id).GetAString(); }

class BookmarksList : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    dlgtest::DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("poi_search_dialogs.xml").c_str(), false);
    lm->InitFromXMLFile(pack.Name("point_search_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"SearchPOI_poiDlg"));
    lm->InitStringTables(lm->GetContainer(u"menu", u"SearchBookmarksPage"));
    const std::string caches = (dir.path() / "res").string();
    std::filesystem::create_directories(caches);
    ASSERT_EQ(res.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(caches).c_str(),
                             vxtest::Wide(caches).c_str()),
              1);
    pointtest::OpenBookmarks(dir.path(), kBookmarks, res, doc, index);
    controller.catalog = doc.GetCatalog();
    controller.resources = &res;
    VxSetCommandProcessor(&controller);
  }
  // The dialog run with the steps by pass; Back at the end if still open.
  void Run(VXBookmarksSearchDlg& dlg, std::map<int, std::function<void()>> steps) {
    steps.emplace(40, [&dlg] { dlg.Invoke(u"StdButtonBack"); });
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [steps](int pass) {
      auto it = steps.find(pass);
      if (it != steps.end()) it->second();
    };
    pointtest::Pulse pulse;
    ticks.Start();
    dlg.DoModal();
  }
  static std::function<void()> Tap(dlgtest::Point p) {
    return [p] { vxtest::PostTap(p.x, p.y); };
  }
  vxtest::TempDir dir;
  VxResources res;
  VxDocument doc;
  VxSearch index;
  Controller controller;
};

// The open list page, found through its layout's page.
VXPoiPage* ListPage() {
  VXUIContext* page = CLayoutDialog::FindPage(u"searchpoi_hor");
  return page ? dynamic_cast<VXPoiPage*>(page->GetConnection()) : nullptr;
}

// The list's first row (the most used, the casino) taken with the command.
std::function<void()> TakeFirstRow(const vxchar* command) {
  return [command] {
    VXPoiPage* page = ListPage();
    ASSERT_NE(page, nullptr);
    page->Keyboard().SelectResult(0);
    page->Invoke(command);
  };
}

TEST_F(BookmarksList, TheChosenBookmarkShowsItsNameAndDetailLines) {
  VXBookmarksSearchDlg dlg(nullptr);
  dlg.SetVxSearch(&index, 74);
  Run(dlg, {{2, TakeFirstRow(u"StdButtonNext")}});
  EXPECT_EQ(dlg.m_data.res, VXBookmarksSearchDlg::kChosen);
  const struct {
    const vxchar* id;
    const char* value;
  } texts[] = {{u"@search_bookmarks_val", "Casino"},
               {u"@search_bookmarks_attr1_val", "Place du Casino, 1"},
               {u"@search_bookmarks_attr2_val", "+377 98 06 21 21"},
               {u"@search_bookmarks_attr3_val", "www.casino-monte-carlo.com"}};
  for (const auto& t : texts) EXPECT_EQ(Text(t.id), t.value) << VXString(t.id).GetAString();
  // The images are ids of the pack's pictures, handed on as they are.
  EXPECT_EQ(dlg.m_data.Attr1Img, u"@poi_address");
  EXPECT_EQ(dlg.m_data.Attr2Img, u"@PHONES_img");
  EXPECT_EQ(dlg.m_data.Attr3Img, u"@WEBPGE_img");
  EXPECT_NEAR(dlg.m_data.point.lat, 43.7394 * kRad, 1e-7);
  EXPECT_EQ(controller.stored, 1) << "the state goes to the controller as the dialog closes";
  EXPECT_TRUE(controller.finishes.empty());
}

TEST_F(BookmarksList, TheListsActionResultFinishesCountsAndCloses) {
  VXBookmarksSearchDlg dlg(nullptr);
  dlg.SetVxSearch(&index, 74);
  Run(dlg, {{2, TakeFirstRow(u"StdButtonAction")}});
  ASSERT_EQ(controller.finishes.size(), 1u);
  EXPECT_NEAR(controller.finishes[0].lat, 43.7394 * kRad, 1e-7);
  std::ifstream in(dir.path() / "write" / "Poi.bkm", std::ios::binary);
  const std::string saved(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(saved.find("|11|10|"), std::string::npos) << saved;
  EXPECT_TRUE(controller.said.empty());
}

// The "more" page's outcomes: a search at the bookmark, a point action and
// a delete close or re-list, Back restores the dialog; each counted use is
// read back from "Poi.bkm".
TEST_F(BookmarksList, TheMorePagesOutcomes) {
  const dlgtest::Point kMore{300, 20};
  const struct {
    const char* what;
    const vxchar* command;
    bool searchAround, counted, closed, casinoKept;
  } cases[] = {
      {"search at the bookmark", u"SearchPoiAtPoint", true, true, true, true},
      {"a point action", u"SetFinish", false, true, true, true},
      {"back", u"StdButtonBack", false, false, false, true},
      {"delete", u"Delete", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh document and index: one loaded again keeps what it held.
    VxDocument fresh;
    VxSearch bookmarks;
    pointtest::OpenBookmarks(dir.path(), kBookmarks, res, fresh, bookmarks);
    controller.catalog = fresh.GetCatalog();
    controller.answer = 6;
    VXBookmarksSearchDlg dlg(nullptr);
    dlg.SetVxSearch(&bookmarks, 74);
    bool closedByPage = true;
    Run(dlg, {{2, TakeFirstRow(u"StdButtonNext")},
              {12, [kMore] { vxtest::PostTap(kMore.x, kMore.y); }},
              {22, [&c] {
                 VXUIContext* page = CLayoutDialog::FindPage(u"actions_hor");
                 auto* actions = page ? dynamic_cast<VXActionInfoPage*>(page->GetConnection()) : nullptr;
                 ASSERT_NE(actions, nullptr);
                 actions->Invoke(c.command);
               }},
              // After a delete the list comes again: its first row now.
              {32, [] { if (ListPage()) TakeFirstRow(u"StdButtonNext")(); }},
              {39, [&] { closedByPage = false; }}});
    EXPECT_EQ(dlg.SearchAtPointRequested(), c.searchAround);
    EXPECT_EQ(closedByPage, c.closed);
    std::ifstream in(dir.path() / "write" / "Poi.bkm", std::ios::binary);
    const std::string saved(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(saved.find("|11|10|") != std::string::npos, c.counted) << saved;
    EXPECT_EQ(saved.find("Casino") != std::string::npos, c.casinoKept) << saved;
    if (!c.casinoKept) EXPECT_EQ(Text(u"@search_bookmarks_val"), "Musee Oceanographique");
  }
}

TEST_F(BookmarksList, BackOnTheFirstListOpensNothingAndEndsWithBack) {
  VXBookmarksSearchDlg dlg(nullptr);
  dlg.SetVxSearch(&index, 74);
  Run(dlg, {{2, Tap(kListBack)}});
  EXPECT_STREQ(VXString(dlg.GetCommand()).GetAString().c_str(), "menu_back");
  EXPECT_TRUE(dlg.EndedWithBack());
  EXPECT_EQ(dlg.m_data.res, 0);
}

TEST_F(BookmarksList, ClosingAsksForTheFinishOnlyOnceABookmarkIsChosen) {
  const struct {
    int res;
    int answer;
    size_t asked, finishes;
  } cases[] = {{0, 6, 0, 0}, {VXBookmarksSearchDlg::kLeftEmpty, 6, 0, 0}, {VXBookmarksSearchDlg::kChosen, 7, 1, 0},
               {VXBookmarksSearchDlg::kChosen, 6, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.res);
    controller.said.clear();
    controller.finishes.clear();
    controller.answer = c.answer;
    VXBookmarksSearchDlg dlg(nullptr);
    dlg.SetVxSearch(&index, 74);
    dlg.m_data.res = c.res;
    dlg.m_data.PoiTitle = u"Casino";
    dlg.m_data.point = jFL{43.7394 * kRad, 7.4282 * kRad};
    EXPECT_EQ(dlg.Invoke(u"closedlg"), 1);
    EXPECT_EQ(controller.said.size(), c.asked);
    EXPECT_EQ(controller.finishes.size(), c.finishes);
  }
}

}  // namespace
