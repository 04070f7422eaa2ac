// The history dialog through the real modal loop on the writer's
// "SearchHistoryPage", its list "SearchHistoryDlg" and the action page
// "ActionsDlg", tapped where the writer lays their buttons out:
// "clear" empties the store and the next start opens nothing; a chosen row
// is shown and made the finish; the row's own action button finishes at
// once; the POI search around an entry starts at that entry's point, and
// Back from it shows the history again on the same entry.
#include "search_dialogs/points/history_search_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controller/search_data/search_state.h"
#include "gui/dialogs/dialog_pages.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/scroll_list.h"
#include "mapview/stores/markers_store.h"
#include "search_dialogs/points/coords_search_dialog.h"
#include "search_dialogs/points/point_dialogs_fixture.h"
#include "support/modal_ticks.h"
#include "support/wide_text.h"

namespace {

constexpr double kRad = 0.017453292519943295;
// The writer's bars are 40 high: the history list's four buttons 150
// wide, the chart bar's finish and more buttons 200 wide.
const dlgtest::Point kRowAction{225, 20}, kClear{375, 20}, kShow{525, 20}, kFinish{100, 20}, kMore{300, 20};

struct Controller : CVxCommand {
  VXMarkersStore store{u"history"};
  std::vector<jFL> finishes;
  std::vector<VXPOISearchData> poiSearches;
  VXMarkersStore* GetMarkersHistory() override { return &store; }
  // As the controller enters a finish: into the history store.
  void AddMarkerHistory(double lat, double lon, const vxchar* name, const vxchar* text) override {
    const GEO_POINT p{lat / kRad, lon / kRad};
    store.AddMarker4History(&p, name, false, text);
  }
  bool OnSetFinish(double a, double b) override { return finishes.push_back(jFL{a, b}), true; }
  void SetPOISearchData(const VXPOISearchData* data) override { poiSearches.push_back(*data); }
};

std::string Text(const vxchar* id) { return GetLangManager()->GetString(id).GetAString(); }

class History : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    dlgtest::DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("poi_dialogs.xml").c_str(), false);
    lm->InitFromXMLFile(pack.Name("point_search_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"SearchHistoryPage"));
    VxSetCommandProcessor(&controller);
    // Newest first: the Kremlin was the last finish.
    Add(48.8584, 2.2945, u"Eiffel Tower", u"Paris");
    Add(55.75, 37.62, u"Red Square", u"Moscow");
    Add(55.752, 37.6175, u"Kremlin", u"Moscow");
  }
  void Add(double lat, double lon, const vxchar* name, const vxchar* text) {
    const GEO_POINT p{lat, lon};
    controller.store.AddMarker4History(&p, name, false, text);
  }
  // Taps by pass; the modal loop runs until the dialogs close.
  static std::function<void(int)> Script(std::map<int, std::function<void()>> steps) {
    return [steps](int pass) {
      auto it = steps.find(pass);
      if (it != steps.end()) it->second();
    };
  }
  static std::function<void()> Tap(dlgtest::Point p) {
    return [p] { vxtest::PostTap(p.x, p.y); };
  }
  // The history list's row n focused, then the bar button at p tapped.
  static std::function<void()> FocusAndTap(int n, dlgtest::Point p) {
    return [n, p] {
      VXUIContext* page = CLayoutDialog::FindPage(u"historylist_hor");
      auto* list = page && page->GetRoot() ? dynamic_cast<VXScrollList*>(page->GetRoot()->GetChildByName(u"list", true))
                                           : nullptr;
      ASSERT_NE(list, nullptr);
      list->SetActiveIndex(n);
      vxtest::PostTap(p.x, p.y);
    };
  }
  static std::function<void()> Choose(int n) { return FocusAndTap(n, kShow); }
  static std::function<void()> Act(int n) { return FocusAndTap(n, kRowAction); }

  Controller controller;
};

TEST_F(History, ClearEmptiesTheStoreAndTheNextStartOpensNothing) {
  {
    VXHistorySearchDlg dlg(nullptr);
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = Script({{2, Tap(kClear)}});
    ticks.Start();
    dlg.DoModal();
    EXPECT_EQ(dlg.GetCurrentEntry(), nullptr);
    EXPECT_FALSE(dlg.EndedWithBack());
  }
  EXPECT_EQ(controller.store.GetSizeMarkers(), 0);
  VXHistorySearchDlg again(nullptr);
  pointtest::PoiSearch poi;
  EXPECT_EQ(VxRunHistorySearch(again, nullptr, poi.Runner()), 1);
  EXPECT_EQ(poi.runs, 0);
  EXPECT_EQ(again.GetCurrentEntry(), nullptr);
}

TEST_F(History, AChosenEntryIsShownAndMadeTheFinish) {
  VXHistorySearchDlg dlg(nullptr);
  std::string name, text;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = Script({{2, Choose(1)},
                             {12,
                              [&] {
                                name = Text(u"@search_history_val");
                                text = Text(u"@search_history_txt");
                                vxtest::PostTap(kFinish.x, kFinish.y);
                              }}});
  pointtest::Pulse pulse;
  ticks.Start();
  dlg.DoModal();
  EXPECT_EQ(name, "Red Square");
  EXPECT_EQ(text, "Moscow");
  ASSERT_EQ(controller.finishes.size(), 1u);
  EXPECT_NEAR(controller.finishes[0].lat, 55.75 * kRad, 1e-12);
  EXPECT_NEAR(controller.finishes[0].lon, 37.62 * kRad, 1e-12);
  // The entry had the same name and text: it moved to the front.
  ASSERT_EQ(controller.store.GetSizeMarkers(), 3);
  const char* order[] = {"Red Square", "Kremlin", "Eiffel Tower"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(controller.store.GetMarkerByNdx(unsigned(i))->name.GetAString(), order[i]);
}

TEST_F(History, ANewFinishOnAFullHistoryDropsTheOldest) {
  controller.store.ClearMarkers();
  for (int i = 0; i < VXMarkersStore::kHistoryLimit; ++i) {
    VXString name;
    name.Format(u"Place %d", i);
    Add(43.0 + i * 0.001, 7.0, name.c_str(), u"Monaco");
  }
  VXCoordsSearchDlg coords(nullptr);
  coords.m_point = jFL{55.75 * kRad, 37.62 * kRad};
  coords.ProcessFinish();
  ASSERT_EQ(controller.store.GetSizeMarkers(), 128);
  EXPECT_EQ(controller.store.GetMarkerByNdx(0)->name.GetAString(), "N55.75000' : E37.62000'");
  EXPECT_EQ(controller.store.GetMarkerByNdx(1)->name.GetAString(), "Place 127");
  EXPECT_EQ(controller.store.GetMarkerByNdx(127)->name.GetAString(), "Place 1") << "Place 0, the oldest, is gone";
}

TEST_F(History, TheRowsActionButtonFinishesAtOnce) {
  VXHistorySearchDlg dlg(nullptr);
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = Script({{2, Act(2)}});
  ticks.Start();
  dlg.DoModal();
  ASSERT_EQ(controller.finishes.size(), 1u);
  EXPECT_NEAR(controller.finishes[0].lat, 48.8584 * kRad, 1e-12);
  EXPECT_NEAR(controller.finishes[0].lon, 2.2945 * kRad, 1e-12);
}

// Had the list come back instead of the entry, the second round's taps
// would land on it and no second search would start.
TEST_F(History, ThePoiSearchAroundAnEntryStartsThereAndBackShowsTheEntryAgain) {
  VXHistorySearchDlg dlg(nullptr);
  pointtest::PoiSearch poi;
  std::vector<std::string> shown;
  auto showMore = [&] {
    shown.push_back(Text(u"@search_history_val"));
    vxtest::PostTap(kMore.x, kMore.y);
  };
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = Script({{2, Choose(1)},
                             {12, showMore},
                             {22, pointtest::SearchAround},
                             {32, showMore},
                             {42, pointtest::SearchAround}});
  pointtest::Pulse pulse;
  ticks.Start();
  EXPECT_EQ(VxRunHistorySearch(dlg, nullptr, poi.Runner()), 1);
  EXPECT_EQ(poi.runs, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"Red Square", "Red Square"}));
  ASSERT_NE(dlg.GetCurrentEntry(), nullptr);
  EXPECT_EQ(dlg.GetCurrentEntry()->name.GetAString(), "Red Square");
  ASSERT_EQ(controller.poiSearches.size(), 2u);
  for (const VXPOISearchData& s : controller.poiSearches) {
    EXPECT_EQ(s.Where.GetAString(), "N55.75000' : E37.62000'");
    EXPECT_NEAR(s.point.lat, 55.75 * kRad, 1e-12);
    EXPECT_NEAR(s.point.lon, 37.62 * kRad, 1e-12);
    EXPECT_EQ(s.nw.lat, s.point.lat);
    EXPECT_EQ(s.se.lon, s.point.lon);
    EXPECT_EQ(s.res, 1);
    EXPECT_EQ(s.iDist, 3000);
  }
  EXPECT_TRUE(controller.finishes.empty());
}

}  // namespace
