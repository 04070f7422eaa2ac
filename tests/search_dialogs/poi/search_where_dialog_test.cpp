// The place dialog through the real modal loop on the writer's
// "SearchWhereDlg" over a catalog of the Monaco map (Data (c) OpenStreetMap
// contributors, ODbL 1.0): the places offered by what is known (car
// position, finish, route), and each place's point, map, scale and radius.
#include "search_dialogs/poi/search_where_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/lists/settings/settings_pack.h"
#include "platform/command_interface.h"
#include "search_dialogs/poi/poi_search_pages.h"
#include "support/modal_ticks.h"
#include "support/wide_text.h"

namespace {

constexpr double kRad = 0.017453292519943295;
const jFL kCasino{43.7394 * kRad, 7.4282 * kRad}, kPort{43.7350 * kRad, 7.4215 * kRad};
// Off every map: the Atlantic.
const jFL kSea{40.0 * kRad, -30.0 * kRad};
const jFL kAbsent{1000000, 1000000};

struct Commands : CVxCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  bool HasRoute() override { return route; }
  VxMapCatalog* catalog = nullptr;
  bool route = false;
};

class SearchWhere : public poitest::PoiSearchPages {
 protected:
  void SetUp() override {
    poitest::PoiSearchPages::SetUp();
    Load(u"SearchWhereDlg");
    where.catalog = &catalog;
    VxSetCommandProcessor(&where);
  }
  // Runs the dialog; act at pass 2, once its rows are drawn. The dialog's
  // close code.
  int Run(VXSearchWhereDlg& dlg, const std::function<void(VXSearchWhereDlg&)>& act, const std::string& png = "") {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 2) {
        if (!png.empty()) Frame(dlg, png);
        act(dlg);
      }
      if (pass == 4) dlg.Invoke(u"StdButtonBack");
    };
    ticks.Start();
    return dlg.DoModal();
  }
  // Focuses the row of that key and edits it.
  static void Choose(VXSearchWhereDlg& dlg, const vxchar* key) {
    VXWindow* row = dlg.GetList() ? dlg.GetList()->FirstChild() : nullptr;
    for (unsigned i = 0; row && i < dlg.GetRows().Size(); ++i, row = row->NextSibling()) {
      if (dlg.GetRows()[i].key != VXString(key)) continue;
      dlg.GetList()->SetActiveRow(row);
      dlg.Invoke(u"edit");
      return;
    }
    ADD_FAILURE() << "no row " << VXString(key).GetAString();
  }
  static std::vector<std::string> Keys(const VXSearchWhereDlg& dlg) {
    std::vector<std::string> keys;
    for (unsigned i = 0; i < dlg.GetRows().Size(); ++i) keys.push_back(dlg.GetRows()[i].key.GetAString());
    return keys;
  }
  static void Inputs(VXSearchWhereDlg& dlg, const jFL& centre, const jFL& finish, const jFL& start) {
    dlg.m_data.curScale = 25000;
    dlg.m_data.centerPoint = centre;
    dlg.m_data.finishPoint = finish;
    dlg.m_data.startPoint = start;
  }

  Commands where;
};

TEST_F(SearchWhere, StartsWithNothingChosen) {
  const VXSearchWhereData d;
  EXPECT_EQ(d.scale, -1);
  EXPECT_EQ(d.iDist, -1);
  EXPECT_TRUE(d.Where.empty() && d.ChartFileName.empty() && d.ChartTitle.empty());
  for (const jFL& p : {d.centerPoint, d.finishPoint, d.startPoint}) {
    EXPECT_EQ(p.lat, 1000000.0);
    EXPECT_EQ(p.lon, 1000000.0);
    EXPECT_FALSE(VXSearchWhereData::IsPresent(p));
  }
  EXPECT_TRUE(VXSearchWhereData::IsPresent(jFL{99999.9, -5}));
  EXPECT_FALSE(VXSearchWhereData::IsPresent(jFL{1, 100000.0}));
}

// No route: no route rows; no finish: no finish row; an absent centre: no
// near row. The chart and address places are always there.
TEST_F(SearchWhere, ThePlacesOfferedFollowWhatIsKnown) {
  const struct {
    jFL centre, finish;
    bool route;
    std::vector<std::string> keys;
  } cases[] = {
      {kCasino, kPort, true,
       {"search_by_near", "search_by_finish", "search_by_chart", "search_by_route", "search_by_route_right",
        "search_by_addr"}},
      {kCasino, kPort, false, {"search_by_near", "search_by_finish", "search_by_chart", "search_by_addr"}},
      {kCasino, kAbsent, true,
       {"search_by_near", "search_by_chart", "search_by_route", "search_by_route_right", "search_by_addr"}},
      {kAbsent, kPort, false, {"search_by_finish", "search_by_chart", "search_by_addr"}},
      {kAbsent, kAbsent, false, {"search_by_chart", "search_by_addr"}},
  };
  for (const auto& c : cases) {
    where.route = c.route;
    VXSearchWhereDlg dlg(VXString(u"SearchWhereDlg"), nullptr);
    Inputs(dlg, c.centre, c.finish, kPort);
    EXPECT_EQ(dlg.InitBySettings(), 1);
    EXPECT_EQ(Keys(dlg), c.keys);
    for (unsigned i = 0; i < dlg.GetRows().Size(); ++i) {
      const VXSetting& row = dlg.GetRows()[i];
      EXPECT_EQ(row.kind, unsigned(kSetAction));
      EXPECT_EQ(row.value_text.GetAString(), "search_where_" + c.keys[i].substr(std::string("search_by_").size()));
      EXPECT_TRUE(row.second_text.empty() && row.third_text.empty());
    }
  }
}

// Each place through the running dialog: its point, the covering map, the
// scale and the radius; the address place only takes the centre.
TEST_F(SearchWhere, EachPlaceGivesItsPointMapScaleAndRadius) {
  where.route = true;
  const struct {
    const vxchar* key;
    jFL point;
    bool map;
    int32_t scale, radius;
  } cases[] = {
      {u"search_by_near", kCasino, true, 1000000, 1000},  {u"search_by_finish", kPort, true, 1000000, 1000},
      {u"search_by_chart", kCasino, true, 25000, -1},     {u"search_by_route", kSea, false, 25000, 1000},
      {u"search_by_route_right", kSea, false, 25000, 1000}, {u"search_by_addr", kCasino, false, -1, -1},
  };
  for (const auto& c : cases) {
    const std::string key = VXString(c.key).GetAString();
    SCOPED_TRACE(key);
    VXSearchWhereDlg dlg(VXString(u"SearchWhereDlg"), nullptr);
    // The start off the map: the route places keep the map fields empty.
    Inputs(dlg, kCasino, kPort, kSea);
    const std::string png = key == "search_by_near" ? "search_where_rows.png" : "";
    std::vector<std::string> captions;
    EXPECT_EQ(Run(dlg,
                  [&](VXSearchWhereDlg& d) {
                    // Drawn rows only have their captions.
                    for (VXWindow* row = d.GetList()->FirstChild(); row && !png.empty(); row = row->NextSibling())
                      captions.push_back(settingstest::Text(row, u"largeText"));
                    Choose(d, c.key);
                  },
                  png),
              1);
    if (!png.empty()) {
      EXPECT_EQ(captions, (std::vector<std::string>{"Near here", "Near the finish", "On the map", "Along the route",
                                                    "Along the route, my side", "Near an address"}));
    }
    const VXSearchWhereData& d = dlg.m_data;
    EXPECT_TRUE(dlg.IsOk());
    EXPECT_EQ(dlg.GetResult(), 1);
    EXPECT_EQ(d.Where.GetAString(), key);
    for (const jFL& p : {d.point, d.nw, d.se}) {
      EXPECT_EQ(p.lat, c.point.lat);
      EXPECT_EQ(p.lon, c.point.lon);
    }
    EXPECT_EQ(d.ChartFileName.GetAString(), c.map ? map : "");
    EXPECT_EQ(d.ChartTitle.GetAString(), c.map ? "Monaco" : "");
    EXPECT_EQ(d.scale, c.scale);
    EXPECT_EQ(d.iDist, c.radius);
  }
}

// Without a focused row, or without a catalog, nothing is chosen or the
// place comes back without its map.
TEST_F(SearchWhere, NoRowChoosesNothingAndNoCatalogNoMap) {
  VXSearchWhereDlg idle(VXString(u"SearchWhereDlg"), nullptr);
  Inputs(idle, kCasino, kPort, kPort);
  Run(idle, [](VXSearchWhereDlg& d) { d.OnCmdNext(); });
  EXPECT_FALSE(idle.IsOk());
  EXPECT_TRUE(idle.m_data.Where.empty());
  EXPECT_EQ(idle.GetResultText().GetAString(), "menu_back");

  where.catalog = nullptr;
  VXSearchWhereDlg dlg(VXString(u"SearchWhereDlg"), nullptr);
  Inputs(dlg, kCasino, kPort, kPort);
  EXPECT_EQ(Run(dlg, [](VXSearchWhereDlg& d) { Choose(d, u"search_by_near"); }), 1);
  EXPECT_TRUE(dlg.IsOk());
  EXPECT_EQ(dlg.m_data.Where.GetAString(), "search_by_near");
  EXPECT_TRUE(dlg.m_data.ChartFileName.empty());
  EXPECT_EQ(dlg.m_data.iDist, 1000);
}

}  // namespace
