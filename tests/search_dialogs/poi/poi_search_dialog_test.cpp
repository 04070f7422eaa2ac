// The POI search wizard on the writer's "SearchPOIPage" pages over the
// Monaco map's POI index (Data (c) OpenStreetMap contributors, ODbL 1.0)
// and the resource pack's "GeneralPOI" dictionary, run through the real
// modal loop: the live radius texts, the place texts, the state taken from
// and handed back to the controller, all categories, the chosen POI's
// address and phone lines, the finish question on closing, all POIs of a
// category as markers (at most 129, none found), the route search without
// a route manager or without a route, and ProcessPOISearch's address step.
#include "search_dialogs/poi/poi_search_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "device/record/dev_record.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/work_space.h"
#include "platform/dialog_runs.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search_dialogs/poi/poi_category_dialog.h"
#include "search_dialogs/poi/poi_info_fixture.h"
#include "search_dialogs/poi/poi_search_pages.h"
#include "support/modal_ticks.h"
#include "support/wide_text.h"

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr int kYes = 6, kNo = 7;
constexpr uint16_t kFood = 202;
const jFL kCasino{43.7394 * kRad, 7.4282 * kRad};
// The sea off the port: poi_scan.py finds no food POI within 150 m.
const jFL kOffshore{43.7320 * kRad, 7.4400 * kRad};

struct Marker {
  double lat, lon;  // radians
};

struct Controller : CMainCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return resources; }
  VXPOISearchData* GetPOISearchData() override { return &state; }
  // A loop's end drops the timer messages: the host's timer goes on
  // meanwhile, here posted when the next run of the loop may begin.
  void SetPOISearchData(const VXPOISearchData* data) override {
    if (data) state = *data;
    ++stored;
    AddSystemMessage(JAVA_TIMER);
  }
  int Say(const vxchar* text, unsigned flags) override {
    said.push_back(VXString(text).GetAString() + "/" + std::to_string(flags));
    return answer;
  }
  bool OnSetFinish(double lat, double lon) override {
    finishes.push_back({lat, lon});
    return true;
  }
  void HideAllMarkers() override { markers.clear(); }
  bool AddMarker(double lat, double lon, const vxchar*) override {
    markers.push_back({lat, lon});
    return true;
  }
  int centerGeoFrame(jFL nw, jFL se) override {
    frames.push_back({nw, se});
    return 1;
  }
  VxMapCatalog* catalog = nullptr;
  VxResources* resources = nullptr;
  VXPOISearchData state;
  int stored = 0;
  int answer = kNo;
  std::vector<std::string> said;
  std::vector<Marker> finishes, markers;
  std::vector<std::pair<jFL, jFL>> frames;
};

class Wizard : public VXPOISearchDlg {
 public:
  Wizard() : VXPOISearchDlg(nullptr, nullptr) {}
};

class PoiWizard : public poitest::PoiSearchPages {
 protected:
  void SetUp() override {
    poitest::PoiSearchPages::SetUp();
    Load(u"SearchPOI_poiDlg");
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("poi_wizard_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"SearchPOIPage"));
    OpenResources();
    controller.catalog = &catalog;
    controller.resources = &resources;
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    controller.SetNaviView(nullptr);
    poitest::PoiSearchPages::TearDown();
  }
  // Runs the wizard; act at pass 2, then the wizard closes at pass `close`
  // unless something closed it first. Its close code.
  int Run(Wizard& dlg, const std::function<void()>& act, int close = 12) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 2) act();
      if (pass == close) dlg.Invoke(u"closedlg");
    };
    ticks.Start();
    return dlg.DoModal();
  }
  // Runs the wizard's step: its dialog runs inside the tick's pass, where no
  // tick comes, so the Esc waiting in the queue is its Back; then the
  // wizard closes.
  void RunStepLeftWithBack(Wizard& dlg, const vxchar* step) {
    Run(dlg, [&] {
      AddSystemMessage(KEY_DOWN, 27);
      dlg.Invoke(step);
    }, 4);
  }
  // The state of a search on the Monaco map around a point.
  VXPOISearchData OnMonaco(int32_t stage) {
    VXPOISearchData d;
    d.ChartFileName = vxtest::Wide(map);
    d.ChartTitle = u"Monaco";
    d.point = d.nw = d.se = kCasino;
    d.scale = 25000;
    d.res = stage;
    return d;
  }
  static std::string Text(const vxchar* id) { return GetLangManager()->GetString(id, 0, u"").GetAString(); }

  Controller controller;
};

TEST(PoiWizardRadius, TheLiveRadiusInItsThreeForms) {
  const struct {
    int metres;
    const char* text;
  } cases[] = {{347, "Here (340 m)"},    {999, "Here (990 m)"},   {1000, "Here (1.0 km)"}, {2345, "Here (2.3 km)"},
               {9999, "Here (9.9 km)"},  {10000, "Here (10 km)"}, {12345, "Here (12 km)"}};
  for (const auto& c : cases)
    EXPECT_EQ(VXPOISearchDlg::LiveRadiusText(VXString(u"Here"), c.metres, u"m", u"km").GetAString(), c.text)
        << c.metres;
}

// A place of exactly "search_by_chart" shows the map's title; a country
// and a region are joined, a country alone stands alone.
TEST_F(PoiWizard, ThePlaceTextOfAMapAndOfACountryWithItsRegion) {
  const struct {
    const vxchar *where, *country, *region;
    bool chart;
    const char* shown;
  } cases[] = {
      {u"search_by_chart", u"", u"", true, "Monaco"},
      {u"Near here", u"", u"", true, "Near here"},
      {u"x", u"France", u"", true, "France"},
      {u"x", u"France", u"Monaco", true, "France, Monaco"},
      {u"x", u"France", u"Monaco", false, "France"},
  };
  for (const auto& c : cases) {
    Wizard dlg;
    dlg.m_Data = OnMonaco(VXPOISearchDlg::kPlace);
    dlg.m_Data.Where = c.where;
    if (*c.country) dlg.m_Data.CountryFileName = u"france.vxmap";
    dlg.m_Data.CountryTitle = c.country;
    dlg.m_Data.RegTitle = c.region;
    if (!c.chart) dlg.m_Data.ChartFileName.clear();
    dlg.ProcessSearchData();
    EXPECT_EQ(Text(u"@search_where_val"), c.shown) << c.shown;
  }
}

// Opening takes the controller's state and clears the address request;
// closing hands the state back and marks the settings changed.
TEST_F(PoiWizard, TheStateComesFromTheControllerAndGoesBack) {
  controller.state = OnMonaco(VXPOISearchDlg::kCategory);
  controller.state.CatTitle = u"Food";
  Wizard dlg;
  dlg.m_bNeedAddress = true;
  bool cleared = false;
  std::string category;
  Run(dlg, [&] {
    cleared = !dlg.m_bNeedAddress;
    category = Text(u"@search_poi_cat_val");
    dlg.m_Data.PoiTitle = u"changed";
  });
  EXPECT_TRUE(cleared);
  EXPECT_EQ(category, "Food");
  EXPECT_EQ(std::string(VXString(dlg.GetCurrentMenu()).GetAString()), "SearchPOIPage_category");
  EXPECT_EQ(controller.state.PoiTitle, u"changed");
  EXPECT_TRUE(controller.GetSettingsChanged());
}

// All categories through "search_poi": the POI page runs and, left with
// Back, the stage stays at the category.
TEST_F(PoiWizard, AllCategoriesGiveAllObjectsOfThePoiIndex) {
  controller.state = OnMonaco(VXPOISearchDlg::kPlace);
  controller.state.nCat = 3;
  controller.state.resName = 77;
  Wizard dlg;
  RunStepLeftWithBack(dlg, u"search_poi");
  EXPECT_EQ(controller.state.nCat, -1);
  EXPECT_EQ(controller.state.CatName, u"ALLOBJ");
  EXPECT_EQ(controller.state.resName, 66);
  EXPECT_EQ(controller.state.res, VXPOISearchDlg::kCategory);
  EXPECT_EQ(Text(u"@SearchPOI_poi_title"), "POI: All");
}

// The map list left without a map empties the map: stage 2 while a
// country is set, else nothing chosen.
TEST_F(PoiWizard, TheMapListWithoutAChoiceEmptiesTheMap) {
  for (bool country : {false, true}) {
    controller.state = OnMonaco(VXPOISearchDlg::kCategory);
    controller.state.bSearchByWhere = true;
    if (country) controller.state.CountryFileName = u"france.vxmap";
    Wizard dlg;
    RunStepLeftWithBack(dlg, u"search_chart");
    EXPECT_TRUE(controller.state.ChartFileName.empty());
    EXPECT_FALSE(controller.state.bSearchByWhere);
    EXPECT_EQ(controller.state.res, country ? VXPOISearchDlg::kMap : VXPOISearchDlg::kNothing);
  }
}

// The chosen row's address and phone lines from the POI's text attributes.
TEST_F(PoiWizard, TheChosenPoisAddressAndPhoneLines) {
  const struct {
    const char* pairs;
    const char *line1, *img1, *line2, *img2;
  } cases[] = {
      {"19|+377 1|", "+377 1", "@PHONES_img", "", ""},
      {"9|Main|10|5|19|+377 2|", "Main, 5", "@poi_address", "+377 2", "@PHONES_img"},
      {"9|Main|", "Main", "@poi_address", "", ""},
      {"10|5|", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pairs);
    Wizard dlg;
    infotest::LoadUserIndex(dlg.m_Search, resources, (dir.path() / "Poi.bkm").string(),
                            std::string("2|GeneralPOI|65001\r\n999|Cafe (bar)|43.731|7.421|") + c.pairs + "\r\n");
    dlg.m_Data.Attr3Val = u"old";
    VXPropertyPageData found;
    found.Text0 = u"Cafe";
    found.Text1 = u"Food (restaurant)";
    found.nItemNdx = 0;
    found.point = found.nw = found.se = kCasino;
    dlg.TakeChosenPoi(found);
    EXPECT_EQ(dlg.m_Data.res, VXPOISearchDlg::kPoi);
    EXPECT_EQ(dlg.m_Data.PoiTitle, u"Cafe");
    EXPECT_EQ(dlg.m_Data.CatTitle, u"Food ");
    EXPECT_EQ(dlg.m_Data.scale, 30000);
    EXPECT_EQ(dlg.m_Data.Attr1Val.GetAString(), c.line1);
    EXPECT_EQ(dlg.m_Data.Attr1Img.GetAString(), c.img1);
    EXPECT_EQ(dlg.m_Data.Attr2Val.GetAString(), c.line2);
    EXPECT_EQ(dlg.m_Data.Attr2Img.GetAString(), c.img2);
    EXPECT_TRUE(dlg.m_Data.Attr3Val.empty());
  }
}

// "closedlg" with a POI chosen asks once; only yes sets the finish. Pick
// only and other stages never ask.
TEST_F(PoiWizard, ClosingWithAPoiAsksOnceToSetTheFinish) {
  const struct {
    int32_t stage;
    bool pickOnly;
    int answer;
    size_t asked, finishes;
  } cases[] = {{VXPOISearchDlg::kPoi, false, kYes, 1, 1},
               {VXPOISearchDlg::kPoi, false, kNo, 1, 0},
               {VXPOISearchDlg::kPoi, true, kYes, 0, 0},
               {VXPOISearchDlg::kCategory, false, kYes, 0, 0}};
  for (const auto& c : cases) {
    controller.state = OnMonaco(c.stage);
    controller.state.PoiTitle = u"Cafe";
    controller.said.clear();
    controller.finishes.clear();
    controller.answer = c.answer;
    Wizard dlg;
    dlg.m_bPickOnly = c.pickOnly;
    Run(dlg, [&] { dlg.Invoke(u"closedlg"); });
    EXPECT_EQ(controller.said.size(), c.asked);
    if (c.asked) EXPECT_EQ(controller.said[0], "Set the POI as the finish?/4");
    ASSERT_EQ(controller.finishes.size(), c.finishes);
    if (c.finishes) EXPECT_DOUBLE_EQ(controller.finishes[0].lat, kCasino.lat);
  }
}

// Every POI of the index without a radius: the first 129 as markers and
// the main map on their frame widened by 0.002 degrees.
TEST_F(PoiWizard, ShowingAllPoisSetsAtMost129Markers) {
  Wizard dlg;
  dlg.m_Data = OnMonaco(VXPOISearchDlg::kCategory);
  dlg.m_Data.nCat = -1;
  ASSERT_EQ(dlg.ShowAllPOI(), 1);
  ASSERT_EQ(controller.markers.size(), 129u);
  double south = 10, north = -10, west = 10, east = -10;
  for (const Marker& m : controller.markers) {
    south = std::min(south, m.lat), north = std::max(north, m.lat);
    west = std::min(west, m.lon), east = std::max(east, m.lon);
  }
  ASSERT_EQ(controller.frames.size(), 1u);
  const double margin = 0.002 * kRad;
  EXPECT_NEAR(controller.frames[0].first.lat, north + margin, 1e-12);
  EXPECT_NEAR(controller.frames[0].first.lon, west - margin, 1e-12);
  EXPECT_NEAR(controller.frames[0].second.lat, south - margin, 1e-12);
  EXPECT_NEAR(controller.frames[0].second.lon, east + margin, 1e-12);
}

// Nothing found leaves the map where it is and answers 0; the category
// step then says so and falls back.
TEST_F(PoiWizard, ShowingAllPoisWithNoneFoundMovesNothing) {
  Wizard dlg;
  dlg.m_Data = OnMonaco(VXPOISearchDlg::kCategory);
  dlg.m_Data.point = kOffshore;
  dlg.m_Data.iDist = 150;
  dlg.m_Data.nCat = dict->GetIndByObjCode(kFood);
  EXPECT_EQ(dlg.ShowAllPOI(), 0);
  EXPECT_TRUE(controller.markers.empty());
  EXPECT_TRUE(controller.frames.empty());
}

// Without a route manager the route search is dropped and the single index
// searched; with one that has no route it falls back to the index too and
// the route search stays asked for.
TEST_F(PoiWizard, TheRouteSearchFallsBackToTheSingleIndex) {
  VxWorkSpace ws;
  VxNaviView navi(&ws);
  navi.Initialize();
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager);
    controller.SetNaviView(manager ? &navi : nullptr);
    ASSERT_EQ(manager, navi.GetRouteManager() != nullptr && controller.NaviView() != nullptr);
    Wizard dlg;
    dlg.m_Data = OnMonaco(VXPOISearchDlg::kCategory);
    dlg.m_Data.nCat = -1;
    dlg.m_Data.bSearchByRoute = 1;
    controller.markers.clear();
    EXPECT_EQ(dlg.ShowAllPOI(), 1);
    EXPECT_EQ(controller.markers.size(), 129u);
    EXPECT_EQ(dlg.m_Data.bSearchByRoute, manager ? 1 : 0);
    EXPECT_EQ(dlg.m_pMultSearch, nullptr);
  }
}

// What the address run saw of the stored state, and what it answers.
struct AddressRuns {
  int calls = 0;
  int32_t stage = -1;
  VXString where;
  int answer = 0;
};
AddressRuns g_address;

int AddressRun(void*, VxView* view) {
  ++g_address.calls;
  const VXPOISearchData* stored = GetCommandProcessor()->GetPOISearchData();
  g_address.stage = stored ? stored->res : -1;
  g_address.where = stored ? stored->Where : VXString();
  return view ? g_address.answer : -1;
}

// ProcessPOISearch on a navigation view: the place "search_by_addr" closes
// the wizard at stage 1 and the address run follows; its Back (or no
// address run at all) starts the wizard again empty. Taps on the writer's
// layouts: the wizard's place button, the place dialog's third row (the
// address, after near and the map: no finish or route is known) tapped
// twice, then the wizard's close.
TEST_F(PoiWizard, AnAddressPlaceRunsTheAddressStepAndItsBackStartsAgainEmpty) {
  VxDevRecord device;
  g_pCommonDevRecord = g_pMapDevRecord = &device;
  VxWorkSpace ws;
  VxNaviView navi(&ws);
  controller.SetNaviView(&navi);
  for (bool hook : {true, false}) {
    SCOPED_TRACE(hook);
    g_address = AddressRuns();
    ProcessPOISearchAddress = hook ? &AddressRun : nullptr;
    controller.state = OnMonaco(VXPOISearchDlg::kCategory);
    controller.stored = 0;
    int result = -1;
    {
      vxtest::ModalTicks ticks(20);
      ticks.beforePass = [&](int pass) {
        // A press and its release a pass apart, as a finger gives them.
        const struct {
          int pass, x, y;
        } taps[] = {{2, 350, 20}, {5, 100, 165}, {7, 100, 165}, {12, 750, 20}};
        for (const auto& t : taps)
          if (pass == t.pass || pass == t.pass + 1) AddSystemMessage(pass == t.pass ? MOUSE_DOWN : MOUSE_UP, t.x, t.y);
        if (pass == 40) ADD_FAILURE() << "still open";
        if (pass >= 40) AddSystemMessage(pass % 2 ? MOUSE_UP : MOUSE_DOWN, 750, 20);
      };
      ticks.Start();
      result = ProcessPOISearch(nullptr, false);
    }
    EXPECT_EQ(result, 1);
    // The wizard's close, the fresh state, the second close.
    EXPECT_EQ(controller.stored, 3);
    EXPECT_EQ(g_address.calls, hook ? 1 : 0);
    if (hook) {
      EXPECT_EQ(g_address.stage, VXPOISearchDlg::kPlace);
      EXPECT_EQ(g_address.where, u"search_by_addr");
    }
    EXPECT_EQ(controller.state.res, VXPOISearchDlg::kNothing);
    EXPECT_TRUE(controller.state.Where.empty());
  }
  ProcessPOISearchAddress = nullptr;
  g_pCommonDevRecord = g_pMapDevRecord = nullptr;
}

// The category step under the application's controller, which hands out
// no dictionary of its own: the dialog takes the index topic's dictionary
// from the controller's resources and lists the Monaco map's categories,
// the POI category with the kinds the writer's listing holds.
TEST_F(PoiWizard, TheCategoryStepTakesTheDictionaryOfTheResources) {
  VxSearch search;
  VXPOICatDlg dlg(VXString(u"SearchPOI_catDlg"), nullptr, false);
  dlg.m_pSearch = &search;
  dlg.m_strMapFile = vxtest::Wide(map);
  ASSERT_EQ(dlg.InitBySettings(), 1);
  EXPECT_EQ(dlg.GetDictionary(), dict);
  std::vector<std::string> kinds;
  const VXSetingsList& rows = dlg.GetRows();
  for (unsigned i = 0; i < rows.Size(); ++i) {
    if (rows[i].key != VXString(u"POI")) continue;
    for (unsigned c = 0; c < rows[i].children.size(); ++c) kinds.push_back(rows[i].children[c].key.GetAString());
  }
  for (const char* kind : {"SHOP", "TRANSPORT", "SIGHT"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
}

// Without a navigation view to bind nothing is shown; start-up puts the
// search into the run table.
TEST_F(PoiWizard, WithoutAViewTheSearchShowsNothing) {
  EXPECT_EQ(ProcessPOISearch(nullptr, false), 0);
  VxSetCommandProcessor(nullptr);
  VxRegisterPoiSearchDialog();
  EXPECT_NE(VxDialogRunTable().poiSearch, nullptr);
  VxDialogRunTable().poiSearch = nullptr;
}

}  // namespace
