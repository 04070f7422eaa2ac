// The bookmarks dialog through the real modal loop on the writer's
// "SearchBookmarksPage" and its list "SearchBookmarks_bookmarksDlg" (the
// POI result layout), over a user index of Monaco places read with the
// sample resource pack's "GeneralPOI" dictionary: Back on the first list
// opens nothing and ends with Back; "closedlg" asks only after a choice.
#include <gtest/gtest.h>

#include <filesystem>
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
